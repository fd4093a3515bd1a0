#include "model/scenes/view_definition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "quillo/geometry/bounding_box3d.h"
#include "tests/support/geometry_matchers.h"

namespace {

CViewDefinition ViewOf(int32_t width, int32_t height) {
  CViewDefinition view;
  view.SetViewportAndFieldOfView(30, width, height);
  return view;
}

TEST(ViewDefinition, DefaultProjectionIsTheFrustumOfThirtyDegrees) {
  const CViewDefinition view = ViewOf(400, 200);
  EXPECT_EQ(view.GetAspect(), 2);
  EXPECT_EQ(view.GetNear(), 1);
  EXPECT_EQ(view.GetFar(), 10000);
  EXPECT_NEAR(view.GetProjection()[0], 1.8660254, 1e-7);
  EXPECT_NEAR(view.GetProjection()[5], 3.7320508, 1e-7);
  EXPECT_EQ(view.GetProjection()[11], -1);
}

TEST(ViewDefinition, ProjectionAndUnprojectionAreInverse) {
  const CViewDefinition view = ViewOf(400, 200);
  const CPoint3d point(0.1, -0.05, 0.2);
  CPoint3d window;
  ASSERT_TRUE(view.ProjectPoint(point, window));
  CPoint3d back;
  ASSERT_TRUE(view.UnprojectPoint(window, back));
  EXPECT_THAT(back, PointNear(point, 1e-9));
  EXPECT_THAT(window,
              PointNear(200 + 200 * 0.1 * 1.8660254 / 0.8, 100 - 100 * -0.05 * 3.7320508 / 0.8, window.z, 1e-4));
}

TEST(ViewDefinition, PickRaysPassThroughTheProjectedPoint) {
  CViewDefinition perspective({10, -20, 5}, {0, 0, 0}, {0, 0, 1});
  perspective.SetViewportAndFieldOfView(40, 640, 480);
  CViewDefinition parallel = perspective;
  parallel.SetPerspective(false);
  CViewDefinition flat = perspective;
  flat.GetCamera().Set2DView(true, 0.5, 0.2, -0.1);
  flat.Update();
  const CPoint3d point(1, 2, 0.5);
  for (const CViewDefinition* view : {&perspective, &parallel, &flat}) {
    CPoint3d window;
    ASSERT_TRUE(view->ProjectPoint(point, window));
    const CLine3d ray = view->GetPickRay({window.x, window.y});
    EXPECT_NEAR(point.DistanceToLine(ray), 0, 1e-6);
  }
}

TEST(ViewDefinition, PickPlanesHoldWhatShowsInTheirRectangle) {
  CViewDefinition perspective({10, -20, 5}, {0, 0, 0}, {0, 0, 1});
  perspective.SetViewportAndFieldOfView(40, 640, 480);
  CViewDefinition parallel = perspective;
  parallel.SetPerspective(false);
  const CPoint3d picked(1, 2, 0.5);
  const CPoint3d beside(6, 2, 0.5);
  for (const CViewDefinition* view : {&perspective, &parallel}) {
    CPoint3d window;
    ASSERT_TRUE(view->ProjectPoint(picked, window));
    const CViewDefinition::Planes planes = view->GetPickPlanesAroundPixel({window.x, window.y}, 4);
    for (size_t side = 0; side < 5; ++side) EXPECT_LT(planes[side].Evaluate(picked), 0) << side;
    int sides_passed = 0;
    for (size_t side = 0; side < 4; ++side) sides_passed += planes[side].Evaluate(beside) > 0 ? 1 : 0;
    EXPECT_GT(sides_passed, 0);
    EXPECT_EQ(planes[5].Evaluate(picked), std::numeric_limits<double>::infinity());
  }
}

TEST(ViewDefinition, APointInThePlaneOfTheEyeDoesNotProject) {
  const CViewDefinition view = ViewOf(400, 200);
  CPoint3d window;
  EXPECT_FALSE(view.ProjectPoint({1, 0, 1}, window));
}

TEST(ViewDefinition, ClippingFollowsTheDepthOfTheModel) {
  CViewDefinition view = ViewOf(400, 200);
  view.SetCamera(CCamera({0, 0, 0}, {0, 0, -1}, {0, 1, 0}));
  CBoundingBox3d box;
  box.Add(CPoint3d(0, 0, 2.5));
  box.Add(CPoint3d(0, 0, -49.5));
  view.FitClippingToBox(box);
  EXPECT_TRUE(view.IsModelBehindEye());
  EXPECT_NEAR(view.GetFar(), 55, 1e-9);
  EXPECT_NEAR(view.GetNear(), 0.055, 1e-12);
}

TEST(ViewDefinition, DepthConversionsAreInverse) {
  const CViewDefinition view = ViewOf(100, 100);
  EXPECT_NEAR(view.DepthFromNormalized(view.NormalizedFromDepth(250)), 250, 1e-6);
  EXPECT_NEAR(view.DepthFromNormalized(0), 1, 1e-12);
  EXPECT_GT(view.DepthResolutionAt({0, 0, -500}), view.DepthResolutionAt({0, 0, -5}));
}

TEST(ViewDefinition, FrustumPlanesFaceOut) {
  const CViewDefinition view = ViewOf(400, 200);
  CViewDefinition planes_of = view;
  planes_of.ComputeFrustumPlanes();
  for (const CPlane3d& plane : planes_of.GetFrustumPlanes()) EXPECT_LT(plane.Evaluate(CPoint3d(0, 0, -5)), 0);
}

}  // namespace
