/*
 * Reads a face's loops as closed rings, giving the segment that arrives at a point and judging
 * from the outer loop alone on which side of a plane the face lies.
 */
#include "model/operations/loop_point_array.h"

#include "quillo/geometry/plane3d.h"

using quillo::geometry::CPlane3d;
using quillo::geometry::CPoint3d;
using quillo::geometry::SquaredTolerance;

CEdge* LoopPointArray::GetSegment(size_t loop, size_t index, CPoint3d& start, CPoint3d& end) const {
  const std::span<const LoopPoint> points = GetLoop(loop);
  // The ring closes here: in a loop of four points, segment 0 runs from point 3 to point 0.
  start = (index == 0 ? points.back() : points[index - 1]).position;
  end = points[index].position;
  return points[index].edge;
}

LoopPointArray::PlaneSide LoopPointArray::ClassifyAgainstPlane(const CPlane3d& plane) const {
  if (GetLoopCount() == 0) return kBelowPlane;

  bool any_above = false;
  bool any_below = false;
  for (const LoopPoint& point : GetLoop(0)) {
    const bool above = plane.Evaluate(point.position) > -SquaredTolerance;
    any_above |= above;
    any_below |= !above;
    if (any_above && any_below) return kAcrossPlane;
  }
  return any_above ? kAbovePlane : kBelowPlane;
}
