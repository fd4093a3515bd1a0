/*
 * Checks a view's camera motions, zooms, projection, picking and clipping, mostly against values
 * worked out by hand. Two small starting views keep those numbers simple: FacingNorth, ten units
 * south of the origin in a 200 x 100 viewport, and ViewOf, which keeps the default camera. A test
 * moves the view or its camera and then reads back the eye, axes, extents or matrix. Where no
 * plain number is at hand, two operations are held against each other, such as ProjectPoint
 * against GetPickRay. Planes face outwards, so a point inside evaluates negative.
 */
#include "model/scenes/view_definition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "tests/support/geometry_matchers.h"

namespace {

// The default camera sits at (0, 0, 1) and looks along -z, which the tests of projection below
// rely on: a point at z = 0.2 has depth 0.8.
CViewDefinition ViewOf(int32_t width, int32_t height) {
  CViewDefinition view;
  view.SetViewportAndFieldOfView(30, width, height);
  return view;
}

// Looks along +y from (0, -10, 0) with z up: the view's x axis is world x, its y axis world z.
CViewDefinition FacingNorth(bool perspective) {
  CViewDefinition view({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  view.SetPerspective(perspective);
  // The first argument is a field of view in degrees for perspective but a visible height in model
  // units for parallel, so the projection is chosen first. A height of 10 over 100 pixels makes a
  // pixel 0.1 units.
  view.SetViewportAndFieldOfView(perspective ? 30 : 10, 200, 100);
  return view;
}

TEST(ViewDefinition, MotionsMoveTheEyeTargetAndUpVectorTogether) {
  struct Case {
    const char* name;
    std::function<void(CViewDefinition&)> move;
    CPoint3d eye;
    CPoint3d target;
    CVector3d up;
  };
  // OrbitAbout takes radians and RotateAboutViewAxis degrees, so this and the 90 below are the
  // same turn; the two cases that turn about x expect the same result.
  const double quarter = std::numbers::pi / 2;
  // The view's z axis points from the target back to the eye, here (0, -1, 0). A positive quarter
  // turn about it therefore takes up from (0, 0, 1) to (-1, 0, 0) and leaves the eye where it is.
  const std::vector<Case> cases = {
      {"orbit about the target",
       [&](CViewDefinition& v) {
         v.OrbitAbout({0, 0, 0}, {1, 0, 0}, quarter);
       },
       {0, 0, -10},
       {0, 0, 0},
       {0, -1, 0}},
      {"orbit about another point",
       [&](CViewDefinition& v) {
         // The eye starts 15 south of this centre, so a quarter turn about z brings it to (15, 5,
         // 0). The axis has length 2 to show that only its direction counts.
         v.OrbitAbout({0, 5, 0}, {0, 0, 2}, quarter);
       },
       {15, 5, 0},
       {0, 5, 0},
       {0, 0, 1}},
      {"about the view's x axis",
       [](CViewDefinition& v) { v.RotateAboutViewAxis(1, 90); },
       {0, 0, -10},
       {0, 0, 0},
       {0, -1, 0}},
      {"about the view's y axis",
       [](CViewDefinition& v) { v.RotateAboutViewAxis(2, 90); },
       {10, 0, 0},
       {0, 0, 0},
       {0, 0, 1}},
      {"about the view's z axis",
       [](CViewDefinition& v) { v.RotateAboutViewAxis(3, 90); },
       {0, -10, 0},
       {0, 0, 0},
       {-1, 0, 0}},
      {"any other index is the z axis",
       [](CViewDefinition& v) { v.RotateAboutViewAxis(0, -90); },
       {0, -10, 0},
       {0, 0, 0},
       {1, 0, 0}},
      {"translate",
       [](CViewDefinition& v) {
         v.Translate({1, 2, 3});
       },
       {1, -8, 3},
       {1, 2, 3},
       {0, 0, 1}},
      {"look along a direction",
       [](CViewDefinition& v) {
         // Only a direction is given, so the target goes at the distance it had from the eye
         // before: 10 along +x from (0, 0, 5) is (10, 0, 5).
         v.SetCameraFromDirection({0, 0, 5}, {1, 0, 0}, {0, 0, 1});
       },
       {0, 0, 5},
       {10, 0, 5},
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new view for each case, so that no motion builds on the one before.
    CViewDefinition view = FacingNorth(true);
    c.move(view);
    EXPECT_THAT(view.GetCamera().GetEye(), PointNear(c.eye, 1e-9)) << c.name;
    EXPECT_THAT(view.GetCamera().GetTarget(), PointNear(c.target, 1e-9)) << c.name;
    EXPECT_THAT(CVector3d(view.GetCamera().GetUp()), VectorNear(c.up, 1e-9)) << c.name;
    // The axes follow the camera.
    EXPECT_THAT(CVector3d(view.GetZAxis()), VectorNear(CUnitVector3d(c.eye - c.target), 1e-9)) << c.name;
    // Up is perpendicular to the line of sight in every case, so the y axis has to equal it
    // exactly; a tilted up vector would not compare this way.
    EXPECT_THAT(CVector3d(view.GetYAxis()), VectorNear(c.up, 1e-9)) << c.name;
  }
}

// The projection decides what the two arguments do. Perspective moves eye and target by their
// product, 4 * 0.5 = 2 along the line of sight. Parallel leaves the camera and multiplies the
// visible height by one plus the factor: 10 * (1 - 0.5) = 5, or 0.05 a pixel.
TEST(ViewDefinition, ZoomsMoveTheCameraOrScaleWhatShows) {
  CViewDefinition perspective = FacingNorth(true);
  perspective.Zoom(4, 0.5);
  EXPECT_THAT(perspective.GetCamera().GetEye(), PointNear(0, -8, 0));
  EXPECT_THAT(perspective.GetCamera().GetTarget(), PointNear(0, 2, 0));

  CViewDefinition parallel = FacingNorth(false);
  parallel.Zoom(4, -0.5);
  EXPECT_THAT(parallel.GetCamera().GetEye(), PointNear(0, -10, 0));
  EXPECT_DOUBLE_EQ(parallel.GetCamera().GetOrthoHeight(), 5);
  EXPECT_DOUBLE_EQ(parallel.GetPixelSize(), 0.05);

  CViewDefinition flat = FacingNorth(true);
  // With a 2-D view on, the same call scales the picture instead of moving the eye: 2 * (1 + 0.5)
  // = 3, about an unchanged centre.
  flat.GetCamera().Set2DView(true, 2, 0.25, 0);
  flat.Zoom(4, 0.5);
  EXPECT_THAT(flat.GetCamera().GetEye(), PointNear(0, -10, 0));
  EXPECT_DOUBLE_EQ(flat.GetCamera().Get2DScale(), 3);
  EXPECT_DOUBLE_EQ(flat.GetCamera().Get2DCenterX(), 0.25);
}

TEST(ViewDefinition, ZoomingAtAPixelKeepsWhatShowsThere) {
  // Parallel: the model point under the pixel stays under it while the visible height halves.
  CViewDefinition parallel = FacingNorth(false);
  // Pixel y grows downwards, so this is 50 pixels right of and 20 above the centre (100, 50); at
  // 0.1 units a pixel that is (5, 0, 2) on the plane through the origin.
  const CPoint2d pixel(150, 30);
  const CPoint3d before = parallel.PickPointOnViewPlane(pixel, {0, 0, 0});
  EXPECT_THAT(before, PointNear(5, 0, 2));
  parallel.ZoomAtPixel(pixel, 4, -0.5);
  EXPECT_DOUBLE_EQ(parallel.GetCamera().GetOrthoHeight(), 5);
  // At half the height the pixel lies only 2.5 right of and 1 above the middle, so the eye has to
  // make up the other 2.5 and 1.
  EXPECT_THAT(parallel.GetCamera().GetEye(), PointNear(2.5, -10, 1));
  EXPECT_THAT(parallel.PickPointOnViewPlane(pixel, {0, 0, 0}), PointNear(before));
  // A factor of -1 or less would leave nothing to see: the camera moves but keeps its height.
  CViewDefinition collapsing = FacingNorth(false);
  collapsing.ZoomAtPixel(pixel, 4, -1);
  EXPECT_DOUBLE_EQ(collapsing.GetCamera().GetOrthoHeight(), 10);
  EXPECT_THAT(collapsing.GetCamera().GetEye(), PointNear(5, -10, 2));

  // Perspective: the camera moves by factor times amount along the pixel's pick ray.
  CViewDefinition perspective = FacingNorth(true);
  // Read before the zoom, because the ray belongs to the camera as it stood then.
  const CVector3d ray = perspective.GetPickRay(pixel).direction;
  perspective.ZoomAtPixel(pixel, 4, 0.5);
  EXPECT_THAT(perspective.GetCamera().GetEye(), PointNear(CPoint3d(0, -10, 0) + ray * 2));
  EXPECT_THAT(perspective.GetCamera().GetTarget(), PointNear(CPoint3d(0, 0, 0) + ray * 2));

  // Perspective with a 2-D view zooms the picture about the pixel and leaves the camera.
  CViewDefinition flat = FacingNorth(true);
  flat.GetCamera().Set2DView(true, 1, 0, 0);
  flat.ZoomAtPixel(pixel, 4, 1);
  EXPECT_THAT(flat.GetCamera().GetEye(), PointNear(0, -10, 0));
  EXPECT_DOUBLE_EQ(flat.GetCamera().Get2DScale(), 2);
  EXPECT_DOUBLE_EQ(flat.GetCamera().Get2DCenterX(), -0.5);
  EXPECT_DOUBLE_EQ(flat.GetCamera().Get2DCenterY(), -0.4);
}

// The picture point under a normalised pixel p is centre + p * scale, here 0.1 + 0.5 * 2 = 1.1 and
// 0.2 + 0.5 * 2 = 1.2. Zooming keeps it there: -0.9 + 0.5 * 4 is still 1.1. Panning and scaling
// makes it the new centre. A plain pan adds the normalised shift times the scale: 50 pixels of a
// half width of 100, times 2, is 1.
TEST(ViewDefinition, PixelMotionsOfThe2DViewUseNormalisedCoordinates) {
  struct Case {
    const char* name;
    std::function<void(CViewDefinition&)> move;
    double scale;
    double x;
    double y;
  };
  // The view starts at scale 2 about (0.1, 0.2) in a 200 x 100 viewport; pixel (150, 25) is (0.5, 0.5).
  const std::vector<Case> cases = {
      {"pan", [](CViewDefinition& v) { v.Pan2DPixels(50, -25); }, 2, 1.1, -0.8},
      {"zoom at a pixel", [](CViewDefinition& v) { v.Zoom2DAtPixel(150, 25, 1); }, 4, -0.9, -0.8},
      {"pan and scale at a pixel", [](CViewDefinition& v) { v.PanAndScale2DAtPixel(150, 25, 3); }, 6, 1.1, 1.2},
  };
  for (const Case& c : cases) {
    CViewDefinition view = FacingNorth(true);
    view.GetCamera().Set2DView(true, 2, 0.1, 0.2);
    c.move(view);
    EXPECT_DOUBLE_EQ(view.GetCamera().Get2DScale(), c.scale) << c.name;
    EXPECT_NEAR(view.GetCamera().Get2DCenterX(), c.x, 1e-12) << c.name;
    EXPECT_NEAR(view.GetCamera().Get2DCenterY(), c.y, 1e-12) << c.name;
    // The frustum follows the picture at once.
    const CViewDefinition::Extents extents = view.GetFrustum();
    // At unit distance a field of 30 degrees shows a height of 2 * tan(15 degrees); the aspect
    // turns that into a width, and the 2-D scale widens it further.
    EXPECT_NEAR(extents.right - extents.left, 2 * view.GetAspect() * std::tan(std::numbers::pi / 12) * c.scale, 1e-9)
        << c.name;
  }
}

TEST(ViewDefinition, ViewPlaneOffsetsMapPixelsToModelSpace) {
  const CViewDefinition view = FacingNorth(false);
  EXPECT_THAT(CPoint3d(view.GetViewportCentre().x, view.GetViewportCentre().y, 0), PointNear(100, 50, 0));
  // 0.1 model units a pixel: pixel (150, 30) lies 5 right of and 2 above the centre.
  const CVector3d offset = view.ScreenToViewPlane({150, 30});
  EXPECT_THAT(offset, VectorNear(5, 2, 0));
  EXPECT_THAT(view.ViewToWorldVector(offset), VectorNear(5, 0, 2));
  EXPECT_THAT(view.WorldToViewVector({5, 0, 2}), VectorNear(offset));
  // The view's z axis points towards the viewer, hence world -y for a camera that looks along +y.
  EXPECT_THAT(view.ViewToWorldVector({0, 0, 1}), VectorNear(0, -1, 0));
  EXPECT_THAT(view.PickPointOnViewPlane({150, 30}, {0, 0, 0}), PointNear(5, 0, 2));
}

TEST(ViewDefinition, AFixedFrustumKeepsItsExtents) {
  CViewDefinition perspective = FacingNorth(true);
  EXPECT_NEAR(perspective.GetVisibleHeightAt(5), 10 * std::tan(std::numbers::pi / 12), 1e-12);
  perspective.SetFixedFrustum(true, -2, 2, -1, 1);
  CViewDefinition::Extents extents;
  EXPECT_TRUE(perspective.GetFrustumExtents(extents));
  EXPECT_EQ(extents.left, -2);
  EXPECT_EQ(extents.top, 1);
  // Extents of a perspective frustum hold at distance 1 and grow with depth: a height of 2 becomes
  // 10 at distance 5, and a right edge of 2 becomes 6 at distance 3.
  EXPECT_DOUBLE_EQ(perspective.GetVisibleHeightAt(5), 10);
  EXPECT_DOUBLE_EQ(perspective.GetFrustumAt(3).right, 6);
  // With the near plane at 1 these elements are 2 / width and 2 / height: 2 / 4 and 2 / 2.
  EXPECT_DOUBLE_EQ(perspective.GetProjection()[0], 0.5);
  EXPECT_DOUBLE_EQ(perspective.GetProjection()[5], 1);

  CViewDefinition parallel = FacingNorth(false);
  parallel.SetFixedFrustum(true, -2, 2, -1, 1);
  EXPECT_DOUBLE_EQ(parallel.GetVisibleHeight(), 2);
  // A parallel frustum is as wide at every depth, so the right edge stays 2.
  EXPECT_DOUBLE_EQ(parallel.GetFrustumAt(3).right, 2);
  EXPECT_DOUBLE_EQ(parallel.GetOrthoWidth(), 4);
  EXPECT_DOUBLE_EQ(parallel.GetPixelSize(), 0.02);
  parallel.SetFixedFrustum(false, 0, 0, 0, 0);
  // The result only tells whether the extents are fixed. They are filled in either way, here with
  // half the visible height of 10.
  EXPECT_FALSE(parallel.GetFrustumExtents(extents));
  EXPECT_DOUBLE_EQ(extents.top, 5);
}

TEST(ViewDefinition, ARectangleGivesTheSamePlanesFromEitherPairOfCorners) {
  const CViewDefinition view = FacingNorth(true);
  // A size of 10 reaches 5 pixels to each side of (120, 40), which gives the corners 115 to 125
  // and 35 to 45 used below in different orders.
  const CViewDefinition::Planes around = view.GetPickPlanesAroundPixel({120, 40}, 10);
  for (const auto& [first, second] :
       {std::pair<CPoint2d, CPoint2d>{{115, 35}, {125, 45}}, std::pair<CPoint2d, CPoint2d>{{125, 35}, {115, 45}},
        std::pair<CPoint2d, CPoint2d>{{125, 45}, {115, 35}}}) {
    const CViewDefinition::Planes rect = view.GetPickPlanesForRect(first, second);
    // Stops before the sixth plane, which evaluates to infinity in a pick and has no finite offset
    // to compare.
    for (size_t side = 0; side < 5; ++side)
      EXPECT_THAT(rect[side], PlaneNear(around[side].GetNormal(), around[side].d));
  }
}

TEST(ViewDefinition, BoxPlanesFaceOutOfTheTransformedBox) {
  CBoundingBox3d box;
  box.Add(CPoint3d(0, 0, 0));
  box.Add(CPoint3d(2, 1, 3));
  // The planes come in pairs by axis, minimum face first. Moved by 10, the box spans x from 10 to
  // 12, so the first plane is -x + 10 and the second x - 12; both are zero on their face and
  // negative between.
  const CViewDefinition::Planes planes = CViewDefinition::BuildBoxPlanes(box, CTransformation::Translation({10, 0, 0}));
  EXPECT_THAT(planes[0], PlaneNear({-1, 0, 0}, 10));
  EXPECT_THAT(planes[1], PlaneNear({1, 0, 0}, -12));
  EXPECT_THAT(planes[2], PlaneNear({0, -1, 0}, 0));
  EXPECT_THAT(planes[3], PlaneNear({0, 1, 0}, -1));
  EXPECT_THAT(planes[4], PlaneNear({0, 0, -1}, 0));
  EXPECT_THAT(planes[5], PlaneNear({0, 0, 1}, -3));
  for (const CPlane3d& plane : planes) EXPECT_LT(plane.Evaluate(CPoint3d(11, 0.5, 1.5)), 0);
}

TEST(ViewDefinition, DefaultProjectionIsTheFrustumOfThirtyDegrees) {
  const CViewDefinition view = ViewOf(400, 200);
  EXPECT_EQ(view.GetAspect(), 2);
  EXPECT_EQ(view.GetNear(), 1);
  EXPECT_EQ(view.GetFar(), 10000);
  // These are 1 / (2 * tan(15 degrees)) for an aspect of 2 and 1 / tan(15 degrees). The -1 at
  // index 11 makes the divisor the depth in front of the eye.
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
  // With depth 0.8 the point lands near (246.65, 123.33): right of the centre, and below it
  // because window y runs downwards. The window's z is passed as its own expectation, so only x
  // and y are checked here.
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
  // The 2-D view was set on the camera itself, so the view is brought up to date before it
  // projects.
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
    // Which side the second point falls out of depends on the projection, so one positive side is
    // enough.
    EXPECT_GT(sides_passed, 0);
    EXPECT_EQ(planes[5].Evaluate(picked), std::numeric_limits<double>::infinity());
  }
}

TEST(ViewDefinition, APointInThePlaneOfTheEyeDoesNotProject) {
  const CViewDefinition view = ViewOf(400, 200);
  CPoint3d window;
  // The point is level with the default eye at z = 1, so its depth is 0 and there is nothing to
  // divide by.
  EXPECT_FALSE(view.ProjectPoint({1, 0, 1}, window));
}

TEST(ViewDefinition, ClippingFollowsTheDepthOfTheModel) {
  CViewDefinition view = ViewOf(400, 200);
  view.SetCamera(CCamera({0, 0, 0}, {0, 0, -1}, {0, 1, 0}));
  CBoundingBox3d box;
  // The camera looks along -z from the origin, so this corner is 2.5 behind the eye and the next
  // 49.5 in front. The far plane must lie past the deeper one; the near plane cannot come from a
  // negative depth and is a thousandth of far, 0.055 for 55.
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
  // A perspective depth buffer gets coarser with distance, so the smallest step that it can tell
  // apart is larger at z = -500 than at -5.
  EXPECT_GT(view.DepthResolutionAt({0, 0, -500}), view.DepthResolutionAt({0, 0, -5}));
}

TEST(ViewDefinition, FrustumPlanesFaceOut) {
  const CViewDefinition view = ViewOf(400, 200);
  // Computing the planes changes the view, so it is done on a copy that is not const. The point
  // tested is 6 in front of the eye, between near at 1 and far at 10000.
  CViewDefinition planes_of = view;
  planes_of.ComputeFrustumPlanes();
  for (const CPlane3d& plane : planes_of.GetFrustumPlanes()) EXPECT_LT(plane.Evaluate(CPoint3d(0, 0, -5)), 0);
}

}  // namespace
