/*
 * Checks how schema types are written onto component definitions, listed, and taken off again.
 * Applying a type enters it under the schema's title in the "AppliedSchemaTypes" dictionary and
 * writes a second dictionary, named after the schema, with nested ones for the type's attributes.
 * Removing a type has to undo both, and the list goes once it is empty. The tests read these
 * dictionaries directly and record the notifications sent. Calls that take names instead of
 * pointers find the schema through the definition's model.
 */
#include "model/components/classification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/group.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity_set.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_type.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/model/current_elsewhere.h"
#include "tests/support/model/model_test.h"

namespace {

// Gives null if the entity has no dictionary of that name. The cast relies on the search being
// limited to kAttributeNamed. Dictionaries are entities too and can carry further ones, so a
// result can be passed in again to go one level deeper.
CAttributeNamed* Dictionary(const CEntity* entity, const char* name) {
  return static_cast<CAttributeNamed*>(CEntity::FindAttribute(entity, EntityType::kAttributeNamed, name));
}

// Only for entries whose "options" value is an array, as written for enumerations and choices. The
// order is kept, since the tests compare it.
std::vector<std::string> Options(const CAttributeNamed* dictionary) {
  std::vector<std::string> options;
  for (const utils::CTypedValue& option : dictionary->GetValue("options").GetArrayData()->GetElements()) {
    options.push_back(option.GetString().ToUTF8());
  }
  return options;
}

/// Keeps the kinds of "Classification Changed".
class ClassificationRecorder : public quillo::IObserver {
 public:
  // Observes from construction to destruction, so a test has to create it before the first change
  // it wants to see.
  ClassificationRecorder() { utils::CNotificationCenter::GetInstance().AddObserver(kClassificationChanged, this); }
  ~ClassificationRecorder() override { utils::CNotificationCenter::GetInstance().RemoveObserver(this); }
  void OnNotification(const char* /*name*/, void* argument) override {
    // The argument points to the kind, an int32_t. Its value is copied because the pointer is of
    // use only during the call.
    kinds.push_back(*static_cast<int32_t*>(argument));
  }
  std::vector<int32_t> kinds;
};

/// The schema "W" with the types Wall (Height, and Part of the type Part, which contains itself) and Door.
class Classifications : public ModelTest {
 protected:
  Classifications() {
    schema->SetTitle("W");
    schema->SetTargetNamespace("urn:w");
    wall = new CSchemaType("urn:w:Wall");
    wall->AddAttribute(new CSchemaAttribute("urn:w:Height"));
    part = new CSchemaType("urn:w:Part");
    auto* nested = new CSchemaAttribute("urn:w:Part");
    // The type contains an attribute of its own type, so writing it out would never end without a
    // limit on the depth.
    nested->SetComplexType(part);
    part->AddAttribute(nested);
    auto* holder = new CSchemaAttribute("urn:w:Part");
    holder->SetComplexType(part);
    wall->AddAttribute(holder);
    door = new CSchemaType("urn:w:Door");
    schema->AddType(wall);
    schema->AddType(part);
    schema->AddType(door);
    // From here on the schema can be found by its title. The fixture keeps plain pointers to the
    // schema and its types and deletes none of them itself.
    model.GetSchemaManager()->AddSchema(schema);
    definition = model.CreateComponentDefinition("Box");
  }

  CSchema* schema = new CSchema;
  CSchemaType* wall;
  CSchemaType* part;
  CSchemaType* door;
  CComponentDefinition* definition;
};

TEST_F(Classifications, ASelfReferringTypeIsWrittenFourLevelsDeepAndEndsInAChoice) {
  ApplySchemaType(definition, schema, wall, true);
  // The list holds the short type name, while "SchemaType" in the schema's own dictionary holds
  // the full one with its namespace.
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes")->GetValue("W").GetString(), "Wall");
  const CAttributeNamed* level = Dictionary(definition, "W");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetValue("SchemaType").GetString(), "urn:w:Wall");
  // Height has no value, enumeration, choice or complex type, which is written as "unknownType".
  EXPECT_EQ(Dictionary(level, "Height")->GetValue("attribute_type").GetString(), "unknownType");
  // Wall's own Part is the first level, and three more nested ones follow, all without an
  // attribute type. The fifth Part is marked as a choice instead and has nothing below it, which
  // ends the recursion. The assertion inside the loop stops the test before a missing level is
  // dereferenced.
  for (int depth = 0; depth < 4; ++depth) {
    level = Dictionary(level, "Part");
    ASSERT_NE(level, nullptr) << depth;
    EXPECT_TRUE(level->GetValue("attribute_type").IsEmpty()) << depth;
  }
  level = Dictionary(level, "Part");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetValue("attribute_type").GetString(), "choice");
  EXPECT_EQ(Dictionary(level, "Part"), nullptr);
}

TEST_F(Classifications, EachKindOfAttributeWritesItsOwnEntries) {
  auto* colours = new CSchemaEnum("urn:w:DoorColour");
  colours->AddValue("red");
  colours->AddValue("blue");
  ASSERT_TRUE(schema->AddEnum(colours));
  // The enumeration is asked before the complex type.
  auto* colour = new CSchemaAttribute("urn:w:Colour");
  colour->SetEnumeration(colours);
  // With both an enumeration and a complex type set, only the enumeration may be written; the
  // missing Part entry below proves it.
  colour->SetComplexType(part);
  auto* kind = new CSchemaAttribute("urn:w:Kind");
  kind->AddChoice("urn:w:Wall");
  kind->AddChoice("urn:w:Part");
  auto* width = new CSchemaAttribute("urn:w:Width");
  // The attribute type is taken from the kind of the value, so a floating-point number is written
  // as "double".
  width->SetValue(utils::CTypedValue(2.5));
  width->SetHidden(true);
  for (CSchemaAttribute* attribute : {colour, kind, width}) door->AddAttribute(attribute);

  ApplySchemaType(definition, schema, door, false);
  const CAttributeNamed* classification = Dictionary(definition, "W");
  ASSERT_NE(classification, nullptr);
  const CAttributeNamed* entries = Dictionary(classification, "Colour");
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->GetValue("attribute_type").GetString(), "enumeration");
  // An enumeration starts with its first value, whereas a choice starts with an empty one until
  // somebody picks.
  EXPECT_EQ(entries->GetValue("value").GetString(), "red");
  EXPECT_THAT(Options(entries), testing::ElementsAre("red", "blue"));
  EXPECT_EQ(Dictionary(entries, "Part"), nullptr);
  entries = Dictionary(classification, "Kind");
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->GetValue("attribute_type").GetString(), "choice");
  EXPECT_EQ(entries->GetValue("value").GetString(), "");
  EXPECT_THAT(Options(entries), testing::ElementsAre("urn:w:Wall", "urn:w:Part"));
  EXPECT_FALSE(entries->GetValue("is_hidden").GetBool());
  entries = Dictionary(classification, "Width");
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(entries->GetValue("attribute_type").GetString(), "double");
  EXPECT_EQ(entries->GetValue("value").GetDouble(), 2.5);
  EXPECT_TRUE(entries->GetValue("is_hidden").GetBool());
}

TEST_F(Classifications, RemovingEveryTypeAndListingTheSchemasThatAreMissing) {
  const ClassificationRecorder changes;
  ApplySchemaType(definition, schema, wall, false);
  // A key without its dictionary, of a schema the model does not know.
  Dictionary(definition, "AppliedSchemaTypes")->SetValue("Gone", utils::CTypedValue("Thing"));
  const auto all = CollectAppliedSchemaNames(&model, false);
  // There is one pair for each definition, with all its schema names together. They come sorted,
  // so "Gone" stands before "W" although it was entered later.
  ASSERT_EQ(all.size(), 1U);
  EXPECT_EQ(all[0].first, definition);
  EXPECT_THAT(all[0].second, testing::ElementsAre("Gone", "W"));
  // With true, only names that the model's schema manager does not know are returned, so W drops
  // out.
  const auto missing = CollectAppliedSchemaNames(&model, true);
  ASSERT_EQ(missing.size(), 1U);
  EXPECT_THAT(missing[0].second, testing::ElementsAre("Gone"));
  // The name is compared without regard to case.
  EXPECT_TRUE(IsSchemaNameApplied("gone", &model));

  RemoveAllSchemaTypes(definition);
  // One notification is recorded in all, although two names were taken off.
  EXPECT_THAT(changes.kinds, testing::ElementsAre(1));
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  // The entry of the unknown schema has to go as well, or the list would remain behind with "Gone"
  // in it.
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
  EXPECT_TRUE(CollectAppliedSchemaNames(&model, false).empty());
  EXPECT_FALSE(IsSchemaNameApplied("W", &model));
}

TEST_F(Classifications, ApplyingAnotherTypeRemovesTheFirstAndRemovingTheLastRemovesTheList) {
  const ClassificationRecorder changes;
  ApplySchemaType(definition, schema, wall, true);
  // A definition holds one type for each schema, so Door takes the place of Wall under the same
  // key "W".
  ApplySchemaType(definition, schema, door, false);
  EXPECT_THAT(changes.kinds, testing::ElementsAre(0, 1));
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");
  // Wall has already been replaced, so there is nothing to remove. The call reports false and must
  // leave Door in place, which the next line relies on.
  EXPECT_FALSE(RemoveSchemaType(definition, schema, wall));
  EXPECT_TRUE(RemoveSchemaTypeByName(definition, "W", "Door"));
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
  // Without a type, the selected one; without a selection, nothing.
  ApplySchemaTypeByName(definition, "W", "", true);
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  // The selection is kept on the schema, and an empty type name falls back to it.
  schema->SelectType(door);
  ApplySchemaTypeByName(definition, "W", "", true);
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");
}

TEST_F(Classifications, TheActiveTypesAreAppliedAndTakenOffTheInstancesOfTheModel) {
  CComponentInstance* instance = definition->CreateInstance();
  // The removal below goes through the instances placed in the model, so the definition needs one
  // in the root component to be reached.
  model.GetRootComponent()->AddElement(instance);
  // No type has been selected yet, so this must not write anything.
  ApplyActiveSchemaTypes(definition);
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  ASSERT_TRUE(schema->SelectType(door));
  ApplyActiveSchemaTypes(definition);
  ASSERT_NE(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");

  // Only the type that is really applied may be taken off. Wall exists but is not applied, and
  // Unknown is no type of the schema; neither may disturb Door.
  RemoveSchemaTypeFromInstances(&model, "W", "Wall");
  EXPECT_NE(Dictionary(definition, "W"), nullptr);
  RemoveSchemaTypeFromInstances(&model, "W", "Unknown");
  EXPECT_NE(Dictionary(definition, "W"), nullptr);
  RemoveSchemaTypeFromInstances(&model, "W", "Door");
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
}

/// The schemas named are those of the definition's model, whatever model is current.
class ClassificationsByName : public Classifications, public testing::WithParamInterface<CurrentWhileUsed> {};

INSTANTIATE_TEST_SUITE_P(Current, ClassificationsByName, testing::ValuesIn(kEveryCurrent), NameOf);

TEST_P(ClassificationsByName, TheSchemasNamedAreThoseOfTheDefinitionsModel) {
  ASSERT_TRUE(schema->SelectType(door));
  // Lasts to the end of the test, so every call below runs with the parameter's choice of current
  // model. A lookup through the current model instead of the definition's would miss the schema in
  // some of the runs.
  const ScopedCurrentWhileUsed current(GetParam(), model);
  ApplyActiveSchemaTypes(definition);
  ASSERT_NE(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");
  EXPECT_TRUE(RemoveSchemaTypeByName(definition, "W", "Door"));
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  ApplySchemaTypeByName(definition, "W", "Wall", false);
  ASSERT_NE(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Wall");
}

TEST_F(Classifications, AMemberWithoutTheSchemaFailsTheTestWhereverItStands) {
  CComponentDefinition* other = model.CreateComponentDefinition("Other");
  ApplySchemaType(definition, schema, wall, false);
  auto* applied = new CAttributeNamed("AppliedSchemaTypes");
  // The other definition does have a list of applied types, only without the schema W. The test
  // thus covers a missing entry and not just a missing list.
  applied->SetValue("X", utils::CTypedValue("Thing"));
  other->AddAttribute(applied);
  CComponentInstance* classified = definition->CreateInstance();
  CComponentInstance* unclassified = other->CreateInstance();
  CEntitySet both;
  both.Insert(classified);
  both.Insert(unclassified);
  // One member without the type is enough to fail, whether the set yields it before or after the
  // classified one.
  EXPECT_FALSE(IsSchemaTypeAppliedToAll(schema, wall, both));
  CEntitySet one;
  one.Insert(classified);
  EXPECT_TRUE(IsSchemaTypeAppliedToAll(schema, wall, one));
  EXPECT_FALSE(IsSchemaTypeAppliedToAll(schema, door, one));
  EXPECT_EQ(GetSelectionClassificationsText(&model, one, true, false), "W: Wall");
  // The two instances share no classification, which gives an empty text and not the one for an
  // undefined type.
  EXPECT_EQ(GetSelectionClassificationsText(&model, both, true, false), "");
  // These instances were not placed in any component, so the test erases them itself.
  classified->Erase();
  unclassified->Erase();
}

TEST_F(Classifications, AGroupIsClassifiableButNoInstanceForTheSelectionText) {
  CGroup group;
  CEntitySet set;
  set.Insert(&group);
  EXPECT_TRUE(IsClassifiable(&group));
  // A group can be classified, yet the selection text counts only instances, so a selection of
  // just a group gives an empty text. An empty selection is a different case and gives the
  // undefined type's text.
  EXPECT_EQ(GetSelectionClassificationsText(&model, set, false, false), "");
  EXPECT_EQ(GetSelectionClassificationsText(&model, CEntitySet(), false, false), GetUndefinedTypeText());
  group.SetLocked(true);
  // Locking alone takes the group out of the classifiable entities; nothing else about it has
  // changed.
  EXPECT_FALSE(IsClassifiable(&group));
  // The active text depends on the type selected in the schema. None is selected here, and after
  // Door is selected the text is the schema's title followed by the type's short name.
  EXPECT_EQ(GetActiveClassificationsText(&model, false, false), GetUndefinedTypeText());
  schema->SelectType(door);
  EXPECT_EQ(GetActiveClassificationsText(&model, true, false), "W: Door");
  EXPECT_EQ(GetSchemaCount(&model), 1);
}

}  // namespace
