/*
 * Exercises the two circular lists an edge use belongs to: the loop it is walked in and the ring
 * of uses around its edge. The tests build uses straight from edges, change them by erasing,
 * SetEdge, SplitForEdge or Splice, and then read both lists back with LoopOf and RingOf. Order
 * matters in both lists, so the expectations compare exact sequences. The last test breaks the
 * links on purpose and looks at the check's result and report.
 */
#include "model/topology/edge_use.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/erasure_signal.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/loop.h"
#include "tests/model/topology/edge_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using EdgeUses = WithAndWithoutUndo;
// Bool() runs each TEST_P of this suite twice, with false and with true, so every expectation has
// to hold in both runs.
INSTANTIATE_TEST_SUITE_P(Undo, EdgeUses, testing::Bool());

TEST_P(EdgeUses, LinkIntoTheLoopAfterTheirPreviousAndIntoTheRingInTheOrderMade) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  auto* alone = new CEdgeUse(edge, false, nullptr, nullptr);
  EXPECT_EQ(alone->GetNext(), alone);
  EXPECT_EQ(alone->GetPrevious(), alone);
  // With alone as its previous use, second enters a loop of one, so each becomes both the next and
  // the previous of the other.
  auto* second = new CEdgeUse(edge, true, alone, nullptr);
  EXPECT_EQ(alone->GetNext(), second);
  EXPECT_EQ(alone->GetPrevious(), second);
  EXPECT_EQ(second->GetNext(), alone);
  EXPECT_THAT(RingOf(edge), ElementsAre(alone, second));
  // A reversed use walks its edge backwards, so it starts at the edge's end vertex.
  EXPECT_EQ(second->GetStartVertex(), edge->GetEndVertex());

  const KeepErasedAlive keep;
  alone->Erase();
  // Erasing the ring's first use hands that place to the next one. The survivor must close both
  // lists on itself rather than keep a link to the erased use.
  EXPECT_EQ(edge->GetFirstUse(), second);
  EXPECT_EQ(second->GetPartner(), second);
  EXPECT_EQ(second->GetNext(), second);
  second->Erase();
  EXPECT_EQ(edge->GetFirstUse(), nullptr);
  EXPECT_EQ(edge->GetUseCount(), 0);
}

TEST_P(EdgeUses, SetEdgeMovesTheUseToTheOtherRing) {
  EdgeBuilder builder(model);
  CEdge* a = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  CEdge* b = builder.Edge(CPoint3d(0, 1, 0), CPoint3d(1, 1, 0));
  std::vector<CEdgeUse*> on_a = EdgeBuilder::Ring({a, a, a}, {false, true, false});
  auto* on_b = new CEdgeUse(b, false, nullptr, nullptr);
  // The moved use joins at the end of b's ring, behind on_b, while a's ring closes over the gap
  // between on_a[0] and on_a[2].
  on_a[1]->SetEdge(b, false);
  EXPECT_THAT(RingOf(a), ElementsAre(on_a[0], on_a[2]));
  EXPECT_THAT(RingOf(b), ElementsAre(on_b, on_a[1]));
  EXPECT_EQ(a->GetUseCount(), 2);
}

TEST_P(EdgeUses, SplittingPutsTheNewUseWhereTheLoopMeetsTheNewHalf) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> edges = builder.Path({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, true);
  std::vector<CEdgeUse*> uses = EdgeBuilder::Ring(edges, {false, false, false});
  // The same triangle walked the other way: the edge order is turned round as well as the flags,
  // so opposite[2] is the use on edges[0].
  std::vector<CEdgeUse*> opposite = EdgeBuilder::Ring({edges[2], edges[1], edges[0]}, {true, true, true});
  // The new edge covers the far half of edges[0], from (1, 0, 0) to (2, 0, 0).
  CEdge* half = builder.Edge(new CVertex(CPoint3d(1, 0, 0)), edges[0]->GetEndVertex());

  // A forward use walks from x = 0 to x = 2 and meets the new half last, so the new use follows
  // it. The reversed use below starts at x = 2 and meets the new half first, so there the new use
  // goes in front.
  CEdgeUse* after = uses[0]->SplitForEdge(half);
  EXPECT_THAT(LoopOf(uses[0]), ElementsAre(uses[0], after, uses[1], uses[2]));
  CEdgeUse* before = opposite[2]->SplitForEdge(half);
  EXPECT_THAT(LoopOf(opposite[0]), ElementsAre(opposite[0], opposite[1], before, opposite[2]));
  EXPECT_TRUE(before->IsReversed());
  EXPECT_FALSE(after->IsReversed());
  EXPECT_THAT(RingOf(half), ElementsAre(after, before));
}

TEST_P(EdgeUses, SpliceMeasuresTheRunOfEdgesTwoLoopsShare) {
  EdgeBuilder builder(model);
  // Two triangles on one side of a shared edge.
  std::vector<CEdge*> left = builder.Path({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
  CEdge* shared = left[0];
  CEdge* right_a = builder.Edge(shared->GetEndVertex(), new CVertex(CPoint3d(0, -1, 0)));
  CEdge* right_b = builder.Edge(right_a->GetEndVertex(), shared->GetStartVertex());
  std::vector<CEdgeUse*> first = EdgeBuilder::Ring(left, {false, false, false});
  std::vector<CEdgeUse*> second = EdgeBuilder::Ring({shared, right_b, right_a}, {true, true, true});
  CEdgeUse* p = first[0];
  CEdgeUse* q = second[0];
  CEdgeUse* r = nullptr;
  CEdgeUse* s = nullptr;
  // Beyond the shared edge the loops part at both ends, so the run is one edge long and r and s
  // end up on the uses p and q started from.
  EXPECT_EQ(CEdgeUse::Splice(p, q, r, s), 1);
  EXPECT_EQ(p, first[0]);
  EXPECT_EQ(r, first[0]);
  EXPECT_EQ(s, second[0]);

  // The same three edges both ways round.
  std::vector<CEdgeUse*> back = EdgeBuilder::Ring({left[2], left[1], left[0]}, {true, true, true});
  // Both starts lie on left[1], in the middle of the run. The count has to reach all three edges
  // and still stop, although the loops never part.
  p = first[1];
  q = back[1];
  EXPECT_EQ(CEdgeUse::Splice(p, q, r, s), 3);
}

TEST_P(EdgeUses, TheCheckFailsAUseWithoutPartnerOrLoopInEveryMode) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  auto* use = new CEdgeUse(edge, false, nullptr, nullptr);
  const CheckOutcome no_loop = CheckEntity(use);
  EXPECT_EQ(no_loop.result, Validity::kFatal);
  EXPECT_THAT(no_loop.report, HasSubstr("The loop for CEdgeUse"));

  use->Erase();

  auto* loop = new CLoop();
  auto* in_loop = new CEdgeUse(edge, false, nullptr, loop);
  EXPECT_EQ(loop->GetFirstEdgeUse(), in_loop);
  // No mode mends a missing partner: repair and lenient report it as fatal just like the plain
  // check.
  in_loop->SetPartner(nullptr);
  for (const CheckMode mode : {CheckMode::kCheck, CheckMode::kRepair, CheckMode::kLenient}) {
    const CheckOutcome check = CheckEntity(in_loop, mode);
    EXPECT_EQ(check.result, Validity::kFatal);
    EXPECT_THAT(check.report, HasSubstr("The partner for CEdgeUse"));
  }
  // A use alone in its ring is its own partner. That link is restored before the loop is erased,
  // and erasing the loop then takes the use off the edge.
  in_loop->SetPartner(in_loop);
  loop->Erase();
  EXPECT_FALSE(edge->HasUses());
}

}  // namespace
