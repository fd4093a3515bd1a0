/*
 * Builds faces in the root component, turns them into triangle meshes with CFaceToMesh and
 * compares the point counts, edge signs, areas, normals and texture coordinates with values worked
 * out by hand. The tests go through one helper that tessellates and sums up the mesh; the
 * reservation for an empty face is checked on a converter directly. Smoothed normals depend on an
 * order of calls: the fold is marked soft and smooth, then the component's edge-use normals are
 * computed, and then the face is tessellated. A mesh made before the computation has the plain
 * normal of the plane.
 */
#include "model/topology/face_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/topology/smooth_normals.h"
#include "quillo/geometry/polygon_mesh.h"
#include "tests/model/topology/face_fixture.h"

namespace {

struct MeshSummary {
  int points = 0;
  int triangles = 0;
  int positive = 0;
  /// The triangles whose indices are not one negative and two positive.
  int other_sign_patterns = 0;
  double area = 0;
};

// Polygons and their vertices are numbered from 1 here. An index carries a sign besides the point
// it names, and the positive ones are counted as visible edges. The area is half the length of the
// cross product of two sides, which has no sign, so a triangle wound the wrong way or lying over
// another adds to the sum and shows up as too large an area.
MeshSummary Summarise(const CPolygonMesh& mesh) {
  // The braces fill the first two fields in declaration order, so points and triangles must stay
  // at the top of the struct; the others start from their default of 0.
  MeshSummary summary{mesh.GetPointCount(), mesh.GetPolygonCount()};
  for (int polygon = 1; polygon <= mesh.GetPolygonCount(); ++polygon) {
    EXPECT_EQ(mesh.GetPolygonVertexCount(polygon), 3);
    int positive = 0;
    for (int vertex = 1; vertex <= 3; ++vertex) positive += mesh.GetPolygonVertexIndex(polygon, vertex) > 0;
    summary.positive += positive;
    summary.other_sign_patterns += positive != 2;
    const CPoint3d& a = mesh.GetPolygonPoint(polygon, 1);
    summary.area += 0.5 * (mesh.GetPolygonPoint(polygon, 2) - a).Cross(mesh.GetPolygonPoint(polygon, 3) - a).Length();
  }
  return summary;
}

class FaceToMesh : public TopologyTest {
 protected:
  // The failure is an EXPECT, so a summary is returned even when the tessellation fails. The mesh
  // belongs to the caller, whose flags decide which optional lists are filled. The cast gives the
  // null texture writer a type for the constructor call.
  MeshSummary Mesh(CFace* face, CPolygonMesh& mesh) {
    CFaceToMesh converter(face, &mesh, static_cast<const CTextureWriter*>(nullptr), 0);
    EXPECT_TRUE(converter.Tesselate(nullptr, true, true));
    return Summarise(mesh);
  }
};

TEST_F(FaceToMesh, SharesPointsAndHidesTheEdgesMadeInsideTheFace) {
  CPolygonMesh square_mesh;
  const MeshSummary square = Mesh(sketch.Face(Square(20, 0, 1)), square_mesh);
  EXPECT_EQ(square.points, 4);
  EXPECT_EQ(square.triangles, 2);
  // Two triangles have six indices: four lie on the sides of the square and are positive, and the
  // diagonal gives one negative index in each triangle.
  EXPECT_EQ(square.positive, 4);
  // The diagonal is hidden at the vertex it leaves in each triangle.
  EXPECT_EQ(square.other_sign_patterns, 0);
  EXPECT_DOUBLE_EQ(square.area, 1);

  CPolygonMesh holed_mesh;
  const MeshSummary holed = Mesh(sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)}), holed_mesh);
  EXPECT_EQ(holed.points, 8);
  // Eight corners and one hole need 8 + 2 - 2 = 8 triangles. Of their 24 indices, 8 follow the
  // outline and the hole and stay positive; the other 16 are the 8 inner edges, met once from
  // either side. The area is 100 - 4.
  EXPECT_EQ(holed.triangles, 8);
  EXPECT_EQ(holed.positive, 8);
  EXPECT_NEAR(holed.area, 96, 1e-9);
}

TEST_F(FaceToMesh, ReservesForTheTrianglesOfThePolygon) {
  // The reservation shows in the optional lists, which grow by the reserved point count.
  CPolygonMesh triangle_mesh(CPolygonMesh::kFrontUVQ);
  const MeshSummary triangle = Mesh(sketch.Face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), triangle_mesh);
  EXPECT_EQ(triangle.triangles, 1);
  EXPECT_EQ(triangle_mesh.GetFrontUVQs().size(), 3u);

  CFace empty;
  CPolygonMesh empty_mesh(CPolygonMesh::kFrontUVQ);
  CFaceToMesh converter(&empty, &empty_mesh, static_cast<const CTextureWriter*>(nullptr), 0);
  EXPECT_TRUE(empty_mesh.GetFrontUVQs().empty());
  // The reservation is called without tessellating, so that the list would show any entries made
  // for a face that has no loops.
  converter.ResetAndReserve();
  EXPECT_TRUE(empty_mesh.GetFrontUVQs().empty());
}

TEST_F(FaceToMesh, PointsTakeTheSmoothedNormalsAndTheTextureFrameCoordinates) {
  // A floor and a wall folded along a smooth edge on x = 0.
  CFace* const floor = sketch.Face(Square(0, 0, 1));
  sketch.Face({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {}, CVector3d(1, 0, 0));
  CEdge* const fold = sketch.EdgeBetween({0, 0, 0}, {0, 1, 0});
  fold->SetSoft(true);
  fold->SetSmooth(true);

  CPolygonMesh flat(CPolygonMesh::kNormals);
  Mesh(floor, flat);
  for (int index = 1; index <= flat.GetPointCount(); ++index) {
    EXPECT_TRUE(flat.GetNormal(index).IsEqual(CVector3d(0, 0, 1), 1e-12)) << "before the cache is filled";
  }

  root.GetEdgeUseNormals().ComputeForComponent(root);
  EXPECT_EQ(root.GetEdgeUseNormals().GetCount(), 2);
  CPolygonMesh mesh(CPolygonMesh::kNormals | CPolygonMesh::kFrontUVQ | CPolygonMesh::kBackUVQ);
  Mesh(floor, mesh);
  ASSERT_EQ(mesh.GetPointCount(), 4);
  const CTransformation frame = GetFaceTextureFrame(floor, true);
  const CTransformation back_frame = GetFaceTextureFrame(floor, false);
  // The sum of the floor's normal (0, 0, 1) and the wall's (1, 0, 0), brought to unit length:
  // about (0.707, 0, 0.707). The two corners on the fold must have it, while those at x = 1 keep
  // the floor's own normal.
  const CUnitVector3d halfway(1, 0, 1);
  for (int index = 1; index <= mesh.GetPointCount(); ++index) {
    const CPoint3d& point = mesh.GetPoint(index);
    const CVector3d expected = point.x == 0 ? CVector3d(halfway) : CVector3d(0, 0, 1);
    EXPECT_TRUE(mesh.GetNormal(index).IsEqual(expected, 1e-12)) << index;
    const CPoint3d local = frame * point;
    EXPECT_TRUE(mesh.GetFrontUVQ(index).IsEqual(CPoint3d(local.x, local.y, 1), 1e-12)) << index;
    const CPoint3d back_local = back_frame * point;
    EXPECT_TRUE(mesh.GetBackUVQ(index).IsEqual(CPoint3d(back_local.x, back_local.y, 1), 1e-12)) << index;
  }
}

}  // namespace

TEST_F(FaceToMesh, AFaceOfManyCornersFindsTheSmoothedNormalsAsAFewCorneredOneDoes) {
  // Floors square at a fold on x = 0, their far sides bulging out in arcs, each beside a wall folded along a smooth
  // edge.
  const std::vector<int> arc_corners{4, 60};
  std::vector<CFace*> floors;
  for (const int corners : arc_corners) {
    // The floors start at y = 40 and y = 600 and are 2 deep, so they share no edges or corners
    // with each other.
    const double y0 = 10.0 * corners;
    std::vector<CPoint3d> outline{{0, y0 + 2, 0}, {0, y0, 0}, {1, y0, 0}};
    for (int k = 1; k <= corners; ++k) {
      // Dividing by corners + 1 keeps the angle strictly between 0 and pi, so the arc never
      // repeats the corners (1, y0) and (1, y0 + 2) that it joins. With 4 arc corners the first
      // angle is 36 degrees, giving about (1.294, y0 + 0.191).
      const double angle = geometry::kPi * k / (corners + 1);
      outline.push_back({1 + 0.5 * std::sin(angle), y0 + 1 - std::cos(angle), 0});
    }
    outline.push_back({1, y0 + 2, 0});
    floors.push_back(sketch.Face(outline));
    sketch.Face({{0, y0, 0}, {0, y0 + 2, 0}, {0, y0 + 2, 1}, {0, y0, 1}}, {}, CVector3d(1, 0, 0));
    CEdge* const fold = sketch.EdgeBetween({0, y0, 0}, {0, y0 + 2, 0});
    fold->SetSoft(true);
    fold->SetSmooth(true);
  }
  root.GetEdgeUseNormals().ComputeForComponent(root);

  for (size_t shape = 0; shape < floors.size(); ++shape) {
    CPolygonMesh mesh(CPolygonMesh::kNormals);
    Mesh(floors[shape], mesh);
    // The 4 are the straight corners, two on the fold and two at x = 1, which makes 8 and 64
    // points in all.
    ASSERT_EQ(mesh.GetPointCount(), arc_corners[shape] + 4);
    const CUnitVector3d halfway(1, 0, 1);
    for (int index = 1; index <= mesh.GetPointCount(); ++index) {
      const CVector3d expected = mesh.GetPoint(index).x == 0 ? CVector3d(halfway) : CVector3d(0, 0, 1);
      EXPECT_TRUE(mesh.GetNormal(index).IsEqual(expected, 1e-12)) << arc_corners[shape] << " corners, point " << index;
    }
  }
}
