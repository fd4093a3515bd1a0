#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file.h"
#include "quillo/mfc/object.h"
#include "quillo/utils/ustring.h"

namespace quillo::mfc {

class CFileException;

/// A file of bytes, on disk unless a derived class says otherwise. Every operation but Open reports a failure by
/// throwing a CFileException. Destroying an open file closes it and drops any failure.
class CFile : public CObject {
 public:
  enum OpenFlags : uint32_t {
    kModeRead = 0x0000,
    kModeWrite = 0x0001,
    kModeReadWrite = 0x0002,
    kShareExclusive = 0x0010,  ///< also when no sharing is named
    kShareDenyWrite = 0x0020,
    kShareDenyRead = 0x0030,
    kShareDenyNone = 0x0040,
    kModeNoInherit = 0x0080,
    kModeCreate = 0x1000,
    kModeNoTruncate = 0x2000,  ///< with kModeCreate: an existing file keeps its contents
  };

  enum class SeekOrigin : int32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

  enum class BufferCommand {
    kRead = 0,    ///< lends up to `count` bytes of content and moves past them
    kWrite = 1,   ///< lends room for `count` bytes at the position
    kCommit = 2,  ///< moves past `count` bytes that were written into the room lent
    kCheck = 3,   ///< gives 1 when the file lends its memory
  };

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  virtual int64_t GetPosition();
  /// The last name of the path, with its extension.
  virtual quillo_ustring GetFileName() const;
  /// The last name of the path, without its extension.
  virtual quillo_ustring GetFileTitle() const;
  /// Empty once the file has been closed.
  virtual quillo_ustring GetFilePath() const { return path_; }
  virtual void SetFilePath(const quillo_ustring& path) { path_ = path; }

  /// On failure returns false and fills `error`, when given.
  virtual bool Open(const quillo_ustring& path, uint32_t flags, CFileException* error = nullptr);
  /// Returns the new position.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin);
  virtual int64_t GetLength();
  /// Returns the number of bytes read, which is less than `count` only at the end of the file.
  virtual size_t Read(void* buffer, size_t count);
  virtual void Write(const void* buffer, size_t count);
  /// Closes the file and throws nothing.
  virtual void Abort();
  /// Puts what was written on the disk.
  virtual void Flush();
  virtual void Close();

  /// Direct access to a file that lies in memory; returns the size of the `window` lent. Files on disk give 0.
  virtual size_t GetBufferPtr(BufferCommand command, size_t count = 0, std::span<uint8_t>* window = nullptr);

  bool IsOpen() const { return handle_.IsOpen(); }
  void SeekToBegin() { Seek(0, SeekOrigin::kBegin); }

 private:
  platform::File handle_;
  quillo_ustring path_;
  bool writable_ = false;
};

}  // namespace quillo::mfc
