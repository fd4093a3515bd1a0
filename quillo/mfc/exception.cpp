/*
 * Implements the exceptions that the foundation throws as pointers, and turns error numbers into
 * file causes. Two kinds of object are thrown: the simple exceptions are static and shared, while
 * archive and file exceptions are allocated for each throw and carry a cause and a file name.
 * Whoever catches one calls Delete(), which tells the two kinds apart by a flag. File errors pass
 * through a mapping function first and are then thrown with both the cause and the original
 * number.
 */
#include "quillo/mfc/exception.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace quillo::mfc {
namespace {

// Copies at most `capacity - 1` units, and the number copied is the index of the terminating zero:
// "abcdef" with a capacity of 4 gives "abc" and the zero. The test for 0 also keeps the
// subtraction from wrapping round.
void CopyMessage(std::u16string_view message, char16_t* buffer, uint32_t capacity) {
  if (buffer && capacity > 0) buffer[message.copy(buffer, capacity - 1)] = u'\0';
}

// The object is created on the first call and reused by later ones, so throwing it again needs no
// new exception object. It is static, so `auto_delete` has to be false or Delete() would free
// memory that did not come from new.
template <typename Exception>
[[noreturn]] void ThrowProcessWide() {
  static Exception exception(/*auto_delete=*/false);
  throw &exception;
}

}  // namespace

// The second type argument has to name the direct C++ base class. With constinit the descriptors
// are ready before any dynamic initialiser runs.
constinit const CRuntimeClass CException::kClass = CRuntimeClass::Transient<CException, CObject>("CException");
constinit const CRuntimeClass CSimpleException::kClass =
    CRuntimeClass::Transient<CSimpleException, CException>("CSimpleException");
constinit const CRuntimeClass CMemoryException::kClass =
    CRuntimeClass::Transient<CMemoryException, CSimpleException>("CMemoryException");
constinit const CRuntimeClass CNotSupportedException::kClass =
    CRuntimeClass::Transient<CNotSupportedException, CSimpleException>("CNotSupportedException");
constinit const CRuntimeClass CUserException::kClass =
    CRuntimeClass::Transient<CUserException, CSimpleException>("CUserException");
constinit const CRuntimeClass CArchiveException::kClass =
    CRuntimeClass::Transient<CArchiveException, CException>("CArchiveException");
constinit const CRuntimeClass CFileException::kClass =
    CRuntimeClass::Transient<CFileException, CException>("CFileException");

// Leaves an empty string, so a caller that ignores the result still has a terminated buffer.
bool CException::GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* help_context) const {
  if (help_context) *help_context = 0;
  CopyMessage({}, buffer, capacity);
  return false;
}

int32_t CException::ReportError(uint32_t /*style*/, uint32_t /*message_id*/) const {
  std::array<char16_t, 512> message;
  // A virtual call, so it fetches the description of the actual class, cut to 511 units and the
  // zero.
  GetErrorMessage(message.data(), message.size());
  return 0;
}

void CException::Delete() {
  // The object is gone after this, so callers must not touch it again. With the flag set it has to
  // come from new.
  if (auto_delete_) delete this;
}

bool CSimpleException::GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* /*help_context*/) const {
  return CException::GetErrorMessage(buffer, capacity);
}

bool CArchiveException::GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* /*help_context*/) const {
  // The cause appears as its number: kBadData in a file named "model" gives "CArchiveException 1
  // in model".
  CopyMessage(utils::Format(u"CArchiveException %d in %s", cause_, file_name_), buffer, capacity);
  return true;
}

bool CFileException::GetErrorMessage(char16_t* buffer, uint32_t capacity, uint32_t* /*help_context*/) const {
  CopyMessage(utils::Format(u"CFileException %d in %s", cause_, file_name_), buffer, capacity);
  return true;
}

void ThrowMemoryException() { ThrowProcessWide<CMemoryException>(); }
void ThrowNotSupportedException() { ThrowProcessWide<CNotSupportedException>(); }
void ThrowUserException() { ThrowProcessWide<CUserException>(); }

// The new object belongs to whoever catches it; an ExceptionPtr frees it.
void ThrowArchiveException(ArchiveCause cause, const quillo_ustring& file_name) {
  std::fprintf(stderr, "throw CArchiveException: %d\n", static_cast<int>(cause));
  throw new CArchiveException(cause, file_name);
}

// Each number stands in one list only, so the order of the tests does not affect the result. For
// example, 32 gives kSharingViolation, while 1 is in no list and gives kGeneric.
FileCause OsErrorToFileCause(int32_t os_error) {
  const auto is_one_of = [os_error](std::initializer_list<int32_t> errors) {
    return std::find(errors.begin(), errors.end(), os_error) != errors.end();
  };
  if (os_error == 0) return FileCause::kNone;
  if (is_one_of({2, 6, 18, 107})) return FileCause::kFileNotFound;
  if (is_one_of({3, 15, 17, 34, 52, 53, 55, 67, 70, 85, 111, 123, 124, 125, 144, 154, 161, 206, 208, 267})) {
    return FileCause::kBadPath;
  }
  if (is_one_of({4, 36, 68, 113})) return FileCause::kTooManyOpenFiles;
  if (is_one_of({5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999})) return FileCause::kAccessDenied;
  if (is_one_of({11, 26, 60, 66, 114, 182, 191, 193})) return FileCause::kInvalidFile;
  if (is_one_of({16, 145})) return FileCause::kRemoveCurrentFolder;
  if (is_one_of({62})) return FileCause::kFolderFull;
  if (is_one_of({24, 25, 27, 30, 131, 132})) return FileCause::kBadSeek;
  if (is_one_of({20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997})) return FileCause::kHardwareIo;
  if (is_one_of({32})) return FileCause::kSharingViolation;
  if (is_one_of({33, 108, 167})) return FileCause::kLockViolation;
  if (is_one_of({39, 112})) return FileCause::kDiskFull;
  if (is_one_of({38})) return FileCause::kEndOfFile;
  return FileCause::kGeneric;
}

// Needs its own table because the numberings differ: where EIO is 5, it gives kHardwareIo here,
// but 5 in OsErrorToFileCause gives kAccessDenied. Zero is not singled out and would give
// kGeneric, so ThrowErrnoFileError tests for it beforehand.
FileCause ErrnoToFileCause(int32_t error_number) {
  switch (error_number) {
    case EPERM:
    case EACCES:
      return FileCause::kAccessDenied;
    case ENOENT:
    case ENFILE:
      return FileCause::kFileNotFound;
    case EIO:
    case EINVAL:
      return FileCause::kHardwareIo;
    case EBADF:
      return FileCause::kInvalidFile;
    case EMFILE:
      return FileCause::kTooManyOpenFiles;
    case ENOSPC:
      return FileCause::kDiskFull;
    default:
      return FileCause::kGeneric;
  }
}

void ThrowFileException(FileCause cause, int32_t os_error, const quillo_ustring& file_name) {
  throw new CFileException(cause, os_error, file_name);
}

// Returns normally for 0, so a call's result can be passed straight in, as CFile does.
void ThrowOsFileError(int32_t os_error, const quillo_ustring& file_name) {
  if (os_error != 0) ThrowFileException(OsErrorToFileCause(os_error), os_error, file_name);
}

void ThrowErrnoFileError(int32_t error_number, const quillo_ustring& file_name) {
  // The errno value is kept unchanged as the exception's OS error, so the meaning of GetOsError()
  // depends on which function threw.
  if (error_number != 0) ThrowFileException(ErrnoToFileCause(error_number), error_number, file_name);
}

}  // namespace quillo::mfc
