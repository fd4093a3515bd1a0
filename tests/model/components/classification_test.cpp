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
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_type.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/model/model_test.h"

namespace {

CAttributeNamed* Dictionary(const CEntity* entity, const char* name) {
  return static_cast<CAttributeNamed*>(CEntity::FindAttribute(entity, EntityType::kAttributeNamed, name));
}

/// Keeps the kinds of "Classification Changed".
class ClassificationRecorder : public quillo::IObserver {
 public:
  ClassificationRecorder() { utils::CNotificationCenter::GetInstance().AddObserver(kClassificationChanged, this); }
  ~ClassificationRecorder() override { utils::CNotificationCenter::GetInstance().RemoveObserver(this); }
  void OnNotification(const char* /*name*/, void* argument) override {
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
    nested->SetComplexType(part);
    part->AddAttribute(nested);
    auto* holder = new CSchemaAttribute("urn:w:Part");
    holder->SetComplexType(part);
    wall->AddAttribute(holder);
    door = new CSchemaType("urn:w:Door");
    schema->AddType(wall);
    schema->AddType(part);
    schema->AddType(door);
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
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes")->GetValue("W").GetString(), "Wall");
  const CAttributeNamed* level = Dictionary(definition, "W");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetValue("SchemaType").GetString(), "urn:w:Wall");
  EXPECT_EQ(Dictionary(level, "Height")->GetValue("attribute_type").GetString(), "unknownType");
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

TEST_F(Classifications, ApplyingAnotherTypeRemovesTheFirstAndRemovingTheLastRemovesTheList) {
  const ClassificationRecorder changes;
  ApplySchemaType(definition, schema, wall, true);
  ApplySchemaType(definition, schema, door, false);
  EXPECT_THAT(changes.kinds, testing::ElementsAre(0, 1));
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");
  EXPECT_FALSE(RemoveSchemaType(definition, schema, wall));
  EXPECT_TRUE(RemoveSchemaTypeByName(definition, "W", "Door"));
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  EXPECT_EQ(Dictionary(definition, "AppliedSchemaTypes"), nullptr);
  // Without a type, the selected one; without a selection, nothing.
  ApplySchemaTypeByName(definition, "W", "", true);
  EXPECT_EQ(Dictionary(definition, "W"), nullptr);
  schema->SelectType(door);
  ApplySchemaTypeByName(definition, "W", "", true);
  EXPECT_EQ(Dictionary(definition, "W")->GetValue("SchemaType").GetString(), "urn:w:Door");
}

TEST_F(Classifications, AMemberWithoutTheSchemaFailsTheTestWhereverItStands) {
  CComponentDefinition* other = model.CreateComponentDefinition("Other");
  ApplySchemaType(definition, schema, wall, false);
  auto* applied = new CAttributeNamed("AppliedSchemaTypes");
  applied->SetValue("X", utils::CTypedValue("Thing"));
  other->AddAttribute(applied);
  CComponentInstance* classified = definition->CreateInstance();
  CComponentInstance* unclassified = other->CreateInstance();
  CEntitySet both;
  both.Insert(classified);
  both.Insert(unclassified);
  EXPECT_FALSE(IsSchemaTypeAppliedToAll(schema, wall, both));
  CEntitySet one;
  one.Insert(classified);
  EXPECT_TRUE(IsSchemaTypeAppliedToAll(schema, wall, one));
  EXPECT_FALSE(IsSchemaTypeAppliedToAll(schema, door, one));
  EXPECT_EQ(GetSelectionClassificationsText(&model, one, true, false), "W: Wall");
  EXPECT_EQ(GetSelectionClassificationsText(&model, both, true, false), "");
  classified->Erase();
  unclassified->Erase();
}

TEST_F(Classifications, AGroupIsClassifiableButNoInstanceForTheSelectionText) {
  CGroup group;
  CEntitySet set;
  set.Insert(&group);
  EXPECT_TRUE(IsClassifiable(&group));
  EXPECT_EQ(GetSelectionClassificationsText(&model, set, false, false), "");
  EXPECT_EQ(GetSelectionClassificationsText(&model, CEntitySet(), false, false), GetUndefinedTypeText());
  group.SetLocked(true);
  EXPECT_FALSE(IsClassifiable(&group));
  EXPECT_EQ(GetActiveClassificationsText(&model, false, false), GetUndefinedTypeText());
  schema->SelectType(door);
  EXPECT_EQ(GetActiveClassificationsText(&model, true, false), "W: Door");
  EXPECT_EQ(GetSchemaCount(&model), 1);
}

}  // namespace
