#pragma once

#include <initializer_list>
#include <vector>

#include "model/components/component.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/tolerance.h"

/// Draws faces into a component, sharing a vertex wherever two points are the same and an edge wherever two
/// vertices are already joined.
class Sketch {
 public:
  explicit Sketch(CComponent& component) : component_(component) {}

  CVertex* VertexAt(const CPoint3d& point) {
    for (CVertex* vertex : vertices_) {
      if (!vertex->IsErased() && vertex->GetPosition().IsEqualWithin(point, 1e-9)) return vertex;
    }
    return vertices_.emplace_back(new CVertex(point));
  }

  CEdge* EdgeBetween(const CPoint3d& from, const CPoint3d& to) {
    CVertex* const start = VertexAt(from);
    CVertex* const end = VertexAt(to);
    if (CEdge* edge = start->FindEdgeTo(end)) return edge;
    auto* const edge = new CEdge(start, end, false);
    component_.AddElement(edge);
    return edge;
  }

  /// The edges around the points in their order, the last back to the first.
  std::vector<CEdge*> Ring(const std::vector<CPoint3d>& points) {
    std::vector<CEdge*> edges;
    for (size_t i = 0; i < points.size(); ++i) edges.push_back(EdgeBetween(points[i], points[(i + 1) % points.size()]));
    return edges;
  }

  /// A face in the plane of z = 0 facing up, whatever way the points run, with a hole for each further list.
  CFace* Face(const std::vector<CPoint3d>& outer, std::initializer_list<std::vector<CPoint3d>> holes = {},
              const CVector3d& normal = CVector3d(0, 0, 1)) {
    std::vector<CEdge*> edges = Ring(outer);
    auto* const face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d(outer[0], normal));
    for (const std::vector<CPoint3d>& hole : holes) {
      std::vector<CEdge*> hole_edges = Ring(hole);
      face->AppendLoop(new CLoop(static_cast<int>(hole_edges.size()), hole_edges.data(), normal));
    }
    component_.AddElement(face);
    return face;
  }

  /// The unit cube at the origin, each of its six faces facing out.
  void UnitCube() {
    Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, CVector3d(0, 0, -1));
    Face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {}, CVector3d(0, 0, 1));
    Face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {}, CVector3d(0, -1, 0));
    Face({{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {}, CVector3d(0, 1, 0));
    Face({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {}, CVector3d(-1, 0, 0));
    Face({{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {}, CVector3d(1, 0, 0));
  }

 private:
  CComponent& component_;
  std::vector<CVertex*> vertices_;
};

inline std::vector<CPoint3d> Square(double x0, double y0, double size) {
  return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

/// A circle of radius 12 about the centre in the xy plane: four edges on one arc curve, added to the component. Gives
/// the first edge, which starts 12 along x from the centre.
inline CEdge* AddCircleOfFourEdges(CComponent& component, const CPoint3d& centre = {0, 0, 0}) {
  auto* curve = new CArcCurve(centre, {12, 0, 0}, {0, 0, 1}, 0, geometry::kTwoPi);
  std::vector<CVertex*> vertices;
  for (int index = 0; index < 4; ++index) {
    vertices.push_back(new CVertex(curve->GetArc().PointAtAngle(index * geometry::kTwoPi / 4)));
  }
  std::vector<CEdge*> edges;
  for (int index = 0; index < 4; ++index) {
    auto* edge = new CEdge(vertices[index], vertices[(index + 1) % 4], true);
    component.AddElement(edge);
    edge->SetCurve(curve);
    edges.push_back(edge);
  }
  curve->SetFirstEdge(edges.front());
  curve->SetLastEdge(edges.back());
  return edges.front();
}
