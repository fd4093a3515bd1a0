/*
 * Stores, loads, copies, swaps and checks thumbnails, each a camera with an optional image. The
 * helpers supply one recognisable camera and one tiny encoded image, so an eye at (10, 0, 0) in
 * the result shows that the view came through. The loading tests build the version table for the
 * same version that the bytes were saved in and make it active inside the load callback, before
 * the object is read. Notifications are counted by an observer that is registered for the length
 * of one action.
 */
#include "model/document/thumbnail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

// The image does not take ownership of the bytes, so they have to outlive it; the static array
// does.
utils::RefPtr<CDib> EncodedImage() {
  static const uint8_t bytes[] = {0x42, 0x4D, 1, 2, 3, 4};
  utils::RefPtr<CDib> image(new CDib);
  image->SetEncodedBytes(sizeof bytes, bytes, /*take_ownership=*/false);
  return image;
}

CCamera SideCamera() {
  CCamera camera;
  camera.Set(CPoint3d(10, 0, 0), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), 0.5, 100, /*perspective=*/false, 40, 12);
  return camera;
}

/// Writes the thumbnail in a version and reads it back, with that version's table active.
std::unique_ptr<CThumbnail> RoundTrip(const CThumbnail& thumbnail, int32_t version) {
  const mfc::ScopedSaveVersion save_version(version);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { archive.WriteObject(&thumbnail); });
  std::unique_ptr<CThumbnail> read;
  LoadFromBytes(bytes, [&](CArchive& archive) {
    // Must be active before ReadObject runs, and ends with the callback.
    const mfc::ScopedVersionMap table(std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(version)));
    read.reset(archive.ReadObject<CThumbnail>());
  });
  return read;
}

// The registration is declared after the counter and so is destroyed before it, which keeps a dead
// observer from being notified.
int CountClearedPosts(const std::function<void()>& action) {
  struct Counter : quillo::IObserver {
    int posts = 0;
    void OnNotification(const char*, void*) override { ++posts; }
  } counter;
  const utils::ObserverRegistration registration(&counter, kThumbnailCleared);
  action();
  return counter.posts;
}

using Thumbnails = ModelTest;

TEST_F(Thumbnails, KeepTheirViewInEveryVersionAndTheirImageWhenItHoldsData) {
  for (const int32_t version : {16000, 4000, 3000}) {
    const CThumbnail with_image(SideCamera(), EncodedImage());
    const std::unique_ptr<CThumbnail> read = RoundTrip(with_image, version);
    ASSERT_TRUE(read) << version;
    EXPECT_EQ(read->GetCamera().GetEye(), CPoint3d(10, 0, 0)) << version;
    EXPECT_DOUBLE_EQ(read->GetCamera().GetFieldOfView(), 40) << version;
    ASSERT_NE(read->GetDib(), nullptr) << version;
    EXPECT_TRUE(read->GetDib()->HasEncodedImage());

    // An image object without encoded bytes comes back as null, not as an empty image.
    const CThumbnail without_data(SideCamera(), utils::RefPtr<CDib>(new CDib));
    EXPECT_EQ(RoundTrip(without_data, version)->GetDib(), nullptr) << version;
  }
}

TEST_F(Thumbnails, ASchemaOfZeroReadsTheViewAsARecordInANewerFile) {
  // A thumbnail of a version 4000 file, but with the view in the old form that the table's schema 0 announces.
  const mfc::ScopedSaveVersion save_version(4000);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    const CThumbnail thumbnail;
    // WriteClass and MapObject stand in for WriteObject, so that the parts can follow one by one,
    // each in its own version: entity, camera, image.
    archive.WriteClass(&CThumbnail::kClass);
    archive.MapObject(&thumbnail);
    CEntity entity_part;
    entity_part.Serialize(archive);
    {
      // Holds for the camera alone; the null image after the block is written under 4000 again.
      const mfc::ScopedSaveVersion old_form(3000);
      CCamera camera = SideCamera();
      camera.Serialize(archive);
    }
    archive.WriteObject(nullptr);
  });
  mfc::CVersionMap table = mfc::GetVersionMap(4000);
  // Changes a local copy of the table, so the schema of 0 counts for this load only.
  table.Add(&CThumbnail::kClass, 0);
  std::unique_ptr<CThumbnail> read;
  LoadFromBytes(bytes, [&](CArchive& archive) {
    const mfc::ScopedVersionMap active(std::make_unique<mfc::CVersionMap>(table));
    read.reset(archive.ReadObject<CThumbnail>());
  });
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetCamera().GetEye(), CPoint3d(10, 0, 0));
}

TEST_F(Thumbnails, CopiesHaveTheViewButNoImage) {
  const CThumbnail thumbnail(SideCamera(), EncodedImage());
  const std::unique_ptr<CEntity> clone = thumbnail.Clone();
  const auto& copy = static_cast<const CThumbnail&>(*clone);
  EXPECT_EQ(copy.GetCamera().GetEye(), CPoint3d(10, 0, 0));
  EXPECT_EQ(copy.GetDib(), nullptr);
}

TEST_F(Thumbnails, SwappingExchangesTheViewsAndClearsOnlyTheOwnImage) {
  CThumbnail first(SideCamera(), EncodedImage());
  CThumbnail second;
  second.SetDib(EncodedImage());
  // Both thumbnails hold an image, yet one post is expected: the first loses its image while the
  // second keeps its own.
  const int posts = CountClearedPosts([&] { first.Swap(second); });
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(first.GetDib(), nullptr);
  EXPECT_NE(second.GetDib(), nullptr);
  EXPECT_EQ(second.GetCamera().GetEye(), CPoint3d(10, 0, 0));
  EXPECT_EQ(first.GetCamera().GetEye(), CPoint3d(0, 0, 1)) << "the default view";
  EXPECT_EQ(CountClearedPosts([&] { static_cast<void>(second.TakeDib()); }), 0);
}

TEST_F(Thumbnails, TheCheckReportsABrokenViewExceptInTheLenientMode) {
  CCamera broken = SideCamera();
  broken.SetFieldOfView(std::numeric_limits<double>::quiet_NaN());
  // Has no image, so the field of view that is not a number is the one thing wrong with it.
  CThumbnail thumbnail(broken, nullptr);
  const CheckOutcome strict = CheckEntity(&thumbnail, CheckMode::kCheck);
  EXPECT_EQ(strict.result, Validity::kInvalid);
  EXPECT_THAT(strict.report, testing::HasSubstr("The camera for CThumbnail"));
  EXPECT_EQ(CheckEntity(&thumbnail, CheckMode::kLenient).result, Validity::kValid);
  CThumbnail plain;
  EXPECT_EQ(CheckEntity(&plain).result, Validity::kValid);
}

}  // namespace
