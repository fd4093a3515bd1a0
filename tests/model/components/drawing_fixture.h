#pragma once

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "tests/model/topology/drawing_fixture.h"
#include "tests/support/model/definitions.h"

/// The drawing fixture, with helpers to fill the root with definitions and their instances.
class DrawingTest : public TopologyDrawingTest {
 protected:
  CComponentDefinition* NewDefinition(const char16_t* name) { return Define(root, name); }

  CComponentInstance* Place(CComponentDefinition& definition, CComponent& into,
                            const CTransformation& transformation = {}) {
    CComponentInstance* instance = ::Place(definition, into);
    instance->SetTransformation(transformation);
    return instance;
  }
};
