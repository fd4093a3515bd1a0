#include "model/topology/face_tessellation.h"

#include "model/components/component.h"
#include "model/operations/tessellator_wrapper.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"

bool CFaceTesselator::Tesselate(ITavikView* /*view*/, bool /*with_openings*/, bool with_normals) {
  if (!face_) return false;
  TessellatorWrapper tessellator;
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
  return tessellator.Finish();
}

CSmoothNormals* GetFaceSmoothNormals(const CFace* face) {
  CComponent* const component = face ? face->GetParentComponent() : nullptr;
  return component ? &component->GetEdgeUseNormals() : nullptr;
}
