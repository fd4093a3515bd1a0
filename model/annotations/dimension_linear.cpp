/*
 * Measures the distance between two anchored points in a plane, and keeps the dimension bound to
 * the entities under those points, stored and checked. The geometry goes through GetLocalFrame,
 * which puts the first point at the origin and the measured direction along x; GetDimensionLine
 * lays the line out there, and the length, the measured text and the bounds follow from it. The
 * frame is worked out from the anchors on each call and is not kept. A live dimension is a
 * referrer of its anchors' entities, so code that replaces an anchor has to withdraw it first and
 * enter it again afterwards.
 */
#include "model/annotations/dimension_linear.h"

#include <cmath>
#include <utility>

#include "model/annotations/dimension_style.h"
#include "model/components/tavik_view.h"
#include "model/entity/dependents_walk.h"
#include "model/entity/validity_check.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/to_integer.h"

namespace {

// Schema 0 holds two vertices in place of the anchors, schema 1 has anchors but no CDimension
// part, and from 2 upwards both are there.
constexpr int32_t kSchemaWithAnchors = 1;
constexpr int32_t kSchemaWithDimensionPart = 2;
constexpr int32_t kSchemaWithXPosition = 3;
/// Older schemas keep the x axis as an angle, and leave the text on the middle of the line.
constexpr int32_t kSchemaWithXAxis = 4;
// Schema 5 falls between this constant and the next: its X position counts, but it has no text
// position, so Load asks the style for one.
constexpr int32_t kLastSchemaWithoutTextBeyondEnds = 4;
constexpr int32_t kSchemaWithTextPosition = 6;

constexpr double kQuarterTurn = 1.570796326794897;

bool IsValidUnitVector(const CUnitVector3d& vector) { return vector.IsFinite() && vector.IsValid(); }

// Compares component by component; the setters that use it drop a change within the tolerance
// without notifying.
bool IsSameWithinTolerance(const CVector3d& a, const CVector3d& b) {
  return geometry::IsZero(a.x - b.x) && geometry::IsZero(a.y - b.y) && geometry::IsZero(a.z - b.z);
}

/// The frame at the origin, turned about its z axis.
CTransformation Turned(const CPoint3d& origin, const CVector3d& x_axis, const CVector3d& y_axis,
                       const CVector3d& z_axis, double angle) {
  // A quarter turn gives y_axis here, and the new y axis is then -x_axis. The cross product keeps
  // the frame right-handed, provided z_axis is a unit vector perpendicular to the other two.
  const CVector3d turned_x = x_axis * std::cos(angle) + y_axis * std::sin(angle);
  return CTransformation(turned_x, z_axis.Cross(turned_x), z_axis, origin);
}

}  // namespace

constinit const CRuntimeClass CDimensionLinear::kClass =
    CRuntimeClass::Persistent<CDimensionLinear, CDimension>("CDimensionLinear", {6, 6, 6, 6, 6, 6, 6, 4, 4, 4});

CDimensionLinear::CDimensionLinear(const AnnotationAnchor& first, const AnnotationAnchor& second)
    : reference1_(first), reference2_(second) {
  Register();
}

// The counterpart of OnRemove. A copy registers nowhere, so it is not a referrer of its entities
// until something calls this, as OnRestore does.
void CDimensionLinear::Register() {
  reference1_.AddReferrers(*this);
  reference2_.AddReferrers(*this);
}

void CDimensionLinear::OnRemove() {
  reference1_.RemoveReferrers(*this);
  reference2_.RemoveReferrers(*this);
}

// This object withdraws from its old entities before the anchors are swapped out, since it cannot
// reach them afterwards, and then registers with the new ones. The other dimension is neither
// withdrawn nor registered here. A new field has to join this list as well as Store and Load.
void CDimensionLinear::Swap(CEntity& other) {
  auto& dimension = static_cast<CDimensionLinear&>(other);
  OnRemove();
  CDimension::Swap(other);
  std::swap(reference1_, dimension.reference1_);
  std::swap(reference2_, dimension.reference2_);
  std::swap(normal_, dimension.normal_);
  std::swap(x_axis_, dimension.x_axis_);
  std::swap(dimension_type_, dimension.dimension_type_);
  std::swap(y_position_, dimension.y_position_);
  std::swap(x_position_, dimension.x_position_);
  std::swap(text_position_, dimension.text_position_);
  Register();
}

// Both anchors hear the event, because both may refer to the same entity.
void CDimensionLinear::OnReferenceEvent(ReferenceEvent event, CEntity* referenced, void* extra) {
  reference1_.OnReferenceEvent(*this, event, referenced, extra);
  reference2_.OnReferenceEvent(*this, event, referenced, extra);
}

// The dimension goes along only when both its anchors lie in the walk's set; with one end outside
// it is left out. The first test keeps it from being visited twice.
bool CDimensionLinear::VisitDependents(DependentsWalk& walk) {
  if (walk.Contains(this)) return false;
  if (!reference1_.IsInSet(walk) || !reference2_.IsInSet(walk)) return false;
  return CDimension::VisitDependents(walk);
}

// Attachment

bool CDimensionLinear::IsAttachedTo(const CEntity* entity) const {
  return reference1_.RefersTo(entity) || reference2_.RefersTo(entity);
}

void CDimensionLinear::CollectAttached(CEntitySet& set, bool include) const {
  reference1_.CollectEntities(set, include);
  reference2_.CollectEntities(set, include);
}

void CDimensionLinear::RebindAttachment(CEntity* former, CEntity* replacement) {
  reference1_.Rebind(*this, former, replacement);
  reference2_.Rebind(*this, former, replacement);
}

void CDimensionLinear::RebindAttachmentThrough(const CEntity* instance, CEntity* former, CEntity* replacement) {
  for (AnnotationAnchor* reference : {&reference1_, &reference2_}) {
    // An anchor has two paths, and it is enough that one of them leads through the instance. The
    // other end stays bound to the former entity even if it refers to the same one.
    if (reference->GetPath().Contains(instance) || reference->GetSecondPath().Contains(instance)) {
      reference->Rebind(*this, former, replacement);
    }
  }
}

void CDimensionLinear::DetachOutsideSet(const CEntitySet& set, bool keep) {
  for (AnnotationAnchor* reference : {&reference1_, &reference2_}) {
    // An end that lies in the set stays as it is. For an end outside, `keep` decides whether the
    // anchor is only marked for writing as a free point or is made free at once.
    if (reference->IsInSet(set)) continue;
    if (keep) {
      reference->MarkWriteAsFreePoint();
    } else {
      reference->MakeFree(*this);
    }
  }
}

void CDimensionLinear::DetachInsideSet(const CEntitySet& set, CComponentInstance* instance) {
  const std::vector<CEntity*> entities = set.ToVector();
  reference1_.PrependInstance(*this, entities, instance);
  reference2_.PrependInstance(*this, entities, instance);
}

void CDimensionLinear::OnAttachedChanged(CComponentInstance* instance, const EntityMap<CEntity, CEntity*>* map) {
  reference1_.OnInstanceExploded(*this, instance, map);
  reference2_.OnInstanceExploded(*this, instance, map);
}

bool CDimensionLinear::IsAttached() const {
  return reference1_.GetKind() != AnnotationAnchor::kFreePoint && reference2_.GetKind() != AnnotationAnchor::kFreePoint;
}

void CDimensionLinear::SetReference(AnnotationAnchor& reference, const AnnotationAnchor& anchor) {
  // The old entities are known only through the old anchor, so the withdrawal has to come before
  // the assignment.
  reference.RemoveReferrers(*this);
  NotifyChanged();
  reference = anchor;
  reference.AddReferrers(*this);
}

// Settings

void CDimensionLinear::SetNormal(const CUnitVector3d& normal) {
  if (IsSameWithinTolerance(normal, normal_)) return;
  NotifyChanged();
  normal_ = normal;
}

void CDimensionLinear::SetXAxis(const CUnitVector3d& axis) {
  if (IsSameWithinTolerance(axis, x_axis_)) return;
  NotifyChanged();
  x_axis_ = axis;
}

void CDimensionLinear::SetXPositionSide(int32_t side) {
  if (side < -1 || side > 1) return;
  SetXPosition(static_cast<double>(side));
}

// The sign alone: 0.25 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int32_t CDimensionLinear::GetXPositionSide() const { return (x_position_ > 0.0) - (x_position_ < 0.0); }

void CDimensionLinear::SetYPositionFromPoint(const CPoint3d& point) {
  // The frame does not depend on the present offset, so setting the same point twice gives the
  // same result. The point's x and z are dropped.
  SetYPosition((GetLocalFrame().Inverse() * point).y);
}

void CDimensionLinear::ApplyStyle(CDimensionStyle* style) {
  CDimension::ApplyStyle(style);
  if (style) SetTextPosition(style->GetTextPosition());
}

// Geometry

CTransformation CDimensionLinear::GetLocalFrame() const {
  // Take the points (0, 0, 0) and (3, 4, 0), the normal along z and the x axis along x. Aligned
  // turns the frame by atan2(4, 3), which puts the second point at (5, 0); along the x axis it
  // stays at (3, 4), and along the y axis it lands at (4, -3). The measured lengths are 5, 3 and
  // 4.
  const CPoint3d origin = reference1_.GetPosition();
  const CVector3d z_axis = normal_;
  const CVector3d x_axis = x_axis_;
  const CVector3d y_axis = z_axis.Cross(x_axis);
  switch (dimension_type_) {
    case kAligned: {
      // The second point's height above the plane plays no part in the angle. Points that coincide
      // in the plane give atan2(0, 0) = 0, so the frame keeps the x axis.
      const CPoint3d second = CTransformation(x_axis, y_axis, z_axis, origin).Inverse() * reference2_.GetPosition();
      return Turned(origin, x_axis, y_axis, z_axis, std::atan2(second.y, second.x));
    }
    case kAlongXAxis:
      return CTransformation(x_axis, y_axis, z_axis, origin);
    case kAlongYAxis:
      return Turned(origin, x_axis, y_axis, z_axis, kQuarterTurn);
    default:
      return {};
  }
}

void CDimensionLinear::GetDimensionLine(CPoint3d& first, CPoint3d& second) const {
  const CTransformation to_local = GetLocalFrame().Inverse();
  const CPoint3d p1 = to_local * reference1_.GetPosition();
  const CPoint3d p2 = to_local * reference2_.GetPosition();
  // The first point is the frame's origin, so p1 is zero up to rounding and both ends lie at
  // y_position_. The line runs parallel to the local x axis.
  first = CPoint3d(p1.x, p1.y + y_position_, 0.0);
  second = CPoint3d(p2.x, y_position_, 0.0);
}

double CDimensionLinear::GetLength() const {
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  return first.DistanceTo(second);
}

CPlane3d CDimensionLinear::GetPlane() const { return CPlane3d(reference1_.GetPosition(), normal_); }

CPoint3d CDimensionLinear::GetReferencePoint() const {
  return CPoint3d((reference1_.GetPosition().AsVector() + reference2_.GetPosition().AsVector()) * 0.5);
}

quillo_ustring CDimensionLinear::GetMeasurementText(ITavikView* view) const {
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  CTransformation to_view = GetLocalFrame();
  // Measuring after the view's transformation makes a scaled instance show its scaled size: a line
  // of length 5 under a scaling by 2 is formatted as 10. Without a view the result is the model
  // length.
  if (view) to_view = view->GetTransformation() * to_view;
  return FormatMeasurement((to_view * first).DistanceTo(to_view * second));
}

CPoint3d CDimensionLinear::GetTextPoint(ITavikView* view) const {
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  if (x_position_ == 0.0) return CPoint3d((first.AsVector() + second.AsVector()) * 0.5);
  // The text's height is asked where the end lies in the view.
  CTransformation to_view = GetLocalFrame();
  if (view) to_view = view->GetTransformation() * to_view;
  const CVector3d along = second - first;
  const double length = along.Length();
  // A line without length has no direction; the zero vector leaves the text on the end and avoids
  // a division by zero.
  const CVector3d unit = length > 0.0 ? along * (1.0 / length) : CVector3d();
  if (x_position_ < 0.0) return first - unit * GetTextHeightAt(view, to_view * first);
  return second + unit * GetTextHeightAt(view, to_view * second);
}

int32_t CDimensionLinear::GetScreenLength(ITavikView& view) const {
  // The text point is local, while the pixel size is asked for in the view's coordinates, hence
  // both transformations. A length of 50 at 0.3 per pixel gives 166, the fraction being cut off.
  const double pixel = view.GetPixelSize(1.0, view.GetTransformation() * (GetLocalFrame() * GetTextPoint(&view)));
  if (pixel <= 0.0) return 0;
  return utils::ToInt32(std::trunc(GetLength() / pixel));
}

void CDimensionLinear::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  const CTransformation frame = GetLocalFrame();
  const CTransformation to_local = frame.Inverse();
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  const CPoint3d true1 = to_local * reference1_.GetPosition();
  const CPoint3d true2 = to_local * reference2_.GetPosition();
  // The flattened points and the true ones both count, so the box also covers the connectors of
  // points off the plane. The extent of the text adds nothing.
  for (const CPoint3d& local :
       {CPoint3d(true1.x, true1.y, 0.0), CPoint3d(true2.x, true2.y, 0.0), first, second, true1, true2}) {
    box.Add(transformation * (frame * local));
  }
}

void CDimensionLinear::TransformGeometry(const CTransformation& transformation, int32_t second, int32_t mode) {
  if (transformation.IsIdentity()) return;
  NotifyChanged();
  // Free points move now; the frame that they span before the move is the one the offset was measured in.
  const bool both_free =
      reference1_.GetKind() == AnnotationAnchor::kFreePoint && reference2_.GetKind() == AnnotationAnchor::kFreePoint;
  const CTransformation former_frame = GetLocalFrame();
  reference1_.TransformFree(transformation);
  reference2_.TransformFree(transformation);
  normal_ = CUnitVector3d(transformation * CVector3d(normal_));
  x_axis_ = CUnitVector3d(transformation * CVector3d(x_axis_));
  const CTransformation frame = GetLocalFrame();
  const CTransformation to_local = frame.Inverse();
  double moved = y_position_;
  // The offset is carried along as a point. With both ends free, a scaling by 2 about the model's
  // origin turns an offset of 3 into 6: the former frame gives the point, the scaling moves it,
  // and the new frame measures it from the moved origin.
  if (mode == 2 && second != 2) {
    const CTransformation& from = both_free ? former_frame : frame;
    moved = (to_local * (transformation * (from * CPoint3d(x_position_, y_position_, 0.0)))).y;
  } else if (second == 4 || (mode == 3 && second == 3)) {
    // As a vector the offset is untouched by a translation, but a scaling still stretches it. In
    // the remaining combinations it keeps its value.
    moved = (to_local * (transformation * (frame * CVector3d(0.0, y_position_, 0.0)))).y;
  }
  y_position_ = moved;
}

// Record

void CDimensionLinear::Store(CArchive& archive) const {
  CDimension::Store(archive);
  reference1_.Store(archive);
  reference2_.Store(archive);
  // Load reads these in the same order, so a value added here needs a schema of its own there.
  archive << CVector3d(normal_) << CVector3d(x_axis_) << dimension_type_ << y_position_ << x_position_;
  if (mfc::IsSaveVersionAtLeast6000()) archive << text_position_;
}

void CDimensionLinear::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CDimensionLinear>();
  if (schema >= kSchemaWithDimensionPart) CDimension::Load(archive);
  if (schema >= kSchemaWithAnchors) {
    reference1_.Load(archive);
    reference2_.Load(archive);
  } else {
    reference1_ = AnnotationAnchor::FromVertex(archive.ReadObject<CVertex>());
    reference2_ = AnnotationAnchor::FromVertex(archive.ReadObject<CVertex>());
  }
  CVector3d normal;
  archive >> normal;
  normal_ = CUnitVector3d(normal);
  if (schema >= kSchemaWithXAxis) {
    archive >> x_axis_;
  } else {
    const double angle = archive.ReadDouble();
    // The angle counts from the x axis that this constructor picks for the normal. The normal
    // therefore has to be read first, and another choice of axis would turn dimensions from older
    // records.
    const CTransformation plane_frame(CPoint3d(), normal_);
    x_axis_ = CUnitVector3d(plane_frame * CVector3d(std::cos(angle), std::sin(angle), 0.0));
  }
  archive >> dimension_type_ >> y_position_;
  if (schema >= kSchemaWithXPosition) archive >> x_position_;
  // Schemas 3 and 4 do hold an X position: it is read to keep the archive in step, then discarded.
  if (schema <= kLastSchemaWithoutTextBeyondEnds) x_position_ = 0.0;
  if (schema >= kSchemaWithTextPosition) {
    archive >> text_position_;
  } else if (const CDimensionStyle* style = GetStyle()) {
    text_position_ = style->GetTextPosition();
  }
  Register();
}

// Validity

void CDimensionLinear::CheckValidity(ValidityCheck& check) {
  CDimension::CheckValidity(check);
  if (!check.IsClean() || check.IsLenient()) return;
  if (check.IsDeep()) {
    if (!reference1_.CheckValidity(*this, check.IsRepairing())) {
      check.Fail(Validity::kInvalid, "Point reference 1 for %s is not valid\n", this);
    }
    if (!reference2_.CheckValidity(*this, check.IsRepairing())) {
      check.Fail(Validity::kInvalid, "Point reference 2 for %s is not valid\n", this);
    }
  }
  if (!IsValidUnitVector(normal_)) check.Fail(Validity::kInvalid, "The normal vector for %s is not valid\n", this);
  if (!IsValidUnitVector(x_axis_)) check.Fail(Validity::kInvalid, "The X axis for %s is not valid \n", this);
  // Of the dimension's own fields, only the type is put right here; failing vectors and offsets
  // are just reported. GetLocalFrame has no measured direction for a type outside the range.
  if ((dimension_type_ < kAligned || dimension_type_ > kAlongYAxis) &&
      check.Repairs("The dimension type for %s is not valid", this)) {
    NotifyChanged();
    dimension_type_ = kAlongXAxis;
  }
  if (!std::isfinite(y_position_)) {
    check.Fail(Validity::kInvalid, "The Y position for %s is not valid\n", this);
  } else if (!std::isfinite(x_position_)) {
    check.Fail(Validity::kInvalid, "The X position for %s is not valid\n", this);
  }
}
