/*
 * Removes edges that no longer separate anything and turns faces to agree with their neighbours,
 * then counts what is left in the component. The cases go from a single edge in a set, through the
 * healing of a whole component, to the erase set that supplies edges to merge across. Erasing one
 * edge can take others with it, so the sets must drop members that vanish meanwhile. Each case
 * runs with recording off and on, since that decides when an erased edge is freed.
 */
#include "model/operations/edge_erase_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/erasure_signal.h"
#include "model/materials/material.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using CleaningUp = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, CleaningUp, testing::Bool());

// Counts the component's direct elements, and classes derived from the given one count as well.
int CountOf(const CComponent& component, const CRuntimeClass* kind) {
  std::vector<CDrawingElement*> elements;
  component.GetElements(elements);
  int count = 0;
  for (const CDrawingElement* element : elements) count += element->IsKindOf(kind) ? 1 : 0;
  return count;
}

TEST_P(CleaningUp, OnlyAnEdgeBetweenFacesOfOnePlaneFacingAndMaterialGoes) {
  enum class Change { kNone, kOppositeNormal, kOtherMaterial };
  for (const Change change : {Change::kNone, Change::kOppositeNormal, Change::kOtherMaterial}) {
    Sketch local(root);
    // Each pair stands 100 further along x, at 0, 100 and 200, so that the three cases do not
    // touch one another.
    const double x = 100 * static_cast<int>(change);
    CFace* const left = local.Face({{x, 0, 0}, {x + 5, 0, 0}, {x + 5, 10, 0}, {x, 10, 0}});
    // Two rectangles of 5 by 10 share the edge at x + 5. The last argument turns the right one
    // over in the case of opposite normals.
    CFace* const right = local.Face({{x + 5, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x + 5, 10, 0}}, {},
                                    {0, 0, change == Change::kOppositeNormal ? -1.0 : 1.0});
    if (change == Change::kOtherMaterial) right->SetMaterialByColor(CColor(255, 0, 0, 255), false);
    // With recording off an erased edge is freed at once; the watch tells that it went.
    const WatchedPtr<CEdge> middle = local.EdgeBetween({x + 5, 0, 0}, {x + 5, 10, 0});
    CEntitySet set;
    set.Insert(middle.get());
    EraseRedundantEdges(&root, set);
    EXPECT_EQ(middle.get() == nullptr, change == Change::kNone) << static_cast<int>(change);
    if (change == Change::kNone) {
      // The left face survives the merge and takes in the right one: 50 + 50 = 100. The right one
      // may be gone, so it is not read.
      EXPECT_NEAR(left->GetArea(), 100, 1e-9);
    }
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CleaningUp, AnEdgeErasedWithAnotherLeavesTheSetAndIsNotErasedAgain) {
  // The middle line is two edges; merging across one leaves the other redundant.
  sketch.Face({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}});
  // The point (5, 5) is in both outlines, which makes eight edges in all, two of them shared.
  sketch.Face({{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {5, 5, 0}});
  HealComponentEdges(&root);
  EXPECT_EQ(CountOf(root, &CFace::kClass), 1);
  // Removing the two middle edges leaves six. The halves of the bottom and top sides are then
  // joined as well, which gives the four of a plain rectangle.
  EXPECT_EQ(CountOf(root, &CEdge::kClass), 4);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CleaningUp, TheEraseSetDropsMembersErasedBehindItsBack) {
  CEdge* const first = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  CEdge* const second = sketch.EdgeBetween({1, 0, 0}, {2, 0, 0});
  CEdgeEraseSet set(&root);
  EXPECT_TRUE(set.Add(first));
  // A duplicate is refused, and the result says so.
  EXPECT_FALSE(set.Add(first));
  set.Add(second);
  // Erased directly and not through the set. A set that missed this would keep a pointer to an
  // edge that may already be freed.
  first->EraseFromComponent(&root);
  EXPECT_EQ(set.GetCount(), 1);
  EXPECT_EQ(set.GetFirst(), second);
  // No faces: nothing is mergeable and the loop ends.
  set.EraseMergeableEdges();
  // An edge that cannot be merged stays a member, so an empty set is not what ends the loop.
  EXPECT_EQ(set.GetCount(), 1);
}

TEST_P(CleaningUp, ErasingMergeableEdgesMergesTheFacesAndLeavesTheEdgesAtTheirEnds) {
  sketch.Face({{0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {0, 10, 0}});
  sketch.Face({{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}});
  CEdgeEraseSet set(&root);
  set.Add(sketch.EdgeBetween({5, 0, 0}, {5, 10, 0}));
  set.EraseMergeableEdges();
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(CountOf(root, &CFace::kClass), 1);
  // The bottom and top sides each stay two edges, meeting where the erased edge ended.
  EXPECT_EQ(CountOf(root, &CEdge::kClass), 6);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(CleaningUp, OrientingAFaceSetTurnsANeighbourThatRunsTheSameWay) {
  CFace* const up = sketch.Face({{0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {0, 10, 0}});
  // Facing opposite ways, the two faces run along their shared edge in the same direction, which
  // is the sign that one has to turn.
  CFace* const down = sketch.Face({{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}}, {}, {0, 0, -1});
  // Reached only through an edge of three uses, the fins keep their facing.
  CFace* const fin = sketch.Face({{0, 0, 0}, {0, 10, 0}, {0, 10, 5}, {0, 0, 5}}, {}, {1, 0, 0});
  // With this second fin the edge at x = 0 is used by three faces, and no single neighbour can
  // decide the facing across it.
  sketch.Face({{0, 0, 0}, {0, 10, 0}, {0, 10, -5}, {0, 0, -5}}, {}, {-1, 0, 0});
  const CVector3d fin_normal = fin->GetPlane().GetNormal();
  OrientComponentFaceSet(&root);
  // It is the second face that turns to suit the first, not the other way round.
  EXPECT_EQ(up->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_EQ(down->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_EQ(fin->GetPlane().GetNormal(), fin_normal);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
