/*
 * Decides whether a pick hits a face and which part of it, and measures how near and far the face
 * lies in the view. Pick() sends the area modes to a test of corner points; the other modes try
 * the point under the pick ray first, then the vertices and edges. Where section planes clip the
 * face, its clipped outline is tested instead, and a hit there is traced back to a vertex, an edge
 * or the face itself. GetDistanceRange() works apart from this, comparing the loops with the
 * view's four sides in two coordinates.
 */
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/scenes/view_definition.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/unit_vector3d.h"

namespace {

// The PointInFace codes that count as on the face.
constexpr int kInside = 1;
constexpr int kOnVertex = 2;
constexpr int kOnEdge = 4;

// The answer of a pick whose geometry the section planes hide.
constexpr int kCutAway = 2;

bool IsHit(uint32_t answer) { return (answer & kPickHit) != 0; }

// The code is compared as a whole, not bit by bit, so a mixed value such as 3 does not count as on
// the face.
bool IsOnFace(int code) { return code == kInside || code == kOnVertex || code == kOnEdge; }

const CSectionPlaneStack* ClippingStack(IPickHelper& pick) {
  const CSectionPlaneStack* stack = pick.GetSectionStack();
  return stack && stack->IsClipping() ? stack : nullptr;
}

CLine3d PickLine(IPickHelper& pick) {
  CPoint3d eye;
  CVector3d direction;
  pick.GetPickRay(eye, direction);
  // A zero vector has no unit vector, so such a ray is taken to look down the negative z axis.
  if (direction.SquaredLength() == 0) direction = {0, 0, -1};
  return {eye, CUnitVector3d(direction)};
}

// The point of the segment nearest the line.
CPoint3d NearestOnSegment(const CPoint3d& start, const CPoint3d& end, const CLine3d& line) {
  CPoint3d nearest;
  geometry::ClosestPointOnSegmentToLine(start, end, line.point, line.direction, nearest);
  return nearest;
}

// The two coordinates that the dominant axis leaves.
struct FlatPoint {
  double u = 0;
  double v = 0;
};

// Axis 1 drops x, 2 drops y and anything else drops z. The remaining pair is taken in cyclic
// order, so the projection treats the three axes alike. Dropping the axis nearest the normal keeps
// the face from collapsing to a line.
FlatPoint Flatten(const CPoint3d& point, int dominant_axis) {
  switch (dominant_axis) {
    case 1:
      return {point.y, point.z};
    case 2:
      return {point.z, point.x};
    default:
      return {point.x, point.y};
  }
}

double Cross(const FlatPoint& a, const FlatPoint& b) { return a.u * b.v - a.v * b.u; }

// The four sides of the view's corners in the face's plane, counter-clockwise, and the outcodes of points against them.
class ViewSides {
 public:
  // The corners must follow one another around the view, in either direction. The sum is twice the
  // signed area: (0,0), (0,1), (1,1), (1,0) gives -2, and exchanging corners 1 and 3 turns it to
  // +2. After that, the inside is to the left of each side.
  ViewSides(const std::array<CPoint3d, 4>& corners, int dominant_axis) : corners_(corners), axis_(dominant_axis) {
    std::array<FlatPoint, 4> flat;
    for (int index = 0; index < 4; ++index) flat[index] = Flatten(corners_[index], axis_);
    double area = 0;
    for (int index = 0; index < 4; ++index) area += Cross(flat[index], flat[(index + 1) % 4]);
    if (area < 0) {
      std::swap(corners_[1], corners_[3]);
      std::swap(flat[1], flat[3]);
    }
    for (int index = 0; index < 4; ++index) {
      starts_[index] = flat[index];
      const FlatPoint& next = flat[(index + 1) % 4];
      FlatPoint along{next.u - flat[index].u, next.v - flat[index].v};
      const double length = std::hypot(along.u, along.v);
      // With unit length, the cross product in Outcode() is a distance that can be compared with
      // the tolerance. A side of no length keeps a zero direction: no point is outside it, and
      // Crossing() finds nothing on it.
      if (length > 0) along = {along.u / length, along.v / length};
      directions_[index] = along;
    }
  }

  // One bit per side that the point lies outside of, by the tolerance or more.
  int Outcode(const CPoint3d& point) const {
    const FlatPoint flat = Flatten(point, axis_);
    int code = 0;
    for (int index = 0; index < 4; ++index) {
      const FlatPoint offset{flat.u - starts_[index].u, flat.v - starts_[index].v};
      // For the unit square from (0,0), side 0 runs along u. The point (0.5,-1) gives 1 * -1 - 0 *
      // 0.5 = -1 and sets bit 0; (2,0.5) is outside side 1 only and gives code 2.
      if (Cross(directions_[index], offset) <= -geometry::Tolerance) code |= 1 << index;
    }
    return code;
  }

  // Where the segment crosses the line of a side, in the face's plane.
  std::optional<CPoint3d> Crossing(const CPoint3d& start, const CPoint3d& end, int side) const {
    const FlatPoint a = Flatten(start, axis_);
    const FlatPoint b = Flatten(end, axis_);
    const FlatPoint along{b.u - a.u, b.v - a.v};
    const double rate = Cross(directions_[side], along);
    // The segment runs almost parallel to the side, and dividing by the rate would give a
    // meaningless point.
    if (std::abs(rate) < 1e-12) return std::nullopt;
    const FlatPoint offset{a.u - starts_[side].u, a.v - starts_[side].v};
    // Against side 0 of the unit square, a segment from (0.5,-1) to (0.5,1) has rate 2 and offset
    // product -1, so t = 0.5. The projection is linear, so the same t holds for the segment in
    // space. It is not clamped; the point lies between the ends when they are on opposite sides of
    // the line.
    const double t = -Cross(directions_[side], offset) / rate;
    return start + (end - start) * t;
  }

 private:
  std::array<CPoint3d, 4> corners_;
  int axis_;
  std::array<FlatPoint, 4> starts_;
  std::array<FlatPoint, 4> directions_;
};

}  // namespace

int CFace::Pick(IPickHelper& pick) {
  if (!pick.BeginElement(this)) return 0;
  const PickMode mode = pick.GetMode();
  // The bounding box test spares the detailed work for a face that is nowhere near the pick;
  // crossing mode goes on without it.
  if (mode != PickMode::kCrossing && !IsHit(pick.TestBox(GetBounds()))) return 0;
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) return PickByArea(pick);
  const int interior = PickInterior(pick);
  // Only a hit ends the pick here. A miss or a cut-away point still leaves the boundary to be
  // tried, as an edge can be within reach when the ray passes beside the face.
  if (interior == 1) return 1;
  return PickBoundary(pick);
}

// Returns 1 when each tested point is a hit, and otherwise the answer for the first point that is
// not. A face whose plane or whole outline is cut away gives kCutAway.
int CFace::PickByArea(IPickHelper& pick) {
  if (GetLoopCount() == 0) return 0;
  if (const CSectionPlaneStack* stack = ClippingStack(pick)) {
    if (stack->CutsAwayPlane(GetPlane())) return kCutAway;
    PlaneLoopClipper clipper;
    clipper.SetLoops(this, pick.GetView(), true);
    bool clipped = false;
    if (!stack->ClipPolygon(clipper, clipped) || clipper.GetLoopCount() == 0) return kCutAway;
    if (clipped) {
      for (const LoopPoint& point : clipper.GetLoops().GetLoop(0)) {
        const uint32_t answer = pick.TestPoint(point.position);
        if (!IsHit(answer)) return static_cast<int>(answer);
      }
      return 1;
    }
  }
  // Reached without clipping planes, or when they leave the outline as it was. The outer loop is
  // enough, since holes lie within it.
  for (const CEdgeUse* use : LoopRing(GetOuterLoop())) {
    const CVertex* vertex = use->GetStartVertex();
    if (!vertex) continue;
    const uint32_t answer = pick.TestPoint(vertex->GetPosition());
    if (!IsHit(answer)) return static_cast<int>(answer);
  }
  return 1;
}

int CFace::PickInterior(IPickHelper& pick) {
  CPoint3d point;
  // A ray that does not meet the plane is a plain miss; the later tests need the intersection
  // point.
  if (!GetPlane().IntersectLine(PickLine(pick), point)) return 0;
  if (const CSectionPlaneStack* stack = ClippingStack(pick)) {
    if (stack->CutsAwayPlane(GetPlane()) || !stack->IsPointVisible(point)) return kCutAway;
  }
  if (!IsHit(pick.TestPoint(point))) return 0;
  // The smaller value is used, so a large pick size does not let a point count as on the face from
  // farther off than geometry::Tolerance.
  const double tolerance = std::min(pick.GetPickSize(point), geometry::Tolerance);
  if (!IsOnFace(ClassifyPoint(point, tolerance))) return 0;
  pick.SetHitElement(this);
  return 1;
}

int CFace::PickBoundary(IPickHelper& pick) {
  if (const CSectionPlaneStack* stack = ClippingStack(pick)) {
    if (stack->CutsAwayPlane(GetPlane())) return kCutAway;
    PlaneLoopClipper clipper;
    clipper.SetLoops(this, pick.GetView(), false);
    bool clipped = false;
    if (!stack->ClipPolygon(clipper, clipped) || clipper.GetLoopCount() == 0) return kCutAway;
    if (clipped) return PickClippedBoundary(pick, *stack, clipper);
  }
  const std::unique_ptr<CEnumVertex> vertices = NewVertexEnumerator();
  // Vertices come before edges because a pick near a corner usually reaches the edges that end
  // there too; in the other order, the vertex could hardly be picked.
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) {
    if (vertex && IsHit(pick.TestPoint(vertex->GetPosition()))) {
      pick.SetHitElement(vertex);
      return 1;
    }
  }
  const std::unique_ptr<CEnumEdge> edges = NewEdgeEnumerator();
  for (CEdge* edge = nullptr; edges->Next(edge);) {
    if (edge && edge->GetStartVertex() && edge->GetEndVertex() &&
        IsHit(pick.TestSegment(edge->GetStartVertex()->GetPosition(), edge->GetEndVertex()->GetPosition()))) {
      pick.SetHitElement(edge);
      return 1;
    }
  }
  return 0;
}

// Tests the points of all clipped loops before any side, for the same preference, and keeps the
// place of the first hit in order to name the part of the face it belongs to.
int CFace::PickClippedBoundary(IPickHelper& pick, const CSectionPlaneStack& stack, const PlaneLoopClipper& clipper) {
  const LoopPointArray loops = clipper.GetLoops();
  std::optional<CPoint3d> hit;
  for (size_t loop = 0; loop < loops.GetLoopCount() && !hit; ++loop) {
    for (const LoopPoint& point : loops.GetLoop(loop)) {
      if (IsHit(pick.TestPoint(point.position))) {
        hit = point.position;
        break;
      }
    }
  }
  const CLine3d line = PickLine(pick);
  for (size_t loop = 0; loop < loops.GetLoopCount() && !hit; ++loop) {
    const std::span<const LoopPoint> points = loops.GetLoop(loop);
    for (size_t index = 0; index < points.size(); ++index) {
      const CPoint3d& start = points[index == 0 ? points.size() - 1 : index - 1].position;
      const CPoint3d& end = points[index].position;
      // Sides that the stack reports as contained in a level are passed over, so they give no hit
      // along their length; their end points have already been tested above.
      if (stack.LevelsContainingSegment(start, end) != 0) continue;
      if (IsHit(pick.TestSegment(start, end))) {
        hit = NearestOnSegment(start, end, line);
        break;
      }
    }
  }
  if (!hit) return 0;
  pick.SetHitElement(FindBoundaryPartAt(*hit));
  return 1;
}

// Looks for a vertex first, then an edge. A corner made by clipping in the middle of an edge thus
// gives that edge, and a point on neither gives the face.
CEntity* CFace::FindBoundaryPartAt(const CPoint3d& point) {
  const std::unique_ptr<CEnumVertex> vertices = NewVertexEnumerator();
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) {
    if (vertex && vertex->GetPosition().DistanceTo(point) < geometry::Tolerance) return vertex;
  }
  const std::unique_ptr<CEnumEdge> edges = NewEdgeEnumerator();
  for (CEdge* edge = nullptr; edges->Next(edge);) {
    if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) continue;
    const CPoint3d& start = edge->GetStartVertex()->GetPosition();
    const CPoint3d& end = edge->GetEndVertex()->GetPosition();
    const double along = geometry::SegmentParameterOf(start, end, point);
    // The parameter must be strictly between 0 and 1 because the distance is to the endless line,
    // which also passes close to points beyond the edge's ends.
    if (along > 0 && along < 1 && point.DistanceToLine(start, CUnitVector3d(end - start)) < geometry::Tolerance) {
      return edge;
    }
  }
  return this;
}

// Depths are measured from the eye along the unit pick direction. On false the two results are not
// to be used: they may be infinite or cover only some of the corners.
bool CFace::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  const CLine3d eye_line = PickLine(pick);
  const CPoint3d& eye = eye_line.point;
  const CVector3d& direction = eye_line.direction;
  ITavikView* view = pick.GetView();
  const CViewDefinition* camera = view ? view->GetCamera() : nullptr;
  const bool perspective = camera && camera->GetCamera().IsPerspective();
  nearest = std::numeric_limits<double>::infinity();
  farthest = -std::numeric_limits<double>::infinity();
  const auto depth_of = [&](const CPoint3d& point) { return (point - eye).Dot(direction); };
  const auto widen = [&](const CPoint3d& point) {
    // A point behind the eye counts as depth 0: a depth of -3 widens the range to 0, not to -3.
    const double depth = std::max(depth_of(point), 0.0);
    nearest = std::min(nearest, depth);
    farthest = std::max(farthest, depth);
  };

  std::array<CPoint3d, 4> corners;
  pick.GetCornerPoints(corners);
  std::array<CPoint3d, 4> on_plane;
  for (int index = 0; index < 4; ++index) {
    // In perspective the four corner rays spread from the eye through the corners; otherwise they
    // start at the corners and run parallel to the pick direction.
    const CVector3d corner_direction = perspective ? corners[index] - eye : direction;
    if (corner_direction.SquaredLength() == 0) return false;
    const CPoint3d through = perspective ? eye : corners[index];
    if (!GetPlane().IntersectLine(CLine3d(through, CUnitVector3d(corner_direction)), on_plane[index])) return false;
    // Each corner ray must meet the plane in front of the eye, or the four points would not
    // outline the view on the plane.
    if (depth_of(on_plane[index]) < geometry::Tolerance) return false;
    // A corner on the face counts by itself. This covers a face that fills the view, with all its
    // edges out of sight.
    if (IsOnFace(ClassifyPoint(on_plane[index], geometry::Tolerance, true))) widen(on_plane[index]);
  }

  const ViewSides sides(on_plane, GetDominantAxis());
  for (int loop_index = 0; loop_index < GetLoopCount(); ++loop_index) {
    const CLoop* loop = GetLoop(loop_index);
    if (!loop) continue;
    bool first = true;
    int start_code = 0;
    for (const CEdgeUse* use : LoopRing(loop)) {
      const CVertex* start_vertex = use->GetStartVertex();
      const CVertex* end_vertex = use->GetEndVertex();
      if (!start_vertex || !end_vertex) continue;
      const CPoint3d& start = start_vertex->GetPosition();
      const CPoint3d& end = end_vertex->GetPosition();
      if (first) start_code = sides.Outcode(start);
      first = false;
      const int end_code = sides.Outcode(end);
      // A shared bit means both ends are outside the same side, so the whole segment is: codes 3
      // and 1 share bit 0 and are skipped, while 1 and 2 share none and are looked at.
      if ((start_code & end_code) == 0) {
        // Only the start is taken; the end gets its turn as the start of the next use around the
        // ring.
        if (start_code == 0) widen(start);
        for (int side = 0; side < 4; ++side) {
          // A bit that differs means the ends are on different sides of that line, so there is a
          // crossing to look for: codes 0 and 2 differ in bit 1 alone, and only side 1 is tried.
          if (((start_code ^ end_code) & (1 << side)) == 0) continue;
          if (const std::optional<CPoint3d> crossing = sides.Crossing(start, end, side)) widen(*crossing);
        }
      }
      start_code = end_code;
    }
  }
  // When no point widened the range, it is still inverted, with nearest at plus infinity and
  // farthest at minus infinity, so true alone does not mean that a part of the face is in view.
  return true;
}
