/*
 * Moves a section plane step by step between two positions, so that a component's cut slides or
 * turns instead of jumping. The constructor fixes a start and an end plane with an anchor point on
 * each, PlaneAt() blends them, and Interpolate() writes the result into one plane object: the
 * target when there is one, else the source. Finish() has to follow the last Interpolate(), since
 * it puts the saved plane back into that object and ends the temporary activation of a
 * disappearing plane.
 */
#include "model/topology/section_transition.h"

#include <algorithm>
#include <cmath>

#include "model/components/component.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/camera.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/tolerance.h"

namespace {

CComponent* ComponentOf(const CSectionPlane* plane) {
  return plane ? DynamicDownCast<CComponent>(plane->GetParent()) : nullptr;
}

CBoundingBox3d BoundsOf(const CSectionPlane* plane) {
  const CComponent* component = ComponentOf(plane);
  return component ? component->GetBounds() : CBoundingBox3d();
}

CPoint3d CenterOf(const CBoundingBox3d& box) { return box.IsEmpty() ? CPoint3d() : box.GetCenter(); }

CVector3d Unit(const CVector3d& vector, const CVector3d& fallback) {
  const double length = vector.Length();
  return length > 0 ? vector / length : fallback;
}

bool AreParallel(const CVector3d& first, const CVector3d& second) {
  return first.Cross(second).SquaredLength() < geometry::SquaredTolerance;
}

// The first plane of the list in the component, taken out of the list; null when there is none.
CSectionPlane* TakePlaneOfComponent(std::vector<CSectionPlane*>& planes, const CComponent* component) {
  const auto found = std::find_if(planes.begin(), planes.end(),
                                  [&](const CSectionPlane* plane) { return plane && ComponentOf(plane) == component; });
  if (found == planes.end()) return nullptr;
  CSectionPlane* plane = *found;
  planes.erase(found);
  return plane;
}

}  // namespace

std::unique_ptr<CSectionTransition> CSectionTransition::Create(CSectionPlane* source, CSectionPlane* target,
                                                               ITavikView* view, bool notify) {
  if ((!source && !target) || source == target) return nullptr;
  if ((source && !source->GetParent()) || (target && !target->GetParent())) return nullptr;
  return std::unique_ptr<CSectionTransition>(new CSectionTransition(source, target, view, notify));
}

CSectionTransition::CSectionTransition(CSectionPlane* source, CSectionPlane* target, ITavikView* view, bool notify)
    : source_(source), target_(target), notify_(notify) {
  if (source && target) {
    SetUpBothPlanes(view);
  } else {
    SetUpOnePlane();
  }
}

void CSectionTransition::SetUpBothPlanes(ITavikView* view) {
  source_plane_ = source_->GetPlane();
  target_plane_ = target_->GetPlane();
  source_anchor_ = source_plane_.ProjectPoint(CenterOf(BoundsOf(source_)));
  target_anchor_ = target_plane_.ProjectPoint(CenterOf(BoundsOf(target_)));
  const CVector3d source_normal = source_plane_.GetNormal();
  const CVector3d target_normal = target_plane_.GetNormal();
  // Other pairs are blended directly and leave the axis zero, which is how PlaneAt() tells the two
  // cases apart. Opposite normals have no direct blend: n + (-n - n) * 0.5 is zero and gives no
  // direction.
  if (!AreParallel(source_normal, target_normal) || source_normal.Dot(target_normal) > 0) return;
  // Opposite normals turn about an axis across the source normal, so that the halfway normal faces along the view.
  CVector3d reference(0, 0, 1);
  if (AreParallel(reference, source_normal)) reference = {1, 0, 0};
  // For the source normal (1,0,0) the axis is (0,-1,0), and axis cross normal gives the halfway
  // normal (0,0,1). The fallback keeps the axis from ending up zero.
  axis_ = Unit(source_normal.Cross(reference), {1, 0, 0});
  const CViewDefinition* camera = view ? view->GetCamera() : nullptr;
  // Negating the axis flips the halfway normal: in the example above, a camera looking along
  // (0,0,-1) turns it into (0,0,-1).
  if (camera && axis_.Cross(source_normal).Dot(camera->GetCamera().GetDirection()) < 0) axis_ = -axis_;
}

void CSectionTransition::SetUpOnePlane() {
  const CSectionPlane* given = source_ ? source_.get() : target_.get();
  const CPlane3d plane = given->GetPlane();
  const CBoundingBox3d box = BoundsOf(given);
  const CPoint3d center = CenterOf(box);
  const CVector3d normal = plane.GetNormal();
  // No corner lies farther from the centre than half the diagonal, so the whole box is in front of
  // this plane and nothing is cut. A 2 x 4 x 4 box has the diagonal 6, which puts the plane 3
  // behind the centre. Both end planes share the normal, so the change is a pure slide.
  const CPlane3d behind(center - normal * (box.IsEmpty() ? 0.0 : box.GetDiagonal() / 2), normal);
  source_plane_ = source_ ? plane : behind;
  target_plane_ = target_ ? plane : behind;
  source_anchor_ = source_plane_.ProjectPoint(center);
  target_anchor_ = target_plane_.ProjectPoint(center);
}

CPlane3d CSectionTransition::PlaneAt(double t) const {
  const CPoint3d point = source_anchor_ + (target_anchor_ - source_anchor_) * t;
  const CVector3d source_normal = source_plane_.GetNormal();
  const CVector3d target_normal = target_plane_.GetNormal();
  CVector3d normal;
  if (axis_.SquaredLength() == 0) {
    normal = Unit(source_normal + (target_normal - source_normal) * t, source_normal);
  } else {
    const CVector3d halfway = axis_.Cross(source_normal);
    // Each half of the time covers a quarter turn: t = 0.25 mixes source and halfway normal
    // equally, at 45 degrees, and t = 0.75 mixes halfway and target normal equally, at 135
    // degrees.
    normal = t * 180 <= 90 ? Unit(source_normal + (halfway - source_normal) * (2 * t), halfway)
                           : Unit(halfway + (target_normal - halfway) * (2 * t - 1), halfway);
  }
  return {point, normal};
}

// The planes' own model shows the cuts; the current one only while neither plane has a model.
void CSectionTransition::ToggleSectionCuts() const {
  const CSectionPlane* const plane = target_ ? target_.get() : source_.get();
  const CBrixelonModel* model = plane ? plane->GetModel() : nullptr;
  if (!model) model = GetCurrentModel();
  if (CRenderingOptions* options = model ? model->GetRenderingOptions() : nullptr) {
    options->ToggleSectionDisplay(kSectionCutsShown);
  }
}

void CSectionTransition::Interpolate(double t) {
  const CPlane3d plane = PlaneAt(t);
  const CUndoRecordingGuard no_recording;
  CSectionPlane* moving = target_ ? target_.get() : source_.get();
  if (!moving) return;
  // A disappearing plane has to be the active one for its cut to show while it slides out. The
  // flag makes the activation and the display switch happen once, not at every step.
  if (!target_ && activate_pending_) {
    if (CComponent* component = ComponentOf(source_)) component->SetActiveSectionPlane(source_);
    activate_pending_ = false;
    if (!notify_) {
      ToggleSectionCuts();
      toggled_ = true;
    }
  }
  moving->SetPlaneNotify(plane, moving, notify_);
}

void CSectionTransition::Finish() {
  const CUndoRecordingGuard no_recording;
  if (target_) {
    // Interpolate() moves only the target when there is one, so the source needs no restoring
    // here.
    target_->SetPlaneNotify(target_plane_, target_, notify_);
    return;
  }
  if (!source_) return;
  // The last step leaves the source behind its component, so the plane saved at construction is
  // put back before the deactivation.
  source_->SetPlaneNotify(source_plane_, source_, notify_);
  if (source_->IsActive()) source_->Deactivate();
  // The display was switched only when the source was activated.
  if (toggled_) {
    // This flips a state and so undoes the flip in Interpolate(); clearing the flag keeps a second
    // Finish() from flipping it again.
    ToggleSectionCuts();
    toggled_ = false;
  }
}

std::vector<std::unique_ptr<CSectionTransition>> CreateSectionTransitions(std::vector<CSectionPlane*> source,
                                                                          std::vector<CSectionPlane*> target,
                                                                          ITavikView* view, bool notify) {
  std::vector<std::unique_ptr<CSectionTransition>> transitions;
  // With A1 and A2 of one component before, and A3 of that component and B1 of another after, the
  // result is A2 to A3, then A1 sliding out, then B1 sliding in.
  while (!source.empty()) {
    CSectionPlane* from = source.back();
    source.pop_back();
    // The match leaves the list even when Create() then refuses the pair because both are the same
    // plane; otherwise the loop below would make an unchanged plane slide in.
    CSectionPlane* to = from ? TakePlaneOfComponent(target, ComponentOf(from)) : nullptr;
    if (auto transition = CSectionTransition::Create(from, to, view, notify))
      transitions.push_back(std::move(transition));
  }
  while (!target.empty()) {
    CSectionPlane* to = target.back();
    target.pop_back();
    if (auto transition = CSectionTransition::Create(nullptr, to, view, notify))
      transitions.push_back(std::move(transition));
  }
  return transitions;
}
