#pragma once

// Makes the changes of one export call one step of the undo history.

#include <optional>

#include "model/entity/drawing_element.h"
#include "model/entity/undo_codes.h"
#include "model/entity/undo_recording.h"

class CEntity;
class CUndoManager;

namespace bxapi {

/// Opened at the start of a guarded export's work, closed on every way out of it. With an undo manager it starts an
/// operation, or continues the most recent one of the same code, so that consecutive calls of one code form one undo
/// step; an operation that is already open is joined and left open. Either way the manager is the current one for the
/// call, so that what the call changes and erases reaches that manager's history and no other. Without an undo
/// manager, for a call on objects of no model, it suspends recording, so that nothing of the call is recorded, and the
/// elements that the call makes are loose: they lie on no layer of the current model. The former current manager and
/// recording come back on every way out, also when the opening itself throws.
class [[nodiscard]] OperationGuard {
 public:
  OperationGuard(OperationCode code, CUndoManager* undo_manager);
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;
  /// Commits what it opened, also while an exception leaves the call.
  ~OperationGuard();

 private:
  std::optional<ScopedLooseElements> loose_;
  std::optional<CUndoRecordingGuard> recording_suspended_;
  /// Brings back what was current before the guard made its own manager the current one.
  std::optional<ScopedUndoManager> current_;
  CUndoManager* undo_manager_ = nullptr;
  bool opened_ = false;
};

/// For the exports that make an object of no model, which is the caller's: its making is recorded nowhere.
inline constexpr CUndoManager* kNoModelsHistory = nullptr;

/// The undo manager of the model that owns the entity; none for an entity of no model. No model's history may keep
/// an object of the caller's, which may later join another model and be freed with it while that history lives on.
CUndoManager* UndoManagerOf(const CEntity* entity);

}  // namespace bxapi
