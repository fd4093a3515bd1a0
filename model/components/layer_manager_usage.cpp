/*
 * Finds out whether anything in a component lies on a layer, and uses that to purge layers. The
 * search follows instances and definition lists down from the root component, and the purge erases
 * the layers for which it finds nothing.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "quillo/utils/hash_tables.h"

namespace {

bool LiesOn(const CDrawingElement& element, const CLayer* layer) {
  return !element.UsesDefaultLayer() && element.GetLayer() == layer;
}

}  // namespace

// Definitions are shared by many instances and nested in each other, so each is searched once, from a stack of its
// own. Any hit answers, so the order of the search does not matter.
bool CLayerManager::IsLayerUsed(const CLayer* layer, const CComponent& component) {
  // The starting component counts as searched at once, so a definition that leads back to it
  // cannot make the loop endless.
  utils::FlatHashSet<const CComponent*> searched{&component};
  std::vector<const CComponent*> pending{&component};
  const auto search_later = [&](const CComponent* next) {
    if (next && searched.insert(next).second) pending.push_back(next);
  };
  while (!pending.empty()) {
    const CComponent* current = pending.back();
    pending.pop_back();
    if (LiesOn(*current, layer)) return true;
    for (const CDrawingElement* element : current->GetElementSet()) {
      if (LiesOn(*element, layer)) return true;
      if (const auto* instance = DynamicDownCast<CComponentInstance>(element)) search_later(instance->GetDefinition());
    }
    // Listed definitions are searched even without an instance, so a layer used only inside an
    // unplaced definition is kept.
    if (const CDefinitionList* definitions = current->GetDefinitionList()) {
      for (const CComponentDefinition* definition : definitions->GetDefinitions()) search_later(definition);
    }
  }
  return false;
}

int CLayerManager::PurgeUnusedLayers(CBrixelonModel& model) {
  const CComponent* root = model.GetRootComponent();
  // Collected first, because RemoveLayerJournaled() changes layers_ and would upset a walk over
  // it.
  std::vector<CLayer*> unused;
  for (CLayer* layer : layers_) {
    // Without a root component, every layer but the default one counts as unused.
    if (layer && !CLayer::IsDefaultLayer(layer) && !(root && IsLayerUsed(layer, *root))) unused.push_back(layer);
  }
  int removed = 0;
  for (CLayer* layer : unused) {
    if (!RemoveLayerJournaled(layer)) continue;
    layer->Erase();
    ++removed;
  }
  return removed;
}
