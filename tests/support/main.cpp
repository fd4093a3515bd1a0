/*
 * Runs the tests, each in its own folder tree. A listener creates the tree and points the
 * environment and the working directory at it before the test's fixture is built, then removes it
 * after the test. The file helpers resolve relative paths against that working directory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Set anew at each test start. Set-up for a whole suite runs before the first of its tests starts,
// so it must not rely on this path.
fs::path test_folder;

/// Gives each test fresh working, temporary and home folders, so that tests can run side by side.
class PrivateFolders : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    std::string name = (system_temp_ / "brixelon-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so name holds the real path only after this
    // call.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create " + name);
    root_ = name;
    for (const char* folder : {"work", "temp", "home"}) fs::create_directory(root_ / folder);
    for (const char* variable : {"TMPDIR", "TMP"}) setenv(variable, (root_ / "temp").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    // Without these variables, programs that follow the XDG convention fall back to folders under
    // HOME, which is now private.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(variable);
    test_folder = root_ / "work";
    fs::current_path(test_folder);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    // Leaves the tree before deleting it, so that the process does not stay in a removed folder. A
    // failed removal is ignored and does not fail the test.
    fs::current_path(system_temp_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  // Read once, when the listener is built and before TMPDIR changes. Asked for later, it would
  // name the private temp folder of an earlier test.
  const fs::path system_temp_ = fs::temp_directory_path();
  fs::path root_;
};

}  // namespace

const fs::path& TestFolder() { return test_folder; }

fs::path TestTempFolder() { return test_folder.parent_path() / "temp"; }

void WriteTestFile(const fs::path& path, std::string_view bytes) {
  // A bare name such as "a.txt" has no parent, and there is no folder to create.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadTestFile(const fs::path& path) {
  std::ostringstream bytes;
  // A file that cannot be opened gives an empty string, just as an empty file does.
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  // The listener list takes ownership of the object.
  testing::UnitTest::GetInstance()->listeners().Append(new PrivateFolders);
  return RUN_ALL_TESTS();
}
