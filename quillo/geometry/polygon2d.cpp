/*
 * Collects a closed outline point by point and answers where a point lies, how large the outline
 * is and how it relates to another one. AddPoint() grows the bounding box along with the points,
 * and the place tests ask that box first, so a point outside it costs no walk along the edges.
 */
#include "quillo/geometry/polygon2d.h"

#include <algorithm>

#include "quillo/utils/reserve_more.h"

namespace quillo::geometry {

void CPolygon2d::AddPoint(const CPoint2d& point) {
  points_.push_back(point);
  box_.Add(points_.back());
}

void CPolygon2d::ReservePoints(size_t count) { utils::ReserveMore(points_, count); }

void CPolygon2d::FreePoints() { points_ = std::vector<CPoint2d>(); }

void CPolygon2d::Reverse() { std::reverse(points_.begin(), points_.end()); }

PolygonPlace CPolygon2d::ClassifyPoint(const CPoint2d& point) const {
  return box_.Contains(point) ? ClassifyPointInPolygon2d(point, points_) : kOutsidePolygon;
}

// Sums the trapezoids between the edges and the x axis. For the square (0, 0), (1, 0), (1, 1), (0,
// 1) only the top edge counts: -(-1 * 1) = 1.
double CPolygon2d::GetSignedArea() const {
  double area = 0;
  for (size_t index = 0; index < points_.size(); ++index) {
    const CPoint2d& start = points_[index];
    const CVector2d edge = points_[(index + 1) % points_.size()] - start;
    area -= edge.x * (start.y + edge.y * 0.5);
  }
  return area;
}

bool CPolygon2d::IsSameCyclic(const CPolygon2d& other) const {
  if (points_.empty() || points_.size() != other.points_.size()) return false;
  const auto match = std::find(other.points_.begin(), other.points_.end(), points_.front());
  if (match == other.points_.end()) return false;

  // For A B C D against C D A B, A matches at position 2, so `wrap` is C: A B is compared with the
  // tail of `other`, then C D with its head.
  const auto wrap = points_.begin() + (other.points_.end() - match);
  return std::equal(points_.begin(), wrap, match) && std::equal(wrap, points_.end(), other.points_.begin());
}

bool CPolygon2d::ContainsPolygon(const CPolygon2d& other, bool allow_boundary) const {
  const int forbidden = allow_boundary ? kOutsidePolygon : kOutsidePolygon | kOnPolygonEdge | kOnPolygonVertex;
  return box_.Intersects(other.box_) && !HasCornerOf(other, forbidden) && !other.HasCornerOf(*this, kInsidePolygon);
}

bool CPolygon2d::HasCornerOf(const CPolygon2d& other, int places) const {
  return std::any_of(other.points_.begin(), other.points_.end(),
                     [&](const CPoint2d& corner) { return (ClassifyPoint(corner) & places) != 0; });
}

}  // namespace quillo::geometry
