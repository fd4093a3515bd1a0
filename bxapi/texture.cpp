/*
 * Creates textures from pixels or image files and lets callers measure, read, save and release
 * them through handles. Arguments are checked first, and the work then runs inside CatchAll; the
 * creating functions write the handle as their last step before success. Loading a file goes
 * through the current model when there is one and otherwise makes a texture without it. The
 * getters for dimensions, pixels and alpha go through DecodedImageOf, so a texture without a
 * decodable image has no value for them. Reading pixels takes two calls: the size first, then the
 * copy into the caller's buffer.
 */
#include "brixelon/texture.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_factories.h"
#include "model/materials/texture.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/image_type.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/state_manager.h"

using bxapi::CatchAll;
using bxapi::kNoModelsHistory;
using bxapi::OperationGuard;
using bxapi::Unwrap;
using bxapi::Wrap;
using quillo::imageutils::ImageRep;

namespace {

/// The decoded image of the texture; null without one or when its bytes cannot be decoded.
const ImageRep* DecodedImageOf(const CTexture& texture) {
  const CDib* const image = texture.GetDibConst();
  return image ? image->GetImageRep() : nullptr;
}

/// A bitmap that can stand for a texture: it holds bytes, and they decode.
bool IsUsableImage(const CDib* image) { return image && image->HasEncodedImage() && image->GetImageRep(); }

/// Why a file's bytes were not had: an empty file holds no image; any other could not be read.
BXResult ReadFailure(const quillo_ustring& path) {
  platform::FileStatus status;
  // The file is looked at again after loading has failed. A regular file of 0 bytes gives
  // BX_RESULT_FAILED; a directory, a file with content or a failed status query gives
  // BX_RESULT_FILE_ERROR.
  const bool empty =
      quillo::utils::GetFileStat(path, status) && status.kind == platform::FileKind::kFile && status.size == 0;
  return empty ? BX_RESULT_FAILED : BX_RESULT_FILE_ERROR;
}

/// What an image file gives without a current model: its bytes, kept encoded, in a texture of the caller's.
BXResult CreateWithoutModel(const quillo_ustring& path, double s_size, double t_size, BXTextureHandle* texture) {
  auto image = std::make_unique<CDib>();
  if (!image->LoadFromFile(path)) return ReadFailure(path);
  // The bytes were read, so a bitmap that does not decode is a plain failure and not a file error;
  // the unique_ptr frees it. Past this check, release hands the bitmap over to the new texture.
  if (!IsUsableImage(image.get())) return BX_RESULT_FAILED;
  *texture = Wrap<BXTextureHandle>(new CTexture(path, image.release(), s_size, t_size));
  return BX_RESULT_SUCCESS;
}

/// The same through the current model, which shares an equal image that it holds already.
BXResult CreateThroughModel(CBrixelonModel& model, const quillo_ustring& path, double s_size, double t_size,
                            BXTextureHandle* texture) {
  EntityPtr<CTexture> made = CreateTextureFromFile(&model, path, s_size, t_size, /*share=*/true);
  // A texture without a bitmap is what a file that cannot be read gives.
  if (!made || !made->GetDib()) return ReadFailure(path);
  // The local pointer still holds the texture here and gives it up only once the image has proved
  // usable, so the caller gets no handle to an undecodable one.
  if (!IsUsableImage(made->GetDib())) return BX_RESULT_FAILED;
  *texture = Wrap<BXTextureHandle>(made.release());
  return BX_RESULT_SUCCESS;
}

/// The texture's image written to the file: by the texture within its model, else by the bitmap itself. Either
/// replaces a file at the path only with a complete image.
bool WriteImage(const CTexture& texture, const quillo_ustring& path) {
  if (CBrixelonModel* model = texture.GetModel()) {
    // The guard lives just for this block and has ended by the time the bitmap is saved directly
    // below.
    const CurrentModelGuard current(model);
    if (texture.SaveImageFile(path, nullptr, nullptr, false) == CTexture::SaveResult::kSaved) return true;
  }
  // Reached for a texture of no model, and also when the save within the model returned something
  // other than kSaved.
  return SaveBitmapToFile(path, texture.GetDibConst());
}

}  // namespace

BXEntityHandle BXTextureToEntity(BXTextureHandle texture) { return bxapi::UpCast<BXEntityHandle>(texture); }

BXTextureHandle BXTextureFromEntity(BXEntityHandle entity) {
  return bxapi::DownCast<BXTextureHandle>(entity, EntityType::kTexture);
}

BXResult BXTextureCreateFromImageData(BXTextureHandle* texture, uint32_t width, uint32_t height,
                                      uint32_t bits_per_pixel, const uint8_t* pixels) {
  if (!pixels) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckCreateOutput(texture)) return checked;
  if (width == 0 || height == 0 || bits_per_pixel == 0) return BX_RESULT_FAILED;
  // The image's sides are 32-bit signed numbers; it checks the size of the whole block itself.
  constexpr uint32_t kLargestSide = std::numeric_limits<int32_t>::max();
  // 2147483647 passes, while 2147483648 would turn negative in the casts to int32_t below.
  if (width > kLargestSide || height > kLargestSide || bits_per_pixel > kLargestSide) return BX_RESULT_FAILED;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    EntityPtr<CTexture> made = CreateTextureFromImageData(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                          static_cast<int32_t>(bits_per_pixel), pixels);
    if (!made) return BX_RESULT_FAILED;
    *texture = Wrap<BXTextureHandle>(made.release());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureCreateFromFile(BXTextureHandle* texture, const char* path, double s_size, double t_size) {
  if (!path) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckCreateOutput(texture)) return checked;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const quillo_ustring file = bxapi::FromUTF8(path);
    // Asked before an operation is opened, so an unreadable path ends in a file error before a
    // model is involved.
    if (!quillo::utils::IsReadable(file)) return BX_RESULT_FILE_ERROR;
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    if (CBrixelonModel* model = GetCurrentModel()) return CreateThroughModel(*model, file, s_size, t_size, texture);
    return CreateWithoutModel(file, s_size, t_size, texture);
  });
}

BXResult BXTextureRelease(BXTextureHandle* texture) {
  if (const BXResult checked = bxapi::CheckRelease(texture)) return checked;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    CTexture* const object = Unwrap(*texture);
    // A material's texture ends with the material, which would otherwise point at nothing.
    if (DynamicDownCast<CMaterial>(object->GetParent())) return BX_RESULT_FAILED;
    {
      // The undo manager is looked up while the texture still exists, and the inner block closes
      // the operation before the caller's handle is cleared. A refusal above or an exception from
      // the erasing leaves the handle set.
      OperationGuard guard(OperationCode::kGeneral, bxapi::UndoManagerOf(object));
      object->Erase();
    }
    *texture = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureGetDimensions(BXTextureHandle texture, uint32_t* width, uint32_t* height, double* s_scale,
                                double* t_scale) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (!width || !height || !s_scale || !t_scale) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CTexture* const object = Unwrap(texture);
    // The image must decode although the numbers below come from the texture itself. The scales
    // are returned as reciprocals: an X scale of 0.25 comes out as 4.0.
    if (!DecodedImageOf(*object)) return BX_RESULT_NO_VALUE;
    *width = static_cast<uint32_t>(object->GetPixelWidth());
    *height = static_cast<uint32_t>(object->GetPixelHeight());
    *s_scale = 1.0 / object->GetXScale();
    *t_scale = 1.0 / object->GetYScale();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureGetImageDataSize(BXTextureHandle texture, uint32_t* data_size, uint32_t* bits_per_pixel) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (!data_size || !bits_per_pixel) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const ImageRep* const image = DecodedImageOf(*Unwrap(texture));
    if (!image) return BX_RESULT_NO_VALUE;
    const uint64_t size = image->GetDataSize();
    // The size is held in 64 bits and checked before the cast: 5000000000 bytes would otherwise
    // come out as 705032704. On this result neither output is written. The bit count is eight per
    // byte of a pixel, so 3 bytes give 24.
    if (size > std::numeric_limits<uint32_t>::max()) return BX_RESULT_OUT_OF_RANGE;
    *data_size = static_cast<uint32_t>(size);
    *bits_per_pixel = static_cast<uint32_t>(8 * image->GetBytesPerPixel());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureGetImageData(BXTextureHandle texture, uint32_t buffer_size, uint8_t* buffer) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (!buffer) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const ImageRep* const image = DecodedImageOf(*Unwrap(texture));
    if (!image) return BX_RESULT_NO_VALUE;
    // The size to allocate comes from BXTextureGetImageDataSize; a refused copy is reported as too
    // small a buffer.
    if (!image->CopyPixelData(buffer, buffer_size)) return BX_RESULT_BUFFER_TOO_SMALL;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureWriteToFile(BXTextureHandle texture, const char* path) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (!path) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CTexture* const object = Unwrap(texture);
    if (!object->GetDibConst()) return BX_RESULT_NO_VALUE;
    return WriteImage(*object, bxapi::FromUTF8(path)) ? BX_RESULT_SUCCESS : BX_RESULT_FILE_ERROR;
  });
}

BXResult BXTextureGetFileName(BXTextureHandle texture, BXStringHandle* name) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = bxapi::CheckStringOutput(name)) return checked;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CTexture* const object = Unwrap(texture);
    const quillo_ustring file_name = quillo::utils::GetFileName(object->GetFileName(), /*with_extension=*/true);
    // The name is set before its extension is known to be there, so the caller has the bare name
    // even when the result below is BX_RESULT_NO_VALUE or BX_RESULT_FAILED.
    bxapi::SetString(name, file_name);
    if (!quillo::utils::GetFileExtension(file_name).IsEmpty()) return BX_RESULT_SUCCESS;
    const CDib* const image = object->GetDibConst();
    if (!image) return BX_RESULT_NO_VALUE;
    // A name such as "oak" gets the extension that belongs to the image's type, while "oak.png"
    // has already returned above with its own, whatever the type is.
    const quillo_ustring extension = quillo::imageutils::ImageTypeToExtension(image->GetImageType());
    if (extension.IsEmpty()) return BX_RESULT_FAILED;
    bxapi::SetString(name, quillo::utils::AddExtension(file_name, extension));
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureGetUseAlphaChannel(BXTextureHandle texture, bool* use_alpha) {
  if (!texture) return BX_RESULT_INVALID_OBJECT;
  if (!use_alpha) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CTexture* const object = Unwrap(texture);
    // A decoded image implies a bitmap, which is why the next line can use GetDibConst without a
    // null check.
    if (!DecodedImageOf(*object)) return BX_RESULT_NO_VALUE;
    *use_alpha = object->GetDibConst()->HasTranslucentPixels();
    return BX_RESULT_SUCCESS;
  });
}
