/*
 * These methods decide whether an edge is hit by a pick and where. Pick filters by visibility
 * before it tests the segment, GetDistanceRange measures depth along the pick ray, and
 * IntersectPickRay finds the point of contact. They need both end vertices and report no hit
 * without them.
 */
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/drawing_options.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/unit_vector3d.h"

int CEdge::Pick(IPickHelper& pick) {
  if (!start_ || !end_) return 0;
  if (!pick.IgnoresEdgeVisibility() && !IsSelected()) {
    ITavikView* view = pick.GetView();
    const CRenderingOptions* options = view ? &DrawingOptionsOf(*view) : nullptr;
    const bool draw_hidden = options && options->GetDrawHidden();
    // Without options the switch counts as on, so soft edges are filtered.
    const bool soft_switch = !options || options->GetFirstEdgeFlag();
    if (!draw_hidden && soft_switch && CDrawingElement::IsSoft()) {
      const bool profile = view ? IsProfileEdge(*view) : GetUseCount() < 2;
      // A soft edge off the profile can be picked only by a window that asks for soft edges.
      if (!profile && !(pick.IncludesSoftEdges() && pick.GetMode() == PickMode::kWindow)) return 0;
    }
  }
  if (!pick.BeginElement(this)) return 0;
  return static_cast<int>(pick.TestSegment(start_->GetPosition(), end_->GetPosition()));
}

bool CEdge::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  if (!start_ || !end_) return false;
  CPoint3d eye;
  CVector3d direction;
  pick.GetPickRay(eye, direction);
  // A zero vector has no unit direction.
  if (direction.SquaredLength() == 0) return false;
  const CLine3d ray(eye, CUnitVector3d(direction));
  CPoint3d point;
  CVector3d edge_direction;
  GetLine(point, edge_direction);
  CPoint3d on_ray;
  CPoint3d on_edge;
  if (!ray.ClosestPoints(CLine3d(point, edge_direction), on_ray, on_edge)) return false;
  nearest = farthest = eye.DistanceTo(on_ray);
  return true;
}

bool CEdge::IntersectPickRay(const CLineRange3d& ray, double /*scale*/, CPoint3d& point, CInstancePath& /*path*/,
                             bool skip_hidden) {
  if (!start_ || !end_) return false;
  if (skip_hidden && IsHidden(nullptr)) return false;
  CPoint3d closest;
  geometry::ClosestPointOnSegmentToLine(start_->GetPosition(), end_->GetPosition(), ray.point, ray.direction, closest);
  if (closest.DistanceToLine(ray.point, ray.direction) >= geometry::Tolerance) return false;
  const double along = ray.ParameterOf(closest);
  // Points behind the ray's origin are rejected, with the tolerance as leeway; a bounded far end
  // gets the same leeway.
  if (along <= -geometry::Tolerance) return false;
  if (ray.IsEndBounded() && along >= ray.t_max + geometry::Tolerance) return false;
  point = closest;
  return true;
}
