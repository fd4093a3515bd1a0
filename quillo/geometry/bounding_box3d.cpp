/*
 * Finds faces, distances and overlaps of a 3D box, and tests whether a segment touches it.
 * GetOutCode classifies a point by one bit for each face it lies beyond. The segment test moves
 * the start towards the end, one face at a time, until those bits settle the answer.
 */
#include "quillo/geometry/bounding_box3d.h"

#include <algorithm>
#include <cmath>

namespace quillo::geometry {
namespace {

constexpr int kAxisCount = 3;
constexpr int kFaceCount = 6;

/// Slides `point` towards `end` onto the plane of the first face that it lies beyond.
void ClipToFirstFace(const CBoundingBox3d& box, const CPoint3d& end, CPoint3d& point) {
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const bool below = point[axis] < box[axis].min;
    const bool above = point[axis] > box[axis].max;
    if (!below && !above) continue;

    const double bound = below ? box[axis].min : box[axis].max;
    const double run = end[axis] - point[axis];
    // With bounds of 0 and 10, a point at -5 and an end at 15, the fraction is 5 / 20 = 0.25.
    if (!IsZero(run)) point = point.Offset((bound - point[axis]) / run, end - point);
    // Storing the bound itself stops rounding from leaving the point just beyond the same face.
    point[axis] = bound;
    return;
  }
}

}  // namespace

void CBoundingBox3d::InflateFlatAxes(double factor) {
  // Measured before the loop, so that widening one axis does not change the amount for the next.
  const double amount = factor * std::max({x.GetLength(), y.GetLength(), z.GetLength()});
  for (CInterval* range : {&x, &y, &z}) {
    if (range->GetLength() < Tolerance) range->Inflate(amount);
  }
}

void CBoundingBox3d::GetFace(int index, CPoint3d& center, CVector3d& normal) const {
  center = GetCenter();
  if (index < kFaceMinX || index > kFaceMaxZ) return;

  // kFaceMaxY is 4, so the axis is 3 / 2 = 1, and the remainder 1 picks the maximum.
  const int axis = (index - kFaceMinX) / 2;
  const bool at_max = (index - kFaceMinX) % 2 != 0;
  const double outward = at_max ? 1.0 : -1.0;
  center[axis] = at_max ? (*this)[axis].max : (*this)[axis].min;
  normal = CVector3d(axis == 0 ? outward : 0.0, axis == 1 ? outward : 0.0, axis == 2 ? outward : 0.0);
}

double CBoundingBox3d::GetMaxSquaredDistance(const CPoint3d& point) const {
  const auto farthest = [](const CInterval& range, double value) {
    return std::max(std::abs(value - range.min), std::abs(value - range.max));
  };
  return CVector3d(farthest(x, point.x), farthest(y, point.y), farthest(z, point.z)).SquaredLength();
}

bool CBoundingBox3d::IntersectsSegment(const CPoint3d& start, const CPoint3d& end) const {
  const int end_code = GetOutCode(end, kAllAxes);
  if (end_code == 0) return true;

  CPoint3d point = start;
  int code = GetOutCode(point, kAllAxes);
  // A shared bit means that both points are beyond one face, so nothing between them can reach the
  // box.
  for (int pass = 0; pass < kFaceCount && code != 0 && (code & end_code) == 0; ++pass) {
    ClipToFirstFace(*this, end, point);
    code = GetOutCode(point, kAllAxes);
  }
  return code == 0;
}

bool CBoundingBox3d::IntersectionWithin(const CBoundingBox3d& other, CBoundingBox3d& common) const {
  CBoundingBox3d result;
  const bool overlap = x.IntersectionWithin(other.x, result.x) && y.IntersectionWithin(other.y, result.y) &&
                       z.IntersectionWithin(other.z, result.z);
  // Written last, so `common` may be one of the two boxes.
  common = result;
  return overlap;
}

int CBoundingBox3d::GetOutCode(const CPoint3d& point, int axes) const {
  int code = 0;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    // Shifting by the axis number turns an x bit into that for y or z: kAboveX, 8, becomes 32 for
    // z.
    if ((axes & (kAxisX << axis)) == 0) continue;
    if (point[axis] < (*this)[axis].min) {
      code |= kBelowX << axis;
    } else if (point[axis] > (*this)[axis].max) {
      code |= kAboveX << axis;
    }
  }
  return code;
}

}  // namespace quillo::geometry
