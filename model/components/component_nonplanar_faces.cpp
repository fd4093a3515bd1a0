/*
 * Splits faces that no longer lie in their plane into triangles, in a component and in the
 * definitions of its definition list, and reports each split. The public method runs the same
 * helper on the component and then on each definition.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/entity/validity_report.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "quillo/os/localization.h"

namespace {

constexpr char kNonPlanarSplit[] = "Non planar %s split into %d faces and %d edges\n";

bool SplitOwnNonPlanarFaces(CComponent& component) {
  // The faces are gathered first because splitting changes the element set that this loop walks.
  std::vector<CFace*> bent;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() != EntityType::kFace) continue;
    auto* face = static_cast<CFace*>(element);
    // Three points always share a plane, so a face with three edge uses needs no test.
    if (face->GetEdgeUseCount() > 3 && !face->IsPlanar()) bent.push_back(face);
  }
  for (CFace* face : bent) {
    // The description is taken before the split, while the face is still whole.
    const quillo_ustring described = CEntity::Describe(face);
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    if (!face->SplitIntoTriangles(&component, nullptr, faces, edges, /*keep_glued=*/true)) continue;
    for (CEdge* edge : edges) edge->SetSoftAndSmooth(true, true);
    CheckValidity::AppendReportText(utils::FormatLocalized(
        kNonPlanarSplit, described, static_cast<int32_t>(faces.size()), static_cast<int32_t>(edges.size())));
    for (CFace* made : faces) made->ComputePlaneFromOuterLoop(nullptr, /*store=*/true);
  }
  // True means that a bent face was found, even if its split failed.
  return !bent.empty();
}

}  // namespace

bool CComponent::SplitNonPlanarFaces() {
  bool found = SplitOwnNonPlanarFaces(*this);
  if (const CDefinitionList* definitions = GetDefinitionList()) {
    for (CComponentDefinition* definition : definitions->GetDefinitions()) {
      // The call stands before the || so that an earlier find does not short-circuit it away.
      found = SplitOwnNonPlanarFaces(*definition) || found;
    }
  }
  return found;
}
