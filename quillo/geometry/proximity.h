#pragma once

#include <span>

#include "quillo/geometry/point2d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

/// The distance between two lines, whose directions must have length 1.
double DistanceBetweenLines(const CPoint3d& point1, const CVector3d& direction1, const CPoint3d& point2,
                            const CVector3d& direction2);

/// The closest points of the lines a0-a1 and b0-b1, as parameters that are 0 at a0 and b0 and 1 at a1 and b1.
/// False for parallel lines; `s` is then 0 and `t` is (b1 - b0)·(a0 - b0), not divided by the squared length.
bool ClosestLineParametersThroughPoints(const CPoint3d& a0, const CPoint3d& a1, const CPoint3d& b0, const CPoint3d& b1,
                                        double& s, double& t);

/// Whether two segments meet. `point` is written only when they do.
bool IntersectSegmentsAt(const CPoint3d& a0, const CPoint3d& a1, const CPoint3d& b0, const CPoint3d& b1,
                         CPoint3d* point = nullptr);

/// Where a line comes closest to the line of a segment.
enum SegmentApproach : int {
  kApproachParallel = 0,
  kApproachBeforeStart = 1,
  kApproachBeyondEnd = 2,
  kApproachWithinSegment = 3,
};

/// The point of a segment that is nearest to a line, whose direction must have length 1. Of a parallel segment it is
/// the end nearer to `line_point`.
SegmentApproach ClosestPointOnSegmentToLine(const CPoint3d& start, const CPoint3d& end, const CPoint3d& line_point,
                                            const CVector3d& line_direction, CPoint3d& closest);

// Mind the order of the arguments below: only IsPointAlongSegment takes the point first.

/// The projection of `point`: 0 at `start`, 1 at `end`, not clamped. 0 for a segment shorter than the tolerance.
double SegmentParameterOf(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point);
double SegmentParameterOf2d(const CPoint2d& start, const CPoint2d& end, const CPoint2d& point);

/// Closer than `tolerance` to the endless line. Every point is, when `start` and `end` are that close to each other.
bool IsPointNearLineThrough(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point, double tolerance);

/// Closer than `tolerance` to the segment.
bool IsPointOnSegment(const CPoint3d& start, const CPoint3d& end, const CPoint3d& point, double tolerance);

/// The point projects onto the segment, from however far away, or is near one of its ends.
bool IsPointAlongSegment(const CPoint3d& point, const CPoint3d& start, const CPoint3d& end);

/// On the endless line: callers that mean the segment test `parameter`, which is written in every case.
bool IsPointOnSegment2d(const CPoint2d& start, const CPoint2d& end, const CPoint2d& point, double* parameter = nullptr);

/// Whether two segments touch; `point` is meaningful only when they do. Of collinear segments only the second one's
/// ends are tested, so a second segment that reaches past both ends of the first does not touch it.
bool SegmentsIntersect2d(const CPoint2d& a0, const CPoint2d& a1, const CPoint2d& b0, const CPoint2d& b1,
                         CPoint2d* point = nullptr);

/// Where a point lies in a polygon. The values are bits, so that a mask can name several.
enum PolygonPlace : int { kInsidePolygon = 1, kOnPolygonEdge = 2, kOnPolygonVertex = 4, kOutsidePolygon = 8 };

/// Classifies by the even-odd rule, within the tolerance. The last vertex joins the first.
PolygonPlace ClassifyPointInPolygon2d(const CPoint2d& point, std::span<const CPoint2d> vertices);

}  // namespace quillo::geometry
