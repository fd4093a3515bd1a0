/*
 * Merges the contents of a second model into the fixture's model and checks what happens to
 * definitions, instances, annotations, layers and materials. The fixture builds both models so
 * that one definition matches by GUID and another only by name. Tests then call MergeModelContents
 * on the root, or MergeDefinitions on the list alone, and compare pointers to tell objects that
 * moved over from objects that were replaced. The other model has to be released before this one,
 * which the fixture's destructor sees to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/dimension_linear.h"
#include "model/annotations/text.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/current_model.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

// Keeps the order of the list, which the ElementsAre checks depend on: definitions that join must
// follow those already there.
std::vector<std::u16string> NamesOf(const CDefinitionList& list) {
  std::vector<std::u16string> names;
  for (const CComponentDefinition* definition : list.GetDefinitions()) names.emplace_back(definition->GetName().View());
  return names;
}

/// A 10 x 10 square at z = 0, listed in the list under the GUID.
CComponentDefinition* DefineSquare(CDefinitionList& list, const char16_t* name, const utils::Guid& guid) {
  CComponentDefinition* definition = CComponentDefinition::Create(name);
  // The GUID is set before the definition joins the list, so the list receives it with its final
  // identity.
  definition->SetGuid(guid);
  list.AddDefinition(definition);
  Sketch(*definition).Face(Square(0, 0, 10));
  return definition;
}

// Reaches vertices through the ends of the component's edges and returns the first one within 1e-9
// of the point, or null if no edge ends there. Coordinates are those of the component itself, with
// no instance transformation applied.
CVertex* VertexAt(const CComponent& component, const CPoint3d& point) {
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() != EntityType::kEdge) continue;
    for (CVertex* vertex :
         {static_cast<CEdge*>(element)->GetStartVertex(), static_cast<CEdge*>(element)->GetEndVertex()}) {
      if (vertex->GetPosition().IsEqualWithin(point, 1e-9)) return vertex;
    }
  }
  return nullptr;
}

/// This model holds Door and Window; the other model brings its own copy of Door (same GUID, with one edge more), a
/// Window of another GUID, an instance of its Door, and annotations attached inside that copy.
class ModelMerge : public WithAndWithoutUndo {
 protected:
  ModelMerge() {
    utils::CreateGuid(door_guid);
    utils::CreateGuid(window_guid);
    utils::Guid their_window_guid;
    utils::CreateGuid(their_window_guid);
    // Both Doors get door_guid, so a merge can match them. The Windows share only their name,
    // which makes them two different definitions.
    door = DefineSquare(list, u"Door", door_guid);
    DefineSquare(list, u"Window", window_guid);

    // From here to the end of the constructor the other model is the current one and nothing is
    // recorded, so building it leaves no steps in an undo history.
    const CurrentModelGuard building(&other);
    const CUndoRecordingGuard unrecorded;
    their_door = DefineSquare(their_list, u"Door", door_guid);
    // This edge lies apart from the square and exists only in the incoming copy. Its end at
    // (30,0,0) therefore has no counterpart in this model's Door.
    Sketch(*their_door).EdgeBetween({20, 0, 0}, {30, 0, 0});
    their_window = DefineSquare(their_list, u"Window", their_window_guid);
    their_instance = their_door->CreateInstance();
    other_root.AddElement(their_instance);

    AnnotationAnchor corner = AnnotationAnchor::FromVertex(VertexAt(*their_door, {10, 0, 0}));
    // The vertex belongs to the definition while the text stands in the other root, so the anchor
    // also needs the instance through which the vertex is seen.
    corner.AppendToPath({their_instance});
    text = new CText(u"corner", CText::kModelLeader, corner, CVector3d(1, 1, 0), true);
    other_root.AddElement(text);

    AnnotationAnchor origin = AnnotationAnchor::FromVertex(VertexAt(*their_door, {0, 0, 0}));
    origin.AppendToPath({their_instance});
    AnnotationAnchor spare = AnnotationAnchor::FromVertex(VertexAt(*their_door, {30, 0, 0}));
    spare.AppendToPath({their_instance});
    // The first reference, at (0,0,0), has a counterpart in this model's Door and the second, at
    // (30,0,0), has none. One dimension thus covers both the kept and the lost attachment.
    dimension = new CDimensionLinear(origin, spare);
    other_root.AddElement(dimension);
  }

  // The annotations of the other root may refer to this model's geometry now, through this model's back references.
  ~ModelMerge() override {
    const CUndoRecordingGuard unrecorded;
    // Releasing the model here, and not along with the members, keeps the recording guard in force
    // while it happens.
    other_owner = ModelPtr();
  }

  // The references below are initialised in the order of declaration, and each is built from an
  // earlier one: list from root, other from other_owner, their_list from other_root. Moving one
  // above its source would read a reference that isn't bound yet.
  CComponent& root = *model.GetRootComponent();
  CDefinitionList& list = *root.GetDefinitionList();
  ModelPtr other_owner = NewModel();
  CBrixelonModel& other = *other_owner;
  CComponent& other_root = *other.GetRootComponent();
  CDefinitionList& their_list = *other_root.GetDefinitionList();

  utils::Guid door_guid;
  utils::Guid window_guid;
  CComponentDefinition* door = nullptr;
  CComponentDefinition* their_door = nullptr;
  CComponentDefinition* their_window = nullptr;
  CComponentInstance* their_instance = nullptr;
  CText* text = nullptr;
  CDimensionLinear* dimension = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Undo, ModelMerge, testing::Bool());

TEST_P(ModelMerge, ASharedDefinitionTakesOverTheInstancesAndAnnotationsOfTheIncomingCopy) {
  Checkpoint();
  root.MergeModelContents(other_root);

  // The incoming Door adds no entry because its GUID is already listed. The incoming Window is new
  // by GUID but its name is taken, so it joins as Window#1.
  EXPECT_THAT(NamesOf(list), ElementsAre(u"Door", u"Window", u"Window#1"));
  // The very same object has changed lists; no copy was made of it.
  EXPECT_EQ(list.GetDefinition(2), their_window);
  EXPECT_EQ(their_window->GetParent(), &list);
  EXPECT_TRUE(their_list.IsEmpty());
  EXPECT_EQ(their_instance->GetDefinition(), door);
  // The fixture places no instance of this Door, so the one counted is the instance taken over
  // from the copy.
  EXPECT_EQ(door->GetInstanceCount(), 1);

  // Attached to the vertex at the same place in this model's Door, through the same instance.
  EXPECT_EQ(text->GetAnchor().GetEntity(), VertexAt(*door, {10, 0, 0}));
  EXPECT_EQ(text->GetAnchor().GetPath().Front(), their_instance);
  // The end on geometry that only the dropped copy had is free; the other end stays attached.
  EXPECT_EQ(dimension->GetReference1().GetEntity(), VertexAt(*door, {0, 0, 0}));
  EXPECT_EQ(dimension->GetReference2().GetKind(), AnnotationAnchor::kFreePoint);
  EXPECT_TRUE(PassesValidityCheck(model));

  if (!IsRecording()) return;
  Checkpoint();
  Undo();
  EXPECT_THAT(NamesOf(list), ElementsAre(u"Door", u"Window"));
  // The instance is the other model's, which may be released at any time, so this history keeps no change of it.
  EXPECT_EQ(their_instance->GetDefinition(), door);
  EXPECT_FALSE(their_door->IsErased());
}

TEST_P(ModelMerge, LayersInUseAndMaterialsAreMatchedOrCopiedAndTheSourceIsLeftEmpty) {
  CLayer* walls = nullptr;
  CMaterial* oak = nullptr;
  CFace* face = nullptr;
  {
    const CurrentModelGuard building(&other);
    const CUndoRecordingGuard unrecorded;
    walls = other_root.GetLayerManager()->AddLayer(u"Walls");
    other_root.GetLayerManager()->AddLayer(u"Unused");
    oak = new CMaterial;
    oak->SetName(u"Oak");
    oak->SetColor(CColor(120, 80, 40, 255));
    other_root.GetMaterialManager()->AddMaterial(oak);
    for (CDrawingElement* element : their_window->GetElementSet()) {
      if (element->GetType() != EntityType::kFace) continue;
      // The square has a single face, so this picks that one. It travels with the incoming Window,
      // which is why the pointer can still be examined after the merge.
      face = static_cast<CFace*>(element);
      face->SetLayer(walls);
      face->SetMaterial(oak);
    }
  }
  ASSERT_NE(face, nullptr);
  // Walls now exists in both models and has to be matched by name, whereas Oak exists only in the
  // source and has to be brought over. Unused is assigned to nothing and should stay behind.
  root.GetLayerManager()->AddLayer(u"Walls");
  root.MergeModelContents(other_root);

  EXPECT_EQ(face->GetLayer(), root.GetLayerManager()->FindLayerByName(u"Walls"));
  EXPECT_EQ(root.GetLayerManager()->FindLayerByName(u"Unused"), nullptr);
  CMaterial* ours = root.GetMaterialManager()->FindByName(u"Oak");
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(face->GetMaterial(), ours);
  EXPECT_EQ(ours->GetColor(), CColor(120, 80, 40, 255));
  // Walls and Unused have both left the source's manager, which keeps one layer.
  EXPECT_EQ(other_root.GetLayerManager()->GetCount(), 1);
  EXPECT_TRUE(other_root.GetMaterialManager()->IsEmpty());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(ModelMerge, DefinitionsNewToThisModelAllJoinAndNothingMoves) {
  {
    const CurrentModelGuard building(&other);
    const CUndoRecordingGuard unrecorded;
    // A new GUID takes away the match between the two Doors. The incoming Door is then as new as
    // the Window and joins under the name Door#1, without its instance or its annotations being
    // redirected.
    their_door->NewGuid();
  }
  list.MergeDefinitions(other_root, /*unique_names=*/true);
  EXPECT_THAT(NamesOf(list), ElementsAre(u"Door", u"Window", u"Door#1", u"Window#1"));
  EXPECT_EQ(their_instance->GetDefinition(), their_door);
  EXPECT_EQ(text->GetAnchor().GetEntity(), VertexAt(*their_door, {10, 0, 0}));
  // The caller empties the other list.
  EXPECT_EQ(their_list.GetCount(), 2);
  // Until this call both lists name the same two definitions. Emptying the other one before the
  // fixture releases its model leaves them to this model's list alone.
  their_list.RemoveAll();
}

}  // namespace
