#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/plane3d.h"

class LoopPointArray;
class PlaneLoopClipper;

/// The section planes in force while drawing, picking or slicing descends into nested components: one level per
/// active section plane, outermost first. Each level carries its plane into the coordinates of every instance entered
/// since it was pushed, and every test uses that innermost plane. A point is visible when it lies on a plane's positive
/// side or less than the tolerance behind it. With clipping off, or without levels, every test passes unchanged.
class CSectionPlaneStack {
 public:
  /// Only the first levels take part in the level masks.
  static constexpr size_t kMaskedLevels = 6;

  explicit CSectionPlaneStack(bool clipping_off = false);

  /// A level whose plane is the section plane's own until an instance is entered. A null plane makes a level that
  /// clips nothing and appears in no mask.
  void PushLevel(const CSectionPlane* plane);
  void PopLevel();
  /// Carries every level's innermost plane into the coordinates of an instance with that transformation.
  void EnterInstance(const CTransformation& transformation);
  void LeaveInstance();

  bool IsClippingOff() const { return clipping_off_; }
  void SetClippingOff(bool off) { clipping_off_ = off; }
  size_t GetLevelCount() const { return levels_.size(); }
  /// Whether the tests can reject anything: clipping is on and there are levels.
  bool IsClipping() const { return !clipping_off_ && !levels_.empty(); }
  const CSectionPlane* GetSectionPlane(size_t level) const { return levels_[level].section_plane; }
  /// The level's plane in the coordinates of the innermost instance entered.
  CPlane3d GetInnermostPlane(size_t level) const;

  bool IsPointVisible(const CPoint3d& point) const;
  /// Clips the range in place by every level in order; false as soon as nothing is left.
  bool ClipRange(CLineRange3d& range) const;
  bool ClipLineRange(CLineRange3d& range) const { return ClipRange(range); }
  /// False for a degenerate segment or one that is clipped away; otherwise the ends become the clipped ones.
  bool ClipSegment(CPoint3d& start, CPoint3d& end) const;
  /// Clips the points as a closed polygon by every level; false, with the points unchanged, when nothing is left.
  bool ClipPolyline(std::vector<CPoint3d>& points) const;
  /// Clips the clipper's loops by every level; `clipped` tells whether anything was cut. False when nothing is left.
  bool ClipPolygon(PlaneLoopClipper& loops, bool& clipped) const;
  /// Whether some level hides the whole of the plane: the plane is parallel to the level's and lies behind it.
  bool CutsAwayPlane(const CPlane3d& plane) const;
  /// 2 when some level sees none of the loop, else 1 when some level cuts it, else 0.
  int ClassifyLoop(const LoopPointArray& loop) const;

  /// Bit i for each of the first levels whose innermost plane holds the point, both points, the line, or equals the
  /// plane in either orientation. 0 with clipping off.
  uint32_t LevelsContainingPoint(const CPoint3d& point) const;
  uint32_t LevelsContainingSegment(const CPoint3d& start, const CPoint3d& end) const;
  uint32_t LevelsContainingLine(const CLine3d& line) const;
  uint32_t LevelsWithPlane(const CPlane3d& plane) const;

 private:
  struct Level {
    const CSectionPlane* section_plane = nullptr;
    std::vector<CPlane3d> transformed_planes;
  };

  template <typename Test>
  uint32_t MaskOfLevels(Test test) const;

  bool clipping_off_;
  std::vector<Level> levels_;
};

/// Clips the points, taken as a closed polygon, to the visible side of the plane, so that an open polyline's last
/// point is joined to its first. Repeated points are dropped. False when nothing is left.
bool ClipPointsByPlane(std::vector<CPoint3d>& points, const CPlane3d& plane);
