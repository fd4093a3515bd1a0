/*
 * Checks the paths a camera takes between two views. The factory compares where the cameras stand
 * and look, and returns either a helical path, which swings the eye round a centre, or another
 * kind for turning on the spot or moving along. Tests evaluate a path at a parameter from 0, the
 * first camera, to 1, the second. The centre can depend on the current model, so tests of the
 * factory without geometry first set the current model to none.
 */
#include "model/scenes/camera_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/components/component.h"
#include "model/document/current_model.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

CCamera LookingAt(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up = {0, 0, 1}) {
  return CCamera(eye, target, up);
}

CCamera LookingAlong(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up = {0, 0, 1}) {
  return CCamera::FromEyeAndDirection(eye, direction, up);
}

// Evaluate writes into a camera that the caller supplies; this gives it a default one and returns
// the result.
CCamera At(const CCameraPath& path, double t) {
  CCamera camera;
  path.Evaluate(t, camera);
  return camera;
}

// Tells by the object's class which path the factory chose.
bool IsHelical(const CCameraPath& path) { return dynamic_cast<const CCameraPathHelical*>(&path) != nullptr; }

TEST(CameraPath, SwingsTheEyeAroundWhatBothCamerasLookAt) {
  const CurrentModelGuard no_model(nullptr);
  const std::unique_ptr<CCameraPath> path =
      CCameraPath::Create(LookingAt({10, 0, 0}, {0, 0, 0}), LookingAt({0, 10, 0}, {0, 0, 0}));
  ASSERT_TRUE(IsHelical(*path));
  const CCamera halfway = At(*path, 0.5);
  // The eyes are 10 from the common target and 90 degrees apart, so halfway is 45 degrees: 10
  // times cos 45 is 7.0711. The expected value has four decimals, hence the wider tolerance.
  EXPECT_THAT(halfway.GetEye(), PointNear({7.0711, 7.0711, 0}, 1e-4));
  EXPECT_THAT(halfway.GetDirection(), VectorNear(CUnitVector3d(-1, -1, 0), 1e-9));
  EXPECT_THAT(halfway.GetUp(), VectorNear({0, 0, 1}, 1e-9));
}

// Which path the factory takes for two cameras, by where they stand and look.
struct Choice {
  CPoint3d first_eye;
  // Directions may have any length; the table uses {1, 1, 0} as it is.
  CVector3d first_direction;
  CPoint3d second_eye;
  CVector3d second_direction;
  bool helical;
};

class CameraPathChoice : public testing::TestWithParam<Choice> {};

TEST_P(CameraPathChoice, FollowsWhereTheCamerasLook) {
  const CurrentModelGuard no_model(nullptr);
  const Choice& choice = GetParam();
  const std::unique_ptr<CCameraPath> path = CCameraPath::Create(
      LookingAlong(choice.first_eye, choice.first_direction), LookingAlong(choice.second_eye, choice.second_direction));
  EXPECT_EQ(IsHelical(*path), choice.helical);
}

// In the last case the lines of sight meet at (5, 5), in front of both cameras. In the one before
// they meet at (5, -5), behind both, so there is no common point to swing round and the path is
// not helical.
INSTANTIATE_TEST_SUITE_P(Cameras, CameraPathChoice,
                         testing::Values(
                             // One eye: only the view turns.
                             Choice{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, false},
                             // The first looks at the second eye, which looks back: the path swings round.
                             Choice{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {-1, 0, 0}, true},
                             // Both look along the line from the first eye to the second: straight ahead.
                             Choice{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {1, 0, 0}, false},
                             // The same direction from anywhere: straight.
                             Choice{{0, 0, 0}, {0, 1, 0}, {10, 0, 0}, {0, 1, 0}, false},
                             // Backing away from the first eye towards the second: straight.
                             Choice{{0, 0, 0}, {-1, 1, 0}, {10, 0, 0}, {1, 1, 0}, false},
                             // Looking at a common point from the side.
                             Choice{{0, 0, 0}, {1, 1, 0}, {10, 0, 0}, {-1, 1, 0}, true}));

// The two lines of sight coincide and so have no single crossing point to use as a centre. Without
// a model, the midpoint between the eyes takes its place.
TEST(CameraPath, OppositeViewsTurnAboutTheMiddleOfTheEyes) {
  const CurrentModelGuard no_model(nullptr);
  const std::unique_ptr<CCameraPath> path =
      CCameraPath::Create(LookingAlong({0, 0, 0}, {1, 0, 0}), LookingAlong({10, 0, 0}, {-1, 0, 0}));
  const auto& helical = dynamic_cast<const CCameraPathHelical&>(*path);
  ASSERT_TRUE(helical.IsHelical());
  EXPECT_THAT(helical.GetCentre(), PointNear({5, 0, 0}, 1e-9));
  for (const double t : {0.25, 0.5, 0.75}) {
    const CCamera camera = At(*path, t);
    // The eyes are 10 apart, so the radius about the midpoint is 5, and it has to stay 5 all the
    // way round.
    EXPECT_NEAR(camera.GetEye().DistanceTo({5, 0, 0}), 5, 1e-9) << t;
    // The camera keeps looking at the centre as it goes round.
    EXPECT_NEAR(camera.GetDirection().Dot(CUnitVector3d(camera.GetEye(), {5, 0, 0})), 1, 1e-9) << t;
  }
}

TEST_F(ModelTest, OppositeViewsTurnAboutTheMiddleOfTheModelWhenBothSeeIt) {
  // A square from (2, -1) to (4, 1) lies beyond both eyes' midpoint; both view lines pass its centre at x = 3.
  Sketch(*model.GetRootComponent()).Face({{2, -1, 0}, {4, -1, 0}, {4, 1, 0}, {2, 1, 0}});
  // No guard here clears the current model, so the factory can use the square just drawn.
  const std::unique_ptr<CCameraPath> path =
      CCameraPath::Create(LookingAlong({0, 0, 0}, {1, 0, 0}), LookingAlong({10, 0, 0}, {-1, 0, 0}));
  const auto& helical = dynamic_cast<const CCameraPathHelical&>(*path);
  // The same cameras without a model turn about x = 5, as the test before shows; here the square's
  // centre replaces the midpoint.
  EXPECT_THAT(helical.GetCentre(), PointNear({3, 0, 0}, 1e-9));
}

TEST(CameraPath, BlendsFieldOfViewThroughItsTangentAndKeepsAnAspectOnlyWhereItMeansSomething) {
  CCamera first = LookingAlong({0, 0, 0}, {1, 0, 0});
  CCamera second = LookingAlong({0, 0, 0}, {0, 1, 0});
  first.SetFieldOfView(30);
  second.SetFieldOfView(60);
  first.SetImageAspectRatio(1.5);
  const CCameraPath path(first, second);
  // The tangents of the half angles are averaged, not the angles. For 30 and 60 degrees they are
  // 0.268 and 0.577, the mean is 0.423, and twice its arc tangent is 45.8 degrees instead of 45.
  EXPECT_NEAR(At(path, 0.5).GetFieldOfView(),
              2 * std::atan((std::tan(geometry::kPi / 12) + std::tan(geometry::kPi / 6)) / 2) * 180 / geometry::kPi,
              1e-9);
  EXPECT_NEAR(At(path, 0.5).GetFieldOfView(), 45.8, 0.05);
  // The whole path has the aspect ratio of the camera it ends on: 0 here, as the second camera was
  // given none, and 1.5 from the very start when the path runs the other way.
  for (const double t : {0.0, 0.5, 1.0}) EXPECT_EQ(At(path, t).GetImageAspectRatio(), 0) << t;
  const CCameraPath back(second, first);
  for (const double t : {0.0, 0.5, 1.0}) EXPECT_EQ(At(back, t).GetImageAspectRatio(), 1.5) << t;
}

// Every path begins at the first camera and ends at the second, also where the eye runs round the axis the other way.
TEST(CameraPath, EndsOnTheSecondCamera) {
  const CurrentModelGuard no_model(nullptr);
  const std::vector<CPoint3d> eyes = {{10, 0, 0}, {0, 10, 3}, {-7, 2, 1}, {4, -9, -2}, {1, 1, 8}};
  const std::vector<CPoint3d> targets = {{0, 0, 0}, {3, 4, 0}, {20, 1, -5}, {-10, -10, 2}};
  int paths = 0;
  for (const CPoint3d& eye1 : eyes) {
    for (const CPoint3d& eye2 : eyes) {
      for (const CPoint3d& target1 : targets) {
        for (const CPoint3d& target2 : targets) {
          // Pairs with one and the same eye are left out, which leaves 20 ordered pairs of eyes
          // with 16 pairs of targets each.
          if (eye1 == eye2) continue;
          const CCamera first = LookingAt(eye1, target1);
          const CCamera second = LookingAt(eye2, target2);
          const std::unique_ptr<CCameraPath> path = CCameraPath::Create(first, second);
          for (const auto& [t, camera] : {std::pair{0.0, &first}, std::pair{1.0, &second}}) {
            // The count in the failure message tells which combination went wrong, since the loops
            // always run in the same order.
            const CCamera reached = At(*path, t);
            ASSERT_THAT(reached.GetEye(), PointNear(camera->GetEye(), 1e-9)) << paths << " at " << t;
            // A correction turn below the path tolerance is left out.
            ASSERT_THAT(reached.GetDirection(), VectorNear(camera->GetDirection(), CCameraPath::kTolerance))
                << paths << " at " << t;
          }
          ++paths;
        }
      }
    }
  }
  EXPECT_GT(paths, 0);
}

TEST(CubicBezier3d, FollowsItsTangentsAndSplitsByDeCasteljau) {
  CubicBezier3d curve;
  // The inner control points come out one unit in from each end, at 1 and 2. The four points are
  // evenly spaced, so the middle of the curve is at 1.5.
  curve.FromHermite({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1, 0, 0});
  EXPECT_THAT(curve.GetPoint(1), PointNear({1, 0, 0}, 1e-12));
  EXPECT_THAT(curve.GetPoint(2), PointNear({2, 0, 0}, 1e-12));
  EXPECT_THAT(curve.PointAt(0.5), PointNear({1.5, 0, 0}, 1e-12));
  const CubicBezier3d bent({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
  // At one half the control points weigh 1, 3, 3 and 1 eighths: x is (3 + 1) / 8 = 0.5 and y is (3
  // + 3) / 8 = 0.75.
  EXPECT_THAT(bent.PointAt(0.5), PointNear({0.5, 0.75, 0}, 1e-12));
  EXPECT_THAT(bent.TangentAt(0), VectorNear({0, 1, 0}, 1e-12));
  // The expected tangents have unit length. The derivative here is 1.5 along x, so TangentAt must
  // normalize it.
  EXPECT_THAT(bent.TangentAt(0.5), VectorNear({1, 0, 0}, 1e-12));
}

TEST(CameraPathCubic, RunsAgainstTheViewWhenTheSecondEyeIsBehind) {
  const CCameraPathCubic ahead(LookingAlong({0, 0, 0}, {1, 0, 0}), LookingAlong({3, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(ahead.IsReversed());
  EXPECT_THAT(ahead.EyeAt(0.5), PointNear({1.5, 0, 0}, 1e-12));
  EXPECT_THAT(ahead.DirectionAt(0.5), VectorNear({1, 0, 0}, 1e-12));
  // The second eye lies behind the first while both look along +x, so the eye travels along -x.
  // DirectionAt has to turn the tangent round, or the camera would face backwards on the way.
  const CCameraPathCubic behind(LookingAlong({3, 0, 0}, {1, 0, 0}), LookingAlong({0, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(behind.IsReversed());
  EXPECT_THAT(behind.DirectionAt(0.5), VectorNear({1, 0, 0}, 1e-12));
}

}  // namespace
