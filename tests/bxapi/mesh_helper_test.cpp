#include "brixelon/mesh_helper.h"

#include <gtest/gtest.h>

namespace {

TEST(MeshHelperArguments, GiveTheirCodesInOrder) {
  BXMeshHelperHandle set = reinterpret_cast<BXMeshHelperHandle>(0x10);
  BXMeshHelperHandle none = nullptr;
  const auto face = reinterpret_cast<BXFaceHandle>(0x20);
  uint32_t count = 7;
  BXPoint3d point{};
  BXVector3d vector{};
  uint32_t index = 0;
  EXPECT_EQ(BXMeshHelperCreate(nullptr, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperCreate(nullptr, face), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperCreate(&set, face), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(BXMeshHelperCreateWithTextureWriter(nullptr, face, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperCreateWithUVHelper(nullptr, nullptr, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperCreateWithUVHelper(&set, nullptr, nullptr), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(BXMeshHelperCreateWithUVHelper(&none, face, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperRelease(nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXMeshHelperRelease(&none), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetNumTriangles(nullptr, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetNumTriangles(set, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperGetNumVertices(nullptr, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetNumVertices(set, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperGetVertices(nullptr, 1, &point, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetVertices(set, 1, nullptr, &count), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperGetVertexIndices(nullptr, 1, &index, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetVertexIndices(set, 1, &index, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperGetFrontSTQCoords(nullptr, 1, &point, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetBackSTQCoords(set, 1, &point, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXMeshHelperGetNormals(nullptr, 1, &vector, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXMeshHelperGetNormals(set, 1, nullptr, &count), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(set, reinterpret_cast<BXMeshHelperHandle>(0x10));
  EXPECT_EQ(count, 7u);
}

}  // namespace
