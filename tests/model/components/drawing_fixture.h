#pragma once

#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/scenes/rendering_options.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

/// A model with its options in a recording view, and helpers to fill its root with definitions and instances.
class DrawingTest : public ModelTest {
 protected:
  DrawingTest() {
    view.model = &model;
    view.rendering_options = &options;
    pick.view = &view;
  }

  /// Empty when every push of the view was popped and every changed state of the view and its helper is back.
  testing::AssertionResult IsBalanced() const { return view.IsBalanced(); }

  CComponentDefinition* NewDefinition(const char16_t* name) {
    CComponentDefinition* definition = CComponentDefinition::Create(name);
    root.GetDefinitionList()->AddDefinition(definition);
    return definition;
  }

  CComponentInstance* Place(CComponentDefinition& definition, CComponent& into,
                            const CTransformation& transformation = {}) {
    CComponentInstance* instance = definition.CreateInstance();
    into.AddElement(instance);
    instance->SetTransformation(transformation);
    return instance;
  }

  CComponent& root = *model.GetRootComponent();
  CRenderingOptions& options = *model.GetRenderingOptions();
  recording::RecordingView view;
  recording::RecordingDrawingHelper& helper = view.helper;
  recording::RecordingPickHelper pick;
};
