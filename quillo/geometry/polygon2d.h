#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/proximity.h"

namespace quillo::geometry {

/// A closed polygon in the 2-D coordinates of a plane, with its bounding box. The last point joins the first.
class CPolygon2d {
 public:
  CPolygon2d() = default;
  CPolygon2d(const CPolygon2d&) = default;
  CPolygon2d(CPolygon2d&&) = default;
  CPolygon2d& operator=(const CPolygon2d&) = default;
  CPolygon2d& operator=(CPolygon2d&&) = default;
  virtual ~CPolygon2d() = default;

  const std::vector<CPoint2d>& GetPoints() const { return points_; }
  const CBoundingBox2d& GetBox() const { return box_; }

  /// A number for the owner's use.
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  void AddPoint(const CPoint2d& point);
  /// Makes room for `count` further points.
  void ReservePoints(size_t count);
  /// Drops the points and their storage. The box stays.
  void FreePoints();
  void Reverse();

  PolygonPlace ClassifyPoint(const CPoint2d& point) const;
  /// Positive when the points run counter-clockwise.
  double GetSignedArea() const;

  /// The same points in the same direction, starting anywhere. False for polygons without points.
  bool IsSameCyclic(const CPolygon2d& other) const;
  /// Every corner of `other` is inside this polygon, or on its outline if that is allowed, and no corner of this one
  /// is inside `other`. Edges are not tested against each other.
  bool ContainsPolygon(const CPolygon2d& other, bool allow_boundary) const;

 private:
  /// Whether some corner of `other` lies in one of `places`, a mask of PolygonPlace bits.
  bool HasCornerOf(const CPolygon2d& other, int places) const;

  std::vector<CPoint2d> points_;
  CBoundingBox2d box_;
  int32_t tag_ = 0;
};

}  // namespace quillo::geometry
