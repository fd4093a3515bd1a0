/*
 * Pins down how CCamera settles its orientation, answers for its lens and 2D view, and travels
 * through archives. SetOrientation may adjust what it is given, so those tests look at the target
 * and up it ends with. The record tests pair StoreCamera, which saves for a version, with
 * LoadCamera, which reads under a schema; the two numbers must fit, as 16000 with 5 and 5000 with
 * 4 do.
 */
#include "model/scenes/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "quillo/geometry/transformation.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"

namespace {

using quillo::mfc::CArchive;
using quillo::mfc::ScopedSaveVersion;

// The const_cast is needed because Serialize also loads and so is not const; here the archive is
// storing.
Bytes StoreCamera(const CCamera& camera, int32_t version) {
  ScopedSaveVersion save_version(version);
  return StoreToBytes([&](CArchive& archive) { const_cast<CCamera&>(camera).Serialize(archive); });
}

/// Reads a camera record as files of the version hold it.
CCamera LoadCamera(const Bytes& bytes, int32_t schema) {
  // The bytes are a bare record, so the version map has to supply the schema while Serialize runs.
  auto map = std::make_unique<quillo::mfc::CVersionMap>();
  map->Add(&CCamera::kClass, schema);
  quillo::mfc::ScopedVersionMap versions(std::move(map));
  CCamera camera;
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { camera.Serialize(archive); }), 0u);
  return camera;
}

TEST(Camera, StartsAtTheDefaults) {
  const CCamera camera;
  EXPECT_THAT(camera.GetEye(), PointNear(0, 0, 1));
  EXPECT_THAT(camera.GetTarget(), PointNear(0, 0, 0));
  EXPECT_THAT(camera.GetUp(), VectorNear(0, 1, 0));
  EXPECT_EQ(camera.GetNearDistance(), 0.1);
  EXPECT_EQ(camera.GetFarDistance(), 2.0);
  EXPECT_TRUE(camera.IsPerspective());
  EXPECT_EQ(camera.GetFieldOfView(), 30.0);
  EXPECT_EQ(camera.GetOrthoHeight(), 1.0);
  EXPECT_TRUE(camera.IsValid());
}

// The default eye minus the default target is (0, 0, 1); added to the new eye it gives (5, 5, 6).
TEST(Camera, ATargetOnTheEyeMovesByTheOldOffset) {
  CCamera camera;
  EXPECT_TRUE(camera.SetOrientation({5, 5, 5}, {5, 5, 5}, {0, 1, 0}));
  EXPECT_THAT(camera.GetTarget(), PointNear(5, 5, 6));
}

// The target keeps its direction, +y, but moves from 1 away to a tenth of hypot(1000, 1), about
// 100.
TEST(Camera, ATargetTooCloseForTheCoordinatesIsPushedOut) {
  CCamera camera;
  camera.SetOrientation({1000, 0, 0}, {1000, 1, 0}, {0, 0, 1});
  EXPECT_THAT(camera.GetTarget(), PointNear(1000, 0.1 * std::hypot(1000.0, 1.0), 0));
}

// The first call leaves a NaN offset for the second, whose eye and target coincide; (0, 0, 1) must
// then serve instead.
TEST(Camera, ANonFiniteOldOffsetStillEndsTheSearchForATarget) {
  CCamera camera;
  camera.SetOrientation({0, 0, std::numeric_limits<double>::quiet_NaN()}, {0, 0, 0}, {0, 1, 0});
  camera.SetOrientation({2, 2, 2}, {2, 2, 2}, {0, 1, 0});
  EXPECT_THAT(camera.GetTarget(), PointNear(2, 2, 3));
}

// The view runs along -z, so (0, 1, 1) loses its z part. An up along the view, or a zero one, has
// no perpendicular part to keep, so another vector is chosen. The false results tell that up was
// not usable as given.
TEST(Camera, UpIsMadePerpendicularToTheView) {
  CCamera camera;
  EXPECT_FALSE(camera.SetOrientation({0, 0, 10}, {0, 0, 0}, {0, 1, 1}));
  EXPECT_THAT(camera.GetUp(), VectorNear(0, 1, 0));
  EXPECT_FALSE(camera.SetOrientation({0, 0, 10}, {0, 0, 0}, {0, 0, -1}));
  EXPECT_NEAR(camera.GetUp().Dot(camera.GetDirection()), 0, kRoundingError);
  EXPECT_TRUE(camera.GetUp().IsValid());
  EXPECT_FALSE(camera.SetOrientation({0, 0, 10}, {0, 0, 0}, {0, 0, 0}));
  EXPECT_TRUE(camera.GetUp().IsValid());
}

// Half of 30 degrees is 15, and the eye is 10 from the target: 2 * tan(15 degrees) * 10 is about
// 5.36.
TEST(Camera, LeavingPerspectiveKeepsTheHeightSeenAtTheTarget) {
  CCamera camera;
  camera.SetOrientation({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
  camera.SetPerspective(false);
  EXPECT_NEAR(camera.GetOrthoHeight(), 2 * std::tan(15 * std::numbers::pi / 180) * 10, 1e-12);
  EXPECT_NEAR(camera.GetOrthoHeight(), 5.36, 0.005);
}

TEST(Camera, CopiesAndTheirComparison) {
  CCamera camera({3, 4, 5}, {0, 0, 0}, {0, 0, 1});
  camera.SetText(u"text");
  camera.Set2DView(true, 2, 0.5, 0.25);
  const CCamera copy(camera);
  EXPECT_TRUE(copy.IsEqual(camera));
  EXPECT_EQ(copy.GetText(), u"text");
  CCamera panned = copy;
  panned.Pan2D(0.1, 0);
  EXPECT_FALSE(panned.IsEqual(camera));
  panned.SetNearDistance(99);
  // Brings the centre back to its exact former value, so that the near distance is the one
  // difference left.
  panned.Set2DCenter(0.5, 0.25);
  EXPECT_TRUE(panned.IsEqual(camera)) << "clipping is not compared";
}

// The result is the distance from eye to target. The target, being in front, lands on negative z,
// and a point 1 above the eye along up lands on +y.
TEST(Camera, ViewTransformationPutsTheEyeAtTheOriginLookingDownZ) {
  CCamera camera({10, 0, 0}, {0, 0, 0}, {0, 0, 1});
  CTransformation view;
  EXPECT_DOUBLE_EQ(camera.ComputeViewTransformation(view), 10);
  EXPECT_THAT(view * CPoint3d(10, 0, 0), PointNear(0, 0, 0));
  EXPECT_THAT(view * CPoint3d(0, 0, 0), PointNear(0, 0, -10));
  EXPECT_THAT(view * CPoint3d(10, 0, 1), PointNear(0, 1, 0));
}

// Here f = 18 / tan(angle / 2): 30 degrees gives about 67.18, and a focal length of 18 gives 90
// degrees. The extremes 0 and 180 map to each other, and a parallel camera reports a fixed 1000.
TEST(Camera, FieldOfViewAndFocalLength) {
  CCamera camera;
  EXPECT_NEAR(camera.GetFocalLength(), 18 / std::tan(15 * std::numbers::pi / 180), 1e-9);
  camera.SetFocalLength(18);
  EXPECT_NEAR(camera.GetFieldOfView(), 90, 1e-9);
  EXPECT_EQ(camera.FieldOfViewFromFocalLength(0), 180);
  EXPECT_EQ(camera.FocalLengthFromFieldOfView(180), 0);
  camera.SetPerspective(false);
  EXPECT_EQ(camera.GetFocalLength(), 1000);
}

TEST(Camera, VerticalFieldOfViewFollowsAFixedAspect) {
  CCamera camera;
  EXPECT_EQ(camera.GetVerticalFieldOfView(1.5), 30);
  // An image of aspect 2 fits a window of 1.5 by its width, so the height seen grows by 2 / 1.5
  // and 30 degrees become about 39.3.
  camera.SetImageAspectRatio(2);
  const double widened = 2 * std::atan(std::tan(15 * std::numbers::pi / 180) * 2 / 1.5) * 180 / std::numbers::pi;
  EXPECT_NEAR(camera.GetVerticalFieldOfView(1.5), widened, 1e-9);
  // Now the 30 degrees span the image's width, so the height has half the tangent, about 15.3
  // degrees. The window is wider than the image, so no height is added.
  camera.SetFieldOfViewIsHeight(false);
  const double across = 2 * std::atan(std::tan(15 * std::numbers::pi / 180) / 2) * 180 / std::numbers::pi;
  EXPECT_NEAR(camera.GetVerticalFieldOfView(3), across, 1e-9);
}

TEST(Camera, TwoDViewPansAndZooms) {
  CCamera camera;
  camera.Set2DView(true, 1, 0, 0);
  EXPECT_TRUE(camera.IsIdentity2DView());
  // The scale doubles while (1, 2) stays in place: the centre goes to 1 + (0 - 1) * 2 = -1 and 2 +
  // (0 - 2) * 2 = -2.
  camera.Zoom2DAboutPoint(1, 2, 1);
  EXPECT_DOUBLE_EQ(camera.Get2DCenterX(), -1);
  EXPECT_DOUBLE_EQ(camera.Get2DCenterY(), -2);
  EXPECT_DOUBLE_EQ(camera.Get2DScale(), 2);
  camera.PanAndScale2D(1, 1, 0.5);
  EXPECT_DOUBLE_EQ(camera.Get2DCenterX(), 1);
  EXPECT_DOUBLE_EQ(camera.Get2DScale(), 1);
  EXPECT_FALSE(camera.IsIdentity2DView());
}

// With an empty text the sizes depend on the layout alone: 6000 adds 25 bytes to that of 4000.
TEST(Camera, RecordSizesFollowTheVersion) {
  const CCamera camera;
  EXPECT_EQ(StoreCamera(camera, 4000).size(), 151u);
  EXPECT_EQ(StoreCamera(camera, 6000).size(), 176u);
  EXPECT_EQ(StoreToBytes([&](CArchive& archive) { camera.StoreOldRecord(archive); }).size(), 129u);
}

TEST(Camera, RecordRoundTripsWithEveryField) {
  CCamera camera({1, 2, 3}, {4, 5, 6}, {0, 0, 1});
  camera.SetText(u"lens");
  camera.SetImageWidth(24);
  camera.SetImageAspectRatio(1.5);
  camera.Set2DView(true, 3, 0.1, 0.2);
  const CCamera loaded = LoadCamera(StoreCamera(camera, 16000), 5);
  EXPECT_TRUE(loaded.IsEqual(camera));
  EXPECT_EQ(loaded.GetText(), u"lens");
  EXPECT_EQ(loaded.GetImageWidth(), 24);
}

TEST(Camera, ATwoDCameraSavedForVersion5000ComesBackPlain) {
  CCamera camera;
  camera.SetImageAspectRatio(1.5);
  camera.Set2DView(true, 3, 0.1, 0.2);
  const CCamera loaded = LoadCamera(StoreCamera(camera, 5000), 4);
  EXPECT_EQ(loaded.GetImageAspectRatio(), 0);
  EXPECT_FALSE(loaded.Is2DView());
  EXPECT_EQ(loaded.Get2DScale(), 1);
}

TEST(Camera, OldInlineRecordKeepsTheView) {
  const CCamera camera({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { camera.StoreOldRecord(archive); });
  CCamera loaded;
  // Set beforehand to show that loading an old record clears the text.
  loaded.SetText(u"old");
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded.LoadOldRecord(archive); }), 0u);
  // The record keeps the direction of the view but not its distance of 10: the target comes back 1
  // from the eye, at -10 + 1 = -9.
  EXPECT_THAT(loaded.GetTarget(), PointNear(0, -9, 0));
  EXPECT_THAT(loaded.GetUp(), VectorNear(0, 0, 1));
  EXPECT_TRUE(loaded.GetText().IsEmpty());
}

TEST(Camera, ANonFiniteEyeLoadsAsTheDefaultOrientation) {
  CCamera camera;
  Bytes bytes = StoreCamera(camera, 16000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The record begins with the eye's x, so its first eight bytes are replaced. One bad coordinate
  // must not leave an invalid camera behind.
  std::memcpy(bytes.data(), &nan, sizeof nan);
  const CCamera loaded = LoadCamera(bytes, 5);
  EXPECT_THAT(loaded.GetEye(), PointNear(0, 0, 1));
  EXPECT_THAT(loaded.GetTarget(), PointNear(0, 0, 0));
  EXPECT_TRUE(loaded.IsValid());
}

TEST(Camera, ASecondReferenceToAStoredCameraIsCopiedToo) {
  const CCamera camera({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  const ScopedSaveVersion save_version(16000);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    // The same pointer written twice puts the object in the archive once, followed by a reference
    // to it.
    archive.WriteObject(&camera);
    archive.WriteObject(&camera);
  });
  auto map = std::make_unique<quillo::mfc::CVersionMap>();
  map->Add(&CCamera::kClass, 5);
  quillo::mfc::ScopedVersionMap versions(std::move(map));
  CCamera first;
  CCamera second;
  EXPECT_EQ(LoadFromBytes(bytes,
                          [&](CArchive& archive) {
                            first.SerializeByCopy(archive, false);
                            // This read meets the reference, not a record, and must copy from the
                            // camera already loaded.
                            second.SerializeByCopy(archive, false);
                          }),
            0u);
  EXPECT_TRUE(first.IsEqual(camera));
  EXPECT_TRUE(second.IsEqual(camera));
}

TEST(Camera, ShortRecordIsEndOfFile) {
  Bytes bytes = StoreCamera(CCamera(), 16000);
  bytes.resize(bytes.size() - 1);
  EXPECT_EQ(LoadFailure(bytes, [](CArchive& archive) { CCamera().Serialize(archive); }),
            quillo::mfc::ArchiveCause::kEndOfFile);
}

}  // namespace
