#ifndef BRIXELON_LAYER_H
#define BRIXELON_LAYER_H

/* Layers: named visibility groups with a colour material. A layer made here is the caller's until BXModelAddLayers
 * hands it to a model, or an element on it joins a model or definition (see BXDrawingElementSetLayer). Layer names are
 * compared ignoring case; a layer of the caller's that joins under a name that a layer there bears, the default
 * layer's among them, gets a number. One that several holders use (loose elements, definitions of no model, and a
 * model's lists) stays while any of them is on it or painted with its colour, and once it has joined a holder it goes
 * with the last of them: the caller no longer releases it. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXLayerToEntity(BXLayerHandle layer);
/* The same handle when the entity is a layer, else null. */
BX_EXPORT BXLayerHandle BXLayerFromEntity(BXEntityHandle entity);

/* Makes a visible layer with an empty name and a colour material of its own, named "Layer". One undo step with the
 * other layer edits. Results: 3 out null, 5 out already set. */
BX_EXPORT BXResult BXLayerCreate(BXLayerHandle* layer);
/* Erases the layer and its colour material and sets the handle to null. A layer of a model is first taken out of the
 * model's layers; its elements, and the elements outside the model that are on it, move to the default layer.
 * Results: 1 address null, 2 handle null, 6 the layer is the model's default layer, which stays; 6 a layer of the
 * caller's that an element outside every model is on, or a layer whose colour material paints an element, which
 * stays. */
BX_EXPORT BXResult BXLayerRelease(BXLayerHandle* layer);

/* The name; the default layer's shown name for the layer that bears the default name. Results: 2 layer null, 3 name
 * null, 4 string not created. */
BX_EXPORT BXResult BXLayerGetName(BXLayerHandle layer, BXStringHandle* name);
/* Renames from UTF-8 text; in a model, a name that another layer bears is made unique by a number. The colour
 * material becomes "Layer_" and the name. The default layer of a model or definition keeps the default name "Layer0",
 * by which a file knows it, up to case. Results: 2 layer null, 1 name null, 6 another name for a default layer, which
 * keeps its name. */
BX_EXPORT BXResult BXLayerSetName(BXLayerHandle layer, const char* name);

/* The layer's colour material, which belongs to the layer: no model takes it but with the layer, so it paints no
 * element of a model or definition that the layer is not in (6). Results: 2 layer null, 3 out null. */
BX_EXPORT BXResult BXLayerGetMaterial(BXLayerHandle layer, BXMaterialHandle* material);

/* Results: 2 layer null, 3 out null. */
BX_EXPORT BXResult BXLayerGetVisibility(BXLayerHandle layer, bool* is_visible);
/* Shows or hides the layer; hiding a model's current layer makes the first visible layer current. Results: 2 layer
 * null. */
BX_EXPORT BXResult BXLayerSetVisibility(BXLayerHandle layer, bool is_visible);

BX_EXTERN_C_END

#endif
