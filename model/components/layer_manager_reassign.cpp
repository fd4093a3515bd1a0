#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "quillo/utils/hash_tables.h"

namespace {

void LeaveLayer(CDrawingElement& element, const CLayer* layer) {
  if (!element.UsesDefaultLayer() && element.GetLayer() == layer) element.SetLayer(nullptr);
}

}  // namespace

// The same walk as IsLayerUsed(): each definition once, from a stack of its own.
void CLayerManager::MoveElementsToDefaultLayer(const CLayer* layer, CComponent& component) {
  if (!layer) return;
  utils::FlatHashSet<const CComponent*> searched{&component};
  std::vector<CComponent*> pending{&component};
  const auto search_later = [&](CComponent* next) {
    if (next && searched.insert(next).second) pending.push_back(next);
  };
  while (!pending.empty()) {
    CComponent* current = pending.back();
    pending.pop_back();
    LeaveLayer(*current, layer);
    for (CDrawingElement* element : current->GetElementSet()) {
      LeaveLayer(*element, layer);
      if (auto* instance = DynamicDownCast<CComponentInstance>(element)) search_later(instance->GetDefinition());
    }
    if (const CDefinitionList* definitions = current->GetDefinitionList()) {
      for (CComponentDefinition* definition : definitions->GetDefinitions()) search_later(definition);
    }
  }
}
