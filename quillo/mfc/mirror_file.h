#pragma once

#include "quillo/mfc/file.h"

namespace quillo::mfc {

/// A file that, when created over an existing one, is written beside it and takes its place only on Close.
class CMirrorFile : public CFile {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// A mirror that was not closed is discarded.
  ~CMirrorFile() override;

  /// Writes to the path itself when it names no file yet, or when no mirror can be made.
  bool Open(const quillo_ustring& path, uint32_t flags, CFileException* error = nullptr) override;
  /// Discards the mirror.
  void Abort() override;
  /// When the mirror cannot be completed or put in place, throws a CFileException and leaves the target as it was.
  /// A complete mirror then stays on the disk, since it may be the only copy of the new contents.
  void Close() override;

 private:
  void DiscardMirror();

  quillo_ustring mirror_path_;
};

}  // namespace quillo::mfc
