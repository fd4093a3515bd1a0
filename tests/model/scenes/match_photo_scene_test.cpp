/*
 * Builds scenes from a photo through AddMatchPhotoScene and checks the state of the new page, its
 * camera, its background image and the model's rendering options afterwards. Both tests first
 * write a small PNG of 8 by 4 pixels under the name that the model then loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/materials/background_image.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_page.h"
#include "quillo/os/file_system.h"
#include "quillo/utils/local_time.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

TEST_F(ModelTest, ASceneMadeFromAPhotoCarriesTheMarkOfItsMatchedCamera) {
  const std::vector<uint8_t> png = Encode(*Plain(8, 4, CColor(10, 20, 30, 255)), ImageType::kPng);
  WriteTestFile("porch.png", std::string(png.begin(), png.end()));
  const CViewPage* photo_scene = model.AddMatchPhotoScene(u"porch.png", nullptr, u"");
  ASSERT_NE(photo_scene, nullptr);
  EXPECT_TRUE(photo_scene->IsCameraFromPhoto());
  // A page made directly lacks the mark, so it comes from the photo and not from a default.
  EXPECT_FALSE(CViewPage().IsCameraFromPhoto());
}

TEST_F(ModelTest, APhotoSceneShowsThePhotoAloneInPerspectiveAndKnowsTheFilesTime) {
  const std::vector<uint8_t> png = Encode(*Plain(8, 4, CColor(10, 20, 30, 255)), ImageType::kPng);
  WriteTestFile("porch.png", std::string(png.begin(), png.end()));
  CRenderingOptions& options = *model.GetRenderingOptions();
  // The options start opposite to what the photo scene should leave, so that a call that changed
  // nothing would fail.
  options.SetDisplayTavikAxes(false);
  options.SetDrawGround(true);
  options.SetDrawHorizon(true);
  options.SetDisplayFog(true);
  model.SetDefaultMatchPhotoMode(static_cast<int32_t>(ImageStorageMode::kLinked));
  // A photo that is not there gives no scene and must leave no empty page in the list.
  EXPECT_EQ(model.AddMatchPhotoScene(u"missing.png", nullptr, u""), nullptr);
  EXPECT_EQ(model.GetPageList()->GetCount(), 0);

  CViewPage* scene = model.AddMatchPhotoScene(u"porch.png", nullptr, u"");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(model.GetPageList()->GetSelectedPage(), scene);
  EXPECT_FALSE(scene->GetBackgroundImageFlag());
  EXPECT_TRUE(options.GetDisplayTavikAxes());
  EXPECT_FALSE(options.GetDrawGround() || options.GetDrawHorizon() || options.GetDisplayFog());

  const CBackgroundImage* photo = scene->GetBackgroundImage();
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->GetStorageMode(), ImageStorageMode::kLinked);
  EXPECT_EQ(photo->GetKind(), 1);
  EXPECT_EQ(photo->GetOpacity(), 1.0);
  // Both times start out as the file's modification time, not the moment of loading.
  const CLocalTime file_time(utils::GetFileModificationTime(u"porch.png"));
  EXPECT_EQ(photo->GetSource().GetFileTime(), file_time);
  EXPECT_EQ(photo->GetSource().GetLastSeenTime(), file_time);

  const CCamera& camera = scene->GetCamera();
  EXPECT_TRUE(camera.IsPerspective());
  EXPECT_TRUE(camera.Is2DView());
  EXPECT_EQ(camera.Get2DScale(), 1.0);
  // The photo's pixels give 8 / 4.
  EXPECT_DOUBLE_EQ(camera.GetImageAspectRatio(), 2.0);
}

}  // namespace
