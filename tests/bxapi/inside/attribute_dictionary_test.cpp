// What only the core's objects show of the entity and dictionary exports: the kinds of classes that no export
// makes, attributes of other kinds than dictionaries, and undo steps.

#include "brixelon/attribute_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brixelon/entity.h"
#include "brixelon/typed_value.h"
#include "bxapi/entity_kinds.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/loop.h"
#include "tests/bxapi/dictionary_calls.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

// Lets a test hand an object built directly in the core to the exported functions. The handle has
// the same type whatever the class, so the exports must tell the kind from the object itself.
BXEntityHandle HandleOf(CEntity* entity) { return bxapi::Wrap<BXEntityHandle>(entity); }

class EntityExports : public ModelTest {
 protected:
  BXEntityHandle Root() { return HandleOf(model.GetRootComponent()); }
};

TEST_F(EntityExports, KindsComeFromTheWholeTableOrItsDrawingElementRows) {
  // These entities stand alone, outside the model, and are held by the test. The definition
  // further down is instead handed to the model's definition list.
  EntityPtr<CArcCurve> arc(new CArcCurve);
  EntityPtr<CCurve> curve(new CCurve);
  EntityPtr<CEdge> edge(new CEdge);
  EntityPtr<CLoop> loop(new CLoop);
  EntityPtr<CLayer> layer(new CLayer);
  EntityPtr<CMaterial> material(new CMaterial);
  EntityPtr<CAttributeNamed> dictionary(new CAttributeNamed(u"d"));
  CComponentDefinition* definition = CComponentDefinition::Create(u"Door");
  model.GetRootComponent()->GetDefinitionList()->AddDefinition(definition);

  // The mapping is many to one: an arc and a plain curve both give the curve kind, while a null
  // handle and the root component both give none.
  EXPECT_EQ(BXEntityGetType(nullptr), BX_ENTITY_TYPE_NONE);
  EXPECT_EQ(BXEntityGetType(HandleOf(arc.get())), BX_ENTITY_TYPE_CURVE);
  EXPECT_EQ(BXEntityGetType(HandleOf(curve.get())), BX_ENTITY_TYPE_CURVE);
  EXPECT_EQ(BXEntityGetType(Root()), BX_ENTITY_TYPE_NONE) << "a model's root component";
  EXPECT_EQ(BXEntityGetType(HandleOf(edge.get())), BX_ENTITY_TYPE_EDGE);
  EXPECT_EQ(BXEntityGetType(HandleOf(loop.get())), BX_ENTITY_TYPE_LOOP);
  EXPECT_EQ(BXEntityGetType(HandleOf(layer.get())), BX_ENTITY_TYPE_LAYER);
  EXPECT_EQ(BXEntityGetType(HandleOf(material.get())), BX_ENTITY_TYPE_MATERIAL);
  EXPECT_EQ(BXEntityGetType(HandleOf(dictionary.get())), BX_ENTITY_TYPE_ATTRIBUTE_DICTIONARY);
  EXPECT_EQ(BXEntityGetType(HandleOf(definition)), BX_ENTITY_TYPE_COMPONENT_DEFINITION);

  // The narrower lookup takes the pointer, not a handle, and names drawing elements only. An edge
  // and a definition keep their kind, while a loop, an arc, a layer, a material and a dictionary,
  // which all have a kind above, give none here.
  EXPECT_EQ(bxapi::DrawingElementKindOf(nullptr), BX_ENTITY_TYPE_NONE);
  EXPECT_EQ(bxapi::DrawingElementKindOf(edge.get()), BX_ENTITY_TYPE_EDGE);
  EXPECT_EQ(bxapi::DrawingElementKindOf(definition), BX_ENTITY_TYPE_COMPONENT_DEFINITION);
  for (const CEntity* other :
       {static_cast<CEntity*>(loop.get()), static_cast<CEntity*>(arc.get()), static_cast<CEntity*>(layer.get()),
        static_cast<CEntity*>(material.get()), static_cast<CEntity*>(dictionary.get())}) {
    EXPECT_EQ(bxapi::DrawingElementKindOf(other), BX_ENTITY_TYPE_NONE) << other->GetClassName();
  }

  // Starting from zero makes a call that reports success without writing an identifier fail the
  // last check.
  int32_t id = 0;
  ASSERT_EQ(BXEntityGetID(HandleOf(edge.get()), &id), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, edge->GetId());
  EXPECT_GT(id, 0);
}

TEST_F(EntityExports, OtherAttributesCountAndTakeTheirPlaceInTheListing) {
  const BXAttributeDictionaryHandle first = DictionaryOf(Root(), "first");
  // This attribute is not a dictionary. It is added between the two dictionaries on purpose, so
  // that it holds position 1 and pushes the second one to position 2.
  model.GetRootComponent()->AddAttribute(new CFaceTextureCoords);
  const BXAttributeDictionaryHandle second = DictionaryOf(Root(), "second");
  EXPECT_EQ(AttributeCount(Root()), 3u);

  // The spare slot starts with a handle that the listing would not put there, so both overwriting
  // it and clearing it would show.
  BXAttributeDictionaryHandle slots[3] = {nullptr, nullptr, first};
  uint32_t count = 0;
  ASSERT_EQ(BXEntityGetAttributeDictionaries(Root(), 3, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, ElementsAre(first, second, first)) << "the last slot is left alone";
  // A capacity of two covers positions 0 and 1, which hold the first dictionary and the texture
  // coordinates. The second dictionary at position 2 is not reached, so one handle is written and
  // slot 1 stays null. A caller should therefore size the array by the attribute count, here 3,
  // not by the number of dictionaries expected.
  BXAttributeDictionaryHandle two[2] = {nullptr, nullptr};
  ASSERT_EQ(BXEntityGetAttributeDictionaries(Root(), 2, two, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u) << "the walk is bounded by attribute positions";
  EXPECT_THAT(two, ElementsAre(first, nullptr));
}

TEST_F(EntityExports, TheEmptyKeyIsRefusedWithoutAChangeOrAnUndoStep) {
  // Made before recording begins, so that its own creation does not appear in the undo history
  // checked below.
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Root(), "d");
  ScopedUndoRecording recording(true);
  CUndoManager& undo = *model.GetUndoManager();
  Value value;
  ASSERT_EQ(BXTypedValueSetInt32(value, 1), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "", value), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "\xC0\xAF", value), BX_RESULT_INVALID_OBJECT)
      << "ill-formed UTF-8 gives the empty key";
  EXPECT_EQ(KeyCount(dictionary), 0u);
  EXPECT_FALSE(undo.HasUndo());

  // Setting the same key twice overwrites one entry. Both calls share a step, so a single undo
  // takes the key away and leaves the history empty.
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "k", value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "k", value), BX_RESULT_SUCCESS);
  EXPECT_EQ(KeyCount(dictionary), 1u);
  ASSERT_TRUE(undo.HasUndo());
  undo.Undo(false);
  EXPECT_FALSE(undo.HasUndo()) << "two calls of one code make one step";
  EXPECT_EQ(KeyCount(dictionary), 0u);
}

TEST_F(EntityExports, AMadeDictionaryAndAValueAreStepsOfTheEntitysModelThoughAnotherModelsManagerIsCurrent) {
  const ModelPtr other = NewModel();
  ScopedUndoRecording recording(true);
  CUndoManager& own = *model.GetUndoManager();
  CUndoManager& current = *other->GetUndoManager();
  // Makes the other model's manager the current one, so a change recorded through the current
  // manager would land in the wrong history.
  const ScopedUndoManager current_manager(&current);
  // Two changes are made here, the dictionary and its value. The single undo below removes both,
  // which brings the attribute count of the root back to zero.
  SetInt(DictionaryOf(Root(), "d"), "k", 1);
  EXPECT_FALSE(current.HasUndo()) << "the other model's history would outlive the entity";
  ASSERT_TRUE(own.HasUndo());
  own.Undo(false);
  EXPECT_FALSE(own.HasUndo()) << "one step of one code";
  EXPECT_EQ(AttributeCount(Root()), 0u);
}

}  // namespace
