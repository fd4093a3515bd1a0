#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/scenes/rendering_options.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

/// The recording helper with the winding, depth function, stencil and scene states that component drawing changes.
class StateRecordingHelper : public recording::RecordingDrawingHelper {
 public:
  int32_t GetFrontFace() override { return front_face.Get(); }
  void SetFrontFace(int32_t winding) override {
    log.Add("SetFrontFace", std::to_string(winding));
    front_face.Set(winding);
  }
  int32_t GetDepthFunc() override { return depth_func.Get(); }
  void SetDepthFunc(int32_t function) override {
    log.Add("SetDepthFunc", std::to_string(function));
    depth_func.Set(function);
  }
  bool IsStencilTestEnabled() override { return stencil_test.Get(); }
  void EnableStencilTest(bool on) override {
    log.Add("EnableStencilTest", on ? "true" : "false");
    stencil_test.Set(on);
  }
  void SetSceneFlag(bool on) override {
    log.Add("SetSceneFlag", on ? "true" : "false");
    scene_flag.Set(on);
  }
  uint16_t GetLineStipple() override { return stipple.Get(); }
  void SetLineStipple(uint16_t pattern) override {
    log.Add("SetLineStipple", std::to_string(pattern));
    stipple.Set(pattern);
  }
  const uint8_t* GetPolygonStipple() override { return polygon.Get().empty() ? nullptr : polygon.Get().data(); }
  void SetPolygonStipple(const uint8_t* pattern) override {
    log.Add("SetPolygonStipple", pattern ? "pattern" : "none");
    polygon.Set(pattern ? std::vector<uint8_t>(pattern, pattern + kPolygonStippleSize) : std::vector<uint8_t>());
  }

  /// Empty when the base helper's states and these are all back as they started.
  std::string AllFaults() const {
    std::string faults = Faults();
    const auto add = [&](const char* name, bool restored) {
      if (!restored) faults += std::string(faults.empty() ? "" : "; ") + name + " was not put back";
    };
    add("front face", front_face.IsRestored());
    add("depth function", depth_func.IsRestored());
    add("stencil test", stencil_test.IsRestored());
    add("scene flag", scene_flag.IsRestored());
    add("line stipple", stipple.IsRestored());
    add("polygon stipple", polygon.IsRestored());
    return faults;
  }

  recording::RestoredState<int32_t> front_face{kCounterClockwise};
  recording::RestoredState<int32_t> depth_func{kLess};
  recording::RestoredState<bool> stencil_test{false};
  recording::RestoredState<bool> scene_flag{false};
  recording::RestoredState<uint16_t> stipple{0};
  recording::RestoredState<std::vector<uint8_t>> polygon{{}};
};

/// A model with its options in a recording view, and helpers to fill its root with definitions and instances.
class DrawingTest : public ModelTest {
 protected:
  DrawingTest() {
    view.model = &model;
    view.rendering_options = &options;
    view.drawing_helper = &helper;
    pick.view = &view;
  }

  /// Empty when every push of the view was popped and every changed state is back, the extra states included.
  testing::AssertionResult IsBalanced() const {
    std::string faults = view.Faults();
    if (const std::string extra = helper.AllFaults(); !extra.empty()) faults += (faults.empty() ? "" : "; ") + extra;
    if (faults.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << faults;
  }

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
  StateRecordingHelper helper;
  recording::RecordingPickHelper pick;
};
