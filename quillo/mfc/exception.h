#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "quillo/mfc/object.h"
#include "quillo/utils/ustring.h"

namespace quillo::mfc {

/// The root of the foundation's exceptions. They are thrown as pointers, so a catch by reference misses them and
/// `catch (...)` leaks them: use RunGuarded, or `catch (CException* caught)` and put it into an ExceptionPtr at once.
class CException : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CException(bool auto_delete = true) : auto_delete_(auto_delete) {}

  /// Writes the description, cut to `capacity` units with its terminating zero, and returns whether there is one.
  virtual bool GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* help_context = nullptr) const;
  /// Fetches the description and returns 0: the library has no user interface to show it in.
  virtual int32_t ReportError(uint32_t style = 0, uint32_t message_id = 0) const;

  /// Frees the exception, unless it is one of the process-wide ones.
  void Delete();

 private:
  bool auto_delete_;
};

struct ExceptionDeleter {
  void operator()(CException* exception) const { exception->Delete(); }
};

/// Owns a caught exception.
using ExceptionPtr = std::unique_ptr<CException, ExceptionDeleter>;

/// Runs the block and returns the CException that ended it, or null. Other exceptions pass through.
///
///     if (const ExceptionPtr error = RunGuarded([&] { model.Serialize(archive); })) error->ReportError();
template <typename Block>
ExceptionPtr RunGuarded(Block&& block) {
  try {
    std::forward<Block>(block)();
    return nullptr;
  } catch (CException* caught) {
    return ExceptionPtr(caught);
  }
}

/// Runs the block and drops whatever it throws; false when it threw.
template <typename Block>
bool RunCatchingAll(Block&& block) {
  try {
    return !RunGuarded(std::forward<Block>(block));
  } catch (...) {
    return false;
  }
}

/// An exception without a description.
class CSimpleException : public CException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  using CException::CException;
  bool GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* help_context = nullptr) const override;
};

class CMemoryException : public CSimpleException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  using CSimpleException::CSimpleException;
};

class CNotSupportedException : public CSimpleException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  using CSimpleException::CSimpleException;
};

class CUserException : public CSimpleException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  using CSimpleException::CSimpleException;
};

/// These throw the one process-wide object of their class.
[[noreturn]] void ThrowMemoryException();
[[noreturn]] void ThrowNotSupportedException();
[[noreturn]] void ThrowUserException();

enum class ArchiveCause : int32_t {
  kNone = 0,     ///< a quiet abort, which is not reported
  kBadData = 1,  ///< a record holds a value that its class cannot accept
  kReadOnly = 2,
  kEndOfFile = 3,
  kWriteOnly = 4,
  kBadIndex = 5,
  kBadClass = 6,
  kBadSchema = 7,
};

class CArchiveException : public CException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CArchiveException(ArchiveCause cause = ArchiveCause::kNone, quillo_ustring file_name = {})
      : cause_(cause), file_name_(std::move(file_name)) {}

  bool GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* help_context = nullptr) const override;

  ArchiveCause GetCause() const { return cause_; }
  const quillo_ustring& GetFileName() const { return file_name_; }

 private:
  ArchiveCause cause_;
  quillo_ustring file_name_;
};

/// Notes the cause on the standard error stream, then throws.
[[noreturn]] void ThrowArchiveException(ArchiveCause cause, const quillo_ustring& file_name = {});

enum class FileCause : int32_t {
  kNone = 0,
  kGeneric = 1,
  kFileNotFound = 2,
  kBadPath = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidFile = 6,
  kRemoveCurrentFolder = 7,
  kFolderFull = 8,
  kBadSeek = 9,
  kHardwareIo = 10,
  kSharingViolation = 11,
  kLockViolation = 12,
  kDiskFull = 13,
  kEndOfFile = 14,
};

/// In place of an error number: the failure did not come from the operating system.
inline constexpr int32_t kNoOsError = -1;

class CFileException : public CException {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CFileException(FileCause cause = FileCause::kNone, int32_t os_error = kNoOsError,
                          quillo_ustring file_name = {})
      : cause_(cause), os_error_(os_error), file_name_(std::move(file_name)) {}

  bool GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* help_context = nullptr) const override;

  FileCause GetCause() const { return cause_; }
  int32_t GetOsError() const { return os_error_; }
  const quillo_ustring& GetFileName() const { return file_name_; }

 private:
  FileCause cause_;
  int32_t os_error_;
  quillo_ustring file_name_;
};

/// The cause for a Windows error number, which is what the platform layer reports.
FileCause OsErrorToFileCause(int32_t os_error);
FileCause ErrnoToFileCause(int32_t error_number);

[[noreturn]] void ThrowFileException(FileCause cause, int32_t os_error = kNoOsError,
                                     const quillo_ustring& file_name = {});
/// These throw nothing for the error 0.
void ThrowOsFileError(int32_t os_error, const quillo_ustring& file_name = {});
void ThrowErrnoFileError(int32_t error_number, const quillo_ustring& file_name = {});

}  // namespace quillo::mfc
