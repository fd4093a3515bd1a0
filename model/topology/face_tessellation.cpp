/*
 * Feeds a face to the tessellator as a run of contours, with the face's tesselator itself as the
 * receiver. The wrapper is begun first, then given the normal, then one contour for each loop and,
 * on request, for each opening, and `Finish` ends the run and gives the result. Whether a contour
 * is filled or left empty rests on its winding about that normal.
 */
#include "model/topology/face_tessellation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/components/component.h"
#include "model/operations/tessellator_wrapper.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/opening.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"

namespace {

/// Each opening loop becomes a contour that winds against the face, so that the opening stays empty.
void AddOpeningContours(TessellatorWrapper& tessellator, const CFace& face, ITavikView* view, bool with_normals) {
  const CVector3d normal(face.GetNormal());
  const std::unique_ptr<CEnumOpeningLoop> openings = face.NewOpeningLoopEnumerator(view);
  for (COpeningLoop* opening = nullptr; openings->Next(opening);) {
    std::vector<CPoint3d> points = opening->GetPositions();
    // An opening that runs the same way as the face would be filled, so its points are reversed.
    // Reversing changes only the order, and every point gets the face's flat normal anyway.
    if (opening->IsSameOrientation()) std::reverse(points.begin(), points.end());
    tessellator.BeginContourIfNeeded();
    for (const CPoint3d& point : points) {
      if (with_normals) {
        tessellator.AddVertexWithNormal(point, normal);
      } else {
        tessellator.AddVertex(point);
      }
    }
    tessellator.EndContourIfOpen();
  }
}

}  // namespace

bool CFaceTesselator::Tesselate(ITavikView* view, bool with_openings, bool with_normals) {
  if (!face_) return false;
  TessellatorWrapper tessellator;
  // The choice made here must match the calls below: a run begun with normals gets a normal with
  // each vertex, and a plain run gets none.
  if (!(with_normals ? tessellator.BeginWithNormals(*this) : tessellator.Begin(*this))) return false;
  const CUnitVector3d normal = face_->GetNormal();
  tessellator.SetNormal(normal.x, normal.y, normal.z);
  // Outer loops run counter-clockwise and holes clockwise about the normal, so the holes stay empty.
  for (int index = 0; index < face_->GetLoopCount(); ++index) {
    tessellator.BeginContourIfNeeded();
    for (const CEdgeUse* use : RingOf(face_->GetLoop(index))) {
      const CPoint3d position = VertexPosition(use->GetStartVertex());
      if (with_normals) {
        tessellator.AddVertexWithNormal(position, face_->GetVertexNormal(use));
      } else {
        tessellator.AddVertex(position);
      }
    }
    tessellator.EndContourIfOpen();
  }
  if (with_openings) AddOpeningContours(tessellator, *face_, view, with_normals);
  return tessellator.Finish();
}

CSmoothNormals* GetFaceSmoothNormals(const CFace* face) {
  CComponent* const component = face ? face->GetParentComponent() : nullptr;
  return component ? &component->GetEdgeUseNormals() : nullptr;
}
