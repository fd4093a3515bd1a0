/*
 * Checks groups through the exports: refused arguments, the definition behind a group, casts
 * between handle kinds, names and GUIDs, and the transformation. The fixture creates one group per
 * test and takes it apart again as an instance plus a definition, which are released separately. A
 * test that makes a second group has to repeat those steps for it.
 */
#include "brixelon/group.h"

#include <gtest/gtest.h>

#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "tests/bxapi/component_family_support.h"

namespace {

using component_family::ExpectRefused;

/// A new group, released with its definition at the end.
class GroupFamily : public testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, since they return from the function, so a failed
  // creation is recorded but does not stop here.
  GroupFamily() { EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS); }
  ~GroupFamily() override {
    // The definition is fetched first, because the group is the way to reach it and is gone after
    // the release below.
    BXComponentDefinitionHandle definition = nullptr;
    BXGroupGetDefinition(group, &definition);
    // A group is released through its instance handle. That release leaves the definition alive,
    // which is why the definition gets its own.
    BXComponentInstanceHandle instance = BXGroupToComponentInstance(group);
    EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
  }

  BXGroupHandle group = nullptr;
};

// The exports do not share one order of checks. With everything null, GetName, GetEntities and
// GetDefinition report the output, while GetGuid reports the group. A change that unifies the
// order breaks these rows.
TEST_F(GroupFamily, NullArgumentsAreRefusedInOrderAndOutputsAreLeft) {
  TextOutput text;
  // A pointer to a string handle that was never created is a case of its own: OUTPUT_NOT_CREATED,
  // not NULL_OUTPUT.
  BXStringHandle uncreated = nullptr;
  BXTransformation transformation{};
  // A marker, so that a refused GetTransform that wrote to the record would be noticed below.
  transformation.values[15] = 7;
  BXEntitiesHandle entities = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  // A copy, so the fixture keeps its handle whatever the call does to this one.
  BXGroupHandle set = group;
  ExpectRefused({
      {"Create, out", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupCreate(nullptr); }},
      {"Create, set", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXGroupCreate(&set); }},
      {"SetName, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupSetName(nullptr, "a"); }},
      {"SetName, name", BX_RESULT_NULL_INPUT, [&] { return BXGroupSetName(group, nullptr); }},
      {"GetName, out first", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupGetName(nullptr, nullptr); }},
      {"GetName, uncreated", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return BXGroupGetName(nullptr, &uncreated); }},
      {"GetName, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupGetName(nullptr, text.get()); }},
      {"GetGuid, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupGetGuid(nullptr, nullptr); }},
      {"GetGuid, out", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupGetGuid(group, nullptr); }},
      {"GetGuid, uncreated", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return BXGroupGetGuid(group, &uncreated); }},
      {"SetGuid, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupSetGuid(nullptr, nullptr); }},
      {"SetGuid, text", BX_RESULT_NULL_INPUT, [&] { return BXGroupSetGuid(group, nullptr); }},
      {"SetGuid, no GUID", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupSetGuid(group, "not a guid"); }},
      {"GetTransform, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupGetTransform(nullptr, &transformation); }},
      {"GetTransform, out", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupGetTransform(group, nullptr); }},
      {"SetTransform, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupSetTransform(nullptr, nullptr); }},
      {"SetTransform, record", BX_RESULT_NULL_INPUT, [&] { return BXGroupSetTransform(group, nullptr); }},
      {"GetEntities, out first", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupGetEntities(nullptr, nullptr); }},
      {"GetEntities, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupGetEntities(nullptr, &entities); }},
      {"GetDefinition, out first", BX_RESULT_NULL_OUTPUT, [&] { return BXGroupGetDefinition(nullptr, nullptr); }},
      {"GetDefinition, group", BX_RESULT_INVALID_OBJECT, [&] { return BXGroupGetDefinition(nullptr, &definition); }},
  });
  // The outputs are compared once, after the whole table, so a failure here does not say which row
  // wrote to them.
  EXPECT_EQ(set, group);
  EXPECT_EQ(text.Text(), "");
  EXPECT_EQ(transformation.values[15], 7);
  EXPECT_EQ(entities, nullptr);
  EXPECT_EQ(definition, nullptr);
}

// The entity list and the definition are one object under two handle types, hence the comparison
// as plain addresses. The list therefore needs no release of its own.
TEST_F(GroupFamily, ItsDefinitionIsItsEntityListNamedAndDescribedGroup) {
  BXEntitiesHandle entities = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXGroupGetEntities(group, &entities), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGroupGetDefinition(group, &definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(static_cast<void*>(entities), static_cast<void*>(definition));
  TextOutput name;
  TextOutput description;
  ASSERT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionGetDescription(definition, description.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Group");
  EXPECT_EQ(description.Text(), "Group");
  // Starts as another type, so the check below passes only if the call writes the value.
  BXComponentType type = BX_COMPONENT_TYPE_NORMAL;
  ASSERT_EQ(BXComponentDefinitionGetType(definition, &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_GROUP);
  BXComponentInstanceHandle refused = nullptr;
  // A group's definition cannot be placed a second time through this export; the call fails and
  // leaves the output null.
  EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &refused), BX_RESULT_FAILED);
  EXPECT_EQ(refused, nullptr);
}

// Casting up works for any group, while casting down looks at the real kind of the object and
// gives null on a mismatch. So a group can be handed on as an instance, but cannot be recovered as
// one from its entity.
TEST_F(GroupFamily, CastsKeepTheAddressAndKnowTheKind) {
  EXPECT_EQ(BXGroupFromEntity(BXGroupToEntity(group)), group);
  EXPECT_EQ(BXGroupFromDrawingElement(BXGroupToDrawingElement(group)), group);
  EXPECT_EQ(BXGroupFromComponentInstance(BXGroupToComponentInstance(group)), group);
  EXPECT_EQ(BXComponentInstanceFromEntity(BXGroupToEntity(group)), nullptr) << "a group is not a plain instance";
  EXPECT_EQ(BXGroupFromEntity(nullptr), nullptr);
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXGroupGetDefinition(group, &definition), BX_RESULT_SUCCESS);
  // A definition is an entity too, but of another kind.
  EXPECT_EQ(BXGroupFromEntity(BXComponentDefinitionToEntity(definition)), nullptr);
}

TEST_F(GroupFamily, NamesAreTrimmedAndGuidsMayBeShared) {
  // Blanks and tabs go at both ends.
  ASSERT_EQ(BXGroupSetName(group, "  Porch \t"), BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXGroupGetName(group, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Porch");

  TextOutput guid;
  ASSERT_EQ(BXGroupGetGuid(group, guid.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(guid.Text().size(), 22u);
  // A text that is no GUID is refused and the earlier GUID stays in place.
  EXPECT_EQ(BXGroupSetGuid(group, "0123"), BX_RESULT_INVALID_OBJECT);
  TextOutput kept;
  ASSERT_EQ(BXGroupGetGuid(group, kept.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(kept.Text(), guid.Text());

  // The hyphenated form has 36 characters, yet the group gives back 22. The 22-character form is
  // accepted as input as well, as the second group shows.
  ASSERT_EQ(BXGroupSetGuid(group, "6ba7b810-9dad-11d1-80b4-00c04fd430c8"), BX_RESULT_SUCCESS);
  TextOutput canonical;
  ASSERT_EQ(BXGroupGetGuid(group, canonical.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(canonical.Text().size(), 22u);

  // No uniqueness test: a second group may take the first one's GUID.
  BXGroupHandle other = nullptr;
  ASSERT_EQ(BXGroupCreate(&other), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGroupSetGuid(other, canonical.Text().c_str()), BX_RESULT_SUCCESS);
  TextOutput copied;
  ASSERT_EQ(BXGroupGetGuid(other, copied.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(copied.Text(), canonical.Text());
  // The fixture knows nothing of this second group, so it is taken apart here, again with the
  // definition fetched before the instance goes.
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXGroupGetDefinition(other, &definition), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle instance = BXGroupToComponentInstance(other);
  EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
}

// The last value is 0.5 on purpose. If the group divided it out when storing, the translation
// would read back as (20, 40, 60) and the last value as 1; all 16 values must return unchanged
// instead.
TEST_F(GroupFamily, TheTransformationReadsBackAsSet) {
  BXTransformation placed{};
  placed.values[0] = placed.values[5] = placed.values[10] = 1;
  placed.values[12] = 10;
  placed.values[13] = 20;
  placed.values[14] = 30;
  placed.values[15] = 0.5;
  ASSERT_EQ(BXGroupSetTransform(group, &placed), BX_RESULT_SUCCESS);
  BXTransformation read{};
  ASSERT_EQ(BXGroupGetTransform(group, &read), BX_RESULT_SUCCESS);
  for (int index = 0; index < 16; ++index) EXPECT_DOUBLE_EQ(read.values[index], placed.values[index]) << index;
}

}  // namespace
