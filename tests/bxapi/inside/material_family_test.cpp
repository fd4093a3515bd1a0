/*
 * Exercises the material and texture calls where the result depends on the image behind a texture
 * or on the undo history of the model. Objects are made either through the interface or directly
 * with new and then wrapped, which allows states such as a texture without a dib. Results are read
 * both through the getters and by unwrapping the handle to look at the object itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "brixelon/material.h"
#include "brixelon/texture.h"
#include "bxapi/handles.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

class MaterialFamily : public ModelTest {
 protected:
  // A failed creation is reported here and gives null, so the tests may unwrap the handle only
  // after a success.
  BXMaterialHandle NewMaterial() {
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    return material;
  }

  /// What a getter of text gives, and its result.
  template <typename Getter>
  static std::pair<BXResult, std::string> TextOf(Getter getter) {
    // The marker text tells a getter that wrote nothing from one that wrote a name and still
    // reported a failure. Comparing result and text as a pair checks both at once.
    quillo_ustring text(u"untouched");
    BXStringHandle string = Wrap<BXStringHandle>(&text);
    const BXResult result = getter(&string);
    return {result, text.ToUTF8()};
  }

  static std::pair<BXResult, std::string> NameOf(BXMaterialHandle material) {
    return TextOf([&](BXStringHandle* name) { return BXMaterialGetName(material, name); });
  }

  static std::pair<BXResult, std::string> FileNameOf(BXTextureHandle texture) {
    return TextOf([&](BXStringHandle* name) { return BXTextureGetFileName(texture, name); });
  }

  // Builds the texture directly, so that file name and image need not agree, and the image may be
  // null or empty.
  static BXTextureHandle TextureNamed(const char* file_name, CDib* dib) {
    return Wrap<BXTextureHandle>(new CTexture(file_name, dib, 1, 1));
  }
};

TEST_F(MaterialFamily, ATextureWithoutImageIsNotGivenToAMaterial) {
  BXMaterialHandle material = NewMaterial();
  // An image can be missing in two ways: there is no dib, or there is one that was never given any
  // bytes.
  for (CDib* dib : {static_cast<CDib*>(nullptr), new CDib}) {
    BXTextureHandle texture = TextureNamed("brick.png", dib);
    // The refusal must come before the material is touched: it keeps no texture, stays of the
    // colour type and keeps its zero colour word.
    EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_FAILED);
    EXPECT_EQ(Unwrap(material)->GetTexture(), nullptr);
    EXPECT_EQ(Unwrap(material)->GetMaterialType(), MaterialType::kColor);
    EXPECT_EQ(Unwrap(material)->GetColor().GetWord(), 0u);

    // Nothing that needs pixels reaches into the missing image.
    uint32_t width = 7, height = 7, size = 7, bits = 7;
    double s = 7, t = 7;
    bool alpha = true;
    uint8_t buffer[16] = {};
    EXPECT_EQ(BXTextureGetDimensions(texture, &width, &height, &s, &t), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTextureGetImageDataSize(texture, &size, &bits), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTextureGetImageData(texture, sizeof buffer, buffer), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTextureGetUseAlphaChannel(texture, &alpha), BX_RESULT_NO_VALUE);
    // The sevens set above survive, so a getter that reports no value leaves these outputs alone.
    // The flag, set to true beforehand, is checked in the same way.
    EXPECT_EQ(std::vector<uint32_t>({width, height, size, bits}), std::vector<uint32_t>({7, 7, 7, 7}));
    EXPECT_TRUE(alpha);
    EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  }
  BXTextureHandle bare = TextureNamed("brick.png", nullptr);
  EXPECT_EQ(BXTextureWriteToFile(bare, (TestFolder() / "brick.png").string().c_str()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXTextureRelease(&bare), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

TEST_F(MaterialFamily, SettersOfAModelsMaterialAreStepsOfItsUndoHistory) {
  BXMaterialHandle material = NewMaterial();
  // The material joins the model ahead of the recorded block. The check that nothing is left to
  // undo shows that this adds no step of its own.
  model.GetMaterialManager()->AddMaterial(Unwrap(material));
  CUndoManager& history = *model.GetUndoManager();
  {
    const ScopedUndoRecording recording(true);
    ASSERT_EQ(BXMaterialSetName(material, "Brick"), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXMaterialSetOpacity(material, 0.5), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXMaterialSetName(material, "Stone"), BX_RESULT_SUCCESS);
    // The three calls share one code, and so one step.
    history.Undo(false);
  }
  EXPECT_FALSE(history.HasUndo());
  // The single undo passes over the intermediate name Brick and goes back to the name from before
  // the first setter, taking the opacity from 0.5 to 1 with it.
  EXPECT_EQ(NameOf(material), std::make_pair(BX_RESULT_SUCCESS, std::string("<auto>")));
  EXPECT_EQ(Unwrap(material)->GetOpacity(), 1.0);
}

TEST_F(MaterialFamily, TheFileNameOfAStoredPathOrOfAnImageWithoutKnownType) {
  // The image is a valid PNG, while the name given to it below ends in bmp.
  const auto png = fixtures::Encode(*fixtures::Plain(2, 2, CColor(1, 2, 3, 255)), fixtures::ImageType::kPng);
  auto* const dib = new CDib;
  ASSERT_TRUE(dib->SetEncodedBytes(static_cast<uint32_t>(png.size()), png.data(), false));
  // As a model file from elsewhere may name it.
  BXTextureHandle from_windows = TextureNamed("C:\\maps\\brick.bmp", dib);
  // The folders are cut off at backslashes too. The extension stays bmp although the bytes are
  // PNG, so a name that has an extension is not corrected.
  EXPECT_EQ(FileNameOf(from_windows), std::make_pair(BX_RESULT_SUCCESS, std::string("brick.bmp")));
  BXTextureHandle no_image = TextureNamed("brick", nullptr);
  // The name has no extension and there is no image to tell the type. The getter still writes the
  // bare name, so a caller must look at the result and not just at the text.
  EXPECT_EQ(FileNameOf(no_image), std::make_pair(BX_RESULT_NO_VALUE, std::string("brick")));
  auto* const unknown = new CDib;
  // Five bytes that match no image format are accepted as encoded data. The type is found to be
  // unknown only when the name is asked for, and the result is then a failure instead of no value.
  const uint8_t noise[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(unknown->SetEncodedBytes(sizeof noise, noise, false));
  BXTextureHandle unknown_type = TextureNamed("brick", unknown);
  EXPECT_EQ(FileNameOf(unknown_type), std::make_pair(BX_RESULT_FAILED, std::string("brick")));
  // The loop variable is a copy of the handle, so the three named handles are not reset by the
  // release and must not be used after it.
  for (BXTextureHandle texture : {from_windows, no_image, unknown_type}) {
    EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  }
}

TEST_F(MaterialFamily, WithACurrentModelAFileThatCannotBeDecodedMakesNoTexture) {
  WriteTestFile(TestFolder() / "noise.jpg", "these bytes are no image");
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromFile(&texture, (TestFolder() / "noise.jpg").string().c_str(), 1, 1), BX_RESULT_FAILED);
  EXPECT_EQ(texture, nullptr);

  const auto png = fixtures::Encode(*fixtures::Plain(2, 2, CColor(1, 2, 3, 255)), fixtures::ImageType::kPng);
  // PNG bytes are stored under a bmp name, so that name and content disagree.
  WriteTestFile(TestFolder() / "wall.bmp", std::string(png.begin(), png.end()));
  ASSERT_EQ(BXTextureCreateFromFile(&texture, (TestFolder() / "wall.bmp").string().c_str(), 48, 24), BX_RESULT_SUCCESS);
  // The type is taken from the bytes, not from the extension of the file.
  EXPECT_EQ(Unwrap(texture)->GetDib()->GetImageType(), fixtures::ImageType::kPng);
  EXPECT_EQ(Unwrap(texture)->GetXScale(), 48);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

}  // namespace
