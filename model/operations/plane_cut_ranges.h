#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/param_range.h"
#include "quillo/geometry/point3d.h"

class CEdge;
class CFace;
class CLoop;
class ITavikView;
class PlaneLoopClipper;
struct LoopPoint;

/// A piece of the line where a cutting plane meets a face.
struct CutRange {
  geometry::ParamRange range;
  /// The edge of the face that lies in the cutting plane along the piece, or null for a piece across the face.
  CEdge* edge = nullptr;
};

/// The pieces of the line where a plane cuts a face that lie inside the face: the face's outer loop less its holes.
/// Parameters are measured from the line's point along its direction, which is the cutting plane's normal × the
/// face's. Pieces that run along an edge lying in the cutting plane are reported only by a range tagged with it.
class PlaneCutRanges {
 public:
  /// The line along z through the origin, no ranges.
  PlaneCutRanges();
  PlaneCutRanges(const PlaneCutRanges&) = delete;
  PlaneCutRanges& operator=(const PlaneCutRanges&) = delete;
  ~PlaneCutRanges();

  /// From the loops that a clipper holds. False when no range results, when the planes are parallel, when the first
  /// loop gives no range, or when a loop lies wholly in the cutting plane.
  bool ComputeForClipper(const PlaneLoopClipper& clipper, const CPlane3d& plane);
  /// From the face's own loops; a loop lying wholly in the cutting plane is passed over.
  bool ComputeForFace(const CFace& face, const CPlane3d& plane, ITavikView* view);

  /// Appends (t(a), t(b)), or (t(b), t(a)) with `swap`; nothing when the points are the same.
  void AddRange(const CPoint3d& a, const CPoint3d& b, bool swap, CEdge* edge);
  /// Every second crossing closes a range that the one before opened.
  void AddCrossing(const CPoint3d& point, bool swap);
  /// The crossings and in-plane pieces of one loop of a face, whose points are carried by the transformation when one
  /// is given. False when the loop lies wholly in the plane.
  bool CollectLoop(const CLoop& loop, const CPlane3d& plane, const CTransformation* transformation, bool reversed);
  /// Cuts the holes' ranges out of the ranges that contain them, and the tagged pieces out of the untagged ones.
  void MergeRanges();

  const CLine3d& GetLine() const { return line_; }
  const std::vector<CutRange>& GetRanges() const { return ranges_; }
  /// The ends of range `index` on the line; its edge, or null.
  CEdge* GetRangePoints(size_t index, CPoint3d& start, CPoint3d& end) const;
  /// Counts on across loops and computations.
  int32_t GetCrossingCount() const { return crossing_count_; }

 private:
  bool WalkPoints(std::span<const LoopPoint> points, const CPlane3d& plane, bool reversed);
  double ParameterOf(const CPoint3d& point) const { return line_.ParameterOf(point); }

  CLine3d line_;
  std::vector<CutRange> ranges_;
  int32_t crossing_count_ = 0;
  CPoint3d pending_crossing_;
};
