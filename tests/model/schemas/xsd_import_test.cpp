/*
 * Imports XSD documents written to disk and checks the schema tree that comes out, its names,
 * limits, enumerations, filters and package included. A typical test writes its documents with
 * WriteTestFile, loads the top one through LoadFromXsd, looks at the types and then erases the
 * schema itself. Failures are told apart by the code that the loader returns beside a null schema.
 * Several tests end by checking that the temporary folder is empty, after success and after
 * failure alike. The later ones stress cycles, long chains and cancelling.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "model/schemas/schema_zip_file.h"
#include "model/schemas/xsd_schema_reader.h"
#include "quillo/utils/progress_reporter.h"
#include "tests/model/schemas/schema_fixtures.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

/// A schema document in the given prefix ("" for the default namespace) around the body, whose "X:" stand for it.
std::string Document(const std::string& prefix, std::string body, const std::string& extra = "") {
  const std::string colon = prefix.empty() ? "" : prefix + ":";
  // The search goes on behind the inserted prefix. With an empty prefix the two characters just
  // vanish, so it goes on at the same place.
  for (size_t at = body.find("X:"); at != std::string::npos; at = body.find("X:", at + colon.size())) {
    body.replace(at, 2, colon);
  }
  // The prefix tns is bound to the target namespace in every document built here, so bodies can
  // refer to their own types by it whatever the XSD prefix is.
  return "<?xml version=\"1.0\"?>\n<" + colon + "schema xmlns" + (prefix.empty() ? "" : ":" + prefix) +
         "=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"urn:walls\" targetNamespace=\"urn:walls\"" + extra + ">\n" +
         body + "</" + colon + "schema>\n";
}

std::vector<std::string> LocalNames(const CSchemaType& type) {
  std::vector<std::string> names;
  for (const CSchemaAttribute* attribute : type.GetAttributes()) names.push_back(attribute->GetLocalName().ToUTF8());
  return names;
}

std::vector<std::string> Texts(const std::vector<utils::CTypedValue>& values) {
  std::vector<std::string> texts;
  for (const utils::CTypedValue& value : values) texts.push_back(value.GetString().ToUTF8());
  return texts;
}

const CSchemaAttribute* AttributeOf(const CSchemaType& type, const char* local_name) {
  for (const CSchemaAttribute* attribute : type.GetAttributes()) {
    if (attribute->GetLocalName() == local_name) return attribute;
  }
  return nullptr;
}

/// Nothing is added to a manager here, so each test erases the schemas it imports.
class XsdImport : public SchemaTest {
 protected:
  CSchema* Import(const std::string& path, int expected = kSchemaImported) {
    // The -1 shows up as a failed comparison if the loader does not set the code. A schema must
    // come back exactly when the code is kSchemaImported, so a test that expects a failure has
    // nothing to erase.
    int code = -1;
    CSchema* schema = CSchema::LoadFromXsd(path, nullptr, nullptr, &code);
    EXPECT_EQ(code, expected) << path;
    EXPECT_EQ(schema != nullptr, expected == kSchemaImported);
    return schema;
  }
};

// Wall redefines Height of its base with another type, and it refers to Door, which is declared
// further down, so that reference cannot be settled at the point where it is read. Frame and the
// types of Width, Colour and Size have no names of their own.
constexpr char kWalls[] = R"(
  <X:complexType name="Base">
    <X:sequence><X:element name="Comment" type="X:string"/><X:element name="Height" type="X:double"/></X:sequence>
  </X:complexType>
  <X:element name="Wall">
    <X:complexType>
      <X:complexContent>
        <X:extension base="tns:Base">
          <X:sequence>
            <X:element name="Height" type="X:int"/>
            <X:element name="Door" type="tns:Door" maxOccurs="unbounded"/>
            <X:element name="Frame"><X:complexType><X:attribute name="Depth" type="X:float" use="required"/>
            </X:complexType></X:element>
          </X:sequence>
          <X:attribute name="Width">
            <X:simpleType><X:restriction base="X:integer"><X:maxExclusive value="10"/><X:minExclusive value="0"/>
            </X:restriction></X:simpleType>
          </X:attribute>
        </X:extension>
      </X:complexContent>
    </X:complexType>
  </X:element>
  <X:complexType name="Door">
    <X:attribute name="Colour">
      <X:simpleType><X:restriction base="X:string"><X:enumeration value="A"/><X:enumeration value="B"/>
      </X:restriction></X:simpleType>
    </X:attribute>
    <X:attribute name="Size"><X:simpleType><X:union>
      <X:simpleType><X:restriction base="X:int"/></X:simpleType>
      <X:simpleType><X:restriction base="X:string"/></X:simpleType>
    </X:union></X:simpleType></X:attribute>
  </X:complexType>
)";

TEST_F(XsdImport, ThePrefixOfTheDocumentDoesNotMatter) {
  for (const std::string prefix : {"xs", "xsd", ""}) {
    WriteTestFile("walls.xsd", Document(prefix, kWalls));
    CSchema* schema = Import("walls.xsd");
    ASSERT_NE(schema, nullptr) << prefix;
    EXPECT_EQ(schema->GetName(), "walls");
    EXPECT_EQ(schema->GetTargetNamespacePrefix(), "tns");

    const CSchemaType* wall = schema->FindType("Wall");
    ASSERT_NE(wall, nullptr) << prefix;
    EXPECT_TRUE(wall->IsApplicable(false));
    // Its own attributes first, then those of the base that it does not redefine.
    EXPECT_THAT(LocalNames(*wall), ElementsAre("Height", "Door", "Frame", "Width", "Comment")) << prefix;
    // Wall's own int wins over the double of Base, and int is held as long.
    EXPECT_EQ(AttributeOf(*wall, "Height")->GetValueTypeName(), "long");
    const CSchemaAttribute* door = AttributeOf(*wall, "Door");
    EXPECT_FALSE(door->HasComplexType());
    EXPECT_THAT(Texts(door->GetChoices()), ElementsAre("urn:walls:Door"));
    const CSchemaAttribute* width = AttributeOf(*wall, "Width");
    // The exclusive bound 10 becomes the inclusive maximum 9. The exclusive bound 0 would make the
    // minimum 1, if the step for "use" did not come later.
    EXPECT_EQ(width->GetMaximum(), 9);
    // "use" comes after the facets: an optional attribute has minimum 0.
    EXPECT_EQ(width->GetMinimum(), 0);

    const CSchemaType* frame = AttributeOf(*wall, "Frame")->GetComplexType();
    ASSERT_NE(frame, nullptr);
    // An unnamed type takes its name from its owner and its element, joined by an underscore,
    // while the local name stays that of the element.
    EXPECT_EQ(frame->GetName(), "urn:walls:Wall_Frame");
    EXPECT_EQ(frame->GetLocalName(), "Frame");
    EXPECT_FALSE(frame->IsApplicable(false));
    EXPECT_EQ(AttributeOf(*frame, "Depth")->GetMinimum(), 1);

    const CSchemaType* door_type = schema->FindType("tns:Door");
    ASSERT_NE(door_type, nullptr);
    const CSchemaEnum* colours = AttributeOf(*door_type, "Colour")->GetEnumeration();
    ASSERT_NE(colours, nullptr);
    // The enumeration is named by joining type and attribute without a separator: Door and Colour
    // give DoorColour. Two pairs can therefore give the same name.
    EXPECT_EQ(colours->GetName(), "urn:walls:DoorColour");
    EXPECT_THAT(Texts(colours->GetValues()), ElementsAre("A", "B"));
    EXPECT_EQ(AttributeOf(*door_type, "Colour")->GetMinimum(), 0);
    const CSchemaType* sizes = AttributeOf(*door_type, "Size")->GetComplexType();
    ASSERT_NE(sizes, nullptr);
    // The members of this union have no names, so they are numbered from 1 behind the name of the
    // attribute.
    EXPECT_THAT(LocalNames(*sizes), ElementsAre("SizeValue1", "SizeValue2"));
    EXPECT_EQ(schema->FindType("Nothing"), nullptr);
    schema->Erase();
  }
}

TEST_F(XsdImport, OddDocumentsAreRefusedOrPassedOver) {
  WriteTestFile("plain.xsd", R"(<schema targetNamespace="urn:x"><element name="A"/></schema>)");
  WriteTestFile("broken.xsd", "<xs:schema");
  Import("plain.xsd", kSchemaUnreadable);
  Import("broken.xsd", kSchemaUnreadable);
  // A top file that does not exist gives the code that a remote import gives too, not the one for
  // text that cannot be parsed.
  Import("missing.xsd", kSchemaNotLocal);
  // Constructs that need an owner, at the top level, are skipped; a big facet saturates.
  WriteTestFile("odd.xsd", Document("xs", R"(
    <xs:choice><xs:element name="Lost"/></xs:choice>
    <xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType>
    <xs:group ref="tns:G"/><xs:attributeGroup ref="tns:G"/><xs:complexContent/>
    <xs:complexType name="T"><xs:attribute name="N" use="required"><xs:simpleType><xs:restriction base="xs:int">
      <xs:maxExclusive value="-2147483648"/><xs:minExclusive value="99999999999"/></xs:restriction></xs:simpleType>
    </xs:attribute></xs:complexType>)"));
  CSchema* schema = Import("odd.xsd");
  ASSERT_NE(schema, nullptr);
  // T is the one type: the element Lost and the unnamed simple type at the top level leave no type
  // behind.
  ASSERT_EQ(schema->GetTypes().size(), 1U);
  const CSchemaAttribute* bounded = AttributeOf(*schema->GetTypes()[0], "N");
  // One below -2147483648 does not fit in 32 bits, so the maximum stays there. The other facet is
  // cut to 2147483647, and adding one must not wrap round either. The attribute is required, so no
  // later step sets its minimum to 0.
  EXPECT_EQ(bounded->GetMaximum(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(bounded->GetMinimum(), std::numeric_limits<int32_t>::max());
  schema->Erase();
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST_F(XsdImport, ARefusedEnumerationBelongsToTheSchemaAndCopiesUseTheirOwn) {
  // Door's Colour and DoorC's olour both name their enumeration DoorColour; the second one is refused but serves.
  const auto enumerated = [](const char* type, const char* attribute, const char* value) {
    return std::string(R"(<xs:complexType name=")") + type + R"("><xs:attribute name=")" + attribute +
           R"("><xs:simpleType><xs:restriction base="xs:string"><xs:enumeration value=")" + value +
           R"("/></xs:restriction></xs:simpleType></xs:attribute></xs:complexType>)";
  };
  WriteTestFile("enums.xsd", Document("xs", enumerated("Door", "Colour", "A") + enumerated("DoorC", "olour", "B")));
  CSchema* schema = Import("enums.xsd");
  ASSERT_NE(schema, nullptr);
  ASSERT_EQ(schema->GetEnums().size(), 1U);
  const CSchemaEnum* refused = AttributeOf(*schema->FindType("DoorC"), "olour")->GetEnumeration();
  ASSERT_NE(refused, nullptr);
  // The refused enumeration is not in the schema's list, but its parent is the schema, which keeps
  // it alive for the attribute that uses it.
  EXPECT_NE(refused, schema->GetEnums()[0]);
  EXPECT_EQ(refused->GetParent(), schema);

  // The source is erased before the copy is examined, so the copy must not lean on an enumeration
  // of the source.
  CSchema* copy = CSchema::CreateCopy(*schema, nullptr, nullptr);
  schema->Erase();
  for (const char* type : {"Door", "DoorC"}) {
    const CSchemaEnum* enumeration = copy->FindType(type)->GetAttributes()[0]->GetEnumeration();
    ASSERT_NE(enumeration, nullptr);
    EXPECT_EQ(enumeration->GetParent(), copy);
    // Comparing with a std::string compares the text; two const char pointers would compare
    // addresses. DoorC must keep B, which shows that the two enumerations of one name were not
    // merged.
    EXPECT_THAT(Texts(enumeration->GetValues()), ElementsAre(type == std::string("Door") ? "A" : "B"));
  }
  copy->Erase();
}

TEST_F(XsdImport, IncludesFiltersAndSubFolderImportsJoinTheTree) {
  fs::create_directories("top/sub");
  // The import brings a schema of another namespace from a subfolder, and the include puts the
  // types of common.xsd into this schema. The base of Wall lives in the import, so resolving Wall
  // has to cross from one schema to the other.
  WriteTestFile("top/walls.xsd", Document("xs", R"(
    <xs:import namespace="urn:parts" schemaLocation="sub/parts.xsd"/>
    <xs:include schemaLocation="common.xsd"/>
    <xs:element name="Wall"><xs:complexType><xs:complexContent><xs:extension base="p:Part">
      <xs:attribute name="Height" type="xs:double"/><xs:attribute name="Width" type="xs:double"/>
      <xs:attribute name="Comment" type="xs:string"/>
    </xs:extension></xs:complexContent></xs:complexType></xs:element>)",
                                          R"( xmlns:p="urn:parts")"));
  // The filter is found by the name of the document with .filter behind it. A named block lists
  // the attributes of that type to show; the nameless block lists attributes to hide in types that
  // have no block of their own, such as Note.
  WriteTestFile("top/walls.xsd.filter", "Wall // shown\n{\nHeight\nWidth\n}\n\n{\nComment\n}\n");
  WriteTestFile("top/common.xsd", Document("xs", R"(<xs:complexType name="Note">
      <xs:attribute name="Comment" type="xs:string"/><xs:attribute name="Text" type="xs:string"/>
    </xs:complexType>)"));
  WriteTestFile("top/sub/parts.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    targetNamespace="urn:parts"><xs:complexType name="Part"><xs:attribute name="Serial" type="xs:int"/>
    </xs:complexType></xs:schema>)");

  CSchema* schema = Import(fs::absolute("top/walls.xsd").string());
  ASSERT_NE(schema, nullptr);
  ASSERT_EQ(schema->GetImportedSchemas().size(), 1U);
  EXPECT_EQ(schema->GetImportedSchemas()[0]->GetName(), "parts");
  const CSchemaType* wall = schema->FindType("Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_THAT(LocalNames(*wall), ElementsAre("Height", "Width", "Comment", "Serial"));
  EXPECT_FALSE(AttributeOf(*wall, "Height")->IsHidden());
  EXPECT_TRUE(AttributeOf(*wall, "Comment")->IsHidden());
  // Serial is inherited from Part, and a block for Wall that does not list it hides it just like
  // an own attribute.
  EXPECT_TRUE(AttributeOf(*wall, "Serial")->IsHidden());
  const CSchemaType* note = schema->FindType("Note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->IsFiltered());
  EXPECT_TRUE(AttributeOf(*note, "Comment")->IsHidden());
  EXPECT_FALSE(AttributeOf(*note, "Text")->IsHidden());
  EXPECT_FALSE(wall->IsFiltered());
  // The finished top schema carries its package.
  ASSERT_NE(schema->GetZipFile(), nullptr);
  EXPECT_GT(schema->GetZipFile()->GetSize(), 0);
  schema->Erase();
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST_F(XsdImport, ARelativeTopPathJoinsImportsOnce) {
  fs::create_directories("dir/sub");
  WriteTestFile("dir/top.xsd", Document("xs", R"(<xs:import schemaLocation="sub/a.xsd"/>)"));
  WriteTestFile("dir/sub/a.xsd", Document("xs", ""));
  CSchema* schema = Import("dir/top.xsd");
  ASSERT_NE(schema, nullptr);
  ASSERT_EQ(schema->GetImportedSchemas().size(), 1U);
  // The location is joined to the folder of the importing document once: dir and sub/a.xsd give
  // dir/sub/a.xsd, not dir/dir/sub/a.xsd.
  EXPECT_EQ(schema->GetImportLocations(), std::vector<quillo_ustring>{"dir/sub/a.xsd"});
  schema->Erase();
}

TEST_F(XsdImport, ALocationIsCutOnlyWhereItBeginsWithTheNamespace) {
  // The target namespace "lib" begins the second location, which loses it, and merely stands inside the first.
  fs::create_directories("mylib");
  const char* empty = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="lib"/>)";
  WriteTestFile("mylib/a.xsd", empty);
  WriteTestFile("b.xsd", empty);
  WriteTestFile("cut.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="lib">
    <xs:import schemaLocation="mylib/a.xsd"/><xs:import schemaLocation="lib/b.xsd"/></xs:schema>)");
  CSchema* schema = Import("cut.xsd");
  ASSERT_NE(schema, nullptr);
  // Taking lib/ out of the first location as well would turn it into mya.xsd, a file that does not
  // exist.
  EXPECT_THAT(schema->GetImportLocations(), ElementsAre("mylib/a.xsd", "b.xsd"));
  EXPECT_EQ(schema->GetImportedSchemas().size(), 2U);
  schema->Erase();
  // A location that is the namespace alone, or it with the separator, is cut to nothing and names no file.
  for (const char* location : {"lib", "lib/"}) {
    WriteTestFile("short.xsd", std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" )") +
                                   R"(targetNamespace="lib"><xs:include schemaLocation=")" + location +
                                   R"("/><xs:import schemaLocation=")" + location + R"("/></xs:schema>)");
    Import("short.xsd", kSchemaNotLocal);
  }
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST_F(XsdImport, OnlyAnImportOfTheImporterItselfIsCutAndLongerCyclesAreWalkedOnce) {
  // Each document imports the named ones and holds a type named after its file.
  const auto write = [](const std::string& name, std::initializer_list<const char*> imports) {
    std::string body;
    for (const char* imported : imports) body += std::string(R"(<xs:import schemaLocation=")") + imported + ".xsd\"/>";
    WriteTestFile(name + ".xsd", Document("xs", body + R"(<xs:complexType name=")" + name + R"(Type"/>)"));
  };
  const auto names = [](const CSchema& schema) {
    std::vector<std::string> imported;
    for (const CSchema* each : schema.GetImportedSchemas()) imported.push_back(each->GetName().ToUTF8());
    return imported;
  };
  // The shapes are a self-import, a pair, a ring of three that includes the top document, and a
  // ring of three below it.
  write("self", {"self"});
  write("r", {"a"});
  write("a", {"r"});
  write("r3", {"a3"});
  write("a3", {"b3"});
  write("b3", {"r3"});
  write("top", {"c1"});
  write("c1", {"c2"});
  write("c2", {"c3"});
  write("c3", {"c1"});

  CSchema* self = Import("self.xsd");
  ASSERT_NE(self, nullptr);
  EXPECT_THAT(names(*self), ElementsAre("self"));
  EXPECT_EQ(self->FindType("tns:Missing"), nullptr);
  EXPECT_EQ(self->GetSelectedType(), nullptr);
  self->Erase();

  // A imports R directly, so R's import of A is the one cut.
  CSchema* r = Import("r.xsd");
  ASSERT_NE(r, nullptr);
  // A is no longer an import of R, but it stays a member of the tree, and its own import of R is
  // kept.
  EXPECT_TRUE(r->GetImportedSchemas().empty());
  ASSERT_EQ(r->GetTreeMembers().size(), 1U);
  EXPECT_THAT(names(*r->GetTreeMembers()[0]), ElementsAre("r"));
  r->Erase();

  // Around three schemas none imports its importer directly: every import stays.
  CSchema* r3 = Import("r3.xsd");
  ASSERT_NE(r3, nullptr);
  ASSERT_THAT(names(*r3), ElementsAre("a3"));
  const CSchema* a3 = r3->GetImportedSchemas()[0];
  ASSERT_THAT(names(*a3), ElementsAre("b3"));
  EXPECT_THAT(names(*a3->GetImportedSchemas()[0]), ElementsAre("r3"));
  CSchemaType* deepest = r3->FindType("tns:b3Type");
  ASSERT_NE(deepest, nullptr);
  EXPECT_NE(r3->FindType("tns:a3Type"), nullptr);
  EXPECT_EQ(r3->FindType("tns:Missing"), nullptr);
  ASSERT_TRUE(r3->SelectType(deepest));
  EXPECT_EQ(r3->GetSelectedType(), deepest);
  // Setting and clearing flags walks the tree as well; the ring must neither keep the walk going
  // nor leave a member out.
  r3->SetFlags(8);
  for (const CSchema* member : r3->GetTreeMembers()) EXPECT_TRUE(member->HasFlags(8));
  r3->ClearFlags(8);
  for (const CSchema* member : r3->GetTreeMembers()) EXPECT_FALSE(member->HasFlags(8));
  r3->Erase();

  // A cycle below the top schema: its copy ends, with each member copied once and importing within the copy.
  CSchema* top = Import("top.xsd");
  ASSERT_NE(top, nullptr);
  int code = -1;
  CSchema* copy = CSchema::CreateCopy(*top, nullptr, &code);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(code, kSchemaImported);
  ASSERT_EQ(copy->GetTreeMembers().size(), 3U);
  for (const CSchema* member : copy->GetTreeMembers()) {
    ASSERT_EQ(member->GetImportedSchemas().size(), 1U);
    // The root of an imported schema tells which tree it belongs to; a link left to the source
    // would give top.
    EXPECT_EQ(member->GetImportedSchemas()[0]->GetRoot(), copy);
  }
  EXPECT_NE(copy->FindType("tns:c3Type"), nullptr);
  copy->Erase();
  top->Erase();
}

TEST_F(XsdImport, MutualBaseTypesResolve) {
  WriteTestFile("mutual.xsd", Document("xs", R"(
    <xs:complexType name="A"><xs:complexContent><xs:extension base="tns:B">
      <xs:attribute name="a" type="xs:int"/></xs:extension></xs:complexContent></xs:complexType>
    <xs:complexType name="B"><xs:complexContent><xs:extension base="tns:A">
      <xs:attribute name="b" type="xs:int"/></xs:extension></xs:complexContent></xs:complexType>)"));
  CSchema* schema = Import("mutual.xsd");
  ASSERT_NE(schema, nullptr);
  EXPECT_THAT(LocalNames(*schema->FindType("A")), ElementsAre("a", "b"));
  // A is resolved first; B, reached from it, takes the attributes that A has at that moment.
  EXPECT_THAT(LocalNames(*schema->FindType("B")), ElementsAre("b", "a"));
  schema->Erase();
}

TEST_F(XsdImport, AnHttpImportFailsWithThreeAndFetchesNothing) {
  // The top-level name .invalid is reserved and does not resolve, so the test does not depend on a
  // network.
  WriteTestFile("remote.xsd", Document("xs", R"(<xs:import schemaLocation="http://example.invalid/x.xsd"/>)"));
  Import("remote.xsd", kSchemaNotLocal);
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

/// Cancels at the n-th question, counting from 1; never with 0.
class Progress : public IProgressReporter {
 public:
  explicit Progress(int cancel_at) : cancel_at_(cancel_at) {}
  // The count goes up before the comparison, so the first question is number 1 and a cancel_at of
  // 0 is not reached. The answer is yes for that one question, not for those after it.
  bool IsCancelled() override { return ++questions_ == cancel_at_; }
  void SetPosition(double position) override { position_ = position; }
  void SetProgress(double amount) override { step_ = amount; }
  void Step() override { ++steps_; }
  void SetMessage(const quillo_ustring& message) override { messages_.push_back(message.ToUTF8()); }

  int questions_ = 0;
  int steps_ = 0;
  double position_ = -1;
  double step_ = 0;
  std::vector<std::string> messages_;

 private:
  int cancel_at_;
};

TEST_F(XsdImport, AProgressSinkFollowsTheReadingAndMayCancelIt) {
  WriteTestFile("walls.xsd", Document("xs", R"(<xs:complexType name="A"/><xs:complexType name="B"/>
    <xs:complexType name="C"/><xs:complexType name="D"/>)"));
  Progress watching(0);
  int code = -1;
  CSchema* schema = CSchema::LoadFromXsd("walls.xsd", nullptr, &watching, &code);
  ASSERT_NE(schema, nullptr);
  EXPECT_THAT(watching.messages_, ElementsAre("Importing walls..."));
  EXPECT_EQ(watching.position_, 0.0);
  // Four types share the 100 per cent, so a step is 25 and the four steps fill it.
  EXPECT_EQ(watching.step_, 25.0);
  EXPECT_EQ(watching.steps_, 4);
  schema->Erase();
  // While reading, after a type is resolved, and before anything.
  for (const int cancel_at : {3, 7, 1}) {
    // Each round needs a new reporter, because the count of questions would run on from one import
    // to the next.
    Progress cancelling(cancel_at);
    EXPECT_EQ(CSchema::LoadFromXsd("walls.xsd", nullptr, &cancelling, &code), nullptr);
    EXPECT_EQ(code, kSchemaImportCancelled) << cancel_at;
  }
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST_F(XsdImport, LongChainsOfIncludesAndImportsEndSafely) {
  constexpr int kLength = 300;
  // i299.xsd and m299.xsd point at files that are not written. The include chain does not get that
  // far: the types T0 to T255 are read, and the rest is left out.
  for (int index = 0; index < kLength; ++index) {
    const std::string next = std::to_string(index + 1) + ".xsd\"/>";
    const std::string type = R"(<xs:complexType name="T)" + std::to_string(index) + R"("/>)";
    WriteTestFile("i" + std::to_string(index) + ".xsd",
                  Document("xs", R"(<xs:include schemaLocation="i)" + next + type));
    WriteTestFile("m" + std::to_string(index) + ".xsd", Document("xs", R"(<xs:import schemaLocation="m)" + next));
  }
  // Includes nest 256 documents deep, and the deeper ones are passed over.
  CSchema* included = Import("i0.xsd");
  ASSERT_NE(included, nullptr);
  EXPECT_EQ(included->GetTypes().size(), 256U);
  included->Erase();
  // Unlike the includes, a chain of imports of this length fails as a whole, and no shortened tree
  // is returned.
  Import("m0.xsd", kSchemaUnreadable);
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST_F(XsdImport, LongChainsOfBasesAndReferencesResolveInOrder) {
  // T0 extends T1 ... and S0 restricts S1 ..., down to a built-in type at the end.
  constexpr int kLength = 400;
  std::string body;
  // T0 to T398 name a base that is declared after them. T399 extends T400, which the document does
  // not define, so the chain of bases ends there without adding an attribute.
  for (int index = 0; index < kLength; ++index) {
    const std::string name = std::to_string(index);
    const std::string next = std::to_string(index + 1);
    body += R"(<xs:complexType name="T)" + name + R"("><xs:complexContent><xs:extension base="tns:T)" + next +
            R"("><xs:attribute name="a)" + name + R"(" type="tns:S0"/></xs:extension></xs:complexContent>
            </xs:complexType><xs:simpleType name="S)" +
            name + R"("><xs:restriction base=")" + (index + 1 < kLength ? "tns:S" + next : std::string("xs:int")) +
            R"("/></xs:simpleType>)";
  }
  WriteTestFile("chain.xsd", Document("xs", body));
  CSchema* schema = Import("chain.xsd");
  ASSERT_NE(schema, nullptr);
  const CSchemaType* first = schema->FindType("T0");
  ASSERT_NE(first, nullptr);
  // The type has one attribute of its own and inherits 399, nearest base first: a0, a1, up to
  // a399.
  ASSERT_EQ(first->GetAttributes().size(), static_cast<size_t>(kLength));
  EXPECT_EQ(first->GetAttributes()[1]->GetLocalName(), "a1");
  EXPECT_EQ(first->GetAttributes().back()->GetLocalName(), "a" + std::to_string(kLength - 1));
  // S0 leads through 400 restrictions to int, which is held as long.
  EXPECT_EQ(first->GetAttributes()[0]->GetValueTypeName(), "long");
  schema->Erase();
}

TEST_F(XsdImport, TheLastReleaseDestroysTheSchema) {
  WriteTestFile("walls.xsd", Document("xs", R"(<xs:complexType name="A"/>)"));
  CSchema* schema = Import("walls.xsd");
  ASSERT_NE(schema, nullptr);
  schema->AddRef();
  schema->AddRef();
  // No Erase here: two references were taken, the first release leaves 1 and the second reaches 0,
  // which destroys the schema.
  EXPECT_EQ(schema->Release(), 1);
  EXPECT_EQ(schema->Release(), 0);
}

TEST(ScanLeadingInteger, ReadsAsPercentDDoes) {
  // Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
  // and a number too big for 32 bits is held at the nearest limit.
  const struct {
    const char* text;
    bool found;
    int32_t value;
  } cases[] = {{"2.5", true, 2},
               {" -7x", true, -7},
               {"+3", true, 3},
               {"x1", false, 0},
               {"", false, 0},
               {"99999999999", true, std::numeric_limits<int32_t>::max()},
               {"-99999999999", true, std::numeric_limits<int32_t>::min()}};
  for (const auto& row : cases) {
    // The start value doubles as the expected one for text without a number, so the rows for "x1"
    // and the empty text ask for 0.
    int32_t value = 0;
    EXPECT_EQ(ScanLeadingInteger(row.text, value), row.found) << row.text;
    EXPECT_EQ(value, row.value) << row.text;
  }
}

}  // namespace
