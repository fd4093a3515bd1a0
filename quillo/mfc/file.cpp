/*
 * Puts a file class with flags and exceptions on top of the platform's file handle. Open()
 * translates the flags into options and reports failure by its result, while the later operations
 * pass the handle's error to ThrowOsFileError, which throws with the current path. The path and
 * the writable flag are set in Open() and used by the calls after it.
 */
#include "quillo/mfc/file.h"

#include "quillo/mfc/exception.h"
#include "quillo/os/path.h"

namespace quillo::mfc {
namespace {

// Access and sharing are small numbers within the flags, not single bits, so they are masked out
// and compared for equality.
constexpr uint32_t kAccessMask = 0x03;
constexpr uint32_t kShareMask = 0x70;

platform::File::Creation ToCreation(uint32_t flags) {
  using Creation = platform::File::Creation;
  // Without kModeCreate the file has to exist, and kModeNoTruncate has no effect.
  if (!(flags & CFile::kModeCreate)) return Creation::kOpenExisting;
  return flags & CFile::kModeNoTruncate ? Creation::kOpenOrCreate : Creation::kCreateOrEmpty;
}

// A sharing value that matches none of the three names lets others neither read nor write.
platform::File::Options ToOptions(uint32_t flags) {
  const uint32_t access = flags & kAccessMask;
  const uint32_t sharing = flags & kShareMask;
  return {.read = access == CFile::kModeRead || access == CFile::kModeReadWrite,
          .write = access == CFile::kModeWrite || access == CFile::kModeReadWrite,
          .others_may_read = sharing == CFile::kShareDenyWrite || sharing == CFile::kShareDenyNone,
          .others_may_write = sharing == CFile::kShareDenyRead || sharing == CFile::kShareDenyNone,
          .inheritable = !(flags & CFile::kModeNoInherit),
          .creation = ToCreation(flags)};
}

platform::File::Origin ToOrigin(CFile::SeekOrigin origin) {
  using Origin = platform::File::Origin;
  if (origin == CFile::SeekOrigin::kBegin) return Origin::kBegin;
  return origin == CFile::SeekOrigin::kCurrent ? Origin::kCurrent : Origin::kEnd;
}

}  // namespace

constinit const CRuntimeClass CFile::kClass = CRuntimeClass::Transient<CFile, CObject>("CFile");

// The qualified name calls this class's own Seek(), whatever a derived class defines.
int64_t CFile::GetPosition() { return CFile::Seek(0, SeekOrigin::kCurrent); }

quillo_ustring CFile::GetFileName() const { return utils::GetFileName(path_, /*with_extension=*/true); }

quillo_ustring CFile::GetFileTitle() const { return utils::GetFileName(path_, /*with_extension=*/false); }

bool CFile::Open(const quillo_ustring& path, uint32_t flags, CFileException* error) {
  path_ = path;
  const platform::File::Options options = ToOptions(flags);
  const platform::File::Error os_error = handle_.Open(path.ToUTF8(), options);
  writable_ = options.write;
  if (os_error == platform::File::kOk) return true;
  // The caller's object is filled in and nothing is thrown; `error` may be null.
  if (error) *error = CFileException(OsErrorToFileCause(os_error), os_error, path);
  return false;
}

int64_t CFile::Seek(int64_t offset, SeekOrigin origin) {
  int64_t position = 0;
  ThrowOsFileError(handle_.Seek(offset, ToOrigin(origin), position), path_);
  return position;
}

// Measures by seeking to the end, then goes back: at position 100 of a 500-byte file it returns
// 500 and leaves the position at 100.
int64_t CFile::GetLength() {
  const int64_t position = Seek(0, SeekOrigin::kCurrent);
  const int64_t length = Seek(0, SeekOrigin::kEnd);
  Seek(position, SeekOrigin::kBegin);
  return length;
}

// May return fewer bytes than asked for, so the caller has to compare. A count of 0 does not reach
// the handle.
size_t CFile::Read(void* buffer, size_t count) {
  size_t bytes_read = 0;
  if (count > 0) ThrowOsFileError(handle_.Read(buffer, count, bytes_read), path_);
  return bytes_read;
}

void CFile::Write(const void* buffer, size_t count) {
  if (count > 0) ThrowOsFileError(handle_.Write(buffer, count), path_);
}

// Ignores the result of closing, where Close() throws on an error.
void CFile::Abort() {
  handle_.Close();
  path_.Empty();
}

void CFile::Flush() {
  // Does nothing for a file that is closed or was opened without write access.
  if (IsOpen() && writable_) ThrowOsFileError(handle_.Flush(), path_);
}

void CFile::Close() {
  // Emptied first, so the path is gone even if closing throws.
  path_.Empty();
  ThrowOsFileError(handle_.Close());
}

// Offers no direct access to a buffer: the result is 0 and `window` stays untouched.
size_t CFile::GetBufferPtr(BufferCommand /*command*/, size_t /*count*/, std::span<uint8_t>* /*window*/) { return 0; }

}  // namespace quillo::mfc
