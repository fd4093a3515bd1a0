/*
 * Runs the file and folder functions against a real disk, with relative paths that resolve in the
 * current folder. A test typically plants files with WriteTestFile, calls the functions and
 * compares what is left through Listing and ReadTestFile. Listings of "." are compared in full and
 * in order, so a test must start in an empty current folder, and a leftover draft or folder shows
 * up as a failure.
 */
#include "quillo/os/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file.h"
#include "quillo/os/folder_listing.h"
#include "quillo/os/path.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// Follows links, and gives the permission bits as a number that compares with octal literals such
// as 0640.
int ModeOf(const quillo_ustring& path) { return static_cast<int>(fs::status(path.ToUTF8()).permissions()); }

// A recursive listing names files and links but not the folders it enters; a flat one names the
// folders too.
std::vector<quillo_ustring> Listing(const quillo_ustring& folder, bool recursive = true) {
  std::vector<quillo_ustring> paths;
  ListFolder(folder, paths, recursive);
  return paths;
}

TEST(FileSystem, TheEmptyPathIsNeverTouched) {
  WriteTestFile("d/f", "x");
  // Each chain of || goes on only while the calls return false, so every call runs exactly when
  // all before it have refused.
  EXPECT_FALSE(FileExists("") || CreateFolderPath("") || RemoveFolder("", true) || WriteFile("x", 1, ""));
  EXPECT_FALSE(ReplaceFile("d/f", "") || RenameFolder("d", "") || CopyFile("d/f", "", false) || OpenFile("", "wb"));
  EXPECT_THAT(Listing(""), ElementsAre());
  // The empty path lists nothing although "." does: it does not stand for the current folder.
  EXPECT_THAT(Listing("."), ElementsAre("./d/f"));
}

TEST(FileSystem, ReadOnlyBindsEveryUserButNotDeletion) {
  WriteTestFile("f", "old");
  WriteTestFile("g", "new");
  ASSERT_TRUE(MakeReadOnly("f"));
  // Permission bits alone do not stop root from writing, so these refusals must also hold when the
  // tests run as root.
  EXPECT_FALSE(IsWritable("f"));
  EXPECT_FALSE(CopyFile("g", "f", false));
  EXPECT_FALSE(MakeReadOnly(".") || MakeWritable("missing"));
  // The result is 1 for a read-only file, a missing one and a folder alike, so it does not tell
  // whether anything was deleted. The listing does.
  for (const char* path : {"f", "missing", "."}) EXPECT_EQ(DeleteFile(path), 1);
  EXPECT_THAT(Listing("."), ElementsAre("./g"));
}

TEST(FileSystem, AReplacedFileKeepsItsPermissionsAndSurvivesFailure) {
  WriteTestFile("target.txt", "old");
  fs::permissions("target.txt", fs::perms{0640});
  EXPECT_FALSE(ReplaceFile("missing", "target.txt"));
  // Source and target are the same file here; that counts as success and must not delete it.
  EXPECT_TRUE(ChangeExtension("target.txt", "txt"));
  // The writer gets the path of a draft. When it returns false the target keeps its old content,
  // and the last listing shows that the draft is gone too.
  EXPECT_FALSE(platform::WriteThenReplace("target.txt", [](const std::string& draft) {
    WriteTestFile(draft, "half");
    return false;
  }));
  EXPECT_EQ(ReadTestFile("target.txt"), "old");

  WriteTestFile("target.new", "new");
  EXPECT_TRUE(ChangeExtension("target.new", ".txt"));
  EXPECT_EQ(ReadTestFile("target.txt"), "new");
  // The mode is that of the replaced target, not that of target.new.
  EXPECT_EQ(ModeOf("target.txt"), 0640);
  EXPECT_THAT(Listing("."), ElementsAre("./target.txt"));
}

TEST(FileSystem, FilesAndFoldersMoveAcrossFileSystems) {
  quillo_ustring other = "brixelon-test-";
  // /dev/shm is usually a file system of its own, where a plain rename to the current folder fails
  // and the content has to be copied. With the temporary folder as a fallback both may lie on one
  // file system. The call takes the prefix in `other` and puts the full path there.
  ASSERT_TRUE(CreateTimestampFolder(IsWritable("/dev/shm") ? "/dev/shm" : GetTempFolder(), other));
  // Declared after the assertion, so it runs only once the folder exists; it captures by reference
  // and sees the full path.
  const ScopeExit remove([&] { RemoveFolder(other, true); });
  WriteTestFile(other.ToUTF8() + "/f", "new");
  WriteTestFile(other.ToUTF8() + "/d/sub/new", "");
  WriteTestFile("f", "old");
  WriteTestFile("d/old", "");
  // An unusual mode that a new file would hardly get by default, so finding it again shows that it
  // was carried over from the old f.
  fs::permissions("f", fs::perms{0604});

  EXPECT_TRUE(ReplaceFile(other + "/f", "f"));
  EXPECT_TRUE(RenameFolder(other + "/d", "d"));
  EXPECT_EQ(ReadTestFile("f"), "new");
  EXPECT_EQ(ModeOf("f"), 0604);
  // d/old is gone: the moved folder replaces the target and is not merged into it.
  EXPECT_THAT(Listing("."), ElementsAre("./d/sub/new", "./f"));
  EXPECT_THAT(Listing(other, false), ElementsAre());
}

TEST(FileSystem, AReplacedFolderSurvivesFailure) {
  WriteTestFile("target/inner/old", "");
  WriteTestFile("source/new", "");
  EXPECT_FALSE(RenameFolder("missing", "target"));
  // Clearing the target first would delete the source, which lies within it.
  EXPECT_FALSE(RenameFolder("target/inner", "target"));
  EXPECT_FALSE(RenameFolder("target", "target/inner"));
  // One folder under two spellings: comparing the texts would miss this, and replacing the target
  // would destroy the source.
  EXPECT_TRUE(RenameFolder("target", "./target"));
  EXPECT_THAT(Listing("."), ElementsAre("./source/new", "./target/inner/old"));
  EXPECT_TRUE(RenameFolder("source", "target/"));
  EXPECT_THAT(Listing("."), ElementsAre("./target/new"));
}

TEST(FileSystem, CreatesFoldersWithTheirParents) {
  EXPECT_TRUE(CreateFolderPath(".\\a\\b/c/"));
  EXPECT_TRUE(fs::is_directory("a/b/c"));
  // This folder exists under a name with characters that are replaced in new names, and must be
  // entered as it is.
  WriteTestFile("odd:?/file", "");
  EXPECT_TRUE(CreateFolderPath("odd:?/x/y"));
  EXPECT_TRUE(fs::is_directory("odd:?/x/y"));
  // The first two lack the leading "./" and name a first folder that does not exist. No folder Q:
  // exists either, and in the last path a file stands where a folder is needed.
  for (const char* path : {"bare", "bare/x", "Q:/x", "odd:?/file/x"}) EXPECT_FALSE(CreateFolderPath(path)) << path;
  EXPECT_THAT(Listing(".", false), ElementsAre("./a", "./odd:?"));
}

TEST(FileSystem, WalksFollowNoLinkAndSkipIllFormedNames) {
  // A lone byte FF is not valid UTF-8, so that folder is missing from the listing below. The last
  // path has a folder whose whole name is one backslash.
  for (const char* path : {"outside/kept", "tree/b/x.TXT", "tree/a.txt", "tree/\xFF/f", "tree/\\/c"})
    WriteTestFile(path, "");
  // The target of a link is resolved from the link's own folder, so this leads to the outside
  // folder next to tree.
  fs::create_directory_symlink("../outside", "tree/link");
  EXPECT_THAT(Listing("tree/"), ElementsAre("tree/\\/c", "tree/a.txt", "tree/b/x.TXT", "tree/link"));

  std::vector<quillo_ustring> paths = {"stale"};
  // This call drops "stale", while the next one keeps what it finds: tree/a.txt can only come from
  // here. The match of x.TXT shows that case does not count in extensions.
  ListFolderFiltered("tree", "txt", paths, true, true);
  ListFilesWithExtension("tree/b", "txt", paths);
  EXPECT_THAT(paths, ElementsAre("tree/a.txt", "tree/b/x.TXT"));
  EXPECT_TRUE(IsFileInFolder("tree")(paths[0]));
  // Only direct children count as in the folder; tree/b/x.TXT lies one level deeper.
  EXPECT_FALSE(IsFileInFolder("tree")(paths[1]));

  quillo_ustring found;
  // The file can be reached only through the link, which the search does not enter.
  EXPECT_FALSE(FindFileInTree("tree", "kept", found));
  EXPECT_TRUE(FindFileInTree("tree", "x.TXT", found));
  EXPECT_EQ(found, "tree/b/x.TXT");

  EXPECT_FALSE(RemoveFolder("tree", false));
  // Removal must also take the ill-formed name that the listings skip, and the link itself but not
  // what it points to.
  EXPECT_TRUE(RemoveFolder("tree", true));
  EXPECT_THAT(Listing("."), ElementsAre("./outside/kept"));
}

TEST(FileSystem, CopiesATreeAndGoesOnAfterAFailure) {
  WriteTestFile("from/a", "new");
  WriteTestFile("from/sub/b", "b");
  WriteTestFile("to/a", "old");
  // With true as third argument the existing to/a is kept and the result is false, yet sub/b is
  // still copied after that failure.
  EXPECT_FALSE(CopyFolder("from", "to", true, true));
  EXPECT_EQ(ReadTestFile("to/a") + ReadTestFile("to/sub/b"), "oldb");
  EXPECT_TRUE(CopyFolder("from", "to", false, true));
  EXPECT_EQ(ReadTestFile("to/a"), "new");
  EXPECT_EQ(fs::last_write_time("to/a"), fs::last_write_time("from/a"));
}

TEST(FileSystem, TemporaryFilesArePrivateAndStayInTheirFolder) {
  const quillo_ustring temp = TestTempFolder().string();
  // The slash in the name becomes an underscore; otherwise "../x" would lead out of the temporary
  // folder.
  EXPECT_EQ(WriteToUniqueTempFile("1", 1, "../x", "bin"), temp + "/.._x.bin");
  const quillo_ustring second = WriteToUniqueTempFile("2", 1, "../x", "bin");
  EXPECT_EQ(second, temp + "/.._x(2).bin");
  EXPECT_EQ(ReadTestFile(second.ToUTF8()), "2");
  EXPECT_EQ(ModeOf(second), 0600);

  quillo_ustring name = "prefix";
  ASSERT_TRUE(GetTempFileName(temp, name));
  // Only the first three characters of the prefix are used. `name` passes the prefix in and the
  // full path out.
  EXPECT_THAT(GetFileName(name, true).ToUTF8(), testing::MatchesRegex("pre[0-9]+\\.tmp"));
  EXPECT_EQ(ModeOf(name), 0600);
}

TEST(FileSystem, TimestampFoldersOfOneSecondPileUpNumbers) {
  const platform::ScopedManualClock clock(CLocalTime::FromCalendar(2014, 2, 5, 10, 2, 30).GetSeconds());
  // The clock stands still, so the names collide. The parts are written without padding, and the
  // month given as 2 appears as 3: 2014 3 5 10 2 30. Each collision appends the next number to the
  // name already tried: first 0, then 01.
  for (const char* expected : {"./p20143510230", "./p201435102300", "./p2014351023001"}) {
    quillo_ustring path = "p";
    EXPECT_TRUE(CreateTimestampFolder(".", path));
    EXPECT_EQ(path, expected);
    EXPECT_EQ(ModeOf(path), 0700);
  }
  // If numbers kept piling up, the last of the 203 folders would end in 0 to 201, which is 10 +
  // 180 + 306 = 496 digits. File names are commonly limited to 255 bytes, so success here needs a
  // shorter name.
  for (int count = 0; count < 200; ++count) {
    quillo_ustring path = "p";
    ASSERT_TRUE(CreateTimestampFolder(".", path));
  }
}

TEST(FileSystem, ReadsAndWritesWholeFiles) {
  EXPECT_FALSE(WriteFile("x", 1, "missing/f"));
  ASSERT_TRUE(WriteFile(nullptr, 0, "f"));
  uint32_t size = 9;
  const auto bytes = ReadFileContents("f", &size);
  ASSERT_TRUE(bytes);
  // An empty file still gives a buffer with a readable zero byte; the sum checks that byte and the
  // size together.
  EXPECT_EQ(bytes[0] + size, 0u);

  std::string text;
  EXPECT_TRUE(WriteFile("a\0b", 3, "f") && ReadFileToString("f", text));
  EXPECT_EQ(text, std::string("a\0b", 3));
  // A failed read empties the text and does not leave the earlier content.
  EXPECT_FALSE(ReadFileToString(".", text));
  EXPECT_EQ(text, "");

  // This size cut to 32 bits would be 1, and a read that trusted it would succeed with a single
  // byte.
  fs::resize_file("f", (uint64_t{1} << 32) + 1);
  EXPECT_FALSE(ReadFileContents("f"));
}

TEST(FileSystem, AFileThatIsHeldAloneIsNeitherReadNorWritten) {
  WriteTestFile("f", "old");
  platform::File holder;
  ASSERT_EQ(holder.Open("f", {.write = true, .others_may_read = false, .others_may_write = false}),
            platform::File::kOk);
  EXPECT_FALSE(ReadFileContents("f"));
  // The refusal must come before the file is truncated, or "old" would be lost.
  EXPECT_FALSE(WriteFile("new", 3, "f"));
  EXPECT_EQ(ReadTestFile("f"), "old");
}

TEST(FileSystem, AppendingRefusesAPlantedLink) {
  EXPECT_TRUE(platform::AppendToFile("log", "a") && platform::AppendToFile("log", "b"));
  fs::create_symlink("log", "link");
  // Following the link would have added "c" to log.
  EXPECT_FALSE(platform::AppendToFile("link", "c"));
  EXPECT_EQ(ReadTestFile("log"), "ab");
}

}  // namespace
}  // namespace quillo::utils
