#include "brixelon/texture_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "brixelon/material.h"
#include "tests/support/test_folder.h"

namespace {

struct NullCase {
  const char* export_name;
  std::function<BXResult()> call;
  BXResult expected;
};

class TextureWriterTest : public testing::Test {
 protected:
  TextureWriterTest() { EXPECT_EQ(BXTextureWriterCreate(&writer_), BX_RESULT_SUCCESS); }
  ~TextureWriterTest() override { EXPECT_EQ(BXTextureWriterRelease(&writer_), BX_RESULT_SUCCESS); }

  BXTextureWriterHandle writer_ = nullptr;
};

TEST_F(TextureWriterTest, EachNullArgumentGivesItsCodeAndLeavesTheOutputs) {
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  // Any entity serves where only the null checks are reached.
  const BXEntityHandle entity = BXMaterialToEntity(material);
  const auto face = reinterpret_cast<BXFaceHandle>(entity);
  BXTextureWriterHandle no_writer = nullptr;
  BXStringHandle no_string = nullptr;
  int32_t id = 7, front = 7, back = 7;
  uint32_t count = 7;
  bool affine = false;
  const BXPoint3d point{1, 2, 3};
  BXPoint2d uv{7, 7};
  const std::vector<NullCase> cases = {
      {"Create", [&] { return BXTextureWriterCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"Release", [&] { return BXTextureWriterRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release", [&] { return BXTextureWriterRelease(&no_writer); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(nullptr, entity, &id); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(writer_, nullptr, &id); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(writer_, entity, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"LoadFace", [&] { return BXTextureWriterLoadFace(nullptr, face, &front, &back); }, BX_RESULT_INVALID_OBJECT},
      {"LoadFace", [&] { return BXTextureWriterLoadFace(writer_, nullptr, &front, &back); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumTextures", [&] { return BXTextureWriterGetNumTextures(nullptr, &count); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumTextures", [&] { return BXTextureWriterGetNumTextures(writer_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"WriteTexture", [&] { return BXTextureWriterWriteTexture(nullptr, 1, "a.png", false); },
       BX_RESULT_INVALID_OBJECT},
      {"WriteTexture", [&] { return BXTextureWriterWriteTexture(writer_, 1, nullptr, false); }, BX_RESULT_NULL_INPUT},
      {"WriteAllTextures", [&] { return BXTextureWriterWriteAllTextures(nullptr, "."); }, BX_RESULT_INVALID_OBJECT},
      {"WriteAllTextures", [&] { return BXTextureWriterWriteAllTextures(writer_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"IsTextureAffine", [&] { return BXTextureWriterIsTextureAffine(nullptr, 1, &affine); },
       BX_RESULT_INVALID_OBJECT},
      {"IsTextureAffine", [&] { return BXTextureWriterIsTextureAffine(writer_, 1, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(nullptr, 1, &no_string); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(writer_, 1, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(writer_, 1, &no_string); },
       BX_RESULT_OUTPUT_NOT_CREATED},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(nullptr, face, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, nullptr, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, face, 1, nullptr, &uv); },
       BX_RESULT_NULL_INPUT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, face, 1, &point, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(nullptr, face, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, nullptr, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, face, 1, nullptr, &uv); },
       BX_RESULT_NULL_INPUT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, face, 1, &point, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(nullptr, entity, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(writer_, nullptr, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(writer_, entity, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(nullptr, face, true, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(writer_, nullptr, true, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(writer_, face, true, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  };
  for (const NullCase& each : cases) EXPECT_EQ(each.call(), each.expected) << "BXTextureWriter" << each.export_name;

  EXPECT_EQ(std::vector<int32_t>({id, front, back}), std::vector<int32_t>({7, 7, 7}));
  EXPECT_EQ(count, 7u);
  EXPECT_FALSE(affine);
  EXPECT_EQ(uv.x, 7);
  EXPECT_EQ(no_string, nullptr);
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "a.png"));
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

TEST_F(TextureWriterTest, ANewWriterHoldsNothingAndWritesNothing) {
  uint32_t count = 7;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXTextureWriterWriteAllTextures(writer_, TestFolder().string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_empty(TestFolder()));
  bool affine = true;
  EXPECT_EQ(BXTextureWriterIsTextureAffine(writer_, 0, &affine), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXTextureWriterIsTextureAffine(writer_, 1, &affine), BX_RESULT_NO_VALUE);
  EXPECT_TRUE(affine);
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 0, (TestFolder() / "a.png").string().c_str(), false),
            BX_RESULT_FILE_ERROR);
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "a.png"));
}

TEST_F(TextureWriterTest, AnEntityOfAnotherKindLoadsNothing) {
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  int32_t id = 7;
  EXPECT_EQ(BXTextureWriterLoadEntity(writer_, BXMaterialToEntity(material), &id), BX_RESULT_FAILED);
  EXPECT_EQ(id, 0);
  id = 7;
  EXPECT_EQ(BXTextureWriterGetTextureIdForEntity(writer_, BXMaterialToEntity(material), &id), BX_RESULT_FAILED);
  EXPECT_EQ(id, 0);
  uint32_t count = 7;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

TEST_F(TextureWriterTest, CreatingOverwritesAHandleThatIsSet) {
  BXTextureWriterHandle second = writer_;
  ASSERT_EQ(BXTextureWriterCreate(&second), BX_RESULT_SUCCESS);
  EXPECT_NE(second, writer_);
  EXPECT_EQ(BXTextureWriterRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(BXTextureWriterRelease(&second), BX_RESULT_INVALID_OBJECT);
}

}  // namespace
