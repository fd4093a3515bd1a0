/*
 * Measures how points, segments and endless lines in space lie to each other. The line and segment
 * functions solve for the parameters of the closest points by dot products, while the point tests
 * share SegmentParameterOf(), which projects a point onto a segment, and differ in what they then
 * accept. Tests against kNegligible or the squared tolerance come before the divisions that
 * parallel or very short input would spoil.
 */
#include "quillo/geometry/proximity.h"

#include "quillo/geometry/line3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {

double DistanceBetweenLines(const CPoint3d& point1, const CVector3d& direction1, const CPoint3d& point2,
                            const CVector3d& direction2) {
  CPoint3d closest1;
  CPoint3d closest2;
  // Parallel lines get their points too.
  CLine3d(point1, direction1).ClosestPoints(CLine3d(point2, direction2), closest1, closest2);
  return closest1.DistanceTo(closest2);
}

bool ClosestLineParametersThroughPoints(const CPoint3d& a0, const CPoint3d& a1, const CPoint3d& b0, const CPoint3d& b1,
                                        double& s, double& t) {
  const CVector3d along_a = a1 - a0;
  const CVector3d along_b = b1 - b0;
  const double gap_along_a = along_a.Dot(a0 - b0);
  const double gap_along_b = along_b.Dot(a0 - b0);
  const double alignment = along_a.Dot(along_b);
  // By Lagrange's identity this is the squared length of the cross product, so it vanishes for
  // parallel lines and also when either pair of points coincides.
  const double determinant = along_a.SquaredLength() * along_b.SquaredLength() - Square(alignment);
  if (determinant < kNegligible) {
    s = 0;
    t = gap_along_b;
    return false;
  }
  // For a0 = (0, 0, 0), a1 = (2, 0, 0), b0 = (1, 1, 0), b1 = (1, 3, 0) both gaps are -2, the
  // alignment is 0 and the determinant 16, giving s = 0.5 and t = -0.5: both at (1, 0, 0). Neither
  // is clamped.
  s = (gap_along_b * alignment - gap_along_a * along_b.SquaredLength()) / determinant;
  t = (gap_along_b * along_a.SquaredLength() - gap_along_a * alignment) / determinant;
  return true;
}

bool IntersectSegmentsAt(const CPoint3d& a0, const CPoint3d& a1, const CPoint3d& b0, const CPoint3d& b1,
                         CPoint3d* point) {
  CPoint3d unwanted;
  return (point ? *point : unwanted).SetSegmentIntersection(a0, a1, b0, b1);
}

SegmentApproach ClosestPointOnSegmentToLine(const CPoint3d& start, const CPoint3d& end, const CPoint3d& line_point,
                                            const CVector3d& line_direction, CPoint3d& closest) {
  const CVector3d span = end - start;
  const double span_along_line = span.Dot(line_direction);
  // Pythagoras, which holds only because the direction has length 1. A segment without length
  // gives 0 too and is reported as parallel.
  const double squared_span_across_line = span.SquaredLength() - Square(span_along_line);
  if (squared_span_across_line < kNegligible) {
    closest = line_point.Closer(end, start);
    return kApproachParallel;
  }

  const CVector3d to_line = line_point - start;
  // For the segment (0, 0, 0) to (4, 0, 0) and a line through (1, 5, 0) along y, this is (4 - 0) /
  // 16 = 0.25, the point (1, 0, 0).
  const double t = (span.Dot(to_line) - span_along_line * to_line.Dot(line_direction)) / squared_span_across_line;
  if (t < 0) {
    closest = start;
    return kApproachBeforeStart;
  }
  if (t > 1) {
    closest = end;
    return kApproachBeyondEnd;
  }
  closest = CPoint3d((1 - t) * start.AsVector() + t * end.AsVector());
  return kApproachWithinSegment;
}

double SegmentParameterOf(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point) {
  const CVector3d span = end - start;
  const double squared_length = span.SquaredLength();
  return squared_length < SquaredTolerance ? 0.0 : span.Dot(point - start) / squared_length;
}

bool IsPointNearLineThrough(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point, double tolerance) {
  // The first test also keeps a direction from being built out of two points that close together.
  return start.SquaredDistanceTo(end) < Square(tolerance) ||
         point.SquaredDistanceToLine(start, CUnitVector3d(start, end)) < Square(tolerance);
}

bool IsPointOnSegment(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point, double tolerance) {
  const double t = SegmentParameterOf(start, end, point);
  // Past an end the distance to that end decides, so the accepted region has rounded caps.
  if (t < 0) return point.IsEqualWithin(start, tolerance);
  if (t > 1) return point.IsEqualWithin(end, tolerance);
  return point.IsEqualWithin(start.Offset(t, end - start), tolerance);
}

bool IsPointAlongSegment(const CPoint3d& point, const CPoint3d& start, const CPoint3d& end) {
  const double t = SegmentParameterOf(start, end, point);
  if (t < 0) return point.IsNear(start);
  if (t > 1) return point.IsNear(end);
  // The distance is left out: (5, 100, 0) counts as along (0, 0, 0) to (10, 0, 0), since t is 0.5.
  return true;
}

}  // namespace quillo::geometry
