/*
 * Notes edges whose curve has lost its ends and count, then checks that one repair pass either
 * recovers these from how the edges connect or dissolves the curve.
 */
#include "model/topology/curve_repair_list.h"

#include <gtest/gtest.h>

#include "model/entity/erasure_signal.h"
#include "model/topology/curve.h"
#include "tests/model/topology/edge_fixture.h"

namespace {

class CurveRepair : public ModelTest {
 protected:
  // The list is reached through static calls, so entries left by one test would otherwise reach
  // the next.
  ~CurveRepair() override { CCurveRepairList::Clear(); }

  /// Edges on one new curve, noted as a file's reader notes them, with the curve's ends and count spoilt.
  CCurve* NoteCurve(const std::vector<CEdge*>& edges) {
    auto* curve = new CCurve();
    for (CEdge* edge : edges) {
      edge->SetCurve(curve);
      CCurveRepairList::Add(edge);
      // The second, duplicate entry must not be counted: three edges still give a count of 3.
      CCurveRepairList::Add(edge);
    }
    curve->ClearEnds();
    curve->SetReferenceCount(99);
    return curve;
  }

  EdgeBuilder builder{model};
};

TEST_F(CurveRepair, TakesTheEndsAndCountOfAnOpenChainFromTheChain) {
  std::vector<CEdge*> chain = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}});
  // Noted out of order, so the ends cannot come from the order of the list.
  CCurve* curve = NoteCurve({chain[1], chain[2], chain[0]});
  CCurveRepairList::Repair(true);
  EXPECT_TRUE(CCurveRepairList::IsEmpty());
  ASSERT_FALSE(curve->IsErased());
  EXPECT_EQ(curve->GetReferenceCount(), 3);
  EXPECT_EQ(curve->GetFirstEdge(), chain[0]);
  EXPECT_EQ(curve->GetLastEdge(), chain[2]);
}

TEST_F(CurveRepair, DissolvesACurveWhoseEdgesFallIntoTwoChainsAndErasesOrphansWhenAsked) {
  std::vector<CEdge*> one = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // The orphan belongs to no component and touches neither edge of the path, which makes it a
  // second chain.
  auto* orphan = new CEdge(new CVertex(CPoint3d(5, 5, 0)), new CVertex(CPoint3d(6, 5, 0)), false);
  const KeepErasedAlive keep;
  CCurve* curve = NoteCurve({one[0], one[1], orphan});
  CCurveRepairList::Repair(true);
  EXPECT_TRUE(curve->IsErased());
  EXPECT_EQ(one[0]->GetCurve(), nullptr);
  EXPECT_EQ(one[1]->GetCurve(), nullptr);
  EXPECT_FALSE(one[0]->IsErased());
  EXPECT_TRUE(orphan->IsErased());
}

}  // namespace
