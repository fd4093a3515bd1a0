/*
 * Collects the textures of entities and faces in a writer, writes their images to files and
 * reports the ids, paths and texture coordinates that belong to them. A caller creates a writer,
 * loads entities or faces to get ids, uses those ids to write or query, and releases the writer at
 * the end. Loading goes to the writer's Load methods, while the id lookups for entities and faces
 * go to its Find methods. An id of 0 stands for no texture.
 */
#include "brixelon/texture_writer.h"

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/materials/dib.h"
#include "model/materials/material_factories.h"
#include "model/materials/texture.h"
#include "model/topology/face.h"
#include "model/topology/mesh_texture_coords.h"

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

namespace {

constexpr int kNoTexture = 0;

/// What the writer does for an element, by its kind: the texture of an instance's, a group's or a layer's material,
/// or an image's own. Any other kind has none.
template <typename ForElement, typename ForImage, typename ForLayer>
int ByKind(CEntity& entity, ForElement for_element, ForImage for_image, ForLayer for_layer) {
  switch (entity.GetType()) {
    case EntityType::kComponentInstance:
    case EntityType::kGroup:
      // The casts are unchecked and rest on GetType alone. Groups take the same route as
      // instances, which holds as long as a group is a CComponentInstance.
      return for_element(static_cast<CDrawingElement&>(static_cast<CComponentInstance&>(entity)));
    case EntityType::kImage:
      return for_image(static_cast<CImage&>(entity));
    case EntityType::kLayer:
      return for_layer(static_cast<CLayer&>(entity));
    default:
      return kNoTexture;
  }
}

/// The id written always, and 6 when it is none.
BXResult ReportId(int id, int32_t* out) {
  *out = id;
  return id == kNoTexture ? BX_RESULT_FAILED : BX_RESULT_SUCCESS;
}

/// The texture coordinates of the points on one side, as the files that the writer writes take them; q is not
/// divided out.
BXResult GetUVCoords(BXTextureWriterHandle writer, BXFaceHandle face, bool front, uint32_t count,
                     const BXPoint3d* points, BXPoint2d* uv) {
  if (!writer || !face) return BX_RESULT_INVALID_OBJECT;
  if (!points) return BX_RESULT_NULL_INPUT;
  if (!uv) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CUVHelper helper;
    // Exactly one of the two side flags is true, matching the side that is read below: a front
    // request passes true, then false. One setup serves all the points.
    helper.Setup(Unwrap(face), front, !front, Unwrap(writer), kNoTexture);
    for (uint32_t i = 0; i < count; ++i) {
      const CPoint3d uvq = helper.GetUVQ(front, bxapi::FromRecord(points[i]));
      // The third component, q, is dropped: a result of (2, 4, 2) is written as (2, 4), not as (1,
      // 2). The caller's array needs room for count pairs.
      uv[i] = {uvq.x, uvq.y};
    }
  });
}

}  // namespace

BXResult BXTextureWriterCreate(BXTextureWriterHandle* writer) {
  if (!writer) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *writer = Wrap<BXTextureWriterHandle>(new CTextureWriter); });
}

BXResult BXTextureWriterRelease(BXTextureWriterHandle* writer) { return bxapi::DeleteReleased(writer); }

BXResult BXTextureWriterLoadEntity(BXTextureWriterHandle writer, BXEntityHandle entity, int32_t* id) {
  if (!writer || !entity) return BX_RESULT_INVALID_OBJECT;
  if (!id) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CTextureWriter* const collector = Unwrap(writer);
    // Unlike the lookup in BXTextureWriterGetTextureIdForEntity, this calls the loading methods. A
    // kind without a texture gives 0, so the caller gets id 0 and BX_RESULT_FAILED.
    const int loaded = ByKind(
        *Unwrap(entity), [&](const CDrawingElement& element) { return collector->LoadEntity(&element); },
        [&](const CImage& image) { return collector->LoadImage(&image); },
        [&](const CLayer& layer) { return collector->LoadLayer(&layer); });
    return ReportId(loaded, id);
  });
}

BXResult BXTextureWriterLoadFace(BXTextureWriterHandle writer, BXFaceHandle face, int32_t* front_id, int32_t* back_id) {
  if (!writer || !face) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CTextureWriter* const collector = Unwrap(writer);
    const CFace* const object = Unwrap(face);
    const int front = collector->LoadFace(object, true);
    if (front != kNoTexture) {
      // A pointer is required just for a side that has a texture. Leaving here happens after the
      // front was loaded and before the back is tried.
      if (!front_id) return BX_RESULT_NULL_OUTPUT;
      *front_id = front;
    }
    const int back = collector->LoadFace(object, false);
    // One textured side is enough: with front 3 and back 0, front_id gets 3, back_id is left alone
    // and the call succeeds. With neither, no output is written, where ReportId would write 0.
    if (back == kNoTexture) return front != kNoTexture ? BX_RESULT_SUCCESS : BX_RESULT_FAILED;
    // By now both sides are loaded and a front id, if there is one, is already written.
    if (!back_id) return BX_RESULT_NULL_OUTPUT;
    *back_id = back;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureWriterGetNumTextures(BXTextureWriterHandle writer, uint32_t* count) {
  if (!writer) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = static_cast<uint32_t>(Unwrap(writer)->GetEntryCount());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureWriterWriteTexture(BXTextureWriterHandle writer, int32_t id, const char* path, bool reduce) {
  if (!writer) return BX_RESULT_INVALID_OBJECT;
  if (!path) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CTextureWriter* const collector = Unwrap(writer);
    const quillo_ustring file = bxapi::FromUTF8(path);
    if (collector->WriteTexture(id, file, /*overwrite=*/true, reduce ? 1 : 0) == 0) return BX_RESULT_SUCCESS;
    // An image written whole stands in for one that could not be prepared; a projective entry's file must hold
    // the part that its coordinates refer to, so nothing stands in for it.
    const CTextureWriter::Entry* const entry = collector->GetEntry(id);
    // An id without an entry passes this test and is settled by the texture lookup that follows,
    // where a missing texture is a file error.
    if (entry && !entry->affine) return BX_RESULT_FILE_ERROR;
    const CTexture* const texture = collector->GetTexture(id);
    return texture && SaveBitmapToFile(file, texture->GetDibConst()) ? BX_RESULT_SUCCESS : BX_RESULT_FILE_ERROR;
  });
}

BXResult BXTextureWriterWriteAllTextures(BXTextureWriterHandle writer, const char* folder) {
  if (!writer) return BX_RESULT_INVALID_OBJECT;
  if (!folder) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    // One flag covers the whole folder, and there is no fallback to the plain bitmap as in
    // BXTextureWriterWriteTexture.
    const bool all_written =
        Unwrap(writer)->WriteAllTextures(bxapi::FromUTF8(folder), /*short_names=*/false, /*overwrite=*/true);
    return all_written ? BX_RESULT_SUCCESS : BX_RESULT_FILE_ERROR;
  });
}

BXResult BXTextureWriterIsTextureAffine(BXTextureWriterHandle writer, int32_t id, bool* affine) {
  if (!writer) return BX_RESULT_INVALID_OBJECT;
  if (!affine) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CTextureWriter::Entry* const entry = Unwrap(writer)->GetEntry(id);
    if (!entry) return BX_RESULT_NO_VALUE;
    *affine = entry->affine;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureWriterGetTextureFilePath(BXTextureWriterHandle writer, int32_t id, BXStringHandle* path) {
  if (!writer) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = bxapi::CheckStringOutput(path)) return checked;
  return CatchAll([&] {
    const CTextureWriter::Entry* const entry = Unwrap(writer)->GetEntry(id);
    // An entry with an empty path is treated like an unknown id: the caller's string is not set.
    if (!entry || entry->file_path.IsEmpty()) return BX_RESULT_NO_VALUE;
    bxapi::SetString(path, entry->file_path);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTextureWriterGetFrontFaceUVCoords(BXTextureWriterHandle writer, BXFaceHandle face, uint32_t count,
                                             const BXPoint3d* points, BXPoint2d* uv) {
  return GetUVCoords(writer, face, true, count, points, uv);
}

BXResult BXTextureWriterGetBackFaceUVCoords(BXTextureWriterHandle writer, BXFaceHandle face, uint32_t count,
                                            const BXPoint3d* points, BXPoint2d* uv) {
  return GetUVCoords(writer, face, false, count, points, uv);
}

BXResult BXTextureWriterGetTextureIdForEntity(BXTextureWriterHandle writer, BXEntityHandle entity, int32_t* id) {
  if (!writer || !entity) return BX_RESULT_INVALID_OBJECT;
  if (!id) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CTextureWriter* const collector = Unwrap(writer);
    // The choice by kind is the one that BXTextureWriterLoadEntity makes, so a kind added to
    // ByKind needs a handler in both calls.
    const int found = ByKind(
        *Unwrap(entity), [&](const CDrawingElement& element) { return collector->FindTextureIdForEntity(&element); },
        [&](const CImage& image) { return collector->FindTextureIdForImage(&image); },
        [&](const CLayer& layer) { return collector->FindTextureIdForLayer(&layer); });
    return ReportId(found, id);
  });
}

BXResult BXTextureWriterGetTextureIdForFace(BXTextureWriterHandle writer, BXFaceHandle face, bool front, int32_t* id) {
  if (!writer || !face) return BX_RESULT_INVALID_OBJECT;
  if (!id) return BX_RESULT_NULL_OUTPUT;
  // The side is part of the lookup, as front and back are loaded separately and have ids of their
  // own. Without a texture, id becomes 0 and the result is BX_RESULT_FAILED.
  return CatchAll([&] { return ReportId(Unwrap(writer)->FindTextureIdForFace(Unwrap(face), front), id); });
}
