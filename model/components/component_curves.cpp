#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve_repair_list.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"

void CComponent::ReleaseEdgeCurves() {
  for (CDrawingElement* element : GetElementSet()) {
    const CEdge* edge = DynamicDownCast<CEdge>(element);
    if (!edge) continue;
    for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (vertex) vertex->DetachEdgesFromCurves();
    }
  }
}

void CComponent::ReleaseAllCurves() {
  // A curve that one edge's release erases may still be named by another edge, even in a definition: a damaged file
  // can count fewer edges on it than name it. It stays readable, and erased, until every edge has let go.
  const KeepErasedAlive keep_erased;
  ReleaseEdgeCurves();
  if (const CDefinitionList* definitions = GetDefinitionList()) {
    // A copy: releasing may not change the list, but the walk must not depend on it.
    const std::vector<CComponentDefinition*> copy = definitions->GetDefinitions();
    for (CComponentDefinition* definition : copy) definition->ReleaseEdgeCurves();
  }
  CCurveRepairList::Clear();
}

double CComponent::GetLastArcRadius() const {
  const std::vector<CDrawingElement*>& slots = elements_.GetSlots();
  for (size_t slot = slots.size(); slot-- > 0;) {
    const CEdge* edge = slots[slot] ? DynamicDownCast<CEdge>(slots[slot]) : nullptr;
    if (const CArcCurve* arc = edge ? edge->GetArcCurve() : nullptr) return arc->GetArc().GetRadius();
  }
  return 0;
}
