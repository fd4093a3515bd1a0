/*
 * Compares path functions with tables of expected texts, in Windows, POSIX and URL spellings. Most
 * functions work on the text alone and give the canonical form, with forward slashes and with
 * underscores for characters that names may not contain. The OnDisk variants first look at what
 * exists, so their tests plant files, as does the one for unique names.
 */
#include "quillo/os/path.h"

#include <gtest/gtest.h>

#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

struct Conversion {
  const char* input;
  const char* expected;
};

struct Combination {
  const char* first;
  const char* second;
  const char* expected;
};

TEST(Path, CanonicalForm) {
  const Conversion cases[] = {
      {"", ""},
      {R"(C:\dir\\sub\file?.txt)", "C:/dir/sub/file_.txt"},
      {R"(\\server\share\)", "//server/share"},
      {"http://host//a:80/", "http://host/a_80"},
      {"smb://host/a", "smb://host/a"},
      {"C:/", "C:/"},
      {"C:a:b", "C:a_b"},
      {"/", "/"},
      {"a///b", "a//b"},
      {"*\t\"*<>|", "*______"},
      {"a/../b", "a/../b"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(CanonicalizePath(input), expected) << input;
  EXPECT_EQ(ComparePathsNoCase("A\\b\\", "a/B"), 0);
  EXPECT_LT(ComparePaths("A\\b", "a/b", true), 0);
}

TEST(Path, Splitting) {
  // Only a dot in the last part starts an extension, so C:/a.b/c has none, and the last dot
  // counts, as in c.tar.gz. A trailing slash makes the whole path a folder with an empty name.
  // RemoveExtension keeps the backslashes, while the folder functions convert them.
  const struct {
    const char *path, *drive, *directory, *folder, *name, *extension, *without_extension;
  } cases[] = {
      {R"(C:\a.b\c.tar.gz)", "C:", "/a.b", "C:/a.b", "c.tar", ".gz", R"(C:\a.b\c.tar)"},
      {"C:/a.b/c", "C:", "/a.b", "C:/a.b", "c", "", "C:/a.b/c"},
      {"C:/f.", "C:", "/", "C:/", "f", ".", "C:/f"},
      {"C:f.x", "C:", "", "C:", "f", ".x", "C:f"},
      {"/.hidden", "", "/", "/", "", ".hidden", "/.hidden"},
      {"a.b/", "", "a.b", "a.b", "", "", "a.b/"},
      {"", "", "", "", "", "", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(GetDrive(row.path), row.drive);
    EXPECT_EQ(GetDirectory(row.path), row.directory);
    EXPECT_EQ(GetFolderPath(row.path), row.folder);
    EXPECT_EQ(GetFileName(row.path, false), row.name);
    EXPECT_EQ(GetExtension(row.path), row.extension);
    EXPECT_EQ(RemoveExtension(row.path), row.without_extension);
  }
  // The trailing separator is dropped first, the extension comes without its dot, and the question
  // mark is replaced.
  EXPECT_EQ(GetFileExtension("a.b\\c.T?T\\"), "T_T");
  // The folder name is longer than the usual limit of 255 for one part of a path.
  EXPECT_EQ(GetFileName("/" + std::string(300, 'd') + "/f.png", true), "f.png");
}

TEST(Path, Joining) {
  // Exactly one slash joins the parts, whatever they bring along, and an empty part adds none.
  const Combination cases[] = {
      {"C:/a/", "/b", "C:/a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"/", "b", "/b"}, {"a\\", "\\b*", "a/b_"}};
  for (const auto& [folder, name, expected] : cases) EXPECT_EQ(AppendPath(folder, name), expected);
  EXPECT_EQ(AddExtension("f", "txt"), "f.txt");
  EXPECT_EQ(AddExtension("f", ".txt"), "f.txt");
  EXPECT_EQ(AddExtension("f", ""), "f");
}

TEST(Path, TellsRelativePathsAndThoseThatStayInside) {
  for (const char* path : {"/a", "C:/a", "C:\\a", "\\\\host\\a", "http://a"})
    EXPECT_FALSE(IsRelativePath(path)) << path;
  // "C:a" and "\a" count as relative here but fail the test below, so a relative path is not yet
  // one that stays inside.
  for (const char* path : {"", "a/b", "C:a", "\\a"}) EXPECT_TRUE(IsRelativePath(path)) << path;
  for (const char* path : {"a", "./a", "a/../b", "..a"}) EXPECT_TRUE(StaysInsideFolder(path)) << path;
  // A path must not end at the folder itself, as "a/.." does, nor climb out on the way: in
  // "a\..\..\a\b" the depth goes 1, 0, -1, which its later parts do not make good.
  for (const char* path : {"", ".", "a/..", "../a", "a\\..\\..\\a\\b", "./../a", "/a", "\\a", "C:a"}) {
    EXPECT_FALSE(StaysInsideFolder(path)) << path;
  }
  // Read as a C string this would end after "..", so the name must be refused despite the
  // characters behind the zero.
  EXPECT_FALSE(StaysInsideFolder(quillo_ustring("..\0a", 4)));
}

TEST(Path, MakesPathsRelative) {
  // The base is a file, so counting starts at its folder: from C:/a/b one step up reaches C:/a,
  // then c/d.txt follows. Drives that differ only in case give no result, nor does a path relative
  // to itself.
  const Combination cases[] = {
      {"C:/a/b/f.txt", "C:\\a\\c\\d.txt", "../c/d.txt"},
      {"C:/a/f.txt", "C:/a/x.txt", "./x.txt"},
      {"/a/b/f", "/A/x", "../../A/x"},
      {"C:/a/f", "c:/a/x", ""},
      {"C:/a/f", "C:/a/f", ""},
      {"/", "/a", ""},
  };
  for (const auto& [base, target, expected] : cases) EXPECT_EQ(MakeRelativePath(base, target), expected) << target;
  EXPECT_EQ(MakeRelativeToCurrentFolder((TestFolder() / "a/b").string()), "./a/b");
}

TEST(Path, ResolvesRelativePaths) {
  // The last part of the base is dropped as a file name. From C:/a one ".." reaches the root, and
  // a second one gives the empty result.
  const Combination cases[] = {
      {"C:/a/f", "..\\.\\x", "C:/x"}, {"C:/a/f", "../../x", ""}, {"/a/f", "../x", "/x"},
      {"/a/f", "../../x", ""},        {"a/f", "b", "/a/b"},      {"/a/f", "", ""},
  };
  for (const auto& [base, path, expected] : cases) EXPECT_EQ(ResolveRelativePath(base, path), expected) << path;
  EXPECT_EQ(MakeAbsolutePath("./x"), (TestFolder() / "x").c_str());
  // Only the form with the leading "./" is completed; a bare name comes back unchanged.
  EXPECT_EQ(MakeAbsolutePath("x"), "x");
}

TEST(Path, CompactsFoldersFirstAndTheNameLast) {
  // As the length shrinks, "second" gives way first, then "first", then "third"; the name is cut
  // only when no folder is left to drop.
  const std::pair<int32_t, const char*> cases[] = {
      {99, "C:/first/second/third/name.txt"},
      {27, "C:/first/.../third/name.txt"},
      {20, "C:/.../third/name.txt"},
      {14, "C:/.../name.txt"},
      {11, "C:/.../na..."},
      {2, "C:"},
      {0, ""},
  };
  for (const auto& [length, expected] : cases)
    EXPECT_EQ(CompactPath("C:/first/second/third/name.txt", length), expected);
  EXPECT_EQ(CompactPath("//host/share/f", 99), "//host/share/f");
}

TEST(Path, OnDiskFormKeepsTheNamesThatExist) {
  const std::string odd = "./a:b\\c?";
  WriteTestFile(odd + "/f\\g", "");
  // The part that exists keeps its colon, backslash and question mark; only the new part is put
  // into canonical form.
  EXPECT_EQ(AppendPathOnDisk(odd, "new*\\x/"), (odd + "/new_/x").c_str());
  // A file with a backslash in its name exists here, so that backslash is no separator. In the
  // next line nothing named "new" exists, and it is one.
  EXPECT_EQ(GetFolderPathOnDisk(odd + "/f\\g"), odd.c_str());
  EXPECT_EQ(GetFolderPathOnDisk(odd + "\\new"), odd.c_str());
  EXPECT_EQ(CanonicalizePathOnDisk("./x:y\\z"), "./x_y/z");
}

TEST(Path, UniqueNamesCountFromTwo) {
  EXPECT_EQ(MakeUniqueFilePath(".", "x", "txt"), "./x.txt");
  WriteTestFile("x.txt", "");
  // The link leads nowhere, but its name is taken. A check that follows links would call x(2).txt
  // free.
  std::filesystem::create_symlink("nowhere", "x(2).txt");
  EXPECT_EQ(MakeUniqueFilePath(".", "x", "txt"), "./x(3).txt");
  EXPECT_EQ(ResolveShortcut("x(2).txt"), (TestFolder() / "nowhere").c_str());
  EXPECT_EQ(ResolveShortcut("x.txt"), "");
}

TEST(Path, CopiesToAByteBufferWithoutOverrun) {
  char buffer[] = "############";
  // With no room nothing may be written, not even the final zero. Starting at buffer + 1 makes a
  // write just before the target show up as a changed character.
  EXPECT_EQ(CopyToByteBuffer("0123456789", buffer + 1, 0), -10);
  EXPECT_STREQ(buffer, "############");
  // A text that does not fit is cut to nine characters plus the zero, and the result is its full
  // length negated. Room for 11 is the least that takes all ten.
  EXPECT_EQ(CopyToByteBuffer("0123456789", buffer, 10), -10);
  EXPECT_STREQ(buffer, "012345678");
  EXPECT_EQ(CopyToByteBuffer("0123456789", buffer, 11), 10);
  EXPECT_STREQ(buffer, "0123456789");
}

}  // namespace
}  // namespace quillo::utils
