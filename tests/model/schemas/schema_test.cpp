/*
 * Checks how schemas linked by imports behave as one tree: name lookup, type resolution,
 * selection, change records and copying. Most tests start from a chain in which R imports A and A
 * imports B, add what they need and then ask the root. The destructor erases whatever root points
 * to at the end, so a test that erases the root itself has to put a copy in its place.
 */
#include "model/schemas/schema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "model/entity/entity.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_filter.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "tests/model/schemas/schema_fixtures.h"

namespace {

using testing::ElementsAre;

std::vector<quillo_ustring> AttributeNames(const CSchemaType& type) {
  std::vector<quillo_ustring> names;
  for (const CSchemaAttribute* attribute : type.GetAttributes()) names.push_back(attribute->GetLocalName());
  return names;
}

using SchemaNames = SchemaTest;

/// R imports A, which imports B; each has one type.
class SchemaTree : public SchemaTest {
 protected:
  SchemaTree() {
    Import(*root, *a);
    Import(*a, *b);
    wall = AddType(*root, "Wall", {"Height"});
    door = AddType(*a, "Door", {"Colour"});
    pipe = AddType(*b, "Pipe");
  }
  ~SchemaTree() override { root->Erase(); }

  CSchema* root = NewSchema("R", "urn:r", "r");
  CSchema* a = NewSchema("A", "urn:a", "a");
  CSchema* b = NewSchema("B", "urn:b", "b");
  CSchemaType* wall;
  CSchemaType* door;
  CSchemaType* pipe;
};

TEST_F(SchemaNames, SplitAtTheLastColonAndDefaultsFollowTheBuiltInType) {
  // The namespace holds a colon of its own, so a split at the first colon would give "http" here.
  EXPECT_EQ(GetNamespacePart("http://x.org/s:Wall"), "http://x.org/s");
  EXPECT_EQ(StripNamespacePrefix("http://x.org/s:Wall"), "Wall");
  EXPECT_EQ(StripNamespacePrefix("Wall"), "Wall");
  CSchema schema;
  EXPECT_EQ(schema.QualifyName("Wall"), ":Wall");
  const quillo_ustring xsd = GetXsdNamespace() + u':';
  const struct {
    const char* local;
    const char* type_name;
  } cases[] = {{"string", "string"},  {"int", "long"},        {"decimal", "double"},  {"float", "float"},
               {"byte", "byte"},      {"short", "short"},     {"boolean", "boolean"}, {"date", "dateTime"},
               {"hexBinary", "long"}, {"Wall", "unknownType"}};
  // Several built-in types share one value type: int and hexBinary both become long. A local name
  // that is no built-in type, such as Wall, gives unknownType, whereas a name outside the XSD
  // namespace gives an empty value even if its local part is string.
  for (const auto& [local, type_name] : cases) {
    EXPECT_EQ(GetXsdTypeName(DefaultValueForXsdType(xsd + quillo_ustring(local))), type_name) << local;
  }
  EXPECT_TRUE(DefaultValueForXsdType("urn:r:string").IsEmpty());
}

TEST_F(SchemaTree, LookupGoesDownTheImportsAndNeverUp) {
  EXPECT_EQ(root->FindType("Wall"), wall);
  EXPECT_EQ(root->FindType("r:Wall"), wall);
  EXPECT_EQ(root->FindType("urn:r:Wall"), wall);
  EXPECT_EQ(root->FindType("urn:b:Pipe"), pipe);
  // An unexpanded prefix is only known to the schema that binds it.
  EXPECT_EQ(root->FindType("b:Pipe"), pipe);
  // Pipe belongs to urn:b while a stands for urn:a, so reaching B through A does not help: the
  // namespace has to match as well.
  EXPECT_EQ(root->FindType("a:Pipe"), nullptr);
  EXPECT_EQ(b->FindType("urn:r:Wall"), nullptr);
  EXPECT_EQ(root->FindType("Roof"), nullptr);
  // A name that an import already defines is refused.
  CSchemaType duplicate("urn:b:Pipe");
  EXPECT_FALSE(root->AddType(&duplicate));
  EXPECT_EQ(root->FindSchemaInTree("B"), b);
  EXPECT_EQ(a->FindSchemaInTreeByNamespace("urn:r"), root);
  EXPECT_EQ(root->FindImportedSchema("B"), nullptr);
}

TEST_F(SchemaTree, AnImportCycleEndsTheLookup) {
  b->AddImportedSchema(root);
  b->AddImportedSchema(b);
  EXPECT_EQ(b->FindType("urn:r:Wall"), wall);
  // A name that exists nowhere is the hard case, since no match stops the walk before it comes
  // round the cycle.
  EXPECT_EQ(root->FindType("urn:r:Roof"), nullptr);
  // The flag 4 is set through B, and the root answers for it when asked with the wider mask 7.
  b->SetFlags(4);
  EXPECT_TRUE(root->HasFlags(7));
}

TEST_F(SchemaTree, ATypeListsItsOwnAttributesBeforeThoseOfItsBaseAndMutualBasesEnd) {
  CSchemaType* tall = AddType(*root, "TallWall", {"Height", "Colour"});
  tall->SetBaseTypeName("urn:r:Wall");
  // Wall and TallWall now name each other as base. Resolving must stop there, and Wall is reached
  // through the base of TallWall, since it is not resolved by a call of its own.
  wall->SetBaseTypeName("urn:r:TallWall");
  door->SetBaseTypeName(GetXsdNamespace() + u":string");
  auto* reference = new CSchemaAttribute("urn:a:Frame");
  reference->SetTypeName("urn:b:Pipe");
  door->AddAttribute(reference);

  tall->Resolve(*root);
  door->Resolve(*root);
  EXPECT_THAT(AttributeNames(*tall), ElementsAre("Height", "Colour"));
  EXPECT_THAT(AttributeNames(*wall), ElementsAre("Height", "Colour"));
  // A built-in base has no attributes to inherit, so it appears as one attribute named after the
  // type, behind the own ones.
  EXPECT_THAT(AttributeNames(*door), ElementsAre("Colour", "Frame", "string"));
  EXPECT_EQ(reference->GetComplexType(), pipe);
  EXPECT_TRUE(reference->GetTypeReference().IsEmpty());
  EXPECT_EQ(door->FindAttribute("string")->GetValueTypeName(), "string");
}

TEST_F(SchemaTree, AnAttributeThatMayRepeatGetsTheTypeAsAChoiceAndTheFilterSetsHiddenFlags) {
  auto* filter = new CSchemaFilter;
  ASSERT_TRUE(filter->Parse("Wall\n{\nHeight\n}\n"));
  // The filter is set before Resolve runs; Pipes is absent from its Wall block and so ends up
  // hidden, while Height is listed and stays visible.
  root->SetFilter(filter);
  auto* pipes = new CSchemaAttribute("urn:r:Pipes");
  // A maximum of -1 means no upper limit, which turns the type into a choice instead of a complex
  // type held by the attribute.
  pipes->SetMaximum(-1);
  pipes->SetTypeName("b:Pipe");
  wall->AddAttribute(pipes);
  wall->Resolve(*root);
  EXPECT_FALSE(pipes->HasComplexType());
  ASSERT_TRUE(pipes->HasChoices());
  EXPECT_EQ(pipes->GetChoices()[0].GetString(), "urn:b:Pipe");
  EXPECT_FALSE(wall->FindAttribute("urn:r:Height")->IsHidden());
  EXPECT_TRUE(pipes->IsHidden());
}

TEST_F(SchemaTree, AGlobalAttributeThatNamesItselfEndsWithItsReferenceEmptied) {
  auto* looped = new CSchemaAttribute("urn:r:Loop");
  looped->SetTypeName("urn:r:Loop");
  ASSERT_TRUE(root->AddGlobalAttribute(looped));
  // The lookup does find the attribute by the name it gives as its own type, so Resolve really
  // meets the loop.
  ASSERT_EQ(root->FindAttribute("urn:r:Loop"), looped);
  looped->Resolve(*root, nullptr);
  EXPECT_TRUE(looped->GetTypeReference().IsEmpty());
  EXPECT_TRUE(looped->IsUntyped());
}

TEST_F(SchemaTree, SelectingATypeOfAnImportClearsTheOthersAndPostsFromTheRoot) {
  ASSERT_TRUE(root->SelectType(wall));
  // The recorder starts after Wall is selected, so it holds records of the second selection alone.
  const Recorder<SchemaChangedRecord> changes(kSchemaChanged);
  ASSERT_TRUE(root->SelectType(pipe));
  EXPECT_EQ(root->GetSelectedType(), pipe);
  EXPECT_EQ(a->GetSelectedType(), pipe);
  ASSERT_EQ(changes.posted.size(), 2U);
  EXPECT_EQ(changes.posted[1].kind, SchemaChange::kSelectionChanged);
  EXPECT_EQ(changes.posted[1].schema, root);
  // X is outside the tree: its type is refused, and erasing the root would not reach it, hence the
  // separate Erase.
  CSchema* stray = NewSchema("X", "urn:x", "x");
  EXPECT_FALSE(root->SelectType(AddType(*stray, "Stray")));
  stray->Erase();
  EXPECT_TRUE(root->SelectType(nullptr));
  EXPECT_EQ(root->GetSelectedType(), nullptr);
}

TEST_F(SchemaTree, ACopyOutlivesItsSourceWithOneCopyOfASharedImport) {
  CSchema* c = NewSchema("C", "urn:c", "c");
  Import(*root, *c);
  // B is now imported by both A and C. A copy that followed the two imports separately would hold
  // B twice.
  c->AddImportedSchema(b);
  auto* colours = new CSchemaEnum("urn:a:DoorColour");
  colours->AddValue("red");
  a->AddEnum(colours);
  CSchemaAttribute* colour = door->GetAttributes()[0];
  colour->SetEnumeration(colours);
  auto* pipe_attribute = new CSchemaAttribute("urn:a:Pipe");
  pipe_attribute->SetComplexType(pipe);
  door->AddAttribute(pipe_attribute);
  ASSERT_TRUE(root->SelectType(door));

  auto* copy = new CSchema(*root, nullptr);
  root->Erase();
  root = copy;
  ASSERT_EQ(copy->GetTreeMembers().size(), 3U);
  CSchemaType* door_copy = copy->FindType("urn:a:Door");
  ASSERT_NE(door_copy, nullptr);
  EXPECT_EQ(copy->GetSelectedType(), door_copy);
  EXPECT_EQ(door_copy->GetAttributes()[0]->GetEnumeration(), copy->FindEnum("urn:a:DoorColour"));
  EXPECT_EQ(door_copy->GetAttributes()[0]->GetEnumeration()->GetValueText(), "red");
  EXPECT_EQ(door_copy->GetAttributes()[1]->GetComplexType(), copy->FindType("urn:b:Pipe"));
  EXPECT_EQ(copy->FindSchemaInTree("A")->GetImportedSchemas()[0], copy->FindSchemaInTree("C")->GetImportedSchemas()[0]);
}

TEST_F(SchemaTree, ACopyTakesAMemberThatNoImportReaches) {
  // M imports the root, whose import of M was cut as a cycle; a base type of M still gave Wall an attribute.
  CSchema* m = NewSchema("M", "urn:m", "m");
  // M joins the tree by registration, without an import that leads to it, so a copy made by
  // walking the imports from the root would miss it.
  m->SetRoot(root);
  root->RegisterInTree(m);
  m->AddImportedSchema(root);
  CSchemaType* post = AddType(*m, "Post", {"Depth"});
  auto* post_attribute = new CSchemaAttribute("urn:m:Post");
  post_attribute->SetComplexType(post);
  wall->AddAttribute(post_attribute);

  auto* copy = new CSchema(*root, nullptr);
  root->Erase();
  root = copy;
  const CSchema* m_copy = copy->FindSchemaInTree("M");
  ASSERT_NE(m_copy, nullptr);
  EXPECT_EQ(m_copy->GetRoot(), copy);
  EXPECT_EQ(m_copy->GetImportedSchemas()[0], copy);
  // Index 0 is Height from the fixture; index 1 is the attribute added above, whose type must now
  // be the one in the copy of M.
  const CSchemaType* held = copy->FindType("Wall")->GetAttributes()[1]->GetComplexType();
  EXPECT_EQ(held, m_copy->FindType("urn:m:Post"));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetAttributes().size(), 1U);
}

}  // namespace
