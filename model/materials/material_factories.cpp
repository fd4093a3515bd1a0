/*
 * Builds textures and textured materials from raw pixels, image files or a description, and finds
 * free names for them. Images from files go through TextureThroughModel(), so the model does the
 * reading and can share an image it holds, while raw pixels become a bitmap here. The creators of
 * materials pass the finished texture to MaterialAround(), which hands it to a new material and
 * takes the transparency from the bitmap. CreateMaterialWithTexture() also lists its material in
 * the manager; the other two leave that to their caller.
 */
#include "model/materials/material_factories.h"

#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "quillo/imageutils/image_type.h"
#include "quillo/os/path.h"

namespace {

constexpr std::u16string_view kDigits = u"0123456789";

/// What every material made around a texture gets: only the image's own alpha makes it transparent.
EntityPtr<CMaterial> MaterialAround(EntityPtr<CTexture> texture) {
  EntityPtr<CMaterial> material(new CMaterial);
  const CDib* dib = texture->GetDib();
  if (dib && !dib->IsOpaque()) {
    // Transparency is switched on but set to 0.0, so GetOpacity() gives 1 - 0 = 1 and the image's
    // alpha stands alone; the constructor's 0.5 would otherwise apply as soon as the switch is on.
    material->SetUseTransparency(true);
    material->SetTransparency(0.0);
  }
  // The material becomes the texture's parent and erases it later, so the pointer has to give it
  // up here.
  material->SetTexture(texture.release());
  material->SetMaterialType(MaterialType::kTexture);
  return material;
}

// The lookup ignores letter case and finds nothing for an empty name, so an empty name counts as
// free.
bool IsNameUsed(const CMaterialManager& manager, const quillo_ustring& name) {
  const CMaterial* found = manager.FindByName(name);
  return found != nullptr;
}

/// The model reads the file, and with `share` gives an equal image that it holds already.
EntityPtr<CTexture> TextureThroughModel(const CBrixelonModel* model, const CMaterialDescription& description,
                                        bool share) {
  if (!description.has_texture || description.texture_path.IsEmpty() || !model) return nullptr;
  const utils::RefPtr<CDib> dib = model->LoadDib(description.texture_path, share);
  return EntityPtr<CTexture>(
      new CTexture(description.texture_path, dib.get(), description.x_scale, description.y_scale));
}

/// The model of the manager, or the current one where there is no manager or it belongs to no model.
const CBrixelonModel* ModelOf(const CMaterialManager* manager) {
  const CBrixelonModel* model = manager ? manager->GetModel() : nullptr;
  return model ? model : GetCurrentModel();
}

}  // namespace

EntityPtr<CTexture> CreateTextureFromImageData(int32_t width, int32_t height, int32_t bits_per_pixel,
                                               const uint8_t* pixels) {
  auto dib = std::make_unique<CDib>();
  dib->CreateFromPixels(width, height, bits_per_pixel, pixels, 1.0);
  if (!dib->HasEncodedImage()) return nullptr;
  return EntityPtr<CTexture>(new CTexture({}, dib.release(), 1.0, 1.0));
}

EntityPtr<CTexture> CreateTextureFromFile(CBrixelonModel* model, const quillo_ustring& path, double x_scale,
                                          double y_scale, bool share) {
  CMaterialDescription description;
  description.texture_path = path;
  description.x_scale = x_scale;
  description.y_scale = y_scale;
  return TextureThroughModel(model ? model : GetCurrentModel(), description, share);
}

EntityPtr<CTexture> CreateTextureFromDescription(CMaterialManager* manager, const CMaterialDescription& description,
                                                 bool share) {
  return TextureThroughModel(ModelOf(manager), description, share);
}

CMaterial* CreateMaterialWithTexture(CMaterialManager* manager, CDib* dib, double x_scale, double y_scale,
                                     const quillo_ustring& path) {
  if (!manager || !dib) return nullptr;
  // One scale of 0 replaces both: a bitmap of 640 by 320 becomes 640 / 320 = 2.0 units wide and
  // 1.0 high, even when the other scale was given.
  if (x_scale == 0.0 || y_scale == 0.0) {
    const int32_t height = dib->GetHeight();
    // An image without height has no proportions to keep.
    if (height == 0) return nullptr;
    x_scale = static_cast<double>(dib->GetWidth()) / height;
    y_scale = 1.0;
  }
  const quillo_ustring base_name = utils::GetFileName(path, /*with_extension=*/false);
  quillo_ustring file_name = path;
  // A path without an extension gets the one that fits the bitmap's type, but only for the
  // texture's file name; the material's name is built without any.
  if (utils::GetFileExtension(path).IsEmpty()) {
    file_name = utils::AddExtension(path, imageutils::ImageTypeToExtension(dib->GetImageType()));
  }
  EntityPtr<CTexture> texture(new CTexture(file_name, dib, x_scale, y_scale));
  if (!texture->GetDib()) return nullptr;
  EntityPtr<CMaterial> material = MaterialAround(std::move(texture));
  material->SetColor(dib->GetAverageColor());
  // The name is settled before the material is added, because the manager lists a material under
  // the name it has and does not look for duplicates.
  material->SetName(MakeUniqueTextureMaterialName(*manager, base_name));
  CMaterial* listed = material.release();
  manager->AddMaterial(listed);
  return listed;
}

EntityPtr<CMaterial> CreateMaterialFromFile(CBrixelonModel* model, const quillo_ustring& name,
                                            const quillo_ustring& path, bool internal) {
  EntityPtr<CTexture> texture = CreateTextureFromFile(model, path, 1.0, 1.0, /*share=*/true);
  if (!texture) return nullptr;
  const CDib* dib = texture->GetDib();
  if (!dib || !dib->GetImageRep()) return nullptr;
  const CColor average = dib->GetAverageColor();
  EntityPtr<CMaterial> material = MaterialAround(std::move(texture));
  if (internal) material->SetInternal(true);
  material->SetName(name);
  material->SetColor(average);
  return material;
}

EntityPtr<CMaterial> CreateMaterialFromImageData(const quillo_ustring& name, int32_t width, int32_t height,
                                                 int32_t bits_per_pixel, const uint8_t* pixels, bool internal) {
  EntityPtr<CTexture> texture = CreateTextureFromImageData(width, height, bits_per_pixel, pixels);
  if (!texture) return nullptr;
  EntityPtr<CMaterial> material = MaterialAround(std::move(texture));
  if (internal) material->SetInternal(true);
  material->SetName(name);
  return material;
}

// The type is set before the texture because SetMaterialType() erases the texture for kColor. A
// description without a texture therefore leaves the former one in place unless its type is
// kColor.
bool ApplyMaterialDescription(CMaterial& material, const CMaterialDescription& description, bool share) {
  material.SetName(description.name);
  material.SetColor(description.color);
  material.SetMaterialType(static_cast<MaterialType>(description.material_type));
  material.SetColorizeType(static_cast<ColorizeType>(description.colorize_type));
  material.SetUseTransparency(description.use_transparency);
  material.SetTransparency(description.transparency);
  bool complete = true;
  if (description.has_texture) {
    // The material's own model reads the image; one of no model goes by the current model.
    const CBrixelonModel* model = material.GetModel();
    EntityPtr<CTexture> texture = TextureThroughModel(model ? model : GetCurrentModel(), description, share);
    if (texture) {
      material.SetTexture(texture.release());
    } else {
      complete = false;
    }
  }
  // The image's average replaces the colour set above, so the description's colour lasts only when
  // the material ends up without a decodable texture.
  if (material.HasTexture()) material.SetColor(material.GetTexture()->GetAverageColor());
  return complete;
}

quillo_ustring MakeUniqueTextureMaterialName(const CMaterialManager& manager, const quillo_ustring& name) {
  if (!IsNameUsed(manager, name)) return name;
  quillo_ustring base = name;
  const size_t hash = name.ReverseFind(u'#');
  if (hash != quillo_ustring::kNotFound) {
    const std::u16string_view after = name.View().substr(hash + 1);
    // Only the first unit after the last "#" counts: "brick#2" and "brick#" both give the base
    // "brick", whereas "brick#a" is kept whole and leads to "brick#a#1".
    if (after.empty() || kDigits.find(after.front()) != std::u16string_view::npos) {
      base = name.Left(static_cast<int32_t>(hash));
    }
  }
  // Counting starts at 1 each time and so fills gaps: with "brick", "brick#1" and "brick#3"
  // listed, "brick" becomes "brick#2".
  for (int32_t n = 1;; ++n) {
    quillo_ustring candidate = utils::Format("%s#%d", base, n);
    if (!IsNameUsed(manager, candidate)) return candidate;
  }
}

bool SaveBitmapToFile(const quillo_ustring& path, const CDib* dib) { return dib && dib->SaveToFile(path); }
