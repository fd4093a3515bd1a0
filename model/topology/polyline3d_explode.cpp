/*
 * Turns a polyline into vertices and edges of its parent component by building a chain whose
 * neighbouring edges share a vertex, collecting it in one set and running the merge on that set.
 */
#include "model/components/component.h"
#include "model/entity/entity_set.h"
#include "model/operations/merge_controller.h"
#include "model/topology/edge.h"
#include "model/topology/polyline3d.h"
#include "model/topology/vertex.h"

void CPolyline3d::Explode(ITavikView* /*view*/, CEntitySet* result) {
  auto* component = DynamicDownCast<CComponent>(GetParent());
  // A single point would make a vertex that no edge holds.
  if (!component || points_.size() < 2) return;
  CEntitySet made;
  CVertex* previous = nullptr;
  for (const CPoint3d& point : points_) {
    auto* vertex = new CVertex(point);
    made.Insert(vertex);
    // The first point has no predecessor, so three points give three vertices and two edges.
    if (previous) {
      auto* edge = new CEdge(previous, vertex, /*split_curves=*/true);
      edge->CopyDisplayProperties(*this);
      component->AddElement(edge);
      made.Insert(edge);
    }
    previous = vertex;
  }
  {
    CMergeController merge(component, &made);
    merge.Merge(/*glue=*/false, /*free_faces=*/false, /*intersect=*/true, /*excluded=*/nullptr);
  }
  // The merge controller's scope has closed by now, so the caller receives the set as the merge
  // left it.
  if (result) result->InsertAll(made);
}
