/*
 * Exercises the mesh helper through the C interface at three depths: argument checks with made-up
 * handles, texture coordinates of well-formed square faces, and damaged model files where meshing
 * may fail. The texture tests build a mesh from a face alone, with a UV helper or with a texture
 * writer, then hand it to one shared reader that turns its vertices into a map of corners and
 * releases it. A mesh given to that reader must not be used again. The last test measures each
 * face's outline first, because that size decides which result the mesh creation must give.
 */
#include "brixelon/mesh_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/model_lists.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/outputs_of.h"

namespace {

// The order of the checks differs between the creating functions. With everything null, plain
// creation reports the missing face before the missing output, while creation with a UV helper
// reports the output first, then an output already set, and only then the missing helper.
TEST(MeshHelperArguments, GiveTheirCodesInOrder) {
  // This and the face below are addresses of no object, so each call has to return from its
  // argument checks before it reads through them.
  BXMeshHelperHandle set = reinterpret_cast<BXMeshHelperHandle>(0x10);
  BXMeshHelperHandle none = nullptr;
  const auto face = reinterpret_cast<BXFaceHandle>(0x20);
  // A marker value: the last expectation finds 7 again only if no refused call wrote to the count.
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

using Positions = std::map<std::pair<double, double>, std::pair<double, double>>;

/// The front texture position (s/q, t/q) of each corner of the mesh, by the corner's x and y. Releases the mesh.
Positions FrontPositions(BXMeshHelperHandle mesh) {
  uint32_t points = 0;
  EXPECT_EQ(BXMeshHelperGetNumVertices(mesh, &points), BX_RESULT_SUCCESS);
  // Both arrays run in the same vertex order, so entry i of one belongs to entry i of the other.
  std::vector<BXPoint3d> positions(points), stq(points);
  uint32_t count = 0;
  EXPECT_EQ(BXMeshHelperGetVertices(mesh, points, positions.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMeshHelperGetFrontSTQCoords(mesh, points, stq.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, points);
  Positions by_corner;
  for (uint32_t i = 0; i < count; ++i) {
    // Dividing by q gives the position in the image: (4, 2, 2) becomes (2, 1). The key leaves out
    // z, and vertices that share x and y fall into one entry where the last one wins, so this
    // suits faces whose corners differ in x or y.
    by_corner[{positions[i].x, positions[i].y}] = {stq[i].x / stq[i].z, stq[i].y / stq[i].z};
  }
  // The handle came by value, so the caller's own variable still holds the old address afterwards.
  EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
  return by_corner;
}

TEST(MeshHelperTextures, TheFacesMaterialsAndAUVHelperGiveTheirOwnCoordinates) {
  ScopedModel model;
  BXMaterialHandle wall = MaterialFromFile(ImageFile(TestFolder() / "wall.png", 30), 48, 24);
  BXFaceHandle face = PaintedSquare(model.entities(), 0, 96, wall);

  BXMeshHelperHandle plain = nullptr;
  ASSERT_EQ(BXMeshHelperCreate(&plain, face), BX_RESULT_SUCCESS);
  // The picture repeats every 48 across and every 24 up, so the far corner at (96, 96) lies at 96
  // / 48 = 2 and 96 / 24 = 4. These quotients are exact in a double, which lets the maps be
  // compared for equality.
  EXPECT_EQ(FrontPositions(plain),
            (Positions{{{0, 0}, {0, 0}}, {{96, 0}, {2, 0}}, {{96, 96}, {2, 4}}, {{0, 96}, {0, 4}}}));

  // A helper prepared for neither side maps each point to its own x and y.
  BXUVHelperHandle helper = nullptr;
  ASSERT_EQ(BXFaceGetUVHelper(face, false, false, nullptr, &helper), BX_RESULT_SUCCESS);
  BXMeshHelperHandle mapped = nullptr;
  ASSERT_EQ(BXMeshHelperCreateWithUVHelper(&mapped, face, helper), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS) << "the mesh keeps a copy";
  EXPECT_EQ(FrontPositions(mapped),
            (Positions{{{0, 0}, {0, 0}}, {{96, 0}, {96, 0}}, {{96, 96}, {96, 96}}, {{0, 96}, {0, 96}}}));
}

TEST(MeshHelperTextures, ATextureWriterGivesTheCoordinatesOfTheImageThatItWrites) {
  ScopedModel model;
  const BXFaceHandle face =
      ProjectiveSquare(model.entities(), MaterialFromFile(ImageFile(TestFolder() / "brick.png", 10), 1, 1));
  ASSERT_NE(face, nullptr);

  BXMeshHelperHandle plain = nullptr;
  ASSERT_EQ(BXMeshHelperCreate(&plain, face), BX_RESULT_SUCCESS);
  const Positions own = FrontPositions(plain);
  // Read without the writer, this corner lies at 0.8. The writer's mesh must give 1 for it below,
  // so a mesh that ignored the writer would fail.
  EXPECT_NEAR(own.at({2, 2}).first, 0.8, 1e-9);

  // The writer writes the part of the picture that the face shows, unwarped, so the corners span it whole.
  BXTextureWriterHandle writer = nullptr;
  ASSERT_EQ(BXTextureWriterCreate(&writer), BX_RESULT_SUCCESS);
  int32_t front = 0, back = 0;
  // The face is loaded before the mesh is made, since the mesh takes its coordinates from what the
  // writer holds for that face.
  ASSERT_EQ(BXTextureWriterLoadFace(writer, face, &front, &back), BX_RESULT_SUCCESS);
  BXMeshHelperHandle written = nullptr;
  ASSERT_EQ(BXMeshHelperCreateWithTextureWriter(&written, face, writer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureWriterRelease(&writer), BX_RESULT_SUCCESS);
  const Positions spanned = FrontPositions(written);
  // Without this count, an empty map would pass the loop below unchecked.
  ASSERT_EQ(spanned.size(), 4u);
  for (const auto& [corner, position] : spanned) {
    // The square has sides of 2, so halving takes its corners to the range 0 to 1: (2, 0) goes to
    // (1, 0).
    EXPECT_NEAR(position.first, corner.first / 2, 1e-9) << corner.first << ", " << corner.second;
    EXPECT_NEAR(position.second, corner.second / 2, 1e-9) << corner.first << ", " << corner.second;
  }
}

/// The largest size of a coordinate of the corners of the face's loops and of the openings that glued instances cut in
/// it; infinite when one is no number.
double LargestCoordinateOfOutlines(BXFaceHandle face) {
  double largest = 0;
  const auto note = [&](const BXPoint3d& p) {
    for (const double coordinate : {p.x, p.y, p.z}) {
      // The test for NaN is needed because std::max keeps its first argument when the comparison
      // with NaN is false, which would lose the bad coordinate. Once infinite, the result stays
      // so.
      largest = std::isnan(coordinate) ? INFINITY : std::max(largest, std::abs(coordinate));
    }
  };
  std::vector<BXLoopHandle> loops = CountedListOf<BXLoopHandle>(face, BXFaceGetNumInnerLoops, BXFaceGetInnerLoops);
  loops.push_back(ValueOf<BXLoopHandle>(face, BXFaceGetOuterLoop));
  for (BXLoopHandle loop : loops) {
    for (BXVertexHandle vertex : CountedListOf<BXVertexHandle>(loop, BXLoopGetNumVertices, BXLoopGetVertices)) {
      note(ValueOf<BXPoint3d>(vertex, BXVertexGetPosition));
    }
  }
  for (BXOpeningHandle opening : CountedListOf<BXOpeningHandle>(face, BXFaceGetNumOpenings, BXFaceGetOpenings)) {
    for (const BXPoint3d& point : CountedListOf<BXPoint3d>(opening, BXOpeningGetNumPoints, BXOpeningGetPoints)) {
      note(point);
    }
    // Openings are released one by one here, unlike the loops and vertices, which are only read.
    EXPECT_EQ(BXOpeningRelease(&opening), BX_RESULT_SUCCESS);
  }
  return largest;
}

// Damaged files whose glued instances have axes that are no numbers load without those instances, whose openings
// would have been no numbers either. Instances placed by axes of about 1e64 are left, and cut openings so large that
// the tessellator's products overflow. A face whose outline is no number or that large refuses its mesh, with no
// harm done; every face of moderate size meshes.
TEST(MeshHelperOfDamagedFiles, RefusesTheFacesWhoseOutlinesOverflowAndMeshesTheRest) {
  for (const char* which : {"first", "second", "third"}) {
    const std::string path = std::string(BRIXELON_FUZZ_REGRESSIONS) +
                             "/model_file/opening_of_a_glued_instance_whose_axes_are_no_numbers_" + which + ".bxm";
    SCOPED_TRACE(path);
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
    int meshed = 0;
    // Faces inside component and group definitions are tried as well as those of the root list.
    for (BXEntitiesHandle list : ListsOf(model)) {
      for (BXFaceHandle face : CountedListOf<BXFaceHandle>(list, BXEntitiesGetNumFaces, BXEntitiesGetFaces)) {
        const double largest = LargestCoordinateOfOutlines(face);
        BXMeshHelperHandle mesh = nullptr;
        const BXResult result = BXMeshHelperCreate(&mesh, face);
        // Two coordinates below 1e150 multiply to less than 1e300, which a double still holds.
        // From there up to infinity either result is accepted, and only the state of the handle is
        // checked.
        if (largest < 1e150) {
          EXPECT_EQ(result, BX_RESULT_SUCCESS) << largest;
        } else if (!std::isfinite(largest)) {
          EXPECT_EQ(result, BX_RESULT_FAILED);
        }
        if (result == BX_RESULT_SUCCESS) {
          uint32_t triangles = 0;
          EXPECT_EQ(BXMeshHelperGetNumTriangles(mesh, &triangles), BX_RESULT_SUCCESS);
          EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
          ++meshed;
        } else {
          // A refused mesh leaves the handle null, so there is nothing to release on this path.
          EXPECT_EQ(mesh, nullptr);
        }
      }
    }
    // Each file must yield at least one mesh, or refusing every face could go unnoticed.
    EXPECT_GT(meshed, 0);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
}

}  // namespace
