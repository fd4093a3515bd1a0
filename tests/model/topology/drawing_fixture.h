#pragma once

#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

/// A model whose root a sketch draws into, seen through a recording view with the model's rendering options, and a
/// pick helper looking through that view.
class TopologyDrawingTest : public ModelTest {
 protected:
  TopologyDrawingTest() {
    view.rendering_options = &options;
    view.model = &model;
    picker.view = &view;
  }

  /// Empty when every push of the view was popped and every changed state of the view and its helper is back.
  testing::AssertionResult IsBalanced() const { return view.IsBalanced(); }

  CSectionPlane* AddSectionPlane(const CPlane3d& plane) {
    auto* section = new CSectionPlane;
    section->SetPlane(plane);
    root.AddElement(section);
    return section;
  }

  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
  CRenderingOptions& options = *model.GetRenderingOptions();
  recording::RecordingView view;
  recording::RecordingDrawingHelper& helper = view.helper;
  recording::RecordingPickHelper picker;
};
