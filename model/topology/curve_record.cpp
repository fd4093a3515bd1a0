#include <algorithm>

#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

namespace {

// What each schema of the record holds after the entity's part.
constexpr int32_t kSchemaWithDroppedEnds = 0;
constexpr int32_t kSchemaWithFlag = 2;
constexpr int32_t kSchemaWithEnds = 3;
constexpr int32_t kSchemaWithCount = 4;

constexpr int32_t kVersionWithEnds = 3000;

}  // namespace

void CCurve::Store(CArchive& archive) const {
  CEntity::Store(archive);
  if (mfc::IsSaveVersionAtLeast4000()) {
    archive << static_cast<uint8_t>(flag_) << reference_count_;
  } else if (mfc::GetSaveVersion() == kVersionWithEnds) {
    archive << first_edge_ << last_edge_ << static_cast<uint8_t>(flag_) << reference_count_;
  }
}

// The ends that a record does not hold are rebuilt from the chain once the whole model has been read. A stored count
// below zero is damaged and is read as none: the validity check finds such a curve, and the edges of a failed read
// count down from it without passing the end of the type.
void CCurve::Load(CArchive& archive) {
  CEntity::Load(archive);
  switch (GetClassSchema<CCurve>()) {
    case kSchemaWithCount:
      flag_ = archive.ReadByte() != 0;
      reference_count_ = std::max(archive.ReadInt(), 0);
      break;
    case kSchemaWithEnds:
      first_edge_ = archive.ReadObject<CEdge>();
      last_edge_ = archive.ReadObject<CEdge>();
      flag_ = archive.ReadByte() != 0;
      reference_count_ = std::max(archive.ReadInt(), 0);
      break;
    case kSchemaWithFlag:
      flag_ = archive.ReadByte() != 0;
      break;
    case kSchemaWithDroppedEnds:
      archive.ReadObject<CEdge>();
      archive.ReadObject<CEdge>();
      ClearEnds();
      break;
    default:
      break;
  }
}
