#pragma once

// The entity lists of a model, as a test walks them.

#include <utility>
#include <vector>

#include "brixelon/component_definition.h"
#include "brixelon/model.h"
#include "tests/support/outputs_of.h"

/// The model's root list, then the lists of its definitions of components and of groups.
inline std::vector<BXEntitiesHandle> ListsOf(BXModelHandle model) {
  std::vector<BXEntitiesHandle> lists = {ValueOf<BXEntitiesHandle>(model, BXModelGetEntities)};
  for (auto [number, get] : {std::pair{&BXModelGetNumComponentDefinitions, &BXModelGetComponentDefinitions},
                             std::pair{&BXModelGetNumGroupDefinitions, &BXModelGetGroupDefinitions}}) {
    for (BXComponentDefinitionHandle definition : CountedListOf<BXComponentDefinitionHandle>(model, number, get)) {
      lists.push_back(ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities));
    }
  }
  return lists;
}
