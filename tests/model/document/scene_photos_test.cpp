/*
 * Tests when a model reloads the photos linked to its scenes. The fixture writes a small PNG,
 * links an image to it by path and hangs this on a scene; the tests then change the file's width
 * and time and call RefreshSceneImages. The width tells which version of the file was read, and
 * the return value whether the refresh had anything to do. The reload hook is global and takes the
 * place of the model's own loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "model/document/brixelon_model.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

class RecordingHook : public IScenePhotoReloadHook {
 public:
  // Only records the call and loads nothing, so the image stays without a picture and the next
  // refresh asks again.
  void Reload(CBrixelonModel& /*model*/, CBackgroundImage& image, const quillo_ustring& path) override {
    images.push_back(&image);
    paths.push_back(path);
  }
  std::vector<CBackgroundImage*> images;
  std::vector<quillo_ustring> paths;
};

class ScenePhotos : public ModelTest {
 protected:
  ScenePhotos() {
    WritePhoto(8);
    image = new CBackgroundImage;
    // Stores the path and the linked mode without reading the picture: the first test finds no DIB
    // until it refreshes.
    image->SetImage(path.c_str(), nullptr, static_cast<int32_t>(ImageStorageMode::kLinked));
    auto* scene = new CViewPage(u"Photo", u"", 0);
    scene->SetBackgroundImage(image);
    model.GetPageList()->InsertPage(scene);
  }
  // The hook outlives the model and points to a local of the test, so it is cleared even when a
  // test ends early.
  ~ScenePhotos() override { SetScenePhotoReloadHook(nullptr); }

  void WritePhoto(int32_t width) {
    const std::vector<uint8_t> png = Encode(*Plain(width, 4, CColor(20, 200, 40, 255)), ImageType::kPng);
    WriteTestFile(file, std::string(png.begin(), png.end()));
  }
  /// Moves the file's time on, as a later edit of the photo would.
  void TouchLater(int seconds) {
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
  }

  const std::filesystem::path file = TestFolder() / "photo.png";
  // Built from file, so it must stay declared after it. Both are ready before the constructor's
  // body writes the photo.
  const std::string path = file.string();
  CBackgroundImage* image = nullptr;
};

TEST_F(ScenePhotos, ALinkedPhotoIsReloadedOnlyWhenItHasNoPictureOrItsFileIsNewer) {
  ASSERT_EQ(image->GetDib(), nullptr);
  EXPECT_TRUE(model.RefreshSceneImages());
  ASSERT_NE(image->GetDib(), nullptr);
  EXPECT_EQ(image->GetDib()->GetWidth(), 8);
  EXPECT_FALSE(model.RefreshSceneImages());

  WritePhoto(16);
  // Two writes in quick succession may carry the same file time, so the time is moved on to make
  // the photo surely newer.
  TouchLater(10);
  EXPECT_TRUE(model.RefreshSceneImages());
  EXPECT_EQ(image->GetDib()->GetWidth(), 16);

  // A photo whose file time went back is newer than its file: only the time is taken.
  WritePhoto(2);
  TouchLater(-1000);
  EXPECT_TRUE(model.RefreshSceneImages());
  // The file is now 2 wide, but the picture read before, 16 wide, has to stay.
  EXPECT_EQ(image->GetDib()->GetWidth(), 16);

  std::filesystem::remove(file);
  // The first refresh after the removal counts as a change because the stored time drops to 0. The
  // second finds nothing new, and the picture is kept.
  EXPECT_TRUE(model.RefreshSceneImages());
  EXPECT_EQ(image->GetSource().GetFileTime(), CLocalTime(0));
  EXPECT_FALSE(model.RefreshSceneImages());
  EXPECT_EQ(image->GetDib()->GetWidth(), 16);
}

TEST_F(ScenePhotos, APathStoredWithBackslashesStillFindsItsPhoto) {
  std::string stored = path;
  // On a system whose paths use slashes this gives a path that does not name the file as it
  // stands, so the refresh has to convert it.
  std::replace(stored.begin(), stored.end(), '/', '\\');
  image->SetFilePath(stored.c_str());
  EXPECT_TRUE(model.RefreshSceneImages());
  ASSERT_NE(image->GetDib(), nullptr);
  EXPECT_EQ(image->GetDib()->GetWidth(), 8);
}

TEST_F(ScenePhotos, TheHookReloadsInsteadOfTheModelAndAPhotoKeptWholeIsNeverReloaded) {
  RecordingHook hook;
  SetScenePhotoReloadHook(&hook);
  model.RefreshSceneImages();
  EXPECT_EQ(image->GetDib(), nullptr);
  ASSERT_EQ(hook.images.size(), 1u);
  EXPECT_EQ(hook.images[0], image);
  EXPECT_EQ(hook.paths[0], quillo_ustring(path.c_str()));
  // Still without a picture, so the hook is asked again.
  EXPECT_TRUE(model.RefreshSceneImages());
  EXPECT_EQ(hook.images.size(), 2u);

  SetScenePhotoReloadHook(nullptr);
  // In this mode the newer file leads to a time update alone: the refresh reports a change once,
  // but the image still has no picture.
  image->GetSource().SetMode(ImageStorageMode::kKeepFull);
  TouchLater(10);
  EXPECT_TRUE(model.RefreshSceneImages());
  EXPECT_EQ(image->GetDib(), nullptr);
  EXPECT_FALSE(model.RefreshSceneImages());
}

}  // namespace
