#include "quillo/geometry/line_range3d.h"

#include <algorithm>
#include <utility>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {
namespace {

using Box = CBoundingBox3d;

int AxesOtherThan(int axis) { return Box::kAllAxes & ~(Box::kAxisX << axis); }
int BelowBit(int axis) { return Box::kBelowX << axis; }
int AboveBit(int axis) { return Box::kAboveX << axis; }

/// A ray can only enter through the last that it reaches of the face planes that it starts outside of.
bool FindEntry(const CLine3d& ray, const Box& box, CPoint3d& hit, int& face) {
  face = Box::kNoFace;
  if (box.IsEmpty()) return false;
  const int outside = box.GetOutCode(ray.point, Box::kAllAxes);
  if (outside == 0) {
    hit = ray.point;
    return true;
  }

  const auto facing_bound = [&](int axis) { return outside & BelowBit(axis) ? box[axis].min : box[axis].max; };
  int entry_axis = 0;
  double entry = -1;
  for (int axis = 0; axis < 3; ++axis) {
    if ((outside & (BelowBit(axis) | AboveBit(axis))) == 0 || ray.direction[axis] == 0) continue;
    if (const double t = (facing_bound(axis) - ray.point[axis]) / ray.direction[axis]; t > entry) {
      entry = t;
      entry_axis = axis;
    }
  }
  if (entry < 0) return false;

  CPoint3d on_plane = ray.PointAt(entry);
  on_plane[entry_axis] = facing_bound(entry_axis);
  if (box.GetOutCode(on_plane, AxesOtherThan(entry_axis)) != 0) return false;
  hit = on_plane;
  face = (outside & BelowBit(entry_axis) ? Box::kFaceMinX : Box::kFaceMaxX) + 2 * entry_axis;
  return true;
}

bool RayMeetsBox(const CLine3d& ray, const Box& box) {
  CPoint3d hit;
  int face = Box::kNoFace;
  return FindEntry(ray, box, hit, face);
}

bool PiercesFace(const CLine3d& line, const Box& box, int axis, double bound) {
  if (std::abs(line.direction[axis]) < SquaredTolerance) return false;
  const CPoint3d on_plane = line.PointAt((bound - line.point[axis]) / line.direction[axis]);
  return box.GetOutCode(on_plane, AxesOtherThan(axis)) == 0;
}

bool SegmentMeetsBox(const CPoint3d& start, const CPoint3d& end, const CVector3d& direction, const Box& box) {
  const int start_code = box.GetOutCode(start, Box::kAllAxes);
  const int end_code = box.GetOutCode(end, Box::kAllAxes);
  if (start_code == 0 || end_code == 0) return true;
  if ((start_code & end_code) != 0) return false;

  const int crossed = start_code | end_code;
  const CLine3d line(start, direction);
  for (int axis = 0; axis < 3; ++axis) {
    const bool runs_straight_through = crossed == (BelowBit(axis) | AboveBit(axis));
    if (runs_straight_through) return true;
    if ((crossed & BelowBit(axis)) != 0 && PiercesFace(line, box, axis, box[axis].min)) return true;
    if ((crossed & AboveBit(axis)) != 0 && PiercesFace(line, box, axis, box[axis].max)) return true;
  }
  return false;
}

}  // namespace

CLineRange3d::CLineRange3d(const CPoint3d& start, const CPoint3d& end)
    : CLine3d(start, CUnitVector3d(start, end)), t_min(0), t_max(ParameterOf(end)) {}

void CLineRange3d::SetDirection(const CVector3d& new_direction) {
  if (IsStartBounded()) {
    point = PointAt(t_min);
    if (IsEndBounded()) t_max -= t_min;
    t_min = 0;
  } else if (IsEndBounded()) {
    point = PointAt(t_max);
    t_max = 0;
  }
  direction = new_direction;
}

void CLineRange3d::SetStartPoint(const CPoint3d& p) {
  t_min = ParameterOf(p);
  if (IsEndBounded() && t_min > t_max) {
    std::swap(t_min, t_max);
    Reverse();
  }
}

void CLineRange3d::SetEndPoint(const CPoint3d& p) {
  t_max = ParameterOf(p);
  if (IsStartBounded() && t_max < t_min) {
    std::swap(t_min, t_max);
    Reverse();
  }
}

bool CLineRange3d::GetRay(CLine3d& ray) const {
  if (IsStartBounded() == IsEndBounded()) return false;
  ray = IsStartBounded() ? CLine3d(PointAt(t_min), direction) : CLine3d(PointAt(t_max), -direction);
  return true;
}

bool CLineRange3d::IsValidLine() const {
  return point.IsFinite() && CUnitVector3d::FromNormalized(direction).IsValid();
}

void CLineRange3d::Reverse() {
  direction.Negate();
  t_min = -std::exchange(t_max, -t_min);
}

bool CLineRange3d::ClipByPlane(const CPlane3d& plane) {
  double t = 0;
  if (!IntersectPlaneParameter(plane, t)) return IsNotLess(plane.Evaluate(point), 0);
  const bool rising = plane.GetNormal().Dot(direction) > 0;
  if (t < t_min) return rising;
  if (t > t_max) return !rising;
  (rising ? t_min : t_max) = t;
  return !IsDegenerate();
}

bool CLineRange3d::ClipToBox(const CBoundingBox3d& box) {
  CInterval kept(t_min, t_max);
  for (int axis = 0; axis < 3; ++axis) {
    const CInterval& slab = box[axis];
    if (slab.IsEmpty()) return false;
    if (direction[axis] == 0) {
      if (point[axis] < slab.min || point[axis] > slab.max) return false;
      continue;
    }
    const double at_min = (slab.min - point[axis]) / direction[axis];
    const double at_max = (slab.max - point[axis]) / direction[axis];
    kept = kept.Intersection({std::min(at_min, at_max), std::max(at_min, at_max)});
  }
  if (kept.IsEmpty()) return false;
  t_min = kept.min;
  t_max = kept.max;
  return true;
}

bool CLineRange3d::HitBox(const CBoundingBox3d& box, CPoint3d& hit, int& face) const {
  return FindEntry(*this, box, hit, face);
}

bool CLineRange3d::IntersectsBox(const CBoundingBox3d& box) const {
  if (CLine3d ray; GetRay(ray)) return RayMeetsBox(ray, box);
  if (IsStartBounded()) return SegmentMeetsBox(PointAt(t_min), PointAt(t_max), direction, box);
  return RayMeetsBox(*this, box) || RayMeetsBox({point, -direction}, box);
}

}  // namespace quillo::geometry
