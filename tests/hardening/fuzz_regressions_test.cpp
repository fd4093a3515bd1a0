/*
 * Replays stored inputs from disk: a subfolder's name selects the fuzz target, and the bytes of
 * its files go one by one to that target's entry, whose answer is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brixelon/library.h"
#include "fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Each input that once found a fault, under the folder of its target, goes through that target's entry again.
TEST(FuzzRegressions, EveryStoredInputIsAnsweredSoundlyByItsTarget) {
  BXInitialize();
  const fs::path root = BRIXELON_FUZZ_REGRESSIONS;
  // Iterating a missing directory would throw, so the root is checked first.
  ASSERT_TRUE(fs::is_directory(root)) << root;
  for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
    if (!folder.is_directory()) continue;
    const fuzzing::Target* target = fuzzing::FindTarget(folder.path().filename().string());
    // Ends the whole test, since the entry is called through this pointer below.
    ASSERT_NE(target, nullptr) << "no fuzz target is named " << folder.path().filename();
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& input : fs::directory_iterator(folder)) inputs.push_back(input.path());
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
      // A mismatch is reported with the input's path, and the remaining inputs still run.
      EXPECT_EQ(target->entry(ReadBytes(input)), "") << input;
    }
  }
}

}  // namespace
