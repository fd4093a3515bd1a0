/*
 * Covers the stored form of a schema package and of the older file and filter records, together
 * with loading a package from disk and saving it. The tests build or spell out the bytes of an
 * archive, run Serialize over them and compare what arrives. Those on bad input check that a
 * negative length is told apart from a length that runs past the end.
 */
#include "model/schemas/schema_zip_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/schemas/schema_file.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/test_folder.h"

namespace {

using mfc::ArchiveCause;

std::string BytesOf(const CSchemaZipFile& package) {
  return {reinterpret_cast<const char*>(package.GetData()), static_cast<size_t>(package.GetSize())};
}

TEST(SchemaZipFile, TheRecordIsTwoTextsALengthAndTheBytesAndComesBackWhole) {
  // The octal escapes stop at the letter a, so the literal is seven bytes: P, K, 3, 4, a, b, c.
  WriteTestFile(TestFolder() / "lib" / "walls.bxc", "PK\3\4abc");
  CSchemaZipFile package((TestFolder() / "lib" / "walls.bxc").string());
  ASSERT_EQ(package.GetSize(), 7);
  EXPECT_EQ(package.GetName(), "walls");

  const Bytes record = StoreToBytes([&](CArchive& archive) { package.Serialize(archive); });
  // The name "walls" as a text of the archive, then the length, then the bytes.
  EXPECT_THAT(ToHex(record), testing::EndsWith("05 77 00 61 00 6C 00 6C 00 73 00 07 00 00 00 50 4B 03 04 61 62 63"));

  CSchemaZipFile copy;
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { copy.Serialize(archive); }), 0U);
  EXPECT_EQ(BytesOf(copy), "PK\3\4abc");
  EXPECT_EQ(copy.GetFolder(), package.GetFolder());
  EXPECT_EQ(copy.GetPackagePath(), package.GetPackagePath());
}

TEST(SchemaZipFile, ANegativeOrOverlongLengthFailsTheLoad) {
  // Two empty texts, then the length.
  const struct {
    // Lengths are 32-bit with the low byte first: FF FF FF FF is -1, and FF FF FF 7F is 2147483647
    // with two bytes behind it.
    const char* hex;
    ArchiveCause cause;
  } cases[] = {
      {"00 00 FF FF FF FF", ArchiveCause::kBadData},
      {"00 00 FF FF FF 7F 01 02", ArchiveCause::kEndOfFile},
  };
  for (const auto& [hex, cause] : cases) {
    CSchemaZipFile package;
    EXPECT_EQ(LoadFailure(FromHex(hex), [&](CArchive& archive) { package.Serialize(archive); }), cause) << hex;
    // A failed load must not leave the claimed length behind, since the size describes the bytes
    // that GetData points to.
    EXPECT_EQ(package.GetSize(), 0) << hex;
  }
}

TEST(SchemaZipFile, AnEmptyOrMissingFileGivesNoBytes) {
  WriteTestFile(TestFolder() / "empty.bxc", "");
  for (const char* name : {"empty.bxc", "missing.bxc"}) {
    CSchemaZipFile package((TestFolder() / name).string());
    // A file of zero bytes is treated like one that does not exist: no data and no name, though a
    // path was given.
    EXPECT_EQ(package.GetSize(), 0) << name;
    EXPECT_EQ(package.GetData(), nullptr) << name;
    EXPECT_TRUE(package.GetName().IsEmpty()) << name;
  }
}

TEST(SchemaZipFile, SavingKeepsABxcExtensionInAnyCaseAndAddsItToAnyOther) {
  WriteTestFile(TestFolder() / "in.bxc", "zip");
  CSchemaZipFile package((TestFolder() / "in.bxc").string());
  // The folder out is not made here, so SaveAs has to create it.
  for (const auto& [given, written] : {std::pair("out/a.BXC", "out/a.BXC"), std::pair("out/b.zip", "out/b.zip.bxc")}) {
    ASSERT_TRUE(package.SaveAs((TestFolder() / given).string(), false)) << given;
    EXPECT_EQ(ReadTestFile(TestFolder() / written), "zip") << given;
  }
  // With false as the second argument the object keeps its own name; the call with true takes the
  // name of the file it wrote.
  EXPECT_EQ(package.GetName(), "in");
  ASSERT_TRUE(package.SaveAs((TestFolder() / "kept").string(), true));
  EXPECT_EQ(package.GetName(), "kept");
  // A folder that cannot be made leaves the object as it was.
  WriteTestFile(TestFolder() / "file", "");
  EXPECT_FALSE(package.SaveAs((TestFolder() / "file" / "x.bxc").string(), true));
  EXPECT_EQ(package.GetName(), "kept");
}

TEST(SchemaFile, TheOldRecordIsReadWithItsFilterAndStoringWritesNothing) {
  // Two texts "a" and "b", three bytes, two empty lists, a filter: its class record, a text "f" and no bytes.
  const Bytes record = StoreToBytes([](CArchive& archive) {
    archive << quillo_ustring("a") << quillo_ustring("b");
    archive.WriteInt(3);
    archive.Write("xyz", 3);
    archive.WriteInt(0);
    archive.WriteInt(0);
    // The flag announces that a filter follows; with false the record ends here.
    archive.WriteBool(true);
    archive.WriteClass(&CSchemaFilterFile::kClass);
    archive << quillo_ustring("f");
    archive.WriteInt(0);
  });
  CSchemaFile file;
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { file.Serialize(archive); }), 0U);
  EXPECT_EQ(file.GetSecondText(), "b");
  EXPECT_EQ(file.GetBytes().size(), 3U);
  ASSERT_NE(file.GetFilter(), nullptr);
  EXPECT_EQ(file.GetFilter()->GetText(), "f");

  EXPECT_TRUE(StoreToBytes([&](CArchive& archive) { file.Serialize(archive); }).empty());
}

TEST(SchemaFile, ANestedFileMayBeNamedAgainByALaterReference) {
  // One nested file in the first list, named again in both lists: each reference is its index.
  const CSchemaFile named;
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    archive << quillo_ustring("a") << quillo_ustring("b");
    archive.WriteInt(0);
    archive.WriteInt(2);
    archive.WriteClass(&CSchemaFile::kClass);
    // The object has to take its index after its class and before its fields, in the order in
    // which reading assigns them; otherwise the later references would carry another number.
    archive.MapObject(&named);
    archive << quillo_ustring("c") << quillo_ustring("d");
    for (int32_t field : {0, 0, 0}) archive.WriteInt(field);
    archive.WriteBool(false);
    archive.WriteObject(&named);
    archive.WriteInt(1);
    archive.WriteObject(&named);
    archive.WriteBool(false);
  });
  CSchemaFile file;
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { file.Serialize(archive); }), 0U);
  // The nested file has a second text of its own, "d", which must not replace that of the outer
  // one.
  EXPECT_EQ(file.GetSecondText(), "b");
  EXPECT_EQ(file.GetFilter(), nullptr);
}

TEST(SchemaFile, ANegativeLengthOrCountFailsTheOldRecordsAndAnOverlongOneEndsTheFile) {
  // Empty texts (two for a file, one for a filter), then the length of the bytes; for a file also the first of its
  // two counts of nested files.
  const struct {
    // FE FF FF FF is -2, standing where the first count of nested files is read, after a byte
    // length of 0.
    const char* hex;
    bool filter;
    ArchiveCause cause;
  } cases[] = {
      {"00 00 FF FF FF FF", false, ArchiveCause::kBadData},
      {"00 00 00 00 00 00 FE FF FF FF", false, ArchiveCause::kBadData},
      {"00 00 FF FF FF 7F 01", false, ArchiveCause::kEndOfFile},
      {"00 FF FF FF FF", true, ArchiveCause::kBadData},
      {"00 FF FF FF 7F 01", true, ArchiveCause::kEndOfFile},
  };
  for (const auto& [hex, filter, cause] : cases) {
    SCOPED_TRACE(hex);
    if (filter) {
      CSchemaFilterFile file;
      EXPECT_EQ(LoadFailure(FromHex(hex), [&](CArchive& archive) { file.Serialize(archive); }), cause);
      EXPECT_TRUE(file.GetBytes().empty());
    } else {
      CSchemaFile file;
      EXPECT_EQ(LoadFailure(FromHex(hex), [&](CArchive& archive) { file.Serialize(archive); }), cause);
    }
  }
}

}  // namespace
