/*
 * Makes component instances unique and checks what the copied definition shares with its source,
 * then tests the match classes that filter entities. The fixture builds a model in which one
 * definition, itself holding an instance of another, is placed twice. Its tests change an instance
 * and read the definition list, whose order and names show which copies were made. They run once
 * with recording off and once with it on, while the match tests at the end build small models of
 * their own.
 */
#include "model/operations/component_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/dimension_linear.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/operations/entity_match.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/definitions.h"

namespace {

using testing::ElementsAre;

// The cast is unchecked: T has to be the class whose elements report this type, and a mismatched
// pair would still compile. Instances are not entered, so Box yields its own faces and not those
// of the Knob inside it.
template <typename T>
std::vector<T*> MembersOfType(const CComponent& component, EntityType type) {
  std::vector<T*> members;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() == type) members.push_back(static_cast<T*>(element));
  }
  return members;
}

// Looks at the ends of the component's own edges, so the point is in that component's coordinates
// and a vertex without an edge is not found. Null means that no edge ends within 1e-9 of the
// point.
CVertex* VertexAt(const CComponent& component, const CPoint3d& point) {
  for (CEdge* edge : MembersOfType<CEdge>(component, EntityType::kEdge)) {
    for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (vertex->GetPosition().IsEqualWithin(point, 1e-9)) return vertex;
    }
  }
  return nullptr;
}

/// Box, a painted cube on a layer holding an instance of Knob, placed twice in the root.
class UniqueDefinitions : public WithAndWithoutUndo {
 protected:
  // Knob is defined before Box because the tests read the list by position and expect these two at
  // 0 and 1.
  UniqueDefinitions() {
    knob = Define(u"Knob");
    Sketch(*knob).Face(Square(0, 0, 1));
    box = Define(u"Box");
    Sketch(*box).UnitCube();
    paint = new CMaterial;
    paint->SetName(u"Paint");
    root.GetMaterialManager()->AddMaterial(paint);
    shelf = root.GetLayerManager()->AddLayer(u"Shelf");
    for (CFace* face : MembersOfType<CFace>(*box, EntityType::kFace)) {
      face->SetMaterial(paint);
      face->SetLayer(shelf);
    }
    // Copying Box meets this nested instance, and the copy must then hold an instance of the same
    // Knob, not of a second one.
    box->AddElement(knob->CreateInstance());
    first = Place(*box);
    second = Place(*box);
    second->SetTransformation(CTransformation::Translation(CVector3d(5, 0, 0)));
    // Closes off the setup, so that an undo in a test takes back that test's change and leaves
    // both definitions and placements standing.
    Checkpoint();
  }

  CComponentDefinition* Define(const char16_t* name) { return ::Define(root, name); }
  CComponentInstance* Place(CComponentDefinition& definition) { return ::Place(definition, root); }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (const CComponentDefinition* definition : list.GetDefinitions())
      names.emplace_back(definition->GetName().View());
    return names;
  }

  // The definition list is reached through root, so root has to be declared first: members are
  // initialised in order of declaration, before the constructor body uses them.
  CComponent& root = *model.GetRootComponent();
  CDefinitionList& list = *root.GetDefinitionList();
  CComponentDefinition* knob = nullptr;
  CComponentDefinition* box = nullptr;
  CMaterial* paint = nullptr;
  CLayer* shelf = nullptr;
  CComponentInstance* first = nullptr;
  CComponentInstance* second = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Undo, UniqueDefinitions, testing::Bool());

TEST_P(UniqueDefinitions, OneOfTwoInstancesGetsACopyThatSharesWhatTheOriginalUses) {
  const utils::Guid box_guid = box->GetGuid();
  ASSERT_TRUE(MakeInstanceUnique(&model, second));

  // The copy goes to the end of the list, which puts it at index 2, and takes the source's name
  // with a number added.
  EXPECT_THAT(Names(), ElementsAre(u"Knob", u"Box", u"Box#1"));
  CComponentDefinition* copy = list.GetDefinition(2);
  EXPECT_EQ(second->GetDefinition(), copy);
  EXPECT_EQ(first->GetDefinition(), box);
  // Each definition keeps a list of its instances, so moving one across has to update both lists
  // as well as the instance's own pointer.
  EXPECT_THAT(box->GetInstances(), ElementsAre(first));
  EXPECT_THAT(copy->GetInstances(), ElementsAre(second));
  EXPECT_FALSE(copy->GetGuid() == box_guid);

  const std::vector<CFace*> faces = MembersOfType<CFace>(*copy, EntityType::kFace);
  EXPECT_EQ(faces.size(), 6u);
  // Six squares with four sides each give 24 uses, and each edge serves two faces. Twelve
  // therefore shows that the copied faces still share their edges.
  EXPECT_EQ(MembersOfType<CEdge>(*copy, EntityType::kEdge).size(), 12u);
  for (const CFace* face : faces) {
    EXPECT_EQ(face->GetMaterial(), paint);
    EXPECT_EQ(face->GetLayer(), shelf);
  }
  const std::vector<CComponentInstance*> knobs =
      MembersOfType<CComponentInstance>(*copy, EntityType::kComponentInstance);
  ASSERT_EQ(knobs.size(), 1u);
  EXPECT_EQ(knobs.front()->GetDefinition(), knob);
  EXPECT_TRUE(PassesValidityCheck(model));

  // The run without recording has nothing to undo and ends here.
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_THAT(Names(), ElementsAre(u"Knob", u"Box"));
  EXPECT_EQ(second->GetDefinition(), box);
  EXPECT_EQ(box->GetInstanceCount(), 2);
}

TEST_P(UniqueDefinitions, AnOnlyInstanceStaysAsItIsUnlessForced) {
  EXPECT_FALSE(MakeInstanceUnique(&model, Place(*Define(u"Lone"))));
  EXPECT_THAT(Names(), ElementsAre(u"Knob", u"Box", u"Lone"));
  // Here first still shares Box with second, so a copy is made. After that it is alone on Box#1,
  // and the same unforced call declines.
  EXPECT_TRUE(MakeInstanceUnique(&model, first));
  EXPECT_FALSE(MakeInstanceUnique(&model, first));
  // Forcing copies even a sole instance. The number continues from the base name, giving Box#2,
  // and Box#1 stays in the list although it has lost its instance.
  EXPECT_TRUE(MakeInstanceUniqueForced(&model, first));
  EXPECT_THAT(Names(), ElementsAre(u"Knob", u"Box", u"Lone", u"Box#1", u"Box#2"));
  EXPECT_EQ(first->GetDefinition()->GetName(), quillo_ustring(u"Box#2"));
}

TEST_P(UniqueDefinitions, OneControllerMakesItsInstanceUniqueAgainWithFreshFilters) {
  CComponentController controller(&model, second);
  ASSERT_TRUE(controller.MakeUnique(/*force=*/false));
  // After the first call the instance is alone on Box#1, so the second one needs force to do
  // anything.
  ASSERT_TRUE(controller.MakeUnique(/*force=*/true));
  EXPECT_THAT(Names(), ElementsAre(u"Knob", u"Box", u"Box#1", u"Box#2"));
  CComponentDefinition* copy = second->GetDefinition();
  EXPECT_EQ(copy, list.GetDefinition(3));
  const std::vector<CComponentInstance*> knobs =
      MembersOfType<CComponentInstance>(*copy, EntityType::kComponentInstance);
  ASSERT_EQ(knobs.size(), 1u);
  EXPECT_EQ(knobs.front()->GetDefinition(), knob);
  // Six faces and one knob show that nothing gathered during the first copy is carried into the
  // second.
  EXPECT_EQ(MembersOfType<CFace>(*copy, EntityType::kFace).size(), 6u);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// The other end reaches the same definition through the other instance, and stays there.
TEST_P(UniqueDefinitions, ADimensionIntoTheInstanceEndsOnTheCopiedVertex) {
  AnnotationAnchor corner = AnnotationAnchor::FromVertex(VertexAt(*box, {1, 1, 1}));
  // The path names the instance through which the vertex is seen: (1, 1, 1) in Box lies at (6, 1,
  // 1) in the root by way of second.
  corner.AppendToPath({second});
  AnnotationAnchor other = AnnotationAnchor::FromVertex(VertexAt(*box, {0, 0, 0}));
  other.AppendToPath({first});
  auto* dimension = new CDimensionLinear(corner, other);
  root.AddElement(dimension);

  ASSERT_TRUE(MakeInstanceUnique(&model, second));
  CComponentDefinition* copy = second->GetDefinition();
  // The copy keeps Box's own coordinates, so the matching vertex is found there at the same local
  // point.
  EXPECT_EQ(dimension->GetReference1().GetEntity(), VertexAt(*copy, {1, 1, 1}));
  EXPECT_NE(dimension->GetReference1().GetEntity(), VertexAt(*box, {1, 1, 1}));
  EXPECT_EQ(dimension->GetReference2().GetEntity(), VertexAt(*box, {0, 0, 0}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

using EntityMatches = ModelTest;

TEST_F(EntityMatches, FilteredIteratorsPassWhatTheirMatchAccepts) {
  CComponent& root = *model.GetRootComponent();
  Sketch sketch(root);
  CFace* face = sketch.Face(Square(0, 0, 1));
  CEntitySet none;
  CEntitySet only_face;
  only_face.Insert(face);
  // The filter works on a raw pointer to the inner iterator, which has to outlive it; declared
  // first, the inner one is destroyed last.
  const auto walk = [&](IEntityMatch* match) {
    const std::unique_ptr<IEntityIterator> inner = root.NewElementIterator();
    CFilteredIterator filtered(inner.get(), match);
    std::vector<CEntity*> passed;
    // The second round checks that Reset starts again from the beginning, and its result is the
    // one returned.
    for (int round = 0; round < 2; ++round) {
      passed.clear();
      filtered.Reset();
      for (CEntity* entity = nullptr; filtered.Next(entity);) passed.push_back(entity);
    }
    return passed;
  };
  // A null match lets everything through: one face and its four edges, the vertices not being
  // elements themselves.
  const std::vector<CEntity*> all = walk(nullptr);
  EXPECT_EQ(all.size(), 5u);
  CNotInSetMatch not_in_none(&none);
  EXPECT_EQ(walk(&not_in_none), all);
  CNotInSetMatch not_face(&only_face);
  EXPECT_EQ(walk(&not_face).size(), 4u);
  InSetMatch in_face(&only_face);
  EXPECT_THAT(walk(&in_face), ElementsAre(face));
}

TEST_F(EntityMatches, AFaceWithoutMaterialShowsThatOfThePaintedInstanceAroundIt) {
  CComponentDefinition* plate = CComponentDefinition::Create(u"Plate");
  model.GetRootComponent()->GetDefinitionList()->AddDefinition(plate);
  CFace* face = Sketch(*plate).Face(Square(0, 0, 1));
  CComponentInstance* instance = plate->CreateInstance();
  model.GetRootComponent()->AddElement(instance);
  auto* red = new CMaterial;
  model.GetRootComponent()->GetMaterialManager()->AddMaterial(red);
  instance->SetMaterial(red);

  MaterialMatch wants_red(red);
  // A null material asks for faces that show no material at all.
  MaterialMatch wants_none(nullptr);
  EXPECT_FALSE(wants_red.MatchesFront(face));
  EXPECT_TRUE(wants_none.MatchesFront(face));
  EXPECT_TRUE(wants_none.MatchesBack(face));
  // Entering the instance makes its material the one that an unpainted face shows, so the two
  // matches swap their answers.
  wants_red.OnEnter(instance);
  wants_none.OnEnter(instance);
  EXPECT_TRUE(wants_red.MatchesFront(face));
  EXPECT_TRUE(wants_red.MatchesBack(face));
  EXPECT_FALSE(wants_none.MatchesFront(face));
  // The instance carries red itself, but it is no face and does not match.
  EXPECT_FALSE(wants_red.MatchesFront(instance));
  wants_red.OnLeave(instance);
  // One leave more than there were enters must change nothing: the face is simply unpainted again.
  wants_red.OnLeave(instance);
  EXPECT_FALSE(wants_red.MatchesFront(face));
  face->SetMaterial(red);
  EXPECT_TRUE(wants_red.MatchesFront(face));
}

}  // namespace
