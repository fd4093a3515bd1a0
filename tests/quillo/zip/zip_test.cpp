#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/file.h"
#include "platform/file_system.h"
#include "quillo/zip/crc32.h"
#include "quillo/zip/unzipper.h"
#include "quillo/zip/zipper.h"
#include "tests/support/test_folder.h"

namespace quillo::zip {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

quillo_ustring At(const char* name) { return (TestFolder() / name).string(); }

std::vector<std::string> EntryNames(const char* path) {
  std::vector<std::string> names;
  unzFile archive = unzOpen(path);
  for (int found = unzGoToFirstFile(archive); found == UNZ_OK; found = unzGoToNextFile(archive)) {
    char name[512];
    unz_file_info info;
    unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    names.emplace_back(name);
  }
  unzClose(archive);
  return names;
}

/// Writes "raw.zip" with one uncompressed entry that holds "payload".
void WriteRawArchive(const std::string& name, uLong attributes = 0) {
  zip_fileinfo info{};
  info.external_fa = attributes;
  zipFile archive = zipOpen("raw.zip", APPEND_STATUS_CREATE);
  zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, /*method=*/0, /*level=*/0);
  zipWriteInFileInZip(archive, "payload", 7);
  zipClose(archive, nullptr);
}

TEST(Zip, ATreeComesBackWithItsBytesAndTimes) {
  constexpr int64_t kTime = 1394014831;
  std::string large(100000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * i % 251);
  WriteTestFile("wh?t/tree/süb/größe.bin", large);
  WriteTestFile("wh?t/tree/empty.txt", "");
  fs::create_directory("wh?t/tree/hollow");
  platform::SetFileTimes("wh?t/tree/empty.txt", kTime, kTime);

  ASSERT_TRUE(Zipper::ZipFolder(At("wh?t/tree"), At("wh?t/tree"), false, true));
  EXPECT_THAT(EntryNames("wh?t/tree.zip"), ElementsAre("empty.txt", "süb/größe.bin"));
  // An independent reader checks the structure and every entry's CRC.
  EXPECT_EQ(std::system("unzip -tqq 'wh?t/tree.zip' >/dev/null 2>&1"), 0);
  ASSERT_EQ(ExtractArchive(At("wh?t/tree.zip"), At("wh?t/out")), 2);
  EXPECT_TRUE(ReadTestFile("wh?t/out/süb/größe.bin") == large);
  EXPECT_NEAR(platform::GetFileStatus("wh?t/out/empty.txt")->modification_time, kTime, 2);
}

TEST(Zip, OnlyReadableFilesThatAreNotExcludedAreAdded) {
  WriteTestFile("tree/sub/a.txt", "a");
  WriteTestFile("tree/b.txt", "b");
  WriteTestFile("outside.txt", "c");
  Zipper zipper(At("a.zip"), At("tree"), /*append=*/true, {At("tree/B.TXT")});
  EXPECT_TRUE(zipper.AddFolder(At("tree"), /*keep_folders=*/false));
  EXPECT_TRUE(zipper.AddFolder(At("missing"), true));
  EXPECT_FALSE(zipper.AddFile(At("missing"), true));
  ASSERT_TRUE(zipper.Open(At("a.zip"), At("tree"), /*append=*/true));
  EXPECT_TRUE(zipper.AddFile(At("outside.txt"), true));
  EXPECT_TRUE(zipper.Close());
  EXPECT_THAT(EntryNames("a.zip"), ElementsAre("a.txt", At("outside.txt").ToUTF8().substr(1)));
  EXPECT_FALSE(Zipper(At("missing/a.zip"), "", false).AddFile(At("outside.txt"), true));
}

TEST(Zip, OneEntryIsFoundInAnyCase) {
  WriteRawArchive("Thumb.png", /*attributes=*/1);
  Unzipper unzipper(At("raw.zip"));
  std::ostringstream stream;
  EXPECT_FALSE(unzipper.ExtractEntryToStream("other.png", stream));
  EXPECT_TRUE(unzipper.ExtractEntryToStream("thumb.PNG", stream));
  EXPECT_EQ(stream.str(), "payload");
  EXPECT_FALSE(fs::exists("Thumb.png"));
  stream.setstate(std::ios::badbit);
  EXPECT_FALSE(unzipper.ExtractEntryToStream("Thumb.png", stream));

  ASSERT_TRUE(Unzipper::ExtractEntry(At("raw.zip"), "Thumb.png", At("out")));
  EXPECT_FALSE(platform::GetFileStatus("out/Thumb.png")->writable);
}

TEST(Zip, NamesThatLeaveTheFolderCreateNothing) {
  const std::string names[] = {"../x", "a/../../x", "a\\..\\..\\x", "../x/", "\\x", "C:x", At("x").ToUTF8(), "\xFF"};
  for (const std::string& name : names) {
    WriteRawArchive(name);
    EXPECT_EQ(Unzipper(At("raw.zip"), At("out")).ExtractCurrent(), Unzipper::kFailed) << name;
    EXPECT_EQ(ExtractArchive(At("raw.zip"), At("in/out")), 0) << name;
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator("."), {}), 3) << name;
  }
}

TEST(Zip, FolderEntriesAndLongNamesAreExtracted) {
  WriteRawArchive("a/..b/");
  EXPECT_EQ(ExtractArchive(At("raw.zip"), At("out")), 1);
  EXPECT_TRUE(fs::is_directory("out/a/..b"));
  WriteRawArchive(std::string(300, 'n'));
  EXPECT_EQ(ExtractArchive(At("raw.zip"), At("out")), 1);
  EXPECT_EQ(ReadTestFile("out/" + std::string(255, 'n')), "payload");
}

TEST(Zip, DamageAndBlockedDestinationsAreFailures) {
  WriteRawArchive("entry");
  fs::create_directories("blocked/entry");
  EXPECT_EQ(Unzipper(At("raw.zip"), At("blocked")).ExtractCurrent(), Unzipper::kFailed);

  std::string bytes = ReadTestFile("raw.zip");
  bytes[bytes.find("payload")] = 'P';
  WriteTestFile("raw.zip", bytes);
  EXPECT_EQ(Unzipper(At("raw.zip"), At("out")).ExtractCurrent(), Unzipper::kWrongCrc);
  EXPECT_EQ(ExtractArchive(At("raw.zip"), At("out")), 0);
  EXPECT_FALSE(Unzipper::ExtractEntry(At("missing.zip"), "entry", At("out")));
}

TEST(Zip, AnEmptyArchiveGivesZeroButCreatesTheFolder) {
  ASSERT_TRUE(Zipper(At("empty.zip"), "", false).Close());
  EXPECT_EQ(ExtractArchive(At("empty.zip"), At("out")), 0);
  EXPECT_TRUE(fs::is_directory("out"));
}

TEST(Crc32, ContinuesOverPieces) {
  EXPECT_EQ(ComputeCrc32(7, nullptr, 0), 0u);
  EXPECT_EQ(ComputeCrc32(ComputeCrc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

}  // namespace
}  // namespace quillo::zip
