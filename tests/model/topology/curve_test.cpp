/*
 * Checks that a curve, a run of edges joined end to end, keeps its ends, its edge count and its
 * edges' links to it in agreement. BuildChain lays edges through points, links each to the curve
 * and then names the first and last, so a test can compare a walk of the curve with the vectors it
 * returns. Curves covers walking, checking and storing; CurveEditing repeats cuts, merges and
 * erasures with and without undo; CurveChecks damages a sound chain in one way at a time. After an
 * edit, the tests look at the count, the ends and each edge's own curve, since these are stored
 * separately and can drift apart.
 */
#include "model/topology/curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/validity_check.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Both vectors follow the chain: edge i joins vertex i to the next one, and in a closed chain the
// last edge returns to vertex 0. This holds whichever way an edge is stored.
struct Chain {
  std::vector<CVertex*> vertices;
  std::vector<CEdge*> edges;
};

/// New edges through the points, in order and on the curve, added to the component. A closed chain returns to its
/// first vertex. `against` lists the edges that are stored from their far end to their near end.
Chain BuildChain(CComponent& component, CCurve* curve, const std::vector<CPoint3d>& points, bool closed = false,
                 const std::vector<int>& against = {}) {
  Chain chain;
  for (const CPoint3d& point : points) chain.vertices.push_back(new CVertex(point));
  // Four points make four edges when closed and three when open; two points closed make two edges
  // between the same pair. At least two points are expected.
  const size_t count = closed ? points.size() : points.size() - 1;
  for (size_t index = 0; index < count; ++index) {
    CVertex* from = chain.vertices[index];
    CVertex* to = chain.vertices[(index + 1) % points.size()];
    // Only the stored direction changes. The edge keeps its place in the chain, which is what lets
    // tests tell stored order from walking order.
    if (std::ranges::find(against, static_cast<int>(index)) != against.end()) std::swap(from, to);
    auto* edge = new CEdge(from, to, /*split_curves=*/true);
    component.AddElement(edge);
    edge->SetCurve(curve);
    chain.edges.push_back(edge);
  }
  // The ends are named once all edges are linked, and by place in the chain, whatever direction
  // the end edges are stored in.
  curve->SetFirstEdge(chain.edges.front());
  curve->SetLastEdge(chain.edges.back());
  return chain;
}

// Four edges of length 1 with two bends, so the length is 4 and no circle fits the points.
const std::vector<CPoint3d> kOpenPath = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}};
// The corners run counterclockwise seen from +z, which is why the normal is expected to be (0, 0,
// 1).
const std::vector<CPoint3d> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::vector<CPoint3d> Positions(const std::vector<CVertex*>& vertices) {
  std::vector<CPoint3d> positions;
  for (const CVertex* vertex : vertices) positions.push_back(vertex->GetPosition());
  return positions;
}

// The edges come in walking order, so comparing the result with a chain's edges checks their order
// as well as their presence.
std::vector<CEdge*> EdgesOf(const CCurve& curve) {
  std::vector<CEdge*> edges;
  curve.GetEdges(edges);
  return edges;
}

class Curves : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
};

TEST_F(Curves, AOneEdgeCurveRunsAlongWhicheverWayItIsStored) {
  for (const bool reversed : {false, true}) {
    auto* curve = new CCurve;
    // The braces make a vector holding the single index 0, so the edge is stored from (1, 0, 0) to
    // the origin.
    const Chain chain =
        BuildChain(root, curve, {{0, 0, 0}, {1, 0, 0}}, false, reversed ? std::vector{0} : std::vector<int>{});
    EXPECT_EQ(curve->GetFirstEdge(), curve->GetLastEdge());
    // With no neighbour to compare against, the edge's own direction sets the curve's. Even when
    // reversed it runs along, and the walk starts at its stored start vertex.
    EXPECT_EQ(chain.edges[0]->GetCurveDirection(), CurveDirection::kAlong);
    std::vector<CVertex*> points;
    EXPECT_EQ(curve->GetPoints(points), 2);
    EXPECT_EQ(points[0], chain.edges[0]->GetStartVertex());
  }
}

TEST_F(Curves, EdgesStoredAgainstTheChainAreWalkedInChainOrder) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath, false, {0, 2});
  EXPECT_EQ(chain.edges[0]->GetCurveDirection(), CurveDirection::kAgainst);
  EXPECT_EQ(chain.edges[1]->GetCurveDirection(), CurveDirection::kAlong);
  EXPECT_EQ(chain.edges[2]->GetCurveDirection(), CurveDirection::kAgainst);
  EXPECT_EQ(chain.edges[3]->GetCurveDirection(), CurveDirection::kAlong);
  // Edge 0 is stored backwards, so the curve starts at that edge's end vertex. Taking the stored
  // start would begin the walk at (1, 0, 0).
  EXPECT_EQ(curve->GetStartVertex(), chain.vertices.front());
  EXPECT_EQ(curve->GetEndVertex(), chain.vertices.back());
  EXPECT_EQ(EdgesOf(*curve), chain.edges);
  std::vector<CVertex*> points;
  curve->GetPoints(points);
  EXPECT_EQ(points, chain.vertices);
  EXPECT_DOUBLE_EQ(curve->GetLength(), 4);
  EXPECT_EQ(curve->CountEdgesToEnd(), 4);
  EXPECT_FALSE(curve->IsClosed(true));
}

TEST_F(Curves, AClosedChainEndsWhereItStartsButIsClosedOnlyByGeometry) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kSquare, /*closed=*/true);
  std::vector<CVertex*> points;
  // Four vertices give five points because the walk names the first one again on its return.
  EXPECT_EQ(curve->GetPoints(points), 5);
  EXPECT_EQ(points.front(), points.back());
  // A plain curve carries no mark of being closed. The stricter question gets false, and only the
  // one that looks at where the ends meet gets true.
  EXPECT_FALSE(curve->IsClosed(false));
  EXPECT_TRUE(curve->IsClosed(true));
  for (CEdge* edge : chain.edges) EXPECT_EQ(edge->GetCurveDirection(), CurveDirection::kAlong);
  EXPECT_THAT(curve->GetNormal(), VectorNear(0, 0, 1));
}

TEST_F(Curves, AChainThatNeverReachesItsLastEdgeIsWalkedOnce) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kSquare, /*closed=*/true);
  // The last edge lies off the ring, so no walk can end there.
  auto* stray = new CEdge(new CVertex({5, 5, 0}), new CVertex({6, 5, 0}), false);
  root.AddElement(stray);
  stray->SetCurve(curve);
  curve->SetLastEdge(stray);
  // The walk goes round the square and has to stop on coming back to its first edge; waiting for
  // the stray edge would never end.
  EXPECT_EQ(EdgesOf(*curve).size(), 4u);
  std::vector<CVertex*> points;
  EXPECT_EQ(curve->GetPoints(points), 5);
  EXPECT_EQ(curve->CountEdgesToEnd(), 4);
  // Edge 1 is on the ring, but with an end that cannot be reached the chain gives it no direction.
  EXPECT_EQ(curve->GetEdgeDirection(chain.edges[1]), CurveDirection::kUnknown);
}

TEST_F(Curves, ResettingTheEndsOfARingWithATailEndsTheWalk) {
  // The tail is tried in both stored directions, since the search for an end could follow either.
  for (const bool inward : {true, false}) {
    auto* curve = new CCurve;
    const Chain ring = BuildChain(root, curve, kSquare, /*closed=*/true);
    auto* outside = new CVertex({-1, 0, 0});
    auto* tail = inward ? new CEdge(outside, ring.vertices[0], false) : new CEdge(ring.vertices[0], outside, false);
    root.AddElement(tail);
    tail->SetCurve(curve);
    // Three edges of the curve now meet at vertex 0, so starting from the tail leads into a ring
    // with no end of its own. Some end must still be chosen, and the walk may not pass any of the
    // five edges twice.
    curve->ResetEndsFrom(tail);
    EXPECT_NE(curve->GetFirstEdge(), nullptr);
    EXPECT_NE(curve->GetLastEdge(), nullptr);
    EXPECT_LE(EdgesOf(*curve).size(), 5u);
  }
}

TEST_F(Curves, ResettingAClosedChainStartsItWhereAHardEdgeMeetsIt) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kSquare, /*closed=*/true);
  // Made without splitting, so the curve is still whole when its ends are reset.
  root.AddElement(new CEdge(chain.vertices[2], new CVertex({2, 2, 0}), /*split_curves=*/false));
  // The reset starts from edge 0, but the start moves to vertex 2 where the other edge meets the
  // ring. Edge 2 leaves that vertex and becomes the first; edge 1 arrives there and becomes the
  // last.
  curve->ResetEndsFrom(chain.edges[0]);
  EXPECT_EQ(curve->GetStartVertex(), chain.vertices[2]);
  EXPECT_EQ(curve->GetFirstEdge(), chain.edges[2]);
  EXPECT_EQ(curve->GetLastEdge(), chain.edges[1]);
}

TEST_F(Curves, AnEdgeGivenAParentTakesItsCurveAlongButNotOutOfItsParent) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  auto* definition = new CComponentDefinition;
  root.GetDefinitionList()->AddDefinition(definition, /*announce=*/false);
  EXPECT_EQ(curve->GetParent(), &root);
  for (CEdge* edge : chain.edges) {
    // From the second pass on, the curve already belongs to the definition while the edge is still
    // in the root. Removing such an edge must not change the curve's parent.
    const CEntity* before = curve->GetParent();
    root.RemoveElement(edge);
    EXPECT_EQ(curve->GetParent(), before);
    definition->AddElement(edge);
    // Adding the first edge is enough to bring the curve over; the later ones find it there.
    EXPECT_EQ(curve->GetParent(), definition);
  }
}

class CurveEditing : public WithAndWithoutUndo {
 protected:
  CComponent& root = *model.GetRootComponent();
};
INSTANTIATE_TEST_SUITE_P(Undo, CurveEditing, testing::Bool());

TEST_P(CurveEditing, AThirdEdgeCutsAnOpenCurveInTwo) {
  auto* curve = new CCurve;
  // Set before the cut so that both parts can be seen to carry it, the newly made one included.
  curve->SetFlag(true);
  // The part that stays begins with an edge that is stored against the chain.
  const Chain chain = BuildChain(root, curve, kOpenPath, false, {2});
  // The checkpoint falls between building and cutting, so the undo below takes back the cut and
  // leaves the chain as built.
  Checkpoint();
  // The new edge meets vertex 2, where edges 1 and 2 join, and is allowed to split curves. That
  // divides the four edges into two and two.
  root.AddElement(new CEdge(chain.vertices[2], new CVertex({2, -1, 0}), /*split_curves=*/true));

  CCurve* head = chain.edges[0]->GetCurve();
  CCurve* tail = chain.edges[2]->GetCurve();
  ASSERT_NE(head, tail);
  // Either part may keep the original object, so the test settles for one of them doing so.
  EXPECT_TRUE(head == curve || tail == curve);
  EXPECT_THAT(EdgesOf(*head), ElementsAre(chain.edges[0], chain.edges[1]));
  EXPECT_THAT(EdgesOf(*tail), ElementsAre(chain.edges[2], chain.edges[3]));
  for (const CCurve* part : {head, tail}) {
    EXPECT_EQ(part->GetReferenceCount(), 2);
    EXPECT_TRUE(part->GetFlag());
  }
  EXPECT_EQ(head->GetStartVertex(), chain.vertices[0]);
  EXPECT_EQ(head->GetEndVertex(), chain.vertices[2]);
  EXPECT_EQ(tail->GetStartVertex(), chain.vertices[2]);
  EXPECT_EQ(tail->GetEndVertex(), chain.vertices[4]);
  EXPECT_TRUE(PassesValidityCheck(model));
  // With recording on, undo must restore the links in the edges, the count of 4 and the walking
  // order together. The links alone would not bring the ends back.
  if (IsRecording()) {
    CommitOperation();
    Undo();
    for (CEdge* edge : chain.edges) EXPECT_EQ(edge->GetCurve(), curve);
    EXPECT_EQ(curve->GetReferenceCount(), 4);
    EXPECT_EQ(EdgesOf(*curve), chain.edges);
    StartOperation();
  }
}

TEST_P(CurveEditing, AClosedPlainCurveIsCutOpenExceptAtItsStart) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kSquare, /*closed=*/true);
  // The ring already begins and ends at vertex 0, so there is nothing to cut: all four edges stay
  // on the curve.
  root.AddElement(new CEdge(chain.vertices[0], new CVertex({-1, -1, 0}), /*split_curves=*/true));
  EXPECT_EQ(EdgesOf(*curve).size(), 4u);
  EXPECT_EQ(curve->GetReferenceCount(), 4);

  // Vertex 2 lies opposite the start, so this cut leaves edges 0 and 1 on one curve and 2 and 3 on
  // the other, and neither is closed any more.
  root.AddElement(new CEdge(chain.vertices[2], new CVertex({2, 2, 0}), /*split_curves=*/true));
  CCurve* first = chain.edges[0]->GetCurve();
  CCurve* second = chain.edges[2]->GetCurve();
  ASSERT_NE(first, second);
  EXPECT_EQ(chain.edges[1]->GetCurve(), first);
  EXPECT_EQ(chain.edges[3]->GetCurve(), second);
  for (const CCurve* part : {first, second}) {
    EXPECT_EQ(part->GetReferenceCount(), 2);
    EXPECT_FALSE(part->IsClosed(true));
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CurveEditing, SplittingBetweenTwoEdgesLeavesTheVertexAsItWas) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  // Made without splitting, so that the call below does the cutting and not the arrival of this
  // edge.
  auto* spoke = new CEdge(chain.vertices[2], new CVertex({2, -1, 0}), /*split_curves=*/false);
  root.AddElement(spoke);
  curve->SplitBetween(chain.vertices[2], chain.edges[1], chain.edges[2]);
  EXPECT_NE(chain.edges[1]->GetCurve(), chain.edges[2]->GetCurve());
  EXPECT_EQ(chain.edges[1]->GetEndVertex(), chain.vertices[2]);
  EXPECT_EQ(chain.edges[2]->GetStartVertex(), chain.vertices[2]);
  // Edges 1 and 2 and the spoke still share this vertex. Only the curve is divided; the vertex is
  // not doubled.
  EXPECT_EQ(chain.vertices[2]->GetEdgeCount(), 3);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CurveEditing, TheLastReleaseErasesTheCurve) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  // The curve is still read after its last release, so it must outlive its erasure.
  const KeepErasedAlive keep;
  for (CEdge* edge : chain.edges) {
    EXPECT_FALSE(curve->IsErased());
    // Clearing the link does not lower the count; Release does that. Were both to count, the curve
    // would be gone after two edges, and the check at the top of the third pass would fail.
    edge->SetCurve(nullptr);
    curve->Release();
  }
  EXPECT_TRUE(curve->IsErased());
}

TEST_P(CurveEditing, DissolvingLeavesFreeEdgesAndErasesTheCurve) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  // One edge of the chain lies outside the component: it must not go on naming the erased curve.
  root.RemoveElement(chain.edges[3]);
  const KeepErasedAlive keep;
  curve->Dissolve();
  EXPECT_TRUE(curve->IsErased());
  EXPECT_EQ(curve->GetReferenceCount(), 0);
  for (CEdge* edge : chain.edges) EXPECT_EQ(edge->GetCurve(), nullptr);
  // The edge goes back into the component so that the test does not leave it outside.
  root.AddElement(chain.edges[3]);
}

TEST_P(CurveEditing, DissolvingSearchesTheDefinitionsToo) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  auto* definition = new CComponentDefinition;
  root.GetDefinitionList()->AddDefinition(definition, /*announce=*/false);
  auto* inside = new CEdge(new CVertex({7, 7, 0}), new CVertex({8, 7, 0}), false);
  definition->AddElement(inside);
  // This edge touches no part of the chain, so following the chain cannot find it. Only a search
  // through the definitions can clear its link.
  inside->SetCurve(curve);
  const KeepErasedAlive keep;
  curve->Dissolve();
  EXPECT_EQ(inside->GetCurve(), nullptr);
  for (CEdge* edge : chain.edges) EXPECT_EQ(edge->GetCurve(), nullptr);
}

TEST_P(CurveEditing, ABranchedChainSplitsIntoSimpleChains) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  // A branch at the middle vertex that also names the curve, made without splitting.
  auto* branch = new CEdge(chain.vertices[2], new CVertex({2, -1, 0}), /*split_curves=*/false);
  root.AddElement(branch);
  branch->SetCurve(curve);

  std::vector<CCurve*> chains;
  ASSERT_TRUE(curve->SplitIntoChains(chains));
  // Cutting at the branching vertex gives parts of two, two and one edges.
  ASSERT_EQ(chains.size(), 3u);
  int total = 0;
  for (const CCurve* each : chains) {
    total += each->GetReferenceCount();
    // A walk that finds as many edges as the count says shows that each part has no branch left
    // and has both its ends set.
    EXPECT_EQ(static_cast<int>(EdgesOf(*each).size()), each->GetReferenceCount());
  }
  EXPECT_EQ(total, 5);
  // None of the original edges may stay with the old curve; each part is a new one.
  for (CEdge* edge : chain.edges) EXPECT_NE(edge->GetCurve(), curve);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CurveEditing, MovingAnEndTurnsAndScalesTheChainAboutTheOtherEnd) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  CPoint3d former;
  // Seen from the fixed end at the origin, the moved end goes from 45° at distance √2 to 90° at
  // distance 2. The inner vertex gets the same turn and scale, which takes (1, 0, 0) to (1, 1, 0).
  curve->MoveVertexTo(chain.vertices[2], former, {0, 2, 0});
  EXPECT_THAT(former, PointNear(1, 1, 0));
  // A quarter turn and a scale of √2 about the origin.
  EXPECT_THAT(Positions(chain.vertices),
              ElementsAre(PointNear(0, 0, 0), PointNear(1, 1, 0, 1e-9), PointNear(0, 2, 0, 1e-9)));
}

// One way to spoil a sound curve, and the words its report must then contain. The name also
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Finding {
  const char* name;
  std::function<void(CCurve&, const Chain&)> damage;
  const char* message;
};

class CurveChecks : public ModelTest, public testing::WithParamInterface<Finding> {
 protected:
  CComponent& root = *model.GetRootComponent();
};

TEST_P(CurveChecks, AreReportedAndRepairedByDissolving) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  GetParam().damage(*curve, chain);

  // This first check only reports. The second one must find the same damage still there, or it
  // would have nothing to mark as fixed.
  const CheckOutcome found = CheckEntity(curve);
  EXPECT_EQ(found.result, Validity::kRepairable);
  EXPECT_THAT(found.report, HasSubstr(GetParam().message));

  const KeepErasedAlive keep;
  const CheckOutcome repaired = CheckEntity(curve, CheckMode::kRepair);
  // After a repair the result describes the state left behind, so the curve counts as valid even
  // though it was erased.
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, HasSubstr(" - fixed\n"));
  EXPECT_TRUE(curve->IsErased());
  for (CEdge* edge : chain.edges) EXPECT_EQ(edge->GetCurve(), nullptr);
}

// Each case breaks a different rule: both ends are present, the end edges belong to the curve, the
// count matches the walk (7 is set where the chain has 4), and no edge of another curve meets the
// chain at an inner vertex.
INSTANTIATE_TEST_SUITE_P(
    Findings, CurveChecks,
    testing::Values(Finding{"MissingEnd", [](CCurve& curve, const Chain&) { curve.SetLastEdge(nullptr); },
                            "The start or end edge for CCurve"},
                    Finding{"EndOffTheCurve",
                            [](CCurve& curve, const Chain& chain) {
                              // The stray edge joins the component but is never given the curve,
                              // so the first edge points at something that does not point back.
                              auto* other = new CEdge(new CVertex({9, 9, 0}), new CVertex({9, 8, 0}), false);
                              chain.edges[0]->GetParentComponent()->AddElement(other);
                              curve.SetFirstEdge(other);
                            },
                            "is not on the curve"},
                    Finding{"WrongCount", [](CCurve& curve, const Chain&) { curve.SetReferenceCount(7); },
                            "The reference count for CCurve"},
                    Finding{
                        "HardCrossing",
                        [](CCurve&, const Chain& chain) {
                          // Without splitting, the chain stays whole although a third edge now
                          // meets it at vertex 1.
                          auto* crossing = new CEdge(chain.vertices[1], new CVertex({1, 1, 0}), /*split_curves=*/false);
                          chain.edges[0]->GetParentComponent()->AddElement(crossing);
                          // The crossing edge gets a curve of its own, complete with both ends, so
                          // that the fault lies in the meeting and not in a half-built second
                          // curve.
                          auto* other = new CCurve;
                          crossing->SetCurve(other);
                          other->SetFirstEdge(crossing);
                          other->SetLastEdge(crossing);
                        },
                        "The connectivity for CCurve"}),
    [](const testing::TestParamInfo<Finding>& info) { return info.param.name; });

TEST_F(Curves, ASoundCurveChecksCleanTwice) {
  auto* curve = new CCurve;
  BuildChain(root, curve, kOpenPath);
  // Repair mode runs first, to show that it leaves a sound curve alone: the second check has
  // nothing to report.
  EXPECT_EQ(CheckEntity(curve, CheckMode::kRepair).result, Validity::kValid);
  const CheckOutcome again = CheckEntity(curve);
  EXPECT_EQ(again.result, Validity::kValid);
  EXPECT_EQ(again.report, "");
}

TEST_F(Curves, TheLenientCheckFindsAMissingEndAsANullEntity) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath);
  EXPECT_EQ(CheckEntity(curve, CheckMode::kLenient).result, Validity::kValid);
  // The stricter check calls this same damage repairable. The lenient one sees just a null
  // pointer, so it gives a fatal result and leaves the curve as it is.
  curve->SetLastEdge(nullptr);
  const CheckOutcome found = CheckEntity(curve, CheckMode::kLenient);
  EXPECT_EQ(found.result, Validity::kFatal);
  EXPECT_THAT(found.report, HasSubstr("NULL pointer to a CEntity"));
  EXPECT_EQ(curve->GetFirstEdge(), chain.edges.front()) << "nothing is repaired";
}

TEST_F(Curves, RebuildingTheEndsCountsTheChainThroughAnEdge) {
  auto* curve = new CCurve;
  const Chain chain = BuildChain(root, curve, kOpenPath, false, {1});
  curve->ClearEnds();
  curve->SetReferenceCount(0);
  // The second argument is the number of edges the caller expects. The chain has 4, so 3 and 5 are
  // both refused with 0; a match returns the count and stores it.
  EXPECT_EQ(curve->RebuildEndsFromChain(chain.edges[2], 3), 0);
  EXPECT_EQ(curve->RebuildEndsFromChain(chain.edges[2], 5), 0);
  EXPECT_EQ(curve->RebuildEndsFromChain(chain.edges[2], 4), 4);
  EXPECT_EQ(curve->GetReferenceCount(), 4);
  // The rebuild starts from edge 2, inside the chain, so it has to search in both directions for
  // the ends, past edge 1, which is stored backwards.
  EXPECT_EQ(EdgesOf(*curve), chain.edges);
}

TEST_F(Curves, AChainOnACircleBecomesAnArcCurve) {
  auto* straight = new CCurve;
  BuildChain(root, straight, kOpenPath);
  // When no circle fits, the same curve comes back, so the result can be used without first asking
  // whether anything changed.
  EXPECT_EQ(straight->ConvertToArcCurve(), straight);

  auto* curve = new CCurve;
  std::vector<CPoint3d> points;
  // Five points on a circle of radius 2 at height 1, at angles 0, 0.5, 1, 1.5 and 2 radians; the
  // sweep is therefore 2.
  for (int index = 0; index <= 4; ++index) points.emplace_back(2 * std::cos(index * 0.5), 2 * std::sin(index * 0.5), 1);
  const Chain chain = BuildChain(root, curve, points);
  CCurve* converted = curve->ConvertToArcCurve();
  ASSERT_TRUE(converted->IsArc());
  // The edges move over to the returned curve in the same order, and from here on the test uses
  // that curve and not the one it began with.
  EXPECT_EQ(EdgesOf(*converted), chain.edges);
  EXPECT_EQ(converted->GetReferenceCount(), 4);
  const CArc3d& arc = static_cast<CArcCurve*>(converted)->GetArc();
  EXPECT_THAT(arc.GetCenter(), PointNear(0, 0, 1, 1e-9));
  EXPECT_NEAR(arc.GetRadius(), 2, 1e-9);
  EXPECT_NEAR(arc.GetEndAngle() - arc.GetStartAngle(), 2, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

Bytes RecordOf(CEntity& entity, int32_t version) {
  // The version applies for the length of this call, so records of different versions can be made
  // side by side in one test.
  const mfc::ScopedSaveVersion saving(version);
  return StoreToBytes([&](CArchive& archive) { entity.Serialize(archive); });
}

TEST_F(Curves, TheRecordHoldsTheFlagAndCountAndOnlyVersion3000TheEnds) {
  auto* curve = new CCurve;
  curve->SetFlag(true);
  BuildChain(root, curve, kOpenPath);
  CEntity bare;
  // An entity with no data of its own supplies the part of the record that comes before the
  // curve's.
  Bytes expected = RecordOf(bare, 4000);
  // The flag takes one byte and the count of 4 takes four, lowest byte first.
  for (const uint8_t byte : FromHex("01 04000000")) expected.push_back(byte);
  EXPECT_EQ(RecordOf(*curve, 4000), expected);
  EXPECT_EQ(RecordOf(*curve, 16000), expected);

  const Bytes old = RecordOf(*curve, 3000);
  // Makes sure there are five bytes to step back over before the iterator is moved.
  ASSERT_GT(old.size(), 5u);
  // The flag and count still close the older record; the ends are written ahead of them.
  EXPECT_EQ(ToHex({old.end() - 5, old.end()}), "01 04 00 00 00");
  EXPECT_NE(ToHex(old).find(ToHex(FromHex("43 45 64 67 65"))), std::string::npos) << "the edges are written in full";

  // Schema 2 holds the flag alone: the count waits for the repair after loading.
  auto map = std::make_unique<mfc::CVersionMap>();
  map->Add(&CCurve::kClass, 2);
  map->Add(&CEntity::kClass, 3);
  Bytes flag_only = RecordOf(bare, 16000);
  // The record is put together by hand and stops after the flag. Reading a count from it would run
  // past the end.
  flag_only.push_back(1);
  const mfc::ScopedVersionMap versions(std::move(map));
  CCurve loaded;
  EXPECT_EQ(LoadFromBytes(flag_only, [&](CArchive& archive) { loaded.Serialize(archive); }), 0u);
  EXPECT_TRUE(loaded.GetFlag());
  // With neither a count nor ends in the record, the curve stays incomplete after reading until
  // something rebuilds them from its edges.
  EXPECT_EQ(loaded.GetReferenceCount(), 0);
  EXPECT_EQ(loaded.GetFirstEdge(), nullptr);
}

TEST_F(Curves, OnlyVersion3000StoresTheEndsAndOlderFilesAreRepairedOnLoading) {
  auto* curve = new CCurve;
  BuildChain(root, curve, kOpenPath, false, {1});
  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr loaded = SaveAndReload(model, version);
    std::vector<CDrawingElement*> elements;
    loaded->GetRootComponent()->GetElements(elements);
    ASSERT_EQ(elements.size(), 4u);
    // All four edges share the one curve, so it does not matter which of them comes first in the
    // list.
    const CCurve* reloaded = static_cast<CEdge*>(elements[0])->GetCurve();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetReferenceCount(), 4);
    EXPECT_EQ(EdgesOf(*reloaded).size(), 4u);
    // The chain must also come back in the same sense: starting at the other end would still give
    // four edges.
    EXPECT_EQ(reloaded->GetStartVertex()->GetPosition(), kOpenPath.front());
    EXPECT_TRUE(PassesValidityCheck(*loaded));
  }
}

TEST_P(CurveEditing, ErasingAnEndEdgeShortensTheCurveAndAnInnerOneExplodesIt) {
  struct Case {
    size_t erased;
    std::vector<size_t> kept;  ///< the edges left on the curve, in chain order
  };
  const KeepErasedAlive keep_erased;
  // Erasing edge 0 or edge 3 leaves one run of three. Erasing edge 1 or 2 would leave two separate
  // runs, which one curve cannot hold, so an empty list stands for a dissolved curve.
  for (const Case& c : {Case{0, {1, 2, 3}}, Case{3, {0, 1, 2}}, Case{1, {}}, Case{2, {}}}) {
    SCOPED_TRACE(c.erased);
    auto* curve = new CCurve;
    const Chain chain = BuildChain(root, curve, kOpenPath);
    EXPECT_TRUE(chain.edges[c.erased]->EraseFromComponent(&root));
    EXPECT_TRUE(chain.edges[c.erased]->IsErased());
    if (c.kept.empty()) {
      EXPECT_TRUE(curve->IsErased());
      for (size_t index = 0; index < chain.edges.size(); ++index) {
        // The erased edge is passed over; the claim is about the ones that remain.
        if (index != c.erased) {
          EXPECT_EQ(chain.edges[index]->GetCurve(), nullptr) << index;
        }
      }
      continue;
    }
    std::vector<CEdge*> kept;
    for (size_t index : c.kept) kept.push_back(chain.edges[index]);
    EXPECT_EQ(EdgesOf(*curve), kept);
    EXPECT_EQ(curve->GetReferenceCount(), 3);
    EXPECT_EQ(curve->GetFirstEdge(), kept.front());
    EXPECT_EQ(curve->GetLastEdge(), kept.back());
    // Edge i starts at vertex i and ends at vertex i + 1. With edge 0 gone the curve runs from
    // vertex 1 to 4, and with edge 3 gone from vertex 0 to 3.
    EXPECT_EQ(curve->GetStartVertex(), chain.vertices[c.kept.front()]);
    EXPECT_EQ(curve->GetEndVertex(), chain.vertices[c.kept.back() + 1]);
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CurveEditing, BothHalvesOfASplitEdgeStayOnTheCurveInChainOrder) {
  struct Case {
    const char* name;
    size_t split;
    std::vector<int> against;
    bool at_point;  ///< split with SplitAtPoint, else with SplitAt
  };
  const Case cases[] = {
      {"the last edge, along the chain", 3, {}, true},
      {"the first edge, against the chain", 0, {0}, false},
      {"the first edge, against the chain, at a point", 0, {0}, true},
      {"an inner edge", 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* curve = new CCurve;
    const Chain chain = BuildChain(root, curve, kOpenPath, false, c.against);
    CEdge* const edge = chain.edges[c.split];
    auto* const middle = new CVertex(edge->GetMidpoint());
    // The two calls differ in who places the new edge: after SplitAtPoint the test adds it to the
    // component, after SplitAt it does not.
    CEdge* const added = c.at_point ? edge->SplitAtPoint(middle) : edge->SplitAt(middle);
    ASSERT_NE(added, nullptr);
    if (c.at_point) root.AddElement(added);
    EXPECT_EQ(added->GetCurve(), curve);
    std::vector<CEdge*> expected = chain.edges;
    const bool against = !c.against.empty();
    // The new edge is the far half in the stored direction. Along the chain it follows the old
    // one, so splitting edge 3 puts it at index 4; against the chain it comes before, at index 0.
    // The flag suffices because the one reversed edge in these cases is the edge being split.
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.split) + (against ? 0 : 1), added);
    EXPECT_EQ(EdgesOf(*curve), expected);
    EXPECT_EQ(curve->GetReferenceCount(), 5);
    // Splitting an end edge may make the new half the end: the last edge when split along the
    // chain, the first when split against it.
    EXPECT_EQ(curve->GetFirstEdge(), expected.front());
    EXPECT_EQ(curve->GetLastEdge(), expected.back());
    EXPECT_EQ(curve->GetStartVertex(), chain.vertices.front());
    EXPECT_EQ(curve->GetEndVertex(), chain.vertices.back());
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CurveEditing, AnEdgeMergedIntoItsTwinLeavesItsCurveOrBreaksItsOwnUp) {
  const KeepErasedAlive keep_erased;
  // Two edges of one closed curve between the same two vertices: the survivor holds the curve alone.
  auto* lens = new CCurve;
  // Two points in a closed chain give one edge out and one edge back.
  const Chain pair = BuildChain(root, lens, {{0, 0, 0}, {1, 0, 0}}, /*closed=*/true);
  ASSERT_EQ(lens->GetReferenceCount(), 2);
  pair.edges[0]->MergeCoincident(pair.edges[1], &root);
  EXPECT_EQ(pair.edges[1]->GetCurve(), nullptr);
  EXPECT_EQ(pair.edges[0]->GetCurve(), lens);
  // The merged edge gives up its share of the count, and the survivor becomes both the first and
  // the last edge.
  EXPECT_EQ(lens->GetReferenceCount(), 1);
  EXPECT_EQ(lens->GetFirstEdge(), pair.edges[0]);
  EXPECT_EQ(lens->GetLastEdge(), pair.edges[0]);
  // Merging takes the edge off its curve but does not erase it; that is left to the caller.
  root.EraseElement(pair.edges[1]);

  // A twin on a curve of its own breaks that curve up; the survivor keeps its own.
  auto* kept = new CCurve;
  const Chain first = BuildChain(root, kept, {{0, 5, 0}, {1, 5, 0}, {2, 5, 0}});
  auto* broken = new CCurve;
  // Uses the very same vertices as the first edge of the other chain, which is what makes the two
  // coincide.
  auto* twin = new CEdge(first.vertices[0], first.vertices[1], /*split_curves=*/false);
  root.AddElement(twin);
  twin->SetCurve(broken);
  auto* tail = new CEdge(first.vertices[1], new CVertex({1, 6, 0}), /*split_curves=*/false);
  root.AddElement(tail);
  tail->SetCurve(broken);
  // This curve is put together by hand because it starts on vertices of an existing chain, so its
  // ends have to be named here.
  broken->SetFirstEdge(twin);
  broken->SetLastEdge(tail);
  first.edges[0]->MergeCoincident(twin, &root);
  EXPECT_TRUE(broken->IsErased());
  EXPECT_EQ(twin->GetCurve(), nullptr);
  // The tail was not part of the merge, but it loses its curve too, since the whole curve is
  // broken up.
  EXPECT_EQ(tail->GetCurve(), nullptr);
  EXPECT_EQ(first.edges[0]->GetCurve(), kept);
  EXPECT_EQ(kept->GetReferenceCount(), 2);
  root.EraseElement(twin);
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// Two edges of an arc curve about the origin of radius `radius` in the xy plane, from angle `from` to `to`, starting
/// at `start` when one is given.
std::vector<CEdge*> ArcOfTwoEdges(CComponent& component, double radius, double from, double to,
                                  CVertex* start = nullptr) {
  // The angles are kept as given, so an arc from π/2 to π still measures from the x axis. Two such
  // arcs then share one circle and differ only in range.
  auto* curve = new CArcCurve({0, 0, 0}, {radius, 0, 0}, {0, 0, 1}, from, to);
  std::vector<CVertex*> vertices = {start};
  // From 0 to π/2 the vertices fall at 0, π/4 and π/2. A given start takes the place of the first
  // and is not moved onto the circle.
  for (int index = start ? 1 : 0; index < 3; ++index)
    vertices.push_back(new CVertex(curve->GetArc().PointAtAngle(from + (to - from) * index / 2)));
  // Without a given start the vector began with a null entry, which must go before the edges are
  // made; three vertices are left.
  if (!start) vertices.erase(vertices.begin());
  std::vector<CEdge*> edges;
  for (int index = 0; index < 2; ++index) {
    auto* edge = new CEdge(vertices[static_cast<size_t>(index)], vertices[static_cast<size_t>(index) + 1], true);
    component.AddElement(edge);
    edge->SetCurve(curve);
    edges.push_back(edge);
  }
  curve->SetFirstEdge(edges.front());
  curve->SetLastEdge(edges.back());
  return edges;
}

TEST_P(CurveEditing, EdgesOfTwoArcsMergeOnlyWhenTheArcsShareTheirCircle) {
  const double quarter = std::numbers::pi / 2;
  const KeepErasedAlive keep_erased;
  const std::vector<CEdge*> first = ArcOfTwoEdges(root, 5, 0, quarter);
  // Starts at the first arc's end vertex but has radius 6. Meeting at a vertex and having the same
  // centre are not enough for a merge.
  const std::vector<CEdge*> wider = ArcOfTwoEdges(root, 6, quarter, 2 * quarter, first.back()->GetEndVertex());
  CVertex* const shared = first.back()->GetEndVertex();
  EXPECT_FALSE(first.back()->MergeCollinear(wider.front(), shared, &root, true));
  // The refusal must leave the other curve whole.
  EXPECT_EQ(wider.front()->GetCurve(), wider.back()->GetCurve());
  // Clears the way for the second arc: the shared vertex stays in use through the first arc's last
  // edge.
  root.EraseElement(wider.back());
  root.EraseElement(wider.front());

  const std::vector<CEdge*> second = ArcOfTwoEdges(root, 5, quarter, 2 * quarter, shared);
  // Noted before the merge, since afterwards no edge would lead to this curve.
  CCurve* const merged = second.front()->GetCurve();
  Checkpoint();
  ASSERT_TRUE(first.back()->MergeCollinear(second.front(), shared, &root, true));
  auto* const kept = static_cast<CArcCurve*>(first.front()->GetCurve());
  ASSERT_NE(kept, nullptr);
  // The first arc's last edge now reaches from π/4 to 3π/4 and takes the place of the two that met
  // at the shared vertex, so four edges become three.
  EXPECT_THAT(EdgesOf(*kept), ElementsAre(first.front(), first.back(), second.back()));
  EXPECT_EQ(kept->GetReferenceCount(), 3);
  EXPECT_TRUE(merged->IsErased());
  EXPECT_EQ(kept->GetStartVertex(), first.front()->GetStartVertex());
  EXPECT_EQ(kept->GetEndVertex(), second.back()->GetEndVertex());
  // The two quarters add up to a sweep of π/2 + π/2 = π on the surviving curve.
  EXPECT_NEAR(kept->GetArc().GetEndAngle() - kept->GetArc().GetStartAngle(), std::numbers::pi, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
  // Undo has to bring back the erased curve with its two edges, shorten the survivor to its own
  // two, and end the merged edge at the shared vertex again.
  if (IsRecording()) {
    CommitOperation();
    Undo();
    EXPECT_EQ(second.front()->GetCurve(), merged);
    EXPECT_THAT(EdgesOf(*merged), ElementsAre(second.front(), second.back()));
    EXPECT_EQ(first.back()->GetEndVertex(), shared);
    EXPECT_THAT(EdgesOf(*kept), ElementsAre(first.front(), first.back()));
    EXPECT_TRUE(PassesValidityCheck(model));
    StartOperation();
  }
}

}  // namespace
