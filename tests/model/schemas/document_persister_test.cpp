/*
 * Drives DocumentPersister through Note, a small subclass, and checks the packages it writes and
 * reads back. During a save the write hooks of the note put its content into a work folder, whose
 * parts end up in a zip archive; a load unpacks an archive and hands the parts to the read hooks.
 * Several tests unpack a sound package, change one part and pack it again to see what a load
 * accepts. A manual clock fixes the time where a test compares times, and an empty temporary
 * folder proves that the work folders were cleared away.
 */
#include "model/schemas/document_persister.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "quillo/os/file_system.h"
#include "quillo/os/folder_listing.h"
#include "quillo/xml/namespace_conversion_map.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/zip/unzipper.h"
#include "quillo/zip/zipper.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// Unix seconds of 2020-01-01T12:00:00 UTC: midnight is 1577836800 and twelve hours add 43200.
constexpr int64_t kNoonOfNewYear2020 = 1'577'880'000;

/// A text with a thumbnail and one referenced file.
class Note : public DocumentPersister {
 public:
  Note() : DocumentPersister({"note", GetDocumentXmlFileName(), "n", "urn:note", "note.xsd"}) {}
  using DocumentPersister::SetExtensionType;
  using DocumentPersister::SetNamespaceAliases;

  // Holds a non-ASCII letter and characters that XML has to escape, so writing it exercises both
  // encoding and escaping.
  quillo_ustring text = "é <&>";
  std::string thumbnail = "picture";
  std::string attachment = "bricks";
  bool writable = true;

 private:
  // The element reaches the properties part once SetExtensionType has declared urn:extra. With the
  // prefix x, true comes out as an x:flag element holding 1.
  void WriteExtensionContent(IXMLOutput& output) override { output.WriteLeaf("urn:extra:flag", true); }
  bool WriteThumbnail(const quillo_ustring& path) override {
    return utils::WriteFile(thumbnail.data(), thumbnail.size(), path);
  }
  bool WriteMainObject(IXMLOutput& output) override {
    bool is_new = false;
    // GetCurrent is the persister being saved, here this note. The attachment is the first
    // reference of the save and gets number 1, so brick.jpg becomes brick_1.jpg, the name that
    // ReadMainObject relies on.
    const quillo_ustring name = GetReferencePath(GetCurrent()->AddReference(&attachment, is_new, "C:\\a\\brick.jpg"));
    WriteTestFile((GetReferencesFolder() + "/" + name).ToUTF8(), attachment);
    output.WriteLeaf("urn:note:text", text);
    // False makes the save fail at a point where the attachment and the text have already been
    // written.
    return writable;
  }
  bool ReadThumbnail(const quillo_ustring& path) override {
    thumbnail = ReadTestFile(path.ToUTF8());
    return true;
  }
  bool ReadMainObject(IXMLInput& input) override {
    attachment = ReadTestFile(GetCurrent()->GetReferencesFolder().ToUTF8() + "/brick_1.jpg");
    return input.ReadLeaf("urn:note:text", text);
  }
};

void Unpack(const quillo_ustring& package) {
  // Parts left from an earlier package would otherwise be listed or read as if they belonged to
  // this one.
  fs::remove_all("parts");
  // A failed assertion ends this helper alone; the calling test goes on.
  ASSERT_GT(zip::ExtractArchive(package, "./parts"), 0);
}

/// Writes "edited.zip": a sound package in one of whose parts a text was replaced. Without a text the part is left out.
void WriteEditedPackage(const std::string& part, const quillo_ustring& from = {}, const quillo_ustring& to = {}) {
  ASSERT_TRUE(Note().SaveToFile("sound.zip"));
  Unpack("sound.zip");
  quillo_ustring text = ReadTestFile("parts/" + part);
  fs::remove("parts/" + part);
  // The part is already gone from the folder here and comes back only with its replaced text, so
  // an empty search text leaves it out of the archive.
  if (!from.IsEmpty()) {
    ASSERT_GT(text.Replace(from, to), 0);
    WriteTestFile("parts/" + part, text.ToUTF8());
  }
  // The zipper is a temporary, destroyed at the end of this statement and so before a test opens
  // the archive.
  ASSERT_TRUE(zip::Zipper("edited.zip", "parts", false).AddFolder("parts", true));
}

TEST(DocumentPersister, WritesItsPartsAndCountsRevisions) {
  platform::ScopedManualClock clock(kNoonOfNewYear2020);
  Note note;
  note.GetProperties().SetTitle("Title");
  ASSERT_TRUE(note.SaveToFile("note.zip"));
  Unpack("note.zip");
  std::vector<quillo_ustring> files;
  utils::ListFolder("parts", files, true);
  // The listing goes into subfolders, and ElementsAre wants exactly these files in this order, so
  // a stray part fails the test too.
  EXPECT_THAT(files, ElementsAre("parts/doc_thumbnail.png", "parts/document.xml", "parts/documentProperties.xml",
                                 "parts/ref/brick_1.jpg", "parts/references.xml"));
  EXPECT_THAT(ReadTestFile("parts/document.xml"), HasSubstr(R"(xsi:schemaLocation="urn:note note.xsd")"));
  EXPECT_THAT(ReadTestFile("parts/documentProperties.xml"), HasSubstr("<dp:revision>0</dp:revision>"));

  // 61 seconds change both the minute and the second: created stays at 12:00:00 while modified
  // moves to 12:01:01, and the revision goes from 0 to 1.
  clock.Advance(61);
  note.SetExtensionType({"", "", "x", "urn:extra", "extra.xsd"});
  ASSERT_TRUE(note.SaveToFile("note.zip"));
  Unpack("note.zip");
  for (const char* expected :
       {R"(xsi:schemaLocation="urn:extra extra.xsd")", "<x:flag>1</x:flag><dp:title>Title</dp:title>",
        "<dp:revision>1</dp:revision><dp:created>2020-01-01T12:00:00Z</dp:created>"
        "<dp:modified>2020-01-01T12:01:01Z</dp:modified>",
        R"(<dp:generator dp:name="unknown" dp:version="0")"}) {
    EXPECT_THAT(ReadTestFile("parts/documentProperties.xml"), HasSubstr(expected));
  }
  // The note is still alive here, so the save itself must have removed its work folder.
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
}

TEST(DocumentPersister, TimesHoldTheLocalFieldsAndAZ) {
  // Whatever the machine's own zone.
  const ScopedEnvironment zone("TZ", "EST5EDT");
  // Noon UTC is 07:00 in this zone in January, and these local fields are what the part holds.
  platform::ScopedManualClock clock(kNoonOfNewYear2020);
  ASSERT_TRUE(Note().SaveToFile("note.zip"));
  Unpack("note.zip");
  EXPECT_THAT(ReadTestFile("parts/documentProperties.xml"),
              HasSubstr("<dp:created>2020-01-01T07:00:00Z</dp:created><dp:modified>2020-01-01T07:00:00Z"));
  // The created time becomes 08:00:00 and loses its Z. It must load as one hour, 3600 seconds,
  // after noon UTC, so the fields are read as local time with or without the letter.
  WriteEditedPackage("documentProperties.xml", "T07:00:00Z</dp:created>", "T08:00:00</dp:created>");
  for (const auto& [package, created] :
       {std::pair{"note.zip", kNoonOfNewYear2020}, std::pair{"edited.zip", kNoonOfNewYear2020 + 3600}}) {
    Note loaded;
    ASSERT_TRUE(loaded.LoadFromFile(package, false)) << package;
    EXPECT_EQ(loaded.GetProperties().GetCreated().GetSeconds(), created) << package;
    EXPECT_EQ(loaded.GetProperties().GetModified().GetSeconds(), kNoonOfNewYear2020) << package;
  }
}

TEST(DocumentPersister, ReadsBackWhatItWroteAndKeepsTheFilesOnRequest) {
  platform::ScopedManualClock clock(kNoonOfNewYear2020);
  Note saved;
  saved.text = "other é <&>";
  saved.attachment = "tiles";
  saved.GetProperties().SetKeywords("a, b");
  // 1.5 has an exact binary form, so the comparison after the round trip can ask for equality.
  saved.GetProperties().SetGeneratorVersion(1.5f);
  fs::create_directory("odd:?");
  ASSERT_TRUE(saved.SaveToFile("odd:?/note.zip"));
  // Sets the time of the load apart from the time of the save, so a created time taken from the
  // clock instead of the file would be 5 seconds off.
  clock.Advance(5);
  {
    Note loaded;
    ASSERT_TRUE(loaded.LoadFromFile("odd:?/note.zip", false));
    EXPECT_EQ(loaded.text, saved.text);
    EXPECT_EQ(loaded.attachment, "tiles");
    EXPECT_EQ(loaded.GetProperties().GetKeywords(), "a, b");
    EXPECT_EQ(loaded.GetProperties().GetGeneratorVersion(), 1.5f);
    EXPECT_EQ(loaded.GetProperties().GetCreated().GetSeconds(), kNoonOfNewYear2020);
    EXPECT_TRUE(fs::is_empty(TestTempFolder()));

    ASSERT_TRUE(loaded.LoadFromFile("odd:?/note.zip", true));
    // A failed load must not disturb the one before it: the kept work folder and the file path
    // still belong to the odd package.
    EXPECT_FALSE(loaded.LoadFromFile("missing.zip", false));
    EXPECT_TRUE(utils::IsFile(loaded.GetWorkFolder() + "/document.xml"));
    EXPECT_EQ(loaded.GetFilePath(), "odd:?/note.zip");
  }
  // The folder kept on request lives as long as its persister; leaving the block destroyed the
  // note and removed the folder.
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
  EXPECT_EQ(DocumentPersister::GetCurrent(), nullptr);
}

TEST(DocumentPersister, AFailedSaveLeavesTheTargetAlone) {
  Note note;
  EXPECT_FALSE(note.SaveToFile("missing/note.zip"));
  WriteTestFile("note.zip", "old");
  note.writable = false;
  EXPECT_FALSE(note.SaveToFile("note.zip"));
  // Writing works again, so only the read-only target can make the next save fail.
  note.writable = true;
  utils::MakeReadOnly("note.zip");
  EXPECT_FALSE(note.SaveToFile("note.zip"));
  EXPECT_EQ(ReadTestFile("note.zip"), "old");
  EXPECT_TRUE(fs::is_empty(TestTempFolder()));
  // The target still holds the three letters "old", which are no archive.
  EXPECT_FALSE(note.LoadFromFile("note.zip", false));
}

TEST(DocumentPersister, ATargetNamedLikeAPartKeepsThatPart) {
  // The package's path, joined to the work folder, names a part that was just written; it stays in the package.
  for (const char* name : {"document.xml", "documentProperties.xml", "references.xml"}) {
    ASSERT_TRUE(Note().SaveToFile(name)) << name;
    Note loaded;
    EXPECT_TRUE(loaded.LoadFromFile(name, false)) << name;
    EXPECT_EQ(loaded.text, Note().text) << name;
  }
}

TEST(DocumentPersister, OnlyTheTimesMayBeMissing) {
  // Each row edits one part of a sound package. An empty search text drops the whole part, and
  // renaming an element makes it missing under the name the load looks for.
  const struct {
    const char *part, *from, *to;
    bool loads;
  } cases[] = {
      {"references.xml", "", "", false},
      {"document.xml", "</note>", "", false},
      {"document.xml", "urn:note", "urn:other", false},
      {"documentProperties.xml", "dp:generator", "dp:other", false},
      {"documentProperties.xml", "dp:revision", "dp:other", false},
      {"documentProperties.xml", "dp:creator", "dp:other", false},
      {"documentProperties.xml", "dp:created", "dp:other", true},
  };
  for (const auto& row : cases) {
    WriteEditedPackage(row.part, row.from, row.to);
    EXPECT_EQ(Note().LoadFromFile("edited.zip", false), row.loads) << row.part << ' ' << row.from;
  }
}

TEST(DocumentPersister, AliasesAdmitAnotherHost) {
  WriteEditedPackage("documentProperties.xml", kCanonicalNamespaceHost, kAlternateNamespaceHost);
  Note note;
  // The aliases have to be in place before the load, which then accepts the alternate host in the
  // properties part.
  note.SetNamespaceAliases(QuilloNamespaceConversionMap::Get());
  EXPECT_TRUE(note.LoadFromFile("edited.zip", false));
}

TEST(DocumentPersister, AThumbnailNameCannotLeadOutOfThePackage) {
  WriteEditedPackage("documentProperties.xml", "doc_thumbnail.png", "..\\sentinel");
  // The file lies directly in the temporary folder, where a name leading one level up from a work
  // folder would end.
  WriteTestFile(TestTempFolder() / "sentinel", "secret");
  Note note;
  ASSERT_TRUE(note.LoadFromFile("edited.zip", false));
  // The default value is still there, so the thumbnail was not read from the sentinel. Saving
  // again must not write through the loaded name either.
  EXPECT_EQ(note.thumbnail, "picture");
  ASSERT_TRUE(note.SaveToFile("again.zip"));
  EXPECT_EQ(ReadTestFile(TestTempFolder() / "sentinel"), "secret");
}

TEST(DocumentPersister, NumbersEachReferenceOnce) {
  Note note;
  int things[2] = {};
  bool is_new = false;
  EXPECT_EQ(note.AddReference(&things[0], is_new, ""), 1u);
  EXPECT_EQ(note.AddReference(&things[1], is_new, "a/brick.old.jpg"), 2u);
  EXPECT_TRUE(is_new);
  // A known address gets its old number back and the new path is ignored, so reference 1 still has
  // an empty path below.
  EXPECT_EQ(note.AddReference(&things[0], is_new, "late.png"), 1u);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(note.GetReferencePath(1), "");
  // Only the last extension is split off: brick.old.jpg with number 2 gives brick.old, _2 and
  // .jpg.
  EXPECT_EQ(note.GetReferencePath(2), "brick.old_2.jpg");

  // The object had number 2 until now; after this call the lookups by number and by address both
  // go by 7.
  note.SetReferenceId(7, &things[1]);
  EXPECT_EQ(note.FindReferenceId(7u), &things[1]);
  EXPECT_EQ(note.FindReferenceId(&things[1]), 7u);
  note.ResetPackage();
  EXPECT_EQ(note.FindReferenceId(7u), nullptr);
  // The reset forgot the objects and the counter, so numbering starts at 1 again.
  EXPECT_EQ(note.AddReference(&things[1], is_new, ""), 1u);
}

}  // namespace
}  // namespace quillo
