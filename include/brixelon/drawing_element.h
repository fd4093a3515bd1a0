#ifndef BRIXELON_DRAWING_ELEMENT_H
#define BRIXELON_DRAWING_ELEMENT_H

/* What every visible entity has: material, layer, visibility, shadows and bounds.
 *
 * A drawing element is a face, edge, component instance, group, image, guide, polyline, section plane, axes or the
 * like; the families of the concrete kinds cast to and from it. The material and layer returned belong to the model. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXDrawingElementToEntity(BXDrawingElementHandle element);

/* The same handle when the entity is a drawing element, else null. */
BX_EXPORT BXDrawingElementHandle BXDrawingElementFromEntity(BXEntityHandle entity);

/* The element's kind: one of component instance, edge, face, group, image, polyline, guide point, guide line,
 * section plane or axes; BX_ENTITY_TYPE_NONE for null and for anything else. */
BX_EXPORT BXEntityType BXDrawingElementGetType(BXDrawingElementHandle element);

/* The element's bounds. Results: 2 element null; 3 box null; 6, writing nothing, when a bound is infinite or no
 * number, as BXEntitiesGetBoundingBox. */
BX_EXPORT BXResult BXDrawingElementGetBoundingBox(BXDrawingElementHandle element, BXBoundingBox3d* box);

/* The element's front material. Results: 2 element null; 3 material null; 9 the element has none. */
BX_EXPORT BXResult BXDrawingElementGetMaterial(BXDrawingElementHandle element, BXMaterialHandle* material);

/* Paints the element with the material, or clears it with null. A material of the caller's joins the element's
 * model, renamed when its name is empty or taken. Guide points, guide lines, axes and images carry no material: they
 * stay unpainted (the material still joins their model), and BXDrawingElementGetMaterial gives 9 for them. Joins an
 * undo operation that is open, opens none. Results:
 * 2 element null; 6, with nothing changed, for a material that the element's owner does not hold and that is not the
 * caller's: one of another model or definition, or, when the element has an owner, the colour that an element of no
 * list made for itself or the colour of a layer of no model, which go with their holder; 6, with nothing changed, for
 * an unsound material, which only a damaged file brings: one without a name, of a type or colorize type out of range,
 * or with a damaged texture. The check that a load runs drops a face whose back such a material paints, so neither
 * an element nor a side of a face takes one; 6, with nothing changed, for any material given to a component
 * definition (group and image definitions too), which the check that a load runs would move onto its instances:
 * paint the instances instead. Null clears a definition's material as any other element's. A colour that an element of
 * no list made for itself and that paints other loose elements as well stays with them when its maker lets it go
 * (released or repainted), and goes with the last of them. */
BX_EXPORT BXResult BXDrawingElementSetMaterial(BXDrawingElementHandle element, BXMaterialHandle material);

/* The element's layer. Results: 2 element null; 3 layer null; 9 the element has none. */
BX_EXPORT BXResult BXDrawingElementGetLayer(BXDrawingElementHandle element, BXLayerHandle* layer);

/* Puts the element on the layer, as one undo step. A layer of the caller's joins the layers of the element's model
 * (or of its definition, outside a model), as it would when the element joined an entity list, and a name that one
 * of those layers bears (ignoring case), the default layer's among them, gets a number, as with BXModelAddLayers; the
 * element is on the joined layer. An element of no list keeps it, and BXLayerRelease then refuses the layer; a layer
 * of the caller's that bears the default layer's name leaves such an element on the default layer, and stays the
 * caller's. Results: 2 element null or layer null; 6, with nothing changed, for a layer that the element's owner does
 * not hold and that is not the caller's; 6, with nothing changed, for a component definition (group and image
 * definitions too) or drawing axes (a model's, a scene's or the caller's) and any layer but a default layer that a
 * model or definition holds: the check that a load runs moves a definition's layer onto its instances, and axes are
 * read from a file without one. */
BX_EXPORT BXResult BXDrawingElementSetLayer(BXDrawingElementHandle element, BXLayerHandle layer);

/* The flags. The setters join an undo operation that is open and open none.
 * Results: 2 element null; 3 (getters) output null. */
BX_EXPORT BXResult BXDrawingElementGetHidden(BXDrawingElementHandle element, bool* hidden);
BX_EXPORT BXResult BXDrawingElementSetHidden(BXDrawingElementHandle element, bool hidden);
BX_EXPORT BXResult BXDrawingElementGetCastsShadows(BXDrawingElementHandle element, bool* casts_shadows);
BX_EXPORT BXResult BXDrawingElementSetCastsShadows(BXDrawingElementHandle element, bool casts_shadows);
BX_EXPORT BXResult BXDrawingElementGetReceivesShadows(BXDrawingElementHandle element, bool* receives_shadows);
BX_EXPORT BXResult BXDrawingElementSetReceivesShadows(BXDrawingElementHandle element, bool receives_shadows);

BX_EXTERN_C_END

#endif
