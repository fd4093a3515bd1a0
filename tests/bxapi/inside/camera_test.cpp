/*
 * Checks how the exported camera calls set the frustum height and the field of view, reading the
 * results back from the core camera. Most cases share one placement, ten units from the target.
 */
#include "brixelon/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bxapi/handles.h"
#include "model/scenes/camera.h"

namespace {

using bxapi::Wrap;

// Half of 30 degrees is pi / 12, and the full height is 2 * 10 * tan(15 degrees), about 5.36.
const double kHeightAtTen = 20 * std::tan(std::numbers::pi / 12);  // a field of view of 30 degrees, 10 away

void PlaceTenAway(CCamera& camera) {
  const BXPoint3d eye{0, 0, 10}, target{0, 0, 0};
  const BXVector3d up{0, 1, 0};
  ASSERT_EQ(BXCameraSetOrientation(Wrap<BXCameraHandle>(&camera), &eye, &target, &up), BX_RESULT_SUCCESS);
}

TEST(CameraOrientation, APerspectiveCameraTakesTheHeightOfItsFieldOfViewAtTheTarget) {
  CCamera camera;
  PlaceTenAway(camera);
  EXPECT_NEAR(camera.GetOrthoHeight(), kHeightAtTen, 1e-12);
}

TEST(CameraOrientation, AWidthFieldOfViewIsDividedByTheAspectRatio) {
  CCamera camera;
  camera.SetFieldOfViewIsHeight(false);
  // With a ratio of 2 the height is half the width, about 2.68.
  camera.SetImageAspectRatio(2);
  PlaceTenAway(camera);
  EXPECT_NEAR(camera.GetOrthoHeight(), kHeightAtTen / 2, 1e-12);
}

TEST(CameraOrientation, AnOrthographicCameraKeepsItsHeight) {
  CCamera camera;
  camera.SetPerspective(false);
  // Differs from the 5.36 that a perspective camera would take, so a recalculated height would
  // show.
  camera.SetOrthoHeight(3);
  PlaceTenAway(camera);
  EXPECT_EQ(camera.GetOrthoHeight(), 3);
}

TEST(CameraOrientation, SettingTheFieldOfViewMakesItTheHeight) {
  CCamera camera;
  camera.SetPerspective(false);
  camera.SetFieldOfViewIsHeight(false);
  ASSERT_EQ(BXCameraSetPerspectiveFrustumFOV(Wrap<BXCameraHandle>(&camera), 200), BX_RESULT_SUCCESS);
  EXPECT_TRUE(camera.IsPerspective());
  EXPECT_TRUE(camera.IsFieldOfViewHeight());
  EXPECT_EQ(camera.GetFieldOfView(), 200) << "stored unchecked";
}

}  // namespace
