/*
 * Tells whether the faces at the edges of a circular arc curve are parallel to the arc's plane.
 */
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "quillo/geometry/unit_vector3d.h"

bool CArcCurve::AreFacesInPlane() const {
  if (!IsCircular()) return false;
  std::vector<CEdge*> edges;
  GetEdges(edges);
  const CVector3d normal = arc_.GetNormal();
  for (const CEdge* edge : edges) {
    const std::unique_ptr<CEnumFace> faces = edge->NewFaceEnumerator();
    for (CFace* face = nullptr; faces->Next(face);) {
      // One tilted face settles the answer; a curve whose edges have no faces passes.
      if (face && !CUnitVector3d(face->GetPlane().GetNormal()).IsParallelUnit(normal)) return false;
    }
  }
  return true;
}
