/*
 * Keeps a guide point together with a second position and a flag for display as a line. Bounds,
 * distance and picking use position_ alone, while from_position_ takes part in transforms,
 * swapping, storage and the validity check. SetPosition and ApplyTransform call NotifyChanged
 * before they write.
 */
#include "model/components/construction_point.h"

#include "model/components/pick_helper.h"
#include "model/entity/validity_check.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"

namespace {

constexpr double kPickTolerance = 0.001;

}  // namespace

constinit const CRuntimeClass CConstructionPoint::kClass =
    CRuntimeClass::Persistent<CConstructionPoint, CConstructionGeometry>("CConstructionPoint", ClassSchemas::Always(0));

void CConstructionPoint::SetPosition(const CPoint3d& position) {
  NotifyChanged();
  // Only this position moves; from_position_ stays where it is, unlike in ApplyTransform, which
  // carries both along.
  position_ = position;
}

void CConstructionPoint::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  position_ = transformation * position_;
  from_position_ = transformation * from_position_;
}

void CConstructionPoint::Swap(CEntity& other) {
  CConstructionGeometry::Swap(other);
  // The cast is unchecked, so the other entity must be a CConstructionPoint too.
  auto& point = static_cast<CConstructionPoint&>(other);
  std::swap(position_, point.position_);
  std::swap(from_position_, point.from_position_);
  std::swap(display_as_line_, point.display_as_line_);
}

void CConstructionPoint::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  box.Add(transformation * position_);
}

void CConstructionPoint::AddToBounds(CBoundingBox3d& box) const { box.Add(position_); }

bool CConstructionPoint::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  CPoint3d ray_point;
  CVector3d ray_direction;
  pick.GetPickRay(ray_point, ray_direction);
  // This is the straight distance from the ray's start, not the distance along the ray that a
  // guide line gives. For a ray from the origin along x and a point at (3,4,0) it is 5, not 3. It
  // cannot fail, so the answer is true.
  nearest = farthest = ray_point.DistanceTo(position_);
  return true;
}

bool CConstructionPoint::IntersectPickRay(const CLineRange3d& ray, double /*scale*/, CPoint3d& point,
                                          CInstancePath& /*path*/, bool skip_hidden) {
  if (skip_hidden && IsHidden(nullptr)) return false;
  // The point must lie less than 0.001 from the ray's line; the tests below then check where along
  // the ray it falls.
  if (position_.DistanceToLine(ray) >= kPickTolerance) return false;
  const double along = ray.ParameterOf(position_);
  if (along <= -kPickTolerance) return false;
  // The far end has the same slack as the start: with t_max at 10, a point at 10.0005 is hit and
  // one at 10.002 is not. A ray with an open end skips this test.
  if (ray.IsEndBounded() && along - ray.t_max >= kPickTolerance) return false;
  point = position_;
  return true;
}

void CConstructionPoint::Store(CArchive& archive) const {
  CConstructionGeometry::Store(archive);
  // Load reads these three in the same order and without a schema test, so a change to either
  // method needs the same change in the other.
  archive << position_ << from_position_ << display_as_line_;
}

void CConstructionPoint::Load(CArchive& archive) {
  CConstructionGeometry::Load(archive);
  archive >> position_ >> from_position_;
  display_as_line_ = archive.ReadBool();
}

void CConstructionPoint::CheckValidity(ValidityCheck& check) {
  CConstructionGeometry::CheckValidity(check);
  if (!check.IsClean() || check.IsLenient()) return;
  // The return leaves one message for a point whose two positions are both not finite.
  if (!position_.IsFinite()) return check.Fail(Validity::kInvalid, "The position for %s is not valid.\n", this);
  if (!from_position_.IsFinite()) check.Fail(Validity::kInvalid, "The from position for %s is not valid\n", this);
}
