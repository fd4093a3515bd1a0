/*
 * Builds small faceted models, marks chosen edges soft and smooth, and checks which vertex normals
 * the root component's cache hands to each edge use. An edge use carries an index: a positive one
 * counts from one into the stored normals, while 0, -1 and an index past the end make the lookup
 * fall back to the face's own normal. ComputeForComponent fills the cache once and then does
 * nothing until the cache is emptied, so a test finishes its faces and edge flags before the first
 * call.
 */
#include "model/topology/smooth_normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/topology/face_mesh.h"
#include "model/topology/loop_ring.h"
#include "quillo/geometry/polygon_mesh.h"
#include "tests/model/topology/face_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

CPoint3d OnCircle(double radius, double angle, double z) {
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// Follows the right-hand rule, so a, b, c run counter-clockwise when seen from the side the normal
// points to. The points must not lie on one line, where the cross product is zero and has no
// direction.
CVector3d NormalOf(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c) {
  return CUnitVector3d((b - a).Cross(c - a));
}

/// The uses of the face's loops that start at the point.
std::vector<CEdgeUse*> UsesAt(const CFace* face, const CPoint3d& point) {
  std::vector<CEdgeUse*> uses;
  for (int index = 0; index < face->GetLoopCount(); ++index) {
    for (CEdgeUse* use : RingOf(face->GetLoop(index))) {
      // Compares positions and not vertex pointers, so a caller can name a corner by its
      // coordinates.
      if (use->GetStartVertex()->GetPosition().IsEqual(point, 1e-9)) uses.push_back(use);
    }
  }
  return uses;
}

class SmoothNormals : public TopologyTest {
 protected:
  // Looks the edge up between two points, so the face that brings it in has to be sketched first.
  void Smooth(const CPoint3d& from, const CPoint3d& to) {
    CEdge* const edge = sketch.EdgeBetween(from, to);
    edge->SetSoft(true);
    edge->SetSmooth(true);
  }

  /// Triangles from each side of the ring to the apex, the ring's sides left sharp and the slanted edges smooth.
  std::vector<CFace*> Cone(int sides, const CPoint3d& apex) {
    // Takes only x and y from the apex: the ring stays in the plane z = 0 whatever the height of
    // the cone.
    const CVector3d centre(apex.x, apex.y, 0);
    std::vector<CFace*> faces;
    for (int i = 0; i < sides; ++i) {
      const CPoint3d a = OnCircle(1, 2 * kPi * i / sides, 0) + centre;
      // For the last side the angle is a full turn and not 0, so b meets the first corner only up
      // to rounding, and the sketch has to join the two into one vertex.
      const CPoint3d b = OnCircle(1, 2 * kPi * (i + 1) / sides, 0) + centre;
      faces.push_back(sketch.Face({a, b, apex}, {}, NormalOf(a, b, apex)));
      // Each face smooths just the slanted edge at its own start corner; the one at b is the next
      // face's, so after the loop each has been done once.
      Smooth(a, apex);
    }
    return faces;
  }

  CSmoothNormals& normals = root.GetEdgeUseNormals();
};

TEST_F(SmoothNormals, APrismWithSmoothUprightEdgesHasOneRadialNormalPerVertexAndFlatCaps) {
  constexpr int kSides = 24;
  std::vector<CPoint3d> bottom;
  std::vector<CPoint3d> top;
  for (int i = 0; i < kSides; ++i) {
    bottom.push_back(OnCircle(5, 2 * kPi * i / kSides, 0));
    top.push_back(OnCircle(5, 2 * kPi * i / kSides, 3));
  }
  std::vector<CFace*> sides;
  for (int i = 0; i < kSides; ++i) {
    const int j = (i + 1) % kSides;
    // Along the ring, then up: the cross product of these two directions points away from the
    // axis, so the sides face outwards.
    sides.push_back(sketch.Face({bottom[i], bottom[j], top[j], top[i]}, {}, NormalOf(bottom[i], bottom[j], top[j])));
  }
  // The floor lists its corners in the same turning order as the roof, so its downward normal has
  // to be given.
  CFace* const floor = sketch.Face(bottom, {}, CVector3d(0, 0, -1));
  CFace* const roof = sketch.Face(top, {}, CVector3d(0, 0, 1));
  // The ring edges stay sharp, which keeps the caps out of the averages.
  for (int i = 0; i < kSides; ++i) Smooth(bottom[i], top[i]);

  normals.ComputeForComponent(root);
  ASSERT_EQ(normals.GetCount(), 2 * kSides);
  for (int i = 0; i < normals.GetCount(); ++i) {
    const CVector3d normal = normals.GetAt(i);
    EXPECT_NEAR(normal.Length(), 1, 1e-12);
    EXPECT_NEAR(normal.z, 0, 1e-12) << i;
  }
  // Each corner of a side shares the radial normal of its vertex with the neighbouring side.
  for (int i = 0; i < kSides; ++i) {
    for (const CPoint3d& corner : {bottom[i], top[i]}) {
      const CVector3d radial = CUnitVector3d(CVector3d(corner.x, corner.y, 0));
      const std::vector<CEdgeUse*> here = UsesAt(sides[i], corner);
      // Adding kSides - 1 before the remainder avoids a negative index: side 0 gets side 23 as its
      // neighbour.
      const std::vector<CEdgeUse*> before = UsesAt(sides[(i + kSides - 1) % kSides], corner);
      ASSERT_EQ(here.size(), 1u);
      ASSERT_EQ(before.size(), 1u);
      EXPECT_GT(here[0]->GetNormalIndex(), 0);
      EXPECT_EQ(here[0]->GetNormalIndex(), before[0]->GetNormalIndex());
      // The two sides at a vertex lean 7.5 degrees to either side of its radius (360 / 24 / 2), so
      // their average is the radius itself.
      EXPECT_TRUE(normals.GetNormal(here[0]).IsEqual(radial, 1e-9)) << i;
    }
    EXPECT_TRUE(sides[i]->HasSmoothingMark());
  }
  for (CFace* cap : {floor, roof}) {
    EXPECT_FALSE(cap->HasSmoothingMark());
    for (const CEdgeUse* use : RingOf(cap->GetOuterLoop())) {
      EXPECT_EQ(use->GetNormalIndex(), 0);
      EXPECT_TRUE(normals.GetNormal(use).IsEqual(cap->GetNormal(), 1e-12));
    }
  }

  // The cache is filled once: a second request leaves even a changed index alone.
  EXPECT_TRUE(normals.IsComputed());
  // Plants an index that the computation would not give this corner, so finding it again shows
  // that nothing was recomputed.
  sides[0]->GetOuterLoop()->GetFirstEdgeUse()->SetNormalIndex(0);
  normals.ComputeForComponent(root);
  EXPECT_EQ(sides[0]->GetOuterLoop()->GetFirstEdgeUse()->GetNormalIndex(), 0);
  EXPECT_EQ(normals.GetCount(), 2 * kSides);
  // Emptied, it computes again.
  normals.Empty();
  normals.ComputeForComponent(root);
  EXPECT_EQ(normals.GetCount(), 2 * kSides);
  EXPECT_GT(sides[0]->GetOuterLoop()->GetFirstEdgeUse()->GetNormalIndex(), 0);
}

// Both cones have eight sides on a ring of radius 1. The face normals lean about 65 degrees from
// the vertical at height 2 and about 12 degrees at height 0.2, and only the second tip is even
// enough to share one normal.
TEST_F(SmoothNormals, ASharpConeTipKeepsTheFaceNormalsWhereAFlatOneIsAveraged) {
  struct Case {
    const char* name;
    CPoint3d apex;
    bool averaged;
  };
  // Side by side in one component, which the fans never cross.
  const std::vector<Case> cases = {{"sharp", {0, 0, 2}, false}, {"flat", {5, 0, 0.2}, true}};
  std::vector<std::vector<CFace*>> cones;
  for (const Case& test : cases) cones.push_back(Cone(8, test.apex));
  normals.ComputeForComponent(root);
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& test = cases[k];
    SCOPED_TRACE(test.name);
    std::vector<int32_t> tip_indices;
    for (CFace* face : cones[k]) {
      // Holds for the sharp cone too, so the mark says nothing about the tip corner by itself.
      EXPECT_TRUE(face->HasSmoothingMark());
      for (const CEdgeUse* use : UsesAt(face, test.apex)) tip_indices.push_back(use->GetNormalIndex());
    }
    ASSERT_EQ(tip_indices.size(), 8u);
    if (test.averaged) {
      // One normal, straight up, for the whole tip.
      EXPECT_GT(tip_indices[0], 0);
      for (int32_t index : tip_indices) EXPECT_EQ(index, tip_indices[0]);
      // The index counts from one and GetAt from zero. The eight normals lie evenly around the
      // axis, so their sideways parts cancel out.
      EXPECT_TRUE(normals.GetAt(tip_indices[0] - 1).IsEqual(CVector3d(0, 0, 1), 1e-9));
    } else {
      // Differs from the 0 of the prism's caps, though both lead to the face normal.
      for (int32_t index : tip_indices) EXPECT_EQ(index, -1);
    }
  }
}

TEST_F(SmoothNormals, CoplanarFacesKeepTheirNormalAndAThirdFaceEndsTheFan) {
  const CPoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  CFace* const first = sketch.Face({a, b, c});
  CFace* const second = sketch.Face({a, c, d});
  Smooth(a, c);
  normals.ComputeForComponent(root);
  EXPECT_EQ(normals.GetCount(), 0);
  for (CFace* face : {first, second}) {
    EXPECT_FALSE(face->HasSmoothingMark());
    // Equal normals have nothing to average, so the corner is marked -1 and no normal is stored.
    for (const CEdgeUse* use : UsesAt(face, a)) EXPECT_EQ(use->GetNormalIndex(), -1);
  }

  // A fin standing on the smooth edge gives it three uses, so no fan crosses it.
  const CPoint3d top(0.5, 0.5, 1);
  CFace* const fin = sketch.Face({a, c, top}, {}, NormalOf(a, c, top));
  Smooth(a, top);
  std::vector<CSmoothNormals::FanEntry> fan;
  EXPECT_EQ(CSmoothNormals::CollectFan(UsesAt(first, a)[0], fan), 2);
  EXPECT_EQ(fan.size(), 1u);
  // The same vector is passed again and still ends with one entry, so CollectFan replaces its
  // contents and does not add to them.
  EXPECT_EQ(CSmoothNormals::CollectFan(UsesAt(fin, a)[0], fan), 2);
  EXPECT_EQ(fan.size(), 1u);
}

TEST_F(SmoothNormals, ACachedNormalIsTurnedToTheFallbacksSide) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  CEdgeUse* const use = face->GetOuterLoop()->GetFirstEdgeUse();
  EXPECT_TRUE(normals.GetNormal(use).IsEqual(CVector3d(0, 0, 1), 0));
  // The returned index already counts from one and can be set on a use as it is.
  const int index = normals.AppendNormal(CUnitVector3d(0, 0.6, -0.8));
  use->SetNormalIndex(index);
  // The stored normal has a dot product of -0.8 with the face normal (0, 0, 1), so the lookup
  // negates it.
  EXPECT_TRUE(normals.GetNormal(use).IsEqual(CVector3d(0, -0.6, 0.8), 1e-12));
  EXPECT_TRUE(face->GetVertexNormal(use).IsEqual(CVector3d(0, -0.6, 0.8), 1e-12)) << "the face shades with it too";
  use->SetNormalIndex(-1);
  EXPECT_TRUE(normals.GetNormal(use).IsEqual(CVector3d(0, 0, 1), 0));
  // One past the last stored normal: the lookup has to check the upper end as well.
  use->SetNormalIndex(index + 1);
  EXPECT_TRUE(normals.GetNormal(use).IsEqual(CVector3d(0, 0, 1), 0));
}

}  // namespace
