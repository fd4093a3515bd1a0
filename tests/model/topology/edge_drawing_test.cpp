#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/entity/instance_path.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "quillo/geometry/line_range3d.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingPickHelper;
using recording::RecordingView;

class EdgeDrawing : public ModelTest {
 protected:
  EdgeDrawing() {
    view.rendering_options = &options;
    view.model = &model;
  }

  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
  CRenderingOptions options;
  RecordingView view;
};

TEST_F(EdgeDrawing, OnlyFreeEdgesAreDrawnWhenTheOptionsAskForThem) {
  sketch.Face(Square(0, 0, 1));
  CEdge* used = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  CEdge* free = sketch.EdgeBetween({5, 5, 0}, {6, 5, 0});
  options.SetEdgeDisplayMode(2);
  used->Draw(view);
  EXPECT_TRUE(view.items.empty());
  free->Draw(view);
  ASSERT_EQ(view.ItemsOfKind("DrawSegment").size(), 1u);
  EXPECT_NEAR(view.items[0].end.x, 6, 1e-12);

  // In a shaded mode with edges and silhouettes off only a selected edge shows.
  options.SetEdgeDisplayMode(0);
  options.SetDrawSilhouettes(false);
  EXPECT_FALSE(free->IsDisplayed(&view));
  free->SetSelected(true);
  EXPECT_TRUE(free->IsDisplayed(&view));
}

TEST_F(EdgeDrawing, AnEdgeInASectionPlaneIsLeftToTheCut) {
  CEdge* in_plane = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  CEdge* across = sketch.EdgeBetween({0, 0, 0}, {0, 0, 1});
  auto* section = new CSectionPlane;
  root.AddElement(section);
  CSectionPlaneStack stack;
  stack.PushLevel(section);
  view.section_plane_stack = &stack;
  in_plane->Draw(view);
  EXPECT_TRUE(view.items.empty());
  across->Draw(view);
  EXPECT_EQ(view.items.size(), 1u);
}

TEST_F(EdgeDrawing, TheDepthCueWidensNearLines) {
  CEdge* edge = sketch.EdgeBetween({-1, 0, 70}, {1, 0, 70});
  CViewDefinition camera({0, 0, 100}, {0, 0, 0}, {0, 1, 0});
  camera.SetClipping(10, 110);  // the edge lies at a fifth of the depth
  view.camera = &camera;
  view.detail_pass = true;
  view.style_flags = kViewStylesEdges;
  options.SetDrawDepthQue(true);
  struct Case {
    int32_t widest;
    double width;
  };
  // Width 2 draws its nearest band as 3 does.
  for (const Case& test : {Case{5, 4}, Case{10, 6}, Case{2, 3}, Case{3, 3}}) {
    SCOPED_TRACE(test.widest);
    options.SetDepthQueWidth(test.widest);
    view.items.clear();
    edge->Draw(view);
    ASSERT_EQ(view.items.size(), 2u);  // the plain line, then the styled one
    EXPECT_EQ(view.items[1].width, test.width);
  }
}

TEST_F(EdgeDrawing, ASoftEdgeBetweenFacesThatFaceTheViewerIsNeitherDrawnNorPickedUnlessShown) {
  sketch.Face(Square(0, 0, 1));
  sketch.Face({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
  CEdge* shared = sketch.EdgeBetween({1, 0, 0}, {1, 1, 0});
  CEdge* outline = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  shared->SetSoft(true);
  outline->SetSoft(true);
  view.style_flags = kViewStylesEdges;
  options.SetDrawSilhouettes(true);  // an edge effect, so that the styled pass runs

  // The plain pass leaves soft edges out, and the styled pass draws only the one on the outline.
  shared->Draw(view);
  EXPECT_TRUE(view.items.empty());
  outline->Draw(view);
  EXPECT_EQ(view.items.size(), 1u);

  RecordingPickHelper pick;
  pick.view = &view;
  pick.SetPointPick(1, 0.5, 0.01);
  EXPECT_EQ(shared->Pick(pick), 0);
  pick.includes_soft_edges = true;
  pick.SetWindowPick(PickMode::kWindow, 0.5, -1, 1.5, 2);
  EXPECT_EQ(shared->Pick(pick), 1);
  options.SetDrawHidden(true);
  pick.SetPointPick(1, 0.5, 0.01);
  EXPECT_EQ(shared->Pick(pick), 1);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(EdgeDrawing, ASoftOutlineTakesTheSilhouetteWidthOnlyWhenSilhouettesAreDrawn) {
  sketch.Face(Square(0, 0, 1));
  CEdge* outline = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  outline->SetSoft(true);
  view.style_flags = kViewStylesEdges;
  view.detail_pass = true;
  options.SetSilhouetteWidth(5);
  options.SetDrawDepthQue(true);  // an edge effect that leaves the width alone
  options.SetDepthQueWidth(1);
  for (const auto& [silhouettes, width] : {std::pair{true, 5.0}, std::pair{false, 1.0}}) {
    SCOPED_TRACE(silhouettes);
    options.SetDrawSilhouettes(silhouettes);
    view.items.clear();
    outline->Draw(view);
    EXPECT_EQ(view.ItemsOfKind("DrawSegment").size(), 1u);
    EXPECT_EQ(view.line_width, width);
  }
}

/// A pixel covers more of the model beyond x = 5 than before it, as when the far end lies deeper in a perspective.
class DeepeningView : public RecordingView {
 public:
  CVector3d GetPixelExtent(double pixels, const CPoint3d& point) override {
    const double length = pixels * (point.x > 5 ? far_pixel : 0.05);
    return {length, length, length};
  }
  double far_pixel = 0.05;
};

TEST_F(EdgeDrawing, LinesExtendAtTheirCornersUnlessEitherEndWouldPassHalfTheLength) {
  CEdge* edge = sketch.EdgeBetween({0, 0, 0}, {10, 0, 0});
  sketch.EdgeBetween({0, 0, 0}, {0, 1, 0});
  sketch.EdgeBetween({10, 0, 0}, {10, 1, 0});
  DeepeningView deep;
  deep.rendering_options = &options;
  deep.model = &model;
  deep.style_flags = kViewStylesEdges;
  options.SetDrawSilhouettes(true);  // an edge effect, so that the styled pass runs
  options.SetExtendLines(true);
  options.SetLineExtension(10);
  struct Case {
    double far_pixel;
    double start_x, end_x;
  };
  // Ten pixels are half a unit near the start; beyond the middle they are half a unit, or ten, past the limit of five.
  for (const Case& c : {Case{0.05, -0.5, 10.5}, Case{1.0, 0, 10}}) {
    SCOPED_TRACE(c.far_pixel);
    deep.far_pixel = c.far_pixel;
    deep.items.clear();
    edge->Draw(deep);
    const std::vector<recording::DrawnItem> segments = deep.ItemsOfKind("DrawSegment");
    ASSERT_EQ(segments.size(), 2u);  // the plain line, then the styled one
    EXPECT_NEAR(segments[1].start.x, c.start_x, 1e-12);
    EXPECT_NEAR(segments[1].end.x, c.end_x, 1e-12);
  }
}

TEST_F(EdgeDrawing, APickRayMeetsTheEdgeOnlyInFrontOfItsStart) {
  CEdge* edge = sketch.EdgeBetween({0, 0, 0}, {2, 0, 0});
  CInstancePath path;
  CPoint3d point;
  const CLineRange3d down(CLine3d({1, 0, 5}, {0, 0, -1}), false, true);
  EXPECT_TRUE(edge->IntersectPickRay(down, 1, point, path, false));
  EXPECT_NEAR(point.x, 1, 1e-12);
  const CLineRange3d behind(CLine3d({1, 0, -0.002}, {0, 0, -1}), false, true);
  EXPECT_FALSE(edge->IntersectPickRay(behind, 1, point, path, false));
  const CLineRange3d beside(CLine3d({1, 0.01, 5}, {0, 0, -1}), false, true);
  EXPECT_FALSE(edge->IntersectPickRay(beside, 1, point, path, false));
  edge->SetHidden(true);
  EXPECT_FALSE(edge->IntersectPickRay(down, 1, point, path, true));
}

}  // namespace
