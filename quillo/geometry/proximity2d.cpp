/*
 * Works out in the plane whether segments touch and where a point lies in a polygon. Segments are
 * first sorted into points, parallel pairs and crossing pairs, since each needs its own test. For
 * a polygon, a ray runs from the point towards +x and every crossed edge flips the answer between
 * outside and inside; a vertex or edge found under the point ends the walk at once. The parameter
 * of a point's projection underlies the tests for lying on a segment.
 */
#include <algorithm>

#include "quillo/geometry/proximity.h"

namespace quillo::geometry {
namespace {

struct Segment2d {
  CVector2d Span() const { return end - start; }
  bool IsPoint() const { return Span().GetSquaredLength() < SquaredTolerance; }
  CPoint2d Middle() const { return {(start.x + end.x) / 2, (start.y + end.y) / 2}; }
  bool EndsAt(const CPoint2d& point) const { return point == start || point == end; }

  // A point equal to an end is accepted even if its parameter falls just outside 0 to 1.
  bool Touches(const CPoint2d& point) const {
    double t = 0;
    return EndsAt(point) || (IsPointOnSegment2d(start, end, point, &t) && 0 <= t && t <= 1);
  }
  bool TouchesBetweenEnds(const CPoint2d& point) const {
    double t = 0;
    return IsPointOnSegment2d(start, end, point, &t) && 0 < t && t < 1;
  }

  CPoint2d start;
  CPoint2d end;
};

// `contact` is also written on some paths that return false, so it counts only with a true result.
bool FindContact(const Segment2d& first, const Segment2d& second, CPoint2d& contact) {
  if (first.IsPoint()) {
    contact = first.Middle();
    return second.IsPoint() ? contact == second.Middle() : second.Touches(contact);
  }
  if (second.IsPoint()) {
    contact = second.Middle();
    return first.Touches(contact);
  }

  const double turn = first.Span().Cross(second.Span());
  if (std::abs(turn) < kNegligible) {
    // When the segments are parallel but apart, neither end touches and the second test gives
    // false.
    contact = first.Touches(second.start) ? second.start : second.end;
    return first.Touches(contact);
  }

  // Crossing with the other span removes one unknown at a time. For (0, 0)-(4, 0) and (1, -1)-(1,
  // 3), `turn` is 16, the gap is (1, -1) and both parameters are 4 / 16 = 0.25, which puts the
  // contact at (1, 0).
  const CVector2d gap = second.start - first.start;
  const double on_first = gap.Cross(second.Span()) / turn;
  const double on_second = gap.Cross(first.Span()) / turn;
  contact = first.start + first.Span() * on_first;
  if ((on_first < 0 || on_first > 1) && !first.EndsAt(contact)) return false;
  return (0 <= on_second && on_second <= 1) || second.EndsAt(contact);
}

/// The height of a vertex, against the ray that runs from the tested point towards +x.
enum class Height { kBelow, kLevel, kAbove };

Height HeightOf(const CPoint2d& vertex, const CPoint2d& point) {
  const double rise = vertex.y - point.y;
  if (IsZero(rise)) return Height::kLevel;
  return rise > 0 ? Height::kAbove : Height::kBelow;
}

enum class RayHit { kMisses, kCrosses, kStartsOnEdge };

RayHit CastRay(const CPoint2d& point, const Segment2d& edge, Height from, Height to) {
  if (from == to) {
    // Both ends level means the edge lies along the ray's line, so the x range alone tells whether
    // the point is on it.
    const bool on_edge = from == Height::kLevel && std::min(edge.start.x, edge.end.x) < point.x &&
                         point.x < std::max(edge.start.x, edge.end.x);
    return on_edge ? RayHit::kStartsOnEdge : RayHit::kMisses;
  }
  if (edge.TouchesBetweenEnds(point)) return RayHit::kStartsOnEdge;

  if (from != Height::kLevel && to != Height::kLevel) {
    const CVector2d span = edge.Span();
    // How far to the right of the point the edge meets the ray. For the edge (4, 0)-(6, 4) and the
    // point (1, 1) it is 4 + 2 * 1 / 4 - 1 = 3.5, a crossing. Neither end is level, so span.y is
    // not zero here.
    const double ahead = edge.start.x + span.x * (point.y - edge.start.y) / span.y - point.x;
    if (IsZero(ahead)) return RayHit::kStartsOnEdge;
    return ahead > 0 ? RayHit::kCrosses : RayHit::kMisses;
  }

  // A vertex on the ray counts only for edges that lie below it, so the parity changes only where the outline crosses.
  if (from == Height::kAbove || to == Height::kAbove) return RayHit::kMisses;
  // A peak on the ray is thus counted twice, a valley not at all, and a vertex where the outline
  // passes from below to above once.
  const CPoint2d& level_end = to == Height::kLevel ? edge.end : edge.start;
  return point.x < level_end.x ? RayHit::kCrosses : RayHit::kMisses;
}

}  // namespace

double SegmentParameterOf2d(const CPoint2d& start, const CPoint2d& end, const CPoint2d& point) {
  const CVector2d span = end - start;
  const double squared_length = span.GetSquaredLength();
  return squared_length < SquaredTolerance ? 0.0 : span.Dot(point - start) / squared_length;
}

bool IsPointOnSegment2d(const CPoint2d& start, const CPoint2d& end, const CPoint2d& point, double* parameter) {
  const double t = SegmentParameterOf2d(start, end, point);
  if (parameter) *parameter = t;
  // A segment shorter than the tolerance has t = 0, which leaves a comparison with `start`.
  return point == start + (end - start) * t;
}

bool SegmentsIntersect2d(const CPoint2d& a0, const CPoint2d& a1, const CPoint2d& b0, const CPoint2d& b1,
                         CPoint2d* point) {
  CPoint2d unwanted;
  return FindContact({a0, a1}, {b0, b1}, point ? *point : unwanted);
}

PolygonPlace ClassifyPointInPolygon2d(const CPoint2d& point, std::span<const CPoint2d> vertices) {
  if (vertices.empty()) return kOutsidePolygon;
  // Starting from the last vertex makes the closing edge the first one cast. That vertex is
  // compared here because the loop would reach it only after casting two of its edges' neighbours.
  CPoint2d previous = vertices.back();
  if (previous == point) return kOnPolygonVertex;

  Height previous_height = HeightOf(previous, point);
  bool inside = false;
  for (const CPoint2d& vertex : vertices) {
    if (vertex == point) return kOnPolygonVertex;
    const Height height = HeightOf(vertex, point);
    const RayHit hit = CastRay(point, {previous, vertex}, previous_height, height);
    if (hit == RayHit::kStartsOnEdge) return kOnPolygonEdge;
    if (hit == RayHit::kCrosses) inside = !inside;
    previous = vertex;
    // The height is carried over, not worked out again, so both edges at a vertex see the same
    // verdict and the parity holds.
    previous_height = height;
  }
  return inside ? kInsidePolygon : kOutsidePolygon;
}

}  // namespace quillo::geometry
