#pragma once

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"

/// A new definition of the kind, added to the definition list of `root`.
inline CComponentDefinition* Define(CComponent& root, const char16_t* name,
                                    DefinitionKind kind = DefinitionKind::kComponent) {
  CComponentDefinition* definition = CComponentDefinition::Create(name, kind);
  root.GetDefinitionList()->AddDefinition(definition);
  return definition;
}

/// A new instance of the definition, added to the elements of `component`.
inline CComponentInstance* Place(CComponentDefinition& definition, CComponent& component) {
  CComponentInstance* instance = definition.CreateInstance();
  component.AddElement(instance);
  return instance;
}
