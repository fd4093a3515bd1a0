#pragma once

#include <cstdint>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"

/// What a material to be made should be like. A texture is one repetition of `x_scale` by `y_scale` model units.
struct CMaterialDescription {
  quillo_ustring name;
  CColor color{64, 64, 64, 255};
  int32_t material_type = 1;
  int32_t colorize_type = 0;
  bool has_texture = true;
  quillo_ustring texture_path;
  double x_scale = 1.0;
  double y_scale = 1.0;
  double transparency = 0.5;
  bool use_transparency = false;
};

/// A texture of raw pixels of 32, 24 or 8 bits, rows from the top, blue first, one unit in size and without a file
/// name. Null for any other depth.
EntityPtr<CTexture> CreateTextureFromImageData(int32_t width, int32_t height, int32_t bits_per_pixel,
                                               const uint8_t* pixels);
/// CreateTextureFromDescription() through the model, or through the current model when it is null.
EntityPtr<CTexture> CreateTextureFromFile(CBrixelonModel* model, const quillo_ustring& path, double x_scale,
                                          double y_scale, bool share);
/// The manager's model reads the file (the current model without a manager, or for a manager of no model), and with
/// `share` gives an equal image that it holds already. A file that cannot be read gives a texture without a bitmap.
/// Null without a model, or when no texture is asked for.
EntityPtr<CTexture> CreateTextureFromDescription(CMaterialManager* manager, const CMaterialDescription& description,
                                                 bool share);

/// A textured material listed in the manager under a name of its own. Scales of 0 make the image one unit high and
/// of its own proportions. Null without a manager or a bitmap.
CMaterial* CreateMaterialWithTexture(CMaterialManager* manager, CDib* dib, double x_scale, double y_scale,
                                     const quillo_ustring& path);
/// A material of the image file, in its average colour, not listed anywhere. Null when the image cannot be decoded.
EntityPtr<CMaterial> CreateMaterialFromFile(CBrixelonModel* model, const quillo_ustring& name,
                                            const quillo_ustring& path, bool internal);
/// A material of raw pixels as CreateTextureFromImageData() takes them, not listed anywhere.
EntityPtr<CMaterial> CreateMaterialFromImageData(const quillo_ustring& name, int32_t width, int32_t height,
                                                 int32_t bits_per_pixel, const uint8_t* pixels, bool internal);
/// Gives the material the description's settings and texture. False when a texture was asked for and none was made.
bool ApplyMaterialDescription(CMaterial& material, const CMaterialDescription& description, bool share);

/// The name itself when no material has it; else "base#1", "base#2", ..., where a name that ends in "#" and a number
/// gives its base without them.
quillo_ustring MakeUniqueTextureMaterialName(const CMaterialManager& manager, const quillo_ustring& name);

/// False without a bitmap.
bool SaveBitmapToFile(const quillo_ustring& path, const CDib* dib);
