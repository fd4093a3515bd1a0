/*
 * Ties a radius or diameter dimension to an edge with a circular arc and works out its leader,
 * text and record. GetArc feeds most of this: it copies the arc from the edge while there is a
 * circular one and otherwise returns the last copy, so the dimension can outlive its edge. The
 * edge's referrers have to follow arc_edge_, so OnRemove runs before that pointer changes and
 * Register after it. SetLeaderFromPoint turns a point into angle_ and ratio_, and GetLeaderPoints
 * turns those back into points.
 */
#include "model/annotations/dimension_radial.h"

#include <cmath>
#include <utility>

#include "model/annotations/dimension_style.h"
#include "model/components/tavik_view.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/dependents_walk.h"
#include "model/entity/validity_check.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/os/localization.h"
#include "quillo/utils/to_integer.h"

namespace {

/// Older schemas store the arc without its y axis.
constexpr int32_t kSchemaWithCurrentArc = 2;
constexpr double kRadiusLeaderRatio = 1.5;
// An absolute difference, not a relative one: scales of 1.0 and 1.0005 agree, 1.0 and 1.002 do
// not.
constexpr double kScaleTolerance = 0.001;

// Null both for a missing edge and for a curve that is no circular arc, so callers treat the two
// alike.
const CArcCurve* CircularCurveOf(const CEdge* edge) {
  const auto* curve = edge ? DynamicDownCast<CArcCurve>(edge->GetCurve()) : nullptr;
  return curve && curve->IsCircular() ? curve : nullptr;
}

bool Agree(double a, double b) { return std::abs(a - b) < kScaleTolerance; }

bool IsAxis(const CVector3d& normal, const CVector3d& axis) {
  return geometry::IsZero(normal.x - axis.x) && geometry::IsZero(normal.y - axis.y) &&
         geometry::IsZero(normal.z - axis.z);
}

/// The angle of a point about the circle's centre, from its x axis, in [0, 2 pi).
double AngleOnCircle(const CArc3d& arc, const CPoint3d& point) {
  const CVector3d offset = point - arc.GetCenter();
  // atan2 gives negative angles for the half below the x axis, so -pi/2 becomes 3 pi/2 by adding a
  // full turn. A point at the centre has no offset and gets angle 0.
  double angle = std::atan2(offset.Dot(arc.GetYAxis()), offset.Dot(arc.GetXAxis()));
  if (angle < 0.0) angle += geometry::kTwoPi;
  return angle;
}

}  // namespace

constinit const CRuntimeClass CDimensionRadial::kClass =
    CRuntimeClass::Persistent<CDimensionRadial, CDimension>("CDimensionRadial", ClassSchemas::Always(2));

CDimensionRadial::CDimensionRadial()
    : arc_(CPoint3d(), CVector3d(1, 0, 0), CVector3d(0, 0, 1), 0.0, geometry::kTwoPi) {}

CDimensionRadial::CDimensionRadial(CEdge* edge) : CDimensionRadial() {
  arc_edge_ = edge;
  // Copies the arc at once, so that arc_ already holds the edge's circle if the edge goes before
  // anyone asks for it.
  GetArc();
  Register();
}

CDimensionRadial::CDimensionRadial(const CDimensionRadial& other)
    : CDimension(other),
      arc_edge_(other.arc_edge_),
      arc_(other.arc_),
      angle_(other.angle_),
      ratio_(other.ratio_),
      is_diameter_(other.is_diameter_) {}

void CDimensionRadial::Register() {
  if (arc_edge_) arc_edge_->AddReferrer(this);
}

// Leaves arc_edge_ set, which lets OnRestore register with the same edge again. It must run while
// the pointer still names the former edge, or that edge keeps this dimension as a referrer.
void CDimensionRadial::OnRemove() {
  if (arc_edge_) arc_edge_->RemoveReferrer(this);
}

// Only this object's registration moves from its former edge to the one swapped in; the other
// object is neither removed nor registered here.
void CDimensionRadial::Swap(CEntity& other) {
  auto& dimension = static_cast<CDimensionRadial&>(other);
  OnRemove();
  CDimension::Swap(other);
  std::swap(arc_edge_, dimension.arc_edge_);
  std::swap(arc_, dimension.arc_);
  std::swap(angle_, dimension.angle_);
  std::swap(ratio_, dimension.ratio_);
  std::swap(is_diameter_, dimension.is_diameter_);
  Register();
}

// Does not refresh arc_ itself. A caller that wants the edge's latest arc calls GetArc first,
// since afterwards GetArc can only return the stored copy.
void CDimensionRadial::DropEdge() {
  if (!arc_edge_) return;
  OnRemove();
  NotifyChanged();
  arc_edge_ = nullptr;
}

void CDimensionRadial::SetArcEdge(CEdge* edge) {
  // Setting the same edge again neither reports a change nor touches the registration. A null edge
  // is accepted and leaves arc_ as it was last copied.
  if (edge == arc_edge_) return;
  OnRemove();
  NotifyChanged();
  arc_edge_ = edge;
  GetArc();
  Register();
}

void CDimensionRadial::OnReferenceEvent(ReferenceEvent event, CEntity* /*referenced*/, void* extra) {
  if (!arc_edge_) return;
  if (event == ReferenceEvent::kErased) {
    // Takes the last copy of the arc while arc_edge_ can still be followed.
    GetArc();
    DropEdge();
  } else if (event == ReferenceEvent::kCurveChanged) {
    // The event's extra argument is the curve to judge here. A circular one needs no work, because
    // GetArc reads the edge's curve afresh at each call.
    const auto* curve = DynamicDownCast<CArcCurve>(static_cast<CEntity*>(extra));
    if (!curve || !curve->IsCircular()) DropEdge();
  }
}

bool CDimensionRadial::VisitDependents(DependentsWalk& walk) {
  if (walk.Contains(this)) return false;
  // An attached dimension joins the walk only after its edge has; a free one has no such
  // condition.
  if (arc_edge_ && !walk.Contains(arc_edge_)) return false;
  return CDimension::VisitDependents(walk);
}

// Attachment

bool CDimensionRadial::IsAttachedTo(const CEntity* entity) const { return entity && entity == arc_edge_; }

void CDimensionRadial::CollectAttached(CEntitySet& set, bool include) const {
  if (include && arc_edge_) set.Insert(arc_edge_);
}

void CDimensionRadial::RebindAttachment(CEntity* former, CEntity* replacement) {
  if (!former) return;
  if (auto* edge = DynamicDownCast<CEdge>(replacement)) {
    OnRemove();
    arc_edge_ = edge;
    Register();
  } else {
    DropEdge();
  }
}

void CDimensionRadial::DetachOutsideSet(const CEntitySet& set, bool keep) {
  if (!arc_edge_ || set.Contains(arc_edge_)) return;
  if (keep) {
    // The edge stays attached in memory. The mark makes the next Store write a null edge and the
    // arc in its place, as if the dimension were free.
    write_free_arc_ = true;
  } else {
    GetArc();
    DropEdge();
  }
}

void CDimensionRadial::DetachInsideSet(const CEntitySet& set, CComponentInstance* /*instance*/) {
  if (arc_edge_ && set.Contains(arc_edge_)) {
    GetArc();
    DropEdge();
  }
}

bool CDimensionRadial::IsAttached() const { return CircularCurveOf(arc_edge_) != nullptr; }

// Geometry

const CArc3d& CDimensionRadial::GetArc() const {
  if (const CArcCurve* curve = CircularCurveOf(arc_edge_)) arc_ = curve->GetArc();
  return arc_;
}

CPlane3d CDimensionRadial::GetPlane() const { return GetArc().GetPlane(); }

CPoint3d CDimensionRadial::GetReferencePoint() const { return GetArc().GetCenter(); }

CDimensionRadial::LeaderPoints CDimensionRadial::GetLeaderPoints() const {
  const CArc3d& arc = GetArc();
  const CPoint3d centre = arc.GetCenter();
  const double radius = arc.GetRadius();
  const CVector3d direction = arc.PointAtAngle(angle_) - centre;
  // A circle of no radius has no direction to divide out; with a zero vector, all the points fall
  // on the centre.
  const CVector3d unit = radius > 0.0 ? direction * (1.0 / radius) : CVector3d();
  LeaderPoints points;
  // With a radius of 10, a ratio of 1.5 puts the text 15 from the centre, while -3 puts it 10 + 3
  // = 13 from it.
  points.text = ratio_ < 0.0 ? centre + unit * (radius - ratio_) : centre + unit * (radius * ratio_);
  points.arrow = centre + unit * radius;
  points.far = centre - unit * radius;
  const double start = arc.GetStartAngle();
  const double end = arc.GetEndAngle();
  constexpr double kTolerance = geometry::Tolerance;
  // A diameter, a full circle or a leader that does not pass the arc's end needs no adjustment:
  // the arrow stays at the leader's own angle.
  if (is_diameter_ || arc.IsFullCircle(true) || angle_ - end < kTolerance) return points;
  if (end > geometry::kPi - kTolerance ||
      (angle_ - (start + geometry::kPi) > -kTolerance && angle_ - (end + geometry::kPi) < kTolerance)) {
    // The arrow lands on the arc opposite the leader.
    points.arrow = centre - unit * radius;
    points.far = centre + unit * radius;
    return points;
  }
  const CPoint3d start_point = arc.GetStartPoint();
  const CPoint3d end_point = arc.GetEndPoint();
  const CPoint3d start_opposite = arc.PointAtAngle(start + geometry::kPi);
  const CPoint3d end_opposite = arc.PointAtAngle(end + geometry::kPi);
  // Neither the leader nor its opposite meets the arc, so the arrow goes to one of the arc's ends.
  // The side of the text decides which. For an arc from 0 to 90 degrees, across points along 45
  // degrees: text at 120 degrees has a positive side and takes the end point, text at 150 a
  // negative one and takes the start point.
  const CVector3d across = arc.GetNormal().Cross(start_point - end_point);
  const double side = across.Dot(points.text - centre);
  const bool to_end = angle_ - (start + geometry::kPi) <= -kTolerance ? side > 0.0 : side <= 0.0;
  points.arrow = to_end ? end_point : start_point;
  points.far = to_end ? end_opposite : start_opposite;
  // Moves the text onto the line through the centre and the chosen end, so that the leader stays
  // radial.
  points.text = points.text.ProjectToLine(CLine3d(centre, CUnitVector3d(points.arrow - centre)));
  return points;
}

void CDimensionRadial::SetLeaderFromPoint(const CPoint3d& point, bool reset, bool keep_multiple) {
  const CArc3d& arc = GetArc();
  const double distance = point.DistanceTo(arc.GetCenter());
  const double radius = arc.GetRadius();
  double ratio = 0.0;
  if (reset) {
    ratio = is_diameter_ ? 0.0 : kRadiusLeaderRatio;
  } else {
    // The zero radius of a degenerate arc would otherwise be divided by.
    ratio = radius != 0.0 ? distance / radius : 0.0;
  }
  // A negative value marks a distance beyond the circle. With radius 10 and a point 13 away, 1.3
  // becomes 10 - 13 = -3, which GetLeaderPoints reads back as 13.
  if (!keep_multiple && ratio >= 1.0) ratio = radius - distance;
  SetAngle(AngleOnCircle(arc, point));
  SetRatio(ratio);
}

quillo_ustring CDimensionRadial::GetMeasurementText(ITavikView* view) const {
  const CArc3d& arc = GetArc();
  const CVector3d scales = view ? view->GetTransformation().GetScales() : CVector3d(1, 1, 1);
  const CVector3d normal = arc.GetNormal();
  double value = 0.0;
  // A circle stays a circle only if both directions in its plane are scaled alike. Scales of (2,
  // 2, 5) suit an arc with normal z: a radius of 3 reads 6, its diameter 12.
  if ((Agree(scales.x, scales.y) && (Agree(scales.y, scales.z) || IsAxis(normal, {0, 0, 1}))) ||
      (Agree(scales.x, scales.z) && IsAxis(normal, {0, 1, 0}))) {
    value = scales.x * arc.GetRadius();
  } else if (Agree(scales.y, scales.z) && IsAxis(normal, {1, 0, 0})) {
    value = scales.y * arc.GetRadius();
  } else {
    return u"?";
  }
  if (is_diameter_) value *= 2.0;
  quillo_ustring text = FormatMeasurement(value);
  const CDimensionStyle* style = GetStyle();
  if (style && style->ShowsPrefix()) {
    text = quillo_ustring(utils::GetLocalizedString(is_diameter_ ? "DIA " : "R").str() + text.str());
  }
  return text;
}

int32_t CDimensionRadial::GetScreenLength(ITavikView& view) const {
  const CArc3d& arc = GetArc();
  const double pixel = view.GetPixelSize(1.0, view.GetTransformation() * arc.GetCenter());
  // Guards the division below.
  if (pixel <= 0.0) return 0;
  const double length = is_diameter_ ? 2.0 * arc.GetRadius() : arc.GetRadius();
  return utils::ToInt32(std::trunc(length / pixel));
}

void CDimensionRadial::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  const LeaderPoints points = GetLeaderPoints();
  box.Add(transformation * points.text);
  box.Add(transformation * points.arrow);
  if (is_diameter_) box.Add(transformation * points.far);
}

void CDimensionRadial::TransformGeometry(const CTransformation& transformation, int32_t /*second*/, int32_t mode) {
  // The leader's point is taken before a free arc moves, so that it moves once.
  const CPoint3d text = GetLeaderPoints().text;
  if (!arc_edge_) {
    NotifyChanged();
    arc_.Transform(transformation);
  }
  // Keeps the kind of length the leader had. A ratio stays a ratio, and a distance is measured
  // again: doubling a free arc of radius 10 with -3 gives radius 20, text at 26 and so -6.
  if (mode == 2) SetLeaderFromPoint(transformation * text, false, ratio_ > 0.0);
}

// Record

void CDimensionRadial::Store(CArchive& archive) const {
  CDimension::Store(archive);
  // The mark holds for one store only, so it is cleared as it is read, even though Store is const.
  const bool free_arc = std::exchange(write_free_arc_, false);
  const CEdge* edge = free_arc ? nullptr : arc_edge_;
  archive.WriteObject(edge);
  archive << angle_ << ratio_ << is_diameter_;
  // The arc is written only when no edge is, and Load decides by the same test on the edge it
  // reads. The two must change together.
  if (!edge) mfc::WriteArc3d(archive, GetArc());
}

void CDimensionRadial::Load(CArchive& archive) {
  CDimension::Load(archive);
  arc_edge_ = archive.ReadObject<CEdge>();
  archive >> angle_ >> ratio_ >> is_diameter_;
  if (!arc_edge_) mfc::ReadArc3d(archive, arc_, GetClassSchema<CDimensionRadial>() >= kSchemaWithCurrentArc);
  GetArc();
  Register();
}

// Validity

void CDimensionRadial::CheckValidity(ValidityCheck& check) {
  CDimension::CheckValidity(check);
  if (!check.IsClean()) return;
  if (arc_edge_ && !arc_edge_->IsKindOf(&CEdge::kClass)) {
    check.RecordValidityResult(arc_edge_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The arc edge for %s is not valid\n", this);
  }
  if (check.IsDeep()) {
    CBrixelonModel* model = GetModel();
    if (!model) return check.Fail(Validity::kFatal, "The model pointer (accessed from %s) is not valid\n", this);
    // Repairs comes last in the condition, so a repair is asked for only once the back reference
    // is known to be missing.
    if (!check.IsLenient() && arc_edge_ && !BackReferencesOf(*model).HasEntry(arc_edge_, this) &&
        check.Repairs("The back reference to the arc edge for %s is not valid", this)) {
      Register();
    }
  }
  if (!check.IsLenient() && (!std::isfinite(angle_) || !std::isfinite(ratio_))) {
    check.Fail(Validity::kInvalid, "The ratio value for %s is not valid\n", this);
  }
}
