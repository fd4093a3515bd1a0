/*
 * Tests the recording doubles that take the place of the picker, the view and the drawing helper.
 * The picker compares geometry with a ray or a window in x and y after applying the pushed
 * transformations. The view and the helper log what is drawn and describe unbalanced pushes or
 * changed state as faults.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "quillo/geometry/bounding_box3d.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingDrawingHelper;
using recording::RecordingPickHelper;
using recording::RecordingView;

TEST(RecordingPickHelper, PointPickHitsWhatLiesWithinTheApertureOfTheRay) {
  RecordingPickHelper picker;
  // The ray runs along z through (1, 1), so depth does not matter: a point at x 1.05 is 0.05 away
  // and hits, one at 1.2 is 0.2 away and misses.
  picker.SetPointPick(1, 1, 0.1);
  EXPECT_EQ(picker.TestSegment({0, 0, 0}, {2, 2, 0}), kPickHit);
  EXPECT_EQ(picker.TestSegment({0, 2, 0}, {0.5, 2, 0}), 0u);
  EXPECT_EQ(picker.TestPoint({1.05, 1, -3}), kPickHit);
  EXPECT_EQ(picker.TestPoint({1.2, 1, 0}), 0u);
  EXPECT_EQ(picker.TestBox(CBoundingBox3d({1.05, 2}, {0, 2}, {0, 0})), kPickHit);
  EXPECT_EQ(picker.TestBox(CBoundingBox3d({1.2, 2}, {0, 2}, {0, 0})), 0u);

  // A pushed translation carries the tested geometry before the test.
  picker.PushTransformation(CTransformation::Translation({1, 0, 0}), false);
  // Shifted by 1 in x, the segment runs from (1, 2) to (1, 0) and passes through the ray.
  EXPECT_EQ(picker.TestSegment({0, 2, 0}, {0, 0, 0}), kPickHit);
  CPoint3d point;
  CVector3d direction;
  picker.GetPickRay(point, direction);
  // The ray is returned in the pushed coordinates, so x is 1 - 1 = 0.
  EXPECT_NEAR(point.x, 0, 1e-12);
  EXPECT_NEAR(point.y, 1, 1e-12);
  picker.PopTransformation(false);
  EXPECT_TRUE(picker.IsBalanced());
}

TEST(RecordingPickHelper, WindowPickSelectsOnlyWhatLiesWhollyInsideAndCrossingWhatMeetsIt) {
  RecordingPickHelper picker;
  picker.SetWindowPick(PickMode::kWindow, 0, 0, 10, 10);
  EXPECT_EQ(picker.TestSegment({1, 1, 5}, {9, 9, -5}), kPickHit);
  EXPECT_EQ(picker.TestSegment({1, 1, 0}, {11, 9, 0}), kPickPartial);
  EXPECT_EQ(picker.TestSegment({-5, 5, 0}, {15, 5, 0}), kPickPartial);
  EXPECT_EQ(picker.TestSegment({11, 1, 0}, {12, 9, 0}), 0u);
  // In window mode a single point outside counts as partial, whereas a segment wholly outside
  // gives 0. In crossing mode such a point gives 0 too.
  EXPECT_EQ(picker.TestPoint({11, 1, 0}), kPickPartial);

  picker.SetWindowPick(PickMode::kCrossing, 0, 0, 10, 10);
  EXPECT_EQ(picker.TestSegment({-5, 5, 0}, {15, 5, 0}), kPickHit | kPickPartial);
  // The y range spans the window, but x ends at -1, left of it.
  EXPECT_EQ(picker.TestSegment({-5, -5, 0}, {-1, 15, 0}), 0u);
  EXPECT_EQ(picker.TestPoint({11, 1, 0}), 0u);
}

TEST(RecordingView, ReportsWhatWasLeftPushedOrChanged) {
  RecordingView view;
  view.PushLayer(nullptr);
  view.PushTransformation(CTransformation::Translation({0, 0, 1}), true);
  view.DrawSegment({0, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(view.items.at(0).start.z, 1, 1e-12);
  // The transformation was pushed after the layer and is still open, so this pop breaks the
  // nesting.
  view.PopLayer();
  view.EnableFog(true);
  view.helper.SetBlend(true);
  const std::string faults = view.Faults();
  EXPECT_THAT(faults, testing::HasSubstr("pop of layer while transformation on the stack is open"));
  EXPECT_THAT(faults, testing::HasSubstr("fog"));
  EXPECT_THAT(faults, testing::HasSubstr("helper blend"));

  RecordingView balanced;
  balanced.PushMaterial(nullptr);
  balanced.SetLighting(false);
  // Switching the lighting back restores the initial state, so the two calls leave no fault.
  balanced.SetLighting(true);
  balanced.PopMaterial();
  EXPECT_TRUE(balanced.IsBalanced());
}

TEST(RecordingDrawingHelper, CountsTheAreaOfEveryTrianglePrimitive) {
  RecordingDrawingHelper helper;
  const auto send = [&helper](int32_t primitive, std::initializer_list<CPoint3d> points) {
    helper.Begin(primitive);
    for (const CPoint3d& point : points) helper.Vertex3(point.x, point.y, point.z);
    helper.End();
  };
  send(RecordingDrawingHelper::kTriangles, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  send(RecordingDrawingHelper::kQuads, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  send(RecordingDrawingHelper::kTriangleStrip, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}});
  // The triangle has area 2 * 2 / 2 = 2, the quad 1, and the strip's four points make two
  // triangles of 0.5 each.
  EXPECT_NEAR(helper.TriangleArea(), 2 + 1 + 1, 1e-12);
  EXPECT_TRUE(helper.Faults().empty());
}

}  // namespace
