#ifndef BRIXELON_MATERIAL_H
#define BRIXELON_MATERIAL_H

/* Materials: a colour, an opacity and perhaps a texture, which faces and other drawing elements are painted with.
 *
 * A material made by BXMaterialCreate is the caller's until a model takes it over: when it is added to a model
 * (BXModelAddMaterials), given to an element of a model, or brought into a model by an element painted with it (a
 * face, an edge, a group or a component instance added to an entity list of the model), which adopts it into the
 * model's materials. Materials reached through getters belong to their model, their layer or their element. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* How a material paints: the numbers of BXMaterialSetType and BXMaterialGetType. */
typedef enum BXMaterialType {
  /* Its colour alone. */
  BX_MATERIAL_TYPE_COLORED = 0,
  /* Its texture as the image holds it. */
  BX_MATERIAL_TYPE_TEXTURED = 1,
  /* Its texture, tinted with its colour. */
  BX_MATERIAL_TYPE_COLORIZED_TEXTURED = 2
} BXMaterialType;

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXMaterialToEntity(BXMaterialHandle material);

/* The entity as a material when it is one; else null. */
BX_EXPORT BXMaterialHandle BXMaterialFromEntity(BXEntityHandle entity);

/* A new material of the caller's: named "<auto>", without colour, opaque, without texture, of type COLORED.
 * 3: material null. 5: *material already set. */
BX_EXPORT BXResult BXMaterialCreate(BXMaterialHandle* material);

/* Erases a material of the caller's, with its texture, and sets *material to null.
 * 1: material null. 2: *material null. 6: a model's materials or a layer hold the material, or an element is painted
 * with it; nothing changes then. */
BX_EXPORT BXResult BXMaterialRelease(BXMaterialHandle* material);

/* Sets the colour. An alpha below 255 makes the material translucent with the opacity alpha / 255; an alpha of 255
 * makes it opaque. A textured material becomes tinted with the colour (COLORIZED_TEXTURED). The colour (0, 0, 0, 0)
 * means none.
 * 2: material null. 1: color null. */
BX_EXPORT BXResult BXMaterialSetColor(BXMaterialHandle material, const BXColor* color);

/* The colour; while the material is translucent its alpha is the opacity times 255, rounded.
 * 2: material null. 3: color null. 9: the material has no colour. */
BX_EXPORT BXResult BXMaterialGetColor(BXMaterialHandle material, BXColor* color);

/* Renames the material. A material bears a name: the check that a load runs finds a material without one unsound
 * and drops every face whose back it paints.
 * 2: material null. 1: name null. 6: the name is empty, or is not well-formed UTF-8; nothing changes then. */
BX_EXPORT BXResult BXMaterialSetName(BXMaterialHandle material, const char* name);

/* The name; a name in square brackets, as "[Brick]", is given without them.
 * 2: material null. 3: name null. 4: *name not created. */
BX_EXPORT BXResult BXMaterialGetName(BXMaterialHandle material, BXStringHandle* name);

/* Gives the texture to the material, which takes it over: the material erases its former texture, takes the texture's
 * average colour and becomes TEXTURED. A texture that another material held is taken from it, and that material
 * becomes COLORED.
 * 2: material or texture null. 6: the texture has no image, or a material of another owner holds it (another
 * model's or definition's); nothing changes then. */
BX_EXPORT BXResult BXMaterialSetTexture(BXMaterialHandle material, BXTextureHandle texture);

/* The material's texture, which stays the material's. 2: material null. 3: texture null. 9: no texture. */
BX_EXPORT BXResult BXMaterialGetTexture(BXMaterialHandle material, BXTextureHandle* texture);

/* 1 for an opaque material, else its opacity from 0 to 1. 2: material null. 3: opacity null. */
BX_EXPORT BXResult BXMaterialGetOpacity(BXMaterialHandle material, double* opacity);

/* Sets the opacity; below 1 it makes the material translucent, 1 makes it opaque. Changes under 0.001 are ignored.
 * 2: material null. 8: opacity below 0, above 1 or not a number; nothing changes then. */
BX_EXPORT BXResult BXMaterialSetOpacity(BXMaterialHandle material, double opacity);

/* Whether the opacity applies. 2: material null. 3: use_opacity null. */
BX_EXPORT BXResult BXMaterialGetUseOpacity(BXMaterialHandle material, bool* use_opacity);

/* Makes the opacity apply, or not. 2: material null. */
BX_EXPORT BXResult BXMaterialSetUseOpacity(BXMaterialHandle material, bool use_opacity);

/* Sets the type, one of the BXMaterialType numbers. COLORED erases the texture. Any other number changes nothing,
 * with result 0.
 * 2: material null. */
BX_EXPORT BXResult BXMaterialSetType(BXMaterialHandle material, int32_t type);

/* The type, a BXMaterialType number. 2: material null. 3: type null. */
BX_EXPORT BXResult BXMaterialGetType(BXMaterialHandle material, int32_t* type);

BX_EXTERN_C_END

#endif
