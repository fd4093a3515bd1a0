/*
 * Moves bytes between a file and a window of memory, which is the caller's buffer, the archive's
 * own, or the file's own memory. Loading consumes the window from current_ and Refill brings more;
 * storing fills it and Flush hands the filled part to the file. Read and Write use the window
 * first, pass whole buffers straight to the file, and put the remainder through the window again.
 * After Detach the window is empty, so an access that needs bytes ends in RequireFile and fails.
 */
#include "quillo/mfc/archive.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "quillo/mfc/file.h"

namespace quillo::mfc {
namespace {

// A text's length is a byte, a word or 32 bits; the highest value of each width announces the next.
constexpr uint8_t kWordFollows = 0xFF;
constexpr uint16_t kLongFollows = 0xFFFF;
/// In place of a word: the text is UTF-16, and its length starts over.
constexpr uint16_t kUtf16Mark = 0xFFFE;

/// Fills an empty container. It at most doubles before more bytes must arrive, so a false count costs little.
template <typename Container>
void ReadGrowing(CArchive& archive, Container& elements, size_t count) {
  // The floor gets an empty container started, since doubling nothing would never advance. It
  // counts elements: 200000 of them arrive in steps of 65536, 65536 and 68928.
  constexpr size_t kFirstStep = size_t{64} * 1024;
  while (elements.size() < count) {
    const size_t held = elements.size();
    const size_t step = std::min(count - held, std::max(held, kFirstStep));
    elements.resize(held + step);
    archive.ReadExactly(elements.data() + held, step * sizeof(typename Container::value_type));
  }
}

}  // namespace

CArchive::CArchive(CFile* file, uint32_t mode, int32_t buffer_size, void* buffer)
    : file_(file), mode_(mode), buffer_size_(static_cast<size_t>(std::max(buffer_size, kMinBufferSize))) {
  file_name_ = RequireFile().GetFilePath();
  // A caller's buffer below the minimum is passed over, because buffer_size_ has been raised to
  // 128 and would overrun it.
  if (buffer && buffer_size >= kMinBufferSize) {
    start_ = static_cast<uint8_t*>(buffer);
  } else if (file->GetBufferPtr(CFile::BufferCommand::kCheck) != 0) {
    direct_buffer_ = true;
  } else {
    own_buffer_ = std::make_unique_for_overwrite<uint8_t[]>(buffer_size_);
    start_ = own_buffer_.get();
  }
  if (start_) end_ = start_ + buffer_size_;
  current_ = IsLoading() ? end_ : start_;
  // Comes last: if a step above throws, the destructor does not run, and the list would keep a
  // dead archive.
  JoinLoadingArchives();
}

CArchive::~CArchive() {
  if (file_ && !(mode_ & kNoFlushOnDelete)) RunCatchingAll([this] { Flush(); });
  Abort();
  // A loading archive stays in the list until this is done, so that a deferred object destroyed
  // along with another is struck off and not released twice.
  ReleaseDeferredObjects();
  LeaveLoadingArchives();
}

void CArchive::Flush() {
  if (!file_) return;
  if (IsLoading()) {
    // With 4096 bytes fetched and 100 consumed, the file moves back by 3996.
    if (current_ != end_) file_->Seek(current_ - end_, CFile::SeekOrigin::kCurrent);
    current_ = end_;
    return;
  }
  const auto filled = static_cast<size_t>(current_ - start_);
  if (direct_buffer_) {
    file_->GetBufferPtr(CFile::BufferCommand::kCommit, filled);
    // Whoever writes to the file next may move its memory, so a new window is taken only when it is needed.
    start_ = end_ = nullptr;
  } else {
    file_->Write(start_, filled);
  }
  current_ = start_;
}

void CArchive::Close() {
  Flush();
  Detach();
}

void CArchive::Abort() {
  Detach();
  ClearTables();
}

void CArchive::Fail(ArchiveCause cause) const { ThrowArchiveException(cause, file_name_); }

size_t CArchive::Read(void* buffer, size_t count) {
  auto* const target = static_cast<uint8_t*>(buffer);
  size_t done = TakeFromWindow(target, count);
  if (done == count) return done;

  // With a buffer of 4096 and 100 bytes in the window, a request for 10000 takes those 100, reads
  // 8192 directly, and leaves 1708 for the refilled window.
  const size_t whole_buffers = (count - done) / buffer_size_ * buffer_size_;
  const size_t received = RequireFile().Read(target + done, whole_buffers);
  done += received;
  if (received < whole_buffers || done == count) return done;

  Refill(count - done);
  return done + TakeFromWindow(target + done, count - done);
}

void CArchive::ReadExactly(void* buffer, size_t count) {
  if (Read(buffer, count) != count) ThrowArchiveException(ArchiveCause::kEndOfFile);
}

std::vector<uint8_t> CArchive::ReadBytes(size_t count) {
  std::vector<uint8_t> bytes;
  ReadGrowing(*this, bytes, count);
  return bytes;
}

void CArchive::Write(const void* buffer, size_t count) {
  const auto* const source = static_cast<const uint8_t*>(buffer);
  size_t done = PutIntoWindow(source, count);
  if (done == count) return;

  // The buffered bytes come earlier in the stream, so they must reach the file before the whole
  // buffers do.
  Flush();
  const size_t whole_buffers = (count - done) / buffer_size_ * buffer_size_;
  RequireFile().Write(source + done, whole_buffers);
  done += whole_buffers;
  if (done == count) return;

  RequestWriteWindow();
  PutIntoWindow(source + done, count - done);
}

void CArchive::WriteCount(size_t count) {
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) Fail();
  *this << static_cast<int32_t>(count);
}

// The length counts UTF-16 units, not bytes. A text of 300 units starts with the bytes FF FE FF
// for the mark, then FF 2C 01 for the length, and 600 bytes of text follow.
void CArchive::WriteString(const quillo_ustring& text) {
  const size_t length = text.GetLength();
  *this << kWordFollows << kUtf16Mark;
  if (length < kWordFollows) {
    *this << static_cast<uint8_t>(length);
  } else if (length < kUtf16Mark) {
    *this << kWordFollows << static_cast<uint16_t>(length);
  } else {
    *this << kWordFollows << kLongFollows;
    WriteCount(length);
  }
  Write(text.c_str(), length * sizeof(char16_t));
}

void CArchive::ReadString(quillo_ustring& text) {
  const StringLength stored = ReadStringLength();
  if (stored.character_size == sizeof(char16_t)) {
    std::u16string units;
    ReadGrowing(*this, units, stored.length);
    text = std::move(units);
  } else {
    std::string bytes;
    ReadGrowing(*this, bytes, stored.length);
    text.SetFromMultiByte(bytes.c_str());
  }
}

// The bytes FF FE FF 05 give 5 units of 2 bytes; FF 2C 01, without the mark, gives 300 characters
// of 1 byte.
CArchive::StringLength CArchive::ReadStringLength() {
  uint32_t character_size = sizeof(char);
  if (const uint8_t byte = ReadByte(); byte != kWordFollows) return {byte, character_size};
  uint16_t word = Read<uint16_t>();
  if (word == kUtf16Mark) {
    character_size = sizeof(char16_t);
    if (const uint8_t byte = ReadByte(); byte != kWordFollows) return {byte, character_size};
    word = Read<uint16_t>();
  }
  return {word == kLongFollows ? Read<uint32_t>() : word, character_size};
}

CFile& CArchive::RequireFile() const {
  if (!file_) Fail();
  return *file_;
}

void CArchive::MakeRoom() {
  Flush();
  RequestWriteWindow();
}

void CArchive::FillBuffer(size_t additional_bytes) {
  const size_t wanted = GetWindowSize() + additional_bytes;
  Refill(wanted);
  if (GetWindowSize() >= wanted) return;
  std::fputs("not enough data read\n", stderr);
  ThrowArchiveException(ArchiveCause::kEndOfFile);
}

void CArchive::Refill(size_t wanted) {
  CFile& file = RequireFile();
  if (IsStoring()) Fail(ArchiveCause::kWriteOnly);
  if (direct_buffer_) {
    // Gives the unread bytes back to the file first, so that the new window begins with them.
    Flush();
    std::span<uint8_t> window;
    file.GetBufferPtr(CFile::BufferCommand::kRead, buffer_size_, &window);
    current_ = start_ = window.data();
    end_ = start_ + window.size();
    return;
  }
  const size_t unread = GetWindowSize();
  // A number split between two reads must end up in one piece, so the unread bytes move to the
  // front; the two ranges may overlap.
  std::memmove(start_, current_, unread);
  current_ = start_;
  end_ = start_ + unread;
  while (GetWindowSize() < wanted) {
    const size_t received = file.Read(end_, buffer_size_ - GetWindowSize());
    // A short read is tried again; only an empty one counts as the end.
    if (received == 0) break;
    end_ += received;
  }
}

void CArchive::RequestWriteWindow() {
  CFile& file = RequireFile();
  if (IsLoading()) Fail(ArchiveCause::kReadOnly);
  // A buffer outside the file needs no new window, since Flush has already put current_ back to
  // its start.
  if (!direct_buffer_) return;
  std::span<uint8_t> window;
  file.GetBufferPtr(CFile::BufferCommand::kWrite, buffer_size_, &window);
  current_ = start_ = window.data();
  end_ = start_ + window.size();
}

size_t CArchive::TakeFromWindow(uint8_t* target, size_t count) {
  const size_t taken = std::min(count, GetWindowSize());
  std::copy_n(current_, taken, target);
  current_ += taken;
  return taken;
}

size_t CArchive::PutIntoWindow(const uint8_t* source, size_t count) {
  const size_t put = std::min(count, GetWindowSize());
  current_ = std::copy_n(source, put, current_);
  return put;
}

// Drops whatever the window still holds, which is why Close flushes first.
void CArchive::Detach() {
  file_ = nullptr;
  current_ = end_ = start_ = nullptr;
  own_buffer_.reset();
}

}  // namespace quillo::mfc
