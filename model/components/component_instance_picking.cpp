#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/entity/instance_path.h"
#include "model/topology/section_plane_stack.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line_range3d.h"

namespace {

/// The answer of a box pick whose corners the section planes all cut away.
constexpr int kNoCornerVisible = 2;

/// Pushes the instance and its layer on the pick's view, and the drawing transformation on the helper, for as long as
/// it lives.
class PickState {
 public:
  PickState(CComponentInstance& instance, IPickHelper& pick, ITavikView* view)
      : instance_(instance), pick_(pick), view_(view) {
    if (view_) {
      view_->PushInstance(&instance_);
      instance_.PushLayer(*view_);
      pick_.PushTransformation(instance_.GetDrawTransformation(*view_), false);
    } else {
      pick_.PushTransformation(instance_.GetTransformation(), false);
    }
  }
  PickState(const PickState&) = delete;
  PickState& operator=(const PickState&) = delete;
  ~PickState() {
    pick_.PopTransformation(false);
    if (view_) {
      instance_.PopLayer(*view_);
      view_->PopInstance();
    }
  }

 private:
  CComponentInstance& instance_;
  IPickHelper& pick_;
  ITavikView* view_;
};

}  // namespace

int CComponentInstance::Pick(IPickHelper& pick) {
  ITavikView* view = pick.GetView();
  if (view && view->IsExcluded(this)) return 0;
  if (!definition_) return 0;
  const CBoundingBox3d box = definition_->GetBounds();
  const PickState state(*this, pick, view);
  if (pick.PicksInsideInstances()) {
    if (!pick.BeginElement(this)) return 1;
    pick.EnterInstance(this);
    const int result = definition_->Pick(pick);
    pick.LeaveInstance(this);
    return result;
  }
  const CSectionPlaneStack* stack = pick.GetSectionStack();
  int result = 1;
  bool any_visible = false;
  for (int corner = 0; corner < 8; ++corner) {
    const CPoint3d point = box.GetCorner(corner);
    if (stack && !stack->IsPointVisible(point)) continue;
    any_visible = true;
    const auto code = static_cast<int>(pick.TestPoint(point));
    if ((code & kPickHit) == 0) result = code;
  }
  if (!any_visible) return kNoCornerVisible;
  // The component that holds the instance leaves its hit to the instance.
  if ((result & kPickHit) != 0) pick.AddHit(this, 0, false);
  return result;
}

bool CComponentInstance::IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                                          bool skip_hidden) {
  if (skip_hidden && IsHidden(nullptr)) return false;
  if (!definition_ || !transformation_.IsInvertible()) return false;
  // Lengths along the carried ray change by the factor; the range and the scale follow so that they mean the same.
  CLineRange3d local = ray;
  const double factor = transformation_.Inverse().TransformLine(local);
  if (!(factor > 0)) return false;
  if (local.IsStartBounded()) local.t_min = ray.t_min * factor;
  if (local.IsEndBounded()) local.t_max = ray.t_max * factor;
  CInstancePath inside;
  if (!definition_->IntersectPickRay(local, scale / factor, point, inside, skip_hidden)) return false;
  transformation_.TransformPoint(point);
  path.Push(this);
  path.Append(inside);
  return true;
}
