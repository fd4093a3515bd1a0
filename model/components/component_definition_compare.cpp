#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/os/localization.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

void AppendReportLine(const quillo_ustring& header, quillo_ustring* report, const CEntity* entity) {
  if (!report) return;
  if (report->IsEmpty()) *report += header;
  *report += quillo_ustring(u"   ");
  *report += CEntity::Describe(entity);
  *report += u'\n';
}

bool IsInstanceLike(const CDrawingElement* element) { return element->IsKindOf(&CComponentInstance::kClass); }

/// The first use of `counterpart` whose face lies in the same oriented plane as the face of `use`, has as many edge
/// uses and loops, and runs its loop through the same positions.
bool HasMatchingFaceUse(const CEdgeUse* use, const CEdge& counterpart) {
  const CFace* const face = use->GetFace();
  const CEdgeUse* const first = counterpart.GetFirstUse();
  for (const CEdgeUse* candidate = first; candidate;) {
    const CFace* const other = candidate->GetFace();
    if (other && other->GetPlane().IsEqual(face->GetPlane(), /*same_orientation=*/true, kTolerance) &&
        other->GetEdgeUseCount() == face->GetEdgeUseCount() && other->GetLoopCount() == face->GetLoopCount() &&
        CComponentDefinition::LoopsMatchFrom(candidate, use)) {
      return true;
    }
    candidate = candidate->GetPartner();
    if (candidate == first) break;
  }
  return false;
}

struct DifferenceCounts {
  int vertices = 0;
  int edges = 0;
  int face_counts = 0;
  int faces = 0;
  int instances = 0;
};

}  // namespace

bool CComponentDefinition::LoopsMatchFrom(const CEdgeUse* b, const CEdgeUse* a) {
  if (!a || !b) return false;
  const CEdgeUse* const first = a;
  const CVertex* const start_a = a->GetStartVertex();
  const CVertex* const start_b = b->GetStartVertex();
  while (a && b) {
    const CVertex* const end_a = a->GetEndVertex();
    const CVertex* const end_b = b->GetEndVertex();
    if (!end_a || !end_b || !end_a->GetPosition().IsEqualWithin(end_b->GetPosition(), kTolerance)) return false;
    if (end_a == start_a) return end_b == start_b;
    a = a->GetNext();
    b = b->GetNext();
    // A ring that comes round without reaching its start vertex again is not a loop to follow.
    if (a == first) return false;
  }
  return false;
}

void CComponentDefinition::MarkComparedEntity(CLayer* layer, const quillo_ustring& header, quillo_ustring* report,
                                              CDrawingElement* entity) {
  AppendReportLine(header, report, entity);
  entity->SetHidden(false);
  entity->SetLayer(layer);
}

bool CComponentDefinition::CompareWith(const CComponentDefinition& other, bool marking, quillo_ustring* report) {
  quillo_ustring header;
  CLayer* same_layer = nullptr;
  CLayer* diff_layer = nullptr;
  if (marking) {
    header = utils::FormatLocalized(
        "The following elements in component '%s' have no\n corresponding element in component '%s'\n", name_,
        other.name_);
    CBrixelonModel* const model = GetModel();
    if (CLayerManager* const layers = model ? model->GetLayerManager() : nullptr) {
      quillo_ustring same_name = name_;
      same_name += quillo_ustring(u"_same");
      quillo_ustring diff_name = name_;
      diff_name += quillo_ustring(u"_diff");
      same_layer = layers->AddLayer(layers->GetUniqueName(same_name));
      diff_layer = layers->AddLayer(layers->GetUniqueName(diff_name));
    }
  }
  const bool has_layers = same_layer && diff_layer;
  const auto mark_same = [&](CDrawingElement* element) {
    if (has_layers) MarkComparedEntity(same_layer, header, nullptr, element);
  };
  const auto mark_diff = [&](CDrawingElement* element) {
    if (has_layers) {
      MarkComparedEntity(diff_layer, header, report, element);
    } else {
      AppendReportLine(header, report, element);
    }
  };

  std::vector<CDrawingElement*> own_elements;
  GetElements(own_elements);
  std::vector<CDrawingElement*> other_elements;
  other.GetElements(other_elements);
  std::vector<const CComponentInstance*> other_instances;
  COctree other_vertices;
  for (CDrawingElement* element : other_elements) {
    if (IsInstanceLike(element)) {
      other_instances.push_back(static_cast<const CComponentInstance*>(element));
    } else if (element->GetType() == EntityType::kEdge) {
      auto* const edge = static_cast<CEdge*>(element);
      other_vertices.FindOrInsertVertex(edge->GetStartVertex());
      other_vertices.FindOrInsertVertex(edge->GetEndVertex());
    }
  }

  DifferenceCounts differences;
  bool equal = true;
  for (CDrawingElement* element : own_elements) {
    if (IsInstanceLike(element)) {
      auto* const instance = static_cast<CComponentInstance*>(element);
      bool found = false;
      for (const CComponentInstance* candidate : other_instances) {
        CComponentDefinition* const definition = instance->GetDefinition();
        const CComponentDefinition* const candidate_definition = candidate->GetDefinition();
        if (candidate->GetTransformation().IsEqual(instance->GetTransformation()) && definition &&
            candidate_definition && definition->CompareWith(*candidate_definition, false, nullptr)) {
          found = true;
          break;
        }
      }
      if (found) {
        if (marking) mark_same(instance);
        continue;
      }
      if (!marking) return false;
      mark_diff(instance);
      ++differences.instances;
      equal = false;
      continue;
    }
    if (element->GetType() != EntityType::kEdge) continue;

    auto* const edge = static_cast<CEdge*>(element);
    const CVertex* const start = other_vertices.FindVertexAt(edge->GetStartVertex()->GetPosition());
    const CVertex* const end = other_vertices.FindVertexAt(edge->GetEndVertex()->GetPosition());
    if (!start || !end) {
      if (!marking) return false;
      mark_diff(edge);
      differences.vertices += (start ? 0 : 1) + (end ? 0 : 1);
      equal = false;
      continue;
    }
    const CEdge* const counterpart = start->FindEdgeTo(end);
    if (!counterpart) {
      if (!marking) return false;
      mark_diff(edge);
      ++differences.edges;
      equal = false;
      continue;
    }
    if (counterpart->GetUseCount() != edge->GetUseCount()) {
      if (!marking) return false;
      mark_diff(edge);
      ++differences.face_counts;
      equal = false;
      continue;
    }
    if (marking) mark_same(edge);
    // A face is examined once for each of its edges, so a face that differs is counted at each of them.
    const CEdgeUse* const first = edge->GetFirstUse();
    for (const CEdgeUse* use = first; use;) {
      if (CFace* const face = use->GetFace()) {
        if (HasMatchingFaceUse(use, *counterpart)) {
          if (marking) mark_same(face);
        } else {
          if (!marking) return false;
          mark_diff(face);
          ++differences.faces;
          equal = false;
        }
      }
      use = use->GetPartner();
      if (use == first) break;
    }
  }

  if (report) {
    const auto summarise = [report](const char* line, int count) {
      if (count != 0) *report += utils::FormatLocalized(line, count);
    };
    summarise("%5d non-matching vertices\n", differences.vertices);
    summarise("%5d non-matching edges\n", differences.edges);
    summarise("%5d edges that bound a different number of faces\n", differences.face_counts);
    summarise("%5d non-matching faces (edges or loops)\n", differences.faces);
    summarise("%5d non-matching instances/groups\n", differences.instances);
    if (!report->IsEmpty()) *report += u'\n';
  }
  return equal;
}
