/*
 * Checks that an arc still agrees with its end vertices, its radius and its plane, after the plain
 * curve's own check. The tests run in that order and stop at the first one that dissolves the
 * curve.
 */
#include <cmath>

#include "model/entity/undo_manager.h"
#include "model/entity/validity_check.h"
#include "model/topology/arc_curve.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/unit_vector3d.h"

using geometry::Tolerance;

// Each finding is repaired by dissolving the curve, which ends the check: the curve is gone.
void CArcCurve::CheckValidity(ValidityCheck& check) {
  CCurve::CheckValidity(check);
  if (!check.IsClean() || IsErased() || check.IsLenient()) return;
  if (GetReferenceCount() == 0 || CUndoManager::IsDiscardedInCurrentOperation(this)) return;

  // Returns true only after dissolving the curve, and the caller must then return at once. When
  // Repairs answers false, the remaining tests still run.
  const auto finding = [&](const char* message) {
    if (!check.Repairs(message, this)) return false;
    Dissolve();
    return true;
  };

  if (!std::isfinite(arc_.GetStartAngle()) || !std::isfinite(arc_.GetEndAngle())) {
    // No point of the arc can be compared with the vertices.
    if (finding("The start or end vertex for %s is not valid")) return;
  } else {
    CPoint3d start;
    CPoint3d end;
    const CVertex* start_vertex = GetStartVertex();
    const CVertex* end_vertex = GetEndVertex();
    // The arc's ends are compared after being moved onto the polygon. If either cannot be
    // projected, this test is passed over.
    if (ProjectToPolygon(arc_.GetStartPoint(), start) && ProjectToPolygon(arc_.GetEndPoint(), end) &&
        (!start_vertex->GetPosition().IsNear(start) || !end_vertex->GetPosition().IsNear(end)) &&
        finding("The start or end vertex for %s is not valid")) {
      return;
    }
  }
  if (std::abs(arc_.GetXAxis().Length() - arc_.GetRadius()) >= Tolerance &&
      finding("The curve radius for %s is not valid")) {
    return;
  }
  const CPlane3d axes_plane(arc_.GetCenter(), CUnitVector3d(arc_.GetXAxis().Cross(arc_.GetYAxis())));
  // Orientation is ignored, so a plane facing the other way still matches.
  if (!axes_plane.IsEqual(arc_.GetPlane(), /*same_orientation=*/false) &&
      finding("The plane equation for %s not valid.")) {
    return;
  }
}
