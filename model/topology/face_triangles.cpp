/*
 * Replaces a face by smaller ones, usually triangles, in the same component. `SplitIntoTriangles`
 * tries a ring between two matching convex loops, then a fan from one corner, and otherwise
 * tessellates the face and turns the mesh back into vertices, edges and faces. `TriangleBuilder`
 * reuses existing edges and remembers the flags of those it makes. New elements are then added to
 * the component, glued instances move to the new faces, and only after that is the old face
 * erased.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/face_mesh.h"
#include "model/topology/loop.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/polygon_mesh.h"
#include "quillo/utils/hash_tables.h"

namespace {

constexpr uint32_t kSmoothFaceBit = 0x2000;
constexpr double kTolerance = geometry::Tolerance;

struct EdgeFlags {
  bool soft = false;
  bool smooth = false;
};

std::vector<CVertex*> LoopVertices(const CLoop& loop) {
  std::vector<CVertex*> vertices;
  const CEdgeUse* use = loop.GetFirstEdgeUse();
  // The count ends the walk, so a ring that closes on itself gives each corner once.
  for (int count = 0; use && count < loop.GetEdgeUseCount(); ++count, use = use->GetNext()) {
    vertices.push_back(use->GetStartVertex());
  }
  return vertices;
}

/// Whether the side between the two vertices is an existing edge of a curve; with `clear_flag_only`, of a curve whose
/// flag byte is clear.
bool IsCurveSide(const CVertex* a, const CVertex* b, bool clear_flag_only) {
  const CEdge* side = a && b ? a->FindEdgeTo(b) : nullptr;
  const CCurve* curve = side ? side->GetCurve() : nullptr;
  return curve && (!clear_flag_only || !curve->GetFlag());
}

/// The triangles of one split, and the flags that each edge it made is to keep.
class TriangleBuilder {
 public:
  TriangleBuilder(const CFace& face, std::vector<CFace*>& faces, std::vector<CEdge*>& edges)
      : plane_(face.GetPlane()), faces_(faces), edges_(edges) {}

  /// Null for one vertex twice.
  CEdge* GetOrCreateEdge(CVertex* a, CVertex* b, EdgeFlags flags) {
    if (a == b) return nullptr;
    // An existing edge comes back unchanged and is not listed in `edges_`, so its own flags win
    // over `flags`. This is also how two neighbouring triangles share a diagonal: the first makes
    // it and the second finds it.
    if (CEdge* existing = a->FindEdgeTo(b)) return existing;
    auto* edge = new CEdge(a, b, /*split_curves=*/false);
    edge->SetSoftAndSmooth(flags.soft, flags.smooth);
    flags_[edge] = flags;
    edges_.push_back(edge);
    return edge;
  }

  CFace* MakeFace(std::vector<CEdge*> edges) {
    for (const CEdge* edge : edges) {
      if (!edge) return nullptr;
    }
    auto* face = new CFace(static_cast<int>(edges.size()), edges.data(), plane_);
    faces_.push_back(face);
    return face;
  }

  void MakeTriangle(CVertex* a, CVertex* b, CVertex* c, EdgeFlags ab, EdgeFlags bc, EdgeFlags ca) {
    CEdge* first = GetOrCreateEdge(a, b, ab);
    CEdge* second = GetOrCreateEdge(b, c, bc);
    CEdge* third = GetOrCreateEdge(c, a, ca);
    if (first && second && third) MakeFace({first, second, third});
  }

  EdgeFlags FlagsOf(const CEdge* edge) const {
    const auto found = flags_.find(edge);
    return found == flags_.end() ? EdgeFlags{} : found->second;
  }

 private:
  CPlane3d plane_;
  std::vector<CFace*>& faces_;
  std::vector<CEdge*>& edges_;
  utils::FlatHashMap<const CEdge*, EdgeFlags> flags_;
};

}  // namespace

bool CFace::SplitIntoTriangles(CComponent* component, CVertex* fan, std::vector<CFace*>& faces,
                               std::vector<CEdge*>& edges, bool keep_glued) {
  // Three edge uses already make a triangle. Both ways of returning false come before any new face
  // or edge is made, so the caller's lists are then as they were.
  if (!component || GetLoopCount() == 0 || GetEdgeUseCount() <= 3) return false;
  EdgeFlags diagonal{false, (GetFlagWord() & kSmoothFaceBit) != 0};
  const std::unique_ptr<CEnumEdge> walk = NewEdgeEnumerator();
  for (CEdge* edge = nullptr; walk && walk->Next(edge);) {
    diagonal.soft = diagonal.soft || edge->IsSoft();
    diagonal.smooth = diagonal.smooth || edge->IsSmooth();
  }
  constexpr EdgeFlags kSoftAndSmooth{true, true};
  // The caller's lists may already hold elements; only those from these positions on belong to
  // this split.
  const size_t first_face = faces.size();
  const size_t first_edge = edges.size();
  TriangleBuilder builder(*this, faces, edges);
  const CVector3d normal = GetNormal();
  const auto is_convex = [&](CLoop* loop) {
    const bool cached = loop->IsConvex();
    const bool convex = loop->ComputeIsConvex(normal, /*allow_straight=*/true);
    // The test here accepts straight corners, while `Load` computes the flag without them, so the
    // loop's own value is put back.
    loop->SetConvex(cached);
    return convex;
  };

  bool general = false;
  bool made = false;
  COctree octree;
  if (keep_glued && GetLoopCount() == 2 && is_convex(GetLoop(0)) && is_convex(GetLoop(1)) &&
      GetLoop(0)->GetEdgeUseCount() == GetLoop(1)->GetEdgeUseCount()) {
    // A ring: each outer corner pairs with the inner corner nearest to it, one turn apart all round.
    const std::vector<CVertex*> outer = LoopVertices(*GetLoop(0));
    std::vector<CVertex*> inner = LoopVertices(*GetLoop(1));
    // A hole winds against the outer loop; reversed, both lists run the same way round.
    std::reverse(inner.begin(), inner.end());
    const size_t n = outer.size();
    std::vector<size_t> nearest(n);
    for (size_t k = 0; k < n; ++k) {
      double best = -1;
      for (size_t j = 0; j < n; ++j) {
        const double distance = (inner[j]->GetPosition() - outer[k]->GetPosition()).SquaredLength();
        if (best < 0 || distance < best) {
          best = distance;
          nearest[k] = j;
        }
      }
    }
    const size_t e = nearest[0];
    bool rotation = true;
    // With four corners and `e` = 2, the nearest corners must be 2, 3, 0, 1. With 2, 3, 3, 1 two
    // outer corners would share an inner one, so the face goes to the tessellator instead.
    for (size_t k = 0; k < n; ++k) rotation = rotation && nearest[k] == (e + k) % n;
    if (rotation) {
      for (size_t k = 0; k < n; ++k) {
        CVertex* o0 = outer[k];
        CVertex* o1 = outer[(k + 1) % n];
        CVertex* i0 = inner[(e + k) % n];
        CVertex* i1 = inner[(e + k + 1) % n];
        const EdgeFlags across = IsCurveSide(o0, o1, true) && IsCurveSide(i0, i1, true) ? kSoftAndSmooth : diagonal;
        // Each step fills the four-sided piece between two outer and two inner corners with two
        // triangles that share the side o1 to i0, so four corners all round give eight triangles.
        // The loop sides exist already and need no flags.
        builder.MakeTriangle(o0, o1, i0, {}, across, across);
        builder.MakeTriangle(i1, i0, o1, {}, across, across);
      }
      made = true;
    }
  }
  if (!made && keep_glued && fan && GetLoopCount() == 1 && is_convex(GetLoop(0))) {
    std::vector<CVertex*> corners = LoopVertices(*GetLoop(0));
    const bool fan_on_face = fan->IsInFace(this);
    size_t start = corners.size();
    if (fan_on_face) {
      start = static_cast<size_t>(std::find(corners.begin(), corners.end(), fan) - corners.begin());
    } else if (corners.size() == 4) {
      double best = -1;
      for (size_t index = 0; index < corners.size(); ++index) {
        const double distance = (corners[index]->GetPosition() - fan->GetPosition()).SquaredLength();
        if (best < 0 || distance < best) {
          best = distance;
          start = index;
        }
      }
    }
    // `start` is still the corner count when the fan vertex is off the face and the face does not
    // have four corners; such a face is left to the tessellator.
    if (start < corners.size()) {
      std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(start), corners.end());
      const size_t n = corners.size();
      for (size_t k = 1; k + 1 < n; ++k) {
        // Looked up before `MakeTriangle`, which would itself create a missing side. With five
        // corners the fan makes the triangles 0-1-2, 0-2-3 and 0-3-4, and only 0-2 and 0-3 are new
        // diagonals.
        const bool side_existed = corners[k]->FindEdgeTo(corners[k + 1]) != nullptr;
        const EdgeFlags across = IsCurveSide(corners[k], corners[k + 1], fan_on_face) ? kSoftAndSmooth : diagonal;
        builder.MakeTriangle(corners[0], corners[k], corners[k + 1], k == 1 ? EdgeFlags{} : across,
                             side_existed ? EdgeFlags{} : diagonal, k + 2 == n ? EdgeFlags{} : across);
      }
      made = true;
    }
  }
  if (!made) {
    general = true;
    const std::unique_ptr<CEnumVertex> vertices = NewVertexEnumerator();
    // The face's own vertices go in first, so that mesh points falling on them find them again and
    // the new faces stay joined to their neighbours.
    for (CVertex* vertex = nullptr; vertices && vertices->Next(vertex);) octree.FindOrInsertVertex(vertex);
    CPolygonMesh mesh;
    CFaceToMesh converter(this, &mesh, static_cast<const CTextureWriter*>(nullptr), 0);
    if (!converter.Tesselate(nullptr, /*with_openings=*/!keep_glued, /*with_normals=*/false) ||
        mesh.GetPolygonCount() <= 1) {
      octree.Clear();
      return false;
    }
    for (int32_t polygon = 1; polygon <= mesh.GetPolygonCount(); ++polygon) {
      std::vector<CVertex*> corners;
      for (int32_t corner = 1; corner <= mesh.GetPolygonVertexCount(polygon); ++corner) {
        corners.push_back(octree.FindOrCreateVertex(mesh.GetPolygonPoint(polygon, corner)));
      }
      const size_t n = corners.size();
      // The side that runs along a curve makes the other two of a triangle soft and smooth.
      std::vector<EdgeFlags> sides(n, diagonal);
      if (n == 3) {
        const std::array<std::pair<size_t, size_t>, 3> order{{{2, 0}, {0, 1}, {1, 2}}};
        for (size_t side = 0; side < order.size(); ++side) {
          if (!IsCurveSide(corners[order[side].first], corners[order[side].second], false)) continue;
          for (size_t other = 0; other < 3; ++other) {
            // Flags are held by the corner a side starts from. If the side from 0 to 1 runs along
            // a curve, `sides[1]` and `sides[2]` become soft and smooth and `sides[0]` keeps the
            // diagonal's flags.
            if (other != side) sides[order[other].first] = kSoftAndSmooth;
          }
          break;
        }
      }
      std::vector<CEdge*> ring;
      for (size_t step = 0; step < n; ++step) {
        const size_t from = (n - 1 + step) % n;
        const size_t to = step;
        // Mesh points that fall on one vertex give no side. A triangle with two equal corners
        // keeps only two sides and so makes no face.
        if (corners[from] == corners[to]) continue;
        ring.push_back(builder.GetOrCreateEdge(corners[from], corners[to], sides[from]));
      }
      if (ring.size() > 2) {
        if (CFace* face = builder.MakeFace(ring)) face->ComputePlaneFromOuterLoop(nullptr, /*store=*/true);
      }
    }
  }

  for (size_t index = first_face; index < faces.size(); ++index) {
    faces[index]->CopyDisplayProperties(*this);
    component->AddElement(faces[index]);
  }
  for (size_t index = first_edge; index < edges.size(); ++index) {
    CEdge* edge = edges[index];
    const EdgeFlags flags = builder.FlagsOf(edge);
    edge->CopyDisplayProperties(*this);
    // The flags are set again from the builder's record, so they hold whatever
    // `CopyDisplayProperties` brought over from the face.
    edge->SetSoftAndSmooth(flags.soft, flags.smooth);
    edge->SetHidden(true);
    edge->SetMaterial(nullptr);
    component->AddElement(edge);
  }
  if (keep_glued) {
    std::vector<CRelationship*> glued;
    CollectRelationshipsAsDriver(glued);
    for (CRelationship* relationship : glued) {
      const auto* instance = DynamicDownCast<CComponentInstance>(relationship->GetDriven());
      if (!instance) continue;
      const CPoint3d centre = plane_.ProjectPoint(instance->GetBounds().GetCenter());
      CFace* target = nullptr;
      for (size_t index = first_face; index < faces.size() && !target; ++index) {
        // Openings are ignored because the instance's own opening could lie over its centre and
        // make every face answer kOutside. The first face that holds the centre takes over the
        // relationship.
        if (faces[index]->ClassifyPoint(centre, kTolerance, /*ignore_openings=*/true) != kOutside)
          target = faces[index];
      }
      if (target) {
        relationship->SetDriving(target);
      } else {
        component->EraseRelationship(relationship);
      }
    }
  }
  if (general) {
    std::vector<CFace*> made_faces(faces.begin() + static_cast<std::ptrdiff_t>(first_face), faces.end());
    NotifyReferrers(ReferenceEvent::kTriangulated, &made_faces);
  }
  // With the relationships that still name the face, such as those of what is not a glued instance.
  component->EraseElement(this);
  // The face has been erased from its component by now, so nothing from here on may use its
  // members.
  octree.Clear();
  return true;
}
