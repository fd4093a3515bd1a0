#include "model/operations/face_shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/topology/enumerators.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using Shells = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, Shells, testing::Bool());

/// The cube [0, 10]³ with every face facing out: bottom, top, front, back, left, right.
std::vector<CFace*> DrawBox(Sketch& sketch) {
  return {
      sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {}, {0, 0, -1}),
      sketch.Face({{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}, {}, {0, 0, 1}),
      sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {}, {0, -1, 0}),
      sketch.Face({{0, 10, 0}, {10, 10, 0}, {10, 10, 10}, {0, 10, 10}}, {}, {0, 1, 0}),
      sketch.Face({{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}}, {}, {-1, 0, 0}),
      sketch.Face({{10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}}, {}, {1, 0, 0}),
  };
}

std::vector<bool> FlipBits(const std::vector<CFace*>& faces) {
  std::vector<bool> bits;
  for (const CFace* face : faces) bits.push_back(face->GetFlipBit());
  return bits;
}

/// The signed volume of the shell grown from the first face, after the marks of an earlier pass are cleared.
double ShellVolume(const std::vector<CFace*>& box) {
  for (CFace* face : box) face->SetVisitMark(0);
  CFaceShell shell;
  EXPECT_EQ(shell.AddConnectedFaces(box[0]), 6);
  return shell.ComputeVolume();
}

TEST_P(Shells, OrientingABoxCountsEveryFaceOutwardWhicheverFaceWasTurned) {
  const std::vector<CFace*> box = DrawBox(sketch);
  OrientFacesConsistently(&root);
  EXPECT_THAT(FlipBits(box), testing::Each(false));
  EXPECT_NEAR(ShellVolume(box), -1000, 1e-9);
  // A turned face that the walk meets later counts with its normal negated.
  box[3]->Reverse();
  OrientFacesConsistently(&root);
  EXPECT_THAT(FlipBits(box), testing::ElementsAre(false, false, false, true, false, false));
  EXPECT_NEAR(ShellVolume(box), -1000, 1e-9);
  // Turning the first face turns the whole piece instead.
  box[3]->Reverse();
  box[0]->Reverse();
  OrientFacesConsistently(&root);
  EXPECT_THAT(FlipBits(box), testing::ElementsAre(false, true, true, true, true, true));
  EXPECT_NEAR(ShellVolume(box), 1000, 1e-9);
}

TEST_P(Shells, OrientingAShellFollowsItsFirstFaceAndTheSetTurnsTheOuterShellUp) {
  const std::vector<CFace*> box = DrawBox(sketch);
  box[0]->Reverse();
  box[4]->Reverse();
  for (CFace* face : box) face->SetFlipBit(false);
  auto shell = std::make_unique<CFaceShell>();
  shell->AddConnectedFaces(box[0]);
  shell->OrientFaces();
  EXPECT_NEAR(shell->ComputeVolume(), 1000, 1e-9);
  CFaceShellSet set;
  set.Add(std::move(shell));
  set.OrientAll();
  const CFaceShell& outer = *set.GetShell(set.GetOutermost());
  EXPECT_EQ(outer.GetKeyFace(), box[1]);
  EXPECT_NEAR(outer.ComputeVolume(), -1000, 1e-9);
}

TEST_P(Shells, OfTwoShellsAboutEquallyHighTheFlatterOneIsTheOutermost) {
  const std::vector<CFace*> box = DrawBox(sketch);
  for (const double apex : {10.0005, 10.01}) {
    SCOPED_TRACE(apex);
    // A tetrahedron beside the box, whose top is the apex of a slanted face.
    const CPoint3d p0(20, 0, 0), p1(30, 0, 0), p2(20, 10, 0), p3(20, 0, apex);
    const CVector3d slant = CVector3d(apex, apex, 10) / CVector3d(apex, apex, 10).Length();
    const std::vector<CFace*> tetrahedron{
        sketch.Face({p0, p1, p2}, {}, {0, 0, -1}), sketch.Face({p0, p1, p3}, {}, {0, -1, 0}),
        sketch.Face({p0, p2, p3}, {}, {-1, 0, 0}), sketch.Face({p1, p2, p3}, {}, slant)};
    CFaceShellSet set;
    for (CFace* seed : {tetrahedron[0], box[0]}) {
      auto shell = std::make_unique<CFaceShell>();
      shell->AddConnectedFaces(seed);
      set.Add(std::move(shell));
    }
    set.OrientAll();
    // Less than 0.001 lower, the box counts as high as the apex and its top is flatter.
    EXPECT_EQ(set.GetOutermost(), apex < 10.001 ? 1 : 0);
    for (CFace* face : tetrahedron) root.EraseElement(face);
    for (CFace* face : box) face->SetVisitMark(0);
  }
}

TEST_P(Shells, AnEdgeOfThreeFacesMakesJunctionsAndTheSetGrowsAcrossThem) {
  const std::vector<CFace*> box = DrawBox(sketch);
  CFace* const fin = sketch.Face({{0, 10, 10}, {10, 10, 10}, {10, 10, 20}, {0, 10, 20}}, {}, {0, 1, 0});
  // A free edge of one face joins nothing.
  sketch.EdgeBetween({10, 10, 20}, {20, 10, 20});
  OrientFacesConsistently(&root);
  for (CFace* face : box) face->SetVisitMark(0);
  fin->SetVisitMark(0);
  auto shell = std::make_unique<CFaceShell>();
  EXPECT_EQ(shell->AddConnectedFaces(box[0]), 6);
  ASSERT_EQ(shell->GetJunctions().size(), 2u);
  for (const CEdgeUse* junction : shell->GetJunctions()) EXPECT_EQ(junction->GetEdge()->GetUseCount(), 3);
  EXPECT_EQ(shell->GetTopVertex()->GetPosition().z, 10);
  CFaceShellSet set;
  set.Add(std::move(shell));
  EXPECT_TRUE(set.CollectShells(&root));
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_THAT(set.GetShell(1)->GetFaces(), testing::ElementsAre(fin));
  EXPECT_EQ(set.GetShell(1)->GetJunctions().size(), 1u);
  // Faces of one kind tell nothing of a side.
  for (CFace* face : box) face->SetOperandMark(4);
  fin->SetOperandMark(4);
  EXPECT_EQ(CFaceShell::BoundaryEdgeSide(set.GetShell(1)->GetJunctions().front()), 0);
  fin->SetOperandMark(5);
  EXPECT_NE(CFaceShell::BoundaryEdgeSide(set.GetShell(1)->GetJunctions().front()), 0);
}

/// The use of the edge in the face's loops.
CEdgeUse* UseOf(const CFace* face, const CEdge* edge) {
  const std::unique_ptr<CEnumEdgeUse> uses = face->NewEdgeUseEnumerator();
  for (CEdgeUse* use = nullptr; uses->Next(use);) {
    if (use->GetEdge() == edge) return use;
  }
  return nullptr;
}

TEST_P(Shells, TheSideAcrossABoundaryEdgeFollowsTheBestAlignedFaceOfAnotherKind) {
  // Four faces on the edge from (0, 0, 0) to (10, 0, 0): the floor, which asks, runs along the edge facing up, so
  // that its side across the edge points to +y with the edge's length; a wall above and one below, facing -y and +y;
  // a slope up into +y, half way between up and -y; and a floor on the -y side facing down.
  CFace* const floor = sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  CFace* const above = sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {}, {0, -1, 0});
  CFace* const below = sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 0, -10}, {0, 0, -10}}, {}, {0, 1, 0});
  CFace* const slope =
      sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}}, {}, CVector3d(0, -1, 1) / std::sqrt(2.0));
  CFace* const opposed = sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, -10, 0}, {0, -10, 0}}, {}, {0, 0, -1});
  CEdge* const edge = sketch.EdgeBetween({0, 0, 0}, {10, 0, 0});
  const CEdgeUse* const asking = UseOf(floor, edge);
  ASSERT_NE(asking, nullptr);
  ASSERT_EQ(edge->GetUseCount(), 5);
  // Of two equally aligned faces the first in the ring decides.
  const CFace* first_wall = nullptr;
  for (const CEdgeUse* use = edge->GetFirstUse(); !first_wall; use = use->GetPartner()) {
    if (use->GetFace() == above || use->GetFace() == below) first_wall = use->GetFace();
  }

  const double half = 10 / std::sqrt(2.0);
  struct Case {
    const char* what;
    std::vector<CFace*> others;  // of kind 2; every other face is of the floor's kind
    CFace* flipped;
    CFace* shared;  // of kind 6
    double side;
  };
  const std::vector<Case> cases = {
      {"only faces of the floor's kind", {}, nullptr, nullptr, 0},
      {"the wall above", {above}, nullptr, nullptr, -10},
      {"the wall below", {below}, nullptr, nullptr, 10},
      {"the slope aligns better than the wall", {above, slope}, nullptr, nullptr, -half},
      {"both walls align alike", {above, below}, nullptr, nullptr, first_wall == above ? -10.0 : 10.0},
      {"an exactly opposed face never wins", {opposed}, nullptr, nullptr, 0},
      {"a flipped wall counts the other way", {above}, above, nullptr, 10},
      {"a flipped wall that both shells share turns back against the asking use", {}, above, above, -10},
      {"a flipped floor keeps its side", {above}, floor, nullptr, -10},
      {"a flipped floor still prefers the slope", {above, slope}, floor, nullptr, -half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CFace* face : {floor, above, below, slope, opposed}) {
      face->SetOperandMark(1);
      face->SetFlipBit(face == c.flipped);
    }
    for (CFace* face : c.others) face->SetOperandMark(2);
    if (c.shared) c.shared->SetOperandMark(CFaceShell::kSharedOppositeFacing);
    EXPECT_NEAR(CFaceShell::BoundaryEdgeSide(asking), c.side, 1e-9);
  }
}

TEST_P(Shells, TheOuterSkinOfAFinOnABoxTakesInTheBoxAndErasesNothing) {
  const std::vector<CFace*> box = DrawBox(sketch);
  sketch.Face({{0, 10, 10}, {10, 10, 10}, {10, 10, 20}, {0, 10, 20}}, {}, {0, 1, 0});
  for (CFace* face : box) face->SetVisitMark(0);
  auto shell = std::make_unique<CFaceShell>();
  shell->AddConnectedFaces(box[0]);
  CFaceShellSet set;
  set.Add(std::move(shell));
  set.CollectShells(&root);
  ASSERT_EQ(set.GetCount(), 2);
  set.ExtractOuterShell(&root);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(root.GetCount(), 7 + 12 + 3);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Shells, ClassifyingTakesTheSharedMarksFirstAndElseTheVolumesSign) {
  const std::vector<CFace*> box = DrawBox(sketch);
  struct Case {
    int mark;
    bool flag;
    int32_t code;
  };
  // The box faces out, so its signed volume is negative.
  for (const Case& c : {Case{3, false, 3}, Case{6, true, 6}, Case{4, true, 2}, Case{4, false, 1}}) {
    box[0]->SetOperandMark(c.mark);
    CFaceShell shell;
    shell.AddConnectedFaces(box[0]);
    for (CFace* face : box) face->SetVisitMark(0);
    EXPECT_EQ(shell.Classify(c.flag), c.code) << c.mark << c.flag;
    EXPECT_EQ(shell.GetCode(), c.code);
  }
}

TEST_P(Shells, ResolvingErasesTheDiscardedShellWithItsEdges) {
  const std::vector<CFace*> box = DrawBox(sketch);
  CFaceShellSet set;
  auto shell = std::make_unique<CFaceShell>();
  shell->AddConnectedFaces(box[0]);
  set.Add(std::move(shell));
  box[0]->SetOperandMark(CFaceShell::kSharedOppositeFacing);
  EXPECT_TRUE(set.ResolveShells(false, &root));
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(root.GetCount(), 0);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
