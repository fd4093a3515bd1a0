#include "brixelon/uv_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/bxapi/texture_fixtures.h"

namespace {

// A helper comes from a face; these are the checks that come before one is needed.
TEST(UVHelperTest, NullArgumentsGiveTheirCodesAndLeaveTheOutputs) {
  const BXPoint3d point{1, 2, 3};
  BXPoint3d uvq{7, 7, 7};
  EXPECT_EQ(BXUVHelperGetFrontUVQ(nullptr, &point, &uvq), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXUVHelperGetBackUVQ(nullptr, &point, &uvq), BX_RESULT_INVALID_OBJECT);
  // The helper is checked before the point.
  EXPECT_EQ(BXUVHelperGetFrontUVQ(nullptr, nullptr, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(uvq.x, 7);
  BXUVHelperHandle no_helper = nullptr;
  EXPECT_EQ(BXUVHelperRelease(nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXUVHelperRelease(&no_helper), BX_RESULT_INVALID_OBJECT);
}

TEST(UVHelperTest, ATexture48InchesWideGivesTwoRepetitionsAt96InchesAlongTheFramesXAxis) {
  ScopedModel model;
  BXMaterialHandle wall = MaterialFromFile(ImageFile(TestFolder() / "wall.png", 30), 48, 24);
  BXFaceHandle face = PaintedSquare(model.entities(), 0, 200, wall);
  // The frame of a face in z = 0 that faces +z has the x axis for its own and its origin at (0, 0, 0).
  const BXPoint3d point{96, 0, 0};

  BXUVHelperHandle helper = nullptr;
  ASSERT_EQ(BXFaceGetUVHelper(face, true, false, nullptr, &helper), BX_RESULT_SUCCESS);
  BXPoint3d uvq{};
  ASSERT_EQ(BXUVHelperGetFrontUVQ(helper, &point, &uvq), BX_RESULT_SUCCESS);
  EXPECT_NEAR(uvq.x, 2, 1e-9);
  EXPECT_NEAR(uvq.y, 0, 1e-9);
  EXPECT_EQ(uvq.z, 1);
  const BXPoint3d up{0, 48, 0};
  ASSERT_EQ(BXUVHelperGetFrontUVQ(helper, &up, &uvq), BX_RESULT_SUCCESS);
  EXPECT_NEAR(uvq.y, 2, 1e-9);
  // The back was not prepared: the point's own x and y.
  const BXPoint3d off{5, 7, 3};
  ASSERT_EQ(BXUVHelperGetBackUVQ(helper, &off, &uvq), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::vector<double>({uvq.x, uvq.y, uvq.z}), std::vector<double>({5, 7, 1}));
  EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, nullptr, &uvq), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, &point, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS);
  EXPECT_EQ(helper, nullptr);
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_INVALID_OBJECT);

  // The texture writer gives the same for the face's affine texture.
  BXTextureWriterHandle writer = nullptr;
  ASSERT_EQ(BXTextureWriterCreate(&writer), BX_RESULT_SUCCESS);
  int32_t id = 0;
  ASSERT_EQ(BXTextureWriterLoadFace(writer, face, &id, nullptr), BX_RESULT_SUCCESS);
  BXPoint2d uv{};
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer, face, 1, &point, &uv), BX_RESULT_SUCCESS);
  EXPECT_NEAR(uv.x, 2, 1e-9);
  EXPECT_EQ(BXTextureWriterRelease(&writer), BX_RESULT_SUCCESS);
}

}  // namespace
