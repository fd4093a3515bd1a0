/*
 * Counts what a component holds, by kind and by definition, both directly and through nested
 * placements. Compute() starts from one component and can add model-wide totals;
 * ComputeForInstances() starts from the definitions of the given instances. Both go through
 * CountRoots, where a Walk first visits the roots and then totals them. The results stay in the
 * count arrays and the name-sorted records, from which the getters read until the next Reset().
 */
#include "model/components/component_statistics.h"

#include <algorithm>
#include <set>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/materials/material_manager.h"
#include "model/scenes/bxm_style_manager.h"
#include "quillo/os/localization.h"
#include "quillo/utils/hash_tables.h"

namespace {

// GetKindName() indexes this table by kind, so its order must follow the kind constants.
constexpr const char* kKindNames[CComponentStatistics::kKindCount] = {
    "Edges",
    "Faces",
    "Component Instances",
    "Guides",
    "Guide Points",
    "Groups",
    "Images",
    "3d Polylines",
    "Section Planes",
    "Dimensions",
    "Text",
    "Classification Types",
    "Classified Entities",
    "Component Definitions",
    "Layers",
    "Materials",
    "Styles",
};

constexpr char16_t kClassificationDictionary[] = u"AppliedSchemaTypes";

/// The kind that counts an element of the type, or -1.
int KindOf(EntityType type) {
  switch (type) {
    case EntityType::kEdge:
      return CComponentStatistics::kEdges;
    case EntityType::kFace:
      return CComponentStatistics::kFaces;
    case EntityType::kComponentInstance:
      return CComponentStatistics::kComponentInstances;
    case EntityType::kConstructionLine:
      return CComponentStatistics::kGuides;
    case EntityType::kConstructionPoint:
      return CComponentStatistics::kGuidePoints;
    case EntityType::kGroup:
      return CComponentStatistics::kGroups;
    case EntityType::kImage:
      return CComponentStatistics::kImages;
    case EntityType::kPolyline3d:
      return CComponentStatistics::kPolylines;
    case EntityType::kSectionPlane:
      return CComponentStatistics::kSectionPlanes;
    case EntityType::kDimension:
    case EntityType::kDimensionLinear:
    case EntityType::kDimensionRadial:
      return CComponentStatistics::kDimensions;
    case EntityType::kText:
      return CComponentStatistics::kTexts;
    default:
      // Elements of other types are walked past without being counted.
      return -1;
  }
}

}  // namespace

// Nested counts are totals over placements, so a plain walk that descends into every placement costs as much as the
// placements multiply. The walk instead visits each component once, in the order the plain walk first meets them,
// and then hands each component's multiplicity down to the definitions it places, parents before children. Counts
// wrap at 32 bits.
struct CComponentStatistics::Walk {
  // One entry per placed instance or group, so a definition placed twice in a component appears
  // twice in its list.
  struct Placement {
    size_t node;
    DefinitionRecord* record;  // null for a group and for a definition without a record
  };
  struct Node {
    std::vector<CDrawingElement*> elements;
    // Elements of each kind that the component holds itself, without those of nested definitions.
    std::array<uint32_t, kElementKindCount> direct{};
    std::vector<Placement> placements;
    // How often the component was given as a root.
    uint32_t top_weight = 0;
    // How often it is placed beneath the roots, over all paths. It is complete once all the
    // components that place it have been totalled.
    uint32_t multiplicity = 0;
    // An open node is on the current path from the root, a done one has had all its elements read.
    enum class State { kNew, kOpen, kDone } state = State::kNew;
  };
  // The walk keeps its own stack of these instead of recursing, so deep nesting does not use up
  // the call stack.
  struct Frame {
    size_t node;
    size_t position;
  };

  explicit Walk(CComponentStatistics& statistics) : statistics_(statistics) {}

  // Adding a node can move the others in memory, so nodes are referred to by index, and a
  // reference into the list must not be held across this call.
  size_t NodeFor(const CComponent* component) {
    const auto [found, added] = index_.try_emplace(component, nodes_.size());
    if (added) {
      nodes_.emplace_back();
      component->GetElements(nodes_.back().elements);
    }
    return found->second;
  }

  void Visit(const CComponent* root) {
    const size_t start = NodeFor(root);
    ++nodes_[start].top_weight;
    // A root that was walked before, as a root or inside another one, needs no second walk; the
    // added weight is enough for Total().
    if (nodes_[start].state != Node::State::kNew) return;
    nodes_[start].state = Node::State::kOpen;
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.position == nodes_[frame.node].elements.size()) {
        nodes_[frame.node].state = Node::State::kDone;
        // A component is finished after everything it places, which is the order that Total()
        // reads backwards.
        finished_.push_back(frame.node);
        stack.pop_back();
        continue;
      }
      // The index is copied because pushing a child can move the stack and leave the frame
      // reference dangling. The position is advanced before that, so the parent resumes at its
      // next element.
      const size_t at = frame.node;
      CDrawingElement* element = nodes_[at].elements[frame.position++];
      if (!element) continue;
      const EntityType type = element->GetType();
      const int kind = KindOf(type);
      // An instance is counted here before its definition is looked at, so it counts even without
      // a definition or when it closes a cycle.
      if (kind >= 0) ++nodes_[at].direct[kind];
      if (type != EntityType::kComponentInstance && type != EntityType::kGroup) continue;
      const CComponentDefinition* definition = static_cast<CComponentInstance*>(element)->GetDefinition();
      if (!definition) continue;
      DefinitionRecord* record =
          type == EntityType::kComponentInstance ? statistics_.FindOrAddRecord(*definition) : nullptr;
      const size_t child = NodeFor(definition);
      // A definition placed inside itself would be counted without end; that placement adds nothing.
      if (nodes_[child].state == Node::State::kOpen) continue;
      // The placement is noted even when the child is already done; its contents are not read
      // again, but its multiplicity must grow.
      nodes_[at].placements.push_back({child, record});
      if (nodes_[child].state == Node::State::kNew) {
        nodes_[child].state = Node::State::kOpen;
        stack.push_back({child, 0});
      }
    }
  }

  // Say a root holds two instances of A, A holds three of B, and B holds four edges. A gets
  // multiplicity 2, and each of its three placements passes 2 on, so B gets 6 and adds 6 * 4 = 24
  // nested edges. A's record shows 2 placements, B's shows 0 and 6 nested.
  void Total() {
    // Backwards, each component comes before those it places, so its multiplicity is final when it
    // is handed down.
    for (auto node = finished_.rbegin(); node != finished_.rend(); ++node) {
      const Node& current = nodes_[*node];
      for (int kind = 0; kind < kElementKindCount; ++kind) {
        statistics_.counts_[kind] += current.top_weight * current.direct[kind];
        statistics_.nested_counts_[kind] += current.multiplicity * current.direct[kind];
      }
      for (const Placement& placement : current.placements) {
        nodes_[placement.node].multiplicity += current.top_weight + current.multiplicity;
        if (!placement.record) continue;
        placement.record->placements += current.top_weight;
        placement.record->nested_placements += current.multiplicity;
      }
    }
  }

  CComponentStatistics& statistics_;
  std::vector<Node> nodes_;
  /// Not walked, so it may go by address.
  utils::FlatHashMap<const CComponent*, size_t> index_;
  std::vector<size_t> finished_;
};

// The map points into the records, so the two must be cleared together.
void CComponentStatistics::Reset() {
  counts_.fill(0);
  nested_counts_.fill(0);
  records_.clear();
  record_of_.clear();
}

// A null component leaves all counts at zero. The component must be set before the model-wide
// counts, which read it without a check.
void CComponentStatistics::Compute(CComponent* component, bool full_count) {
  component_ = component;
  full_count_ = full_count;
  Reset();
  if (!component) return;
  CountRoots({component});
  if (!full_count) return;
  CountModelWide();
  CountClassifications();
}

// The contents of the definitions count as direct, and the given instances themselves are not
// counted. Two instances of one definition make it a root twice, so its contents count double.
void CComponentStatistics::ComputeForInstances(const CEntitySet& instances) {
  Reset();
  std::vector<const CComponent*> roots;
  for (CEntity* entity : instances) {
    if (!entity || !entity->IsKindOf(&CComponentInstance::kClass)) continue;
    if (const CComponentDefinition* definition = static_cast<CComponentInstance*>(entity)->GetDefinition()) {
      roots.push_back(definition);
    }
  }
  CountRoots(roots);
}

void CComponentStatistics::CountRoots(const std::vector<const CComponent*>& roots) {
  Walk walk(*this);
  // All roots are visited before the totals are made, because a later root may place a component
  // that an earlier one has already reached.
  for (const CComponent* root : roots) walk.Visit(root);
  walk.Total();
}

// Returns null for a definition whose name already has a record from another definition. The null
// stays in the map, so later calls give the same answer without searching, and those placements
// are left out of the records.
CComponentStatistics::DefinitionRecord* CComponentStatistics::FindOrAddRecord(const CComponentDefinition& definition) {
  const auto [found, added] = record_of_.try_emplace(&definition, nullptr);
  if (!added) return found->second;
  const quillo_ustring& name = definition.GetName();
  // The search finds the place that keeps the records sorted by name, which is the order the index
  // getters expose.
  const auto place = std::lower_bound(records_.begin(), records_.end(), name,
                                      [](const auto& record, const quillo_ustring& key) { return record->name < key; });
  if (place != records_.end() && (*place)->name == name) return nullptr;
  auto record = std::make_unique<DefinitionRecord>();
  record->name = name;
  // The record is held through a unique_ptr, so this address stays valid when later insertions
  // shift the list.
  found->second = record.get();
  records_.insert(place, std::move(record));
  return found->second;
}

void CComponentStatistics::CountModelWide() {
  uint32_t used = 0;
  if (const CDefinitionList* list = component_->GetDefinitionList()) {
    for (const CComponentDefinition* definition : list->GetDefinitions()) {
      // Counts definitions in use, not placements: one with five instances adds 1, one with none
      // adds nothing.
      if (definition && definition->GetKind() == DefinitionKind::kComponent && definition->GetInstanceCount() > 0) {
        ++used;
      }
    }
  }
  counts_[kComponentDefinitions] = used;
  if (const CMaterialManager* materials = component_->GetMaterialManager()) {
    counts_[kMaterials] = static_cast<uint32_t>(materials->GetCount());
  }
  if (const CLayerManager* layers = component_->GetLayerManager()) {
    counts_[kLayers] = static_cast<uint32_t>(layers->GetCount());
  }
  const CBrixelonModel* model = component_->GetModel();
  if (const CBxmStyleManager* styles = model ? model->GetStyleManager() : nullptr) {
    counts_[kStyles] = static_cast<uint32_t>(styles->GetCount());
  }
}

// A value without a text form throws its conversion error out of the count.
void CComponentStatistics::CountClassifications() {
  const CDefinitionList* list = component_->GetDefinitionList();
  if (!list) return;
  std::set<quillo_ustring> types;
  for (const CComponentDefinition* definition : list->GetDefinitions()) {
    if (!definition) continue;
    const auto* dictionary = static_cast<const CAttributeNamed*>(
        CEntity::FindAttribute(definition, EntityType::kAttributeNamed, kClassificationDictionary));
    if (!dictionary) continue;
    const auto instances = static_cast<uint32_t>(definition->GetInstanceCount());
    // Each instance of a definition with at least one entry counts as a classified entity.
    if (!dictionary->GetEntries().empty()) counts_[kClassifiedEntities] += instances;
    if (instances == 0) continue;
    // A type is the key joined with the text of its value. The set holds each once, so three
    // placed definitions with the same entry add one type.
    for (const auto& [key, value] : dictionary->GetEntries()) types.insert(key + value.GetString());
  }
  counts_[kClassificationTypes] = static_cast<uint32_t>(types.size());
}

quillo_ustring CComponentStatistics::GetKindName(int kind) const {
  if (kind < 0 || kind >= GetKindCount()) return {};
  return utils::GetLocalizedString(kKindNames[kind]);
}

int32_t CComponentStatistics::GetCount(int kind, bool include_nested) const {
  // An unknown kind reads as 0 rather than failing.
  if (kind < 0 || kind >= GetKindCount()) return 0;
  uint32_t count = counts_[kind];
  // The model-wide kinds have no nested share, and the nested counts cover element kinds alone, so
  // the test also keeps the index in range.
  if (include_nested && kind < kElementKindCount) count += nested_counts_[kind];
  return static_cast<int32_t>(count);
}

// The index follows the name order of the records and is valid until the next count; one out of
// range gives an empty name.
quillo_ustring CComponentStatistics::GetDefinitionName(int index) const {
  if (index < 0 || index >= GetDefinitionRecordCount()) return {};
  return records_[index]->name;
}

int32_t CComponentStatistics::GetDefinitionCount(int index, bool include_nested) const {
  if (index < 0 || index >= GetDefinitionRecordCount()) return 0;
  const DefinitionRecord& record = *records_[index];
  // For B in the example at Total() this gives 0 without nested placements and 6 with them.
  return static_cast<int32_t>(record.placements + (include_nested ? record.nested_placements : 0));
}
