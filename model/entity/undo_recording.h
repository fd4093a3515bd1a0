#pragma once

// The process-wide state of undo: whether changes are recorded, and which manager receives them.

#include "quillo/utils/scoped_value.h"

class CEntity;
class CUndoManager;
class CUndoOperation;
class IEntityContainer;

namespace undo_detail {

inline bool recording = true;
inline CUndoManager* current_manager = nullptr;

void JournalAddition(CEntity* entity, IEntityContainer* container);
void JournalRemoval(CEntity* entity, IEntityContainer* container);

}  // namespace undo_detail

/// While recording is off no operation starts, nothing is journaled, and an erased entity is deleted at once.
inline bool IsUndoRecording() { return undo_detail::recording; }
inline void SetUndoRecording(bool on) { undo_detail::recording = on; }
inline void SuspendUndoRecording() { SetUndoRecording(false); }

/// The manager whose open operation receives the changes that entities report; may be null.
inline CUndoManager* GetCurrentUndoManager() { return undo_detail::current_manager; }
inline void SetCurrentUndoManager(CUndoManager* manager) { undo_detail::current_manager = manager; }

/// The open operation of the current manager, whether or not recording is on; null when there is none.
CUndoOperation* GetOpenUndoOperation();

/// The operation to which a change must be reported; null while recording is off or no operation is open.
inline CUndoOperation* GetRecordingOperation() { return IsUndoRecording() ? GetOpenUndoOperation() : nullptr; }

/// A container calls this before it adds an entity.
inline void JournalAddition(CEntity* entity, IEntityContainer* container) {
  if (IsUndoRecording()) undo_detail::JournalAddition(entity, container);
}

/// A container calls this after it has removed an entity.
inline void JournalRemoval(CEntity* entity, IEntityContainer* container) {
  if (IsUndoRecording()) undo_detail::JournalRemoval(entity, container);
}

/// Turns recording on or off until the end of the scope.
class [[nodiscard]] ScopedUndoRecording : quillo::utils::ScopedValue<bool> {
 public:
  explicit ScopedUndoRecording(bool on) : ScopedValue(undo_detail::recording, on) {}
};

/// Makes a manager, or none, the current one until the end of the scope.
class [[nodiscard]] ScopedUndoManager : quillo::utils::ScopedValue<CUndoManager*> {
 public:
  explicit ScopedUndoManager(CUndoManager* manager) : ScopedValue(undo_detail::current_manager, manager) {}
};

/// Suspends recording, when asked to, until the end of the scope. Its end never turns recording off.
class [[nodiscard]] CUndoRecordingGuard {
 public:
  explicit CUndoRecordingGuard(bool suspend = true) {
    if (suspend) SuspendUndoRecording();
  }
  CUndoRecordingGuard(const CUndoRecordingGuard&) = delete;
  CUndoRecordingGuard& operator=(const CUndoRecordingGuard&) = delete;
  ~CUndoRecordingGuard() {
    if (was_on_) SetUndoRecording(true);
  }

 private:
  const bool was_on_ = IsUndoRecording();
};

/// Turns recording on until the end of the scope. Its end never turns recording on.
class [[nodiscard]] CUndoRecordingOnGuard {
 public:
  CUndoRecordingOnGuard() { SetUndoRecording(true); }
  CUndoRecordingOnGuard(const CUndoRecordingOnGuard&) = delete;
  CUndoRecordingOnGuard& operator=(const CUndoRecordingOnGuard&) = delete;
  ~CUndoRecordingOnGuard() {
    if (!was_on_) SuspendUndoRecording();
  }

 private:
  const bool was_on_ = IsUndoRecording();
};
