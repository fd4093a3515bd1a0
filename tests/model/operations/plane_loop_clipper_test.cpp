#include "model/operations/plane_loop_clipper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/operations/plane_cut_ranges.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

std::vector<CPoint3d> PositionsOf(const LoopPointArray& loops, size_t loop) {
  std::vector<CPoint3d> positions;
  for (const LoopPoint& point : loops.GetLoop(loop)) positions.push_back(point.position);
  return positions;
}

/// The plane x = offset, facing +x.
CPlane3d PlaneAtX(double offset) { return {1, 0, 0, -offset}; }

using PlaneLoopClipperTest = TopologyTest;

TEST_F(PlaneLoopClipperTest, ReadsEachLoopFromItsFirstUseWithTheEdgeArrivingAtEachPoint) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  const PlaneLoopClipper clipper(face, nullptr, false);
  const LoopPointArray loops = clipper.GetLoops();
  ASSERT_EQ(loops.GetLoopCount(), 2u);
  EXPECT_EQ(PositionsOf(loops, 0), CornersOf(face->GetOuterLoop()));
  EXPECT_EQ(PositionsOf(loops, 1), CornersOf(face->GetLoop(1)));
  const CEdgeUse* const first = face->GetOuterLoop()->GetFirstEdgeUse();
  EXPECT_EQ(loops.GetPointTag(0, 0), first->GetPrevious()->GetEdge());
  EXPECT_EQ(loops.GetPointTag(0, 1), first->GetEdge());
  EXPECT_EQ(loops.GetPointVector(0, 2), CVector3d(0, 0, 1));
  EXPECT_TRUE(PlaneLoopClipper(face, nullptr, false).GetLoopCount() == 2);
  EXPECT_FALSE(clipper.IsConvex());

  const PlaneLoopClipper outer_only(face, nullptr, true);
  EXPECT_EQ(outer_only.GetLoopCount(), 1u);
}

TEST_F(PlaneLoopClipperTest, KeepsThePositiveSideAndMarksTheCut) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  PlaneLoopClipper clipper(face, nullptr, false);
  EXPECT_TRUE(clipper.IsConvex());
  bool cut = false;
  ASSERT_TRUE(clipper.Clip(PlaneAtX(0.5), &cut));
  EXPECT_TRUE(cut);
  const LoopPointArray loops = clipper.GetLoops();
  ASSERT_EQ(loops.GetLoopCount(), 1u);
  EXPECT_THAT(PositionsOf(loops, 0),
              UnorderedElementsAre(PointNear(0.5, 0, 0), PointNear(1, 0, 0), PointNear(1, 1, 0), PointNear(0.5, 1, 0)));
  // Only the point reached along the cut lacks an edge: the loop runs counter-clockwise, so that is (0.5, 0).
  for (const LoopPoint& point : loops.GetLoop(0)) {
    EXPECT_EQ(point.edge == nullptr, point.position.IsEqual({0.5, 0, 0}, 1e-9))
        << testing::PrintToString(point.position);
  }
}

TEST_F(PlaneLoopClipperTest, APlaneBeyondTheFaceLeavesAllOrNothing) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  struct Case {
    const char* name;
    CPlane3d plane;
    bool kept;
  };
  const Case cases[] = {
      {"all behind", PlaneAtX(2), false},
      {"all in front", PlaneAtX(-1), true},
      {"along a side, the rest in front", PlaneAtX(0), true},
      {"touching from behind", PlaneAtX(1), false},
  };
  for (const Case& c : cases) {
    PlaneLoopClipper clipper(face, nullptr, false);
    bool cut = true;
    EXPECT_EQ(clipper.Clip(c.plane, &cut), c.kept) << c.name;
    EXPECT_FALSE(cut) << c.name;
    if (c.kept) {
      EXPECT_EQ(PositionsOf(clipper.GetLoops(), 0), CornersOf(face->GetOuterLoop())) << c.name;
    } else {
      EXPECT_EQ(clipper.GetLoopCount(), 0u) << c.name;
    }
  }
}

TEST_F(PlaneLoopClipperTest, AHoleBehindThePlaneVanishes) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(2, 4, 2)});
  PlaneLoopClipper clipper(face, nullptr, false);
  bool cut = false;
  ASSERT_TRUE(clipper.Clip(PlaneAtX(5), &cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(clipper.GetLoopCount(), 1u);
  // A second plane clips what the first left.
  ASSERT_TRUE(clipper.Clip(CPlane3d(0, 1, 0, -5), &cut));
  EXPECT_THAT(PositionsOf(clipper.GetLoops(), 0),
              UnorderedElementsAre(PointNear(5, 5, 0), PointNear(10, 5, 0), PointNear(10, 10, 0), PointNear(5, 10, 0)));
}

TEST_F(PlaneLoopClipperTest, PointsCloserThanTheToleranceBecomeOne) {
  CFace* const face = sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}, {1, 1, 0}, {0, 1, 0}});
  PlaneLoopClipper clipper(face, nullptr, false);
  ASSERT_EQ(clipper.GetLoops().GetPointCount(0), 5u);
  ASSERT_TRUE(clipper.Clip(PlaneAtX(-1)));
  EXPECT_EQ(clipper.GetLoops().GetPointCount(0), 4u);
}

TEST_F(PlaneLoopClipperTest, AddedLoopsCanBeCarriedAndReversed) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  PlaneLoopClipper clipper;
  const CTransformation shift = CTransformation::Translation({5, 0, 0});
  clipper.AddLoop(face->GetOuterLoop(), &shift, nullptr, true, false);
  std::vector<CPoint3d> expected;
  for (const CPoint3d& corner : CornersOf(face->GetOuterLoop()))
    expected.insert(expected.begin(), corner + CVector3d(5, 0, 0));
  EXPECT_EQ(PositionsOf(clipper.GetLoops(), 0), expected);
  for (const LoopPoint& point : clipper.GetLoops().GetLoop(0)) EXPECT_EQ(point.edge, nullptr);
}

using PlaneCutRangesTest = TopologyTest;

std::vector<double> LengthsOf(const PlaneCutRanges& cut) {
  std::vector<double> lengths;
  for (const CutRange& range : cut.GetRanges()) lengths.push_back(std::abs(range.range.second - range.range.first));
  return lengths;
}

TEST_F(PlaneCutRangesTest, ARangeAcrossTheFaceHasTheHolesCutOut) {
  CFace* const plain = sketch.Face(Square(0, 0, 10));
  CFace* const holed = sketch.Face(Square(0, 0, 10), {{{4, 3, 0}, {6, 3, 0}, {6, 7, 0}, {4, 7, 0}}});
  struct Case {
    const char* name;
    CFace* face;
    std::vector<double> ys;
  };
  const Case cases[] = {{"no hole", plain, {0, 10}}, {"a hole from y = 3 to 7", holed, {0, 3, 7, 10}}};
  for (const Case& c : cases) {
    for (bool through_clipper : {false, true}) {
      PlaneCutRanges cut;
      const PlaneLoopClipper clipper(c.face, nullptr, false);
      ASSERT_TRUE(through_clipper ? cut.ComputeForClipper(clipper, PlaneAtX(5))
                                  : cut.ComputeForFace(*c.face, PlaneAtX(5), nullptr))
          << c.name;
      // The line runs along (1, 0, 0) × (0, 0, 1) = (0, -1, 0).
      EXPECT_THAT(cut.GetLine().direction, VectorNear({0, -1, 0}));
      std::vector<double> ys;
      for (const CutRange& range : cut.GetRanges()) {
        EXPECT_EQ(range.edge, nullptr);
        for (double t : {range.range.first, range.range.second}) ys.push_back(cut.GetLine().PointAt(t).y);
      }
      std::sort(ys.begin(), ys.end());
      ASSERT_EQ(ys.size(), c.ys.size()) << c.name;
      for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-9) << c.name;
    }
  }
}

TEST_F(PlaneCutRangesTest, APieceAlongAnEdgeInThePlaneIsTaggedWithThatEdge) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  CEdge* const side = sketch.EdgeBetween({0, 10, 0}, {0, 0, 0});
  PlaneCutRanges cut;
  ASSERT_TRUE(cut.ComputeForFace(*face, PlaneAtX(0), nullptr));
  ASSERT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetRanges()[0].edge, side);
  EXPECT_THAT(LengthsOf(cut), ElementsAre(testing::DoubleNear(10, 1e-9)));
}

TEST_F(PlaneCutRangesTest, APlaneThatMissesTheFaceOrRunsAlongItGivesNothing) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  for (const CPlane3d& plane : {PlaneAtX(20), CPlane3d(0, 0, 1, -3), CPlane3d(0, 0, 1, 0)}) {
    PlaneCutRanges cut;
    EXPECT_FALSE(cut.ComputeForFace(*face, plane, nullptr)) << testing::PrintToString(plane.d);
    EXPECT_THAT(cut.GetRanges(), IsEmpty());
  }
}

TEST(PlaneCutRanges, CrossingsPairUpAcrossCalls) {
  PlaneCutRanges cut;
  cut.AddCrossing({0, 0, 1}, false);
  EXPECT_THAT(cut.GetRanges(), IsEmpty());
  cut.AddCrossing({0, 0, 4}, true);
  ASSERT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetRanges()[0].range.first, 4);
  EXPECT_EQ(cut.GetRanges()[0].range.second, 1);
  // Equal points close nothing, yet count.
  cut.AddCrossing({0, 0, 2}, false);
  cut.AddCrossing({0, 0, 2.0005}, false);
  EXPECT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetCrossingCount(), 4);
}

}  // namespace
