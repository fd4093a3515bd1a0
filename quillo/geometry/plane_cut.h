#pragma once

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CPlane3d;

/// 0 for a point closer to the plane than the tolerance, else -1 behind it and 1 in front.
int SideOfPlane(const CPlane3d& plane, const CPoint3d& point);

/// Where the endless line through the segment meets the plane. For a parallel line: false, and `cut` is `end`.
bool IntersectSegmentWithPlane(const CPoint3d& start, const CPoint3d& end, const CPlane3d& plane, CPoint3d& cut);

/// The normal at the point `cut` of a segment, blended linearly and not normalised. Opposite normals would cancel, so
/// they are blended by way of `middle_normal`.
CVector3d InterpolateNormal(const CPoint3d& start, const CPoint3d& end, const CPoint3d& cut,
                            const CVector3d& start_normal, const CVector3d& end_normal, const CVector3d& middle_normal);

}  // namespace quillo::geometry
