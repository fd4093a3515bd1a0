#include "brixelon/classifications.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "brixelon/model.h"
#include "tests/support/test_folder.h"

namespace {

/// A handle that no export may follow: the checks must decide before any work.
template <typename Handle>
Handle Unfollowed() {
  return reinterpret_cast<Handle>(uintptr_t{0x5e70});  // NOLINT(performance-no-int-to-ptr): never followed
}

class ClassificationsTest : public testing::Test {
 protected:
  ClassificationsTest() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetClassifications(model_, &classifications_), BX_RESULT_SUCCESS);
  }
  ~ClassificationsTest() override { BXModelRelease(&model_); }

  BXModelHandle model_ = nullptr;
  BXClassificationsHandle classifications_ = nullptr;
};

TEST_F(ClassificationsTest, ANewModelHasClassificationsWithoutSchemas) {
  ASSERT_NE(classifications_, nullptr);
  BXSchemaHandle schema = nullptr;
  EXPECT_EQ(BXClassificationsGetSchema(classifications_, "IFC 2x3", &schema), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(schema, nullptr);
}

/// A schema of walls whose wall type extends a part type from a schema that it imports from a sub-folder.
void WriteWallSchemas() {
  WriteTestFile("walls.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:walls" xmlns:p="urn:parts"
    targetNamespace="urn:walls">
  <xs:import namespace="urn:parts" schemaLocation="sub/parts.xsd"/>
  <xs:element name="Wall"><xs:complexType><xs:complexContent><xs:extension base="p:Part">
    <xs:attribute name="Height" type="xs:double"/>
  </xs:extension></xs:complexContent></xs:complexType></xs:element>
</xs:schema>
)");
  WriteTestFile("sub/parts.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:parts">
  <xs:complexType name="Part"><xs:attribute name="Serial" type="xs:int"/></xs:complexType>
</xs:schema>
)");
}

BXSchemaHandle SchemaNamed(BXClassificationsHandle classifications, const char* name) {
  BXSchemaHandle schema = nullptr;
  EXPECT_EQ(BXClassificationsGetSchema(classifications, name, &schema), BX_RESULT_SUCCESS) << name;
  return schema;
}

BXResult FindType(BXSchemaHandle schema, const char* name) {
  BXSchemaTypeHandle type = nullptr;
  const BXResult result = BXSchemaGetSchemaType(schema, name, &type);
  EXPECT_EQ(type != nullptr, result == BX_RESULT_SUCCESS) << name;
  return result;
}

TEST_F(ClassificationsTest, ASchemaIsLoadedOnceWithTheSchemasItImports) {
  WriteWallSchemas();
  const std::string path = (TestFolder() / "walls.xsd").string();
  ASSERT_EQ(BXClassificationsLoadSchema(classifications_, path.c_str()), BX_RESULT_SUCCESS);
  BXSchemaHandle walls = SchemaNamed(classifications_, "walls");
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(FindType(walls, "Wall"), BX_RESULT_SUCCESS);
  EXPECT_EQ(FindType(walls, "Part"), BX_RESULT_SUCCESS) << "a type of an imported schema, by its local name";
  EXPECT_EQ(FindType(walls, "urn:parts:Part"), BX_RESULT_SUCCESS) << "and by its qualified name";
  EXPECT_EQ(FindType(walls, "Roof"), BX_RESULT_INVALID_OBJECT);

  EXPECT_EQ(BXClassificationsLoadSchema(classifications_, path.c_str()), BX_RESULT_FAILED);
  EXPECT_EQ(SchemaNamed(classifications_, "walls"), walls) << "the model keeps the schema it had";
  BXSchemaHandle set = walls;
  EXPECT_EQ(BXClassificationsGetSchema(classifications_, "walls", &set), BX_RESULT_OUTPUT_ALREADY_SET);

  ASSERT_EQ(BXModelSaveToFile(model_, "walls.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, "walls.bxm"), BX_RESULT_SUCCESS);
  BXClassificationsHandle kept = nullptr;
  ASSERT_EQ(BXModelGetClassifications(loaded, &kept), BX_RESULT_SUCCESS);
  BXSchemaHandle reloaded = SchemaNamed(kept, "walls");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(FindType(reloaded, "urn:parts:Part"), BX_RESULT_SUCCESS);
  BXModelRelease(&loaded);
}

TEST_F(ClassificationsTest, AFileThatHoldsNoSchemaIsRefused) {
  WriteTestFile("notes.xsd", "not a schema");
  WriteTestFile("notes.bxc", "not a package");
  for (const char* path : {"missing.xsd", "notes.xsd", "notes.bxc", ""}) {
    EXPECT_EQ(BXClassificationsLoadSchema(classifications_, path), BX_RESULT_FAILED) << path;
  }
}

TEST_F(ClassificationsTest, EachRefusedCallGivesItsCodeInOrderAndTouchesNothing) {
  BXSchemaHandle set_schema = Unfollowed<BXSchemaHandle>();
  BXSchemaHandle no_schema = nullptr;
  BXSchemaTypeHandle type = Unfollowed<BXSchemaTypeHandle>();
  const BXSchemaHandle schema = Unfollowed<BXSchemaHandle>();
  const struct {
    const char* call;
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
    EXPECT_EQ(set_schema, Unfollowed<BXSchemaHandle>()) << c.call;
    EXPECT_EQ(no_schema, nullptr) << c.call;
    EXPECT_EQ(type, Unfollowed<BXSchemaTypeHandle>()) << c.call;
  }
}

}  // namespace
