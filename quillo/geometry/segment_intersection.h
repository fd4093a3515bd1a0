#pragma once

#include "quillo/geometry/point3d.h"

namespace quillo::geometry {

/// Where two segments meet. A result of IntersectSegments has one bit for each segment, or none at all.
enum SegmentContact : int {
  kNoContact = 0,
  kAtFirstStart = 1,
  kAtFirstEnd = 2,
  kInsideFirst = 4,
  kAtSecondStart = 8,
  kAtSecondEnd = 16,
  kInsideSecond = 32,
};

/// Finds a point where the segments a1-a2 and b1-b2 come within the tolerance of each other, and returns its
/// SegmentContact bits. For overlapping segments it is one end of the overlap. `t1` and `t2` receive its parameter on
/// each segment, from 0 to 1; when there is no contact they receive -1 and `point` is unchanged.
int IntersectSegments(CPoint3d& point, const CPoint3d& a1, const CPoint3d& a2, const CPoint3d& b1, const CPoint3d& b2,
                      double* t1 = nullptr, double* t2 = nullptr);

}  // namespace quillo::geometry
