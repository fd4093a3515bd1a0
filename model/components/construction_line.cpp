/*
 * Keeps a guide as a point, a direction and a parameter range along it, and covers its editing,
 * bounds, picking and storage. The range decides how far the guide reaches: bounds use the two
 * ends only when both are bounded, and picking clamps to the range. SetLine, SetPosition,
 * SetStipple and ApplyTransform call NotifyChanged while the old values are still in place. Load
 * and Store must agree on the order of the fields and on when the range and pattern are present.
 */
#include "model/components/construction_line.h"

#include <algorithm>
#include <cmath>

#include "model/components/pick_helper.h"
#include "model/entity/validity_check.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

namespace {

// The schema from which the record holds the range and the pattern.
constexpr int32_t kSchemaWithRange = 1;

constexpr uint16_t kHiddenStipple = 0x3333;
constexpr uint16_t kDefaultStipple = 0x0F0F;
constexpr double kPickTolerance = 0.001;

CLineRange3d UnboundedLine(const CPoint3d& point, const CVector3d& direction) {
  CLineRange3d line;
  line.SetLine(point, direction);
  line.SetStartUnbounded();
  line.SetEndUnbounded();
  return line;
}

}  // namespace

constinit const CRuntimeClass CConstructionLine::kClass =
    CRuntimeClass::Persistent<CConstructionLine, CConstructionGeometry>("CConstructionLine",
                                                                        {1, 1, 1, 1, 1, 1, 1, 1, 1, 0});

CConstructionLine::CConstructionLine(const CPoint3d& point, const CVector3d& direction)
    : line_(UnboundedLine(point, direction)) {}

CConstructionLine::CConstructionLine(const CPoint3d& start, const CPoint3d& end) {
  CVector3d direction = end - start;
  double length = 0;
  // A unit direction makes the parameter a length. From (0,0,0) to (3,4,0) the direction becomes
  // (0.6,0.8,0) and the range 0 to 5, so parameter 5 is the end point.
  direction.NormalizeWithLength(length);
  line_.SetLine(start, direction);
  line_.t_min = 0;
  line_.t_max = length;
}

void CConstructionLine::GetLine(CPoint3d& point, CVector3d& direction) const {
  point = line_.point;
  direction = line_.direction;
}

void CConstructionLine::SetLine(const CPoint3d& point, const CVector3d& direction) {
  NotifyChanged();
  line_ = UnboundedLine(point, direction);
}

void CConstructionLine::SetPosition(const CPoint3d& point) {
  NotifyChanged();
  // The range is counted from the point, so a segment moves as a whole and keeps its length.
  line_.point = point;
}

void CConstructionLine::SetStipple(uint16_t stipple) {
  // Setting the same pattern again returns before NotifyChanged, so no change is announced.
  if (stipple == stipple_) return;
  NotifyChanged();
  stipple_ = stipple;
}

uint16_t CConstructionLine::GetDrawStipple() const {
  // The default is worked out at drawing time and not stored, so it follows the hidden flag. A
  // guide with its own pattern keeps that pattern when hidden.
  if (stipple_ != 0) return stipple_;
  return IsHiddenFlagSet() ? kHiddenStipple : kDefaultStipple;
}

void CConstructionLine::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  line_.Transform(transformation);
}

void CConstructionLine::Swap(CEntity& other) {
  CConstructionGeometry::Swap(other);
  // The cast is unchecked: the caller must pass another CConstructionLine.
  auto& line = static_cast<CConstructionLine&>(other);
  std::swap(line_, line.line_);
  std::swap(stipple_, line.stipple_);
}

void CConstructionLine::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  // One open end is enough to fall back to the point, since an endless line would swamp the box. A
  // ray that starts at parameter 2 therefore adds the point at parameter 0, not its start.
  if (line_.IsStartBounded() && line_.IsEndBounded()) {
    box.Add(transformation * line_.PointAt(line_.t_min));
    box.Add(transformation * line_.PointAt(line_.t_max));
  } else {
    box.Add(transformation * line_.point);
  }
}

void CConstructionLine::AddToBounds(CBoundingBox3d& box) const {
  if (line_.IsStartBounded() && line_.IsEndBounded()) {
    box.Add(line_.PointAt(line_.t_min));
    box.Add(line_.PointAt(line_.t_max));
  } else {
    box.Add(line_.point);
  }
}

bool CConstructionLine::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  CLine3d ray;
  pick.GetPickRay(ray.point, ray.direction);
  CPoint3d on_ray;
  CPoint3d on_guide;
  if (!ray.ClosestPoints(line_, on_ray, on_guide)) return false;
  nearest = farthest = ray.point.DistanceTo(on_ray);
  return true;
}

// The guide's nearest point is found on its line and then kept within its range, which for an open end is the same
// as taking a far-away end point, without the loss of precision.
bool CConstructionLine::IntersectPickRay(const CLineRange3d& ray, double /*scale*/, CPoint3d& point,
                                         CInstancePath& /*path*/, bool skip_hidden) {
  if (skip_hidden && IsHidden(nullptr)) return false;
  CPoint3d on_ray;
  CPoint3d on_guide;
  // This value stands when ClosestPoints fails for a guide parallel to the ray. All points of such
  // a line are equally far from the ray, so the one level with the ray's start serves.
  double t = line_.ParameterOf(ray.point);
  if (line_.ClosestPoints(ray, on_guide, on_ray)) t = line_.ParameterOf(on_guide);
  // With a range of 0 to 5, a nearest parameter of 7 becomes 5, the end point. The distance to the
  // ray is measured only after this, because the clamped point can lie farther from it.
  const CPoint3d candidate = line_.PointAt(std::clamp(t, line_.t_min, line_.t_max));
  if (candidate.DistanceToLine(ray) >= kPickTolerance) return false;
  const double along = ray.ParameterOf(candidate);
  // The tolerance also applies along the ray: a candidate at parameter -0.0005 still counts, one
  // at -0.002 lies behind the start and is refused.
  if (along <= -kPickTolerance) return false;
  if (ray.IsEndBounded() && along - ray.t_max >= kPickTolerance) return false;
  point = candidate;
  return true;
}

void CConstructionLine::Store(CArchive& archive) const {
  CConstructionGeometry::Store(archive);
  archive << line_.point << line_.direction;
  // A file saved for an earlier version ends here, so the range and the pattern are not kept in
  // it.
  if (!mfc::IsSaveVersionAtLeast4000()) return;
  archive << line_.t_min << line_.t_max << static_cast<int32_t>(stipple_);
}

void CConstructionLine::Load(CArchive& archive) {
  CConstructionGeometry::Load(archive);
  CPoint3d point;
  CVector3d direction;
  archive >> point >> direction;
  double length = 0;
  direction.NormalizeWithLength(length);
  // The defaults are set before the schema test, so a record without range and pattern loads as an
  // unbounded line with the default pattern, whatever the object held before.
  line_ = UnboundedLine(point, direction);
  stipple_ = 0;
  if (GetClassSchema<CConstructionLine>() < kSchemaWithRange) return;
  line_.t_min = archive.ReadDouble();
  line_.t_max = archive.ReadDouble();
  // Store widens the pattern to 32 bits; only the low 16 are taken back, so 0x10F0F would load as
  // 0x0F0F.
  stipple_ = static_cast<uint16_t>(archive.ReadInt() & 0xFFFF);
}

void CConstructionLine::CheckValidity(ValidityCheck& check) {
  CConstructionGeometry::CheckValidity(check);
  if (!check.IsClean() || check.IsLenient()) return;
  // As a component's member, a guide that fails here is erased by a deep check that repairs.
  if (!line_.IsFinite()) check.Fail(Validity::kInvalid, "The line for %s is not valid\n", this);
}
