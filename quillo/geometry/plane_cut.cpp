/*
 * Supplies the steps for cutting a segment at a plane: telling a point's side, finding where the
 * segment's line meets the plane, and blending a normal for that place. The cut point of the
 * second step can be handed to the third. Nothing is stored between calls.
 */
#include "quillo/geometry/plane_cut.h"

#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {
namespace {

CVector3d Blend(const CVector3d& from, const CVector3d& to, double fraction) { return from + fraction * (to - from); }

}  // namespace

int SideOfPlane(const CPlane3d& plane, const CPoint3d& point) {
  const double distance = plane.Evaluate(point);
  if (IsZero(distance)) return 0;
  return distance < 0 ? -1 : 1;
}

bool IntersectSegmentWithPlane(const CPoint3d& start, const CPoint3d& end, const CPlane3d& plane, CPoint3d& cut) {
  if (plane.IntersectLineThrough(start, CUnitVector3d(start, end), cut)) return true;
  cut = end;
  return false;
}

CVector3d InterpolateNormal(const CPoint3d& start, const CPoint3d& end, const CPoint3d& cut,
                            const CVector3d& start_normal, const CVector3d& end_normal,
                            const CVector3d& middle_normal) {
  const double squared_length = start.SquaredDistanceTo(end);
  if (squared_length == 0) return start_normal;

  const double fraction = SquareRoot(start.SquaredDistanceTo(cut) / squared_length);
  // A dot product near -1 means opposite directions only for normals of length 1.
  const bool opposite = IsZero(start_normal.Dot(end_normal) + 1);
  if (!opposite) return Blend(start_normal, end_normal, fraction);
  // The halves join at `middle_normal`: a fraction of 0.75 gives (0.75 - 0.5) * 2 = 0.5, halfway
  // from the middle normal to the end normal.
  return fraction >= 0.5 ? Blend(middle_normal, end_normal, (fraction - 0.5) * 2)
                         : Blend(start_normal, middle_normal, 2 * fraction);
}

}  // namespace quillo::geometry
