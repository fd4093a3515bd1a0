/*
 * Edits faces and edges of a test model by erasing, merging, splitting and repairing, then checks
 * that the surface left over is whole. A typical case draws its faces through the sketch, calls
 * Checkpoint, makes the edit and compares a census of the root component with the numbers worked
 * out for the shape. Cases that go on past IsRecording() commit the edit, undo it and expect the
 * state at the checkpoint again. The last case drives the random edit helpers, which rely on the
 * closed surface that it asserts after each step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/enumerators.h"
#include "model/topology/loop_ring.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using testing::HasSubstr;

using EditingEdges = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, EditingEdges, testing::Bool());

struct Census {
  int vertices = 0;
  int edges = 0;
  int faces = 0;
  double area = 0;

  // The default comparison takes in the area exactly, with no tolerance, so comparing whole
  // censuses suits shapes whose area comes out without rounding, such as 2 for two unit squares.
  bool operator==(const Census&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Census& census) {
    return out << census.vertices << " vertices, " << census.edges << " edges, " << census.faces << " faces";
  }
};

template <typename T>
std::vector<T*> ElementsOf(const CComponent& component) {
  std::vector<CDrawingElement*> elements;
  component.GetElements(elements);
  std::vector<T*> found;
  for (CDrawingElement* element : elements) {
    if (auto* typed = DynamicDownCast<T>(element)) found.push_back(typed);
  }
  return found;
}

Census CensusOf(const CComponent& component) {
  Census census;
  // An edge gives two ends, and the set counts a vertex shared by several edges once: two unit
  // squares side by side have 7 edges and 14 ends, but 6 vertices. A vertex without an edge is not
  // counted.
  std::set<const CVertex*> vertices;
  for (CEdge* edge : ElementsOf<CEdge>(component)) {
    ++census.edges;
    vertices.insert(edge->GetStartVertex());
    vertices.insert(edge->GetEndVertex());
  }
  census.vertices = static_cast<int>(vertices.size());
  for (CFace* face : ElementsOf<CFace>(component)) {
    ++census.faces;
    census.area += face->GetArea();
  }
  return census;
}

/// Every edge has two uses that run against each other, as on a closed surface.
bool IsClosedSurface(const CComponent& component) {
  for (CEdge* edge : ElementsOf<CEdge>(component)) {
    const CEdgeUse* const first = edge->GetFirstUse();
    // The count is tested first, so the first use and its partner are read only when the edge has
    // exactly two uses. Equal flags would mean that both uses run along the edge the same way, as
    // when one face is turned inside out.
    if (edge->GetUseCount() != 2 || first->IsReversed() == first->GetPartner()->IsReversed()) return false;
  }
  return true;
}

TEST_P(EditingEdges, ErasingTheEdgeBetweenCoplanarSquaresLeavesOneFace) {
  CFace* const left = sketch.Face(Square(0, 0, 1));
  CFace* const right = sketch.Face(Square(1, 0, 1));
  CEdge* const shared = left->FindCommonEdge(right);
  Checkpoint();
  EXPECT_TRUE(shared->EraseFromComponent(&root));
  const Census after = CensusOf(root);
  EXPECT_EQ(after.faces, 1);
  // Without the shared edge six remain, with (1, 0, 0) and (1, 1, 0) in the middle of straight
  // sides. The erase joins those collinear pairs too, which leaves the four sides and corners of a
  // 2 by 1 rectangle.
  EXPECT_EQ(after.edges, 4);
  EXPECT_EQ(after.vertices, 4);
  EXPECT_NEAR(after.area, 2, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(CensusOf(root), (Census{6, 7, 2, 2}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingEdges, AnEdgeThatAFaceOnAHiddenLayerNeedsStaysAndTakesThatLayer) {
  CLayer* const hidden = model.GetLayerManager()->AddLayer(u"Hidden");
  hidden->SetHidden(true);
  CFace* const left = sketch.Face(Square(0, 0, 1));
  CFace* const right = sketch.Face(Square(1, 0, 1));
  right->SetLayer(hidden);
  CEdge* const shared = left->FindCommonEdge(right);
  // A false result does not mean that nothing happened: the visible left face is gone, while the
  // edge stays for the face on the hidden layer and moves to that layer.
  EXPECT_FALSE(shared->EraseMergingFaces(&root, true, true));
  EXPECT_EQ(shared->GetLayer(), hidden);
  EXPECT_THAT(ElementsOf<CFace>(root), testing::ElementsAre(right));
  EXPECT_THAT(ElementsOf<CEdge>(root), testing::Contains(shared));
  EXPECT_EQ(shared->GetUseCount(), 1);
  const Census after = CensusOf(root);
  EXPECT_EQ(after.faces, 1);
  EXPECT_NEAR(after.area, 1, 1e-9);
}

TEST_P(EditingEdges, MergingCoincidentEdgesMovesTheUsesAndFlipsThemWhenTheyRunTheOtherWay) {
  CFace* const lower = sketch.Face({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}});
  CEdge* const edge = sketch.EdgeBetween({2, 0, 0}, {1, 1, 0});
  // An upper triangle over its own edge between the same two vertices, the other way round.
  CEdge* const twin = new CEdge(edge->GetEndVertex(), edge->GetStartVertex(), false);
  root.AddElement(twin);
  std::vector<CEdge*> ring = {sketch.EdgeBetween({1, 1, 0}, {2, 2, 0}), sketch.EdgeBetween({2, 2, 0}, {2, 0, 0}), twin};
  auto* const upper = new CFace(3, ring.data(), CPlane3d({0, 0, 0}, {0, 0, 1}));
  root.AddElement(upper);
  edge->SetHidden(true);
  const bool twin_reversed = twin->GetFirstUse()->IsReversed();
  Checkpoint();
  // Edges that do not join the same vertices are left alone.
  edge->MergeCoincident(ring[0], &root);
  EXPECT_EQ(edge->GetUseCount(), 1);
  edge->MergeCoincident(twin, &root);
  EXPECT_EQ(edge->GetUseCount(), 2);
  EXPECT_EQ(twin->GetUseCount(), 0);
  EXPECT_FALSE(edge->IsHiddenFlagSet());
  // The use keeps its direction around the upper face but now sits on an edge that runs the other
  // way, so its flag must turn over.
  EXPECT_EQ(edge->FindUseInFace(upper)->IsReversed(), !twin_reversed);
  EXPECT_NE(edge->GetFirstUse()->IsReversed(), edge->GetFirstUse()->GetPartner()->IsReversed());
  root.EraseElement(twin);
  EXPECT_EQ(lower->GetLoopCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(edge->GetUseCount(), 1);
  EXPECT_EQ(twin->GetUseCount(), 1);
  EXPECT_TRUE(edge->IsHiddenFlagSet());
}

TEST_P(EditingEdges, TheRepairOfTwoEdgesBetweenTheSameVerticesLeavesOneHoldingAllUses) {
  sketch.Face({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}});
  CEdge* const edge = sketch.EdgeBetween({2, 0, 0}, {1, 1, 0});
  CEdge* const twin = new CEdge(edge->GetStartVertex(), edge->GetEndVertex(), false);
  root.AddElement(twin);
  std::vector<CEdge*> ring = {sketch.EdgeBetween({1, 1, 0}, {2, 2, 0}), sketch.EdgeBetween({2, 2, 0}, {2, 0, 0}), twin};
  root.AddElement(new CFace(3, ring.data(), CPlane3d({0, 0, 0}, {0, 0, 1})));
  Checkpoint();
  EXPECT_FALSE(PassesValidityCheck(model));
  const KeepErasedAlive keep;
  // The check starts at the twin, and the twin is the one that goes; its use moves to the other
  // edge.
  const CheckOutcome repair = CheckEntity(twin, CheckMode::kRepair);
  EXPECT_EQ(repair.result, Validity::kValid);
  EXPECT_THAT(repair.report, HasSubstr("connect the same 2 vertices - fixed"));
  EXPECT_TRUE(twin->IsErased());
  EXPECT_EQ(edge->GetUseCount(), 2);
  EXPECT_EQ(CensusOf(root), (Census{4, 5, 2, 2}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingEdges, SplittingAtAVertexWithAnEdgeToTheStartLeavesOneEdgeThere) {
  CFace* const face = sketch.Face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  CEdge* const bottom = sketch.EdgeBetween({0, 0, 0}, {2, 0, 0});
  // The spur lies along the first half of the bottom edge, so a plain split at its far end would
  // put a second edge between the same two vertices.
  CEdge* const spur = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  CVertex* const middle = spur->GetEndVertex();
  CVertex* const origin = spur->GetStartVertex();
  Checkpoint();
  CEdge* const rest = bottom->SplitAt(middle);
  ASSERT_NE(rest, nullptr);
  int joining = 0;
  for (int index = 0; index < origin->GetEdgeCount(); ++index) {
    joining += origin->GetEdge(index)->GetOtherVertex(origin) == middle ? 1 : 0;
  }
  EXPECT_EQ(joining, 1);
  EXPECT_EQ(middle->FindEdgeTo(origin)->GetUseCount(), 1);
  EXPECT_EQ(rest->GetUseCount(), 1);
  EXPECT_EQ(rest->GetParentComponent(), &root);
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 5);
  EXPECT_EQ(CensusOf(root), (Census{5, 5, 1, 4}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// A 4 by 4 square with a spike from its corner at the origin to (1, 1, 0) and back, through `out` and then `back`.
CFace* SquareWithSpike(CComponent& root, Sketch& sketch, CEdge* out, CEdge* back) {
  // The ring runs from the origin to the tip, back to the origin and round the four sides, hence
  // six uses. Passing one edge as both `out` and `back` gives it two uses in the same loop.
  std::vector<CEdge*> edges = {out, back};
  for (CEdge* side : sketch.Ring({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})) edges.push_back(side);
  auto* face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d(CPoint3d(), CVector3d(0, 0, 1)));
  root.AddElement(face);
  return face;
}

TEST_P(EditingEdges, ErasingAnEdgeThatOneLoopPassesBothWaysCutsItOutOfTheLoop) {
  CEdge* const spike = sketch.EdgeBetween({0, 0, 0}, {1, 1, 0});
  CFace* const face = SquareWithSpike(root, sketch, spike, spike);
  ASSERT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 6);
  CFace* first = nullptr;
  CFace* second = nullptr;
  ASSERT_TRUE(spike->FindMergeableFaces(first, second, true));
  EXPECT_EQ(first, face);
  EXPECT_EQ(second, face);
  Checkpoint();

  EXPECT_TRUE(spike->EraseFromComponent(&root));
  EXPECT_FALSE(face->IsErased());
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 4);
  EXPECT_EQ(CensusOf(root), (Census{4, 4, 1, 16}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingEdges, MergingTwoEdgesOfOneSpikeLeavesTheFaceWithoutIt) {
  CEdge* const out = sketch.EdgeBetween({0, 0, 0}, {1, 1, 0});
  auto* const back = new CEdge(out->GetEndVertex(), out->GetStartVertex(), false);
  root.AddElement(back);
  CFace* const face = SquareWithSpike(root, sketch, out, back);
  ASSERT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 6);
  Checkpoint();

  out->MergeCoincident(back, &root);
  EXPECT_EQ(back->GetUseCount(), 0);
  root.EraseElement(back);
  EXPECT_FALSE(face->IsErased());
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 4);
  EXPECT_EQ(out->GetUseCount(), 0);
  EXPECT_EQ(out->GetParentComponent(), &root);
  // The spike has left the loop but not the component: `out` stays as a loose edge without uses,
  // and with its tip it makes the fifth edge and the fifth vertex.
  EXPECT_EQ(CensusOf(root), (Census{5, 5, 1, 16}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// A unit cube of six faces facing out.
void DrawCube(Sketch& sketch) {
  const CPoint3d p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Row f goes with outward[f]. Seen from outside, the corners run counterclockwise: 0, 3, 2, 1
  // goes along y first and then along x, and y cross x gives -z, the normal of the bottom.
  const int corners[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const CVector3d outward[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  for (int f = 0; f < 6; ++f) {
    std::vector<CPoint3d> ring;
    for (int c : corners[f]) ring.push_back(p[c]);
    sketch.Face(ring, {}, outward[f]);
  }
}

/// Joins two corners of a face whose chord runs inside it, and splits the face there. False when there is none.
bool SplitSomeFace(CComponent& root, std::mt19937& random) {
  std::vector<CFace*> faces = ElementsOf<CFace>(root);
  std::shuffle(faces.begin(), faces.end(), random);
  for (CFace* face : faces) {
    const std::vector<CEdgeUse*> uses = CollectRing(face->GetOuterLoop());
    for (size_t i = 0; i < uses.size(); ++i) {
      // Starting at i + 2 skips the next corner, which an edge already joins. The first and last
      // corners are neighbours too, and FindEdgeTo catches that pair.
      for (size_t j = i + 2; j < uses.size(); ++j) {
        CVertex* const a = uses[i]->GetStartVertex();
        CVertex* const b = uses[j]->GetStartVertex();
        const CPoint3d middle = a->GetPosition() + 0.5 * (b->GetPosition() - a->GetPosition());
        // Corners lie on the folds of the cube and not inside its sides, so the faces stay convex
        // and the midpoint can speak for the whole chord. Two corners along one straight side give
        // a midpoint on the boundary, which is rejected.
        if (a->FindEdgeTo(b) || face->ClassifyPoint(middle, 0.001) != kInside) continue;
        CEdge* edge = new CEdge(a, b, false);
        root.AddElement(edge);
        CFace* const split = face->SplitWithLoop(1, &edge, face->GetOuterLoop());
        if (!split) return false;
        root.AddElement(split);
        return true;
      }
    }
  }
  return false;
}

/// Erases an edge between two faces of one plane. False when there is none.
bool MergeSomeFaces(CComponent& root, std::mt19937& random) {
  std::vector<CEdge*> edges = ElementsOf<CEdge>(root);
  std::shuffle(edges.begin(), edges.end(), random);
  for (CEdge* edge : edges) {
    const CEdgeUse* const use = edge->GetFirstUse();
    const CFace* const first = use->GetFace();
    // The partner is read without a check, which needs a surface with two uses on the edge.
    const CFace* const second = use->GetPartner()->GetFace();
    if (first == second || !first->GetNormal().IsEqual(second->GetNormal(), 1e-9)) continue;
    return edge->EraseFromComponent(&root);
  }
  return false;
}

/// Splits an edge along a fold of the surface in the middle, so that no corner lies inside a face.
void SplitSomeEdge(CComponent& root, std::mt19937& random) {
  std::vector<CEdge*> folds;
  for (CEdge* edge : ElementsOf<CEdge>(root)) {
    const CEdgeUse* const use = edge->GetFirstUse();
    if (!use->GetFace()->GetNormal().IsEqual(use->GetPartner()->GetFace()->GetNormal(), 1e-9)) folds.push_back(edge);
  }
  // The distribution includes both its bounds, hence the minus 1, which would wrap around for an
  // empty list. The sides of the cube still meet at folds after these edits, so there is an edge
  // to choose.
  CEdge* const edge = folds[std::uniform_int_distribution<size_t>(0, folds.size() - 1)(random)];
  edge->SplitAt(new CVertex(edge->GetMidpoint()));
}

TEST_P(EditingEdges, ACubeKeepsItsShapeThroughSplitsAndMergesAndUndoesToItself) {
  DrawCube(sketch);
  ASSERT_EQ(CensusOf(root), (Census{8, 12, 6, 6}));
  Checkpoint();
  std::mt19937 random(20261228);
  int face_splits = 0;
  int merges = 0;
  for (int step = 0; step < 30; ++step) {
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    if (kind == 0) SplitSomeEdge(root, random);
    if (kind == 1) face_splits += SplitSomeFace(root, random) ? 1 : 0;
    if (kind == 2) merges += MergeSomeFaces(root, random) ? 1 : 0;
    const Census census = CensusOf(root);
    // Euler's formula: 8 - 12 + 6 = 2 for the cube. Splitting an edge adds a vertex and an edge,
    // splitting a face adds an edge and a face, and merging takes an edge and a face away, with a
    // vertex and an edge more for a collinear pair it joins.
    ASSERT_EQ(census.vertices - census.edges + census.faces, 2) << "step " << step << ": " << census;
    ASSERT_NEAR(census.area, 6, 1e-9) << "step " << step;
    ASSERT_TRUE(IsClosedSurface(root)) << "step " << step;
    ASSERT_TRUE(PassesValidityCheck(model)) << "step " << step;
  }
  // These are lower bounds: std::shuffle and std::uniform_int_distribution may turn the same
  // mt19937 numbers into different choices from one standard library to another.
  EXPECT_GE(face_splits, 3);
  EXPECT_GE(merges, 3);
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(CensusOf(root), (Census{8, 12, 6, 6}));
  EXPECT_TRUE(IsClosedSurface(root));
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
