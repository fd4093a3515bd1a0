#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

class CEdge;

/// A corner of a face's loop, or a point at which a plane has cut the loop.
struct LoopPoint {
  quillo::geometry::CPoint3d position;
  quillo::geometry::CVector3d normal;
  /// The edge along which the loop arrives here; null where it arrives along a cut.
  CEdge* edge = nullptr;
};

/// A view of a face's loops, which their owner keeps one after the other in a single list. The outer loop is first.
/// Loops and their points are numbered from 0, and those named must exist.
class LoopPointArray {
 public:
  enum PlaneSide : int { kAbovePlane = 0, kAcrossPlane = 1, kBelowPlane = 2 };

  LoopPointArray() = default;
  /// `loop_ends` holds, for each loop, the position in `points` that follows its last point.
  LoopPointArray(std::span<const LoopPoint> points, std::span<const uint32_t> loop_ends)
      : points_(points), loop_ends_(loop_ends) {}

  size_t GetLoopCount() const { return loop_ends_.size(); }
  std::span<const LoopPoint> GetLoop(size_t loop) const {
    const uint32_t start = loop == 0 ? 0 : loop_ends_[loop - 1];
    return points_.subspan(start, loop_ends_[loop] - start);
  }

  size_t GetPointCount(size_t loop) const { return GetLoop(loop).size(); }
  const quillo::geometry::CPoint3d& GetPoint(size_t loop, size_t index) const { return GetLoop(loop)[index].position; }
  const quillo::geometry::CVector3d& GetPointVector(size_t loop, size_t index) const {
    return GetLoop(loop)[index].normal;
  }
  CEdge* GetPointTag(size_t loop, size_t index) const { return GetLoop(loop)[index].edge; }

  /// Gives the segment that ends at the point `index`, and returns its edge.
  CEdge* GetSegment(size_t loop, size_t index, quillo::geometry::CPoint3d& start,
                    quillo::geometry::CPoint3d& end) const;

  /// Judges the outer loop. A point less than the squared tolerance below the plane counts as above it, and an empty
  /// or missing loop as below.
  PlaneSide ClassifyAgainstPlane(const quillo::geometry::CPlane3d& plane) const;

 private:
  std::span<const LoopPoint> points_;
  std::span<const uint32_t> loop_ends_;
};
