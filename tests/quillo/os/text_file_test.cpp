/*
 * Writes chosen bytes to a file and checks the lines that CTextFile reads back. The mark at the
 * start of the file decides the encoding and the treatment of line ends, and long lines arrive in
 * pieces. LinesOf does the writing, reading and rewinding for most of the tests.
 */
#include "quillo/os/text_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

/// Also checks that SeekToText() leads back to the first line.
std::vector<quillo_ustring> LinesOf(const std::string& bytes) {
  WriteTestFile("text", bytes);
  CTextFile file;
  EXPECT_TRUE(file.Open("text"));
  std::vector<quillo_ustring> lines;
  quillo_ustring line;
  while (file.ReadLine(line)) lines.push_back(line);
  // Calling front() needs at least one line, so the bytes must yield one.
  EXPECT_TRUE(file.SeekToText() && file.ReadLine(line) && line == lines.front());
  return lines;
}

TEST(TextFile, TheMarkDecidesEncodingAndLineEnds) {
  // Only without a mark does CR LF become LF; a lone CR ends no line.
  EXPECT_THAT(LinesOf("é\r\nb\rc\r"), ElementsAre("é\n", "b\rc\r"));
  EXPECT_THAT(LinesOf("\xEF\xBB\xBFé\r\nb"), ElementsAre("é\r\n", "b"));
  // The bytes 28 20 are U+2028, which ends a line and is delivered as "\n". The odd byte at the
  // end is dropped.
  EXPECT_THAT(LinesOf("\xFF\xFE\xE9\0\r\0\n\0x\0\x28\x20y\0!"s), ElementsAre("é\r\n", "x\n", "y"));
  EXPECT_THAT(LinesOf("\xFE\xFF\0\xE9\0\r\0\n\0x\x20\x28\0y"s), ElementsAre("é\r\n", "x\n", "y"));
  EXPECT_THAT(LinesOf("\xEF\xBBx\nb"), ElementsAre("", "b"));
}

TEST(TextFile, LongLinesComeInPiecesOfWholeCharacters) {
  // A piece holds up to 4095 bytes. With 4092 letters the four bytes of the emoji would make 4096,
  // so it moves to the next piece whole.
  for (const size_t lead : {4092u, 4093u, 4094u, 4095u}) {
    const std::string start(lead, 'a');
    EXPECT_THAT(LinesOf(start + "😀\n"), ElementsAre(start.c_str(), "😀\n"));
  }
  const std::string fitting = std::string(4093, 'a') + "é";
  EXPECT_THAT(LinesOf(fitting + "b"), ElementsAre(fitting.c_str(), "b"));
  // 10'000 bytes are 5000 units of UTF-16, which split into 4095 and 905.
  EXPECT_THAT(LinesOf("\xFF\xFE" + std::string(10'000, 'A')),
              ElementsAre(quillo_ustring(4095, u'\x4141'), quillo_ustring(905, u'\x4141')));
}

TEST(TextFile, NeedsTwoBytesAndDoesNothingWhenClosed) {
  WriteTestFile("short", "a");
  CTextFile file;
  quillo_ustring line;
  EXPECT_FALSE(file.Open("missing") || file.Open("short") || file.ReadLine(line) || file.SeekToText());
  EXPECT_EQ(file.Tell() + file.Close() + file.GetModificationTime(), 0);
}

}  // namespace
}  // namespace quillo::utils
