/*
 * Checks the image exports where there is no picture: a file that cannot be decoded, and an image
 * element whose definition never got one.
 */
#include "brixelon/image.h"

#include <gtest/gtest.h>

#include "model/components/definition_list.h"
#include "model/components/image.h"
#include "tests/bxapi/inside/component_fixture.h"
#include "tests/support/test_folder.h"

namespace {

using ImageInAModel = ModelTest;

TEST_F(ImageInAModel, AFileWithoutAPictureMakesNothingWhileAModelIsCurrentToo) {
  // The bytes open like a JPEG, but no image data follows.
  WriteTestFile(TestFolder() / "broken.jpg", "\xff\xd8 not really a picture");
  const int definitions = model.GetDefinitionList()->GetCount();
  BXImageHandle image = nullptr;
  EXPECT_EQ(BXImageCreateFromFile(&image, (TestFolder() / "broken.jpg").string().c_str()), BX_RESULT_FAILED);
  EXPECT_EQ(image, nullptr);
  // No half-made image definition may stay behind in the model.
  EXPECT_EQ(model.GetDefinitionList()->GetCount(), definitions);
}

TEST_F(ImageInAModel, AnImageWithoutAPictureHasNoPixelsToHandOut) {
  CComponentDefinition* const empty = model.CreateComponentDefinition(u"empty_image", DefinitionKind::kImage);
  auto* const image = static_cast<CImage*>(empty->CreateInstance());
  model.GetRootComponent()->AddElement(image);
  const BXImageHandle handle = bxapi::Wrap<BXImageHandle>(image);
  uint32_t size = 7;
  uint32_t bits = 7;
  EXPECT_EQ(BXImageGetDataSize(handle, &size, &bits), BX_RESULT_NO_VALUE);
  uint8_t buffer[4] = {42};
  EXPECT_EQ(BXImageGetData(handle, 4, buffer), BX_RESULT_NO_VALUE);
  // With NO_VALUE the outputs keep what the caller had in them.
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(buffer[0], 42);
  // Asking for the dimensions, by contrast, succeeds and reports zeros.
  ASSERT_EQ(BXImageGetPixelDimensions(handle, &size, &bits), BX_RESULT_SUCCESS);
  EXPECT_EQ(size, 0u);
  double width = -1;
  double height = -1;
  ASSERT_EQ(BXImageGetDimensions(handle, &width, &height), BX_RESULT_SUCCESS);
  EXPECT_EQ(width, 0);
}

}  // namespace
