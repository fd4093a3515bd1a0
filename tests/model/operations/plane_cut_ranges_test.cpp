/*
 * Cuts flat faces with planes and checks which stretches of the cut line are reported as lying on
 * the face. A range holds two parameters on that line, so the tests turn them into points with
 * PointAt() and compare y values, or compare lengths. The ranges come either straight from a face
 * or from a PlaneLoopClipper that has read the face's loops, and both routes must agree. Holes and
 * glued openings split the line, while crossings fed in by hand are paired two at a time.
 */
#include "model/operations/plane_cut_ranges.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/topology/opening.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

/// The plane x = offset, facing +x.
CPlane3d PlaneAtX(double offset) { return {1, 0, 0, -offset}; }

using PlaneCutRangesTest = TopologyTest;

// A range may run from its larger parameter to its smaller, as 4 to 1 does in the crossing test
// below, hence the absolute value.
std::vector<double> LengthsOf(const PlaneCutRanges& cut) {
  std::vector<double> lengths;
  for (const CutRange& range : cut.GetRanges()) lengths.push_back(std::abs(range.range.second - range.range.first));
  return lengths;
}

// At x = 5 the line spans the plain square from y = 0 to 10 in one range. The hole adds ends at 3
// and 7, so the ranges become 0 to 3 and 7 to 10.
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
      // With false as the last argument the clipper reads the hole too; with true it would hold
      // the outer loop alone.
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
      // Sorting frees the comparison from the order and direction of the ranges, which here run
      // towards lower y.
      std::sort(ys.begin(), ys.end());
      ASSERT_EQ(ys.size(), c.ys.size()) << c.name;
      for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-9) << c.name;
    }
  }
}

TEST_F(PlaneCutRangesTest, AnOpeningIsCutOutLikeAHoleWhicheverWayItRuns) {
  // A cutting window whose 2 x 3 outline is glued into the face over x 4 to 6 and y 3 to 6.
  CComponentDefinition* const window = model.CreateComponentDefinition(u"Window");
  window->GetBehavior()->SetCutsOpening(true);
  Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}});
  // Both placements cover the same part of the wall. The second scales first and then shifts, so x
  // becomes 6 - x and 0 to 2 lands on 6 to 4, which reverses the way the outline runs.
  const CTransformation placements[] = {CTransformation::Translation({4, 3, 0}),
                                        CTransformation::Translation({6, 3, 0}) * CTransformation::Scaling(-1, 1, 1)};
  CFace* const wall = sketch.Face(Square(0, 0, 10));
  std::vector<bool> orientations;
  for (const CTransformation& placement : placements) {
    CComponentInstance* const instance = window->CreateInstance();
    instance->SetTransformation(placement);
    root.AddElement(instance);
    root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, instance));
    const std::unique_ptr<CEnumOpeningLoop> openings = wall->NewOpeningLoopEnumerator();
    ASSERT_EQ(openings->GetCount(), 1);
    orientations.push_back(openings->GetAt(0)->IsSameOrientation());

    // From the face itself, from a clipper that read it whole, and from one completed after its outer loop.
    enum class Source { kFace, kClipper, kCompletedClipper };
    for (const Source source : {Source::kFace, Source::kClipper, Source::kCompletedClipper}) {
      SCOPED_TRACE(static_cast<int>(source));
      const bool completed = source == Source::kCompletedClipper;
      PlaneLoopClipper clipper(wall, nullptr, completed);
      if (completed) {
        EXPECT_TRUE(clipper.IsConvex());
        // Until now the clipper held just the square outer loop. This call adds the opening
        // without judging convexity again.
        clipper.SetFace(wall, nullptr, nullptr);
        EXPECT_TRUE(clipper.IsConvex()) << "completing leaves the hint";
      } else {
        EXPECT_FALSE(clipper.IsConvex());
      }
      EXPECT_EQ(clipper.GetLoopCount(), 2u);
      PlaneCutRanges cut;
      ASSERT_TRUE(source == Source::kFace ? cut.ComputeForFace(*wall, PlaneAtX(5), nullptr)
                                          : cut.ComputeForClipper(clipper, PlaneAtX(5)));
      // Each piece from its lower y to its upper: the opening's stretch is in none of them.
      std::vector<std::pair<double, double>> pieces;
      for (const CutRange& range : cut.GetRanges()) {
        const double a = cut.GetLine().PointAt(range.range.first).y;
        const double b = cut.GetLine().PointAt(range.range.second).y;
        pieces.emplace_back(std::min(a, b), std::max(a, b));
      }
      std::sort(pieces.begin(), pieces.end());
      EXPECT_THAT(pieces, ElementsAre(Pair(DoubleNear(0, 1e-9), DoubleNear(3, 1e-9)),
                                      Pair(DoubleNear(6, 1e-9), DoubleNear(10, 1e-9))));
    }
    // The next pass expects exactly one opening on the wall, so this instance has to go first.
    root.EraseElement(instance);
  }
  EXPECT_THAT(orientations, ElementsAre(false, true)) << "the mirrored window runs as the face does";
}

TEST_F(PlaneCutRangesTest, APieceAlongAnEdgeInThePlaneIsTaggedWithThatEdge) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  CEdge* const side = sketch.EdgeBetween({0, 10, 0}, {0, 0, 0});
  PlaneCutRanges cut;
  // The plane x = 0 contains the square's whole left side, so the single range is that side, 10
  // long.
  ASSERT_TRUE(cut.ComputeForFace(*face, PlaneAtX(0), nullptr));
  ASSERT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetRanges()[0].edge, side);
  EXPECT_THAT(LengthsOf(cut), ElementsAre(testing::DoubleNear(10, 1e-9)));
}

TEST_F(PlaneCutRangesTest, APlaneThatMissesTheFaceOrRunsAlongItGivesNothing) {
  CFace* const face = sketch.Face(Square(0, 0, 10));
  // The plane x = 20 lies beyond the square, z = 3 runs parallel above it and z = 0 contains it.
  // Even the last one fails, since a plane that coincides with the face has no single cut line.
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
  // This completes the pair opened by the first crossing; the range starts at the later point, 4,
  // and ends at the earlier, 1.
  cut.AddCrossing({0, 0, 4}, true);
  ASSERT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetRanges()[0].range.first, 4);
  EXPECT_EQ(cut.GetRanges()[0].range.second, 1);
  // Equal points close nothing, yet count.
  cut.AddCrossing({0, 0, 2}, false);
  // A gap of 0.0005 is taken as no gap: the pair is used up without a range, so the count goes
  // from 2 to 4 while one range remains.
  cut.AddCrossing({0, 0, 2.0005}, false);
  EXPECT_EQ(cut.GetRanges().size(), 1u);
  EXPECT_EQ(cut.GetCrossingCount(), 4);
}

}  // namespace
