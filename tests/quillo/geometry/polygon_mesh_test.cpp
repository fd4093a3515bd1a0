/*
 * Exercises the mesh's point lookup, its polygon list, its optional per-vertex data and its
 * transformation. Points and polygons are numbered from 1, and 0 stands for a rejected polygon or
 * a point not found. AddPoint merges a new point with an earlier near one, and the polygon tests
 * build on the indices this yields.
 */
#include "quillo/geometry/polygon_mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "quillo/geometry/transformation.h"

namespace quillo::geometry {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using Indices = std::vector<int32_t>;
using Points = std::vector<CPoint3d>;

TEST(PolygonMesh, AddPointGivesTheIndicesOfALinearScan) {
  // The clusters straddle the borders of the grid's cells, and their points are often near several earlier ones.
  std::mt19937 random(2);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  const auto coordinate = [&] { return (random() % 2 ? 1 : -1) / 256.0 + jitter(random); };

  CPolygonMesh mesh;
  Points scanned;
  for (int round = 0; round < 3000; ++round) {
    const CPoint3d point{coordinate(), coordinate(), coordinate()};
    // The scan takes the first near point, not the nearest, so the mesh must prefer the lowest
    // index among several candidates.
    const size_t position =
        std::find_if(scanned.begin(), scanned.end(), [&](const CPoint3d& known) { return known.IsNear(point); }) -
        scanned.begin();
    if (position == scanned.size()) scanned.push_back(point);
    ASSERT_EQ(mesh.AddPoint(point), static_cast<int32_t>(position + 1));
  }
  EXPECT_GT(mesh.GetPointCount(), 256);

  // Divided by any ordinary cell size, such coordinates fit no integer type, yet the point must
  // still be found.
  const int32_t huge = mesh.AddPoint({1e308, -1e300, 0});
  EXPECT_EQ(mesh.FindPoint({1e308, -1e300, 0}), huge);
  // NaN is near nothing, itself included, so each call adds a new point.
  EXPECT_EQ(mesh.AddPoint({NAN, 0, 0}), huge + 1);
  EXPECT_EQ(mesh.AddPoint({NAN, 0, 0}), huge + 2);
}

TEST(PolygonMesh, KeepsSignedPolygonsAndRejectsBadOnesWithoutTrace) {
  CPolygonMesh mesh;
  // Two corners make no polygon, but the points already added stay in the mesh.
  EXPECT_EQ(mesh.AddPolygonFromPoints(Points{{0, 0, 0}, {1, 0, 0}}), 0);
  EXPECT_EQ(mesh.GetPointCount(), 2);
  // The last corner is 0.0005 from point 1 and merges with it, which gives the corners 2, 3, 4, 1.
  EXPECT_EQ(mesh.AddPolygonFromPoints(Points{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.0005, 0, 0}}), 1);
  // With four points, -5 is out of range, and INT32_MIN has no positive counterpart in 32 bits.
  for (const Indices& bad : {Indices{1, 2}, Indices{1, 2, 0}, Indices{1, 2, -5}, Indices{1, 2, INT32_MIN}}) {
    EXPECT_EQ(mesh.AddPolygon(bad), 0);
  }
  // The number 2 shows that the rejected polygons used up none. The sign of -2 is kept, while
  // looking up its point ignores it.
  EXPECT_EQ(mesh.AddPolygon(Indices{1, -2, 3}), 2);

  EXPECT_THAT(mesh.GetPolygon(1), ElementsAre(2, 3, 4, 1));
  EXPECT_EQ(mesh.GetPolygonVertexCount(2), 3);
  EXPECT_EQ(mesh.GetPolygonVertexIndex(2, 2), -2);
  EXPECT_THAT(mesh.GetPolygonPoint(2, 2), FieldsAre(1, 0, 0));
}

TEST(PolygonMesh, SettersReplaceReservedEntriesAndAppendOtherwise) {
  CPolygonMesh mesh(CPolygonMesh::kFrontUVQ);
  mesh.Reserve(2, 1);
  // The sign is dropped, so this fills the second reserved entry. INT32_MIN matches no entry and
  // appends a third.
  mesh.SetFrontUVQ(-2, {1, 2, 3});
  mesh.SetFrontUVQ(INT32_MIN, {4, 5, 6});
  EXPECT_THAT(mesh.GetFrontUVQs(), ElementsAre(FieldsAre(0, 0, 0), FieldsAre(1, 2, 3), FieldsAre(4, 5, 6)));
  EXPECT_THAT(mesh.GetFrontUVQ(0), FieldsAre(0, 0, 0));
  EXPECT_TRUE(mesh.GetBackUVQs().empty());

  mesh.SetNormal(1, kXAxis);
  EXPECT_EQ(mesh.GetNormals().size(), 1u);
  EXPECT_FALSE(mesh.GetNormal(1).IsNonZero());
}

TEST(PolygonMesh, TransformKeepsNormalsPerpendicularAndPointsFindable) {
  CPolygonMesh mesh(CPolygonMesh::kNormals);
  mesh.Reserve(100, 0);
  for (double x = 0; x < 100; ++x) mesh.AddPoint({x, -x, 0});
  mesh.SetNormal(1, {1, 1, 0});

  mesh.Transform(CTransformation::Translation({0, 0, 7}) * CTransformation::Scaling(2, 1, 1));
  // Point 91 was (90, -90, 0): x is doubled first, then z is raised by 7. The lookup must follow
  // the moved points, so the old place finds nothing.
  EXPECT_EQ(mesh.FindPoint({180, -90, 7}), 91);
  EXPECT_EQ(mesh.FindPoint({90, -90, 0}), 0);
  // The points run along (1, -1, 0), which becomes (2, -1, 0). Moving the normal like a point
  // would give (2, 1, 0), which is no longer perpendicular; (1, 2, 0) is.
  EXPECT_TRUE(mesh.GetNormal(1).IsEqual(CVector3d(1, 2, 0) / std::sqrt(5.0), 1e-12));
  EXPECT_FALSE(mesh.GetNormal(2).IsNonZero());
}

}  // namespace
}  // namespace quillo::geometry
