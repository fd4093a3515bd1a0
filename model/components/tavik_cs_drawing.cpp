/*
 * Draws the three axes and answers picks and distance queries on them. Pick() and
 * GetDistanceRange() both walk the axis lines through ForEachAxisLine() and compare each with the
 * pick ray, using the point on the axis that lies closest to it.
 */
#include <limits>

#include "model/components/pick_helper.h"
#include "model/components/tavik_cs.h"
#include "model/components/tavik_view.h"
#include "quillo/geometry/line3d.h"

namespace {

/// The pattern of the halves of the axes that point the other way.
constexpr uint16_t kBackwardStipple = 0x8888;
constexpr double kAxisLineWidth = 1.0;

}  // namespace

// The visitor returns true to stop the walk, so X is tried before Y and Y before Z.
template <typename Visit>
void CTavikCS::ForEachAxisLine(Visit visit) const {
  for (const CUnitVector3d* axis : {&x_axis_, &y_axis_, &z_axis_}) {
    if (visit(CLine3d(origin_, *axis))) return;
  }
}

void CTavikCS::Draw(ITavikView& view) {
  if (view.GetDrawMode() == ViewDrawMode::kPick || !IsDisplayed(&view)) return;
  view.SetLighting(false);
  const CColor colors[] = {CColor(0.7, 0.0, 0.0, 1.0), CColor(0.0, 0.7, 0.0, 1.0), CColor(0.0, 0.0, 0.7, 1.0)};
  const CUnitVector3d* axes[] = {&x_axis_, &y_axis_, &z_axis_};
  // The first pass draws the three forward halves, the second the dotted halves with the direction
  // negated.
  for (const auto& [stipple, sign] : {std::pair<uint16_t, double>{0, 1.0}, {kBackwardStipple, -1.0}}) {
    for (int index = 0; index < 3; ++index) {
      view.DrawRay(CLine3d(origin_, *axes[index] * sign), stipple, /*infinite_both_ways=*/false, colors[index],
                   kAxisLineWidth);
    }
  }
}

int CTavikCS::Pick(IPickHelper& pick) {
  if (!pick.BeginElement(this) || pick.GetMode() != PickMode::kPoint) return 0;
  CPoint3d point;
  CVector3d direction;
  pick.GetPickRay(point, direction);
  const CLine3d ray(point, direction);
  uint32_t answer = 0;
  ForEachAxisLine([&](const CLine3d& axis) {
    CPoint3d on_axis;
    CPoint3d on_ray;
    if (!axis.ClosestPoints(ray, on_axis, on_ray)) return false;
    // Each tested axis overwrites the answer, so a partial result of 2 on X gives way to a hit of
    // 1 on Y.
    answer = pick.TestPoint(on_axis);
    return (answer & 1) != 0;
  });
  return static_cast<int>(answer);
}

bool CTavikCS::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  CPoint3d eye;
  CVector3d direction;
  pick.GetPickRay(eye, direction);
  const CLine3d eye_line(eye, direction);
  // Infinity marks that no axis gave a closest point; distances of 12, 7 and 30 set both results
  // to 7.
  double distance = std::numeric_limits<double>::infinity();
  ForEachAxisLine([&](const CLine3d& axis) {
    CPoint3d on_axis;
    CPoint3d on_eye_line;
    if (axis.ClosestPoints(eye_line, on_axis, on_eye_line)) distance = std::min(distance, eye.DistanceTo(on_axis));
    return false;
  });
  const bool found = distance != std::numeric_limits<double>::infinity();
  nearest = farthest = found ? distance : 0;
  return found;
}
