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

/// One comparison of a definition's elements with another's: where it marks them, what it reports, and what it has
/// found. Without marking, a comparison stops at the first difference.
class DefinitionComparison {
 public:
  DefinitionComparison(bool marking, quillo_ustring* report) : marking_(marking), report_(report) {}

  /// The report's header, and two new layers of the model, "<name>_same" and "<name>_diff", for what has a
  /// counterpart and what has none.
  void StartMarking(const quillo_ustring& name, const quillo_ustring& other_name, CBrixelonModel* model) {
    header_ = utils::FormatLocalized(
        "The following elements in component '%s' have no\n corresponding element in component '%s'\n", name,
        other_name);
    if (CLayerManager* const layers = model ? model->GetLayerManager() : nullptr) {
      quillo_ustring same_name = name;
      same_name += quillo_ustring(u"_same");
      quillo_ustring diff_name = name;
      diff_name += quillo_ustring(u"_diff");
      same_layer_ = layers->AddLayer(layers->GetUniqueName(same_name));
      diff_layer_ = layers->AddLayer(layers->GetUniqueName(diff_name));
    }
  }

  void NoteSame(CDrawingElement* element) const {
    if (marking_ && HasLayers()) CComponentDefinition::MarkComparedEntity(same_layer_, header_, nullptr, element);
  }

  /// Adds `by` to `count`, and marks and reports the element; false when the comparison stops here.
  bool NoteDifference(CDrawingElement* element, int& count, int by = 1) {
    if (!marking_) return false;
    if (HasLayers()) {
      CComponentDefinition::MarkComparedEntity(diff_layer_, header_, report_, element);
    } else {
      AppendReportLine(header_, report_, element);
    }
    count += by;
    equal_ = false;
    return true;
  }

  /// A line for each kind of difference that was found.
  void Summarise() const {
    if (!report_) return;
    const auto summarise = [this](const char* line, int count) {
      if (count != 0) *report_ += utils::FormatLocalized(line, count);
    };
    summarise("%5d non-matching vertices\n", counts.vertices);
    summarise("%5d non-matching edges\n", counts.edges);
    summarise("%5d edges that bound a different number of faces\n", counts.face_counts);
    summarise("%5d non-matching faces (edges or loops)\n", counts.faces);
    summarise("%5d non-matching instances/groups\n", counts.instances);
    if (!report_->IsEmpty()) *report_ += u'\n';
  }

  bool IsEqual() const { return equal_; }

  DifferenceCounts counts;

 private:
  bool HasLayers() const { return same_layer_ && diff_layer_; }

  const bool marking_;
  quillo_ustring* const report_;
  quillo_ustring header_;
  CLayer* same_layer_ = nullptr;
  CLayer* diff_layer_ = nullptr;
  bool equal_ = true;
};

/// The other definition's instances and groups, and the ends of its edges.
struct Counterparts {
  std::vector<const CComponentInstance*> instances;
  COctree vertices;
};

void CollectCounterparts(const std::vector<CDrawingElement*>& elements, Counterparts& counterparts) {
  for (CDrawingElement* element : elements) {
    if (IsInstanceLike(element)) {
      counterparts.instances.push_back(static_cast<const CComponentInstance*>(element));
    } else if (element->GetType() == EntityType::kEdge) {
      auto* const edge = static_cast<CEdge*>(element);
      counterparts.vertices.FindOrInsertVertex(edge->GetStartVertex());
      counterparts.vertices.FindOrInsertVertex(edge->GetEndVertex());
    }
  }
}

/// Whether one of the candidates has the instance's transformation and a definition that compares equal to its own.
bool HasMatchingInstance(const CComponentInstance& instance, const std::vector<const CComponentInstance*>& candidates) {
  for (const CComponentInstance* candidate : candidates) {
    CComponentDefinition* const definition = instance.GetDefinition();
    const CComponentDefinition* const candidate_definition = candidate->GetDefinition();
    if (candidate->GetTransformation().IsEqual(instance.GetTransformation()) && definition && candidate_definition &&
        definition->CompareWith(*candidate_definition, false, nullptr)) {
      return true;
    }
  }
  return false;
}

/// Notes the instance as the same or as different; false when the comparison stops.
bool CompareInstance(CComponentInstance* instance, const Counterparts& counterparts, DefinitionComparison& comparison) {
  if (HasMatchingInstance(*instance, counterparts.instances)) {
    comparison.NoteSame(instance);
    return true;
  }
  return comparison.NoteDifference(instance, comparison.counts.instances);
}

/// Notes each face on the edge as the same or as different; false when the comparison stops. A face is examined once
/// for each of its edges, so a face that differs is counted at each of them.
bool CompareFacesOn(const CEdge* edge, const CEdge& counterpart, DefinitionComparison& comparison) {
  const CEdgeUse* const first = edge->GetFirstUse();
  for (const CEdgeUse* use = first; use;) {
    if (CFace* const face = use->GetFace()) {
      if (HasMatchingFaceUse(use, counterpart)) {
        comparison.NoteSame(face);
      } else if (!comparison.NoteDifference(face, comparison.counts.faces)) {
        return false;
      }
    }
    use = use->GetPartner();
    if (use == first) break;
  }
  return true;
}

/// Notes the edge, and then its faces, as the same or as different; false when the comparison stops.
bool CompareEdge(CEdge* edge, const Counterparts& counterparts, DefinitionComparison& comparison) {
  const CVertex* const start = counterparts.vertices.FindVertexAt(edge->GetStartVertex()->GetPosition());
  const CVertex* const end = counterparts.vertices.FindVertexAt(edge->GetEndVertex()->GetPosition());
  if (!start || !end) {
    return comparison.NoteDifference(edge, comparison.counts.vertices, (start ? 0 : 1) + (end ? 0 : 1));
  }
  const CEdge* const counterpart = start->FindEdgeTo(end);
  if (!counterpart) return comparison.NoteDifference(edge, comparison.counts.edges);
  if (counterpart->GetUseCount() != edge->GetUseCount()) {
    return comparison.NoteDifference(edge, comparison.counts.face_counts);
  }
  comparison.NoteSame(edge);
  return CompareFacesOn(edge, *counterpart, comparison);
}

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
  DefinitionComparison comparison(marking, report);
  if (marking) comparison.StartMarking(name_, other.name_, GetModel());

  std::vector<CDrawingElement*> own_elements;
  GetElements(own_elements);
  std::vector<CDrawingElement*> other_elements;
  other.GetElements(other_elements);
  Counterparts counterparts;
  CollectCounterparts(other_elements, counterparts);

  for (CDrawingElement* element : own_elements) {
    if (IsInstanceLike(element)) {
      if (!CompareInstance(static_cast<CComponentInstance*>(element), counterparts, comparison)) return false;
    } else if (element->GetType() == EntityType::kEdge) {
      if (!CompareEdge(static_cast<CEdge*>(element), counterparts, comparison)) return false;
    }
  }
  comparison.Summarise();
  return comparison.IsEqual();
}
