/*
 * Fills an empty component with edges and faces from an indexed polygon list. AddMeshFaces checks
 * the indices of the whole mesh before it makes anything, so a refused mesh leaves the component
 * as it was. Each polygon then goes through MakeSides, which turns neighbouring corners into
 * edges, and AddPolygonFace, which lays one face on those edges. One MeshVertices serves the whole
 * call, which is how neighbouring polygons come to share vertices and, through EdgeBetween, edges.
 */
#include <array>
#include <span>
#include <vector>

#include "model/components/component.h"
#include "model/components/layer_manager.h"
#include "model/components/mesh_polygon.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"

namespace {

bool IsIndexIn(int32_t index, int32_t count) { return index >= 0 && index < count; }

bool AreIndicesValid(const MeshPolygon& polygon, int32_t point_count) {
  for (const int32_t index : polygon.indices) {
    if (!IsIndexIn(index, point_count)) return false;
  }
  // Texture points index the same point list as the corners, so they need the same check. A count
  // outside 1 to kMaxCorrespondences is passed over because ApplySide reads no point index for
  // such a side.
  for (const MeshTexture* texture : {&polygon.front, &polygon.back}) {
    if (texture->count < 1 || texture->count > MeshTexture::kMaxCorrespondences) continue;
    for (int32_t k = 0; k < texture->count; ++k) {
      if (!IsIndexIn(texture->point_indices[static_cast<size_t>(k)], point_count)) return false;
    }
  }
  return true;
}

/// The vertices of the mesh's points, made when a polygon first needs them, shared within the tolerance when asked.
class MeshVertices {
 public:
  // The list of made vertices starts with one null slot per point, and At() fills a slot on first
  // use.
  MeshVertices(std::span<const CPoint3d> points, bool merge) : points_(points), merge_(merge), made_(points.size()) {}
  MeshVertices(const MeshVertices&) = delete;
  MeshVertices& operator=(const MeshVertices&) = delete;
  /// A vertex that no edge took up is erased; the octree keeps none.
  ~MeshVertices() {
    for (CVertex* vertex : made_) {
      // When merging, two points can lead to the same vertex, which then stands in two slots; the
      // IsErased() test keeps it from being erased twice.
      if (vertex && !CVertex::HasEdges(vertex) && !vertex->IsErased()) vertex->Erase();
    }
    octree_.Clear();
  }

  // The index must already have passed AreIndicesValid, as nothing is checked here. The slot is
  // taken by reference, so that the vertex made below is stored and later calls with the same
  // index get the same one.
  CVertex* At(int32_t index) {
    CVertex*& vertex = made_[static_cast<size_t>(index)];
    if (!vertex) {
      const CPoint3d& point = points_[static_cast<size_t>(index)];
      vertex = merge_ ? octree_.FindOrCreateVertex(point) : new CVertex(point);
    }
    return vertex;
  }

 private:
  std::span<const CPoint3d> points_;
  bool merge_;
  COctree octree_;
  std::vector<CVertex*> made_;
};

CLayer* LayerIfListed(const CComponent& component, CLayer* layer) {
  const CLayerManager* layers = component.GetLayerManager();
  // A layer that the component's own layer manager does not list comes back as null, and callers
  // then leave the entity's layer alone.
  return layer && layers && layers->Contains(layer) ? layer : nullptr;
}

/// The edge between two vertices that the component holds already, or a new member edge.
CEdge* EdgeBetween(CComponent& component, CVertex* start, CVertex* end) {
  CEdge* edge = start->FindEdgeTo(end);
  // An edge that belongs to another parent is not reused; the component gets its own edge between
  // the same vertices.
  if (edge && edge->GetParent() == &component) return edge;
  edge = new CEdge(start, end, true);
  component.AddElement(edge);
  return edge;
}

/// The sides of a polygon that join two vertices, in order around it, with the corner at which each starts.
struct PolygonSides {
  std::vector<CEdge*> edges;
  std::vector<CPoint3d> corners;
};

// Corners that resolve to one vertex give no side, so there can be fewer sides than indices.
// Indices 4, 5, 5, 6 give the three edges 4-5, 5-6 and 6-4.
PolygonSides MakeSides(CComponent& component, const MeshPolygon& polygon, MeshVertices& vertices) {
  PolygonSides sides;
  const size_t count = polygon.indices.size();
  for (size_t i = 0; i < count; ++i) {
    CVertex* start = vertices.At(polygon.indices[i]);
    // The remainder closes the loop: with four corners, i = 3 joins corner 3 to corner 0.
    CVertex* end = vertices.At(polygon.indices[(i + 1) % count]);
    if (start == end) continue;
    CEdge* edge = EdgeBetween(component, start, end);
    // Attributes go by the corner's place in the polygon, not by the place in the sides, so a
    // skipped side does not shift those after it. The list may be shorter than the polygon. On an
    // edge shared by two polygons, the later one's flags replace the earlier one's.
    if (i < polygon.edge_attributes.size()) {
      const MeshEdgeAttributes& attributes = polygon.edge_attributes[i];
      edge->SetSoft(attributes.soft);
      edge->SetHidden(attributes.hidden);
      edge->SetSmooth(attributes.smooth);
      if (CLayer* layer = LayerIfListed(component, attributes.layer)) edge->SetLayer(layer);
    }
    sides.edges.push_back(edge);
    sides.corners.push_back(start->GetPosition());
  }
  return sides;
}

/// A side's material: positioned by its points when it has a texture and one to four of them, else plainly.
void ApplySide(CFace& face, const MeshTexture& side, bool front, std::span<const CPoint3d> points) {
  // A count of 0 goes on to the plain assignment below; a negative or too large one leaves the
  // side without this material.
  if (!side.material || side.count < 0 || side.count > MeshTexture::kMaxCorrespondences) return;
  if (side.count > 0 && side.material->HasTexture()) {
    std::array<CPoint3d, MeshTexture::kMaxCorrespondences> corners;
    for (int32_t k = 0; k < side.count; ++k) {
      corners[static_cast<size_t>(k)] = points[static_cast<size_t>(side.point_indices[static_cast<size_t>(k)])];
    }
    CFaceTextureCoords::PositionMaterial(&face, side.material, front, side.count, corners.data(),
                                         side.texture_positions.data());
  } else if (front) {
    face.SetMaterial(side.material);
  } else {
    face.SetBackMaterial(side.material);
  }
}

/// A face on the sides when their corners lie in one plane.
void AddPolygonFace(CComponent& component, const MeshPolygon& polygon, PolygonSides& sides,
                    std::span<const CPoint3d> points) {
  CPlane3d plane(0, 0, 1, 0);
  // The edges are in the component by now, so a polygon whose corners fit no plane still leaves
  // its outline behind.
  if (!plane.FitToPoints(sides.corners)) return;
  auto* face = new CFace(static_cast<int>(sides.edges.size()), sides.edges.data(), plane);
  component.AddElement(face);
  // Reversing comes before the materials are applied, so front and back refer to the face as it
  // finally stands.
  if (polygon.reverse) face->Reverse();
  if (CLayer* layer = LayerIfListed(component, polygon.layer)) face->SetLayer(layer);
  ApplySide(*face, polygon.front, /*front=*/true, points);
  ApplySide(*face, polygon.back, /*front=*/false, points);
}

}  // namespace

// The result tells whether the input was accepted, not whether each polygon got a face. An empty
// mesh is accepted and adds nothing.
bool CComponent::AddMeshFaces(const CPoint3d* points, int32_t point_count, const MeshPolygon* polygons,
                              int32_t polygon_count, bool merge_vertices) {
  if (!IsEmpty() || point_count < 0 || polygon_count < 0) return false;
  if ((point_count > 0 && !points) || (polygon_count > 0 && !polygons)) return false;
  const std::span<const MeshPolygon> mesh(polygons, static_cast<size_t>(polygon_count));
  for (const MeshPolygon& polygon : mesh) {
    if (!AreIndicesValid(polygon, point_count)) return false;
  }
  const std::span<const CPoint3d> positions(points, static_cast<size_t>(point_count));
  // This lives until the function returns, so a vertex that one polygon left without edges can
  // still be used by a later one before the destructor erases the leftovers.
  MeshVertices vertices(positions, merge_vertices);
  for (const MeshPolygon& polygon : mesh) {
    PolygonSides sides = MakeSides(*this, polygon, vertices);
    AddPolygonFace(*this, polygon, sides, positions);
  }
  return true;
}
