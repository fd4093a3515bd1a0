/*
 * Tests and clips geometry against a stack of section planes, each of which also keeps a stack of
 * its copies in the coordinates of the instances entered. A traversal pushes a level, enters
 * instances, runs its tests and undoes these steps in reverse order. The clipping methods take the
 * levels outermost first, feed the result of one into the next and stop where nothing is left. The
 * mask methods share one loop that asks which levels hold a piece of geometry.
 */
#include "model/topology/section_plane_stack.h"

#include "model/operations/loop_point_array.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

constexpr size_t kReservedLevels = 6;

bool IsOnVisibleSide(const CPlane3d& plane, const CPoint3d& point) {
  return plane.Evaluate(point) > -geometry::Tolerance;
}

// Where the line from `from` towards `to` meets the plane; `to` itself when the line runs parallel to it.
CPoint3d IntersectSegmentWithPlane(const CPoint3d& from, const CPoint3d& to, const CPlane3d& plane) {
  const CVector3d along = to - from;
  // The rate is the change of the plane's value over the whole step, so the fraction below is
  // where the value reaches zero. With 3 at `from` and -1 at `to`, the rate is -4 and the fraction
  // 0.75.
  const double rate = plane.GetNormal().Dot(along);
  if (rate == 0) return to;
  return from + along * (-plane.Evaluate(from) / rate);
}

}  // namespace

CSectionPlaneStack::CSectionPlaneStack(bool clipping_off) : clipping_off_(clipping_off) {
  levels_.reserve(kReservedLevels);
}

void CSectionPlaneStack::PushLevel(const CSectionPlane* plane) {
  Level& level = levels_.emplace_back();
  level.section_plane = plane;
  level.transformed_planes.reserve(kReservedLevels);
}

void CSectionPlaneStack::PopLevel() {
  if (!levels_.empty()) levels_.pop_back();
}

void CSectionPlaneStack::EnterInstance(const CTransformation& transformation) {
  const CTransformation inverse = transformation.Inverse();
  // The planes are already in the coordinates of the enclosing instance, so the inverse takes them
  // one step further in. Levels without a section plane get an entry too, so that LeaveInstance()
  // can pop one from each level.
  for (size_t index = 0; index < levels_.size(); ++index) {
    CPlane3d plane = GetInnermostPlane(index);
    inverse.TransformPlane(plane);
    levels_[index].transformed_planes.push_back(plane);
  }
}

void CSectionPlaneStack::LeaveInstance() {
  for (Level& level : levels_) {
    if (!level.transformed_planes.empty()) level.transformed_planes.pop_back();
  }
}

// Until an instance is entered, the section plane itself is read at each call, so a change to it
// shows at once; afterwards the copy made on entry counts.
CPlane3d CSectionPlaneStack::GetInnermostPlane(size_t index) const {
  const Level& level = levels_[index];
  if (!level.transformed_planes.empty()) return level.transformed_planes.back();
  return level.section_plane ? level.section_plane->GetPlane() : CPlane3d();
}

bool CSectionPlaneStack::IsPointVisible(const CPoint3d& point) const {
  if (clipping_off_) return true;
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (levels_[index].section_plane && !IsOnVisibleSide(GetInnermostPlane(index), point)) return false;
  }
  return true;
}

bool CSectionPlaneStack::ClipRange(CLineRange3d& range) const {
  if (clipping_off_) return true;
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (levels_[index].section_plane && !range.ClipByPlane(GetInnermostPlane(index))) return false;
  }
  return true;
}

bool CSectionPlaneStack::ClipSegment(CPoint3d& start, CPoint3d& end) const {
  if (!IsClipping()) return true;
  CLineRange3d range(start, end);
  if (range.IsDegenerate() || !ClipRange(range)) return false;
  range.GetStartPoint(start);
  range.GetEndPoint(end);
  return true;
}

bool CSectionPlaneStack::ClipPolyline(std::vector<CPoint3d>& points) const {
  if (!IsClipping()) return true;
  // Working on a copy keeps the caller's points intact when one level cuts some off and a later
  // one removes the rest.
  std::vector<CPoint3d> clipped = points;
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (levels_[index].section_plane && !ClipPointsByPlane(clipped, GetInnermostPlane(index))) return false;
  }
  points = std::move(clipped);
  return true;
}

bool CSectionPlaneStack::ClipPolygon(PlaneLoopClipper& loops, bool& clipped) const {
  clipped = false;
  if (clipping_off_) return true;
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (!levels_[index].section_plane) continue;
    bool cut = false;
    const bool kept = loops.Clip(GetInnermostPlane(index), &cut);
    // Recorded before the early return, so `clipped` also counts a cut by the level that removes
    // everything.
    clipped = clipped || cut;
    if (!kept) return false;
  }
  return true;
}

bool CSectionPlaneStack::CutsAwayPlane(const CPlane3d& plane) const {
  if (clipping_off_) return false;
  const CPoint3d on_plane = plane.PointNearestOrigin();
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (!levels_[index].section_plane) continue;
    const CPlane3d level_plane = GetInnermostPlane(index);
    const CVector3d cross = level_plane.GetNormal().Cross(plane.GetNormal());
    // A plane that is not parallel crosses the level's plane and so stays partly visible. For a
    // parallel one a single point decides, since all its points lie at the same distance.
    if (cross.SquaredLength() < geometry::SquaredTolerance && !IsOnVisibleSide(level_plane, on_plane)) return true;
  }
  return false;
}

int CSectionPlaneStack::ClassifyLoop(const LoopPointArray& loop) const {
  if (clipping_off_) return LoopPointArray::kAbovePlane;
  int result = LoopPointArray::kAbovePlane;
  for (size_t index = 0; index < levels_.size(); ++index) {
    if (!levels_[index].section_plane) continue;
    const LoopPointArray::PlaneSide side = loop.ClassifyAgainstPlane(GetInnermostPlane(index));
    if (side == LoopPointArray::kBelowPlane) return LoopPointArray::kBelowPlane;
    // Only remembered, since a later level may still hide the whole loop: across then below gives
    // below, across then above stays across.
    if (side == LoopPointArray::kAcrossPlane) result = LoopPointArray::kAcrossPlane;
  }
  return result;
}

template <typename Test>
uint32_t CSectionPlaneStack::MaskOfLevels(Test test) const {
  if (clipping_off_) return 0;
  uint32_t mask = 0;
  for (size_t index = 0; index < levels_.size() && index < kMaskedLevels; ++index) {
    // The bit follows the position in the stack, so a null level leaves its bit clear and shifts
    // no other: matches at levels 0 and 2 give 5.
    if (levels_[index].section_plane && test(GetInnermostPlane(index))) mask |= 1u << index;
  }
  return mask;
}

uint32_t CSectionPlaneStack::LevelsContainingPoint(const CPoint3d& point) const {
  return MaskOfLevels([&](const CPlane3d& plane) { return point.IsOnPlane(plane); });
}

uint32_t CSectionPlaneStack::LevelsContainingSegment(const CPoint3d& start, const CPoint3d& end) const {
  return MaskOfLevels([&](const CPlane3d& plane) { return start.IsOnPlane(plane) && end.IsOnPlane(plane); });
}

uint32_t CSectionPlaneStack::LevelsContainingLine(const CLine3d& line) const {
  return MaskOfLevels([&](const CPlane3d& plane) { return line.IsInPlane(plane); });
}

uint32_t CSectionPlaneStack::LevelsWithPlane(const CPlane3d& plane) const {
  return MaskOfLevels(
      [&](const CPlane3d& level_plane) { return level_plane.IsEqual(plane, false, geometry::Tolerance); });
}

bool ClipPointsByPlane(std::vector<CPoint3d>& points, const CPlane3d& plane) {
  if (points.empty()) return false;
  std::vector<CPoint3d> kept;
  kept.reserve(points.size() + 2);
  // Starting from the last point handles the closing edge first. A square (0,1), (1,1), (1,-1),
  // (0,-1) cut by a plane that keeps positive y becomes (0,0), (0,1), (1,1), (1,0).
  CPoint3d previous = points.back();
  bool previous_visible = IsOnVisibleSide(plane, previous);
  for (const CPoint3d& point : points) {
    // `previous` stays at the last point that counted, so a single point, or a list whose points
    // all coincide, keeps nothing and yields false.
    if (point.IsEqualWithin(previous, geometry::Tolerance)) continue;
    const bool visible = IsOnVisibleSide(plane, point);
    if (visible) {
      if (!previous_visible) kept.push_back(IntersectSegmentWithPlane(previous, point, plane));
      kept.push_back(point);
    } else if (previous_visible) {
      kept.push_back(IntersectSegmentWithPlane(previous, point, plane));
    }
    previous = point;
    previous_visible = visible;
  }
  if (kept.empty()) return false;
  points = std::move(kept);
  return true;
}
