#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/scenes/view_page.h"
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
  EXPECT_FALSE(CViewPage().IsCameraFromPhoto());
}

}  // namespace
