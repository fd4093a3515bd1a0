/*
 * Walks a component's elements to test for a closed shell, to reset marks and to gather a face's
 * edges. Element types are tested before a downcast, except in AddEdgesOfFace(), whose caller must
 * pass a face.
 */
#include <memory>

#include "model/components/component.h"
#include "model/entity/entity_set.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"

namespace {

// A tetrahedron, the smallest solid with flat faces, has 6 edges and 4 faces.
constexpr int kFewestSolidEdges = 6;
constexpr int kFewestSolidFaces = 4;

}  // namespace

// A closed shell: every edge between exactly two faces, and nothing placed inside.
bool CComponent::IsManifoldSolid() const {
  int edges = 0;
  int faces = 0;
  for (const CDrawingElement* element : elements_) {
    switch (element->GetType()) {
      case EntityType::kComponentInstance:
      case EntityType::kGroup:
      case EntityType::kImage:
        return false;
      case EntityType::kEdge:
        if (static_cast<const CEdge*>(element)->GetUseCount() != 2) return false;
        ++edges;
        break;
      case EntityType::kFace:
        ++faces;
        break;
      default:
        break;
    }
  }
  // An empty component gets through the loop with 0 edges and 0 faces and is turned down here.
  return edges >= kFewestSolidEdges && faces >= kFewestSolidFaces;
}

void CComponent::ClearFaceMarks() {
  for (CDrawingElement* element : elements_) {
    if (element->GetType() == EntityType::kFace) element->SetVisitMark(0);
  }
}

// The same pass counts smooth edges, so the result tells whether there is one, not whether a mark
// changed.
bool CComponent::ResetSmoothingMarks() {
  int smooth_edges = 0;
  for (CDrawingElement* element : elements_) {
    if (element->GetType() == EntityType::kFace) {
      auto* const face = static_cast<CFace*>(element);
      face->SetSmoothingMark(false);
      const std::unique_ptr<CEnumEdgeUse> uses = face->NewEdgeUseEnumerator();
      for (CEdgeUse* use = nullptr; uses->Next(use);) use->SetNormalIndex(0);
    } else if (element->GetType() == EntityType::kEdge && static_cast<const CEdge*>(element)->IsSmooth()) {
      ++smooth_edges;
    }
  }
  return smooth_edges > 0;
}

void CComponent::AddEdgesOfFace(CDrawingElement& face, CEntitySet& handled) {
  const std::unique_ptr<CEnumEdge> edges = static_cast<CFace&>(face).NewEdgeEnumerator();
  for (CEdge* edge = nullptr; edges->Next(edge);) {
    // The set lets an edge shared by two faces be added once, provided both calls pass the same
    // set.
    if (handled.Insert(edge)) AddElement(edge);
  }
}
