/*
 * Holds the section plane, its ties to the owning component and two things derived from them: a
 * rectangle in the plane's own frame and a cached cut. Code that alters this object's plane also
 * drops its cached cut, which is built again when next asked for. The rectangle comes from the
 * component's bounds and is only as fresh as the last ComputeBounds(). Being active is not stored
 * here but asked of the component, so activating, deactivating and erasing all go through it.
 */
#include "model/topology/section_plane.h"

#include "model/components/component.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "model/operations/section_plane_slice.h"
#include "model/scenes/rendering_options.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CSectionPlane::kClass =
    CRuntimeClass::Persistent<CSectionPlane, CDrawingElement>("CSectionPlane", ClassSchemas::Always(2));

CSectionPlane::CSectionPlane() : plane_(0, 0, 1, 0) {}

// The cut is held by a unique_ptr, which cannot be copied, so a defaulted copy constructor would
// be deleted.
CSectionPlane::CSectionPlane(const CSectionPlane& other) : CDrawingElement(other), plane_(other.plane_) {}

// Defined here, where CSectionPlaneSlice is a complete type. The header only declares it, and the
// unique_ptr needs the full type to delete the cut.
CSectionPlane::~CSectionPlane() = default;

std::unique_ptr<CEntity> CSectionPlane::Clone() const { return std::make_unique<CSectionPlane>(*this); }

void CSectionPlane::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  std::swap(plane_, static_cast<CSectionPlane&>(other).plane_);
  ClearCachedCut();
}

void CSectionPlane::ClearCachedCut() { cached_cut_.reset(); }

// The plane

void CSectionPlane::SetPlane(const CPlane3d& plane) {
  if (plane.IsEqual(plane_, /*same_orientation=*/true)) return;
  NotifyChanged();
  plane_ = plane;
  ClearCachedCut();
  // The plane counts in the box of the list that holds it, and so in those of the lists that place that one.
  if (CComponent* component = GetOwningComponent()) component->InvalidateBounds();
}

void CSectionPlane::SetPlaneNotify(const CPlane3d& plane, CEntity* /*plane_entity*/, bool post) {
  SetPlane(plane);
  if (post) utils::PostNotification(kSectionTransition, this);
}

void CSectionPlane::ApplyTransform(const CTransformation& transformation) {
  // Leaving before NotifyChanged() means that an identity transformation neither records a change
  // nor costs the cached cut.
  if (transformation.IsIdentity()) return;
  NotifyChanged();
  transformation.TransformPlane(plane_);
  ClearCachedCut();
}

bool CSectionPlane::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  CPoint3d eye;
  CVector3d direction;
  pick.GetPickRay(eye, direction);
  CPoint3d hit;
  // With no intersection both distances stay as the caller left them.
  if (!CLine3d(eye, direction).IntersectPlane(plane_, hit)) return false;
  nearest = farthest = eye.DistanceTo(hit);
  return true;
}

// For the plane z = 5 facing up the origin is (0, 0, 5). Points on the plane have z = 0 in this
// frame, so x and y are enough to describe them.
CTransformation CSectionPlane::GetFrame() const { return {plane_.PointNearestOrigin(), plane_.GetNormal()}; }

namespace {

// A plane has no end, so it adds a single point and not an extent. For the plane z = 5 and a box
// from (0, 0, 0) to (2, 2, 2) that point is (1, 1, 5), and the box grows up to z = 5. The point
// depends on what the box already holds, so the order in which elements are added matters.
void AddProjectedCenter(const CPlane3d& plane, CBoundingBox3d& box) {
  const CPoint3d center = box.IsEmpty() ? CPoint3d() : box.GetCenter();
  box.Add(plane.ProjectPoint(center));
}

}  // namespace

void CSectionPlane::AddToBounds(CBoundingBox3d& box) const { AddProjectedCenter(plane_, box); }

void CSectionPlane::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  // The plane is transformed before the projection, because the box and its centre are already in
  // the target space.
  AddProjectedCenter(transformation.TransformedPlane(plane_), box);
}

void CSectionPlane::ComputeBounds() {
  CBoundingBox3d box;
  if (const CComponent* component = GetOwningComponent()) box = component->GetBounds();
  // Guarantees that there are corners to project. The rectangle is then a single point, which
  // PadRectangle() can widen for display.
  if (box.IsEmpty()) box.Add(CPoint3d());
  const CTransformation to_plane = GetFrame().Inverse();
  bounds_.SetEmpty();
  for (int corner = 0; corner < CBoundingBox3d::kCornerCount; ++corner) {
    // The corner is dropped onto the plane before the change of frame, so its z there is 0 and can
    // be left out.
    const CPoint3d in_plane = to_plane * plane_.ProjectPoint(box.GetCorner(corner));
    bounds_.Add({in_plane.x, in_plane.y});
  }
}

// Activation

CComponent* CSectionPlane::GetOwningComponent() const { return DynamicDownCast<CComponent>(GetParent()); }

bool CSectionPlane::IsActive() const {
  const CComponent* component = GetOwningComponent();
  return component && component->GetActiveSectionPlane() == this;
}

bool CSectionPlane::IsActiveIn(ITavikView& view) const {
  const CRenderingOptions* options = view.GetRenderingOptions();
  return IsActive() && options && (options->GetSectionDisplayBits() & kSectionCutsShown) != 0;
}

void CSectionPlane::Activate() {
  if (CComponent* component = GetOwningComponent()) component->SetActiveSectionPlane(this);
}

void CSectionPlane::Deactivate() {
  // The guard keeps one plane from clearing another that is active. It also ensures that the
  // component is not null, since IsActive() is false without one.
  if (IsActive()) GetOwningComponent()->SetActiveSectionPlane(nullptr);
}

void CSectionPlane::ToggleActive() {
  if (IsActive()) {
    Deactivate();
  } else {
    Activate();
  }
}

// The model's active plane is that of the component being edited, which can only be this plane's own component. Any
// component that still named the plane would save an erased one.
bool CSectionPlane::EraseFromComponent(CComponent* component) {
  // The parent and the component passed in can differ, and either can be null. Both are asked
  // before the base class erases the plane, while the parent link can still be followed.
  for (CComponent* naming : {GetOwningComponent(), component}) {
    if (naming && naming->GetStoredActiveSectionPlane() == this) naming->SetActiveSectionPlane(nullptr);
  }
  return CDrawingElement::EraseFromComponent(component);
}

CColor CSectionPlane::GetDefaultColor(const CRenderingOptions& options) const {
  return options.GetSectionDefaultCutColor();
}

CColor CSectionPlane::GetCutColor(ITavikView& view) const {
  const CRenderingOptions* options = view.GetRenderingOptions();
  return options ? GetDefaultColor(*options) : CColor();
}

// Record and validity

void CSectionPlane::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive << plane_;
}

void CSectionPlane::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  archive >> plane_;
  // The rectangle and the cut are not in the record and would still describe the plane held
  // before, so they are reset.
  bounds_.SetEmpty();
  ClearCachedCut();
}

void CSectionPlane::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean()) return;
  // An invalid plane fails even a lenient check, and returning here keeps the rectangle from being
  // reported as well. The rectangle counts only in a strict check.
  if (!plane_.IsValid()) return check.Fail(Validity::kInvalid, "The plane for %s is not valid\n", this);
  if (!check.IsLenient() && !bounds_.IsValid()) {
    check.Fail(Validity::kInvalid, "The bounds rectangle for %s is not valid\n", this);
  }
}
