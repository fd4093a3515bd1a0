/*
 * Draws and picks a three-point polyline through recording helpers, which keep what was drawn and
 * stand in for a pointer or a window. Hidden state and section planes are varied to see what
 * remains visible or pickable.
 */
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "tests/support/model/model_test.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingPickHelper;
using recording::RecordingView;

class PolylineDrawing : public ModelTest {
 protected:
  PolylineDrawing() {
    // Makes two segments, along y = 0 and then x = 4; the path is not closed.
    for (const CPoint3d& point : {CPoint3d(0, 0, 0), CPoint3d(4, 0, 0), CPoint3d(4, 4, 0)}) polyline->AddPoint(point);
    model.GetRootComponent()->AddElement(polyline);
    view.rendering_options = &options;
  }

  CPolyline3d* polyline = new CPolyline3d;
  CRenderingOptions options;
  RecordingView view;
};

TEST_F(PolylineDrawing, AHiddenPolylineIsOneDashedStripWhileHiddenGeometryShows) {
  polyline->Draw(view);
  ASSERT_EQ(view.helper.primitives.size(), 1u);
  EXPECT_EQ(view.helper.primitives[0].kind, recording::RecordingDrawingHelper::kLineStrip);
  EXPECT_EQ(view.helper.primitives[0].vertices.size(), 3u);
  EXPECT_EQ(view.helper.primitives[0].line_stipple, 0);

  polyline->SetHidden(true);
  view.helper.primitives.clear();
  polyline->Draw(view);
  EXPECT_TRUE(view.helper.primitives.empty());
  options.SetDrawHidden(true);
  polyline->Draw(view);
  ASSERT_EQ(view.helper.primitives.size(), 1u);
  EXPECT_EQ(view.helper.primitives[0].line_stipple, 0x3333);
  // The helper's stipple is back at 0 after the strip, so later drawing is not dashed.
  EXPECT_EQ(view.helper.line_stipple, 0);
}

TEST_F(PolylineDrawing, PicksFollowTheSegmentsAndThePointsThatTheSectionPlanesLeave) {
  RecordingPickHelper pick;
  pick.SetPointPick(4, 2, 0.01);
  EXPECT_EQ(polyline->Pick(pick), 1);
  // This point lies on the diagonal from the last point back to the first, so a miss also shows
  // that no closing segment is picked.
  pick.SetPointPick(2, 2, 0.01);
  EXPECT_EQ(polyline->Pick(pick), 0);

  pick.SetWindowPick(PickMode::kWindow, -1, -1, 5, 5);
  EXPECT_EQ(polyline->Pick(pick), 1);
  // The window ends at y = 3 and leaves out (4, 4), so the hit is only partial.
  pick.SetWindowPick(PickMode::kWindow, -1, -1, 5, 3);
  EXPECT_EQ(polyline->Pick(pick), static_cast<int>(kPickPartial));

  // Beyond x = 3 only the last two points and a cut point remain, all in the window.
  auto* section = new CSectionPlane;
  section->SetPlane(CPlane3d(1, 0, 0, -3));
  model.GetRootComponent()->AddElement(section);
  CSectionPlaneStack stack;
  stack.PushLevel(section);
  pick.section_stack = &stack;
  // The window starts at x = 2.5 and leaves out (0, 0), yet holds all that the plane keeps: the
  // cut point (3, 0) and the last two points.
  pick.SetWindowPick(PickMode::kWindow, 2.5, -1, 5, 5);
  EXPECT_EQ(polyline->Pick(pick), 1);
  // At x = 10 the plane leaves nothing of the polyline, which gives 2 and not the 0 of a plain
  // miss.
  section->SetPlane(CPlane3d(1, 0, 0, -10));
  EXPECT_EQ(polyline->Pick(pick), 2);
}

}  // namespace
