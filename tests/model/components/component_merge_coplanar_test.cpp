/*
 * Draws adjoining faces into components, runs MergeCoplanarFaces and counts the faces and edges
 * that remain. Geometry goes into root through the fixture's sketch, or into another component
 * through a Sketch opened on it. The suite is instantiated for both values of a bool, and
 * IsRecording() gates the part that needs an undo history. The last two tests use the two flags of
 * the merge to show which definitions it reaches beyond root itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/erasure_signal.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "quillo/geometry/matrix3d.h"
#include "tests/model/topology/face_fixture.h"

namespace {

// The comparison adds 0 or 1 for each element. Only the component passed in is searched, so a
// definition has to be counted by a call of its own, even when an instance of it stands in root.
int CountOf(const CComponent& component, EntityType type) {
  int count = 0;
  for (const CDrawingElement* element : component.GetElementSet()) count += element->GetType() == type;
  return count;
}

int Faces(const CComponent& component) { return CountOf(component, EntityType::kFace); }

// Every face passed here gets an equal placement on the same side. That is why two textured faces
// still count as alike below, while one textured and one plain face do not.
void Texture(CFace& face) {
  CTexturePlacement placement;
  placement.SetTransform(geometry::CMatrix3d(), true);
  CFaceTextureCoords::SetSidePlacement(face, true, placement);
}

using MergingCoplanarFaces = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, MergingCoplanarFaces, testing::Bool());

TEST_P(MergingCoplanarFaces, FacesSideBySideInOnePlaneBecomeOne) {
  sketch.Face(Square(0, 0, 10));
  sketch.Face(Square(10, 0, 10));
  // Fetched before the merge because the edge can't be looked up afterwards. The check accepts
  // either outcome: the watched pointer reads null, or the edge object still exists but root no
  // longer contains it.
  WatchedPtr<CEdge> shared = sketch.EdgeBetween({10, 0, 0}, {10, 10, 0});
  root.MergeCoplanarFaces(true, true);
  EXPECT_EQ(Faces(root), 1);
  EXPECT_TRUE(!shared || !root.Contains(shared)) << "the edge between them is gone";
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(MergingCoplanarFaces, AGridMergesWhollyThoughEarlierMergesChangeLaterCandidates) {
  // Three columns by two rows give 6 squares covering 30 x 20, with 7 edges between neighbours.
  // Reaching one face takes 5 merges, and once squares around an inner corner have joined, an edge
  // there can have the same face on both sides.
  for (double x : {0.0, 10.0, 20.0}) {
    for (double y : {0.0, 10.0}) sketch.Face(Square(x, y, 10));
  }
  ASSERT_EQ(Faces(root), 6);
  root.MergeCoplanarFaces(true, true);
  EXPECT_EQ(Faces(root), 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(MergingCoplanarFaces, ACubeOfTrianglesBecomesSixSquaresAndStaysASolidUntilUndone) {
  const CVector3d x(1, 0, 0);
  const CVector3d y(0, 1, 0);
  const CVector3d z(0, 0, 1);
  // Each side as a corner, its two edge directions and its outward normal.
  const struct {
    CPoint3d corner;
    CVector3d u;
    CVector3d v;
    CVector3d normal;
  } kSides[] = {{{0, 0, 0}, x, y, -z}, {{0, 0, 1}, x, y, z},  {{0, 0, 0}, x, z, -y},
                {{0, 1, 0}, x, z, y},  {{0, 0, 0}, y, z, -x}, {{1, 0, 0}, y, z, x}};
  // For the first side a = (0,0,0), b = (1,0,0), c = (1,1,0) and d = (0,1,0), so the triangles abc
  // and acd share the diagonal ac. The normal is listed separately because u x v can't supply it:
  // both z sides use x and y, yet one of them faces down.
  for (const auto& side : kSides) {
    const CPoint3d a = side.corner;
    const CPoint3d b = a + side.u;
    const CPoint3d c = b + side.v;
    const CPoint3d d = a + side.v;
    sketch.Face({a, b, c}, {}, side.normal);
    sketch.Face({a, c, d}, {}, side.normal);
  }
  ASSERT_EQ(Faces(root), 12);
  // The cube's 12 edges plus one diagonal on each of 6 sides make 18. The merge should remove just
  // the diagonals and leave 12.
  ASSERT_EQ(CountOf(root, EntityType::kEdge), 18);
  ASSERT_TRUE(root.IsManifoldSolid());
  // Separates the drawing from the merge, so that the Undo() below brings back the twelve
  // triangles instead of taking them away too.
  Checkpoint();

  root.MergeCoplanarFaces(true, true);
  EXPECT_EQ(Faces(root), 6);
  EXPECT_EQ(CountOf(root, EntityType::kEdge), 12);
  EXPECT_TRUE(root.IsManifoldSolid());
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(Faces(root), 12);
  EXPECT_EQ(CountOf(root, EntityType::kEdge), 18);
  EXPECT_TRUE(root.IsManifoldSolid());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(MergingCoplanarFaces, OnlyFacesAlikeInPlaneMaterialsTextureAndVisibilityMerge) {
  enum class Difference { kNone, kFolded, kBackMaterial, kFrontMaterial, kOneTextured, kBothTextured, kHiddenLayer };
  const struct {
    Difference difference;
    int faces;
  } cases[] = {
      {Difference::kNone, 1},          {Difference::kFolded, 2},      {Difference::kBackMaterial, 2},
      {Difference::kFrontMaterial, 2}, {Difference::kOneTextured, 2}, {Difference::kBothTextured, 1},
      {Difference::kHiddenLayer, 2},
  };
  auto* const material = new CMaterial;
  model.GetMaterialManager()->AddMaterial(material);
  CLayer* hidden = model.GetLayerManager()->AddLayer(u"Hidden");
  hidden->SetHidden(true);
  for (const auto& c : cases) {
    // Each case starts from an empty root and draws with its own Sketch, so no face of the
    // previous case can be a neighbour of the new pair.
    root.EraseElements();
    Sketch drawn(root);
    CFace* left = drawn.Face(Square(0, 0, 10));
    // The folded face rises by 5 over a run of 10, so its plane is z = (x - 10) / 2 with normal
    // (-0.5, 0, 1). It still shares the edge at x = 10 with the left square, which leaves the
    // plane as the only difference.
    CFace* right = c.difference == Difference::kFolded
                       ? drawn.Face({{10, 0, 0}, {10, 10, 0}, {20, 10, 5}, {20, 0, 5}}, {}, CVector3d(-0.5, 0, 1))
                       : drawn.Face(Square(10, 0, 10));
    switch (c.difference) {
      case Difference::kBackMaterial:
        right->SetBackMaterial(material);
        break;
      case Difference::kFrontMaterial:
        right->SetMaterial(material);
        break;
      case Difference::kOneTextured:
        Texture(*left);
        break;
      case Difference::kBothTextured:
        Texture(*left);
        Texture(*right);
        break;
      case Difference::kHiddenLayer:
        // Only the right face goes on the hidden layer; the pair stays equal in plane and
        // materials.
        right->SetLayer(hidden);
        break;
      default:
        break;
    }
    root.MergeCoplanarFaces(true, true);
    EXPECT_EQ(Faces(root), c.faces) << static_cast<int>(c.difference);
    Checkpoint();
  }
}

TEST_P(MergingCoplanarFaces, DefinitionsMergeOnlyWhenAskedToRecurse) {
  CComponentDefinition* listed = CComponentDefinition::Create(u"Listed");
  root.GetDefinitionList()->AddDefinition(listed);
  Sketch inside(*listed);
  inside.Face(Square(0, 0, 10));
  inside.Face(Square(10, 0, 10));

  // Without the second flag the merge stays out of definitions, even listed ones.
  root.MergeCoplanarFaces(true, false);
  EXPECT_EQ(Faces(*listed), 2);
  root.MergeCoplanarFaces(false, true);
  EXPECT_EQ(Faces(*listed), 2) << "the definition is listed but placed nowhere";
  // Both flags together reach a definition through the list alone, with no instance of it
  // anywhere.
  root.MergeCoplanarFaces(true, true);
  EXPECT_EQ(Faces(*listed), 1);
}

TEST_P(MergingCoplanarFaces, PlacedDefinitionsMergeThroughTheirInstances) {
  CComponentDefinition* placed = CComponentDefinition::Create(u"Placed");
  root.GetDefinitionList()->AddDefinition(placed);
  Sketch inside(*placed);
  inside.Face(Square(0, 0, 10));
  inside.Face(Square(10, 0, 10));
  // The first flag is false in the call below, so this instance is the only way from root to the
  // definition. The same call left the unplaced definition of the previous test untouched.
  root.AddElement(placed->CreateInstance());
  root.MergeCoplanarFaces(false, true);
  EXPECT_EQ(Faces(*placed), 1);
}

}  // namespace
