/*
 * Checks how guide lines and guide points are drawn and picked: dash patterns, open and bounded
 * ranges, lines seen end on, hiding, the detail pass and clipping by section planes. The tests set
 * flags on the fixture's options, view and picker, call Draw or Pick directly, and read what the
 * recording view and helper collected. Those records pile up over several draws, so a test either
 * clears them or counts on the sum.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "tests/model/components/drawing_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using GuideDrawing = DrawingTest;

TEST_F(GuideDrawing, GuideLinesDashByTheirOwnPatternElseByWhetherTheyAreHidden) {
  struct Case {
    uint16_t own;
    bool hidden;
    uint16_t drawn;
  };
  // Without this, the cases with a hidden line might not be drawn and there would be no pattern to
  // compare.
  options.SetDrawHidden(true);
  // An own pattern of 0 means that the line has none, so the pattern follows from the hidden flag;
  // 0x00FF is used as it is, even on a hidden line.
  for (const Case& c : {Case{0, false, 0x0F0F}, Case{0, true, 0x3333}, Case{0x00FF, true, 0x00FF}}) {
    auto* line = new CConstructionLine(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0));
    root.AddElement(line);
    line->SetStipple(c.own);
    line->SetHidden(c.hidden);
    // Clears what the previous case recorded, so that exactly one item is expected per pass.
    view.items.clear();
    line->Draw(view);
    const std::vector<recording::DrawnItem> drawn = view.ItemsOfKind("DrawLine");
    ASSERT_EQ(drawn.size(), 1u) << c.own << " " << c.hidden;
    EXPECT_EQ(drawn[0].stipple, c.drawn);
    EXPECT_EQ(helper.line_stipple, 0) << "the line stipple is reset to solid";
  }
}

TEST_F(GuideDrawing, AGuideLineIsARayOrASegmentAsItsRangeIsBounded) {
  CConstructionLine unbounded(CPoint3d(1, 0, 0), CVector3d(1, 0, 0));
  unbounded.Draw(view);
  // The two flags tell whether the range is open at its start and at its end. Here the start is
  // bounded, at parameter 2 from x = 1, which is x = 3.
  CLineRange3d from_start(CLine3d(CPoint3d(1, 0, 0), CVector3d(1, 0, 0)), false, true);
  from_start.t_min = 2;
  CConstructionLine(from_start).Draw(view);
  // Open at the start and bounded at the end, again at x = 3. A ray needs a fixed origin, so it is
  // drawn from that end with the direction turned round to -1.
  CLineRange3d to_end(CLine3d(CPoint3d(1, 0, 0), CVector3d(1, 0, 0)), true, false);
  to_end.t_max = 2;
  CConstructionLine(to_end).Draw(view);
  const std::vector<recording::Call> rays = view.log.Find("DrawRay");
  ASSERT_EQ(rays.size(), 3u);
  EXPECT_THAT(rays[0].arguments, testing::HasSubstr("true")) << "open at both ends";
  const std::vector<recording::DrawnItem> items = view.ItemsOfKind("DrawRay");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_THAT(items[1].start, PointNear(3, 0, 0));
  EXPECT_THAT(items[2].start, PointNear(3, 0, 0));
  EXPECT_THAT(items[2].end - items[2].start, VectorNear(-1, 0, 0, 1e-9)) << "from the bounded end backwards";
}

TEST_F(GuideDrawing, ALineSeenEndOnIsAPointOnlyWhenMarkedSoft) {
  CViewDefinition camera;
  view.camera = &camera;
  // The eye is on the z axis and the line runs along that axis, so it is seen exactly end on.
  view.eye = CPoint3d(0, 0, 100);
  CConstructionLine line(CPoint3d(0, 0, 0), CVector3d(0, 0, 1));
  line.Draw(view);
  EXPECT_FALSE(view.log.Has("DrawPoint"));
  EXPECT_FALSE(view.log.Has("DrawRay"));
  line.SetSoft(true);
  line.Draw(view);
  const std::vector<recording::DrawnItem> points = view.ItemsOfKind("DrawPoint");
  ASSERT_EQ(points.size(), 1u);
  // The point is put in front of the eye at 1.001 times the near distance, just beyond the near
  // plane, so that the plane does not cut it off.
  EXPECT_THAT(points[0].start, PointNear(0, 0, 100 - 1.001 * camera.GetNear()));
}

TEST_F(GuideDrawing, HidingConstructionGeometryHidesGuidesAndTheirDisplay) {
  // Guide points are drawn in the detail pass, so without this flag the point would stay undrawn
  // whatever the option says.
  view.detail_pass = true;
  auto* line = new CConstructionLine(CPoint3d(), CPoint3d(1, 0, 0));
  auto* point = new CConstructionPoint(CPoint3d(2, 0, 0));
  root.AddElement(line);
  root.AddElement(point);
  options.SetHideConstructionGeometry(true);
  EXPECT_FALSE(line->IsDisplayed(&view));
  EXPECT_FALSE(point->IsDisplayed(&view));
  // Draw is called directly, without asking IsDisplayed first, to show that it respects the option
  // by itself.
  line->Draw(view);
  point->Draw(view);
  EXPECT_TRUE(view.items.empty());
  EXPECT_TRUE(helper.primitives.empty());
}

TEST_F(GuideDrawing, AGuidePointIsACrossOfSixPixelsWithItsDottedLineInTheDetailPass) {
  CViewDefinition camera(CPoint3d(0, 0, 100), CPoint3d(), CVector3d(0, 1, 0));
  view.camera = &camera;
  // The first point is the position, where the cross goes; the second is the far end of the dotted
  // line, from which the segment is drawn.
  CConstructionPoint point(CPoint3d(5, 0, 0), CPoint3d(1, 0, 0));
  point.Draw(view);
  EXPECT_TRUE(helper.primitives.empty()) << "guide points belong to the detail pass";
  view.detail_pass = true;
  point.Draw(view);
  ASSERT_EQ(helper.primitives.size(), 1u);
  const recording::Primitive& cross = helper.primitives[0];
  EXPECT_EQ(cross.kind, recording::RecordingDrawingHelper::kLines);
  // Four vertices drawn as separate lines make the two strokes, each 6 pixels long at the pixel
  // size of the view.
  ASSERT_EQ(cross.vertices.size(), 4u);
  EXPECT_NEAR(cross.vertices[0].DistanceTo(cross.vertices[1]), 6 * view.pixel_size, 1e-9);
  EXPECT_NEAR(cross.vertices[2].DistanceTo(cross.vertices[3]), 6 * view.pixel_size, 1e-9);
  const std::vector<recording::DrawnItem> lines = view.ItemsOfKind("DrawSegment");
  // The items are not cleared between the two draws, so this counts one segment over both passes.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0].start, PointNear(1, 0, 0));
  // The stipple is set twice: once for the dotted line and once more afterwards.
  EXPECT_TRUE(helper.log.HasInOrder({"SetLineStipple", "SetLineStipple"}));
  EXPECT_TRUE(IsBalanced());
}

TEST_F(GuideDrawing, SectionPlanesClipGuidesInDrawingAndPicking) {
  auto* plane = new CSectionPlane;
  plane->SetPlane(CPlane3d(CVector3d(1, 0, 0), -4));  // keeps x >= 4
  root.AddElement(plane);
  CSectionPlaneStack stack;
  stack.PushLevel(plane);
  // View and picker each have their own pointer to the stack; both must be set for drawing and
  // picking to be cut alike.
  view.section_plane_stack = &stack;
  picker.section_stack = &stack;
  view.detail_pass = true;

  // At x = 1 the point is on the cut side of x >= 4, and it has no line that could reach across.
  CConstructionPoint behind(CPoint3d(1, 0, 0));
  behind.Draw(view);
  EXPECT_TRUE(helper.primitives.empty());
  EXPECT_EQ(behind.Pick(picker), 2);

  // The position is cut away as before, but the line to x = 9 crosses the plane, so its part from
  // 4 to 9 stays and can be picked at x = 5.
  CConstructionPoint shown_by_line(CPoint3d(1, 0, 0), CPoint3d(9, 0, 0));
  picker.SetPointPick(5, 0, 0.01);
  EXPECT_EQ(shown_by_line.Pick(picker) & kPickHit, kPickHit) << "the part of the line in front";
  shown_by_line.Draw(view);
  const std::vector<recording::DrawnItem> lines = view.ItemsOfKind("DrawSegment");
  ASSERT_EQ(lines.size(), 1u);
  // The segment runs from the far end at 9 towards the position at 1 and is cut short at the
  // plane.
  EXPECT_THAT(lines[0].end, PointNear(4, 0, 0));
  EXPECT_TRUE(helper.primitives.empty()) << "the position itself is cut away";

  // Ends at x = 3 and so lies wholly behind the plane; it gives the same pick result as the point
  // behind it, and nothing is drawn.
  CConstructionLine cut_away(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0));
  EXPECT_EQ(cut_away.Pick(picker), 2);
  cut_away.Draw(view);
  EXPECT_TRUE(view.ItemsOfKind("DrawLine").empty());
}

TEST_F(GuideDrawing, GuideLinesPickAsTheirRangeReaches) {
  struct Case {
    double x;
    bool hit;
  };
  CConstructionLine segment(CPoint3d(1, 0, 0), CPoint3d(4, 0, 0));
  CLineRange3d ray_range(CLine3d(CPoint3d(1, 0, 0), CVector3d(1, 0, 0)), false, true);
  CConstructionLine ray(ray_range);
  // The segment covers x from 1 to 4, so 0.5 and 4.5 miss on either side and 2 hits.
  for (const Case& c : {Case{0.5, false}, Case{2, true}, Case{4.5, false}}) {
    picker.SetPointPick(c.x, 0, 0.01);
    EXPECT_EQ((segment.Pick(picker) & kPickHit) != 0, c.hit) << c.x;
  }
  // The ray starts at the same place but is open at its end, so it is still hit far beyond the
  // segment.
  picker.SetPointPick(100, 0, 0.01);
  EXPECT_NE(ray.Pick(picker) & kPickHit, 0u);
  // At x = 2 the segment was hit above; once the picker refuses the entity, the same pick gives 0.
  picker.refused.insert(&segment);
  picker.SetPointPick(2, 0, 0.01);
  EXPECT_EQ(segment.Pick(picker), 0);
}

}  // namespace
