/*
 * Prepares an image's face to stand as an ordinary textured face, then lets the instance explode.
 * Explode() makes the definition unique first, because the face belongs to the definition and any
 * other instance of it would change as well. It then reuses or makes a material in the manager,
 * puts it on both sides of the face and attaches the texture mapping. All of this has to be done
 * before the final call.
 */
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/image.h"
#include "model/document/brixelon_model.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/operations/component_controller.h"
#include "model/topology/face.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/matrix4d.h"
#include "quillo/os/path.h"

namespace {

constexpr char16_t kDefaultMaterialName[] = u"Image";

/// The manager that lists the face's material, and the face's textured material; null when either is missing.
std::pair<CMaterialManager*, CMaterial*> TexturedMaterialOf(const CFace* face) {
  CMaterial* material = face ? face->GetMaterial() : nullptr;
  if (!material || !material->GetTexture() || !material->GetTexture()->GetDib()) return {nullptr, nullptr};
  // The manager is null when the material's parent is of another class, so callers test the
  // manager alone, and that covers a missing material too.
  return {DynamicDownCast<CMaterialManager>(material->GetParent()), material};
}

/// The placement that maps the picture, of the texture's size in model units, once onto the face.
geometry::CMatrix3d PictureMapping(const CTexture& texture) {
  // Both pixel counts must be above 0, as Explode() checks. A texture 640 pixels wide with an x
  // scale of 320 gives a scaling of 0.5, and the inverse below turns that into a factor of 2.
  const double width = texture.GetPixelWidth();
  const double height = texture.GetPixelHeight();
  const CTransformation scaling =
      CTransformation::Scaling(texture.GetXScale() / width, texture.GetYScale() / height, 1);
  geometry::CMatrix4d::Elements elements;
  scaling.Inverse().ToMatrix4d(elements);
  geometry::CMatrix3d matrix;
  matrix.SetFromMatrix4d(geometry::CMatrix4d(elements));
  return matrix;
}

}  // namespace

CMaterial* CImage::FindMaterialForBitmap() const {
  const auto [manager, material] = TexturedMaterialOf(GetFace());
  if (!manager) return nullptr;
  const CDib* dib = material->GetTexture()->GetDib();
  // The first match wins whatever its colour or scales, so the mapping in Explode() is worked out
  // from the material found, not from the image.
  for (CMaterial* candidate : manager->GetMaterials()) {
    if (candidate->HasThisTexture(dib)) return candidate;
  }
  return nullptr;
}

CMaterial* CImage::CreateMaterialForExplode() const {
  const auto [manager, material] = TexturedMaterialOf(GetFace());
  if (!manager) return nullptr;
  const CTexture& source = *material->GetTexture();
  auto* made = new CMaterial;
  auto* texture = new CTexture;
  made->SetMaterialType(material->GetMaterialType());
  made->SetSecondName(material->GetSecondName());
  made->SetColorizeType(material->GetColorizeType());
  made->SetColor(material->GetColor());
  made->SetTransparency(material->GetTransparency());
  made->SetUseTransparency(material->GetUseTransparency());
  made->SetTexture(texture);
  // A file "brick.png" gives the name "brick". An empty result falls back to the default name, and
  // a name already in the manager is made unique.
  quillo_ustring name = utils::GetFileName(source.GetFileName().Trimmed(), /*with_extension=*/false);
  if (name.IsEmpty()) name = kDefaultMaterialName;
  if (manager->FindByName(name)) name = manager->MakeUniqueName(name);
  made->SetName(name);
  // The image's scale goes into the texture: 640 pixels at 0.5 become a texture 320 wide in model
  // units.
  texture->SetXScale(source.GetXScale() * GetTransformation().GetXScale());
  texture->SetYScale(source.GetYScale() * GetTransformation().GetYScale());
  texture->SetAverageColor(source.GetAverageColor());
  texture->SetFileName(source.GetFileName());
  texture->SetDib(source.GetDib());
  // Added last, when the material is complete and named, so the name lookup above cannot come upon
  // the material itself.
  manager->AddMaterial(made);
  return made;
}

void CImage::Explode(ITavikView* view, CEntitySet* result) {
  if (CBrixelonModel* model = GetModel()) MakeInstanceUnique(model, this);
  // Fetched only after the definition was made unique, since that step may give the image another
  // definition with another face.
  CFace* face = GetFace();
  CMaterial* material = FindMaterialForBitmap();
  if (!material) material = CreateMaterialForExplode();
  if (!face || !material) return;
  face->SetMaterial(material);
  face->SetBackMaterial(material);
  // The mapping divides by these counts, so a texture without pixels gets the material but no
  // coordinates.
  if (const CTexture* texture = material->GetTexture();
      texture && texture->GetPixelWidth() > 0 && texture->GetPixelHeight() > 0) {
    const geometry::CMatrix3d mapping = PictureMapping(*texture);
    auto* coordinates = new CFaceTextureCoords;
    coordinates->SetFrontTransform(mapping);
    coordinates->SetBackTransform(mapping);
    coordinates->SetFrontPoint(CVector3d(0, 0, 1), /*has_direction=*/true);
    coordinates->SetBackPoint(CVector3d(0, 0, 1), /*has_direction=*/true);
    face->AddAttribute(coordinates);
  }
  // The face must already carry its material and coordinates here, as this call takes the
  // definition's contents into the parent.
  CComponentInstance::Explode(view, result, /*move=*/true, /*apply_layer=*/true);
}
