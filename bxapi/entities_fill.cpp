#include "bxapi/entities_fill.h"

#include <absl/container/inlined_vector.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "brixelon/entities.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/entities.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/document/brixelon_model.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/tolerant_sort.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/reserve_more.h"

namespace bxapi {

bool FaceInputKey::operator==(const FaceInputKey& other) const {
  return crc == other.crc && values.size() == other.values.size() &&
         (values.empty() || std::memcmp(values.data(), other.values.data(), values.size() * sizeof(double)) == 0);
}

FaceInputKey MakeFaceInputKey(const GeometryInputRecord& input, const FaceInputRecord& face) {
  FaceInputKey key;
  const std::vector<uint32_t>& indices = face.outer_loop.vertex_indices;
  if (indices.empty()) return key;
  std::vector<CPoint3d> positions;
  positions.reserve(indices.size());
  for (uint32_t index : indices) positions.push_back(input.vertices[index]);
  // The points' order has a tolerance, which the standard sorts do not allow.
  quillo::geometry::TolerantSort(positions);
  key.values.reserve(3 * positions.size() + 1);
  for (const CPoint3d& position : positions) key.values.insert(key.values.end(), {position.x, position.y, position.z});
  const CLayer* const layer = Unwrap(face.layer);
  key.values.push_back(layer ? static_cast<double>(layer->GetId()) : 0.0);
  key.crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(key.values.data()),
                                        static_cast<uInt>(key.values.size() * sizeof(double))));
  return key;
}

}  // namespace bxapi

using namespace bxapi;

namespace {

/// Whether every layer and material that the input names may be used in the list's home (MayRefer), a material also
/// when it is the colour of a layer of the caller's that the face is given, which joins the home with it. A definition
/// of no model may also take those of a model, and may then join that model alone (MayList). A face that was given a
/// layer or material which has been freed since refers to nothing that may be used.
bool RefersWithin(const GeometryInputRecord& input, const Home& home) {
  for (const FaceInputRecord& face : input.faces) {
    if (face.freed) return false;
    const CEntity* const along[] = {Unwrap(face.layer)};
    const auto allowed = [&](const CEntity* referent) {
      return MayReferAlong(home, referent, along) || (!home.IsModel() && Home::Of(*referent).IsModel());
    };
    if (!allowed(Unwrap(face.layer))) return false;
    if (!allowed(Unwrap(face.FrontMaterial().material))) return false;
    if (!allowed(Unwrap(face.BackMaterial().material))) return false;
  }
  return true;
}

/// The edges of one loop input in loop order, and the position at which each starts.
struct LoopEdges {
  std::vector<CEdge*> edges;
  std::vector<CPoint3d> points;

  int Count() const { return static_cast<int>(edges.size()); }
};

/// The signed area about the normal of the polygon through the points, as a loop over edges starting at them has it.
double AreaAbout(const std::vector<CPoint3d>& points, const CVector3d& normal) {
  if (points.size() < 3) return 0;
  double twice_area = 0;
  const CPoint3d& p0 = points[0];
  for (size_t i = 1; i + 1 < points.size(); ++i) twice_area += (points[i] - p0).Cross(points[i + 1] - p0).Dot(normal);
  return twice_area / 2;
}

/// The least-squares plane through the points; the plane z = 0 for fewer than three.
CPlane3d FittedPlane(std::span<const CPoint3d> points) {
  CPlane3d plane(0, 0, 1, 0);
  plane.FitToPoints(points);
  return plane;
}

/// The first edge of a's list that ends at b, as CVertex::FindEdgeTo() gives it, read from the vertex with fewer edges:
/// at a vertex where thousands of edges meet, a scan of its list for each new edge would be the fill's whole cost.
CEdge* FindEdgeBetween(const CVertex* a, const CVertex* b) {
  if (a == b || a->GetEdgeCount() <= b->GetEdgeCount()) return a->FindEdgeTo(b);
  CEdge* found = nullptr;
  for (CEdge* edge : b->GetEdges()) {
    if (!edge || !edge->UsesVertex(a)) continue;
    if (found) return a->FindEdgeTo(b);  // more than one: the order of a's list decides
    found = edge;
  }
  return found;
}

/// The top-most component above the entity, whose material manager the fill's materials join.
CComponent* TopComponentAbove(CEntity* entity) {
  CComponent* top = nullptr;
  for (CEntity* ancestor = entity ? entity->GetParent() : nullptr; ancestor; ancestor = ancestor->GetParent()) {
    if (auto* component = DynamicDownCast<CComponent>(ancestor)) top = component;
  }
  return top;
}

/// One call of the fill: its vertex table, its octree and its face map. Destroying it erases the vertices of the
/// call that no edge took up, also when an exception ends the call; such an exception first erases the edges made for
/// a face that no list took yet.
class Fill {
 public:
  Fill(CComponent& list, const GeometryInputRecord& input, bool weld)
      : list_(list), input_(input), octree_(weld ? std::make_unique<COctree>() : nullptr) {}
  Fill(const Fill&) = delete;
  Fill& operator=(const Fill&) = delete;
  ~Fill() { EraseUnusedVertices(); }

  void Run() {
    try {
      MakeVertexTable();
      for (const FaceInputRecord& face : input_.faces) FillFace(face);
    } catch (...) {
      for (CEdge* edge : pending_edges_) {
        if (!edge->GetParent()) EraseFreeEdge(edge);
      }
      throw;
    }
  }

 private:
  struct MadeFace {
    const FaceInputRecord* input;  // the first input of its key, from which the key is made again on a match of CRCs
    CFace* face = nullptr;         // null while no face was made for the key
  };

  void MakeVertexTable() {
    table_.reserve(input_.vertices.size());
    for (const CPoint3d& position : input_.vertices) {
      table_.push_back(octree_ ? octree_->FindOrCreateVertex(position)
                               : own_vertices_.emplace_back(new CVertex(position)));
    }
  }

  void EraseUnusedVertices() noexcept {
    try {
      if (octree_) {
        octree_->Clear();  // erases the vertices that it made and no edge took up
        return;
      }
      for (CVertex* vertex : own_vertices_) {
        if (!vertex->HasEdges()) vertex->Erase();
      }
    } catch (...) {
      // Erasing a free vertex touches nothing else; what could not be erased is left.
    }
  }

  void FillFace(const FaceInputRecord& input) {
    const FaceInputKey key = MakeFaceInputKey(input_, input);
    absl::InlinedVector<MadeFace, 1>& same_crc = faces_[key.crc];
    MadeFace* made = nullptr;
    for (MadeFace& candidate : same_crc) {
      if (MakeFaceInputKey(input_, *candidate.input) == key) made = &candidate;
    }
    if (!made) made = &same_crc.emplace_back(MadeFace{&input, nullptr});
    if (made->face) {
      PaintOtherSide(*made->face, input);
    } else {
      made->face = MakeFace(input);
    }
    // A face of a definition of no model may be painted with a model's materials and layers.
    if (made->face) NoteOutsideUse(*made->face);
  }

  CFace* MakeFace(const FaceInputRecord& input) {
    if (HasEdgeOfNoLength(input.outer_loop)) return nullptr;
    LoopEdges outer = BuildLoopEdges(input.outer_loop);
    if (outer.edges.empty()) return nullptr;
    const CPlane3d plane = FittedPlane(outer.points);
    if (std::abs(AreaAbout(outer.points, plane.GetNormal())) < quillo::geometry::SquaredTolerance) {
      Discard(outer.edges);
      return nullptr;
    }
    for (CEdge* edge : outer.edges) Join(list_, edge);
    pending_edges_.clear();
    auto* const face = new CFace(outer.Count(), outer.edges.data(), plane);
    list_.AddElement(face);
    if (input.reverse) face->Reverse();
    AddInnerLoops(input.inner_loops, *face);
    if (CLayer* layer = Unwrap(input.layer)) {
      // Listed first, so that a name that a listed layer bears, the default layer's too, is numbered before the face
      // takes the layer.
      AdoptLayer(LayerManagerFor(list_), layer);
      face->SetLayer(layer);
    }
    ApplyMaterialInput(*face, input.BackMaterial(), /*front=*/false);
    ApplyMaterialInput(*face, input.FrontMaterial(), /*front=*/true);
    return face;
  }

  // A repeated face input over the same positions, lying in the same plane, is the other side of the face made first.
  void PaintOtherSide(CFace& face, const FaceInputRecord& input) {
    std::vector<CPoint3d> points;
    for (uint32_t index : input.outer_loop.vertex_indices) points.push_back(table_[index]->GetPosition());
    const CVector3d normal = FittedPlane(points).GetNormal();
    if (std::abs(std::abs(normal.Dot(face.GetNormal())) - 1) >= quillo::geometry::Tolerance) return;
    const bool back_bare = !face.GetBackMaterial();
    const bool front_bare = !face.GetMaterial();
    if (back_bare) ApplyMaterialInput(face, input.FrontMaterial(), /*front=*/false);
    if (front_bare) ApplyMaterialInput(face, input.BackMaterial(), /*front=*/true);
  }

  /// Whether two distinct vertices that follow each other in the loop lie within the tolerance, as they may without
  /// welding: the edge between them would have no length, and a load erases such an edge with its loop.
  bool HasEdgeOfNoLength(const LoopInputRecord& loop) const {
    const size_t m = loop.vertex_indices.size();
    for (size_t i = 0; i < m; ++i) {
      const CVertex* const a = table_[loop.vertex_indices[i]];
      const CVertex* const b = table_[loop.vertex_indices[(i + 1) % m]];
      if (a && b && a != b && a->GetPosition().IsEqualWithin(b->GetPosition(), quillo::geometry::Tolerance)) {
        return true;
      }
    }
    return false;
  }

  LoopEdges BuildLoopEdges(const LoopInputRecord& loop) {
    LoopEdges result;
    const size_t m = loop.vertex_indices.size();
    result.edges.reserve(m);
    result.points.reserve(m);
    for (size_t i = 0; i < m; ++i) {
      CVertex* const a = table_[loop.vertex_indices[i]];
      CVertex* const b = table_[loop.vertex_indices[(i + 1) % m]];
      if (!a || !b || a == b) continue;  // welded into one vertex: no edge
      CEdge* edge = FindEdgeBetween(a, b);
      if (!edge) {
        // Room first, so that every new edge is known until a list takes it.
        quillo::utils::ReserveMore(pending_edges_, 1);
        edge = new CEdge(a, b, false);
        pending_edges_.push_back(edge);
      }
      const EdgeInputFlags& flags = loop.edge_flags[i];
      edge->SetSoft(flags.soft);
      edge->SetHidden(flags.hidden);
      edge->SetSmooth(flags.smooth);
      result.points.push_back(a->GetPosition());
      result.edges.push_back(edge);
    }
    // The edge numbers count the edges that were made: a position welded away closes up.
    for (const CurveInputRecord& range : loop.curves) MakeCurve(result.edges, range);
    return result;
  }

  void AddInnerLoops(const std::vector<LoopInputRecord>& loops, CFace& face) {
    if (loops.empty()) return;
    const CVector3d normal = face.GetNormal();
    CComponent* const list = face.GetParentComponent();
    for (const LoopInputRecord& input : loops) {
      if (HasEdgeOfNoLength(input)) continue;
      LoopEdges hole = BuildLoopEdges(input);
      // A hole whose indices welded into fewer than three edges bounds nothing.
      if (hole.edges.size() < 3) {
        Discard(hole.edges);
        continue;
      }
      if (list) {
        for (CEdge* edge : hole.edges) Join(*list, edge);
      }
      pending_edges_.clear();
      face.AddInnerLoop(new CLoop(hole.Count(), hole.edges.data(), normal));
    }
  }

  void ApplyMaterialInput(CFace& face, const MaterialInputRecord& input, bool front) {
    CMaterial* const material = Unwrap(input.material);
    if (!material) return;
    CComponent* const top = TopComponentAbove(&face);
    CMaterialManager* const manager = top ? top->GetMaterialManager() : nullptr;
    if (input.count == 0) {
      // A texture needs coordinates: a textured material without them is not applied.
      if (material->GetMaterialType() != MaterialType::kColor) return;
      AdoptMaterial(manager, material);
      Paint(face, material, front);
      return;
    }
    if (input.count > MaterialInputRecord::kMaxCoordinates) return;
    CPoint3d points[MaterialInputRecord::kMaxCoordinates];
    CPoint2d positions[MaterialInputRecord::kMaxCoordinates];
    for (uint32_t i = 0; i < input.count; ++i) {
      points[i] = table_[input.vertex_indices[i]]->GetPosition();
      positions[i] = CPoint2d(input.uv[i][0], input.uv[i][1]);
    }
    AdoptMaterial(manager, material);
    if (!CFaceTextureCoords::PositionMaterial(&face, material, front, static_cast<int32_t>(input.count), points,
                                              positions)) {
      Paint(face, material, front);
    }
  }

  static void Paint(CFace& face, CMaterial* material, bool front) {
    if (front) {
      face.SetMaterial(material);
    } else {
      face.SetBackMaterial(material);
    }
  }

  // An edge of the fill joins the list when it belongs to none yet, and its curve, made before, takes the list too.
  static void Join(CComponent& list, CEdge* edge) {
    if (edge->GetParent()) return;
    list.AddElement(edge);
    if (CCurve* curve = edge->GetCurve(); curve && !curve->GetParent()) CEntity::SetParent(curve, &list);
  }

  // Takes the edges that belong to no list out of the model again, each once, leaving their vertices in the table.
  // They are all the edges made since the last list took some.
  void Discard(const std::vector<CEdge*>& edges) {
    quillo::utils::FlatHashSet<CEdge*> discarded;
    for (CEdge* edge : edges) {
      // The set is asked first: an edge that the loop holds twice may be freed already.
      if (!discarded.insert(edge).second || edge->GetParent()) continue;
      EraseFreeEdge(edge);
    }
    pending_edges_.clear();
  }

  static void EraseFreeEdge(CEdge* edge) {
    for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (!vertex) continue;
      vertex->RemoveEdge(edge, false);
      edge->ClearVertex(vertex);
    }
    edge->Erase();
  }

  CComponent& list_;
  const GeometryInputRecord& input_;
  std::unique_ptr<COctree> octree_;
  std::vector<CVertex*> table_;
  std::vector<CVertex*> own_vertices_;
  /// The edges made since a list last took the edges of a loop, or they were discarded.
  std::vector<CEdge*> pending_edges_;
  quillo::utils::FlatHashMap<uint32_t, absl::InlinedVector<MadeFace, 1>> faces_;
};

}  // namespace

BXResult BXEntitiesFill(BXEntitiesHandle entities, BXGeometryInputHandle geometry_input, bool weld_vertices) {
  if (!entities || !geometry_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    const GeometryInputRecord& input = *Unwrap(geometry_input);
    if (!input.IsValid()) return BX_RESULT_INVALID_OBJECT;
    CComponent& list = *Unwrap(entities);
    if (!RefersWithin(input, Home::Inside(list))) return BX_RESULT_FAILED;
    const OperationGuard guard = BeginEntityOperation(OperationCode::kGeneral, list);
    Fill(list, input, weld_vertices).Run();
    return BX_RESULT_SUCCESS;
  });
}
