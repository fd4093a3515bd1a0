#include "model/entity/undo_log.h"

#include "platform/file_system.h"
#include "quillo/mfc/exception.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/local_time.h"

using quillo::utils::Format;

CUndoLog& CUndoLog::Global() {
  // A union does not destroy its member, so a model that outlives this object still finds a log.
  static union Holder {
    Holder() : log() {}
    ~Holder() { log.Disable(); }
    CUndoLog log;
  } holder;
  return holder.log;
}

void CUndoLog::Disable() {
  enabled_ = false;
  quillo_ustring path;
  path.Swap(path_);
  if (!path.IsEmpty()) platform::RemoveFile(path.ToUTF8());
}

void CUndoLog::BuildFileName() {
  if (!enabled_ || !path_.IsEmpty()) return;
  const std::string time = quillo::utils::CLocalTime::Now().FormatLocal("%Y-%m-%d-%H:%M:%S").ToUTF8();
  path_ = quillo::utils::AppendPath(quillo::utils::GetTempFolder(), Format("BrixelonUndo-%S.log", time));
}

void CUndoLog::Write(const quillo_ustring& text) {
  WriteEntry([&] { return text; });
}

// An entry is made and written inside the catch, so that running out of memory for it never fails the step it logs.
template <typename MakeEntry>
void CUndoLog::WriteEntry(MakeEntry make_entry) {
  if (!enabled_) return;
  quillo::mfc::RunCatchingAll([&] {
    BuildFileName();
    // Anybody can foresee the name, so this must not write through a link or into another user's file.
    platform::AppendToFile(path_.ToUTF8(), make_entry().ToUTF8(), platform::Visibility::kPrivate);
  });
}

void CUndoLog::LogStart(const quillo_ustring& name) {
  WriteEntry([&] { return Format(u"Start(%s)", name); });
}
void CUndoLog::LogOpen(const quillo_ustring& name) {
  WriteEntry([&] { return Format(u"Open(%s)", name); });
}
void CUndoLog::LogCommit(int32_t serial) {
  WriteEntry([&] { return Format(u"Commit(%d)\n", serial); });
}
void CUndoLog::LogDeleteOperation(int32_t serial) {
  WriteEntry([&] { return Format(u"~UndoOp(%d)\n", serial); });
}
void CUndoLog::LogAbort() {
  WriteEntry([] { return quillo_ustring(u"Abort\n"); });
}
void CUndoLog::LogUndo(const quillo_ustring& name) {
  WriteEntry([&] { return Format(u"Undo(%s)\n", name); });
}
void CUndoLog::LogRedo(const quillo_ustring& name) {
  WriteEntry([&] { return Format(u"Redo(%s)\n", name); });
}
void CUndoLog::LogFileSave() {
  WriteEntry([] { return quillo_ustring(u"File Save\n"); });
}
void CUndoLog::LogFileNew() {
  WriteEntry([] { return quillo_ustring(u"File New\n"); });
}
