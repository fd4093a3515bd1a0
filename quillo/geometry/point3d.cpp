/*
 * Defines the CPoint3d operations that involve whole lines, planes or segments, which the header
 * can only declare because it knows CLine3d and CPlane3d by name alone. They forward to the
 * overloads taking a point and a direction, to the line or plane itself, or to IntersectSegments.
 */
#include "quillo/geometry/point3d.h"

#include <ostream>

#include "quillo/geometry/line3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/segment_intersection.h"

namespace quillo::geometry {

double CPoint3d::SquaredDistanceToLine(const CLine3d& line) const {
  return SquaredDistanceToLine(line.point, line.direction);
}

double CPoint3d::DistanceToLine(const CLine3d& line) const { return DistanceToLine(line.point, line.direction); }

bool CPoint3d::IsOnLine(const CLine3d& line) const { return IsOnLine(line.point, line.direction); }

CPoint3d CPoint3d::ProjectToLine(const CLine3d& line) const { return line.ClosestPointTo(*this); }

double CPoint3d::DistanceToPlane(const CPlane3d& plane) const { return plane.DistanceTo(*this); }

bool CPoint3d::IsOnPlane(const CPlane3d& plane) const { return IsZero(plane.Evaluate(*this)); }

CPoint3d CPoint3d::ProjectToPlane(const CPlane3d& plane) const { return plane.ProjectPoint(*this); }

// Passes this point as the output argument, and counts every result other than kNoContact as a
// meeting.
bool CPoint3d::SetSegmentIntersection(const CPoint3d& a1, const CPoint3d& a2, const CPoint3d& b1, const CPoint3d& b2) {
  return IntersectSegments(*this, a1, a2, b1, b2) != kNoContact;
}

std::ostream& operator<<(std::ostream& stream, const CPoint3d& point) {
  return stream << "(" << point.x << ", " << point.y << ", " << point.z << ")";
}

}  // namespace quillo::geometry
