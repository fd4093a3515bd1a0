#include "quillo/mfc/mirror_file.h"

#include <cerrno>
#include <utility>

#include "platform/file_system.h"
#include "quillo/mfc/exception.h"
#include "quillo/utils/scoped_value.h"

namespace quillo::mfc {
namespace {

/// Empty when the target is no file or has no room beside it.
quillo_ustring CreateMirror(const quillo_ustring& target_path, bool keep_contents) {
  const std::string target = target_path.ToUTF8();
  const auto status = platform::GetFileStatus(target);
  if (!status || status->kind != platform::FileKind::kFile) return {};
  const auto mirror = platform::CreateFileBeside(target);
  if (!mirror) return {};
  if (keep_contents && !platform::CopyFile(target, *mirror, /*fail_if_exists=*/false)) {
    platform::RemoveFile(*mirror);
    return {};
  }
  return *mirror;
}

void PutInPlace(const quillo_ustring& mirror_path, const quillo_ustring& target_path) {
  const std::string target = platform::ResolveLinks(target_path.ToUTF8());
  const auto status = platform::GetFileStatus(target);
  if (status && !status->writable) ThrowErrnoFileError(EACCES, target_path);
  if (platform::ReplaceFile(mirror_path.ToUTF8(), target)) return;
  const int error_number = errno;
  ThrowFileException(ErrnoToFileCause(error_number), error_number, target_path);
}

}  // namespace

constinit const CRuntimeClass CMirrorFile::kClass = CRuntimeClass::Transient<CMirrorFile, CFile>("CMirrorFile");

CMirrorFile::~CMirrorFile() { DiscardMirror(); }

bool CMirrorFile::Open(const quillo_ustring& path, uint32_t flags, CFileException* error) {
  DiscardMirror();
  if (flags & kModeCreate) mirror_path_ = CreateMirror(path, /*keep_contents=*/flags & kModeNoTruncate);
  if (!mirror_path_.IsEmpty() && CFile::Open(mirror_path_, flags)) {
    SetFilePath(path);
    return true;
  }
  DiscardMirror();
  return CFile::Open(path, flags, error);
}

void CMirrorFile::Abort() {
  CFile::Abort();
  DiscardMirror();
}

void CMirrorFile::Close() {
  const quillo_ustring target_path = GetFilePath();
  utils::ScopeExit abort_on_failure([this] { Abort(); });
  Flush();
  CFile::Close();
  abort_on_failure.Cancel();
  if (!mirror_path_.IsEmpty()) PutInPlace(std::exchange(mirror_path_, {}), target_path);
}

void CMirrorFile::DiscardMirror() {
  if (!mirror_path_.IsEmpty()) platform::RemoveFile(std::exchange(mirror_path_, {}).ToUTF8());
}

}  // namespace quillo::mfc
