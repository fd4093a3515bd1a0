/*
 * Exercises the files below the archive and the exceptions they raise: files on disk, files in
 * memory, and a mirror file that replaces its target only on closing. Small helpers run an action
 * and turn the exception it throws into a cause that can be compared. The disk tests work with
 * relative names in the current folder and look at the files afterwards, since a refused or failed
 * operation must leave the old content alone.
 */
#include "quillo/mfc/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "quillo/mfc/exception.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/mfc/mirror_file.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/test_folder.h"

namespace quillo::mfc {
namespace {

namespace fs = std::filesystem;
using Origin = CFile::SeekOrigin;

constexpr uint32_t kCreate = CFile::kModeCreate | CFile::kModeWrite;

FileCause FileCauseOf(const std::function<void()>& action) {
  const ExceptionPtr error = RunGuarded(action);
  // An exception of another class ends up as kNone too, so a test that expects a real cause fails
  // on it. The pointer refers into error, which therefore has to live until the cause is read.
  const auto* file_error = DynamicDownCast<CFileException>(error.get());
  return file_error ? file_error->GetCause() : FileCause::kNone;
}

bool RunsOutOfMemory(const std::function<void()>& action) {
  return DynamicDownCast<CMemoryException>(RunGuarded(action).get()) != nullptr;
}

FileCause OpenFailure(const char* path, uint32_t flags) {
  CFileException error;
  // Opening reports through the error object instead of throwing, and the cause stays kNone on
  // success. The temporary file is gone after this statement and cannot block the next opening.
  CFile().Open(path, flags, &error);
  return error.GetCause();
}

// Counts the entries of the current folder, which shows whether a mirror file left a temporary
// file behind.
auto CountFiles() { return std::distance(fs::directory_iterator("."), {}); }

TEST(Exception, MessagesAreCutToTheBuffer) {
  const CArchiveException error(ArchiveCause::kBadIndex, "m.bxm");
  char16_t message[40];
  EXPECT_TRUE(error.GetErrorMessage(message, 40));
  EXPECT_EQ(quillo_ustring(message), "CArchiveException 5 in m.bxm");
  // The size includes the closing zero, so 10 leaves room for nine characters.
  error.GetErrorMessage(message, 10);
  EXPECT_EQ(quillo_ustring(message), "CArchiveE");
  // Without a message the call returns false, but it still makes the buffer an empty string.
  EXPECT_FALSE(CUserException().GetErrorMessage(message, 10));
  EXPECT_EQ(message[0], 0);
}

TEST(Exception, AnOperatingSystemErrorIsCarriedWithItsCause) {
  // Error 0 means success, and nothing is thrown.
  EXPECT_FALSE(RunGuarded([] { ThrowOsFileError(0, u"f"); }));
  for (const auto& [os_error, cause] :
       {std::pair(32, FileCause::kSharingViolation), std::pair(998, FileCause::kGeneric),
        std::pair(183, FileCause::kAccessDenied), std::pair(38, FileCause::kEndOfFile)}) {
    const ExceptionPtr error = RunGuarded([os_error = os_error] { ThrowOsFileError(os_error, u"f"); });
    const auto* file_error = DynamicDownCast<CFileException>(error.get());
    ASSERT_NE(file_error, nullptr);
    EXPECT_EQ(file_error->GetCause(), cause);
    // The original number stays available beside the cause, which matters for one like 998 that is
    // only kGeneric.
    EXPECT_EQ(file_error->GetOsError(), os_error);
    EXPECT_EQ(file_error->GetFileName(), "f");
  }
}

TEST(File, OpenTellsWhyItFailed) {
  WriteTestFile("locked", "x");
  fs::permissions("locked", fs::perms::owner_read);
  EXPECT_EQ(OpenFailure("missing", CFile::kModeRead), FileCause::kFileNotFound);
  // A missing folder is told apart from a missing file.
  EXPECT_EQ(OpenFailure("missing/file", kCreate), FileCause::kBadPath);
  EXPECT_EQ(OpenFailure(".", CFile::kModeRead), FileCause::kAccessDenied);
  EXPECT_EQ(OpenFailure("locked", kCreate), FileCause::kAccessDenied);
  // The refused opening had asked for a new file, yet it must not have emptied the old one.
  EXPECT_EQ(ReadTestFile("locked"), "x");
}

TEST(File, ReadersShareAFileThatAWriterThenCannotEmpty) {
  WriteTestFile("é", "old");
  CFile reader;
  ASSERT_TRUE(reader.Open(u"é", CFile::kShareDenyWrite));
  EXPECT_EQ(OpenFailure("é", CFile::kShareDenyWrite), FileCause::kNone);
  // Writing is denied while the reader is open. The text read further down is still the old one,
  // so this attempt must fail before it truncates.
  EXPECT_EQ(OpenFailure("é", kCreate), FileCause::kSharingViolation);
  reader.Close();
  EXPECT_EQ(OpenFailure("é", kCreate | CFile::kModeNoTruncate), FileCause::kNone);
  EXPECT_EQ(ReadTestFile("é"), "old");
  EXPECT_EQ(OpenFailure("é", kCreate), FileCause::kNone);
  EXPECT_EQ(ReadTestFile("é"), "");
}

TEST(File, FailedTransfersThrowTheirCause) {
  CFile file;
  char byte = 0;
  ASSERT_TRUE(file.Open("/dev/full", CFile::kModeWrite));
  EXPECT_EQ(FileCauseOf([&] { file.Write(&byte, 1); }), FileCause::kDiskFull);
  ASSERT_TRUE(file.Open("new", kCreate));
  // A file opened for writing only refuses to be read.
  EXPECT_EQ(FileCauseOf([&] { file.Read(&byte, 1); }), FileCause::kAccessDenied);
  EXPECT_EQ(FileCauseOf([&] { file.Seek(-1, Origin::kBegin); }), FileCause::kBadSeek);
}

TEST(MemFile, GrowsByWholeSteps) {
  CMemFile file(1024);
  // The totals are 1, 2001 and 2101 bytes, and each is rounded up to whole steps of 1024, giving
  // one, two and three steps.
  for (const auto& [count, block_size] : {std::pair(1, 1024u), std::pair(2000, 2048u), std::pair(100, 3072u)}) {
    file.Write(Bytes(count).data(), count);
    EXPECT_EQ(file.GetBlockSize(), block_size);
  }
}

TEST(MemFile, GapsAreZeroAndNothingIsReadPastTheEnd) {
  CMemFile file;
  file.Write("ABCDEF", 6);
  // Cuts the length but says nothing of the bytes behind it: B, C and E may still be in memory,
  // and each must read as zero once the file grows over it again.
  file.SetLength(1);
  // Two past the length 1 is position 3. There a read gets 0 bytes, and the write of Z makes the
  // length 4.
  file.Seek(2, Origin::kEnd);
  EXPECT_EQ(file.GetBufferPtr(CFile::BufferCommand::kRead, 10), 0u);
  file.Write("Z", 1);
  file.SetLength(5);
  EXPECT_EQ(ToHex(file.GetContents()), "41 00 00 5A 00");
}

TEST(MemFile, RefusesToLeaveItsRange) {
  uint8_t block[4] = {};
  CMemFile fixed(block, 4);
  // A block handed in counts as content at once, and the file cannot grow beyond it.
  EXPECT_EQ(fixed.GetLength(), 4);
  EXPECT_TRUE(RunsOutOfMemory([&] { fixed.Write("ABCDE", 5); }));
  EXPECT_EQ(FileCauseOf([&] { fixed.Seek(-1, Origin::kBegin); }), FileCause::kBadSeek);

  CMemFile growing;
  // Seeking this far is allowed and needs no memory. Only the write of two bytes fails, because it
  // would end at 0x100000001, past 32 bits.
  growing.Seek(0xFFFFFFFF, Origin::kBegin);
  EXPECT_TRUE(RunsOutOfMemory([&] { growing.Write("AB", 2); }));
  // Added to a position above 0, this offset overflows 64 bits, so the sum has to be refused
  // before it is formed.
  EXPECT_TRUE(RunsOutOfMemory([&] { growing.Seek(INT64_MAX, Origin::kCurrent); }));
}

class MirrorFile : public testing::Test {
 protected:
  // Leaves the file open with new text written, and checks that the target does not show it yet.
  // The test then decides between Close and Abort.
  void WriteOverTarget(uint32_t flags = kCreate) {
    WriteTestFile("target", "old text");
    ASSERT_TRUE(file_.Open("target", flags));
    file_.Write("new", 3);
    EXPECT_EQ(ReadTestFile("target"), "old text");
  }

  CMirrorFile file_;
};

TEST_F(MirrorFile, OnlyCloseReplacesTheTarget) {
  WriteOverTarget();
  file_.Abort();
  EXPECT_EQ(ReadTestFile("target"), "old text");
  WriteOverTarget();
  file_.Close();
  EXPECT_EQ(ReadTestFile("target"), "new");
  // Without truncation the new file starts as a copy of the old text, so three letters change and
  // the rest stays: "new text".
  WriteOverTarget(kCreate | CFile::kModeNoTruncate);
  file_.Close();
  EXPECT_EQ(ReadTestFile("target"), "new text");
  EXPECT_EQ(CountFiles(), 1);
}

TEST_F(MirrorFile, ARefusedReplacementIsReported) {
  WriteOverTarget();
  fs::permissions("target", fs::perms::owner_read);
  // The folder can still be written to, so the refusal has to come from the permission of the
  // target itself.
  EXPECT_EQ(FileCauseOf([&] { file_.Close(); }), FileCause::kAccessDenied);
  EXPECT_EQ(ReadTestFile("target"), "old text");
}

TEST_F(MirrorFile, AFailedFlushKeepsTheTarget) {
  struct FullDisk : CMirrorFile {
    // Stands in for a disk that fills up at the last moment. Close has to flush before it touches
    // the target, or this error would come too late to save the old text.
    void Flush() override { ThrowFileException(FileCause::kDiskFull); }
  } file;
  WriteTestFile("target", "old");
  ASSERT_TRUE(file.Open("target", kCreate));
  EXPECT_EQ(FileCauseOf([&] { file.Close(); }), FileCause::kDiskFull);
  EXPECT_EQ(ReadTestFile("target"), "old");
  // The temporary file is removed by the failed Close already, while the file object still exists.
  EXPECT_EQ(CountFiles(), 1);
}

}  // namespace
}  // namespace quillo::mfc
