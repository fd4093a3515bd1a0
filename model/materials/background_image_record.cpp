/*
 * Writes and reads the saved record of a background image. Store() picks a layout from the save
 * version, while Load() goes by the class schema and takes the fields in the order that schema
 * holds them. Schemas 0 and 1 keep a path and, after the points, an embedded bitmap; from schema 2
 * on, the image source reads its own record. The archive is read strictly in sequence, so a field
 * added or moved on one side needs the same step on the other.
 */
#include <cstdint>
#include <memory>

#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "quillo/geometry/point3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

namespace {

constexpr int32_t kSchemaWithPathOnly = 1;
constexpr int32_t kFirstSchemaWithSource = 2;
constexpr int32_t kFirstSchemaWithCentreOffset = 6;
constexpr int32_t kFirstSchemaWithDepth = 7;
constexpr int32_t kSchemaWithPointPairs = 8;
constexpr int32_t kFirstSchemaWithKind = 10;

/// The version of the image source record inside a background image record of the schema.
int32_t SourceVersionOf(int32_t schema) {
  // Load() asks only for schemas from 2 on: 2 gives 0, 3 gives 1, 4 gives 2, and 5 or later gives
  // 3.
  if (schema == 3) return 1;
  if (schema == 4) return 2;
  return schema >= 5 ? 3 : 0;
}

}  // namespace

void CBackgroundImage::Store(CArchive& archive) const {
  CEntity::Store(archive);
  if (!mfc::IsSaveVersionAtLeast7000()) return StoreOf6000(archive);
  source_.Store(archive);
  archive << display_in_background_ << opacity_;
  archive << static_cast<int32_t>(points_.size());
  for (const CPoint3d& point : points_) archive << point;
  archive << centre_offset_ << depth_value_;
  if (mfc::IsSaveVersionAtLeast8000()) archive << kind_;
}

void CBackgroundImage::StoreOf6000(CArchive& archive) const {
  archive << source_.GetPath() << display_in_background_ << opacity_;
  archive << static_cast<int32_t>(points_.size());
  for (const CPoint3d& point : points_) archive << point;
  archive.WriteObject(source_.GetOriginalDib());
}

void CBackgroundImage::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CBackgroundImage>();
  if (schema >= kFirstSchemaWithSource) {
    source_.Load(archive, SourceVersionOf(schema));
  } else {
    source_.SetPath(archive.ReadString());
  }
  archive >> display_in_background_ >> opacity_;
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  points_.clear();
  for (int32_t i = 0; i < count; ++i) points_.push_back(archive.Read<CPoint3d>());
  if (schema >= kFirstSchemaWithCentreOffset) archive >> centre_offset_;
  if (schema >= kFirstSchemaWithDepth) {
    archive >> depth_value_;
    // The depth is kept at zero or below: a stored 5 becomes -5, while -5 and 0 stay as they are.
    if (depth_value_ > 0) depth_value_ = -depth_value_;
  }
  if (schema == kSchemaWithPointPairs) {
    const int32_t pairs = archive.ReadInt();
    if (pairs < 0) archive.Fail();
    for (int32_t i = 0; i < pairs; ++i) {
      // The pairs are not kept, but they must be read to bring the archive to whatever follows
      // them.
      archive.Read<CPoint3d>();
      archive.Read<CPoint3d>();
    }
  }
  if (schema <= kSchemaWithPathOnly) LoadEmbeddedImage(archive, schema);
  kind_ = schema >= kFirstSchemaWithKind ? archive.ReadInt() : 0;
  gl_image_stale_ = true;
}

void CBackgroundImage::LoadEmbeddedImage(CArchive& archive, int32_t schema) {
  CDib* dib = nullptr;
  if (schema == 0) {
    if (!archive.ReadBool()) return;
    // The unique_ptr deletes the bitmap if Serialize() throws. Afterwards release() hands over a
    // bitmap that has no references yet.
    auto own = std::make_unique<CDib>();
    own->Serialize(archive);
    dib = own.release();
  } else {
    dib = archive.ReadObject<CDib>();
  }
  if (dib) source_.SetOriginalDib(dib);
}
