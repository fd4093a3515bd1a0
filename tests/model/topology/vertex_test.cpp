/*
 * Exercises the list of edges that a vertex keeps: how it grows by merging, shrinks by healing, is
 * checked and repaired, and refuses an edge when full. Most tests run twice, with and without undo
 * recording, because the fixture takes a bool parameter. EdgeBuilder puts edges into a root whose
 * count then shows how many survive. Tests that look at an entity after its erasure hold a
 * KeepErasedAlive from before the erasing call.
 */
#include "model/topology/vertex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/octree.h"
#include "quillo/geometry/plane3d.h"
#include "tests/model/topology/edge_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Vertices = WithAndWithoutUndo;
INSTANTIATE_TEST_SUITE_P(Undo, Vertices, testing::Bool());

TEST_P(Vertices, MergeTakesOverTheEdgesOfAVertexWithinTheToleranceAndErasesIt) {
  EdgeBuilder builder(model);
  CEdge* kept_edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(-1, 0, 0));
  CEdge* first = builder.Edge(CPoint3d(0.0009, 0, 0), CPoint3d(1, 0, 0));
  // Ends at the vertex where the first edge starts, so the merge has to redirect both a start and
  // an end. Being built later, it also stands after the first edge in the other vertex's list,
  // which the order checked below depends on.
  CEdge* second = builder.Edge(new CVertex(CPoint3d(0, 1, 0)), first->GetStartVertex());
  CVertex* kept = kept_edge->GetStartVertex();
  CVertex* other = first->GetStartVertex();
  const KeepErasedAlive keep;

  kept->MergeVertex(other);
  EXPECT_TRUE(other->IsErased());
  EXPECT_EQ(first->GetStartVertex(), kept);
  EXPECT_EQ(second->GetEndVertex(), kept);
  // Moved from the other's last edge to its first.
  EXPECT_THAT(std::vector<CEdge*>(kept->GetEdges().begin(), kept->GetEdges().end()),
              ElementsAre(kept_edge, second, first));
}

TEST_P(Vertices, MergeLeavesAVertexATenthOfAMillimetreAwayAlone) {
  EdgeBuilder builder(model);
  CEdge* a = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(-1, 0, 0));
  // At 0.001 the vertices stay apart, while 0.0009 merges in the test above: the limit itself is
  // already too far.
  CEdge* b = builder.Edge(CPoint3d(0.001, 0, 0), CPoint3d(1, 0, 0));
  a->GetStartVertex()->MergeVertex(b->GetStartVertex());
  EXPECT_FALSE(b->GetStartVertex()->IsErased());
  EXPECT_EQ(a->GetStartVertex()->GetEdgeCount(), 1);
}

TEST_P(Vertices, RemovingAnAbsentEdgeLeavesTheListAsItWas) {
  EdgeBuilder builder(model);
  CEdge* a = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  CEdge* b = builder.Edge(CPoint3d(5, 0, 0), CPoint3d(6, 0, 0));
  // Edge b does not touch this vertex, so the search for it fails, and the entry of edge a must
  // not be dropped in its place.
  a->GetStartVertex()->RemoveEdge(b, true);
  EXPECT_EQ(a->GetStartVertex()->GetEdgeCount(), 1);
  EXPECT_TRUE(a->GetStartVertex()->HasEdge(a));
}

TEST_P(Vertices, HealingMergesTwoStraightEdgesAndKeepsACorner) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> straight = builder.Path({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  CVertex* middle = straight[0]->GetEndVertex();
  // The two edges run in one direction, so the first stretches over the second, 1 + 2 = 3 long,
  // and the vertex between them goes.
  EXPECT_TRUE(middle->EraseOrHeal(&builder.Root(), true));
  EXPECT_FALSE(straight[0]->IsErased());
  EXPECT_DOUBLE_EQ(straight[0]->GetLength(), 3);
  EXPECT_EQ(builder.Root().GetCount(), 1);

  std::vector<CEdge*> corner = builder.Path({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}});
  // The edges meet at a right angle and no single straight edge can replace them, so the vertex
  // keeps both.
  EXPECT_FALSE(corner[0]->GetEndVertex()->EraseOrHeal(&builder.Root(), true));
  EXPECT_EQ(corner[0]->GetEndVertex()->GetEdgeCount(), 2);
  // The free end of the path has one edge only, so there is no pair to merge.
  EXPECT_FALSE(corner[1]->GetEndVertex()->EraseOrHeal(&builder.Root(), false));
}

TEST_P(Vertices, HealingGoesOnAtTheFarEndOfTheMergedEdgeEvenWhenThatErasesTheSurvivor) {
  EdgeBuilder builder(model);
  std::vector<CEdge*> run = builder.Path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // The first edge is itself erased before the call returns, and its flag is read afterwards.
  const KeepErasedAlive keep;
  // The first edge takes over the second and reaches the third vertex, where the third edge comes first and takes it
  // over in turn.
  EXPECT_TRUE(run[0]->GetEndVertex()->EraseOrHeal(&builder.Root(), true));
  ASSERT_EQ(builder.Root().GetCount(), 1);
  EXPECT_TRUE(run[0]->IsErased());
  EXPECT_FALSE(run[2]->IsErased());
  // The surviving third edge began at x = 2 and now reaches back to 0, still running in its old
  // direction.
  EXPECT_THAT(run[2]->GetStartVertex()->GetPosition(), PointNear(0, 0, 0));
  EXPECT_THAT(run[2]->GetEndVertex()->GetPosition(), PointNear(3, 0, 0));
}

TEST_P(Vertices, HealingInsideALongStraightRunMergesItAllWithoutDeepRecursion) {
  EdgeBuilder builder(model);
  std::vector<CPoint3d> points;
  // 20001 points give 20000 edges of length 1, with 19999 vertices between them to heal. A heal
  // that called itself for each one could nest that deep and exhaust the stack.
  for (int index = 0; index <= 20000; ++index) points.emplace_back(index, 0, 0);
  std::vector<CEdge*> run = builder.Path(points);
  // Each merge leaves a straight vertex at one end of the run or the other, which heals in turn.
  EXPECT_TRUE(run[10000]->GetStartVertex()->EraseOrHeal(&builder.Root(), true));
  ASSERT_EQ(builder.Root().GetCount(), 1);
  // Which edge survives depends on the order of merging, and the erased ones are not kept alive
  // here, so the edge is taken from the root and not from the run. Only edges were put there,
  // which makes the cast valid.
  auto* edge = static_cast<CEdge*>(builder.Root().GetAt(0));
  EXPECT_DOUBLE_EQ(edge->GetLength(), 20000);
}

TEST_P(Vertices, FindsTheOneDirectionPerpendicularToAnAxis) {
  EdgeBuilder builder(model);
  CVertex* centre = new CVertex(CPoint3d(0, 0, 0));
  // This edge and the next point opposite ways along x and count as one direction, whatever their
  // lengths; the third runs along the axis itself and is passed over.
  builder.Edge(centre, new CVertex(CPoint3d(1, 0, 0)));
  builder.Edge(centre, new CVertex(CPoint3d(-2, 0, 0)));
  builder.Edge(centre, new CVertex(CPoint3d(0, 0, 1)));
  CVector3d direction;
  ASSERT_TRUE(centre->GetPerpendicularEdgeDirection(CVector3d(0, 0, 1), direction));
  EXPECT_THAT(direction, VectorNear(CVector3d(1, 0, 0)));
  // An edge along y is perpendicular to the axis too, so the answer is no longer unique and the
  // call fails.
  builder.Edge(centre, new CVertex(CPoint3d(0, 1, 0)));
  EXPECT_FALSE(centre->GetPerpendicularEdgeDirection(CVector3d(0, 0, 1), direction));
}

TEST_P(Vertices, FitsAPlaneThroughTheVerticesOfAWalk) {
  EdgeBuilder builder(model);
  const auto fit = [&](const std::vector<CPoint3d>& points, CPlane3d& plane) {
    CEntitySet set;
    // Each point gets a short upright edge of its own, and only the lower end goes into the set,
    // so the upper ends have no part in the fit.
    for (const CPoint3d& point : points)
      set.Insert(builder.Edge(point, point + CVector3d(0, 0, 0.5))->GetStartVertex());
    CEnumVertexSet vertices(set);
    return GetPlaneOfVertices(vertices, plane);
  };
  CPlane3d plane;
  // Three vertices on one line leave the plane free to turn about it, so they count as too few.
  EXPECT_EQ(fit({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, plane), VertexPlaneFit::kTooFewPoints);
  // The last point is 0.0005 out of line with the others and still passes; 0.01 below does not.
  EXPECT_EQ(fit({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1.0005}}, plane), VertexPlaneFit::kOnPlane);
  // The plane may face up or down, so only the size of z is compared.
  EXPECT_NEAR(std::abs(plane.GetNormal().z), 1, 1e-9);
  EXPECT_EQ(fit({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2.01}}, plane), VertexPlaneFit::kOffPlane);
}

TEST_P(Vertices, TheCheckReportsAnEdgeListedTwiceAndRepairKeepsOne) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  CVertex* vertex = edge->GetStartVertex();
  // AddEdge does not look for an entry that is already there, which lets the test make the
  // duplicate.
  vertex->AddEdge(edge, false);

  const CheckOutcome check = CheckEntity(vertex, CheckMode::kCheck);
  EXPECT_EQ(check.result, Validity::kRepairable);
  EXPECT_THAT(check.report, HasSubstr("references CEdge"));
  EXPECT_THAT(check.report, HasSubstr("more than once"));
  // Checking only reports: both entries are still in the list until the repair.
  EXPECT_EQ(vertex->GetEdgeCount(), 2);

  const CheckOutcome repair = CheckEntity(vertex, CheckMode::kRepair);
  // A repair returns the state after its work, so the fault shows up in the report alone.
  EXPECT_EQ(repair.result, Validity::kValid);
  EXPECT_THAT(repair.report, HasSubstr(" - fixed\n"));
  EXPECT_EQ(vertex->GetEdgeCount(), 1);
  EXPECT_EQ(CheckEntity(vertex).result, Validity::kValid);
}

TEST_F(ModelTest, VertexCheckRepairsAParentAndAPositionThatIsNotANumber) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  CVertex* vertex = edge->GetEndVertex();
  CEntity::SetParent(vertex, model.GetRootComponent());
  COctree octree;
  // The octree takes the vertex at its good position, before that is spoilt, so the repair has to
  // keep the tree in step when it moves the vertex.
  ASSERT_EQ(octree.FindOrInsertVertex(vertex), vertex);
  vertex->SetPosition(CPoint3d(std::nan(""), 1, 1));
  // The lenient mode lets both the parent and the position pass; the default mode does not.
  EXPECT_EQ(CheckEntity(vertex, CheckMode::kLenient).result, Validity::kValid);
  EXPECT_EQ(CheckEntity(vertex).result, Validity::kRepairable);
  const CheckOutcome repair = CheckEntity(vertex, CheckMode::kRepair);
  EXPECT_THAT(repair.report, HasSubstr("The parent for CVertex"));
  EXPECT_THAT(repair.report, HasSubstr("The position for CVertex"));
  EXPECT_THAT(vertex->GetPosition(), PointNear(CPoint3d(0, 0, 0)));
  // The edge's start vertex lies at the origin too but was never put into this octree, so the
  // lookup can only return the repaired one.
  EXPECT_EQ(octree.FindVertexAt(CPoint3d(0, 0, 0)), vertex) << "an octree finds the vertex where the repair put it";
}

}  // namespace

namespace {

// The parameter tells whether the third edge at the joint is soft.
class ArcMerging : public ModelTest, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(ThirdEdgeSoft, ArcMerging, testing::Bool());

TEST_P(ArcMerging, TwoArcsOfOneCircleLeftAloneAtAVertexBecomeOneCurveUnlessAHardEdgeStays) {
  EdgeBuilder builder(model);
  COctree octree;
  auto* circle = new CArcCurve(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), CVector3d(0, 0, 1), 0, 0);
  // Both arcs are built through one octree, so the second starts at the vertex where the first
  // ends, (0, 1, 0). The full circle serves only as their pattern and is erased afterwards.
  CArcCurve* first = circle->BuildEdges(0, std::numbers::pi / 2, 3, &builder.Root(), octree);
  CArcCurve* second = circle->BuildEdges(std::numbers::pi / 2, std::numbers::pi, 3, &builder.Root(), octree);
  circle->Erase();
  CVertex* joint = octree.FindVertexAt(CPoint3d(0, 1, 0));
  ASSERT_EQ(joint->GetEdgeCount(), 2);
  CEdge* leaving = builder.Edge(joint, new CVertex(CPoint3d(0, 2, 0)));
  CEdge* third = builder.Edge(joint, new CVertex(CPoint3d(0, 0.5, 0)));
  third->SetSoft(GetParam());
  octree.Clear();

  const KeepErasedAlive keep;
  // With this edge gone, the joint has one edge of each arc and the third edge. A soft third edge
  // does not stop the arcs from joining, a hard one does.
  builder.Root().EraseElement(leaving);
  EXPECT_EQ(second->IsErased(), GetParam());
  std::vector<CEdge*> edges;
  first->GetEdges(edges);
  // Three edges from each arc after joining, or the first arc's own three. The curve's reference
  // count follows, one for each edge.
  EXPECT_EQ(edges.size(), GetParam() ? 6u : 3u);
  EXPECT_EQ(first->GetReferenceCount(), GetParam() ? 6 : 3);
}

}  // namespace

namespace {

TEST_P(Vertices, AVertexOfSixtyFiveThousandFiveHundredAndThirtyFiveEdgesRefusesAnotherLeavingEveryEdgeAsItWas) {
  EdgeBuilder builder(model);
  auto* const hub = new CVertex(CPoint3d(0, 0, 0));
  for (int i = 0; i < CShortArray<CEdge>::kMaxCount; ++i) builder.Edge(hub, new CVertex(CPoint3d(1, i * 0.01, 0)));
  // Passes through the hub's position halfway along, so the hub is a proper point to split it at.
  CEdge* const edge = builder.Edge(CPoint3d(0, -1, 0), CPoint3d(0, 1, 0));
  CVertex* const end = edge->GetEndVertex();
  auto* const loose = new CVertex(CPoint3d(-1, 0, 0));
  // Separates the building of the model from what follows, so the undo below takes back the later
  // changes and leaves the spokes standing.
  Checkpoint();

  // Tries the three ways for the hub to gain an edge: a new edge, a moved end and a split. Each
  // must throw before it leaves a half-made change behind.
  EXPECT_ANY_THROW(new CEdge(loose, hub, false));
  EXPECT_ANY_THROW(edge->SetEndVertex(hub, false));
  EXPECT_ANY_THROW(edge->SplitAtPoint(hub));
  EXPECT_EQ(hub->GetEdgeCount(), CShortArray<CEdge>::kMaxCount);
  // The start vertex of the edge that failed to be made must not go on listing it.
  EXPECT_FALSE(loose->HasEdges());
  EXPECT_EQ(edge->GetEndVertex(), end);
  EXPECT_TRUE(end->HasEdge(edge));
  // Undoing the operation of the refusals finds nothing of the edge that was not made.
  edge->SetHidden(true);
  if (IsRecording()) {
    CommitOperation();
    Undo();
    EXPECT_FALSE(edge->IsHiddenFlagSet());
    EXPECT_EQ(edge->GetEndVertex(), end);
    // The spokes and the one separate edge.
    EXPECT_EQ(builder.Root().GetCount(), CShortArray<CEdge>::kMaxCount + 1);
  }
  // No edge uses this vertex and the root does not hold it, so the test erases it itself.
  loose->Erase();
}

}  // namespace
