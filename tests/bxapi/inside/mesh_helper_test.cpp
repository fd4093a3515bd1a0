// The mesh helper on faces made directly, until the face family's creation is exported.

#include "brixelon/mesh_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "tests/support/model/model_test.h"

namespace {

// Makes a closed ring of edges and adds each to the list. Edge i runs from vertex i to the next
// one, and the remainder brings the last back to the first: with four points, edge 3 joins vertex
// 3 to vertex 0. Neighbouring edges share one vertex object, which is what closes the ring. An
// empty list of points gives no edges.
std::vector<CEdge*> Ring(CComponent& list, const std::vector<CPoint3d>& points) {
  std::vector<CVertex*> vertices;
  for (const CPoint3d& point : points) vertices.push_back(new CVertex(point));
  std::vector<CEdge*> edges;
  for (size_t i = 0; i < vertices.size(); ++i) {
    auto* edge = new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false);
    list.AddElement(edge);
    edges.push_back(edge);
  }
  return edges;
}

// The corners run counter-clockwise seen from positive z, which matches the normals given to the
// faces and loops below.
std::vector<CPoint3d> Square(double x0, double y0, double size) {
  return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

class MeshHelperTest : public ModelTest {
 protected:
  // Makes a square of side 10 with a square hole of side 2 that spans 4 to 6 on both axes, and
  // adds it to the root component of the model.
  CFace* FaceWithHole() {
    CComponent& list = *model.GetRootComponent();
    std::vector<CEdge*> outer = Ring(list, Square(0, 0, 10));
    auto* face = new CFace(static_cast<int>(outer.size()), outer.data(), CPlane3d(CPoint3d(), CVector3d(0, 0, 1)));
    std::vector<CEdge*> hole = Ring(list, Square(4, 4, 2));
    // The edges of the hole run counter-clockwise like the outer ones, and the loop gets the same
    // normal. The winding alone therefore does not mark it as a hole; adding it as an inner loop
    // does.
    face->AddInnerLoop(new CLoop(static_cast<int>(hole.size()), hole.data(), CVector3d(0, 0, 1)));
    list.AddElement(face);
    return face;
  }

  static BXFaceHandle Handle(CFace* face) { return bxapi::Wrap<BXFaceHandle>(face); }
};

TEST_F(MeshHelperTest, AFaceWithAHoleGivesEightPointsAndEightCounterClockwiseTrianglesOfArea96) {
  CFace* const face = FaceWithHole();
  BXMeshHelperHandle mesh = nullptr;
  ASSERT_EQ(BXMeshHelperCreate(&mesh, Handle(face)), BX_RESULT_SUCCESS);
  // Erasing the face before the first getter makes every later read depend on what the helper
  // copied at its creation.
  face->GetParentComponent()->EraseElement(face);  // the mesh does not refer to its face

  uint32_t points = 0, triangles = 0;
  ASSERT_EQ(BXMeshHelperGetNumVertices(mesh, &points), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMeshHelperGetNumTriangles(mesh, &triangles), BX_RESULT_SUCCESS);
  // Four outer corners and four of the hole make 8 points. A polygon with n corners and h holes
  // splits into n + 2h - 2 triangles, here 8 + 2 - 2 = 8.
  EXPECT_EQ(points, 8u);
  EXPECT_EQ(triangles, 8u);

  std::vector<BXPoint3d> positions(points);
  std::vector<BXVector3d> normals(points);
  // Three indices for each triangle, 24 in all, each pointing into the positions.
  std::vector<uint32_t> corners(size_t{3} * triangles);
  uint32_t count = 0;
  ASSERT_EQ(BXMeshHelperGetVertices(mesh, points, positions.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, points);
  ASSERT_EQ(BXMeshHelperGetNormals(mesh, points, normals.data(), &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMeshHelperGetVertexIndices(mesh, 3 * triangles, corners.data(), &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 3 * triangles);

  double area = 0;
  for (uint32_t t = 0; t < triangles; ++t) {
    // The checked access turns an index beyond the points into an exception instead of a stray
    // read.
    const BXPoint3d& a = positions.at(corners[size_t{3} * t]);
    const BXPoint3d& b = positions.at(corners[3 * t + 1]);
    const BXPoint3d& c = positions.at(corners[3 * t + 2]);
    // Half the z part of the cross product of two sides, positive when the corners run
    // counter-clockwise. For (0,0), (10,0), (10,10) it is (10 * 10 - 0 * 10) / 2 = 50.
    const double signed_area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    EXPECT_GT(signed_area, 0) << "triangle " << t << " runs clockwise";
    area += signed_area;
  }
  // The outer square of 100 less the hole of 4. Since each triangle must be positive, the sum
  // cannot come out right through areas that cancel.
  EXPECT_NEAR(area, 96, 1e-9);
  for (const BXVector3d& normal : normals) EXPECT_EQ(normal.z, 1);

  EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
  EXPECT_EQ(mesh, nullptr);
}

TEST_F(MeshHelperTest, GettersCopyWhatTheCapacityHolds) {
  BXMeshHelperHandle mesh = nullptr;
  ASSERT_EQ(BXMeshHelperCreate(&mesh, Handle(FaceWithHole())), BX_RESULT_SUCCESS);
  const BXPoint3d untouched{-1, -1, -1};
  // Two slots more than the 8 points, with a marker in each, show where the copying stops.
  std::vector<BXPoint3d> coords(10, untouched);
  uint32_t count = 99;
  // With room for 3 of the 8 coordinates the call succeeds, and the count tells how many were
  // copied, not how many there are.
  ASSERT_EQ(BXMeshHelperGetFrontSTQCoords(mesh, 3, coords.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(coords[3].x, -1);
  ASSERT_EQ(BXMeshHelperGetBackSTQCoords(mesh, 10, coords.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(coords[2].z, 1);  // q of an untextured side
  EXPECT_EQ(coords[8].x, -1);

  uint32_t corners[5] = {99, 99, 99, 99, 99};
  // The capacity counts single indices, not triangles, so 4 cuts the second triangle after its
  // first corner.
  ASSERT_EQ(BXMeshHelperGetVertexIndices(mesh, 4, corners, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(corners[4], 99u);
  EXPECT_LT(corners[3], 8u);
  // No room is no error: nothing is copied and the count is 0.
  ASSERT_EQ(BXMeshHelperGetVertexIndices(mesh, 0, corners, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  BXMeshHelperRelease(&mesh);
}

TEST_F(MeshHelperTest, AFaceTheTessellatorCannotTakeGivesFailedAndNoMesh) {
  CComponent& list = *model.GetRootComponent();
  // Beyond its coordinate range the tessellator reports an error; a position that is no number it cannot take.
  for (const double x : {1e200, std::numeric_limits<double>::quiet_NaN()}) {
    // Only the second corner is out of range; the others are ordinary.
    std::vector<CEdge*> edges = Ring(list, {{0, 0, 0}, {x, 0, 0}, {1, 1, 0}});
    auto* face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d(CPoint3d(), CVector3d(0, 0, 1)));
    list.AddElement(face);
    BXMeshHelperHandle mesh = nullptr;
    // Both causes end in the same plain failure, not in an exception result, and the output stays
    // null.
    EXPECT_EQ(BXMeshHelperCreate(&mesh, Handle(face)), BX_RESULT_FAILED) << x;
    EXPECT_EQ(mesh, nullptr);
  }
}

}  // namespace
