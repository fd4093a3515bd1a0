/*
 * Edits faces and checks that topology, plane, looks and area still agree afterwards: reversing,
 * mirroring, adding holes, splitting, merging and orienting. Most tests sketch faces that share
 * edges, run one edit, and then compare loop counts, edge use counts and areas worked out by hand.
 * Where undo is recorded, several go on to commit the operation, undo it and check the earlier
 * state. Splits and merges leave adding new faces to the component, and removing spent faces and
 * edges, to the caller, so the tests do this before the validity check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/enumerators.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using EditingFaces = TopologyEditing;
// Every test runs with both parameter values. Those that also check undo return early when
// IsRecording() is false.
INSTANTIATE_TEST_SUITE_P(Undo, EditingFaces, testing::Bool());

// Copies the edges out of the enumerator into a vector, so callers can loop over them without
// keeping a walk open on the face.
std::vector<CEdge*> EdgesOf(const CFace* face) {
  std::vector<CEdge*> edges;
  std::unique_ptr<CEnumEdge> walk = face->NewEdgeEnumerator();
  for (CEdge* edge = nullptr; walk->Next(edge);) edges.push_back(edge);
  return edges;
}

// Loop 0 must be the outer one and run counterclockwise about the face's normal; every later loop
// is a hole and must run the other way. Each loop also has to point back to this face, which
// catches loops moved between faces without their owner being updated.
bool LoopsWindAsTheirKindAsks(const CFace* face) {
  for (int index = 0; index < face->GetLoopCount(); ++index) {
    const CLoop* const loop = face->GetLoop(index);
    if (loop->HasPositiveWinding(face->GetPlane().GetNormal()) != (index == 0)) return false;
    if (loop->IsOuter() != (index == 0) || loop->GetFace() != face) return false;
  }
  return true;
}

TEST_P(EditingFaces, ReversingTwiceRestoresThePlaneTheLoopsAndTheFlipBit) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  // Taken before the first Reverse, so that the comparison below can show that the corner order
  // really changed and not just the normal.
  const std::vector<CPoint3d> outer = CornersOf(face->GetOuterLoop());
  face->Reverse();
  EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  EXPECT_TRUE(face->GetFlipBit());
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_NE(CornersOf(face->GetOuterLoop()), outer);
  face->Reverse();
  EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_FALSE(face->GetFlipBit());
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, AMirrorLeavesTheOuterLoopCounterClockwiseAboutTheNewNormal) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  const CTransformation mirror = CTransformation::Scaling(-1, 1, 1);
  std::unique_ptr<CEnumVertex> vertices = face->NewVertexEnumerator();
  // The vertices are collected first and moved afterwards, so no vertex changes while the
  // enumerator is still walking the face.
  std::vector<CVertex*> moved;
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) moved.push_back(vertex);
  for (CVertex* vertex : moved) vertex->ApplyTransform(mirror);
  // The vertices have moved already; this call brings the plane and the loops into line. Negating
  // x leaves the normal at +z but makes the outer corners run clockwise, so the loops have to be
  // turned to keep their winding.
  face->ApplyTransform(mirror);
  EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
}

TEST_P(EditingFaces, ALoopOfAFaceTheOtherWayRoundBecomesAHoleAndThatFaceTurnsAndTakesTheLooks) {
  CMaterial* const red = new CMaterial;
  model.GetMaterialManager()->AddMaterial(red);
  CFace* const face = sketch.Face(Square(0, 0, 10));
  face->SetMaterial(red);
  // The island looks down while the face around it looks up, so adding its loop as a hole also has
  // to turn the island over.
  CFace* const island = sketch.Face(Square(4, 4, 2), {}, CVector3d(0, 0, -1));
  ASSERT_EQ(island->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  // Marks the state that Undo returns to: everything sketched above stays, and just the edits
  // below are taken back.
  Checkpoint();
  EXPECT_EQ(face->AddInnerLoop(island->GetOuterLoop()), 2);
  EXPECT_EQ(island->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_EQ(island->GetMaterial(), red);
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(island));
  // The face gets a loop of its own over the same edges instead of taking the island's, so each of
  // these edges ends up with two uses, one from either face.
  EXPECT_NE(face->GetLoop(1), island->GetOuterLoop());
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
  for (CEdge* edge : EdgesOf(island)) EXPECT_EQ(edge->GetUseCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(face->GetLoopCount(), 1);
  EXPECT_EQ(island->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  // Undo removes the hole's uses again and leaves the island's own, one per edge.
  for (CEdge* edge : EdgesOf(island)) EXPECT_EQ(edge->GetUseCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, APathAcrossTheOuterLoopCutsOffANewFaceThatTakesTheHolesOnIt) {
  CMaterial* const red = new CMaterial;
  model.GetMaterialManager()->AddMaterial(red);
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(1, 1, 2), Square(7, 7, 2)});
  face->SetMaterial(red);
  // The diagonal follows x + y = 10. The first hole's corners sum to at most 6 and the second's to
  // at least 14, so one hole lies on each side.
  CEdge* diagonal = sketch.EdgeBetween({10, 0, 0}, {0, 10, 0});
  Checkpoint();
  CFace* const split = face->SplitWithLoop(1, &diagonal, face->GetOuterLoop());
  ASSERT_NE(split, nullptr);
  // SplitWithLoop returns the new face without an owner, so the caller has to add it to the
  // component.
  root.AddElement(split);
  // The two holes take 4 each, so the halves together keep 100 - 8 = 92. Each half then has its
  // outer loop and one hole.
  EXPECT_NEAR(face->GetArea() + split->GetArea(), 92, 1e-9);
  EXPECT_EQ(face->GetLoopCount(), 2);
  EXPECT_EQ(split->GetLoopCount(), 2);
  EXPECT_EQ(split->GetMaterial(), red);
  EXPECT_EQ(diagonal->GetUseCount(), 2);
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(split));
  EXPECT_TRUE(PassesValidityCheck(model));
  // A path that does not join two vertices of the loop leaves everything as it was.
  CEdge* stray = sketch.EdgeBetween({20, 0, 0}, {20, 5, 0});
  EXPECT_EQ(face->SplitWithLoop(1, &stray, face->GetOuterLoop()), nullptr);
  EXPECT_EQ(face->GetLoopCount(), 2);
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(face->GetLoopCount(), 3);
  EXPECT_NEAR(face->GetArea(), 92, 1e-9);
  // The diagonal was sketched before the checkpoint, so it survives the undo, but with no uses.
  EXPECT_EQ(diagonal->GetUseCount(), 0);
}

TEST_P(EditingFaces, AGluedInstanceGoesWithTheHalfItsBoundsCentreLiesIn) {
  CComponentDefinition* const definition = CComponentDefinition::Create(u"Box", DefinitionKind::kComponent);
  root.GetDefinitionList()->AddDefinition(definition);
  Sketch(*definition).Face(Square(0, 0, 1));
  // Each half of the diagonal once: one instance stays, the other moves to the new face.
  int moved = 0;
  // The first offset puts the instance's centre at 1.5, 1.5 within its face, the second at 8.5,
  // 8.5, on opposite sides of the diagonal.
  for (const CVector3d& offset : {CVector3d(1, 1, 0), CVector3d(8, 8, 0)}) {
    // Moves the first face 20 along x so that the two rounds share no vertices or edges.
    const CVector3d shift(offset.x >= 5 ? 0 : 20, 0, 0);
    CFace* const face = sketch.Face({CPoint3d(0, 0, 0) + shift, CPoint3d(10, 0, 0) + shift, CPoint3d(10, 10, 0) + shift,
                                     CPoint3d(0, 10, 0) + shift});
    CComponentInstance* const instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(offset + shift));
    root.AddElement(instance);
    // The face is the driving side of the relationship and the instance the driven one. A split
    // may therefore have to change the driving end, which is read back below.
    auto* const glue = new CRelationship(face, instance);
    root.GetRelationshipMap()->AddRelationship(glue);
    CEdge* diagonal = sketch.EdgeBetween(CPoint3d(10, 0, 0) + shift, CPoint3d(0, 10, 0) + shift);
    CFace* const split = face->SplitWithLoop(1, &diagonal, face->GetOuterLoop());
    ASSERT_NE(split, nullptr);
    root.AddElement(split);
    const CPoint3d centre = instance->GetBounds().GetCenter();
    auto* const holder = static_cast<CFace*>(glue->GetDriving());
    EXPECT_TRUE(holder == face || holder == split);
    EXPECT_EQ(holder->ClassifyPoint(centre, 0.001), kInside) << testing::PrintToString(offset);
    moved += holder == split ? 1 : 0;
  }
  // Which half becomes the new face is left open. With one instance on either side, exactly one of
  // them has to change its face.
  EXPECT_EQ(moved, 1);
}

TEST_P(EditingFaces, SplittingAtABridgeMakesTheInnerRingAHole) {
  // The outer ring runs out along a bridge, round a square the other way, and back.
  const std::vector<std::pair<CPoint3d, CPoint3d>> ring = {
      {{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {0, 10, 0}}, {{0, 10, 0}, {0, 0, 0}},
      {{0, 0, 0}, {4, 4, 0}},  {{4, 4, 0}, {4, 6, 0}},    {{4, 6, 0}, {6, 6, 0}},    {{6, 6, 0}, {6, 4, 0}},
      {{6, 4, 0}, {4, 4, 0}},  {{4, 4, 0}, {0, 0, 0}},
  };
  std::vector<CEdge*> edges;
  // The first four pairs run counterclockwise round the outside, and the small square is walked
  // clockwise, as a hole must be. Pairs 4 and 9 join the same two points in opposite directions,
  // so both give the bridge edge and the ring uses it twice.
  for (const auto& [from, to] : ring) edges.push_back(sketch.EdgeBetween(from, to));
  auto* const face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d({0, 0, 0}, {0, 0, 1}));
  root.AddElement(face);
  CEdge* const bridge = edges[4];
  Checkpoint();
  CLoop* const hole = face->SplitAtEdge(bridge);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(face->GetLoopCount(), 2);
  EXPECT_EQ(face->GetLoop(1), hole);
  // Both uses of the bridge are gone, which leaves the outer ring and the square with no link
  // between them.
  EXPECT_EQ(bridge->GetUseCount(), 0);
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
  // No edge is used twice any more.
  EXPECT_EQ(face->SplitAtEdge(edges[0]), nullptr);
  // The bridge stays in the component as a loose edge until it is taken out here. It is removed
  // from its owner before it is erased.
  root.RemoveElement(bridge);
  bridge->Erase();
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, AHoleThatSharesAnEdgeWithTheOuterLoopBecomesANotch) {
  // The outer loop has corners at (4, 0) and (6, 0), so its edge between them is the very edge
  // that forms the hole's bottom side.
  CFace* const face = sketch.Face({{0, 0, 0}, {4, 0, 0}, {6, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                                  {{{4, 0, 0}, {6, 0, 0}, {6, 2, 0}, {4, 2, 0}}});
  CEdge* const shared = sketch.EdgeBetween({4, 0, 0}, {6, 0, 0});
  ASSERT_EQ(shared->GetUseCount(), 2);
  Checkpoint();
  face->MergeTouchingLoops();
  EXPECT_EQ(face->GetLoopCount(), 1);
  EXPECT_EQ(shared->GetUseCount(), 0);
  // Six outer uses and four of the hole each lose the shared one: 5 + 3 = 8. The area was 100 - 4
  // = 96 with the hole and stays 96 with the notch.
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 8);
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(face));
  root.RemoveElement(shared);
  shared->Erase();
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(face->GetLoopCount(), 2);
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, MergingTakesTheLargerFacesMaterialOnlyWhereTheSmallerHasOne) {
  CMaterial* const red = new CMaterial;
  CMaterial* const blue = new CMaterial;
  model.GetMaterialManager()->AddMaterial(red);
  model.GetMaterialManager()->AddMaterial(blue);
  struct Case {
    const char* name;
    bool small_absorbs;
    CMaterial* small_material;
    CMaterial* expected;
  };
  // The small face has area 1 and the large one 3. The first two cases swap the roles and expect
  // blue both times, so size decides and not which face absorbs. In the third, the survivor
  // without a material stays without one.
  const Case cases[] = {
      {"small red absorbs large blue", true, red, blue},
      {"large blue absorbs small red", false, red, blue},
      {"small face without material absorbs", true, nullptr, nullptr},
  };
  double x = 0;
  for (const Case& c : cases) {
    CFace* const small = sketch.Face(Square(x, 0, 1));
    CFace* const large = sketch.Face({{x + 1, 0, 0}, {x + 4, 0, 0}, {x + 4, 1, 0}, {x + 1, 1, 0}});
    // Each case gets its own strip 10 further along x, since the merged faces of earlier cases
    // stay in the model.
    x += 10;
    small->SetMaterial(c.small_material);
    large->SetMaterial(blue);
    CEdge* const shared = small->FindCommonEdge(large);
    ASSERT_NE(shared, nullptr) << c.name;
    CFace* const survivor = c.small_absorbs ? small : large;
    CFace* const absorbed = c.small_absorbs ? large : small;
    survivor->MergeWith(absorbed, shared);
    EXPECT_EQ(survivor->GetMaterial(), c.expected) << c.name;
    EXPECT_NEAR(survivor->GetArea(), 4, 1e-9) << c.name;
    // Two squares of four uses each lose their side of the shared edge: 3 + 3 = 6. The corners at
    // its ends stay, although the outline runs straight through them.
    EXPECT_EQ(survivor->GetOuterLoop()->GetEdgeUseCount(), 6) << c.name;
    // MergeWith leaves the absorbed face and the shared edge in the component. Both are removed
    // and erased here, the face first because it comes from the merge still holding its loop.
    root.RemoveElement(absorbed);
    absorbed->Erase();
    root.RemoveElement(shared);
    shared->Erase();
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, MergingHandsTheOthersHolesAndANamedLayerToTheSurvivor) {
  CLayer* const walls = model.GetLayerManager()->AddLayer(u"Walls");
  CFace* const left = sketch.Face(Square(0, 0, 10));
  CFace* const right = sketch.Face(Square(10, 0, 10), {Square(14, 4, 2)});
  right->SetLayer(walls);
  CEdge* const shared = left->FindCommonEdge(right);
  Checkpoint();
  left->MergeWith(right, shared);
  // The survivor had no layer set, so it takes the named one from the face it absorbs.
  EXPECT_EQ(left->GetLayer(), walls);
  EXPECT_EQ(left->GetLoopCount(), 2);
  // The hole moves over rather than being copied, so the absorbed face keeps just its outer loop.
  // The survivor's area is 100 + 100 - 4 = 196.
  EXPECT_EQ(right->GetLoopCount(), 1);
  EXPECT_NEAR(left->GetArea(), 196, 1e-9);
  EXPECT_TRUE(LoopsWindAsTheirKindAsks(left));
  root.RemoveElement(right);
  right->Erase();
  root.RemoveElement(shared);
  shared->Erase();
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  // The erasures belong to the undone operation, so right is a live face again with its hole,
  // reached through the same pointer.
  EXPECT_EQ(right->GetLoopCount(), 2);
  EXPECT_NEAR(left->GetArea() + right->GetArea(), 196, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// Builds the six sides of a unit cube over shared corners, so neighbouring faces share edges. The
// corner lists run counterclockwise seen from outside; a true entry in inward negates the normal
// passed along and turns that side inside out. The vector must hold at least six entries, as it is
// indexed without a check.
std::vector<CFace*> CubeFaces(Sketch& sketch, const std::vector<bool>& inward) {
  const CPoint3d p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int corners[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const CVector3d outward[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  std::vector<CFace*> faces;
  for (int f = 0; f < 6; ++f) {
    std::vector<CPoint3d> ring;
    for (int c : corners[f]) ring.push_back(p[c]);
    faces.push_back(sketch.Face(ring, {}, inward[static_cast<size_t>(f)] ? -outward[f] : outward[f]));
  }
  return faces;
}

// Holds for a closed shell: each edge has exactly two uses and they run in opposite directions. An
// open border or a third face on an edge fails at once, before the directions count.
bool IsConsistentlyOriented(const std::vector<CFace*>& faces) {
  for (CFace* face : faces) {
    for (CEdge* edge : EdgesOf(face)) {
      const CEdgeUse* const first = edge->GetFirstUse();
      if (edge->GetUseCount() != 2 || first->IsReversed() == first->GetPartner()->IsReversed()) return false;
    }
  }
  return true;
}

TEST_P(EditingFaces, OrientingTurnsEveryConnectedFaceToAgreeWithTheFirst) {
  // Sides 1, 3 and 4 start inside out while faces[0], which sets the direction for the rest,
  // already points outwards.
  const std::vector<CFace*> faces = CubeFaces(sketch, {false, true, false, true, true, false});
  ASSERT_FALSE(IsConsistentlyOriented(faces));
  faces[0]->OrientConnectedFaces();
  EXPECT_TRUE(IsConsistentlyOriented(faces));
  for (CFace* face : faces) {
    const CVector3d towards_centre = CPoint3d(0.5, 0.5, 0.5) - face->GetOuterLoopStartPoint();
    // Agreement alone would also hold with all sides turned inwards. The vector from a face's
    // corner to the centre must therefore run against the normal; for the top side it gives -0.5.
    EXPECT_LT(face->GetPlane().GetNormal().Dot(towards_centre), 0);
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(EditingFaces, OrientingStepByStepMarksAndTurnsTheNeighbours) {
  const std::vector<CFace*> faces = CubeFaces(sketch, {false, true, true, false, true, false});
  std::vector<CFace*> stack;
  faces[0]->OrientAdjacentFaces(stack);
  // The caller drives the walk: each step turns the neighbours that disagree and pushes faces
  // still to be handled. The loop ends because marked faces are not pushed again.
  while (!stack.empty()) {
    CFace* const face = stack.back();
    stack.pop_back();
    face->OrientAdjacentFaces(stack);
  }
  EXPECT_TRUE(IsConsistentlyOriented(faces));
  // The steps leave their visit marks on the faces, so the caller sets them back to 0.
  for (CFace* face : faces) face->SetVisitMark(0);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
