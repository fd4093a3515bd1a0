#pragma once

#include "model/components/component.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

/// A model whose root a sketch draws into, seen through a recording view with options of its own, and a pick
/// helper looking through that view.
class TopologyDrawingTest : public ModelTest {
 protected:
  TopologyDrawingTest() {
    view.rendering_options = &options;
    view.model = &model;
    picker.view = &view;
  }

  CSectionPlane* AddSectionPlane(const CPlane3d& plane) {
    auto* section = new CSectionPlane;
    section->SetPlane(plane);
    root.AddElement(section);
    return section;
  }

  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
  CRenderingOptions options;
  recording::RecordingView view;
  recording::RecordingPickHelper picker;
};
