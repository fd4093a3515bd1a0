/*
 * Checks how CSchemaManager adds, finds and removes schemas, and how undo and redo restore them.
 * Removing a schema also strips its classification from the component definitions, so the tests
 * look at the dictionaries on those definitions as well as at the manager. Steps that undo should
 * take back are wrapped in StartOperation and CommitOperation, and Recorder collects the
 * notifications posted meanwhile. After undoing a selection, types are mostly looked up again by
 * name instead of through the pointers from before.
 */
#include "model/schemas/schema_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/entity/attribute_named.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_type.h"
#include "tests/model/schemas/schema_fixtures.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

class SchemaManagers : public ModelTest {
 protected:
  SchemaManagers() { manager = new CSchemaManager(&model); }
  // This runs before the destructor of ModelTest, so the model still exists while the manager is
  // erased.
  ~SchemaManagers() override { manager->Erase(); }

  /// Selects the type in an operation of its own, which undo can take back.
  bool SelectInOperation(CSchema& schema, CSchemaType* type) {
    StartOperation();
    // The result is kept so that the operation is committed whether or not the selection
    // succeeded.
    const bool selected = schema.SelectType(type);
    CommitOperation();
    return selected;
  }

  CAttributeNamed* Dictionary(CEntity* entity, const char* name) {
    // The search asks for this entity type, which is what allows the static cast; a null result
    // stays null.
    return static_cast<CAttributeNamed*>(CEntity::FindAttribute(entity, EntityType::kAttributeNamed, name));
  }

  /// A definition classified with a type of the schema W and one of the schema D.
  CComponentDefinition* ClassifiedDefinition(const char* name) {
    CComponentDefinition* definition = model.CreateComponentDefinition(name);
    // This dictionary maps the name of a schema to the name of the applied type. Beside it stands
    // one more dictionary per schema, named after the schema, and removal has to deal with both
    // places.
    auto* applied = new CAttributeNamed("AppliedSchemaTypes");
    applied->SetValue("D", utils::CTypedValue("Door"));
    applied->SetValue("W", utils::CTypedValue("Wall"));
    definition->AddAttribute(applied);
    definition->AddAttribute(new CAttributeNamed("W"));
    definition->AddAttribute(new CAttributeNamed("D"));
    return definition;
  }

  CSchemaManager* manager;
};

TEST_F(SchemaManagers, AKnownNameIsRefusedWithFiveAndTheFirstSchemaStaysActive) {
  const Recorder<SchemaChangedRecord> changes(kSchemaChanged);
  CSchema* walls = NewSchema("W", "urn:w", "w");
  EXPECT_EQ(manager->AddSchema(walls), 0);
  EXPECT_TRUE(walls->IsActive());
  // Deactivated on purpose, so that the refused addition below has something to reactivate.
  manager->DeactivateSchema(walls);
  EXPECT_EQ(manager->AddSchema(NewSchema("W", "urn:other", "o")), 5);
  EXPECT_TRUE(walls->IsActive());
  EXPECT_EQ(manager->GetCount(), 1);
  EXPECT_EQ(walls->GetParent(), manager);
  // Activation is posted before the addition. The refused schema posts nothing, and neither does
  // the reactivation it causes, so three records remain.
  ASSERT_EQ(changes.posted.size(), 3U);
  EXPECT_EQ(changes.posted[0].kind, SchemaChange::kActivated);
  EXPECT_EQ(changes.posted[1].kind, SchemaChange::kAdded);
  EXPECT_EQ(changes.posted[2].kind, SchemaChange::kDeactivated);
}

TEST_F(SchemaManagers, SchemasKeepTheOrderOfTheirAddition) {
  std::vector<CSchema*> added;
  // The names are out of alphabetical order, so a sorted container would fail the comparisons
  // below.
  for (const char* name : {"Z", "A", "M"}) {
    added.push_back(NewSchema(name, "", ""));
    manager->AddSchema(added.back());
  }
  std::vector<CSchema*> active;
  manager->GetActiveSchemas(active);
  EXPECT_EQ(active, added);
  std::vector<CEntity*> walked;
  const auto iterator = manager->NewIterator();
  for (CEntity* entity = nullptr; iterator->Next(entity);) walked.push_back(entity);
  EXPECT_THAT(walked, ElementsAre(added[0], added[1], added[2]));
  EXPECT_EQ(manager->FindSchema("M"), added[2]);
  // Names are matched with regard to case.
  EXPECT_EQ(manager->FindSchema("m"), nullptr);
}

TEST_F(SchemaManagers, RemovingASchemaTakesItsClassificationOffEveryDefinition) {
  CComponentDefinition* first = ClassifiedDefinition("First");
  CComponentDefinition* second = ClassifiedDefinition("Second");
  manager->AddSchema(NewSchema("W", "urn:w", "w"));
  // Created after the addition, so only what the removal posts is recorded: one record per
  // definition, in the order of their creation.
  const Recorder<ClassificationChangedRecord> classifications(kClassificationChanged);

  EXPECT_FALSE(manager->RemoveSchema("Nothing"));
  EXPECT_TRUE(manager->RemoveSchema("W"));
  EXPECT_TRUE(manager->IsEmpty());
  ASSERT_EQ(classifications.posted.size(), 2U);
  EXPECT_EQ(classifications.posted[0].definition, first);
  EXPECT_EQ(classifications.posted[1].kind, 1);
  for (CComponentDefinition* definition : {first, second}) {
    EXPECT_EQ(Dictionary(definition, "W"), nullptr);
    EXPECT_NE(Dictionary(definition, "D"), nullptr);
    ASSERT_NE(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
    // Only the entry for D is left, and its own dictionary is untouched.
    EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes")->GetEntries().size(), 1U);
  }
  manager->AddSchema(NewSchema("D", "urn:d", "d"));
  EXPECT_TRUE(manager->RemoveSchema("D"));
  // With D gone the dictionary of applied types has no entry left, and it is taken off the
  // definition instead of staying behind empty.
  EXPECT_EQ(Dictionary(first, "AppliedSchemaTypes"), nullptr);
}

TEST_F(SchemaManagers, UndoingTheRemovalGivesBackEveryClassification) {
  CComponentDefinition* first = ClassifiedDefinition("First");
  CComponentDefinition* second = ClassifiedDefinition("Second");
  manager->AddSchema(NewSchema("W", "urn:w", "w"));
  // The removal of the schema and the changes to both definitions form one operation, so a single
  // undo has to bring back all of them.
  StartOperation();
  ASSERT_TRUE(manager->RemoveSchema("W"));
  CommitOperation();
  Undo();
  ASSERT_NE(manager->FindSchema("W"), nullptr);
  for (CComponentDefinition* definition : {first, second}) {
    EXPECT_NE(Dictionary(definition, "W"), nullptr);
    ASSERT_NE(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
    // The value must return along with the key, and the entry for D must still be beside it.
    EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes")->GetValue("W").GetString(), "Wall");
    EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes")->GetEntries().size(), 2U);
  }
  Redo();
  for (CComponentDefinition* definition : {first, second}) EXPECT_EQ(Dictionary(definition, "W"), nullptr);
}

TEST_F(SchemaManagers, UndoingTheRemovalBringsTheSchemaBack) {
  // The addition and the removal are separate operations: the first undo brings the schema back,
  // and the second takes its addition back.
  StartOperation();
  CSchema* walls = NewSchema("W", "urn:w", "w");
  EXPECT_EQ(manager->AddSchema(walls), 0);
  CommitOperation();
  StartOperation();
  EXPECT_TRUE(manager->RemoveSchema("W"));
  CommitOperation();
  EXPECT_EQ(manager->FindSchema("W"), nullptr);
  Undo();
  // The very same object returns, not a copy.
  EXPECT_EQ(manager->FindSchema("W"), walls);
  Undo();
  EXPECT_TRUE(manager->IsEmpty());
  Redo();
  EXPECT_EQ(manager->FindSchema("W"), walls);
}

}  // namespace

namespace {

TEST_F(SchemaManagers, UndoingASelectionGivesBackTheFormerOneAndPosts) {
  CSchema* walls = NewSchema("W", "urn:w", "w");
  CSchemaType* wall = AddType(*walls, "Wall", {"Height"});
  CSchemaType* door = AddType(*walls, "Door");
  manager->AddSchema(walls);
  // Selected outside the operation that follows, so Wall is the state which a single undo must
  // restore.
  walls->SelectType(wall);
  ASSERT_TRUE(SelectInOperation(*walls, door));
  // Starts after both selections, so it records only what the undo posts.
  const Recorder<SchemaChangedRecord> changes(kSchemaChanged);
  Undo();
  ASSERT_NE(walls->GetSelectedType(), nullptr);
  EXPECT_EQ(walls->GetSelectedType()->GetName(), "urn:w:Wall");
  // The selection must point at the type the schema now holds under that name; the attribute count
  // shows that the type came back with its content.
  EXPECT_EQ(walls->GetSelectedType(), walls->FindType("Wall"));
  EXPECT_EQ(walls->FindType("Wall")->GetAttributes().size(), 1U);
  ASSERT_FALSE(changes.posted.empty());
  EXPECT_EQ(changes.posted.back().kind, SchemaChange::kSelectionChanged);
  Redo();
  EXPECT_EQ(walls->GetSelectedType(), walls->FindType("Door"));
}

TEST_F(SchemaManagers, UndoingASelectionInAnImportKeepsTheTreeWhole) {
  CSchema* root = NewSchema("R", "urn:r", "r");
  CSchema* parts = NewSchema("A", "urn:a", "a");
  Import(*root, *parts);
  CSchemaType* part = AddType(*parts, "Part", {"Size"});
  CSchemaType* holder = AddType(*root, "Holder", {"Part"});
  // An attribute of the root now refers to a type of the imported schema, a link across two
  // schemas that undo has to keep valid.
  holder->GetAttributes().front()->SetComplexType(part);
  manager->AddSchema(root);
  // The type is selected at the root although it belongs to the import.
  ASSERT_TRUE(SelectInOperation(*root, part));
  const Recorder<SchemaChangedRecord> changes(kSchemaChanged);
  Undo();
  EXPECT_EQ(root->GetSelectedType(), nullptr);
  ASSERT_NE(root->FindSchemaInTree("A"), nullptr);
  EXPECT_EQ(root->FindSchemaInTree("A")->GetParent(), root);
  // Parent links are checked in both steps, from the type to its schema and from that schema to
  // the root.
  EXPECT_EQ(root->FindType("a:Part")->GetParent(), root->FindSchemaInTree("A"));
  ASSERT_FALSE(changes.posted.empty());
  EXPECT_EQ(changes.posted.back().kind, SchemaChange::kSelectionChanged);
  // A new operation drops the undone one, and with it all that its undo put aside.
  ASSERT_TRUE(SelectInOperation(*root, root->FindType("Holder")));
  // The link must lead to the type that is in the tree now. Reading its attributes would touch
  // freed memory if it still led to an object that was dropped with the undone operation.
  const CSchemaType* held = root->FindType("Holder")->GetAttributes().front()->GetComplexType();
  EXPECT_EQ(held, root->FindType("a:Part"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetAttributes().size(), 1U);
  Undo();
  EXPECT_EQ(root->GetSelectedType(), nullptr);
  // A second undo must leave the link across the schemas intact as well.
  EXPECT_EQ(root->FindType("Holder")->GetAttributes().front()->GetComplexType(), root->FindType("a:Part"));
}

}  // namespace
