#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/point3d.h"
#include "tests/support/model/model_test.h"

/// Edges in the root component of the test's model, which frees them with the model.
class EdgeBuilder {
 public:
  explicit EdgeBuilder(CBrixelonModel& model) : root_(*model.GetRootComponent()) {}

  CEdge* Edge(CVertex* start, CVertex* end) {
    auto* edge = new CEdge(start, end, false);
    root_.AddElement(edge);
    return edge;
  }
  CEdge* Edge(const CPoint3d& start, const CPoint3d& end) { return Edge(new CVertex(start), new CVertex(end)); }

  /// Edges through the points, sharing a vertex at each point between two of them.
  std::vector<CEdge*> Path(const std::vector<CPoint3d>& points, bool closed = false) {
    std::vector<CVertex*> vertices;
    for (const CPoint3d& point : points) vertices.push_back(new CVertex(point));
    std::vector<CEdge*> edges;
    for (size_t index = 0; index + 1 < vertices.size(); ++index)
      edges.push_back(Edge(vertices[index], vertices[index + 1]));
    if (closed) edges.push_back(Edge(vertices.back(), vertices.front()));
    return edges;
  }

  /// A ring of uses, without a loop entity, that runs along the edges in order; `reversed` gives the direction of each.
  static std::vector<CEdgeUse*> Ring(const std::vector<CEdge*>& edges, const std::vector<bool>& reversed) {
    std::vector<CEdgeUse*> uses;
    for (size_t index = 0; index < edges.size(); ++index) {
      uses.push_back(new CEdgeUse(edges[index], reversed[index], uses.empty() ? nullptr : uses.back(), nullptr));
    }
    return uses;
  }

  CComponent& Root() { return root_; }

 private:
  CComponent& root_;
};

/// The uses of the edge's radial ring from its first use.
inline std::vector<CEdgeUse*> RingOf(const CEdge* edge) {
  std::vector<CEdgeUse*> uses;
  const CEdgeUse* first = edge->GetFirstUse();
  for (CEdgeUse* use = edge->GetFirstUse(); use && uses.size() < 100; use = use->GetPartner()) {
    uses.push_back(use);
    if (use->GetPartner() == first) break;
  }
  return uses;
}

/// The uses that follow the use along the next links, the use first.
inline std::vector<CEdgeUse*> LoopOf(CEdgeUse* first) {
  std::vector<CEdgeUse*> uses;
  CEdgeUse* use = first;
  do {
    uses.push_back(use);
    use = use->GetNext();
  } while (use && use != first && uses.size() < 100);
  return uses;
}
