/*
 * Checks the way of a schema from its .xsd files into a package, into a model file and back. The
 * tests write small schemas to disk and import them through the manager of the model, which builds
 * a package holding the schema with its imports, includes and filters. They then unpack the
 * package, import it again or reload the model after deleting the sources. Describe turns the
 * types into text, so that schemas can be compared across these steps. The tests on
 * SpoiledPackages alter a sound package so that it points outside its own folder, and watch a
 * sentinel file there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_type.h"
#include "model/schemas/schema_zip_file.h"
#include "quillo/os/folder_listing.h"
#include "quillo/zip/unzipper.h"
#include "quillo/zip/zipper.h"
#include "tests/model/schemas/schema_fixtures.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// The start tag is left open, so that SchemaDocument can add further attributes before it closes
// the tag.
constexpr char kHead[] =
    R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:walls" targetNamespace="urn:walls")";

std::string SchemaDocument(const std::string& body, const std::string& extra = "") {
  return std::string(kHead) + extra + ">" + body + "</xs:schema>";
}

/// What a schema's types say, for comparing two schemas: per type its name, filtered flag and attributes with their
/// hidden flags, down the imports.
std::vector<std::string> Describe(const CSchema& schema) {
  std::vector<std::string> lines;
  // CollectImportTree cannot be called on a const schema, hence the cast; nothing is changed here.
  for (const CSchema* member : const_cast<CSchema&>(schema).CollectImportTree()) {
    for (const CSchemaType* type : member->GetTypes()) {
      std::string line = type->GetName().ToUTF8() + (type->IsFiltered() ? " filtered:" : ":");
      for (const CSchemaAttribute* attribute : type->GetAttributes()) {
        line += " " + attribute->GetLocalName().ToUTF8() + (attribute->IsHidden() ? "(hidden)" : "");
      }
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> Unpack(const quillo_ustring& package, const char* folder = "parts") {
  fs::remove_all(folder);
  // The function returns a value, so it cannot use the ASSERT form, which needs a void function.
  EXPECT_GT(quillo::zip::ExtractArchive(package, "./" + std::string(folder)), 0);
  std::vector<quillo_ustring> files;
  quillo::utils::ListFolder(folder, files, true);
  std::vector<std::string> names;
  // Cuts off the folder and its separator: "parts/document.xml" loses 5 + 1 characters and becomes
  // "document.xml".
  for (const quillo_ustring& file : files) names.push_back(file.ToUTF8().substr(std::string(folder).size() + 1));
  return names;
}

void Repack(const char* package, const char* folder = "parts") {
  // Starts from no file, so that nothing of an earlier package of that name can get into the new
  // one.
  fs::remove(package);
  quillo::zip::Zipper zipper(package, folder, false);
  ASSERT_TRUE(zipper.AddFolder(folder, true));
  // Closed explicitly so that an error while finishing the archive is noticed too.
  ASSERT_TRUE(zipper.Close());
}

class SchemaPackages : public ModelTest {
 protected:
  CSchemaManager& Manager() { return *model.GetSchemaManager(); }

  // Inside these fixtures this member hides the free function Import that links two schemas in a
  // tree.
  CSchema* Import(const std::string& path, int expected) {
    // -1 is a start value that shows up in the failure message if the import sets no code.
    int code = -1;
    CSchema* schema = Manager().ImportSchema(path, &code);
    EXPECT_EQ(code, expected) << path;
    // A schema is returned exactly when the code says it was imported; each failure must give
    // null.
    EXPECT_EQ(schema != nullptr, expected == kSchemaImported) << path;
    return schema;
  }

  /// walls.xsd, imported, and its package written to walls.bxc.
  CSchema* ImportWalls() {
    WriteTestFile("walls.xsd", SchemaDocument(R"(<xs:element name="Wall"><xs:complexType>
      <xs:attribute name="Height" type="xs:double"/></xs:complexType></xs:element>)"));
    CSchema* walls = Import("walls.xsd", kSchemaImported);
    if (walls) {
      EXPECT_TRUE(walls->GetZipFile()->SaveAs("walls.bxc", false));
    }
    return walls;
  }
};

TEST_F(SchemaPackages, ThePackageOfWallsHoldsItsPartsAndTheSchemaFile) {
  CSchema* walls = ImportWalls();
  ASSERT_NE(walls, nullptr);
  EXPECT_THAT(Unpack("walls.bxc"),
              ElementsAre("Schemas/walls.xsd", "document.xml", "documentProperties.xml", "references.xml"));
  EXPECT_THAT(ReadTestFile("parts/document.xml"), HasSubstr(R"(xsdFile="Schemas/walls.xsd")"));
  const std::string properties = ReadTestFile("parts/documentProperties.xml");
  for (const char* expected :
       {"<dp:title>walls</dp:title>", "<dp:revision>0</dp:revision>", R"(dp:name="Classification" dp:version="1")"}) {
    EXPECT_THAT(properties, HasSubstr(expected));
  }
  // Saving the schema again counts as a new revision, so 0 becomes 1.
  ASSERT_TRUE(walls->SaveToFile("again.bxc"));
  Unpack("again.bxc");
  EXPECT_THAT(ReadTestFile("parts/documentProperties.xml"), HasSubstr("<dp:revision>1</dp:revision>"));
}

TEST_F(SchemaPackages, ImportFailuresLeaveTheManagerAndTheTemporaryFolderAsTheyWere) {
  ASSERT_NE(ImportWalls(), nullptr);
  WriteTestFile("remote.xsd", SchemaDocument(R"(<xs:import schemaLocation="http://example.invalid/r.xsd"/>)"));
  WriteTestFile("empty.bxc", "");
  // The two names differ in case alone, so this needs a file system that tells them apart. The
  // copy has sound content, yet with the extension in capitals it counts as unreadable.
  fs::copy_file("walls.xsd", "walls.XSD");
  WriteTestFile("text.bxc", "not a zip");
  const struct {
    const char* path;
    int code;
  } cases[] = {{"walls.xsd", kSchemaNameKnown},    {"remote.xsd", kSchemaNotLocal},  {"empty.bxc", kSchemaUnreadable},
               {"missing.bxc", kSchemaUnreadable}, {"walls.XSD", kSchemaUnreadable}, {"text.bxc", kSchemaUnreadable},
               {"walls.bxc", kSchemaNameKnown}};
  for (const auto& row : cases) {
    Import(row.path, row.code);
    // The one schema is the one imported at the start; a failed import may neither add to it nor
    // drop it.
    EXPECT_EQ(Manager().GetCount(), 1) << row.path;
    EXPECT_TRUE(fs::is_empty(TestTempFolder())) << row.path;
  }
}

TEST_F(SchemaPackages, ASchemaComesBackFromTheModelFileWithoutItsSources) {
  // The top schema imports a file from a subfolder and includes a neighbour, so the package has to
  // carry three schema files and a filter.
  fs::create_directories("top/sub");
  WriteTestFile("top/walls.xsd", SchemaDocument(R"(
    <xs:import namespace="urn:parts" schemaLocation="sub/parts.xsd"/>
    <xs:include schemaLocation="common.xsd"/>
    <xs:element name="Wall"><xs:complexType><xs:complexContent><xs:extension base="p:Part">
      <xs:attribute name="Height" type="xs:double"/><xs:attribute name="Width" type="xs:double"/>
      <xs:attribute name="Comment" type="xs:string"/>
    </xs:extension></xs:complexContent></xs:complexType></xs:element>)",
                                                R"( xmlns:p="urn:parts")"));
  // Wall shows only Height and Width, and Comment is hidden on types that have no entry.
  WriteTestFile("top/walls.xsd.filter", "Wall\n{\nHeight\nWidth\n}\n\n{\nComment\n}\n");
  WriteTestFile("top/common.xsd", SchemaDocument(R"(<xs:complexType name="Note">
    <xs:attribute name="Comment" type="xs:string"/><xs:attribute name="Text" type="xs:string"/>
    </xs:complexType>)"));
  WriteTestFile("top/sub/parts.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    targetNamespace="urn:parts"><xs:complexType name="Part"><xs:attribute name="Serial" type="xs:int"/>
    </xs:complexType></xs:schema>)");
  CSchema* imported = Import("top/walls.xsd", kSchemaImported);
  ASSERT_NE(imported, nullptr);
  const std::vector<std::string> described = Describe(*imported);
  EXPECT_THAT(described,
              ElementsAre("urn:walls:Note filtered: Comment(hidden) Text",
                          "urn:walls:Wall: Height Width Comment(hidden) Serial(hidden)", "urn:parts:Part: Serial"));
  // From here on the schema can only come from what the model file holds.
  fs::remove_all("top");

  ModelPtr reloaded = SaveAndReload(model);
  ASSERT_EQ(reloaded->GetSchemaManager()->GetCount(), 1);
  const CSchema* restored = reloaded->GetSchemaManager()->FindSchema("walls");
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Describe(*restored), described);
  EXPECT_TRUE(restored->IsActive());

  ModelPtr copied = NewModel();
  // Copying from the manager's own model or from null is refused.
  EXPECT_FALSE(copied->GetSchemaManager()->CopySchemasFrom(copied.get()));
  EXPECT_FALSE(copied->GetSchemaManager()->CopySchemasFrom(nullptr));
  EXPECT_TRUE(copied->GetSchemaManager()->CopySchemasFrom(reloaded.get()));
  ASSERT_NE(copied->GetSchemaManager()->FindSchema("walls"), nullptr);
  EXPECT_EQ(Describe(*copied->GetSchemaManager()->FindSchema("walls")), described);
  // Copying a second time succeeds but adds nothing, as the name is already there.
  EXPECT_TRUE(copied->GetSchemaManager()->CopySchemasFrom(reloaded.get()));
  EXPECT_EQ(copied->GetSchemaManager()->GetCount(), 1);

  EXPECT_EQ(SaveAndReload(model, 13000)->GetSchemaManager()->GetCount(), 0);
}

TEST_F(SchemaPackages, AnIncludedFilesFilterIsPackedAndHoldsAfterTheModelFileIsReadAgain) {
  fs::create_directories("top");
  fs::create_directories("top/sub");
  // The second include names its file in another case and with a backslash.
  WriteTestFile("top/walls.xsd", SchemaDocument(R"(<xs:include schemaLocation="common.xsd"/>
    <xs:include schemaLocation="sub\Extra.XSD"/>)"));
  WriteTestFile("top/common.xsd", SchemaDocument(R"(<xs:complexType name="Note">
    <xs:attribute name="Comment" type="xs:string"/><xs:attribute name="Text" type="xs:string"/>
    </xs:complexType>)"));
  // The filter belongs to the included file and not to the top one, which has none.
  WriteTestFile("top/common.xsd.filter", "Note\n{\nText\n}\n");
  WriteTestFile("top/sub/extra.xsd", SchemaDocument(R"(<xs:complexType name="Extra"/>)"));
  CSchema* imported = Import("top/walls.xsd", kSchemaImported);
  ASSERT_NE(imported, nullptr);
  // The filter reaches past its own file: Extra comes from the other include, has no entry and is
  // therefore filtered.
  EXPECT_THAT(Describe(*imported), ElementsAre("urn:walls:Extra filtered:", "urn:walls:Note: Comment(hidden) Text"));
  ASSERT_TRUE(imported->GetZipFile()->SaveAs("walls.bxc", false));
  EXPECT_THAT(Unpack("walls.bxc"),
              testing::IsSupersetOf({"Schemas/common.xsd", "Schemas/common.xsd.filter", "Schemas/sub/extra.xsd"}));
  fs::remove_all("top");

  ModelPtr reloaded = SaveAndReload(model);
  const CSchema* restored = reloaded->GetSchemaManager()->FindSchema("walls");
  ASSERT_NE(restored, nullptr);
  EXPECT_THAT(Describe(*restored), ElementsAre("urn:walls:Extra filtered:", "urn:walls:Note: Comment(hidden) Text"));
}

TEST_F(SchemaPackages, ALoadCutAmongThePackagesFreesThemAndLeavesNoWorkFolder) {
  ASSERT_NE(ImportWalls(), nullptr);
  // A package that is read unpacks into a work folder of its own.
  const auto work_folders = [] {
    return std::count_if(fs::directory_iterator(TestTempFolder()), {},
                         [](const fs::directory_entry& entry) { return entry.is_directory(); });
  };
  // The imported schema may hold work folders of its own, so the count is compared with this one
  // and not with zero.
  const auto before = work_folders();
  const std::string saved = SaveToBytes(model);
  const size_t first = saved.find("CSchemaZipFile");
  ASSERT_NE(first, std::string::npos);
  // Starts 8 bytes before the first mention of the class and cuts at every later length short of
  // the whole, so the load breaks off at each possible place in the packages.
  for (size_t length = first - 8; length < saved.size(); ++length) {
    ASSERT_EQ(LoadFromBytes(saved.substr(0, length)), nullptr) << length;
    // Checked after every cut, so a leak is reported with the length that caused it.
    ASSERT_EQ(work_folders(), before) << length;
  }
}

TEST_F(SchemaPackages, MembersOneLevelAboveTheTopFolderArePackedAndTwoLevelsFailThePacking) {
  fs::create_directories("a/b/top");
  fs::create_directories("a/b/common");
  WriteTestFile("a/b/common/nearby.xsd", SchemaDocument(R"(<xs:complexType name="Near"/>)"));
  WriteTestFile("a/distant.xsd", SchemaDocument(R"(<xs:complexType name="Far"/>)"));
  WriteTestFile("a/b/top/near.xsd", SchemaDocument(R"(<xs:import schemaLocation="../common/nearby.xsd"/>)"));
  WriteTestFile("a/b/top/far.xsd", SchemaDocument(R"(<xs:import schemaLocation="../../distant.xsd"/>)"));

  CSchema* near = Import("a/b/top/near.xsd", kSchemaImported);
  ASSERT_NE(near, nullptr);
  ASSERT_TRUE(near->GetZipFile()->SaveAs("near_copy.bxc", false));
  // Members lie under Schemas in the package. One level up from there is the root of the package,
  // so ../common/nearby.xsd ends as common/nearby.xsd and is still inside.
  EXPECT_THAT(Unpack("near_copy.bxc"), testing::Contains("common/nearby.xsd"));
  // Frees the name, which would otherwise make the second import fail as already known.
  ASSERT_TRUE(Manager().RemoveSchema("near"));
  CSchema* again = Import("near_copy.bxc", kSchemaImported);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->FindType("Near"), nullptr);

  // Two levels up from Schemas would lie outside the package, so the whole import fails and no
  // file may appear in the temporary folder.
  Import("a/b/top/far.xsd", kSchemaUnreadable);
  EXPECT_FALSE(fs::exists(TestTempFolder() / "distant.xsd"));
  EXPECT_TRUE(fs::is_empty(TestTempFolder()) || !fs::exists(TestTempFolder() / "distant.xsd"));
}

/// A sound package of walls, unpacked into "parts" for a test to spoil.
class SpoiledPackages : public SchemaPackages {
 protected:
  void SetUp() override {
    ASSERT_NE(ImportWalls(), nullptr);
    // The tests import changed packages of the same schema, so its name must be free again.
    ASSERT_TRUE(Manager().RemoveSchema("walls"));
    Unpack("walls.bxc");
    // A valid schema with a type of its own: if a package did reach this file, the type Secret
    // would turn up in the result.
    WriteTestFile(TestTempFolder() / "sentinel.xsd", SchemaDocument(R"(<xs:complexType name="Secret"/>)"));
  }
  // After each test the sentinel must still have its content, whatever the package tried to write.
  void TearDown() override { EXPECT_THAT(ReadTestFile(TestTempFolder() / "sentinel.xsd"), HasSubstr("Secret")); }

  void Replace(const char* part, const std::string& from, const std::string& to) {
    std::string text = ReadTestFile(std::string("parts/") + part);
    const size_t at = text.find(from);
    // A text that is not found would leave the package sound and make the test meaningless.
    ASSERT_NE(at, std::string::npos);
    WriteTestFile(std::string("parts/") + part, text.replace(at, from.size(), to));
  }
};

TEST_F(SpoiledPackages, AnEntryThatLeavesTheWorkFolderFailsTheLoad) {
  // An entry named "../sentinel.xsd": the package may not write beside its work folder.
  WriteTestFile("sentinel.xsd", "overwritten");
  quillo::zip::Zipper zipper("evil.bxc", "parts", false);
  ASSERT_TRUE(zipper.AddFolder("parts", true));
  // Relative to the folder parts this path gives the entry name ../sentinel.xsd.
  ASSERT_TRUE(zipper.AddFile("parts/../sentinel.xsd", true));
  ASSERT_TRUE(zipper.Close());
  Import("evil.bxc", kSchemaUnreadable);
  EXPECT_THAT(ReadTestFile(TestTempFolder() / "sentinel.xsd"), HasSubstr("Secret"));
}

TEST_F(SpoiledPackages, AnEntryThatLeavesTheWorkFolderInAModelFileDropsThePackage) {
  WriteTestFile("sentinel.xsd", "overwritten");
  quillo::zip::Zipper zipper("evil.bxc", "parts", false);
  ASSERT_TRUE(zipper.AddFolder("parts", true));
  ASSERT_TRUE(zipper.AddFile("parts/../sentinel.xsd", true));
  ASSERT_TRUE(zipper.Close());
  CSchema* walls = ImportWalls();
  ASSERT_NE(walls, nullptr);
  // Swaps the sound package for the altered one, so that saving the model stores the altered one
  // with the schema.
  walls->SetZipFile(new CSchemaZipFile("evil.bxc"));
  // Makes sure that the altered package was really read; an empty one would also be dropped and
  // prove nothing.
  ASSERT_GT(walls->GetZipFile()->GetSize(), 0);

  ModelPtr reloaded = SaveAndReload(model);
  // The model itself must still load; only the schema with the bad package is left out.
  ASSERT_NE(reloaded, nullptr);
  EXPECT_TRUE(reloaded->GetSchemaManager()->IsEmpty());
  EXPECT_THAT(ReadTestFile(TestTempFolder() / "sentinel.xsd"), HasSubstr("Secret"));
}

TEST_F(SpoiledPackages, AnXsdFileOutsideThePackageCountsAsMissing) {
  // The main part names the schema file relative to the package root, so one level up already
  // leads to the sentinel.
  Replace("document.xml", "Schemas/walls.xsd", "../sentinel.xsd");
  Repack("evil.bxc");
  Import("evil.bxc", kSchemaUnreadable);
  EXPECT_TRUE(Manager().IsEmpty());
}

TEST_F(SpoiledPackages, ImportsAndIncludesOutsideThePackageCountAsMissing) {
  // The path starts from Schemas: the first step up reaches the work folder and the second the
  // temporary folder with the sentinel.
  Replace("Schemas/walls.xsd", "<xs:element", R"(<xs:include schemaLocation="../../sentinel.xsd"/><xs:element)");
  Repack("included.bxc");
  // A missing include is passed over: the import succeeds with Wall and without Secret.
  CSchema* schema = Import("included.bxc", kSchemaImported);
  ASSERT_NE(schema, nullptr);
  EXPECT_NE(schema->FindType("Wall"), nullptr);
  EXPECT_EQ(schema->FindType("Secret"), nullptr);
  ASSERT_TRUE(Manager().RemoveSchema("walls"));

  // The part still has the include from the step above, which serves as the place to insert the
  // import. Unlike a missing include, a missing import fails the whole schema.
  Replace("Schemas/walls.xsd", "<xs:include", R"(<xs:import schemaLocation="../../sentinel.xsd"/><xs:include)");
  Repack("imported.bxc");
  Import("imported.bxc", kSchemaNotLocal);
}

}  // namespace
