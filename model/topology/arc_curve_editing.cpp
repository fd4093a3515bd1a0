/*
 * Keeps an arc and the vertices of its chain in step when one of them is edited. Refit takes the
 * arc from the end vertices, while MoveVertexTo, MoveMidpointTo and ResizeThrough change the arc
 * first and then spread the vertices over it at even angles. The last two repeat this in rounds,
 * because the target must lie on the straight-edged polygon and not on the arc itself. BuildEdges
 * leaves this curve alone and makes a new one with its own chain.
 */
#include <cmath>
#include <optional>

#include "model/components/component.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"

using geometry::kTwoPi;
using geometry::SquaredTolerance;

namespace {

/// The corrections that bring a polygon through a target point converge in a few rounds; this bounds them.
constexpr int kMaxCorrectionRounds = 64;

/// The frame that carries the unit circle of an ellipse's frame onto the ellipse; none for a circular or degenerate
/// arc, whose axes do not span a plane.
std::optional<CTransformation> EllipseFrame(const CArc3d& arc) {
  if (arc.IsCircular()) return std::nullopt;
  const CVector3d& x_axis = arc.GetXAxis();
  const CVector3d& y_axis = arc.GetYAxis();
  // The product is near 0 when the axes are parallel or one has no length. Such a frame could not
  // be inverted, which Refit needs.
  if (std::abs(x_axis.Cross(y_axis).Dot(arc.GetNormal())) < SquaredTolerance) return std::nullopt;
  // The axes must be unit vectors here, or the scaling would count twice.
  return CTransformation(CUnitVector3d(x_axis), CUnitVector3d(y_axis), arc.GetNormal(), arc.GetCenter()) *
         CTransformation::Scaling(x_axis.Length(), y_axis.Length(), 1);
}

}  // namespace

// The vertex at an index gets the start angle plus index times step: with start 0 and step π/4,
// index 2 lands at π/2. A null entry is skipped but still uses up its angle, so the others keep
// their places.
void CArcCurve::PlaceVertices(const std::vector<CVertex*>& vertices, double step, size_t count) {
  for (size_t index = 0; index < count && index < vertices.size(); ++index) {
    if (vertices[index]) {
      vertices[index]->SetPosition(arc_.PointAtAngle(arc_.GetStartAngle() + static_cast<double>(index) * step));
    }
  }
}

void CArcCurve::Refit(bool closed_marker, bool radius_from_start) {
  CVertex* const start_vertex = GetStartVertex();
  CVertex* const end_vertex = GetEndVertex();
  if (!start_vertex || !end_vertex) return;
  NotifyChanged();
  CPoint3d start = start_vertex->GetPosition();
  CPoint3d end = end_vertex->GetPosition();

  // An ellipse is refitted as a circle: arc and end points are carried into its frame, fitted
  // there and the arc is carried back. The vertices themselves do not move.
  const std::optional<CTransformation> ellipse = EllipseFrame(arc_);
  if (ellipse) {
    const CTransformation to_circle = ellipse->Inverse();
    arc_.Transform(to_circle);
    start = to_circle * start;
    end = to_circle * end;
  }

  const CVector3d from_center = start - arc_.GetCenter();
  if (radius_from_start) {
    // The length of this vector becomes the new radius.
    arc_.SetXAxis(from_center);
  } else {
    const CUnitVector3d direction(from_center);
    arc_.SetXAxis(direction * arc_.GetRadius());
    // This keeps the part of the normal that is perpendicular to the new x axis, so a start vertex
    // outside the old plane tilts the plane. Direction (1, 0, 0) and normal (0.6, 0, 0.8) give (0,
    // 0, 0.8).
    arc_.SetNormal(direction.Cross(arc_.GetNormal().Cross(direction)));
  }
  arc_.UpdateFromAxes(/*rebuild_y_axis=*/true);
  // The x axis now points at the start vertex, which therefore stands at angle 0.
  arc_.SetStartAngle(0);
  if (start_vertex == end_vertex) {
    // The marker of two zero angles needs both the caller's wish and exactly two edges at the
    // joint; otherwise the circle is stored as a whole turn.
    arc_.SetEndAngle(closed_marker && start_vertex->GetEdgeCount() == 2 ? 0 : kTwoPi);
  } else {
    arc_.SetEndAngle(arc_.AngleOfPoint(end));
  }

  if (ellipse) arc_.Transform(*ellipse);
}

void CArcCurve::MoveVertexTo(CVertex* vertex, CPoint3d& scratch, const CPoint3d& position) {
  if (!vertex) return;
  const bool closed = IsClosed(/*by_geometry=*/true);
  // The ends of an open arc are left to the plain curve; only inner vertices and those of a circle
  // reshape the arc here.
  if (!closed && (vertex == GetStartVertex() || vertex == GetEndVertex())) {
    return CCurve::MoveVertexTo(vertex, scratch, position);
  }
  std::vector<CVertex*> vertices;
  const size_t count = static_cast<size_t>(GetPoints(vertices));
  if (count < 2) return;

  double step = 0;
  if (closed) {
    // A position at the centre would shrink the circle to nothing, and a radius of 0 would be
    // divided by below.
    if (position.IsNear(arc_.GetCenter()) || arc_.GetRadius() == 0) return;
    NotifyChanged();
    // Dragging a vertex of a circle scales its radius: with radius 2 and a position 3 away from
    // the centre, the x axis grows by 1.5.
    arc_.SetXAxis(arc_.GetXAxis() * (position.DistanceTo(arc_.GetCenter()) / arc_.GetRadius()));
    arc_.UpdateFromAxes(/*rebuild_y_axis=*/true);
    // The list of a closed chain ends with its first vertex again, so 9 entries mean 8 edges and a
    // step of 2π/8.
    step = kTwoPi / static_cast<double>(count - 1);
  } else {
    NotifyChanged();
    arc_ = CArc3d(vertices.front()->GetPosition(), position, vertices.back()->GetPosition());
    step = (arc_.GetEndAngle() - arc_.GetStartAngle()) / static_cast<double>(count - 1);
  }
  // The dragged vertex is placed by its index like the others, so it may come to rest beside the
  // position asked for.
  PlaceVertices(vertices, step, count);
}

void CArcCurve::MoveMidpointTo(const CPoint3d& point) {
  if (IsClosed(/*by_geometry=*/true)) return;
  std::vector<CVertex*> vertices;
  const size_t count = static_cast<size_t>(GetPoints(vertices));
  // Without a vertex between the two ends there is nothing to bend.
  if (count < 3) return;
  NotifyChanged();
  const CPoint3d first = vertices.front()->GetPosition();
  const CPoint3d last = vertices.back()->GetPosition();
  const CPoint3d center = arc_.GetCenter();
  const CLine3d ray(center, CUnitVector3d(center, arc_.PointAtAngle((arc_.GetStartAngle() + arc_.GetEndAngle()) / 2)));
  // The point only counts by its place along the line from the old centre through the old middle
  // of the arc.
  const CPoint3d target = ray.ClosestPointTo(point);

  CPoint3d trial = target;
  for (int round = 0; round < kMaxCorrectionRounds; ++round) {
    arc_ = CArc3d(first, trial, last);
    const double step = (arc_.GetEndAngle() - arc_.GetStartAngle()) / static_cast<double>(count - 1);
    // The two end vertices stay where they are; only those between them move.
    for (size_t index = 1; index + 1 < count; ++index) {
      vertices[index]->SetPosition(arc_.PointAtAngle(arc_.GetStartAngle() + static_cast<double>(index) * step));
    }
    CPoint3d on_polygon;
    if (!ProjectToPolygon(trial, on_polygon) || on_polygon.IsNear(target)) return;
    // The edges cut inside the arc, so the trial point must overshoot. If the polygon lies at 9.8
    // for a trial and target at 10, the next trial is 10.2.
    trial += target - on_polygon;
  }
}

void CArcCurve::ResizeThrough(const CPoint3d& direction_point, const CPoint3d& target_point) {
  if (!IsClosed(/*by_geometry=*/true)) return;
  const CPoint3d center = arc_.GetCenter();
  const CPoint3d in_plane = arc_.GetPlane().ProjectPoint(target_point);
  if (in_plane.IsNear(center) || !(direction_point - center).IsNonZero()) return;
  std::vector<CVertex*> vertices;
  const size_t count = static_cast<size_t>(GetPoints(vertices));
  if (count < 2) return;
  NotifyChanged();
  const CLine3d ray(center, CUnitVector3d(center, direction_point));
  const CPoint3d target = ray.ClosestPointTo(in_plane);

  CPoint3d trial = target;
  for (int round = 0; round < kMaxCorrectionRounds; ++round) {
    // Only the length of the x axis changes, so the circle keeps its centre and the direction of
    // its start.
    arc_.SetXAxis(CUnitVector3d(arc_.GetXAxis()) * trial.DistanceTo(center));
    arc_.UpdateFromAxes(/*rebuild_y_axis=*/true);
    // The last vertex of a closed chain is the first.
    PlaceVertices(vertices, kTwoPi / static_cast<double>(count - 1), count - 1);
    CPoint3d on_polygon;
    if (!ProjectToPolygon(trial, on_polygon) || on_polygon.IsNear(target)) return;
    trial += target - on_polygon;
  }
}

CArcCurve* CArcCurve::BuildEdges(double start_angle, double end_angle, int count, CComponent* component,
                                 COctree& octree) const {
  const CPoint3d start = arc_.PointAtAngle(start_angle);
  const CPoint3d end = arc_.PointAtAngle(end_angle);
  if (start.IsNear(end)) return nullptr;
  // The new x axis points at the start, so the new angles run from 0 to the sweep.
  auto* built = new CArcCurve(arc_.GetCenter(), start - arc_.GetCenter(), arc_.GetNormal(), 0, end_angle - start_angle);
  // The count must be at least 1, or the new curve gets no edges.
  const double step = (end_angle - start_angle) / count;
  CVertex* previous = octree.FindOrCreateVertex(start);
  for (int index = 1; index <= count; ++index) {
    CVertex* next = octree.FindOrCreateVertex(arc_.PointAtAngle(start_angle + index * step));
    auto* edge = new CEdge(previous, next, /*split_curves=*/false);
    // Display properties come from this curve's first edge, when it has one.
    if (CEdge* model_edge = GetFirstEdge()) edge->CopyDisplayProperties(*model_edge);
    edge->SetCurve(built);
    if (component) component->AddElement(edge);
    // With a count of 1 the same edge becomes both first and last.
    if (index == 1) built->SetFirstEdge(edge);
    if (index == count) built->SetLastEdge(edge);
    previous = next;
  }
  return built;
}
