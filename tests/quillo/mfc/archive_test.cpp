/*
 * Covers the plain side of an archive: numbers, texts, raw blocks, and how its buffer and the file
 * beneath it stay in step. Exact bytes fix the format, and cut or false input must end in the
 * end-of-file cause. The parameterised test sends the same stream through a disk file and a memory
 * file, each with a small and a larger buffer.
 */
#include "quillo/mfc/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/mfc/file.h"
#include "quillo/mfc/mem_file.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/test_folder.h"

namespace quillo::mfc {
namespace {

void ReadText(CArchive& archive) { archive.ReadString(); }

TEST(Archive, NumbersAreLittleEndianAndUnaligned) {
  // The leading bool takes one byte, so the values after it lie at odd offsets with no padding, 19
  // bytes in all.
  EXPECT_EQ(StoreToHex([](CArchive& archive) { archive << true << int16_t{-2} << 0x01020304 << 1.0f << 1.0; }),
            "01 FE FF 04 03 02 01 00 00 80 3F 00 00 00 00 00 00 F0 3F");
  LoadFromHex("7F FE FF FF FF FF FF FF FF", [](CArchive& archive) {
    // A bool is true for a byte other than 1 too, here 7F.
    EXPECT_TRUE(archive.ReadBool());
    EXPECT_EQ(archive.Read<int64_t>(), -2);
  });
}

TEST(Archive, TextLengthTakesTheShortestShape) {
  // After FF FE FF the length takes one byte up to 254. FF then announces 16 bits, which serve up
  // to 65533, and FFFF after that announces 32 bits: 200,000 is 00030D40.
  const std::pair<size_t, std::string> cases[] = {{0, "FF FE FF 00"},
                                                  {254, "FF FE FF FE"},
                                                  {255, "FF FE FF FF FF 00"},
                                                  {65533, "FF FE FF FF FD FF"},
                                                  {65534, "FF FE FF FF FF FF FE FF 00 00"},
                                                  {200000, "FF FE FF FF FF FF 40 0D 03 00"}};
  for (const auto& [length, head] : cases) {
    const quillo_ustring text(length, u'é');
    const Bytes bytes = StoreToBytes([&](CArchive& archive) { archive << text; });
    // Each é is one 16-bit unit, so what precedes the last 2 * length bytes is the head.
    EXPECT_EQ(ToHex(std::span(bytes).first(bytes.size() - 2 * length)), head);
    LoadFromBytes(bytes, [&](CArchive& archive) { EXPECT_TRUE(archive.ReadString() == text); });
  }
}

TEST(Archive, OldTextsAreWidenedUpToTheirFirstZero) {
  // The length 4 counts the zero and the letter after it. The text stops at the zero, but all four
  // bytes must be consumed or the next value would start in the wrong place.
  const size_t unread =
      LoadFromHex("04 41 E9 00 43", [](CArchive& archive) { EXPECT_EQ(archive.ReadString(), u"Aé"); });
  EXPECT_EQ(unread, 0u);
}

TEST(Archive, CutTextsAndFalseLengthsAreTheEndOfTheFile) {
  const Bytes whole = FromHex("FF FE FF FF FF FF 02 00 00 00 41 00 42 00");
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(LoadFailure(std::span(whole).first(size), ReadText), ArchiveCause::kEndOfFile) << size;
  }
  EXPECT_EQ(LoadFailure(FromHex("FF FE FF FF FF FF FF FF FF FF 41 00"), ReadText), ArchiveCause::kEndOfFile);
  // A huge size must be compared with what is left without overflowing and before memory is taken
  // for it.
  EXPECT_EQ(LoadFailure(whole, [](CArchive& archive) { archive.ReadBytes(SIZE_MAX); }), ArchiveCause::kEndOfFile);
}

/// Whether the file is on disk, and the buffer size.
class AnyFileAndBuffer : public testing::TestWithParam<std::tuple<bool, int32_t>> {};

TEST_P(AnyFileAndBuffer, ValuesAndBlocksCrossTheWindowsIntact) {
  const auto [on_disk, buffer_size] = GetParam();
  CFile disk_file;
  CMemFile memory_file;
  ASSERT_TRUE(disk_file.Open("stream", CFile::kModeCreate | CFile::kModeReadWrite));
  CFile& file = on_disk ? disk_file : memory_file;
  const size_t block_sizes[] = {0, 1, 114, 127, 128, 129, 256, 4090, 4096, 4097, 8192, 13000, 3};

  Bytes expected;
  {
    // The inner block ends the archive, which flushes its buffer, before the file is read back.
    CArchive archive(&file, CArchive::kStore, buffer_size);
    for (const size_t size : block_sizes) {
      Bytes block(size);
      // The pattern repeats after 251 bytes, which fits no power of two, so data shifted by 128 or
      // 4096 bytes is noticed.
      for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i % 251);
      archive.WriteBytes(block);
      expected.insert(expected.end(), block.begin(), block.end());
      for (int i = 0; i < 600; ++i) {
        archive << 1.0;
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
      }
    }
  }
  // One byte more than expected, so that surplus output shows up as a longer result.
  Bytes stored(expected.size() + 1);
  file.SeekToBegin();
  stored.resize(file.Read(stored.data(), stored.size()));
  ASSERT_TRUE(stored == expected);

  file.SeekToBegin();
  CArchive archive(&file, CArchive::kLoad, buffer_size);
  auto position = expected.begin();
  for (const size_t size : block_sizes) {
    ASSERT_TRUE(archive.ReadBytes(size) == Bytes(position, position + size));
    for (int i = 0; i < 600; ++i) ASSERT_EQ(archive.ReadDouble(), 1.0);
    position += size + 600 * sizeof(double);
    // While loading, a flush hands back what was read ahead: the file position must equal the
    // number of bytes consumed.
    archive.Flush();
    ASSERT_EQ(file.GetPosition(), position - expected.begin());
  }
  // At the end a raw read returns a count of 0, whereas reading a value throws.
  EXPECT_EQ(archive.Read(stored.data(), stored.size()), 0u);
  EXPECT_EQ(ArchiveCauseOf([&] { archive.ReadByte(); }), ArchiveCause::kEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(Archive, AnyFileAndBuffer, testing::Combine(testing::Bool(), testing::Values(100, 4096)));

TEST(Archive, DestructionFlushesOnlyWhenAskedAndNeverThrows) {
  CMemFile memory;
  CArchive(&memory, CArchive::kNoFlushOnDelete) << 1;
  EXPECT_EQ(memory.GetLength(), 0);

  CFile full;
  ASSERT_TRUE(full.Open("/dev/full", CFile::kModeWrite));
  // On /dev/full each write fails for lack of space. The flush in the destructor meets that error
  // and must swallow it, as an exception leaving a destructor would end the program.
  CArchive(&full, CArchive::kStore) << 1;
}

}  // namespace
}  // namespace quillo::mfc
