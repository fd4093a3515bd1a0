#include <vector>

#include "model/components/component.h"
#include "model/components/component_cs.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "quillo/utils/hash_tables.h"

namespace {

void LeaveLayer(CDrawingElement& element, const CLayer* layer) {
  if (!element.UsesDefaultLayer() && element.GetLayer() == layer) element.SetLayer(nullptr);
}

/// The drawing axes that a model holds outside its lists, which no walk of the lists reaches: its own, those it
/// places components with, and those of its scenes.
void LeaveLayerOutsideLists(const CBrixelonModel& model, const CLayer* layer) {
  if (CTavikCS* axes = model.GetAxes()) LeaveLayer(*axes, layer);
  if (CComponentCS* axes = model.GetComponentAxes()) LeaveLayer(*axes, layer);
  const CPageList* pages = model.GetPageListConst();
  if (!pages) return;
  for (CBrixelonPage* page : pages->GetPages()) {
    const auto* scene = DynamicDownCast<CViewPage>(page);
    if (CTavikCS* axes = scene ? scene->GetAxes() : nullptr) LeaveLayer(*axes, layer);
  }
}

}  // namespace

// The same walk as IsLayerUsed(): each definition once, from a stack of its own.
void CLayerManager::MoveElementsToDefaultLayer(const CLayer* layer, CComponent& component) {
  if (!layer) return;
  if (const CBrixelonModel* model = component.GetModel()) LeaveLayerOutsideLists(*model, layer);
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
