/*
 * Makes images from picture files and gives access to their name, placement, size and pixels.
 * Creation decodes the file, wraps the picture in a texture and a material, builds a rectangle
 * painted with it as a definition, and hands out an instance of that definition. Pixel reads go
 * the other way, from the image through its texture to the decoded picture. A caller who wants the
 * pixels asks for the data size first and then passes a buffer of that size.
 */
#include "brixelon/image.h"

#include <algorithm>

#include "bxapi/catch_all.h"
#include "bxapi/instance_fields.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/component_definition.h"
#include "model/components/image.h"
#include "model/entity/drawing_element.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/os/path.h"
#include "quillo/utils/ref_ptr.h"

using namespace bxapi;

namespace {

constexpr char16_t kImageDefinitionSuffix[] = u"_image";

/// The decoded picture of the image, or null when it has none or it cannot be decoded.
const quillo::imageutils::ImageRep* DecodedPicture(const CImage& image) {
  // The picture is reached over three links, texture, dib and image rep, and a null at one of them
  // ends the search with null.
  const CTexture* const texture = image.GetTexture();
  const CDib* const dib = texture ? texture->GetDib() : nullptr;
  return dib ? dib->GetImageRep() : nullptr;
}

/// The rectangle of w by h inches in the plane z = 0 facing up, as four edges and a face painted on both sides.
CComponentDefinition* DefineImage(const quillo_ustring& path, CMaterial* material, double width, double height) {
  // The corners run counterclockwise seen from above, which agrees with the face's normal (0, 0,
  // 1). For 4 by 3 they are (0, 0), (4, 0), (4, 3) and (0, 3).
  CVertex* const corners[4] = {new CVertex(CPoint3d(0, 0, 0)), new CVertex(CPoint3d(width, 0, 0)),
                               new CVertex(CPoint3d(width, height, 0)), new CVertex(CPoint3d(0, height, 0))};
  CEdge* edges[4];
  // The remainder closes the loop: edge 3 runs from corner 3 to corner (3 + 1) % 4 = 0.
  for (int index = 0; index < 4; ++index) edges[index] = new CEdge(corners[index], corners[(index + 1) % 4], true);
  auto* const face = new CFace(4, edges, CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
  material->SetInternal(true);
  material->SetMaterialType(MaterialType::kTexture);
  face->SetMaterial(material);
  face->SetBackMaterial(material);
  // A file "plan.png" gives a definition named "plan_image".
  const quillo_ustring name = quillo::utils::GetFileName(path, /*with_extension=*/false) + kImageDefinitionSuffix;
  CComponentDefinition* const definition = CComponentDefinition::Create(name, DefinitionKind::kImage);
  // The corners are not added on their own; they come in only as the ends of these edges.
  for (CEdge* edge : edges) definition->AddElement(edge);
  definition->AddElement(face);
  return definition;
}

BXResult CreateImage(BXImageHandle* image, const quillo_ustring& path) {
  // The image and its definition are the caller's: no history records their making, and they lie on no layer of the
  // current model.
  const OperationGuard unrecorded(OperationCode::kGeneral, kNoModelsHistory);
  // The picture is loaded before a texture, material or definition is made, so a file that fails
  // leaves none of them behind. The RefPtr drops its reference on each way out.
  const quillo::utils::RefPtr<CDib> dib(new CDib);
  // A file that holds no decodable picture would make a rectangle without extent.
  if (!dib->LoadFromFile(path) || !dib->GetImageRep() || dib->GetWidth() <= 0 || dib->GetHeight() <= 0) {
    return BX_RESULT_FAILED;
  }
  // The scales of 1 are placeholders, since the pixel size is asked of the texture itself. For a
  // picture of 640 by 480 pixels the scales become 640 and 480 and the rectangle measures 640 by
  // 480 inches, so texture and face match.
  auto* const texture = new CTexture(path, dib.get(), 1.0, 1.0);
  auto* const material = new CMaterial;
  material->SetTexture(texture);
  const double width = texture->GetPixelWidth();
  const double height = texture->GetPixelHeight();
  texture->SetXScale(width);
  texture->SetYScale(height);
  CComponentDefinition* const definition = DefineImage(path, material, width, height);
  *image = Wrap<BXImageHandle>(DynamicDownCast<CImage>(definition->CreateInstance()));
  return BX_RESULT_SUCCESS;
}

}  // namespace

BXEntityHandle BXImageToEntity(BXImageHandle image) { return UpCast<BXEntityHandle>(image); }

BXImageHandle BXImageFromEntity(BXEntityHandle entity) { return DownCast<BXImageHandle>(entity, EntityType::kImage); }

BXDrawingElementHandle BXImageToDrawingElement(BXImageHandle image) { return UpCast<BXDrawingElementHandle>(image); }

BXImageHandle BXImageFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXImageHandle>(element, EntityType::kImage);
}

BXResult BXImageCreateFromFile(BXImageHandle* image, const char* path) {
  if (!path) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = CheckCreateOutput(image)) return checked;
  // The lambda passes on the result of CreateImage, so a file without a usable picture returns
  // BX_RESULT_FAILED.
  return CatchAll([&] { return CreateImage(image, FromUTF8(path)); });
}

BXResult BXImageGetName(BXImageHandle image, BXStringHandle* name) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, Unwrap(image)->GetName()); });
}

BXResult BXImageSetName(BXImageHandle image, const char* name) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { SetInstanceName(*Unwrap(image), name); });
}

BXResult BXImageGetTransform(BXImageHandle image, BXTransformation* transformation) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *transformation = ToRecord(Unwrap(image)->GetTransformation()); });
}

BXResult BXImageSetTransform(BXImageHandle image, const BXTransformation* transformation) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_INPUT;
  if (!HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  // Axes so long that their product overflows give a plane whose normal is no number.
  const CTransformation held = CImage::SquaredToItsPlane(FromRecord(*transformation));
  if (!held.IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  // The helper judges the squared placement but sets the caller's own record, so it needs both.
  return CatchAll([&] { return SetInstanceTransformation(*Unwrap(image), *transformation, held); });
}

BXResult BXImageGetFileName(BXImageHandle image, BXStringHandle* name) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, Unwrap(image)->GetFileName()); });
}

BXResult BXImageGetDimensions(BXImageHandle image, double* width, double* height) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!width || !height) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CImage* const source = Unwrap(image);
    *width = source->GetWidth();
    *height = source->GetHeight();
  });
}

BXResult BXImageGetPixelDimensions(BXImageHandle image, uint32_t* width, uint32_t* height) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!width || !height) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // Negative counts become 0 before the cast, as -1 would otherwise turn into 4294967295.
    const CImage* const source = Unwrap(image);
    *width = static_cast<uint32_t>(std::max(0, source->GetPixelWidth()));
    *height = static_cast<uint32_t>(std::max(0, source->GetPixelHeight()));
  });
}

BXResult BXImageGetDataSize(BXImageHandle image, uint32_t* data_size, uint32_t* bits_per_pixel) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!data_size || !bits_per_pixel) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const quillo::imageutils::ImageRep* const picture = DecodedPicture(*Unwrap(image));
    // Both outputs keep their old values when there is no picture or its size does not fit.
    if (!picture) return BX_RESULT_NO_VALUE;
    const uint64_t size = picture->GetDataSize();
    // Checked in 64 bits before narrowing: a size of 4294967296 would be cut to 0. The depth below
    // is per pixel, so 3 bytes give 24 bits.
    if (size > UINT32_MAX) return BX_RESULT_OUT_OF_RANGE;
    *data_size = static_cast<uint32_t>(size);
    *bits_per_pixel = static_cast<uint32_t>(8 * picture->GetBytesPerPixel());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXImageGetData(BXImageHandle image, uint32_t buffer_size, uint8_t* buffer) {
  if (!image) return BX_RESULT_INVALID_OBJECT;
  if (!buffer) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const quillo::imageutils::ImageRep* const picture = DecodedPicture(*Unwrap(image));
    if (!picture) return BX_RESULT_NO_VALUE;
    // The copy is told the buffer's size, and its refusal is reported as a buffer that is too
    // small.
    return picture->CopyPixelData(buffer, buffer_size) ? BX_RESULT_SUCCESS : BX_RESULT_BUFFER_TOO_SMALL;
  });
}
