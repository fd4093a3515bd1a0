// Merging the coplanar faces of a component: every edge between two faces that lie in one plane, with the same
// materials and texture mappings, is erased so that the two become one face.

#include <memory>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "model/materials/face_texture_coords.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"

namespace {

/// Two texture coordinates agree when they differ by less than this in u and in v.
constexpr double kMappingTolerance = 0.01;

// The sides of a face, as its texture mappings name them.
constexpr bool kFront = true;
constexpr bool kBack = false;

/// The edges that may merge two faces: between exactly two faces, which share their front and their back materials.
std::vector<CEdge*> CollectCandidates(const ElementSet& elements) {
  std::vector<CEdge*> candidates;
  for (CDrawingElement* element : elements) {
    if (element->GetType() != EntityType::kEdge) continue;
    auto* edge = static_cast<CEdge*>(element);
    if (edge->GetUseCount() != 2) continue;
    CFace* first = nullptr;
    CFace* second = nullptr;
    if (!edge->FindMergeableFaces(first, second, /*check_orientation=*/true)) continue;
    if (first->GetMaterial() != second->GetMaterial() || first->GetBackMaterial() != second->GetBackMaterial()) {
      continue;
    }
    candidates.push_back(edge);
  }
  return candidates;
}

void AppendVertexPositions(const std::unique_ptr<CEnumVertex> vertices, std::vector<CPoint3d>& positions) {
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) positions.push_back(vertex->GetPosition());
}

bool IsOnHiddenLayer(const CFace& face) {
  const CLayer* layer = face.GetLayer();
  return layer && layer->IsHidden();
}

/// Whether the two faces' mappings of one side give the same (u, v) at every point.
bool MappingsAgreeAt(const std::vector<CPoint3d>& points, const CFace& a, bool side, const CFace& b) {
  TextureMapping mapping_a;
  TextureMapping mapping_b;
  a.GetTextureMapping(side, mapping_a);
  b.GetTextureMapping(side, mapping_b);
  for (const CPoint3d& point : points) {
    const CPoint3d uvq_a = mapping_a.MapPoint(point);
    const CPoint3d uvq_b = mapping_b.MapPoint(point);
    if (std::abs(uvq_a.x / uvq_a.z - uvq_b.x / uvq_b.z) >= kMappingTolerance) return false;
    if (std::abs(uvq_a.y / uvq_a.z - uvq_b.y / uvq_b.z) >= kMappingTolerance) return false;
  }
  return true;
}

/// The two faces would make one plane: all their vertices lie within the tolerance of a plane fitted to them.
bool AreCoplanar(const CFace& a, const CFace& b) {
  std::vector<CPoint3d> positions;
  AppendVertexPositions(a.NewVertexEnumerator(), positions);
  AppendVertexPositions(b.NewVertexEnumerator(), positions);
  CPlane3d plane;
  return plane.FitToPoints(positions);
}

/// Erases the edge when the faces beside it can become one.
void MergeAcross(CEdge& edge, CComponent& component) {
  if (edge.GetUseCount() != 2) {
    edge.EraseFromComponent(&component);
    return;
  }
  CEdgeUse* use = edge.GetFirstUse();
  CFace* first = use->GetFace();
  CFace* second = use->GetPartner()->GetFace();
  if (!first || !second) return;
  if (!CComponent::TextureMappingsMatch(*first, *second)) return;
  if (IsOnHiddenLayer(*first) || IsOnHiddenLayer(*second)) return;
  if (AreCoplanar(*first, *second)) edge.EraseFromComponent(&component);
}

}  // namespace

bool CComponent::TextureMappingsMatch(const CFace& a, const CFace& b) {
  const bool a_textured = CFaceTextureCoords::FindOnEntity(&a) != nullptr;
  const bool b_textured = CFaceTextureCoords::FindOnEntity(&b) != nullptr;
  if (a_textured != b_textured) return false;
  if (!a_textured) return true;
  std::vector<CPoint3d> outer;
  if (const CLoop* loop = a.GetOuterLoop()) AppendVertexPositions(loop->NewVertexEnumerator(), outer);
  return MappingsAgreeAt(outer, a, kFront, b) && MappingsAgreeAt(outer, a, kBack, b);
}

void CComponent::MergeCoplanarFaces(bool through_definition_list, bool recurse) {
  {
    // Merges erase edges and faces; the candidates that go meanwhile are skipped, not read after their deletion.
    const KeepErasedAlive erased_stay_readable;
    for (CEdge* edge : CollectCandidates(elements_)) {
      if (!edge->IsErased()) MergeAcross(*edge, *this);
    }
  }
  if (!recurse) return;
  if (through_definition_list) {
    if (!definitions_) return;
    // Merging adds no definition, so the list stays as it is.
    for (CComponentDefinition* definition : definitions_->GetDefinitions())
      definition->MergeCoplanarFaces(false, false);
    return;
  }
  CEntitySet nested;
  CollectDefinitions(nested, /*recursive=*/true);
  for (CEntity* definition : nested) static_cast<CComponentDefinition*>(definition)->MergeCoplanarFaces(false, false);
}
