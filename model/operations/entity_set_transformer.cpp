/*
 * Moves a set of entities together with all that depends on them. The first transform after a
 * reset gathers the dependents, sorts texts and dimensions into a map of codes and, in the rigid
 * modes, singles out instances that must keep their scale. Instances glued to a rigid one leave
 * the general list and follow their driver. The transform then handles the dependents one by one,
 * the annotations after them, and last the definition being edited. A separate helper turns a
 * short text into a dash pattern.
 */
#include "model/operations/entity_set_transformer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/annotations/dimension.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/relationship.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"

namespace {

template <typename T>
T* As(CEntity* entity) {
  return entity && entity->IsKindOf(&T::kClass) ? static_cast<T*>(entity) : nullptr;
}

bool IsAnnotation(CEntity* entity) { return As<CDimension>(entity) || As<CText>(entity); }

/// The driver of the first relationship in which the entity is driven, when that is a component instance.
CComponentInstance* FirstDriverInstance(const CEntity* entity, int& count) {
  std::vector<CRelationship*> relationships;
  count = entity->CollectRelationshipsAsDriven(relationships);
  if (relationships.empty()) return nullptr;
  return As<CComponentInstance>(relationships.front()->GetDriving());
}

/// The model of the first entity of the set that has one; the current model for a set of no model's entities.
CBrixelonModel* ModelOf(const CEntitySet& set) {
  for (const CEntity* entity : set) {
    if (CBrixelonModel* model = entity->GetModel()) return model;
  }
  return GetCurrentModel();
}

}  // namespace

void EntitySetTransformer::Reset(const CEntitySet& set) {
  Clear();
  set_.Assign(set);
}

void EntitySetTransformer::Reset(const std::vector<CEntity*>& entities) {
  Clear();
  set_.InsertVector(entities);
}

void EntitySetTransformer::Reset(CEntity* entity) {
  Clear();
  set_.Insert(entity);
}

// Empties what was gathered along with the set but leaves the options, so a mode chosen earlier
// holds for the next set. The empty dependents make the next transform gather again.
void EntitySetTransformer::Clear() {
  set_.Clear();
  dependents_.Clear();
  rigid_instances_.Clear();
  glue_map_.clear();
  annotation_map_.clear();
}

bool EntitySetTransformer::ResetOptions() {
  mode_ = 0;
  keep_instances_rigid_ = false;
  ignore_definition_paths_ = true;
  update_curves_ = true;
  return true;
}

// Only modes 3 and 4 keep instances rigid, and each call decides this afresh. The mode must be set
// before the first transform of a set, because the rigid instances are gathered then and kept.
void EntitySetTransformer::SetMode(int32_t mode) {
  mode_ = mode;
  keep_instances_rigid_ = mode == 3 || mode == 4;
}

// Zero says that the entity is not an annotation of this set, which is how TransformInternal()
// tells what to leave for its second loop.
int32_t EntitySetTransformer::GetAnnotationCode(const CEntity* entity) const {
  if (!entity) return 0;
  const auto found = annotation_map_.find(EntityKey<CEntity>::ForSerial(entity->GetSerial()));
  return found == annotation_map_.end() ? 0 : found->second;
}

void EntitySetTransformer::CollectDependents(bool rigid) {
  dependents_.Clear();
  rigid_instances_.Clear();
  glue_map_.clear();
  std::vector<CComponentInstance*> set_instances;
  for (CEntity* entity : set_.ToVector()) {
    entity->CollectDependents(dependents_);
    if (CComponentInstance* instance = As<CComponentInstance>(entity)) set_instances.push_back(instance);
  }
  // The set's own annotations go in first, and try_emplace keeps an existing entry. A text that is
  // both in the set and a dependent thus keeps kInSetAndDependent when the loop over the
  // dependents meets it.
  for (CEntity* entity : set_) {
    if (IsAnnotation(entity)) {
      annotation_map_.try_emplace(entity, dependents_.Contains(entity) ? kInSetAndDependent : kInSetOnly);
    }
  }
  for (CEntity* entity : dependents_) {
    if (IsAnnotation(entity)) annotation_map_.try_emplace(entity, kDependentOnly);
  }
  if (!rigid) return;
  // An instance that is merely dragged along, and was not itself chosen, is the one held rigid.
  for (CEntity* entity : dependents_) {
    CComponentInstance* const instance = As<CComponentInstance>(entity);
    if (instance && !set_.Contains(instance)) rigid_instances_.Insert(instance);
  }
  // With the option off, chosen instances whose definition has a path are held rigid too.
  if (!ignore_definition_paths_) {
    for (CComponentInstance* instance : set_instances) {
      const CComponentDefinition* const definition = instance->GetDefinition();
      if (definition && !definition->GetPath().IsEmpty()) rigid_instances_.Insert(instance);
    }
  }
  CollectGlue();
}

// Finds the rigid instances that are driven by other rigid ones and hangs them on the instance at
// the head of the chain. If A drives B and B drives C, all rigid, then B and C leave both sets and
// the entry of A holds the two of them.
void EntitySetTransformer::CollectGlue() {
  std::vector<CComponentInstance*> driven;
  for (CComponentInstance* instance : rigid_instances_) {
    int count = 0;
    CComponentInstance* const driver = FirstDriverInstance(instance, count);
    if (driver && rigid_instances_.Contains(driver)) driven.push_back(instance);
  }
  // Removal waits for a loop of its own. Taking B out while the first loop ran would disturb the
  // iteration, and C would no longer find its driver among the rigid instances.
  for (CComponentInstance* instance : driven) {
    rigid_instances_.Remove(instance);
    dependents_.Remove(instance);
  }
  for (CComponentInstance* instance : driven) {
    const CComponentInstance* current = instance;
    // A chain of single drivers ends at a rigid instance or leaves nothing; a cycle of plain instances ends too.
    for (size_t steps = 0; steps <= static_cast<size_t>(dependents_.GetCount()) + driven.size(); ++steps) {
      int count = 0;
      CComponentInstance* const driver = FirstDriverInstance(current, count);
      // The chain is followed only while there is exactly one driver and it is an instance, since
      // with several drivers there is no single one to follow.
      if (count != 1 || !driver) break;
      if (rigid_instances_.Contains(driver)) {
        glue_map_[driver].push_back(instance);
        break;
      }
      current = driver;
    }
  }
}

void EntitySetTransformer::Transform(const CTransformation& transformation) {
  TransformInternal(transformation, CTransformation(), nullptr);
}

void EntitySetTransformer::TransformInPath(const CTransformation& transformation, ITavikView* path) {
  TransformInternal(transformation, CTransformation(), path);
}

void EntitySetTransformer::TransformRigidInstance(CComponentInstance* instance, const CTransformation& transformation) {
  // The former placement is read before anything changes: its scales are put back after the move,
  // and its inverse is needed for the followers.
  const CTransformation former = instance->GetTransformation();
  const CVector3d scales = former.GetScales();
  instance->ApplyTransform(transformation);
  instance->SetScale(scales.x, scales.y, scales.z);
  instance->Orthogonalize();
  const auto glued = glue_map_.find(EntityKey<CComponentInstance>::ForSerial(instance->GetSerial()));
  if (glued == glue_map_.end()) return;
  // The followers take what the driver really did, after its scale was restored, and not the
  // transformation asked for. A driver at x = 5 that ends at x = 15 gives a follow of 15 - 5 = 10
  // along x.
  const CTransformation follow = instance->GetTransformation() * former.Inverse();
  for (CComponentInstance* follower : glued->second) {
    const CVector3d own_scales = follower->GetTransformation().GetScales();
    follower->ApplyTransform(follow);
    follower->SetScale(own_scales.x, own_scales.y, own_scales.z);
    follower->Orthogonalize();
  }
}

void EntitySetTransformer::TransformVertex(CVertex* vertex, const CTransformation& transformation) {
  const CPoint3d former = vertex->GetPosition();
  const CPoint3d moved = transformation * former;
  std::vector<CCurve*> told;
  for (CEdge* edge : vertex->GetEdges()) {
    CCurve* const curve = edge->GetCurve();
    // Curves whose edge is itself a dependent are left out, since they are not being bent by a
    // vertex moving away from them. The told list keeps a curve with two edges at this vertex from
    // being moved twice.
    if (!curve || dependents_.Contains(edge) || std::find(told.begin(), told.end(), curve) != told.end()) continue;
    told.push_back(curve);
    CPoint3d scratch = former;
    curve->MoveVertexTo(vertex, scratch, moved);
  }
  // A curve may have moved the vertex already; it goes to the position computed before, not a second step.
  if (told.empty()) {
    // No curve was told, so nothing else has moved the vertex. In the other branch, a vertex at x
    // = 1 shifted by 2 may already stand at 3, and applying the transformation again would take it
    // to 5.
    vertex->ApplyTransform(transformation);
  } else {
    vertex->SetPosition(moved);
  }
}

void EntitySetTransformer::TransformInternal(const CTransformation& transformation, const CTransformation& /*second*/,
                                             ITavikView* path) {
  // The dependents are gathered once and reused, so repeated transforms of one set move the same
  // entities. Change the set through Reset(), which forces a new gathering.
  if (dependents_.IsEmpty()) CollectDependents(keep_instances_rigid_);
  // The loop runs over a copy of the set, so changes to the set while entities are being moved
  // cannot upset it.
  for (CEntity* entity : dependents_.ToVector()) {
    // Annotations wait for the loop over the map. That loop also reaches those that are in the set
    // but not among the dependents, and it passes on the mode and code that they need.
    if (GetAnnotationCode(entity) != 0) continue;
    if (CComponentInstance* instance = As<CComponentInstance>(entity)) {
      if (keep_instances_rigid_ && rigid_instances_.Contains(instance)) {
        TransformRigidInstance(instance, transformation);
      } else {
        instance->ApplyTransform(transformation);
      }
    } else if (CVertex* vertex = As<CVertex>(entity); vertex && update_curves_) {
      TransformVertex(vertex, transformation);
    } else {
      entity->ApplyTransform(transformation);
    }
    // This follows the move, so whatever depends on the element is refreshed from its new place.
    // Followers moved with a rigid driver do not pass here, as they left the dependents.
    if (CDrawingElement* element = As<CDrawingElement>(entity)) element->InvalidateDependents();
  }
  for (const auto& [key, code] : annotation_map_) {
    if (CDimension* dimension = As<CDimension>(key.get())) {
      dimension->TransformGeometry(transformation, mode_, code);
    } else if (CText* text = As<CText>(key.get())) {
      // Every text here takes the first transformation; its option byte only marks it for pinning to the screen
      // when an instance is exploded, which needs the anchor where the text shows.
      text->ApplyTransform(transformation, mode_, code, path);
    }
  }
  if (CBrixelonModel* model = ModelOf(dependents_)) {
    // The cast gives null when the active entities are not a definition, and then nothing more is
    // told. Otherwise the definition's dependents are invalidated once for the whole move.
    if (CComponentDefinition* definition = As<CComponentDefinition>(model->GetActiveEntities())) {
      definition->InvalidateDependents();
    }
  }
}

// The text has to match a key exactly; nothing is trimmed or repeated to fit. One to four hyphens
// all give 0x3333, but "_" gives 0xF0F0 and "__" gives 0xFF00, and "-.-" has an entry apart from
// "-.-.".
uint16_t DashPatternFromText(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, uint16_t>, 19> kPatterns = {{
      {"-", 0x3333},    {"--", 0x3333},   {"---", 0x3333},  {"----", 0x3333}, {".", 0x8888},
      {"..", 0x8888},   {"...", 0x8888},  {"....", 0x8888}, {"_", 0xF0F0},    {"__", 0xFF00},
      {"___", 0xFFF0},  {"____", 0xFFFF}, {"-.", 0xE4E4},   {"-.-.", 0xE4E4}, {"_.", 0xF840},
      {"_._.", 0xF840}, {"- -", 0xC0C0},  {"-.-", 0x1C47},  {". .", 0x8080},
  }};
  // No key is longer than four characters, so longer text is turned away before the search. Zero
  // is not among the patterns, so it can stand for text that names none.
  if (text.empty() || text.size() > 4) return 0;
  for (const auto& [key, pattern] : kPatterns) {
    if (key == text) return pattern;
  }
  return 0;
}
