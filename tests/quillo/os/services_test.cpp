/*
 * Covers the services that deal with the system around the program: its version, the user's
 * folders, shared libraries and other programs. Environment variables are redirected for the
 * length of a test. The Shell tests put scripts ahead of the real programs on PATH and then
 * compare the arguments that the scripts wrote to a common log.
 */
#include <gtest/gtest.h>

#include "platform/process.h"
#include "quillo/os/file_system.h"
#include "quillo/os/library_handle.h"
#include "quillo/os/shell.h"
#include "quillo/os/special_folders.h"
#include "quillo/os/system_info.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

using platform::OsFamily;

TEST(SystemInfo, DescribesVersions) {
  // Each text starts as "before ". A recognised version replaces it, an unknown NT version appends
  // its service pack and build, an unknown 9x version leaves it alone, and the POSIX text replaces
  // it although the kind is 0.
  const struct {
    platform::OsVersion version;
    const char* text;
    int kind;
  } cases[] = {
      {{OsFamily::kWindowsNt, 10, 0, 10586, ""}, "Windows 10  (Build 10586)", 11},
      {{OsFamily::kWindowsNt, 4, 0, 1381, "SP6"}, "Windows NT version 4.0 SP6 (Build 1381)", 4},
      {{OsFamily::kWindowsNt, 5, 2, 3790, "SP2"}, "before SP2 (Build 3790)", 0},
      {{OsFamily::kWindows9x, 4, 0, 0, " C"}, "Microsoft Windows 95 OSR2 ", 1},
      {{OsFamily::kWindows9x, 4, 10, 0, ""}, "Microsoft Windows 98 ", 2},
      {{OsFamily::kWindows9x, 4, 5, 0, " A"}, "before ", 0},
      {{OsFamily::kPosix, 6, 1, 0, "Linux 6.1.0"}, "Linux 6.1.0", 0},
  };
  for (const auto& row : cases) {
    quillo_ustring text = "before ";
    EXPECT_EQ(static_cast<int>(DescribeOSVersion(row.version, text)), row.kind);
    EXPECT_EQ(text, row.text);
  }
}

TEST(SpecialFolders, FollowTheDesktopsRecord) {
  const ScopedEnvironment home("HOME", TestFolder());
  WriteTestFile(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n");
  EXPECT_EQ(GetPicturesFolder(), (TestFolder() / "Bilder/").c_str());
  // The record names only the pictures folder, so this one falls back to a default below HOME.
  EXPECT_EQ(GetDocumentsFolder(), (TestFolder() / "Documents").c_str());
  EXPECT_EQ(GetUserProductDataFolder(""), (TestFolder() / ".local/share/Brixelon/Brixelon 2016").c_str());
  // Asking for the folder has created it.
  EXPECT_TRUE(IsDirectory(".local/share/Brixelon/Brixelon 2016"));
}

TEST(LibraryHandle, LivesUntilItsFirstReferenceGoes) {
  EXPECT_EQ(OSUtils::LoadLibrary(""), nullptr);
  OSUtils::LibraryHandle* handle = OSUtils::LoadLibrary("libz.so.1");
  ASSERT_NE(handle, nullptr);
  // A new handle counts 0, and a release at that point leaves it usable. After AddRef the count is
  // 1, and the release that brings it back to 0 must be the last use of the handle.
  EXPECT_EQ(handle->Release(), 0);
  EXPECT_NE(handle->GetProcAddress("zlibVersion"), nullptr);
  EXPECT_EQ(handle->GetProcAddress(std::string(300, 'z')), nullptr);
  EXPECT_EQ(handle->AddRef(), 1);
  EXPECT_EQ(handle->Release(), 0);
}

/// Puts scripts in place of the desktop's programs. All but the granter of rights log their arguments.
class Shell : public testing::Test {
 protected:
  Shell() {
    Install("pkexec", R"(exec "$@")");
    for (const char* name : {"xdg-open", "gio", "tool"}) Install(name, R"(printf '[%s]' "$@" >>log; [ "$1" != bad ])");
  }

  static void Install(const std::string& name, const std::string& script) {
    WriteTestFile(name, "#!/bin/sh\n" + script + "\n");
    // A script needs the execute permission before it can be started by name.
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  }

  // The test folder comes first so that its scripts win; the system folders still supply programs
  // such as sleep.
  const ScopedEnvironment path_{"PATH", TestFolder().string() + ":/usr/bin:/bin"};
};

TEST_F(Shell, PathsArriveAsOneOperandEach) {
  const quillo_ustring paths[] = {"a b;$(c)", "--help", "bad", "unreached"};
  EXPECT_FALSE(ShellOpenAll({}));
  EXPECT_FALSE(ShellOpenAll(paths));
  EXPECT_EQ(MoveToRecycleBin("tool"), 0);
  EXPECT_NE(MoveToRecycleBin("missing"), 0);
  EXPECT_FALSE(OpenWithProgram("document", "./missing"));
  // Spaces and shell characters arrive untouched, and "--help" gets a "./" so that it cannot be
  // taken for an option. The failure at "bad" ends the loop before "unreached", and the missing
  // files have started nothing.
  EXPECT_EQ(ReadTestFile("log"), "[a b;$(c)][./--help][bad][trash][./tool]");
}

TEST_F(Shell, AnElevatedProgramMustEndInTime) {
  // The script fails because its first argument is "bad", yet the result is true: the exit status
  // does not count. Two spaces make no empty argument but a pair of quotes does, an escaped quote
  // is kept, and the asterisk is not expanded.
  EXPECT_TRUE(RunElevated("./tool", R"(bad  "two words" "" a\"b *)"));
  EXPECT_EQ(ReadTestFile("log"), R"([bad][two words][][a"b][*])");
  EXPECT_FALSE(RunElevated("./missing", ""));
  // The program sleeps for a second and is given 10 milliseconds.
  EXPECT_FALSE(platform::RunElevated("sleep", {"1"}, std::chrono::milliseconds(10)));
}

}  // namespace
}  // namespace quillo::utils
