/*
 * Merges the component definitions of another component tree into this list. Definitions are
 * paired by GUID: a paired newcomer gives its instances to the definition already here and is
 * erased, while an unpaired one is named and added. Before anything is erased, texts and
 * dimensions outside the paired newcomers are moved from entities inside these to geometrically
 * equal entities of ours. That search reads the elements, vertices and ids of the definitions
 * about to go, so it cannot run later.
 */
#include <algorithm>

#include "model/annotations/dimension.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity_set.h"
#include "model/entity/ordered_set.h"
#include "model/entity/undo_recording.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/section_plane.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/scoped_value.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

template <typename T>
const T* As(const CEntity* entity) {
  return entity->IsKindOf(&T::kClass) ? static_cast<const T*>(entity) : nullptr;
}

// A missing vertex equals nothing, not even another missing one, so edges that lack an end never
// match.
bool SamePosition(const CVertex* a, const CVertex* b) {
  return a && b && a->GetPosition().IsEqualWithin(b->GetPosition(), kTolerance);
}

bool IsAnnotation(const CEntity& entity) {
  return entity.IsKindOf(&CText::kClass) || entity.IsKindOf(&CDimension::kClass);
}

// Texts and dimensions answer the same three questions of their attachments.

void CollectAttachedEntities(const CDrawingElement& annotation, CEntitySet& set) {
  if (const CText* text = DynamicDownCast<CText>(&annotation)) return text->CollectAttached(set, /*include=*/true);
  if (const CDimension* dimension = DynamicDownCast<CDimension>(&annotation)) dimension->CollectAttached(set, true);
}

bool IsAttachedTo(const CDrawingElement& annotation, const CEntity* entity) {
  if (const CText* text = DynamicDownCast<CText>(&annotation)) return text->IsAttachedTo(entity);
  const CDimension* dimension = DynamicDownCast<CDimension>(&annotation);
  return dimension && dimension->IsAttachedTo(entity);
}

void ReplaceAttachedEntity(CDrawingElement& annotation, CEntity* former, CEntity* replacement) {
  if (CText* text = DynamicDownCast<CText>(&annotation)) return text->RebindAttachment(former, replacement);
  if (CDimension* dimension = DynamicDownCast<CDimension>(&annotation))
    dimension->RebindAttachment(former, replacement);
}

/// An entity inside a dropped definition that an annotation is attached to, and what stands for it in ours.
struct AttachedReference {
  CEntity* entity;
  // Stays null when nothing of ours equals the entity, and is then handed on to the rebinding as
  // null.
  CEntity* replacement = nullptr;
};

/// The same position in both sorted lists finds the match at once when both definitions were built alike; else the
/// first equal element of ours. Null when the entity is not among theirs, or nothing of ours equals it.
CEntity* FindReplacement(const CEntity* entity, const std::vector<CEntity*>& theirs,
                         const std::vector<CEntity*>& ours) {
  const auto found = std::find(theirs.begin(), theirs.end(), entity);
  if (found == theirs.end()) return nullptr;
  const auto position = static_cast<size_t>(found - theirs.begin());
  if (position + 1 < ours.size() && AreEntitiesGeometricallyEqual(theirs[position], ours[position])) {
    return ours[position];
  }
  const auto equal = std::find_if(ours.begin(), ours.end(), [&](const CEntity* candidate) {
    return AreEntitiesGeometricallyEqual(entity, candidate);
  });
  return equal == ours.end() ? nullptr : *equal;
}

}  // namespace

// Ids give two separately loaded definitions a comparable order, which FindReplacement relies on
// for its match by position. Entities with equal ids keep the order they were collected in. None
// may be null.
void SortEntitiesById(std::vector<CEntity*>& entities) {
  std::stable_sort(entities.begin(), entities.end(),
                   [](const CEntity* a, const CEntity* b) { return a->GetId() < b->GetId(); });
}

// Vertices are reached through the edges, and the set takes one that several edges share only
// once: a triangle's three edges name six ends but give three vertices. Earlier contents of the
// vector are dropped, and the count returned includes the vertices.
int CDefinitionList::CollectElementsWithVertices(const CComponent& component, std::vector<CEntity*>& elements) {
  elements.clear();
  OrderedSet<CEntity*> vertices;
  for (CDrawingElement* element : component.GetElementSet()) {
    elements.push_back(element);
    if (element->GetType() != EntityType::kEdge) continue;
    const auto* edge = static_cast<const CEdge*>(element);
    vertices.Insert(edge->GetStartVertex());
    vertices.Insert(edge->GetEndVertex());
  }
  vertices.CopyMembersTo(elements);
  return static_cast<int>(elements.size());
}

// Appends without clearing, so that one vector can gather the annotations of the root and of
// several definitions. Only direct elements are looked at, not those inside placed definitions.
void CDefinitionList::CollectAnnotations(const CComponent& component, std::vector<CDrawingElement*>& annotations) {
  for (CDrawingElement* element : component.GetElementSet()) {
    if (IsAnnotation(*element)) annotations.push_back(element);
  }
}

void CDefinitionList::MergeDefinitions(CComponent& other_root, bool unique_names) {
  CDefinitionList* other_list = other_root.GetDefinitionList();
  if (!other_list || other_list == this) return;
  // A copy, so entries can be set to null and the other list can shrink in ResolvePairs without
  // upsetting the loops here.
  std::vector<CComponentDefinition*> incoming = other_list->GetDefinitions();
  std::vector<MergePair> pairs;
  for (CComponentDefinition*& definition : incoming) {
    // Every lookup is made before the first newcomer is added, so a newcomer is paired with a
    // definition that was here before the merge.
    CComponentDefinition* ours = FindByGuid(definition->GetGuid());
    if (!ours) continue;
    pairs.push_back({definition, ours});
    definition = nullptr;
  }
  if (!pairs.empty()) {
    // Rebinding must come first: ResolvePairs erases the paired definitions, whose entities the
    // annotations still point to.
    ReattachAnnotations(other_root, incoming, pairs);
    ResolvePairs(pairs, *other_list);
  }
  for (CComponentDefinition* definition : incoming) {
    if (!definition) continue;
    definition->SetName(unique_names ? GetUniqueName(definition->GetName()) : definition->GetName());
    AddDefinition(definition);
  }
}

// Annotations inside paired definitions are left out, as they go with those definitions. For the
// rest, the attached entities are gathered once, then picked out per pair by their parent and
// matched to ours.
void CDefinitionList::ReattachAnnotations(const CComponent& other_root,
                                          const std::vector<CComponentDefinition*>& unpaired,
                                          const std::vector<MergePair>& pairs) {
  std::vector<CDrawingElement*> annotations;
  CollectAnnotations(other_root, annotations);
  for (const CComponentDefinition* definition : unpaired) {
    if (definition) CollectAnnotations(*definition, annotations);
  }
  if (annotations.empty()) return;
  CEntitySet attached;
  for (const CDrawingElement* annotation : annotations) CollectAttachedEntities(*annotation, attached);

  std::vector<CEntity*> ours;
  std::vector<CEntity*> theirs;
  for (const MergePair& pair : pairs) {
    if (pair.incoming == pair.ours) continue;
    std::vector<AttachedReference> references;
    for (CEntity* entity : attached) {
      if (entity->GetParent() == pair.incoming) references.push_back({entity});
    }
    // Elements are collected and sorted only for pairs that some annotation reaches into.
    if (references.empty()) continue;
    CollectElementsWithVertices(*pair.ours, ours);
    CollectElementsWithVertices(*pair.incoming, theirs);
    SortEntitiesById(ours);
    SortEntitiesById(theirs);
    for (AttachedReference& reference : references)
      reference.replacement = FindReplacement(reference.entity, theirs, ours);
    for (CDrawingElement* annotation : annotations) {
      for (const AttachedReference& reference : references) {
        if (IsAttachedTo(*annotation, reference.entity)) {
          ReplaceAttachedEntity(*annotation, reference.entity, reference.replacement);
        }
      }
    }
  }
}

void CDefinitionList::ResolvePairs(const std::vector<MergePair>& pairs, CDefinitionList& other_list) {
  // The instances move within the list's own model, whose back references are left as they are meanwhile.
  CBrixelonModel* model = GetModel();
  CBackReferenceMap* back_references = model ? &model->GetBackReferenceMap() : nullptr;
  if (back_references) back_references->SetEnabled(false);
  // Switches the map back on however the function is left, also when a move or an erase throws.
  const utils::ScopeExit switch_on([&] {
    if (back_references) back_references->SetEnabled(true);
  });
  for (const MergePair& pair : pairs) {
    // Taken off the other list first, so that it does not keep a pointer to a definition erased
    // below. One that is not listed there is passed over.
    const auto listed = std::find(other_list.definitions_.begin(), other_list.definitions_.end(), pair.incoming);
    if (listed != other_list.definitions_.end()) {
      other_list.Unlist(static_cast<size_t>(listed - other_list.definitions_.begin()));
    }
    // A definition that both lists hold is ours already.
    if (pair.incoming == pair.ours) continue;
    // The instances must leave before the definition is erased, so that they live on with ours as
    // their definition.
    pair.incoming->MoveInstancesTo(*pair.ours);
    pair.incoming->Erase();
  }
}

// Judges by position, not by identity or other properties. The type names must agree first, and
// each kind then has its own test.
bool AreEntitiesGeometricallyEqual(const CEntity* a, const CEntity* b) {
  if (!a || !b || a->GetTypeName() != b->GetTypeName()) return false;
  if (const CVertex* vertex = As<CVertex>(a)) return SamePosition(vertex, As<CVertex>(b));
  if (const CEdge* edge = As<CEdge>(a)) {
    const CEdge* other = As<CEdge>(b);
    // Start is compared with start and end with end, so an edge from (0,0,0) to (1,0,0) does not
    // equal its reverse.
    return other && SamePosition(edge->GetStartVertex(), other->GetStartVertex()) &&
           SamePosition(edge->GetEndVertex(), other->GetEndVertex());
  }
  if (const CFace* face = As<CFace>(a)) {
    const CFace* other = As<CFace>(b);
    // Only the planes are compared, so two faces with different outlines on one plane count as
    // equal.
    return other && face->GetPlane().IsEqual(other->GetPlane(), /*same_orientation=*/false, kTolerance);
  }
  if (const CComponentInstance* instance = As<CComponentInstance>(a)) {
    const CComponentInstance* other = As<CComponentInstance>(b);
    if (!other) return false;
    // Identity when both are placed alike. Offsets of 5 and 7 along one axis leave a shift of 2,
    // so those differ. Which definitions are placed plays no part.
    const CTransformation between = instance->GetTransformation().Inverse() * other->GetTransformation();
    return between.IsIdentityWithinTolerance();
  }
  if (const CConstructionLine* line = As<CConstructionLine>(a)) {
    const CConstructionLine* other = As<CConstructionLine>(b);
    return other && line->GetLineRange().point.IsEqualWithin(other->GetLineRange().point, kTolerance) &&
           line->GetLineRange().direction.IsEqual(other->GetLineRange().direction, kTolerance);
  }
  if (const CConstructionPoint* point = As<CConstructionPoint>(a)) {
    const CConstructionPoint* other = As<CConstructionPoint>(b);
    return other && point->GetPosition().IsEqualWithin(other->GetPosition(), kTolerance);
  }
  if (const CSectionPlane* plane = As<CSectionPlane>(a)) {
    const CSectionPlane* other = As<CSectionPlane>(b);
    return other && plane->GetPlane().IsEqual(other->GetPlane(), /*same_orientation=*/false, kTolerance);
  }
  // Texts, dimensions and other kinds have no test, so they equal nothing, not even themselves,
  // and an attachment to one finds no replacement.
  return false;
}
