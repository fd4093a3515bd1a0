/*
 * Answers what a pick or a ray meets in a component. Pick() walks the elements under the active
 * section plane, then the section planes themselves, passes hits to the pick helper and sums them
 * up in its return value. IntersectPickRay() instead looks for the single nearest point and the
 * instance path that leads to it. Both recurse through the elements' own methods of the same name.
 */
#include <limits>
#include <vector>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/geom_filter.h"
#include "quillo/geometry/line_range3d.h"

namespace {

/// How far the pick box of a component reaches beyond its bounds.
constexpr double kPickBoxMargin = 0.001;
/// The nearest a hit may lie along a ray that starts somewhere.
constexpr double kNearestHit = 0.001;

/// The answers of Pick() in a window pick.
constexpr int kWindowIncomplete = 0;
constexpr int kWindowHit = 1;
constexpr int kWindowMissed = 2;

/// Guides and dimensions are reported as kind 1.
int32_t HitKindOf(EntityType type) {
  switch (type) {
    case EntityType::kConstructionLine:
    case EntityType::kConstructionPoint:
    case EntityType::kDimension:
    case EntityType::kDimensionLinear:
    case EntityType::kDimensionRadial:
      return 1;
    default:
      return 0;
  }
}

/// Whether the view would leave an active section plane out: hidden, planes not displayed, on a hidden layer, or
/// inactive geometry hidden while another component is edited.
bool IsPlaneInvisible(const CSectionPlane& plane, const CComponent& component, const CRenderingOptions* options) {
  // Without options there is nothing to say that the plane is hidden, so it counts as visible.
  if (!options) return false;
  if (plane.IsHiddenFlagSet() && !options->GetDrawHidden()) return true;
  if (!options->GetDisplaySectionPlanes()) return true;
  if (plane.IsLayerHidden(nullptr)) return true;
  if (options->GetInactiveHidden()) {
    const CBrixelonModel* model = component.GetModel();
    if (model && model->GetActiveEntities() != &component) return true;
  }
  return false;
}

/// Pushes the active section plane on the pick helper for as long as it lives.
class PickPlanePush {
 public:
  // A null plane is allowed: nothing is pushed, and the destructor then pops nothing.
  PickPlanePush(IPickHelper& pick, CSectionPlane* plane) : pick_(pick), plane_(plane) {
    if (plane_) pick_.PushSectionPlane(plane_);
  }
  PickPlanePush(const PickPlanePush&) = delete;
  PickPlanePush& operator=(const PickPlanePush&) = delete;
  ~PickPlanePush() {
    if (plane_) pick_.PopSectionPlane();
  }

 private:
  IPickHelper& pick_;
  CSectionPlane* plane_;
};

}  // namespace

// In a window pick the result is one of the three window answers, otherwise 1 for a hit and 0 for
// none. The walk keeps two flags, one for any hit and one for any element that was not fully
// caught.
int CComponent::Pick(IPickHelper& pick) {
  const PickMode mode = pick.GetMode();
  ITavikView* view = pick.GetView();
  const CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  bool hit = false;
  bool incomplete = false;
  {
    // The block ends before the section planes are picked, so the active plane is popped by then
    // and does not act on its own pick or that of the others.
    const PickPlanePush plane(pick, GetActiveSectionPlane(options));
    IGeomFilter* filter = pick.GetFilter();
    const bool whole_instances = GetType() == EntityType::kComponentDefinition && pick.SelectsWholeInstances();
    CDrawingElement* remembered = nullptr;
    for (CDrawingElement* element : elements_) {
      // Section planes have their own loop below. An element that BeginElement() turns down does
      // not make a window pick incomplete.
      if (element->GetType() == EntityType::kSectionPlane || !pick.BeginElement(element)) continue;
      // A crossing pick does not ask the filter here. In the other modes a filtered element also
      // spoils the completeness of a window.
      if (mode != PickMode::kCrossing && filter && !element->PassesGeomFilter(*filter)) {
        incomplete = true;
        continue;
      }
      const int result = element->Pick(pick);
      if ((result & kPickHit) != 0) {
        hit = true;
        // An instance still counts as a hit, but no entry is added for it at this level.
        if (IsInstanceLikeType(element->GetType())) continue;
        if (!whole_instances) {
          pick.AddHit(element, HitKindOf(element->GetType()), false);
        } else if (mode == PickMode::kPointFirstInDefinition) {
          pick.AddHit(element, HitKindOf(element->GetType()), false);
          break;
        } else if (mode == PickMode::kWindow) {
          // Where whole instances are selected, a window may report a definition only once all of
          // it is caught, so the element is held back until the walk is over.
          remembered = element;
        }
      } else if ((result & kPickPartial) == 0) {
        incomplete = true;
      }
    }
    if (whole_instances && mode == PickMode::kWindow && remembered && !incomplete) pick.AddHit(remembered, 0, false);
  }
  // A plane that its own pick erases must not shift the walk.
  const std::vector<CSectionPlane*> planes = section_planes_;
  for (CSectionPlane* plane : planes) {
    IGeomFilter* filter = pick.GetFilter();
    if (filter && !plane->PassesGeomFilter(*filter)) {
      incomplete = true;
      continue;
    }
    const int result = plane->Pick(pick);
    if ((result & kPickHit) != 0) {
      pick.AddHit(plane, 0, true);
      // An active plane that the view leaves out does not count against the window when it is
      // partly caught; it is reported only if the helper takes partial hits.
      hit = true;
    } else if ((result & kPickPartial) != 0 && plane->IsActive() && IsPlaneInvisible(*plane, *this, options)) {
      if (pick.AcceptsPartialHits()) pick.AddHit(plane, 0, true);
    } else {
      incomplete = true;
    }
  }
  // Incomplete outranks a hit: one element caught and another missed gives kWindowIncomplete. A
  // component with nothing to pick gives kWindowMissed.
  if (mode == PickMode::kWindow) return incomplete ? kWindowIncomplete : hit ? kWindowHit : kWindowMissed;
  return hit ? 1 : 0;
}

// On a miss, point and path stay as they were. On a hit the found path is appended, so what the
// caller already has in path is kept.
bool CComponent::IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                                  bool skip_hidden) {
  RecomputeBoundsIfStale();
  CBoundingBox3d box = bounds_;
  // Flat geometry has a box without thickness; the margin gives the ray something to meet.
  box.Inflate(kPickBoxMargin);
  if (!ray.IntersectsBox(box)) return false;
  double best = std::numeric_limits<double>::infinity();
  CInstancePath best_path;
  CInstancePath work_path;
  for (CDrawingElement* element : elements_) {
    work_path.Clear();
    CPoint3d candidate;
    if (!element->IntersectPickRay(ray, scale, candidate, work_path, skip_hidden)) continue;
    const double along = scale * ray.ParameterOf(candidate);
    // On a ray with a bounded start, a hit at 0.0005 or behind the start is dropped, while one at
    // 0.002 counts. A ray without a start has no such limit.
    if (ray.IsStartBounded() && along < kNearestHit) continue;
    // On a tie the element met first stays.
    if (along >= best) continue;
    best = along;
    point = candidate;
    // An empty path means that the element itself was hit, so it becomes the path; otherwise the
    // nested path is taken over.
    if (work_path.IsEmpty()) {
      best_path.SetSingle(element);
    } else {
      best_path = work_path;
    }
  }
  if (best_path.IsEmpty()) return false;
  path.Append(best_path);
  return true;
}

bool CComponent::IntersectRay(const CLine3d& line, double scale, CPoint3d& point, CInstancePath& path,
                              bool skip_hidden) {
  // The start is bounded, so the kNearestHit limit applies to these rays.
  const CLineRange3d ray(line, /*unbounded_start=*/false, /*unbounded_end=*/true);
  return IntersectPickRay(ray, scale, point, path, skip_hidden);
}
