#include "model/topology/arc_curve.h"
#include "quillo/mfc/archive_operators.h"

namespace {

/// From this schema on the record holds the y axis, which older records rebuild from the normal and the x axis.
constexpr int32_t kSchemaWithYAxis = 1;

}  // namespace

void CArcCurve::Store(CArchive& archive) const {
  CCurve::Store(archive);
  mfc::WriteArc3d(archive, arc_);
  MakeRightHanded();
}

void CArcCurve::Load(CArchive& archive) {
  CCurve::Load(archive);
  mfc::ReadArc3d(archive, arc_, GetClassSchema<CArcCurve>() >= kSchemaWithYAxis);
  MakeRightHanded();
}
