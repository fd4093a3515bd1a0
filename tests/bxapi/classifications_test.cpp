/*
 * Covers loading XML schemas into a model, finding their types and applying those types to
 * component definitions. Schema files are written into the test folder, loaded through the
 * classifications of a model, and looked up first by schema name and then by type name. Applying a
 * type shows up as attribute dictionaries on the definition, so the tests read those back to see
 * what a call did. Schemas and types belong to the model that loaded them, and several tests
 * depend on that ownership to tell a valid call from a refused one.
 */
#include "brixelon/classifications.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/attribute_dictionary.h"
#include "brixelon/component_definition.h"
#include "brixelon/entity.h"
#include "brixelon/model.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

namespace {

/// A handle that no export may follow: the checks must decide before any work.
template <typename Handle>
Handle Unfollowed() {
  // The value is not null, so it passes a null check, and it is the same on every call, so a later
  // comparison can tell whether a call replaced it.
  return reinterpret_cast<Handle>(uintptr_t{0x5e70});  // NOLINT(performance-no-int-to-ptr): never followed
}

// Derives from testing::Test and not from InitializedLibraryTest, so the fixture does not
// initialise the library. A test that depends on that state sets it itself.
class ClassificationsTest : public testing::Test {
 protected:
  ClassificationsTest() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetClassifications(model_, &classifications_), BX_RESULT_SUCCESS);
  }
  // Only the model is released. The classifications were obtained from it and have no release of
  // their own here.
  ~ClassificationsTest() override { BXModelRelease(&model_); }

  BXModelHandle model_ = nullptr;
  BXClassificationsHandle classifications_ = nullptr;
};

// The classifications object exists from the start, even when nothing has been loaded, so callers
// need not create one.
TEST_F(ClassificationsTest, ANewModelHasClassificationsWithoutSchemas) {
  ASSERT_NE(classifications_, nullptr);
  BXSchemaHandle schema = nullptr;
  // An unknown schema name is reported as an invalid object, the same code as a null
  // classifications handle, and the output stays null.
  EXPECT_EQ(BXClassificationsGetSchema(classifications_, "IFC 2x3", &schema), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(schema, nullptr);
}

/// A schema of walls whose wall type extends a part type from a schema that it imports from a sub-folder.
void WriteWallSchemas() {
  // Wall gets Height directly and Serial through its base type. The import location is relative to
  // this file, so loading it only works if the folder of the importing schema is taken into
  // account.
  WriteTestFile("walls.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:walls" xmlns:p="urn:parts"
    targetNamespace="urn:walls">
  <xs:import namespace="urn:parts" schemaLocation="sub/parts.xsd"/>
  <xs:element name="Wall"><xs:complexType><xs:complexContent><xs:extension base="p:Part">
    <xs:attribute name="Height" type="xs:double"/>
  </xs:extension></xs:complexContent></xs:complexType></xs:element>
</xs:schema>
)");
  // The path must match the schemaLocation in walls.xsd, and the target namespace must match the
  // one imported there.
  WriteTestFile("sub/parts.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:parts">
  <xs:complexType name="Part"><xs:attribute name="Serial" type="xs:int"/></xs:complexType>
</xs:schema>
)");
}

// The handle has to start as null, because the lookup refuses an output that is already set. After
// a failed lookup the function returns null, which callers that go on to use the schema should
// test for.
BXSchemaHandle SchemaNamed(BXClassificationsHandle classifications, const char* name) {
  BXSchemaHandle schema = nullptr;
  EXPECT_EQ(BXClassificationsGetSchema(classifications, name, &schema), BX_RESULT_SUCCESS) << name;
  return schema;
}

// Returns the code instead of the type, so a test can expect success or failure. In both cases it
// checks that a handle is given exactly when the call succeeds.
BXResult FindType(BXSchemaHandle schema, const char* name) {
  BXSchemaTypeHandle type = nullptr;
  const BXResult result = BXSchemaGetSchemaType(schema, name, &type);
  EXPECT_EQ(type != nullptr, result == BX_RESULT_SUCCESS) << name;
  return result;
}

// Follows one schema through its life: load, lookup, a refused second load, then saving and
// loading the model.
TEST_F(ClassificationsTest, ASchemaIsLoadedOnceWithTheSchemasItImports) {
  WriteWallSchemas();
  // The string is kept in a variable because the pointer from c_str is used again for the second
  // load.
  const std::string path = (TestFolder() / "walls.xsd").string();
  ASSERT_EQ(BXClassificationsLoadSchema(classifications_, path.c_str()), BX_RESULT_SUCCESS);
  BXSchemaHandle walls = SchemaNamed(classifications_, "walls");
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(FindType(walls, "Wall"), BX_RESULT_SUCCESS);
  EXPECT_EQ(FindType(walls, "Part"), BX_RESULT_SUCCESS) << "a type of an imported schema, by its local name";
  EXPECT_EQ(FindType(walls, "urn:parts:Part"), BX_RESULT_SUCCESS) << "and by its qualified name";
  EXPECT_EQ(FindType(walls, "Roof"), BX_RESULT_INVALID_OBJECT);

  // Loading the same file again fails instead of replacing the schema. Handles obtained earlier
  // therefore stay valid, which the next line checks by comparing addresses.
  EXPECT_EQ(BXClassificationsLoadSchema(classifications_, path.c_str()), BX_RESULT_FAILED);
  EXPECT_EQ(SchemaNamed(classifications_, "walls"), walls) << "the model keeps the schema it had";
  // Uses a copy of a valid handle, with a name that exists, so the occupied output is the only
  // reason to refuse.
  BXSchemaHandle set = walls;
  EXPECT_EQ(BXClassificationsGetSchema(classifications_, "walls", &set), BX_RESULT_OUTPUT_ALREADY_SET);

  ASSERT_EQ(BXModelSaveToFile(model_, "walls.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, "walls.bxm"), BX_RESULT_SUCCESS);
  BXClassificationsHandle kept = nullptr;
  ASSERT_EQ(BXModelGetClassifications(loaded, &kept), BX_RESULT_SUCCESS);
  // No schema is loaded into the second model by hand. Finding the imported type there shows that
  // the saved model brings back the imports as well as the main schema.
  BXSchemaHandle reloaded = SchemaNamed(kept, "walls");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(FindType(reloaded, "urn:parts:Part"), BX_RESULT_SUCCESS);
  BXModelRelease(&loaded);
}

// The count starts at a number that is not zero, so a call that succeeds without writing is not
// mistaken for a definition without dictionaries.
uint32_t AttributeCount(BXComponentDefinitionHandle definition) {
  uint32_t count = 99;
  EXPECT_EQ(BXEntityGetNumAttributeDictionaries(BXComponentDefinitionToEntity(definition), &count), BX_RESULT_SUCCESS);
  return count;
}

// A classification is one of the definition's own model: a schema or a type of another model, a type of another
// schema, or a definition of no model is refused and the definition keeps what it had.
TEST_F(ClassificationsTest, ATypeIsAppliedOnlyFromASchemaOfTheDefinitionsModel) {
  WriteWallSchemas();
  WriteTestFile("roofs.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:roofs">
  <xs:element name="Roof"><xs:complexType><xs:attribute name="Pitch" type="xs:double"/></xs:complexType></xs:element>
</xs:schema>
)");
  BXModelHandle other = nullptr;
  ASSERT_EQ(BXModelCreate(&other), BX_RESULT_SUCCESS);
  BXClassificationsHandle others = nullptr;
  ASSERT_EQ(BXModelGetClassifications(other, &others), BX_RESULT_SUCCESS);
  // Both models load both files, so every schema and type name exists in each. A refusal below can
  // then only come from which model or schema a handle belongs to.
  for (BXClassificationsHandle classifications : {classifications_, others}) {
    for (const char* file : {"walls.xsd", "roofs.xsd"}) {
      const std::string path = (TestFolder() / file).string();
      ASSERT_EQ(BXClassificationsLoadSchema(classifications, path.c_str()), BX_RESULT_SUCCESS) << file;
    }
  }
  const BXSchemaHandle walls = SchemaNamed(classifications_, "walls");
  const BXSchemaHandle roofs = SchemaNamed(classifications_, "roofs");
  const BXSchemaHandle other_walls = SchemaNamed(others, "walls");
  BXSchemaTypeHandle wall = nullptr, part = nullptr, roof = nullptr, other_wall = nullptr;
  ASSERT_EQ(BXSchemaGetSchemaType(walls, "Wall", &wall), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSchemaGetSchemaType(walls, "Part", &part), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSchemaGetSchemaType(roofs, "Roof", &roof), BX_RESULT_SUCCESS);
  // The same type name from the same file as wall, but a different object, since it was loaded
  // into the other model.
  ASSERT_EQ(BXSchemaGetSchemaType(other_walls, "Wall", &other_wall), BX_RESULT_SUCCESS);

  BXComponentDefinitionHandle placed = nullptr, loose = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&placed), BX_RESULT_SUCCESS);
  // From here on the model holds this definition, so the test never releases it. The loose one is
  // never added and stays with the caller.
  ASSERT_EQ(BXModelAddComponentDefinitions(model_, 1, &placed), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionCreate(&loose), BX_RESULT_SUCCESS);
  // Taken before any type is applied. The loose definition is compared with the same number, as
  // both are freshly created.
  const uint32_t unclassified = AttributeCount(placed);
  // The rows separate the conditions: the schema alone is foreign, the type alone is foreign, the
  // type is from a sibling schema of the same model, or the definition has no model.
  const struct {
    const char* call;
    BXComponentDefinitionHandle definition;
    BXSchemaHandle schema;
    BXSchemaTypeHandle type;
  } refused[] = {
      {"a schema and a type of another model", placed, other_walls, other_wall},
      {"a schema of another model", placed, other_walls, wall},
      {"a type of another model", placed, walls, other_wall},
      {"a type of another schema", placed, walls, roof},
      {"a definition of no model", loose, walls, wall},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(BXComponentDefinitionApplySchemaType(c.definition, c.schema, c.type), BX_RESULT_FAILED) << c.call;
    // A refusal must come before any dictionary is written, otherwise a failed call would leave a
    // half-classified definition.
    EXPECT_EQ(AttributeCount(c.definition), unclassified) << c.call;
  }
  // Part is defined in parts.xsd, yet it is applied through the walls schema, because the import
  // makes it one of that schema's types.
  EXPECT_EQ(BXComponentDefinitionApplySchemaType(placed, walls, part), BX_RESULT_SUCCESS)
      << "a type of a schema that the schema imports";
  // The definition already carries Part from this schema, so this call also has to accept a
  // definition that is classified.
  EXPECT_EQ(BXComponentDefinitionApplySchemaType(placed, walls, wall), BX_RESULT_SUCCESS);
  EXPECT_GT(AttributeCount(placed), unclassified);
  // Nothing else owns this definition, so it needs its own release.
  EXPECT_EQ(BXComponentDefinitionRelease(&loose), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&other), BX_RESULT_SUCCESS);
}

// Every failure to load gives the same code, whether the file is absent or has contents that
// cannot be read as a schema. The two written files differ in extension, so both kinds of input
// are tried.
TEST_F(ClassificationsTest, AFileThatHoldsNoSchemaIsRefused) {
  WriteTestFile("notes.xsd", "not a schema");
  WriteTestFile("notes.bxc", "not a package");
  for (const char* path : {"missing.xsd", "notes.xsd", "notes.bxc", ""}) {
    EXPECT_EQ(BXClassificationsLoadSchema(classifications_, path), BX_RESULT_FAILED) << path;
  }
}

/// A schema of rooms with two types, each of one attribute.
BXSchemaHandle LoadRoomSchema(BXClassificationsHandle classifications) {
  WriteTestFile("rooms.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:rooms">
  <xs:complexType name="Room"><xs:attribute name="Area" type="xs:double"/></xs:complexType>
  <xs:complexType name="Corridor"><xs:attribute name="Length" type="xs:double"/></xs:complexType>
</xs:schema>
)");
  // The temporary string lives until the end of the full expression, so the pointer from c_str is
  // good for the whole call.
  EXPECT_EQ(BXClassificationsLoadSchema(classifications, (TestFolder() / "rooms.xsd").string().c_str()),
            BX_RESULT_SUCCESS);
  return SchemaNamed(classifications, "rooms");
}

/// The names of the entity's attribute dictionaries, in order.
std::vector<std::string> DictionaryNamesOf(BXEntityHandle entity) {
  // The usual two steps: ask for the count, size the array, then fetch the handles.
  uint32_t count = 0;
  EXPECT_EQ(BXEntityGetNumAttributeDictionaries(entity, &count), BX_RESULT_SUCCESS);
  std::vector<BXAttributeDictionaryHandle> dictionaries(count);
  // Skips the second call when there is nothing to fetch, since data() of an empty vector may be
  // null.
  if (count > 0) {
    // The same variable receives the number of handles written, and the loop below runs to that
    // number.
    EXPECT_EQ(BXEntityGetAttributeDictionaries(entity, count, dictionaries.data(), &count), BX_RESULT_SUCCESS);
  }
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    // A new output for each name, so no call meets the text of the one before.
    TextOutput name;
    EXPECT_EQ(BXAttributeDictionaryGetName(dictionaries[i], name.get()), BX_RESULT_SUCCESS);
    names.push_back(name.Text());
  }
  return names;
}

/// The text that the entity's dictionary holds under the key.
std::string TextUnder(BXEntityHandle entity, const char* dictionary_name, const char* key) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  EXPECT_EQ(BXEntityGetAttributeDictionary(entity, dictionary_name, &dictionary), BX_RESULT_SUCCESS);
  // The value is owned by this local object, so the text is copied out before it goes away.
  Value value;
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, key, value.get()), BX_RESULT_SUCCESS) << key;
  return value.Text();
}

// A type applied again takes the place of the schema's earlier one, whose dictionaries are erased. While undo is
// recorded (the host never called BXInitialize, or called BXTerminate) the model's history takes them and frees them
// with the model: the leak checker sees what none took.
TEST_F(ClassificationsTest, ATypeAppliedAgainTakesThePlaceOfTheSchemasEarlierOne) {
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded" : "not recorded");
    // This state is global to the library. The first pass initialises and the second terminates,
    // so the order of the loop matters: it leaves the library uninitialised when the test ends.
    recorded ? BXTerminate() : BXInitialize();
    // The test makes its own model after the switch, because the fixture's model was created
    // before it.
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    BXClassificationsHandle classifications = nullptr;
    ASSERT_EQ(BXModelGetClassifications(model, &classifications), BX_RESULT_SUCCESS);
    const BXSchemaHandle rooms = LoadRoomSchema(classifications);
    BXSchemaTypeHandle room = nullptr, corridor = nullptr;
    ASSERT_EQ(BXSchemaGetSchemaType(rooms, "Room", &room), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXSchemaGetSchemaType(rooms, "Corridor", &corridor), BX_RESULT_SUCCESS);
    BXComponentDefinitionHandle definition = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    const BXEntityHandle entity = BXComponentDefinitionToEntity(definition);

    // Three calls cover two cases: the same type applied again, and a different type of the same
    // schema taking its place.
    for (const BXSchemaTypeHandle type : {room, room, corridor}) {
      EXPECT_EQ(BXComponentDefinitionApplySchemaType(definition, rooms, type), BX_RESULT_SUCCESS);
    }
    // Two names after three calls show that the earlier dictionaries are gone. One dictionary
    // records which type each schema has applied, the other is named after the schema itself.
    EXPECT_EQ(DictionaryNamesOf(entity), (std::vector<std::string>{"AppliedSchemaTypes", "rooms"}));
    // The record of applied types holds the local name under the schema's name, while the schema's
    // own dictionary holds the qualified name. Code that reads one must not expect the form of the
    // other.
    EXPECT_EQ(TextUnder(entity, "AppliedSchemaTypes", "rooms"), "Corridor");
    EXPECT_EQ(TextUnder(entity, "rooms", "SchemaType"), "urn:rooms:Corridor");
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
}

// Several calls are wrong in more than one way, which fixes the order of the checks: the object
// first, then the name, then the output pointer, and last whether the output is already set.
TEST_F(ClassificationsTest, EachRefusedCallGivesItsCodeInOrderAndTouchesNothing) {
  BXSchemaHandle set_schema = Unfollowed<BXSchemaHandle>();
  BXSchemaHandle no_schema = nullptr;
  // The output is already occupied in the row with a null type name, so that row also shows that
  // the name is checked before the output.
  BXSchemaTypeHandle type = Unfollowed<BXSchemaTypeHandle>();
  // Gets past the null check on the schema. The calls that use it must return because of their
  // other arguments before they read through it.
  const BXSchemaHandle schema = Unfollowed<BXSchemaHandle>();
  const struct {
    const char* call;
    // Each lambda has its own type, so std::function is what lets them share one array.
    std::function<BXResult()> run;
    BXResult expected;
  } cases[] = {
      {"LoadSchema classifications", [&] { return BXClassificationsLoadSchema(nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"LoadSchema path", [&] { return BXClassificationsLoadSchema(classifications_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"GetSchema classifications", [&] { return BXClassificationsGetSchema(nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetSchema name", [&] { return BXClassificationsGetSchema(classifications_, nullptr, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"GetSchema out", [&] { return BXClassificationsGetSchema(classifications_, "a", nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetSchema set", [&] { return BXClassificationsGetSchema(classifications_, "a", &set_schema); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"GetSchemaType schema", [&] { return BXSchemaGetSchemaType(nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetSchemaType name", [&] { return BXSchemaGetSchemaType(schema, nullptr, &type); }, BX_RESULT_NULL_INPUT},
      {"GetSchemaType out", [&] { return BXSchemaGetSchemaType(schema, "a", nullptr); }, BX_RESULT_NULL_OUTPUT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.call;
    // The outputs are shared by all the rows, so checking them after each call names the row that
    // changed one.
    EXPECT_EQ(set_schema, Unfollowed<BXSchemaHandle>()) << c.call;
    EXPECT_EQ(no_schema, nullptr) << c.call;
    EXPECT_EQ(type, Unfollowed<BXSchemaTypeHandle>()) << c.call;
  }
}

}  // namespace
