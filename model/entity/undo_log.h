#pragma once

#include <cstdint>

#include "quillo/utils/ustring.h"

/// A UTF-8 text file in the temporary folder, with an entry for each step of every undo manager. It is named for the
/// time of its first entry and deleted with the log. An entry that cannot be made or written, as when memory runs out,
/// is dropped: logging never throws.
class CUndoLog {
 public:
  CUndoLog() = default;
  CUndoLog(const CUndoLog&) = delete;
  CUndoLog& operator=(const CUndoLog&) = delete;
  ~CUndoLog() { Disable(); }

  /// The log of the process. It is disabled, never destroyed, when the library is unloaded, so it can be used at any
  /// time.
  static CUndoLog& Global();
  static quillo_ustring GetGlobalPath() { return Global().GetPath(); }
  static void WriteGlobal(const quillo_ustring& text) { Global().Write(text); }

  /// Deletes the file and ignores all further entries.
  void Disable();
  /// Empty before the first entry, and once the log is disabled.
  const quillo_ustring& GetPath() const { return path_; }

  /// Appends the text as it is.
  void Write(const quillo_ustring& text);

  void LogStart(const quillo_ustring& name);
  void LogOpen(const quillo_ustring& name);
  void LogCommit(int32_t serial);
  void LogDeleteOperation(int32_t serial);
  void LogAbort();
  void LogUndo(const quillo_ustring& name);
  void LogRedo(const quillo_ustring& name);
  void LogFileSave();
  void LogFileNew();

 private:
  void BuildFileName();
  template <typename MakeEntry>
  void WriteEntry(MakeEntry make_entry);

  bool enabled_ = true;
  quillo_ustring path_;
};
