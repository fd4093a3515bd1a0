/*
 * Checks edges alone and in loops: moving their ends, changing their length, splitting, dividing,
 * merging, the validity check with its repairs, and saving. EdgeBuilder puts the edges in the root
 * component, and uses are linked by hand into rings or, through LoopThrough, into a loop. Results
 * are read back through the links between edges, vertices and uses, often by walking them with
 * LoopOf. A loop from LoopThrough belongs to no face, so the case that made it erases it at the
 * end. Cases that look at an object after its erasure hold a KeepErasedAlive meanwhile.
 */
#include "model/topology/edge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "model/entity/attribute_named.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "tests/model/topology/edge_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Edges = WithAndWithoutUndo;
INSTANTIATE_TEST_SUITE_P(Undo, Edges, testing::Bool());

TEST_P(Edges, MovingAnEndLeavesTheOldVertexAndErasesItWhenNothingElseEndsThere) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> path = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  CVertex* shared = path[0]->GetEndVertex();
  CVertex* lonely = path[0]->GetStartVertex();
  auto* elsewhere = new CVertex(CPoint3d(0, 5, 0));
  const KeepErasedAlive keep;

  // The first argument is the vertex to give up; `elsewhere` is no end of this edge yet, so the
  // call has nothing to replace and returns false.
  EXPECT_FALSE(path[0]->ReplaceVertex(elsewhere, shared));
  // Setting the vertex that the edge already has must not erase it, although path[0] is the only
  // edge that ends there.
  path[0]->SetStartVertex(lonely, true);
  EXPECT_FALSE(lonely->IsErased());

  EXPECT_TRUE(path[0]->ReplaceVertex(lonely, elsewhere));
  EXPECT_TRUE(lonely->IsErased());
  EXPECT_EQ(path[0]->GetStartVertex(), elsewhere);
  EXPECT_TRUE(elsewhere->HasEdge(path[0]));

  path[1]->SetStartVertex(new CVertex(CPoint3d(1, 1, 0)), false);
  EXPECT_FALSE(shared->IsErased());
  EXPECT_THAT(std::vector<CEdge*>(shared->GetEdges().begin(), shared->GetEdges().end()), ElementsAre(path[0]));
}

TEST_P(Edges, ErasingAnEdgeErasesItsUsesAndTheVerticesOnlyItHeld) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> path = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  CVertex* lonely = path[0]->GetStartVertex();
  CVertex* shared = path[0]->GetEndVertex();
  // A use enters itself in its edge's ring when it is built, so the pointers need no keeping here.
  // Neither use has a loop, so their erasure has to come from the edge.
  new CEdgeUse(path[0], false, nullptr, nullptr);
  new CEdgeUse(path[0], true, nullptr, nullptr);
  const KeepErasedAlive keep;
  CEdgeUse* first_use = path[0]->GetFirstUse();
  ASSERT_TRUE(builder.Root().EraseElement(path[0]));
  EXPECT_TRUE(lonely->IsErased());
  EXPECT_TRUE(first_use->IsErased());
  EXPECT_FALSE(shared->IsErased());
  EXPECT_EQ(shared->GetEdgeCount(), 1);
}

TEST_P(Edges, SetLengthMovesTheFreeEndAndGivesTheEndVertex) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> path = builder.Path({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ASSERT_TRUE(path[0]->CanSetLength());
  CVertex* end = path[0]->GetEndVertex();
  EXPECT_EQ(path[0]->SetLength(3), end);
  // The end is held by path[1], so the start moves: 3 units back from x = 1 puts it at -2. The
  // vertex returned is the one that stayed.
  EXPECT_THAT(path[0]->GetStartVertex()->GetPosition(), PointNear(-2, 0, 0));
  EXPECT_THAT(end->GetPosition(), PointNear(1, 0, 0));

  // With the triangle closed, both ends of path[1] carry another edge. There is no free end to
  // move, so SetLength returns null and leaves the positions as they are.
  CEdge* closing = builder.Edge(path[1]->GetEndVertex(), path[0]->GetStartVertex());
  EXPECT_FALSE(closing->CanSetLength());
  EXPECT_EQ(path[1]->SetLength(5), nullptr);
  EXPECT_THAT(path[1]->GetEndVertex()->GetPosition(), PointNear(1, 1, 0));
}

TEST_P(Edges, CountsTheFirstUseOnAnyPlane) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  EXPECT_EQ(edge->CountUsesOnPlane(CPlane3d(0, 0, 1, 0)), 0);
  new CEdgeUse(edge, false, nullptr, nullptr);
  // The edge does not lie in this plane, yet its first use counts; the plane has no say in whether
  // the first one is counted.
  EXPECT_EQ(edge->CountUsesOnPlane(CPlane3d(1, 0, 0, 7)), 1);
  EXPECT_EQ(edge->GetUseCount(), 1);
}

TEST_P(Edges, SplittingAtAPointInsideGivesTheNewHalfToEveryLoop) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> triangle = builder.Path({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, true);
  std::vector<CEdgeUse*> uses = EdgeBuilder::Ring(triangle, {false, false, false});
  CVertex* old_end = triangle[0]->GetEndVertex();
  // The vertex is 0.0009 off the line and still counts as on the edge; the two halves then meet at
  // it with a slight bend. The point (1, 1.5, 0) further down is about 0.35 away from its edge and
  // is refused.
  auto* beside = new CVertex(CPoint3d(1, 0.0009, 0));

  CEdge* half = triangle[0]->SplitAtPoint(beside);
  ASSERT_NE(half, nullptr);
  builder.Root().AddElement(half);
  EXPECT_EQ(triangle[0]->GetEndVertex(), beside);
  EXPECT_EQ(half->GetStartVertex(), beside);
  EXPECT_EQ(half->GetEndVertex(), old_end);
  EXPECT_EQ(LoopOf(uses[0]).size(), 4u);
  EXPECT_EQ(uses[0]->GetNext()->GetEdge(), half);
  EXPECT_EQ(uses[0]->GetNext()->GetEndVertex(), uses[1]->GetStartVertex());

  EXPECT_EQ(triangle[1]->SplitAtPoint(triangle[1]->GetEndVertex()), nullptr);
  auto* outside = new CVertex(CPoint3d(1, 1.5, 0));
  EXPECT_EQ(triangle[1]->SplitAtPoint(outside), nullptr);
  EXPECT_EQ(LoopOf(uses[0]).size(), 4u);
  outside->Erase();
}

TEST_P(Edges, DividingAStraightEdgeMakesEqualPartsInOrder) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(3, 0, 0));
  std::vector<CEdge*> parts;
  edge->Divide(1, &parts);
  EXPECT_TRUE(parts.empty());
  edge->Divide(3, &parts);
  // The edge itself becomes the first third, so the list holds the other two and the component
  // three edges. An arc differs: there the list holds all the edges of the result.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_THAT(edge->GetEndVertex()->GetPosition(), PointNear(1, 0, 0));
  EXPECT_EQ(parts[0]->GetStartVertex(), edge->GetEndVertex());
  EXPECT_THAT(parts[0]->GetEndVertex()->GetPosition(), PointNear(2, 0, 0));
  EXPECT_THAT(parts[1]->GetEndVertex()->GetPosition(), PointNear(3, 0, 0));
  EXPECT_EQ(builder.Root().GetCount(), 3);
}

TEST_P(Edges, MergingCollinearEdgesNeedsAVertexOfTwoEdgesAndNoCommonCurve) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> run = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  CEdge* branch = builder.Edge(run[0]->GetEndVertex(), new CVertex(CPoint3d(1, 1, 0)));
  // Three edges end at the middle vertex, and a merge would take away the vertex that the branch
  // still needs.
  EXPECT_FALSE(run[0]->MergeCollinear(run[1], nullptr, &builder.Root(), true));

  const KeepErasedAlive keep;
  builder.Root().EraseElement(branch);
  auto* curve = new CCurve();
  run[0]->SetCurve(curve);
  run[1]->SetCurve(curve);
  EXPECT_FALSE(run[0]->MergeCollinear(run[1], nullptr, &builder.Root(), true));
  // Exploding through one edge releases the curve's other edge too and erases the curve, which
  // removes the last obstacle to the merge.
  run[0]->ExplodeCurve();
  EXPECT_EQ(run[1]->GetCurve(), nullptr);
  EXPECT_TRUE(curve->IsErased());

  EXPECT_TRUE(run[0]->MergeCollinear(run[1], nullptr, &builder.Root(), true));
  EXPECT_TRUE(run[1]->IsErased());
  EXPECT_THAT(run[0]->GetEndVertex()->GetPosition(), PointNear(2, 0, 0));
  EXPECT_EQ(builder.Root().GetCount(), 1);
}

TEST_P(Edges, TheCheckFailsAMissingOrRepeatedVertexAndStillChecksUsesWhenLenient) {
  EdgeBuilder builder(model);
  CEdge* degenerate = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(0.0005, 0, 0));
  const CheckOutcome identical = CheckEntity(degenerate);
  EXPECT_EQ(identical.result, Validity::kInvalid);
  EXPECT_THAT(identical.report, HasSubstr("The start and end vertices are identical"));
  EXPECT_EQ(CheckEntity(degenerate, CheckMode::kLenient).result, Validity::kValid);
  // The lenient check leaves out the vertices' tests, not those of the uses.
  new CEdgeUse(degenerate, false, nullptr, nullptr);
  const CheckOutcome lenient = CheckEntity(degenerate, CheckMode::kLenient);
  EXPECT_EQ(lenient.result, Validity::kFatal);
  EXPECT_THAT(lenient.report, HasSubstr("The loop for CEdgeUse"));

  auto* open = new CEdge();
  builder.Root().AddElement(open);
  const CheckOutcome missing = CheckEntity(open);
  EXPECT_EQ(missing.result, Validity::kInvalid);
  EXPECT_THAT(missing.report, HasSubstr("One of the vertices for CEdge"));
}

TEST_P(Edges, TheCheckAddsAMissingReferenceAndReportsTwoEdgesOnTheSameVertices) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  // Breaks the link on one side: the edge still names the vertex, but the vertex no longer lists
  // the edge. A plain check reports that as repairable, and repair mode puts the edge back in the
  // list.
  edge->GetEndVertex()->RemoveEdge(edge, false);
  EXPECT_EQ(CheckEntity(edge).result, Validity::kRepairable);
  const CheckOutcome repair = CheckEntity(edge, CheckMode::kRepair);
  EXPECT_EQ(repair.result, Validity::kValid);
  EXPECT_THAT(repair.report, HasSubstr("is not referenced by CVertex"));
  EXPECT_TRUE(edge->GetEndVertex()->HasEdge(edge));

  // The twin runs the other way; two edges count as doubles by their pair of vertices, whatever
  // their direction.
  CEdge* twin = builder.Edge(edge->GetEndVertex(), edge->GetStartVertex());
  const CheckOutcome twins = CheckEntity(twin);
  EXPECT_EQ(twins.result, Validity::kRepairable);
  EXPECT_THAT(twins.report, HasSubstr("connect the same 2 vertices"));
}

TEST_P(Edges, TheSpokesOfAVertexAreRepairedAlikeWhateverTheirNumber) {
  // Past a few edges the check indexes the vertex's list; the repairs and their order must not change with that.
  EdgeBuilder builder(model);
  const KeepErasedAlive keep;
  for (const int spokes : {4, 40}) {
    SCOPED_TRACE(spokes);
    // A hub at its own height, 400 and then 4000, keeps the two wheels apart, since both stay in
    // the component and the check covers it whole.
    auto* hub = new CVertex(CPoint3d(0, 0, 100.0 * spokes));
    std::vector<CEdge*> edges;
    for (int index = 0; index < spokes; ++index) {
      const double angle = 2 * std::numbers::pi * index / spokes;
      edges.push_back(
          builder.Edge(hub, new CVertex(hub->GetPosition() + CVector3d(std::cos(angle), std::sin(angle), 0))));
    }
    hub->RemoveEdge(edges[0], false);
    CEdge* twin = builder.Edge(hub, edges[2]->GetEndVertex());

    const CheckOutcome repair = CheckEntity(model.GetRootComponent(), CheckMode::kRepair);
    const size_t unreferenced = repair.report.find("is not referenced by CVertex");
    const size_t doubled = repair.report.find("connect the same 2 vertices - fixed");
    ASSERT_NE(unreferenced, std::string::npos);
    ASSERT_NE(doubled, std::string::npos);
    EXPECT_LT(unreferenced, doubled);
    EXPECT_EQ(repair.report.find("connect the same 2 vertices", doubled + 1), std::string::npos);
    // The first of the pair to be checked goes and the later twin stays, so the double is gone
    // when the twin's turn comes and is reported once.
    EXPECT_TRUE(edges[2]->IsErased());
    EXPECT_FALSE(twin->IsErased());
    EXPECT_TRUE(hub->HasEdge(edges[0]));
    // With 4 spokes the hub's list goes from 4 to 3 by the removal and back to 4 with the twin;
    // the repair then adds edges[0] and drops edges[2], which ends at 4 again.
    EXPECT_EQ(hub->GetEdgeCount(), spokes);
    EXPECT_EQ(CheckEntity(model.GetRootComponent()).result, Validity::kValid);
  }
}

TEST_F(ModelTest, EdgesAndVerticesComeBackFromEveryVersionInTheirOrder) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> path = builder.Path({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 0, 0.5}});
  for (const int32_t version : mfc::kSaveVersions) {
    const ModelPtr copy = SaveAndReload(model, version);
    std::vector<CEdge*> edges;
    const CComponent& root = *copy->GetRootComponent();
    for (int index = 0; index < root.GetCount(); ++index) {
      if (auto* edge = DynamicDownCast<CEdge>(root.GetAt(index))) edges.push_back(edge);
    }
    ASSERT_EQ(edges.size(), 3u) << version;
    EXPECT_THAT(edges[1]->GetStartVertex()->GetPosition(), PointNear(1, 0, 0));
    EXPECT_THAT(edges[2]->GetEndVertex()->GetPosition(), PointNear(0, 0, 0.5));
    // Compares pointers: the reloaded edges must share one vertex object, not hold two at the same
    // place.
    EXPECT_EQ(edges[0]->GetEndVertex(), edges[1]->GetStartVertex()) << version;
    EXPECT_EQ(edges[1]->GetEndVertex()->GetEdge(0), edges[1]);
    EXPECT_EQ(edges[1]->GetEndVertex()->GetEdge(1), edges[2]);
    EXPECT_TRUE(PassesValidityCheck(*copy));
  }
}

}  // namespace

namespace {

/// The edges of a half circle of radius 1 about the origin, in the root component.
std::vector<CEdge*> HalfCircle(EdgeBuilder& builder, int segments) {
  // BuildEdges returns an arc of its own, so the circle it is built from can be erased straight
  // away. The octree serves this one call and is cleared after it.
  COctree octree;
  auto* circle = new CArcCurve(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), CVector3d(0, 0, 1), 0, 0);
  CArcCurve* arc = circle->BuildEdges(0, std::numbers::pi, segments, &builder.Root(), octree);
  circle->Erase();
  octree.Clear();
  std::vector<CEdge*> edges;
  arc->GetEdges(edges);
  return edges;
}

/// A loop of uses through the edges in their order, each run forward.
CLoop* LoopThrough(const std::vector<CEdge*>& edges) {
  auto* const loop = new CLoop();
  // Passing the previous use links the new one behind it, and the first has none. With `false` for
  // each use, the edges must run head to tail in the order given.
  CEdgeUse* previous = nullptr;
  for (CEdge* edge : edges) previous = new CEdgeUse(edge, false, previous, loop);
  return loop;
}

/// The edges followed by one more.
std::vector<CEdge*> Closed(std::vector<CEdge*> edges, CEdge* closing) {
  edges.push_back(closing);
  return edges;
}

TEST_P(Edges, DividingTheLastEdgeOfAnArcRebuildsItIntoEqualArcsAlongTheLoop) {
  EdgeBuilder builder(model);
  const std::vector<CEdge*> old_edges = HalfCircle(builder, 6);
  ASSERT_EQ(old_edges.size(), 6u);
  CEdge* diameter = builder.Edge(old_edges.back()->GetEndVertex(), old_edges.front()->GetStartVertex());
  CLoop* const loop = LoopThrough(Closed(old_edges, diameter));

  std::vector<CEdge*> parts;
  // An arc is divided through its last edge; asked of the first edge, the call makes no parts.
  old_edges.front()->Divide(3, &parts);
  EXPECT_TRUE(parts.empty());
  old_edges.back()->Divide(3, &parts);
  // Three arcs of two edges each give 6 parts. With the diameter that makes 7 in the component, so
  // the six old edges are gone from it and old_edges must not be used further.
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(builder.Root().GetCount(), 7);
  double sweep = 0;
  // The parts come in order along the arc, two neighbours to a curve, so a step of two takes in
  // each new arc once, and the three sweeps add up to the half circle.
  for (size_t index = 0; index < parts.size(); index += 2) {
    auto* part = static_cast<CArcCurve*>(parts[index]->GetCurve());
    EXPECT_EQ(parts[index + 1]->GetCurve(), part);
    sweep += part->GetArc().GetEndAngle() - part->GetArc().GetStartAngle();
  }
  EXPECT_NEAR(sweep, std::numbers::pi, 1e-9);
  // The rebuilt arc has to end at the diameter's own vertices, not at others in the same place, or
  // the loop would come apart there.
  EXPECT_EQ(parts.front()->GetStartVertex(), diameter->GetEndVertex());
  EXPECT_EQ(parts.back()->GetEndVertex(), diameter->GetStartVertex());

  const std::vector<CEdgeUse*> uses = LoopOf(loop->GetFirstEdgeUse());
  ASSERT_EQ(uses.size(), 7u);
  for (CEdgeUse* use : uses) {
    EXPECT_EQ(use->GetLoop(), loop);
    EXPECT_EQ(use->GetEndVertex(), use->GetNext()->GetStartVertex());
  }
  loop->Erase();
}

}  // namespace

namespace {

/// The start positions of the uses in loop order.
std::vector<CPoint3d> Corners(CEdgeUse* first) {
  std::vector<CPoint3d> corners;
  for (CEdgeUse* use : LoopOf(first)) corners.push_back(use->GetStartVertex()->GetPosition());
  return corners;
}

TEST_F(ModelTest, UndoBringsBackTheEdgesVerticesAndUsesThatSplittingAndHealingChanged) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> triangle = builder.Path({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, true);
  CLoop* const loop = LoopThrough(triangle);
  CEdgeUse* first = loop->GetFirstEdgeUse();
  const std::vector<CPoint3d> before = Corners(first);

  StartOperation();
  std::vector<CEdge*> parts;
  triangle[0]->Divide(3, &parts);
  ASSERT_EQ(Corners(loop->GetFirstEdgeUse()).size(), 5u);
  // Healing goes on to the far end, where the last part takes over the rest and the first use goes.
  parts[0]->GetStartVertex()->EraseOrHeal(&builder.Root(), true);
  // The loop is asked for its first use again, because `first` is no longer part of it. The undo
  // below brings that use back, and `first` can be read again from there on.
  EXPECT_EQ(Corners(loop->GetFirstEdgeUse()).size(), 3u);
  EXPECT_EQ(builder.Root().GetCount(), 3);
  CommitOperation();

  Undo();
  EXPECT_EQ(builder.Root().GetCount(), 3);
  EXPECT_EQ(Corners(first), before);
  for (CEdgeUse* use : LoopOf(first)) {
    EXPECT_EQ(use->GetEndVertex(), use->GetNext()->GetStartVertex());
    EXPECT_EQ(RingOf(use->GetEdge()).size(), 1u);
  }
  for (CEdge* edge : triangle) {
    EXPECT_EQ(edge->GetStartVertex()->GetEdgeCount(), 2);
    EXPECT_EQ(CheckEntity(edge).result, Validity::kValid) << CheckEntity(edge).report;
  }
  loop->Erase();
}

}  // namespace

namespace {

TEST_F(ModelTest, TwoCoplanarFacesMergeAcrossTheirEdgeOnlyWhenTheyFaceTheSameWay) {
  EdgeBuilder builder(model);
  auto* v00 = new CVertex(CPoint3d(0, 0, 0));
  auto* v10 = new CVertex(CPoint3d(1, 0, 0));
  auto* v11 = new CVertex(CPoint3d(1, 1, 0));
  auto* v01 = new CVertex(CPoint3d(0, 1, 0));
  auto* v20 = new CVertex(CPoint3d(2, 0, 0));
  auto* v21 = new CVertex(CPoint3d(2, 1, 0));
  CEdge* shared = builder.Edge(v10, v11);
  std::vector<CEdge*> left{builder.Edge(v00, v10), shared, builder.Edge(v11, v01), builder.Edge(v01, v00)};
  // The left square runs the shared edge from v10 to v11 and the right one from v11 to v10, as two
  // neighbours that face the same way do.
  std::vector<CEdge*> right{builder.Edge(v10, v20), builder.Edge(v20, v21), builder.Edge(v21, v11), shared};
  const CPlane3d ground(0, 0, 1, 0);
  auto* first = new CFace(4, left.data(), ground);
  auto* second = new CFace(4, right.data(), ground);
  builder.Root().AddElement(first);
  builder.Root().AddElement(second);
  EXPECT_TRUE(AreFacesCoplanar(first, second));

  CFace* keep = nullptr;
  CFace* merge = nullptr;
  ASSERT_TRUE(shared->FindMergeableFaces(keep, merge, true));
  EXPECT_EQ(keep, first);
  EXPECT_EQ(merge, second);

  // Turned round against its own plane, the second face runs along the edge as the first does.
  second->GetOuterLoop()->Reverse();
  // Both faces now run from v10 to v11. The call with true refuses that, while the call with false
  // accepts the pair for its common plane alone.
  EXPECT_FALSE(shared->FindMergeableFaces(keep, merge, true));
  EXPECT_TRUE(shared->FindMergeableFaces(keep, merge, false));
  CEdge* outer_edge = left[0];
  // An outer edge has a use in one face and no second face to merge with, so even the looser call
  // fails.
  EXPECT_FALSE(outer_edge->FindMergeableFaces(keep, merge, false));
}

}  // namespace

namespace {

TEST_P(Edges, DividingAnArcGivesEveryNewEdgeTheLookAndAttributesOfItsFirstEdge) {
  EdgeBuilder builder(model);
  const std::vector<CEdge*> old_edges = HalfCircle(builder, 4);
  auto* const named = new CAttributeNamed(u"survey");
  // Set on the first edge while the division below is asked of the last: the look comes from the
  // start of the arc, not from the edge that is divided.
  old_edges.front()->AddAttribute(named);
  named->SetValue(u"mark", CTypedValue(u"north"));
  old_edges.front()->SetSoft(true);

  std::vector<CEdge*> parts;
  old_edges.back()->Divide(2, &parts);
  ASSERT_EQ(parts.size(), 4u);
  for (CEdge* part : parts) {
    EXPECT_TRUE(part->IsSoft());
    const auto* copied =
        static_cast<CAttributeNamed*>(CEntity::FindAttribute(part, EntityType::kAttributeNamed, u"survey"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetValue(u"mark").GetString(), u"north");
  }
  EXPECT_EQ(builder.Root().GetCount(), 4);
}

TEST_P(Edges, AnArcThatThreeLoopsRunAlongIsLeftWholeAndLeavesNoOctreeBehind) {
  EdgeBuilder builder(model);
  const std::vector<CEdge*> old_edges = HalfCircle(builder, 2);
  CEdge* const diameter = builder.Edge(old_edges.back()->GetEndVertex(), old_edges.front()->GetStartVertex());
  std::vector<CLoop*> loops;
  for (int i = 0; i < 3; ++i) loops.push_back(LoopThrough(Closed(old_edges, diameter)));

  std::vector<CEdge*> parts;
  old_edges.back()->Divide(2, &parts);
  // With three loops along the arc the division is refused; with two, as in the next case, it goes
  // through. The curve and the uses must be as before.
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(old_edges.front()->GetCurve(), old_edges.back()->GetCurve());
  EXPECT_EQ(old_edges.front()->GetUseCount(), 3);
  // A refusal must empty the component's vertex octree too, or entries would stay behind for later
  // work on that component.
  EXPECT_TRUE(GetVertexOctree(&builder.Root()).IsEmpty());
  FreeVertexOctrees();
  for (CLoop* loop : loops) loop->Erase();
}

TEST_P(Edges, ADividedArcKeepsEndVerticesThatLieBesideItAndEveryLoopAlongIt) {
  EdgeBuilder builder(model);
  const std::vector<CEdge*> old_edges = HalfCircle(builder, 4);
  CVertex* const start = old_edges.front()->GetStartVertex();
  CVertex* const end = old_edges.back()->GetEndVertex();
  // The ends move 0.01 outside the circle of radius 1. The rebuilt arc must still use these
  // vertices where they are; new ones at (1, 0, 0) and (-1, 0, 0) would cut the diameter off from
  // the arc in both loops.
  start->SetPosition({1.01, 0, 0});
  end->SetPosition({-1.01, 0, 0});
  CEdge* const diameter = builder.Edge(end, start);
  std::vector<CLoop*> loops;
  for (int i = 0; i < 2; ++i) loops.push_back(LoopThrough(Closed(old_edges, diameter)));

  std::vector<CEdge*> parts;
  old_edges.back()->Divide(2, &parts);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts.front()->GetStartVertex(), start);
  EXPECT_EQ(parts.back()->GetEndVertex(), end);
  EXPECT_THAT(start->GetPosition(), PointNear(1.01, 0, 0));
  for (CLoop* loop : loops) {
    const std::vector<CEdgeUse*> uses = LoopOf(loop->GetFirstEdgeUse());
    ASSERT_EQ(uses.size(), 5u);
    for (CEdgeUse* use : uses) EXPECT_EQ(use->GetEndVertex(), use->GetNext()->GetStartVertex());
  }
  EXPECT_EQ(diameter->GetUseCount(), 2);
  for (CLoop* loop : loops) loop->Erase();
}

}  // namespace
