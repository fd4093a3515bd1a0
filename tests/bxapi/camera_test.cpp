/*
 * Checks the camera exports: which code each bad argument gives, what a new camera holds, and how
 * orientation, projection and view transformation depend on one another. Each test starts from the
 * fixture's fresh camera, so the defaults, perspective with a field of view of 30 degrees, are the
 * starting point that later expectations build on. The camera is in one projection at a time, and
 * setting a field of view or an orthographic height also selects the projection it belongs to.
 * Computed results are compared within a tolerance, while values that are stored and handed back
 * are compared exactly.
 */
#include "brixelon/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "brixelon/geometry.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

using testing::DoubleNear;

// One camera per test, released in the destructor, so a test may change projection or orientation
// without affecting the next one.
class CameraTest : public InitializedLibraryTest {
 protected:
  CameraTest() { EXPECT_EQ(BXCameraCreate(&camera_), BX_RESULT_SUCCESS); }
  ~CameraTest() override { BXCameraRelease(&camera_); }

  BXCameraHandle camera_ = nullptr;
};

// Each row gives one call, the code it must return and whether its outputs kept their fill
// pattern. Most calls have a single fault, so the code can be traced to that argument.
TEST_F(CameraTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXCameraHandle c = camera_;
  const BXPoint3d point{1, 2, 3};
  const BXVector3d up{0, 0, 1};
  // Takes any callable that writes a double, so a row can bind either a null camera or the
  // fixture's camera and still share the check on the output.
  const auto number = [](auto get) {
    double out = Filled<double>();
    const BXResult result = get(&out);
    return Outcome{result, IsFilled(out)};
  };
  // The flags choose which output pointers are passed as null. All three locals must keep their
  // pattern, so a call that filled the eye before it noticed a null target would fail the row.
  const auto orientation = [](BXCameraHandle camera, bool eye, bool target, bool up_out) {
    BXPoint3d e = Filled<BXPoint3d>(), t = Filled<BXPoint3d>();
    BXVector3d u = Filled<BXVector3d>();
    const BXResult result =
        BXCameraGetOrientation(camera, eye ? &e : nullptr, target ? &t : nullptr, up_out ? &u : nullptr);
    return Outcome{result, IsFilled(e) && IsFilled(t) && IsFilled(u)};
  };
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_INPUT,
       [] {
         // Creation reports a null pointer as null input here, while BXAxesCreate reports the same
         // mistake as null output. Callers can depend on the difference.
         return Outcome{BXCameraCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // A copy of the fixture's handle, so the original stays available for the destructor
         // whatever the call does to it.
         BXCameraHandle out = c;
         return Outcome{BXCameraCreate(&out), out == c};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXCameraRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXCameraHandle none = nullptr;
         return Outcome{BXCameraRelease(&none), true};
       }},
      {"SetOrientation(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXCameraSetOrientation(nullptr, &point, &point, &up), true};
       }},
      {"SetOrientation(eye null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXCameraSetOrientation(c, nullptr, &point, &up), true};
       }},
      {"SetOrientation(target null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXCameraSetOrientation(c, &point, nullptr, &up), true};
       }},
      {"SetOrientation(up null)", BX_RESULT_NULL_INPUT,
       [&] {
         // Eye and target are the same point here, which gives no view direction. The expected
         // code is still the one for the null up vector.
         return Outcome{BXCameraSetOrientation(c, &point, &point, nullptr), true};
       }},
      {"GetOrientation(null)", BX_RESULT_INVALID_OBJECT, [&] { return orientation(nullptr, true, true, true); }},
      {"GetOrientation(eye null)", BX_RESULT_NULL_OUTPUT, [&] { return orientation(c, false, true, true); }},
      {"GetOrientation(target null)", BX_RESULT_NULL_OUTPUT, [&] { return orientation(c, true, false, true); }},
      {"GetOrientation(up null)", BX_RESULT_NULL_OUTPUT, [&] { return orientation(c, true, true, false); }},
      {"GetViewTransformation(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXTransformation out = Filled<BXTransformation>();
         return Outcome{BXCameraGetViewTransformation(nullptr, &out), IsFilled(out)};
       }},
      {"GetViewTransformation(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXCameraGetViewTransformation(c, nullptr), true};
       }},
      {"SetPerspectiveFrustumFOV(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXCameraSetPerspectiveFrustumFOV(nullptr, 40), true};
       }},
      {"GetPerspectiveFrustumFOV(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return number([](double* out) { return BXCameraGetPerspectiveFrustumFOV(nullptr, out); }); }},
      {"GetPerspectiveFrustumFOV(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXCameraGetPerspectiveFrustumFOV(c, nullptr), true};
       }},
      {"SetOrthographicFrustumHeight(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXCameraSetOrthographicFrustumHeight(nullptr, 4), true};
       }},
      {"GetOrthographicFrustumHeight(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return number([](double* out) { return BXCameraGetOrthographicFrustumHeight(nullptr, out); }); }},
      {"GetOrthographicFrustumHeight(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXCameraGetOrthographicFrustumHeight(c, nullptr), true};
       }},
      {"GetOrthographicFrustumHeight(perspective)", BX_RESULT_NO_VALUE,
       [&] { return number([&](double* out) { return BXCameraGetOrthographicFrustumHeight(c, out); }); }},
      {"GetAspectRatio(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return number([](double* out) { return BXCameraGetAspectRatio(nullptr, out); }); }},
      {"GetAspectRatio(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXCameraGetAspectRatio(c, nullptr), true};
       }},
      {"SetPerspective(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXCameraSetPerspective(nullptr, false), true};
       }},
      {"GetPerspective(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         // A bool is handed over through BoolOutput, whose IsUntouched does the job that IsFilled
         // does for the other types.
         BoolOutput out;
         return Outcome{BXCameraGetPerspective(nullptr, out.get()), out.IsUntouched()};
       }},
      {"GetPerspective(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXCameraGetPerspective(c, nullptr), true};
       }},
      {"GetClippingDistances(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         double near_out = Filled<double>(), far_out = Filled<double>();
         return Outcome{BXCameraGetClippingDistances(nullptr, &near_out, &far_out),
                        IsFilled(near_out) && IsFilled(far_out)};
       }},
      {"GetClippingDistances(near null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         // The valid output must stay unwritten when its neighbour is null, so both pointers have
         // to be checked before either distance is stored.
         double far_out = Filled<double>();
         return Outcome{BXCameraGetClippingDistances(c, nullptr, &far_out), IsFilled(far_out)};
       }},
      {"GetClippingDistances(far null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         double near_out = Filled<double>();
         return Outcome{BXCameraGetClippingDistances(c, &near_out, nullptr), IsFilled(near_out)};
       }},
  });
}

TEST_F(CameraTest, ANewCameraLooksDownAtTheOriginInPerspectiveWithoutAnAspectRatio) {
  bool perspective = false;
  // The aspect ratio starts at -1 so that the 0 expected below can only come from the call.
  double fov = 0, znear = 0, zfar = 0, aspect = -1;
  EXPECT_EQ(BXCameraGetPerspective(camera_, &perspective), BX_RESULT_SUCCESS);
  EXPECT_TRUE(perspective);
  EXPECT_EQ(BXCameraGetPerspectiveFrustumFOV(camera_, &fov), BX_RESULT_SUCCESS);
  EXPECT_EQ(fov, 30);
  EXPECT_EQ(BXCameraGetClippingDistances(camera_, &znear, &zfar), BX_RESULT_SUCCESS);
  // Exact comparison works because the value is stored and returned without arithmetic.
  EXPECT_EQ(znear, 0.1);
  EXPECT_EQ(zfar, 2.0);
  // Unlike the refused height query in the table above, this one writes its output: it reports
  // that there is no value and also sets the ratio to 0.
  EXPECT_EQ(BXCameraGetAspectRatio(camera_, &aspect), BX_RESULT_NO_VALUE);
  EXPECT_EQ(aspect, 0);
  // The target starts at (1,1,1) because zeros are expected. The eye and up vector start at zero
  // because a 1 is expected in each.
  BXPoint3d eye{}, target{1, 1, 1};
  BXVector3d up{};
  ASSERT_EQ(BXCameraGetOrientation(camera_, &eye, &target, &up), BX_RESULT_SUCCESS);
  EXPECT_EQ(eye.z, 1);
  EXPECT_EQ(target.x + target.y + target.z, 0);
  EXPECT_EQ(up.y, 1);
}

// The two setters double as switches between projections, and the getter of the projection not in
// use answers with no value instead of a converted number.
TEST_F(CameraTest, EachProjectionAnswersOnlyItsOwnFrustumQuestion) {
  // The new camera is in perspective, so this call has to change the projection as well as store
  // the height.
  ASSERT_EQ(BXCameraSetOrthographicFrustumHeight(camera_, 7), BX_RESULT_SUCCESS);
  double value = 0;
  EXPECT_EQ(BXCameraGetPerspectiveFrustumFOV(camera_, &value), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXCameraGetOrthographicFrustumHeight(camera_, &value), BX_RESULT_SUCCESS);
  // At the default 30 degrees and a distance of 1 the field of view would span about 0.54, so a 7
  // shows that the given height is kept.
  EXPECT_EQ(value, 7) << "the height given, not the one the field of view spans";

  // Goes back to perspective through the field of view alone, without a call to
  // BXCameraSetPerspective.
  ASSERT_EQ(BXCameraSetPerspectiveFrustumFOV(camera_, 45), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXCameraGetOrthographicFrustumHeight(camera_, &value), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXCameraGetPerspectiveFrustumFOV(camera_, &value), BX_RESULT_SUCCESS);
  EXPECT_EQ(value, 45);
}

TEST_F(CameraTest, LeavingPerspectiveGivesTheHeightThatTheFieldOfViewSpansAtTheTarget) {
  const BXPoint3d eye{0, 0, 10}, target{0, 0, 0};
  // The up vector has length 3, which must not scale the height computed below.
  const BXVector3d up{0, 3, 0};
  ASSERT_EQ(BXCameraSetOrientation(camera_, &eye, &target, &up), BX_RESULT_SUCCESS);
  // No height is given, so the camera has to derive one that shows the same extent at the target
  // as the perspective view did.
  ASSERT_EQ(BXCameraSetPerspective(camera_, false), BX_RESULT_SUCCESS);
  double height = 0;
  ASSERT_EQ(BXCameraGetOrthographicFrustumHeight(camera_, &height), BX_RESULT_SUCCESS);
  // Half of the default 30 degrees is 15, or pi / 12. The distance from eye to target is 10, so
  // the height is 2 * 10 * tan(15 degrees), about 5.36.
  EXPECT_THAT(height, DoubleNear(20 * std::tan(std::numbers::pi / 12), 1e-9));
}

// The up vector is a hint. The camera keeps only the part of it that is perpendicular to the view
// direction, and makes that part unit length.
TEST_F(CameraTest, UpIsMadeAUnitVectorSquareToTheView) {
  const BXPoint3d eye{0, -10, 0}, target{0, 0, 0};
  // The view runs along (0,1,0). Taking that part out of (0,2,5) leaves (0,0,5), which becomes
  // (0,0,1).
  const BXVector3d up{0, 2, 5};
  ASSERT_EQ(BXCameraSetOrientation(camera_, &eye, &target, &up), BX_RESULT_SUCCESS);
  // Eye and target are not examined, but the getter refuses a null output, so both must be
  // supplied.
  BXPoint3d e{}, t{};
  BXVector3d u{};
  ASSERT_EQ(BXCameraGetOrientation(camera_, &e, &t, &u), BX_RESULT_SUCCESS);
  EXPECT_THAT(u.x, DoubleNear(0, 1e-12));
  EXPECT_THAT(u.y, DoubleNear(0, 1e-12));
  EXPECT_THAT(u.z, DoubleNear(1, 1e-12));
}

TEST_F(CameraTest, TheViewTransformationTakesTheEyeToTheOriginAndTheTargetOntoTheViewAxis) {
  // Eye and target differ only in z, by 10, and neither lies on the z axis, so the transformation
  // must move x and y by -3 and -4 as well.
  const BXPoint3d eye{3, 4, 10}, target{3, 4, 0};
  const BXVector3d up{0, 1, 0};
  ASSERT_EQ(BXCameraSetOrientation(camera_, &eye, &target, &up), BX_RESULT_SUCCESS);
  BXTransformation view{};
  ASSERT_EQ(BXCameraGetViewTransformation(camera_, &view), BX_RESULT_SUCCESS);
  // BXPoint3DTransform overwrites the point it is given, so copies are transformed and the
  // originals stay as they were.
  BXPoint3d image_of_eye = eye, image_of_target = target;
  ASSERT_EQ(BXPoint3DTransform(&view, &image_of_eye), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXPoint3DTransform(&view, &image_of_target), BX_RESULT_SUCCESS);
  EXPECT_THAT(image_of_eye.x, DoubleNear(0, 1e-9));
  EXPECT_THAT(image_of_eye.y, DoubleNear(0, 1e-9));
  EXPECT_THAT(image_of_eye.z, DoubleNear(0, 1e-9));
  EXPECT_THAT(image_of_target.x, DoubleNear(0, 1e-9));
  EXPECT_THAT(image_of_target.y, DoubleNear(0, 1e-9));
  // The distance of 10 must survive, so the transformation may not scale. Taking the absolute
  // value leaves open whether the view looks along positive or negative z.
  EXPECT_THAT(std::abs(image_of_target.z), DoubleNear(10, 1e-9));
}

}  // namespace
