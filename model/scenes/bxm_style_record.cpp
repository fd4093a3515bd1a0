#include <memory>
#include <vector>

#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/watermark_list.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

using quillo::XmlVariant;

namespace {

constexpr int32_t kContentsVersion = 3;
constexpr int32_t kContentsVersionWithImage = 1;
constexpr int32_t kFirstContentsVersionWithWatermarks = 3;
/// The first number of a value record, which says nothing.
constexpr int32_t kValueMarker = 1;

/// Whether the item has a form in the model file: objects other than the stroke set and the watermark list have none.
bool IsStorable(int32_t key, const XmlVariant& value) {
  if (key == style_item::kStrokes) return dynamic_cast<const quillo::NPREdge*>(value.GetObject()) != nullptr;
  if (key == style_item::kWatermarks) return dynamic_cast<const CWatermarkList*>(value.GetObject()) != nullptr;
  return value.GetType() != XmlVariant::kObject;
}

}  // namespace

void WriteStyleValue(CArchive& archive, const XmlVariant& value) {
  const XmlVariant::Type type = value.GetType();
  archive << kValueMarker << static_cast<int32_t>(type);
  switch (type) {
    case XmlVariant::kBool:
      archive << value.AsBool();
      break;
    case XmlVariant::kChar:
      archive << value.AsUChar();
      break;
    case XmlVariant::kShort:
      archive << value.AsShort();
      break;
    case XmlVariant::kInt:
    case XmlVariant::kLong:
      archive << value.AsInt();
      break;
    case XmlVariant::kFloat:
      archive << value.AsFloat();
      break;
    case XmlVariant::kDouble:
      archive << value.AsDouble();
      break;
    case XmlVariant::kPoint3d:
      archive << *value.GetPoint3d();
      break;
    case XmlVariant::kVector3d:
      archive << *value.GetVector3d();
      break;
    case XmlVariant::kUnitVector3d:
      archive << *value.GetUnitVector3d();
      break;
    case XmlVariant::kTransform:
      archive << *value.GetTransform();
      break;
    case XmlVariant::kTime: {
      CLocalTime time;
      value.GetTime(time);
      archive << time;
      break;
    }
    case XmlVariant::kInt64:
      archive << value.AsInt64();
      break;
    case XmlVariant::kEmpty:
    case XmlVariant::kString:
    case XmlVariant::kObject:
      break;
  }
}

XmlVariant ReadStyleValue(CArchive& archive) {
  archive.ReadInt();
  switch (archive.ReadInt()) {
    case XmlVariant::kBool:
      return XmlVariant(archive.ReadBool());
    case XmlVariant::kChar:
      return XmlVariant(archive.Read<uint8_t>());
    case XmlVariant::kShort:
      return XmlVariant(archive.Read<int16_t>());
    case XmlVariant::kInt:
      return XmlVariant(archive.ReadInt());
    case XmlVariant::kLong:
      return XmlVariant(XmlVariant::Long{archive.ReadInt()});
    case XmlVariant::kFloat:
      return XmlVariant(archive.Read<float>());
    case XmlVariant::kDouble:
      return XmlVariant(archive.ReadDouble());
    case XmlVariant::kPoint3d:
      return XmlVariant(archive.Read<CPoint3d>());
    case XmlVariant::kVector3d:
      return XmlVariant(archive.Read<CVector3d>());
    case XmlVariant::kUnitVector3d:
      return XmlVariant(archive.Read<CUnitVector3d>());
    case XmlVariant::kTransform:
      return XmlVariant(archive.Read<CTransformation>());
    case XmlVariant::kTime:
      return XmlVariant(archive.Read<CLocalTime>());
    case XmlVariant::kInt64:
      return XmlVariant(archive.Read<int64_t>());
    case XmlVariant::kEmpty:
    case XmlVariant::kString:
    case XmlVariant::kObject:
      return XmlVariant();
    default:
      // Nothing tells how long the value of an unknown type is.
      archive.Fail();
  }
}

void CBxmStyle::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << guid_ << path_;
  if (mfc::IsSaveVersionAtLeast6000()) StoreContents(archive);
}

void CBxmStyle::StoreContents(CArchive& archive) const {
  archive << kContentsVersion << style_.GetName() << style_.GetDescription();
  int32_t count = 0;
  for (const auto& [key, value] : style_.GetItems()) count += IsStorable(key, value) ? 1 : 0;
  archive << count;
  for (const auto& [key, value] : style_.GetItems()) {
    if (!IsStorable(key, value)) continue;
    archive << key;
    if (key == style_item::kStrokes) {
      style_.GetNPREdge()->Store(archive);
    } else if (key == style_item::kWatermarks) {
      const std::vector<CWatermark*>& watermarks = style_.GetWatermarkList()->GetWatermarks();
      archive << static_cast<int32_t>(watermarks.size());
      for (const CWatermark* watermark : watermarks) archive.WriteObject(watermark);
    } else {
      WriteStyleValue(archive, value);
    }
  }
}

void CBxmStyle::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> guid_;
  // Items that the file lacks keep their defaults.
  style_.ResetItems(0);
  archive >> path_;
  LoadContents(archive);
}

void CBxmStyle::LoadContents(CArchive& archive) {
  const int32_t version = archive.ReadInt();
  style_.SetName(archive.ReadString());
  style_.SetDescription(archive.ReadString());
  if (version == kContentsVersionWithImage && archive.ReadBool()) {
    CDib discarded;
    discarded.Serialize(archive);
  }
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t key = archive.ReadInt();
    if (key == style_item::kStrokes) {
      auto strokes = std::make_unique<quillo::NPREdge>();
      strokes->Load(archive);
      style_.SetItem(key, XmlVariant(strokes.release()));
    } else if (key == style_item::kWatermarks) {
      if (version < kFirstContentsVersionWithWatermarks) continue;
      const int32_t watermark_count = archive.ReadInt();
      if (watermark_count < 0) archive.Fail();
      // The list grows as records arrive, since the count comes from the file.
      std::vector<CWatermark*> watermarks;
      for (int32_t w = 0; w < watermark_count; ++w) {
        watermarks.push_back(archive.ReadObject<CWatermark>());  // NOLINT(performance-inefficient-vector-operation)
      }
      style_.SetItem(key, XmlVariant(new CWatermarkList(watermarks)));
    } else {
      style_.SetItem(key, ReadStyleValue(archive));
    }
  }
}
