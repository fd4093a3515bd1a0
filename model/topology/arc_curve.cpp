/*
 * Keeps one exact arc beside the chain of edges inherited from the plain curve, and answers
 * geometric questions from whichever of the two fits. Angles, radius and containment come from the
 * arc. Midpoints and quadrant points are computed on the arc and then moved by ProjectToPolygon
 * onto the straight edges between the vertices, so they lie on the polygon. ApplyTransform and
 * SetArc call NotifyChanged before they touch the arc, so whatever runs inside that call still
 * sees the old geometry.
 */
#include "model/topology/arc_curve.h"

#include <cmath>

#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"

using geometry::DifferByAtMost;
using geometry::kPi;
using geometry::kTwoPi;
using geometry::SquaredTolerance;
using geometry::Tolerance;

namespace {

// Turns in radians, added to the angle of the first quadrant point to reach the other three.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kThreeQuarterTurns = 4.71238898038469;

}  // namespace

constinit const CRuntimeClass CArcCurve::kClass =
    CRuntimeClass::Persistent<CArcCurve, CCurve>("CArcCurve", {3, 3, 2, 2, 1, 1, 1, 1, 1, 1});

CArcCurve::CArcCurve(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal, double start_angle,
                     double end_angle)
    : arc_(center, x_axis, CUnitVector3d(normal), start_angle, end_angle) {}

std::unique_ptr<CEntity> CArcCurve::Clone() const { return std::make_unique<CArcCurve>(*this); }

// The cast is unchecked, so the other entity must be an arc curve as well.
void CArcCurve::Swap(CEntity& other) {
  CCurve::Swap(other);
  std::swap(arc_, static_cast<CArcCurve&>(other).arc_);
}

void CArcCurve::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  arc_.Transform(transformation);
}

void CArcCurve::SetArc(const CArc3d& arc) {
  NotifyChanged();
  arc_ = arc;
}

// The type is compared before the cast, which does no check of its own. An elliptical arc gives
// null too.
CArcCurve* CArcCurve::AsCircular(CCurve* curve) {
  if (!curve || curve->GetType() != EntityType::kArcCurve) return nullptr;
  auto* arc = static_cast<CArcCurve*>(curve);
  return arc->IsCircular() ? arc : nullptr;
}

CCurve* CArcCurve::NewSibling() const {
  auto* sibling = new CArcCurve;
  CArc3d& arc = sibling->arc_;
  arc.SetCenter(arc_.GetCenter());
  arc.SetXAxis(arc_.GetXAxis());
  arc.SetYAxis(arc_.GetYAxis());
  // Both axes are copied and the y axis is not rebuilt, so the second half-axis of an ellipse
  // survives.
  arc.SetPlane(arc_.GetPlane());
  arc.UpdateFromAxes(/*rebuild_y_axis=*/false);
  arc.SetStartAngle(0);
  arc.SetEndAngle(kTwoPi);
  sibling->PutFlag(GetFlag());
  return sibling;
}

// The sign of (x × y) · normal tells the hand: for x = (1, 0, 0), y = (0, 1, 0) and normal (0, 0,
// -1) it is -1, and the plane is turned over.
void CArcCurve::MakeRightHanded() const {
  if (arc_.GetXAxis().Cross(arc_.GetYAxis()).Dot(arc_.GetNormal()) < 0) arc_.SetPlane(arc_.GetPlane().Reversed());
}

// Queries

CurveDirection CArcCurve::GetEdgeDirection(const CEdge* edge) const {
  if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) return CurveDirection::kUnknown;
  const double from = arc_.AngleOfPoint(edge->GetStartVertex()->GetPosition());
  const double to = arc_.AngleOfPoint(edge->GetEndVertex()->GetPosition());
  // The short way round, towards growing angles, runs along the arc.
  const bool along = std::abs(from - to) <= kPi ? to > from : to < from;
  // An edge across the zero angle, from 350° to 10°, differs by 340°, more than half a turn, so
  // the smaller end angle counts as along.
  return along ? CurveDirection::kAlong : CurveDirection::kAgainst;
}

bool CArcCurve::IsClosed(bool by_geometry) const { return arc_.IsFullCircle(by_geometry); }

double CArcCurve::GetLength() const {
  if (GetFlag()) return CCurve::GetLength();
  // A marked circle has both angles 0, so the difference below would give a length of 0.
  if (IsClosed(/*by_geometry=*/false)) return kTwoPi * arc_.GetRadius();
  return (arc_.GetEndAngle() - arc_.GetStartAngle()) * arc_.GetRadius();
}

bool CArcCurve::ContainsPoint(const CPoint3d& point) const {
  if (arc_.GetPlane().DistanceTo(point) > Tolerance) return false;
  if (!DifferByAtMost(point.DistanceTo(arc_.GetCenter()), arc_.GetRadius(), Tolerance)) return false;
  // A full circle holds every angle, also one stored with both angles 0.
  if (IsClosed(/*by_geometry=*/true)) return true;
  const double angle = arc_.AngleOfPoint(point);
  // The slack at both ends absorbs rounding in the computed angle.
  return angle >= arc_.GetStartAngle() - SquaredTolerance && angle <= arc_.GetEndAngle() + SquaredTolerance;
}

bool CArcCurve::GetMidpoint(CPoint3d& point) const {
  // A full circle has no middle; an open arc from 0 to π/2 is asked at π/4.
  if (!IsCircular() || IsClosed(/*by_geometry=*/true)) return false;
  return ProjectToPolygon(arc_.PointAtAngle((arc_.GetStartAngle() + arc_.GetEndAngle()) / 2), point);
}

bool CArcCurve::GetQuadrantPoints(std::array<CPoint3d, 4>& points) const {
  if (!IsCircular() || !IsClosed(/*by_geometry=*/true)) return false;
  std::vector<CVertex*> vertices;
  if (GetPoints(vertices) == 0) return false;
  const CVector3d normal = arc_.GetNormal();
  // Along y for a circle that stands across the x axis, else along x.
  const int axis = normal.x > normal.y && normal.x > normal.z ? 1 : 0;
  const CVertex* extreme = nullptr;
  for (const CVertex* vertex : vertices) {
    // The strict comparison keeps the first of several equally far vertices, so the choice follows
    // the order of the chain.
    if (vertex && (!extreme || vertex->GetPosition()[axis] > extreme->GetPosition()[axis])) extreme = vertex;
  }
  if (!extreme) return false;
  points[0] = extreme->GetPosition();
  // The other points are counted from this vertex, not from the arc's x axis.
  const double angle = arc_.AngleOfPoint(points[0]);
  return ProjectToPolygon(arc_.PointAtAngle(angle + kQuarterTurn), points[1]) &&
         ProjectToPolygon(arc_.PointAtAngle(angle + kHalfTurn), points[2]) &&
         ProjectToPolygon(arc_.PointAtAngle(angle + kThreeQuarterTurns), points[3]);
}

bool CArcCurve::ProjectToPolygon(const CPoint3d& point, CPoint3d& on_polygon) const {
  const CPoint3d in_plane = arc_.GetPlane().ProjectPoint(point);
  // At the centre the ray would have no direction.
  if (in_plane.IsNear(arc_.GetCenter())) return false;
  const CLine3d ray(arc_.GetCenter(), CUnitVector3d(arc_.GetCenter(), in_plane));
  const std::vector<CPoint3d> positions = GetPointPositions();
  for (size_t index = 0; index + 1 < positions.size(); ++index) {
    // A hit with t at or below 0 lies behind or on the centre. The first segment hit in chain
    // order wins.
    if (double t = 0; ray.IntersectSegment(positions[index], positions[index + 1], t) && t > 0) {
      on_polygon = ray.PointAt(t);
      return true;
    }
  }
  return false;
}

bool CArcCurve::IsTangentAt(const CVertex* vertex) const {
  if (!vertex || vertex->GetEdgeCount() < 2) return false;
  const CVector3d normal = arc_.GetNormal();
  // The normal crossed with the direction from the centre to the vertex is the circle's tangent
  // there.
  const CUnitVector3d tangent(normal.Cross(CUnitVector3d(arc_.GetCenter(), vertex->GetPosition())));
  bool found = false;
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    const CEdge* edge = vertex->GetEdge(index);
    if (!edge || edge->GetCurve() == this) continue;
    const CVertex* other = edge->GetOtherVertex(vertex);
    if (!other) continue;
    const CUnitVector3d direction(vertex->GetPosition(), other->GetPosition());
    // Edges that leave the arc's plane have no say in the answer.
    if (std::abs(direction.Dot(normal)) >= Tolerance) continue;
    if (!direction.IsParallelUnit(tangent)) return false;
    found = true;
  }
  // False when no edge qualified, so a vertex with only the curve's own edges is not tangent.
  return found;
}
