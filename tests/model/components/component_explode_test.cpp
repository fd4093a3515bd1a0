/*
 * Explodes placed instances and checks what then stands in the root: copies or the definition's
 * own elements, with their materials, layer and position, and what becomes of texts, dimensions
 * and glued walls that referred to them. The tests build a definition, place it with a
 * translation, call Explode and then erase the instance as a separate step, since the checks that
 * follow expect the contents without it. Results are read back through FacesOf, the optional set
 * of made entities, or the annotation's own anchor. Where an operation is being recorded, some
 * tests also commit and undo it to see the earlier state return.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity_set.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/scenes/view_definition.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/recording_view.h"

namespace {

using testing::ElementsAre;

// Gathers the direct member faces in the order of the element set. Instances are not entered, so a
// face that is still inside a placed definition does not count as one of the root's.
std::vector<CFace*> FacesOf(const CComponent& component) {
  std::vector<CFace*> faces;
  for (CDrawingElement* element : component.GetElementSet()) {
    // The type is compared first because static_cast checks nothing at run time.
    if (element->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(element));
  }
  return faces;
}

// Supplies a Tile definition holding one unpainted unit square, plus a material and a layer that
// are already registered with the root's managers, so a test can assign them to an instance
// directly.
class Exploding : public TopologyEditing {
 protected:
  Exploding() {
    Sketch(*tile).Face(Square(0, 0, 1));
    paint = new CMaterial;
    root.GetMaterialManager()->AddMaterial(paint);
    floor_layer = root.GetLayerManager()->AddLayer(u"Floor");
  }

  // The transformation is set before the instance joins the root, so it is added already in place.
  // The returned pointer is what the tests explode and then erase.
  CComponentInstance* Place(CComponentDefinition& definition, const CVector3d& offset) {
    CComponentInstance* instance = definition.CreateInstance();
    instance->SetTransformation(CTransformation::Translation(offset));
    root.AddElement(instance);
    return instance;
  }

  // Default member initializers run before the constructor body, which already draws into this
  // definition.
  CComponentDefinition* tile = model.CreateComponentDefinition(u"Tile");
  CMaterial* paint = nullptr;
  CLayer* floor_layer = nullptr;
};
// Bool() supplies false and true, so each TEST_P of the fixture runs once per value; IsRecording()
// tells the bodies whether there is an operation to commit and undo.
INSTANTIATE_TEST_SUITE_P(Undo, Exploding, testing::Bool());

// The material and the layer are given to the instance alone, while the face in the tile has no
// material. The copy therefore has to get its look from the instance.
TEST_P(Exploding, AnInstanceLeavesPaintedCopiesInPlaceAndItsDefinitionWhole) {
  CComponentInstance* instance = Place(*tile, {5, 0, 0});
  instance->SetMaterial(paint);
  instance->SetLayer(floor_layer);
  Checkpoint();
  CEntitySet made;
  instance->Explode(nullptr, &made);
  root.EraseElement(instance);

  const std::vector<CFace*> faces = FacesOf(root);
  ASSERT_EQ(faces.size(), 1u);
  // The tile's square starts at the origin and the instance is moved by 5 along x, so the lowest
  // corner of the copy is (0 + 5, 0, 0).
  EXPECT_EQ(faces[0]->GetBounds().GetMin(), CPoint3d(5, 0, 0));
  EXPECT_EQ(faces[0]->GetMaterial(), paint);
  // One material on the instance ends up on both sides of the copied face.
  EXPECT_EQ(faces[0]->GetBackMaterial(), paint);
  EXPECT_EQ(faces[0]->GetLayer(), floor_layer);
  EXPECT_TRUE(made.Contains(faces[0]));
  EXPECT_EQ(FacesOf(*tile).size(), 1u);
  // The paint must land on the copy alone; a material set on the tile's face would show in any
  // other placement of the tile.
  EXPECT_EQ(FacesOf(*tile)[0]->GetMaterial(), nullptr);
  EXPECT_TRUE(PassesValidityCheck(model));

  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_TRUE(FacesOf(root).empty());
  // The same instance pointer is used after the undo: the erasure belongs to the undone operation,
  // so the object itself has to be back in use.
  EXPECT_FALSE(instance->IsErased());
}

TEST_P(Exploding, ATextOutsideFollowsTheCopyOfWhatItPointedAtInside) {
  CComponentDefinition* rail = model.CreateComponentDefinition(u"Rail");
  auto* edge = new CEdge(new CVertex({0, 0, 0}), new CVertex({4, 0, 0}), false);
  rail->AddElement(edge);
  CComponentInstance* placed = Place(*rail, {10, 0, 0});
  AnnotationAnchor anchor = AnnotationAnchor::FromEdgePoint(edge, {1, 0, 0});
  // The anchor's point is in the rail's coordinates. The path through the placed instance, moved
  // by 10 along x, takes (1, 0, 0) to (11, 0, 0) in the root.
  anchor.AppendToPath({placed});
  auto* text = new CText(u"rail", CText::kModelLeader, anchor, CVector3d(0, 5, 0), true);
  text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
  root.AddElement(text);
  Checkpoint();

  placed->Explode(nullptr, nullptr);
  root.EraseElement(placed);
  const CEntity* target = text->GetAnchor().GetEntity();
  ASSERT_NE(target, nullptr);
  // The text has to let go of the edge in the definition and hold the new one in the root, at the
  // same spot as before.
  EXPECT_NE(target, edge);
  EXPECT_EQ(target->GetParent(), &root);
  // The copy is a member of the root itself, so no instance is left for the path to run through.
  EXPECT_TRUE(text->GetAnchor().GetPath().IsEmpty());
  EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 0, 0));
  EXPECT_EQ(edge->GetParent(), rail);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// Both ends of the dimension sit on the same edge of the rail and differ in their path and point:
// (1, 0, 0) through the instance at x + 10, and (3, 0, 0) through the one at y + 20. Only the
// first instance is exploded.
TEST_P(Exploding, ADimensionOutsideMeasuresFromTheCopiesOfWhatItMeasuredInside) {
  CComponentDefinition* rail = model.CreateComponentDefinition(u"Rail");
  auto* edge = new CEdge(new CVertex({0, 0, 0}), new CVertex({4, 0, 0}), false);
  rail->AddElement(edge);
  CComponentInstance* placed = Place(*rail, {10, 0, 0});
  CComponentInstance* other = Place(*rail, {0, 20, 0});
  AnnotationAnchor inside = AnnotationAnchor::FromEdgePoint(edge, {1, 0, 0});
  inside.AppendToPath({placed});
  AnnotationAnchor elsewhere = AnnotationAnchor::FromEdgePoint(edge, {3, 0, 0});
  elsewhere.AppendToPath({other});
  auto* dimension = new CDimensionLinear(inside, elsewhere);
  root.AddElement(dimension);
  Checkpoint();

  placed->Explode(nullptr, nullptr);
  root.EraseElement(placed);
  // Only the reference that the exploded instance led moves to the copy; the other still runs through its instance.
  const AnnotationAnchor& moved = dimension->GetReference1();
  ASSERT_NE(moved.GetEntity(), nullptr);
  EXPECT_NE(moved.GetEntity(), edge);
  EXPECT_EQ(moved.GetEntity()->GetParent(), &root);
  EXPECT_TRUE(moved.GetPath().IsEmpty());
  EXPECT_THAT(moved.GetPosition(), PointNear(11, 0, 0));
  EXPECT_EQ(dimension->GetReference2().GetEntity(), edge);
  EXPECT_EQ(dimension->GetReference2().GetPath().GetCount(), 1);
  // The untouched end still adds its instance's offset: (3, 0, 0) + (0, 20, 0) = (3, 20, 0).
  EXPECT_THAT(dimension->GetReference2().GetPosition(), PointNear(3, 20, 0));
  EXPECT_TRUE(dimension->IsAttached());
  // Moving the reference must also enter the dimension under the new edge in the back reference
  // map.
  EXPECT_TRUE(BackReferencesOf(model).HasEntry(moved.GetEntity(), dimension));
  EXPECT_TRUE(PassesValidityCheck(model));
  if (IsRecording()) {
    CommitOperation();
    Undo();
    // Undo has to restore both parts of the anchor, the edge in the definition and the one-step
    // path through the instance.
    EXPECT_EQ(dimension->GetReference1().GetEntity(), edge);
    EXPECT_EQ(dimension->GetReference1().GetPath().GetCount(), 1);
    StartOperation();
  }
}

// The two texts differ in their content and in the flag, so any difference between the copies
// comes from the flag alone. The view is passed to Explode to work out the place on the screen.
TEST_P(Exploding, IntoTheRootWithAViewAMarkedTextIsPinnedToTheScreenWhereItsAnchorShows) {
  CComponentDefinition* sign = model.CreateComponentDefinition(u"Sign");
  auto* pinned =
      new CText(u"pinned", CText::kModelLeader, AnnotationAnchor::FromPoint({1, 2, 0}), CVector3d(0, 5, 0), true);
  pinned->SetAuxFlag(true);
  auto* loose =
      new CText(u"loose", CText::kModelLeader, AnnotationAnchor::FromPoint({1, 2, 0}), CVector3d(0, 5, 0), true);
  for (CText* text : {pinned, loose}) {
    text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
    sign->AddElement(text);
  }
  CComponentInstance* placed = Place(*sign, {10, 0, 0});
  CViewDefinition camera;
  camera.SetViewportAndFieldOfView(30, 200, 100);
  recording::RecordingView view;
  // The view borrows the camera by pointer; the camera is declared first and so is destroyed after
  // the view.
  view.camera = &camera;
  view.pixel_size = 0.1;
  Checkpoint();

  CEntitySet made;
  placed->Explode(&view, &made);
  root.EraseElement(placed);
  std::vector<CText*> texts;
  for (CEntity* entity : made) {
    // The set may hold entities of other types, which the cast turns into null.
    if (auto* text = DynamicDownCast<CText>(entity)) texts.push_back(text);
  }
  ASSERT_EQ(texts.size(), 2u);
  for (const CText* text : texts) {
    // The copies are new objects and neither has the flag any more, so the content is what tells
    // them apart.
    const bool was_marked = text->GetText() == "pinned";
    EXPECT_FALSE(text->GetAuxFlag());
    EXPECT_THAT(text->GetAnchorPosition(), PointNear(11, 2, 0));
    EXPECT_EQ(text->HasLeader(), !was_marked) << text->GetText().ToUTF8();
    if (!was_marked) continue;
    // The anchor lies at (11, 2) in the root: 110 by 20 pixels of a 200 by 100 viewport.
    EXPECT_NEAR(text->GetXOffset(), 0.55, 1e-9);
    EXPECT_NEAR(text->GetYOffset(), 0.2, 1e-9);
  }
  // The definition keeps its texts as they were.
  EXPECT_TRUE(pinned->GetAuxFlag());
  EXPECT_TRUE(pinned->HasLeader());
}

// The second group explodes while the first still uses the definition, so it must copy. Once it is
// erased, the first is the sole user and hands over the originals, leaving the definition empty.
TEST_P(Exploding, ASoleGroupHandsOverItsOwnElementsAndASharedOneCopies) {
  CComponentDefinition* shared = model.CreateComponentDefinition(u"Shared", DefinitionKind::kGroup);
  Sketch(*shared).Face(Square(0, 0, 1));
  auto* first = static_cast<CGroup*>(Place(*shared, {0, 0, 0}));
  auto* second = static_cast<CGroup*>(Place(*shared, {3, 0, 0}));
  const std::vector<CFace*> originals = FacesOf(*shared);

  second->Explode(nullptr, nullptr);
  root.EraseElement(second);
  // The vectors compare by pointer, so this asks for the very same faces, not merely as many.
  EXPECT_EQ(FacesOf(*shared), originals);
  first->Explode(nullptr, nullptr);
  root.EraseElement(first);
  EXPECT_TRUE(FacesOf(*shared).empty());
  // One is the copy left at x = 3, the other the original face from the first group.
  EXPECT_EQ(FacesOf(root).size(), 2u);
  EXPECT_TRUE(std::find(FacesOf(root).begin(), FacesOf(root).end(), originals[0]) != FacesOf(root).end());
  EXPECT_TRUE(PassesValidityCheck(model));
}

// The window is a ring of 2 by 3 placed at (4, 4), so it spans (4, 4) to (6, 7), well inside the
// 10 by 10 wall. The relationship glues the instance to the wall before it is exploded.
TEST_P(Exploding, AGluedCuttingWindowLeavesItsOpeningInTheWall) {
  CFace* wall = sketch.Face(Square(0, 0, 10));
  CComponentDefinition* window = model.CreateComponentDefinition(u"Window");
  window->GetBehavior()->SetCutsOpening(true);
  Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}});
  CComponentInstance* instance = Place(*window, {4, 4, 0});
  root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, instance));
  Checkpoint();

  instance->Explode(nullptr, nullptr);
  root.EraseElement(instance);
  EXPECT_THAT(FacesOf(root), ElementsAre(wall));
  // The outer boundary and the ring of the opening make two loops, and the area left is 100 - 2 *
  // 3 = 94.
  EXPECT_EQ(wall->GetLoopCount(), 2);
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// The image is the sole instance of its definition, so the face itself moves to the root and the
// test can go on using its pointer. The picture is set on the front alone beforehand.
TEST_P(Exploding, AnImageLeavesAFaceThatShowsThePictureOnBothSides) {
  CComponentDefinition* photo = model.CreateComponentDefinition(u"photo", DefinitionKind::kImage);
  CFace* face = Sketch(*photo).Face({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
  auto* dib = new CDib;
  dib->SetImageRep(fixtures::Plain(40, 20, CColor(200, 100, 50, 255)));
  auto* picture = new CMaterial;
  picture->SetTexture(new CTexture(u"photo.png", dib, 40, 20));
  root.GetMaterialManager()->AddMaterial(picture);
  face->SetMaterial(picture);
  CComponentInstance* image = Place(*photo, {0, 0, 0});
  Checkpoint();

  image->Explode(nullptr, nullptr);
  root.EraseElement(image);
  EXPECT_THAT(FacesOf(root), ElementsAre(face));
  EXPECT_TRUE(FacesOf(*photo).empty());
  EXPECT_EQ(face->GetMaterial(), picture);
  EXPECT_EQ(face->GetBackMaterial(), picture);
  const CFaceTextureCoords* coordinates = CFaceTextureCoords::FindOnEntity(face);
  ASSERT_NE(coordinates, nullptr);
  // The back needs texture coordinates as well as the material, so both sides are asked for.
  EXPECT_FALSE(coordinates->IsSideEmpty(true));
  EXPECT_FALSE(coordinates->IsSideEmpty(false));
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
