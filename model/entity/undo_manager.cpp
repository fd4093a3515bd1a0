/*
 * Moves undo operations between three owners: uncommitted_ while one is open, then the undo stack,
 * and the redo stack once undone. Starting or opening sets open_, recording fills that operation,
 * and a commit pushes it or discards it when empty. The saved and second marks are plain positions
 * counted in operations, so code that removes an operation for good must also shift or lose the
 * marks. Undo, redo and deletion run with recording suspended. Listeners and observers are called
 * in the middle of several steps and may call back in, so open_ and uncommitted_ are tested again
 * afterwards.
 */
#include "model/entity/undo_manager.h"

#include <algorithm>
#include <utility>

#include "model/entity/entity.h"
#include "model/entity/undo_log.h"
#include "model/entity/undo_operation.h"
#include "quillo/utils/notification_center.h"

namespace {

using OperationPtr = std::unique_ptr<CUndoOperation>;

// Observers get the address of this parameter, which is gone once the call returns, so they must
// copy the value.
void Post(ApiNotification notification) { utils::PostNotification(kApiNotification, &notification); }
void Post(UndoNotification notification) { utils::PostNotification(kUndoNotification, &notification); }

void PostEndOfStep(UndoNotification notification) {
  PostApiNotificationBegin();
  Post(notification);
}

CUndoOperation* Top(const std::deque<OperationPtr>& stack) { return stack.empty() ? nullptr : stack.back().get(); }

// The stack must not be empty; callers test HasUndo() or HasRedo() first.
OperationPtr Pop(std::deque<OperationPtr>& stack) {
  OperationPtr operation = std::move(stack.back());
  stack.pop_back();
  return operation;
}

OperationCode CodeOf(const CUndoOperation* operation) {
  return operation ? operation->GetCode() : OperationCode::kNone;
}

bool IsContinued(const CUndoOperation* operation) { return operation && operation->IsContinued(); }

}  // namespace

void PostApiNotificationEnd() { Post(ApiNotification::kOperationOpened); }
void PostApiNotificationBegin() { Post(ApiNotification::kOperationClosed); }

CUndoManager::CUndoManager(CBrixelonModel* model, int level_limit) : level_limit_(level_limit), model_(model) {}

CUndoManager::~CUndoManager() {
  if (GetCurrentUndoManager() == this) SetCurrentUndoManager(nullptr);
  // Deletes the operations through DeleteOperation(), with recording suspended, which plain
  // destruction of the stacks would not do.
  Reset();
}

// Starting

CUndoOperation* CUndoManager::StartOperation(OperationCode code, const quillo_ustring& name, bool linked,
                                             bool continue_previous) {
  // Comes before the recording test, so a stale history is given up even when this returns null.
  DropStaleHistory();
  if (!CanRecord()) return nullptr;
  pending_link_ = false;
  CUndoLog::Global().LogStart(name);
  PostApiNotificationEnd();
  broadcaster_.BroadcastOperationStart(OperationKind::kRecorded, code);
  if (!open_) {
    // Only a mark set here raises pending_link_. An operation that was already continued keeps its
    // mark if the new one turns out empty and is discarded.
    if (continue_previous && HasUndo() && !GetTopUndoOperation()->IsContinued()) {
      GetTopUndoOperation()->SetContinued(true);
      pending_link_ = true;
    }
    BeginNewOperation(code, name, linked);
  }
  ++depth_;
  return open_;
}

CUndoOperation* CUndoManager::OpenOperation(OperationCode code, const quillo_ustring& name) {
  DropStaleHistory();
  if (!CanRecord()) return nullptr;
  if (uncommitted_ && uncommitted_->GetCode() != code) CommitOperation();
  const bool quiet = code == OperationCode::kGeneral;
  if (!quiet) CUndoLog::Global().LogOpen(name);
  // Going on with an open operation leaves depth_ alone: two calls in a row with kSetName give
  // depth 1, and a single abort closes it.
  if (open_) return open_;

  if (!quiet) PostApiNotificationEnd();
  broadcaster_.BroadcastOperationStart(OperationKind::kRecorded, code);
  // A listener or an observer may have started one by now.
  if (open_) return open_;
  // Without HasUndo(), the code kNone would match an empty stack, and the reopening would pop from
  // nothing.
  if (HasUndo() && GetUndoOperationCode() == code) {
    ReopenTopOperation();
  } else {
    BeginNewOperation(code, name, /*linked=*/false);
  }
  ++depth_;
  return open_;
}

void CUndoManager::DropStaleHistory() {
  if (!std::exchange(stale_, false)) return;
  // The open operation survives this; only committed and undone ones go. A mark at the top of the
  // undo stack moves to 0 and still matches.
  ClearUndo();
  ClearRedo();
  history_changed_ = true;
}

void CUndoManager::BeginNewOperation(OperationCode code, const quillo_ustring& name, bool linked) {
  ClearRedo();
  uncommitted_ = std::make_unique<CUndoOperation>(code, name, *this, linked);
  open_ = uncommitted_.get();
}

// With three committed operations the stack shrinks to 2, but the flag adds 1 in GetPosition().
// The position stays 3, so a mark there still matches and the redo stack can stay.
void CUndoManager::ReopenTopOperation() {
  uncommitted_ = Pop(undo_stack_);
  open_ = uncommitted_.get();
  reopened_unchanged_ = true;
}

// Once a reopened operation grows, the state it led to is gone, and with it all that was built on that state.
void CUndoManager::BeforeRecord() {
  if (!reopened_unchanged_) return;
  // Must run while the flag is still set. With a third operation reopened the position is 3, so
  // marks above 2 are lost. After the flag is cleared the position would be 2, and a valid mark at
  // 2 would be lost as well.
  LoseMarksAbove(GetPosition() - 1);
  reopened_unchanged_ = false;
  ClearRedo();
}

// Committing

int32_t CUndoManager::CommitOperation(CommitFlags flags, bool skip_check) {
  if (CodeOf(open_) != OperationCode::kGeneral) CUndoLog::Global().LogCommit(CUndoOperation::GetSerial(open_));
  depth_ = 0;
  const bool keep_empty = flags & kCommitKeepingEmpty;
  int32_t serial = 0;
  // Before the listeners hear of the changes: what another model may free is no part of this history.
  if (uncommitted_) uncommitted_->LetGoOfOutsiders();
  if (!uncommitted_) {
    history_changed_ = true;
    pending_link_ = false;
  } else if (uncommitted_->IsEmpty() && !keep_empty) {
    DiscardEmptyOperation(flags);
    PostEndOfStep(UndoNotification::kDiscarded);
    return 0;
  } else {
    serial = PushOpenOperation(flags, skip_check);
  }
  if (!keep_empty) PostApiNotificationBegin();
  Post(UndoNotification::kCommitted);
  return serial;
}

OperationPtr CUndoManager::CloseOperation() {
  open_ = nullptr;
  depth_ = 0;
  reopened_unchanged_ = false;
  return std::move(uncommitted_);
}

void CUndoManager::DiscardEmptyOperation(CommitFlags flags) {
  if (!(flags & kCommitWithoutEndEvent)) {
    broadcaster_.BroadcastOperationDone(OperationKind::kDiscarded, open_->GetCode(), flags);
  }
  DeleteFromHistory(CloseOperation());
  // Takes back the link that StartOperation() made. Otherwise the previous operation would count
  // as continued by whichever one is committed next, and both would be undone together.
  if (std::exchange(pending_link_, false) && HasUndo()) GetTopUndoOperation()->SetContinued(false);
}

int32_t CUndoManager::PushOpenOperation(CommitFlags flags, bool skip_check) {
  CUndoOperation& operation = *open_;
  // Read before the broadcast, since a listener may close the operation and leave the reference
  // dangling.
  const int32_t serial = CUndoOperation::GetSerial(&operation);
  const bool was_empty = operation.IsEmpty();
  // The flags stay with the operation, and later undo and redo steps pass them to the listeners
  // again.
  operation.SetFlags(flags);
  operation.BroadcastChanges(flags);
  // A listener has closed the operation itself.
  if (!uncommitted_) return serial;

  // The operation keeps its address, so open_ remains valid for the listeners. uncommitted_ is now
  // null, so GetPosition() counts a reopened operation once, not twice.
  undo_stack_.push_back(std::move(uncommitted_));
  committed_serials_ = CEntity::GetNextSerial();
  {
    // Ownership has passed to the stack, so this only resets the open state and deletes nothing.
    // It also runs when a listener throws.
    const utils::ScopeExit close([this] { CloseOperation(); });
    if (!(flags & kCommitWithoutEndEvent)) {
      broadcaster_.BroadcastOperationDone(OperationKind::kRecorded, operation.GetCode(), flags);
    }
    // open_ is tested because a listener that clears the undo stack has deleted the operation and
    // set open_ to null.
    if (!skip_check && check_after_operation_ && open_) open_->CheckModelAfterOperation();
  }
  // With a limit of 100, the commit that makes the stack 101 deep drops the oldest.
  if (HasUndo() && GetPosition() > level_limit_) DropOldestOperation();
  if (!was_empty) pending_link_ = false;
  return serial;
}

void CUndoManager::DropOldestOperation() {
  OperationPtr oldest = std::move(undo_stack_.front());
  undo_stack_.pop_front();
  CUndoLog::Global().LogDeleteOperation(CUndoOperation::GetSerial(oldest.get()));
  DeleteOperation(std::move(oldest));
  // A mark at 5 becomes 4. A mark at 0 is lost, as the state before the dropped operation can no
  // longer be reached.
  ShiftMarks(0, 1);
  history_changed_ = true;
}

// Aborting

void CUndoManager::AbortOperation(CommitFlags flags, bool roll_back) {
  if (depth_ > 0) --depth_;
  CUndoLog::Global().LogAbort();
  if (depth_ == 0 && uncommitted_) {
    const CUndoRecordingGuard suspended;
    roll_back ? RollBackOpenOperation(flags) : AbandonOpenOperation();
    // Operations linked to the aborted one are undone too, and are not kept for redo.
    UndoLinked(/*keep_for_redo=*/false);
  }
  pending_link_ = false;
  PostEndOfStep(UndoNotification::kAborted);
}

void CUndoManager::RollBackOpenOperation(CommitFlags flags) {
  // It goes even when a listener throws: undoing it a second time would apply it again.
  const utils::ScopeExit close([this] { DeleteFromHistory(CloseOperation()); });
  const OperationCode code = open_->GetCode();
  open_->Undo();
  broadcaster_.BroadcastOperationDone(OperationKind::kRolledBack, code, flags);
}

void CUndoManager::AbandonOpenOperation() {
  OperationPtr operation = CloseOperation();
  // Its changes stay in the model for good, so no place in the history is the state it was.
  if (!operation->IsEmpty()) LoseMarksAbove(kLostMark);
  if (operation->HoldsEntities()) ClearUndo();
  DeleteFromHistory(std::move(operation));
}

// Undo and redo

void CUndoManager::Undo(bool keep_for_redo) {
  DropStaleHistory();
  const CUndoRecordingGuard suspended;
  if (uncommitted_) RollBackOpenOperation(uncommitted_->GetFlags());
  if (!HasUndo()) return;
  OperationPtr operation = Pop(undo_stack_);
  CUndoLog::Global().LogUndo(operation->GetName());
  Replay(*operation, keep_for_redo ? OperationKind::kUndone : OperationKind::kRolledBack);
  if (keep_for_redo) {
    redo_stack_.push_back(std::move(operation));
  } else {
    DeleteFromHistory(std::move(operation));
  }
}

void CUndoManager::UndoLinked(bool keep_for_redo) {
  while (IsContinued(GetTopUndoOperation())) Undo(keep_for_redo);
}

void CUndoManager::UndoCommand() {
  Undo(/*keep_for_redo=*/true);
  UndoLinked(/*keep_for_redo=*/true);
  PostEndOfStep(UndoNotification::kUndone);
}

void CUndoManager::Redo() {
  DropStaleHistory();
  const CUndoRecordingGuard suspended;
  if (uncommitted_) RollBackOpenOperation(uncommitted_->GetFlags());
  // Rolling back an open operation that has records clears the redo stack through
  // DeleteFromHistory(), so the redo then ends here.
  if (!HasRedo()) return;
  OperationPtr operation = Pop(redo_stack_);
  CUndoLog::Global().LogRedo(operation->GetName());
  Replay(*operation, OperationKind::kRedone);
  undo_stack_.push_back(std::move(operation));
}

// For linked operations A, B and C, where A and B are continued, undoing leaves A on top of the
// redo stack. The loop redoes A and B, stops at C, which is not continued, and the last call
// redoes C.
void CUndoManager::RedoGroup() {
  while (IsContinued(GetTopRedoOperation())) Redo();
  Redo();
  PostEndOfStep(UndoNotification::kRedone);
}

void CUndoManager::Replay(CUndoOperation& operation, OperationKind kind) {
  broadcaster_.BroadcastOperationStart(kind, operation.GetCode());
  kind == OperationKind::kRedone ? operation.Redo() : operation.Undo();
  // Listeners find the replayed operation through GetOpenOperation() during the end event; the
  // previous value returns afterwards.
  const utils::ScopedValue<CUndoOperation*> open(open_, &operation);
  broadcaster_.BroadcastOperationDone(kind, operation.GetCode(), operation.GetFlags());
}

// Deleting history

bool CUndoManager::DeleteOperation(OperationPtr operation) {
  if (!operation) return true;
  const CUndoRecordingGuard suspended;
  // Makes NoteFreedBehindHistory() ignore entities freed by this deletion. The counter is shared
  // by all managers and allows nested deletions.
  const utils::ScopedValue<int> deleting(deleting_, deleting_ + 1);
  const bool released = operation->ReleaseHeld();
  operation.reset();
  return released;
}

void CUndoManager::DeleteFromHistory(OperationPtr operation) {
  if (!operation) return;
  if (operation->IsEmpty()) {
    // An empty operation changes no state, so marks above close the gap and redo survives. If a
    // reopened empty third operation is discarded, the position is now 2 and a mark at 3 moves to
    // 2.
    ShiftMarks(GetPosition() + 1, 1);
  } else {
    ClearRedo();
  }
  DeleteOperation(std::move(operation));
}

void CUndoManager::ClearUndo() {
  // Once committed, the open operation is only borrowed from this stack.
  if (!uncommitted_) open_ = nullptr;
  // With three operations, a mark at 3 becomes 0 and still matches, while a mark at 1 is lost.
  ShiftMarks(0, static_cast<int>(undo_stack_.size()));
  while (HasUndo()) DeleteOperation(Pop(undo_stack_));
}

void CUndoManager::ClearRedo() {
  // Places above the current position can be reached only by redo.
  LoseMarksAbove(GetPosition());
  while (HasRedo()) DeleteOperation(Pop(redo_stack_));
}

void CUndoManager::Reset() {
  CUndoLog::Global().LogFileNew();
  stale_ = false;
  DeleteOperation(CloseOperation());
  ClearUndo();
  ClearRedo();
  // Set last, because the clearing above moves the marks. The position is now 0, so the model
  // counts as unmodified.
  saved_mark_ = second_mark_ = 0;
  history_changed_ = false;
}

// Marks

void CUndoManager::MarkSaved() {
  CUndoLog::Global().LogFileSave();
  SetSavedMark();
}

void CUndoManager::ShiftMarks(int first, int count) {
  for (int* mark : {&saved_mark_, &second_mark_}) {
    // A lost mark is below every `first` passed here, so it stays lost.
    if (*mark >= first) *mark = std::max(*mark - count, kLostMark);
  }
}

void CUndoManager::LoseMarksAbove(int position) {
  for (int* mark : {&saved_mark_, &second_mark_}) {
    if (*mark > position) *mark = kLostMark;
  }
}

// Queries

CUndoOperation* CUndoManager::GetTopUndoOperation() const { return Top(undo_stack_); }
CUndoOperation* CUndoManager::GetTopRedoOperation() const { return Top(redo_stack_); }
OperationCode CUndoManager::GetUndoOperationCode() const { return CodeOf(Top(undo_stack_)); }
OperationCode CUndoManager::GetRedoOperationCode() const { return CodeOf(Top(redo_stack_)); }
int32_t CUndoManager::GetUndoSerial() const { return CUndoOperation::GetSerial(Top(undo_stack_)); }
int32_t CUndoManager::GetRedoSerial() const { return CUndoOperation::GetSerial(Top(redo_stack_)); }

CUndoOperation* CUndoManager::GetTopGroupFirstOperation() const {
  if (!HasUndo()) return nullptr;
  // The link is stored on the earlier operation, so the walk goes down while the one below is
  // continued.
  size_t first = undo_stack_.size() - 1;
  while (first > 0 && undo_stack_[first - 1]->IsContinued()) --first;
  return undo_stack_[first].get();
}

void CUndoManager::NoteFreedBehindHistory(CUndoManager* manager, const CEntity& entity) {
  // If committed_serials_ is 50, a recorded entity with serial 49 may be named by a committed
  // operation, but one with serial 50 cannot.
  if (!manager || deleting_ > 0 || !entity.WasRecorded() || entity.GetSerial() >= manager->committed_serials_) return;
  if (manager->HasUndo() || manager->HasRedo()) manager->stale_ = true;
}

bool CUndoManager::IsDiscardedInCurrentOperation(const CEntity* entity) {
  const CUndoOperation* operation = GetRecordingOperation();
  return operation && operation->IsCreatedAndErased(entity);
}

// For a manager that may be null

CUndoOperation* CUndoManager::StartOperation(CUndoManager* manager, OperationCode code, const quillo_ustring& name) {
  // `linked` and `continue_previous` keep their defaults, so this form never links operations.
  return manager ? manager->StartOperation(code, name) : nullptr;
}

CUndoOperation* CUndoManager::OpenOperation(CUndoManager* manager, OperationCode code, const quillo_ustring& name) {
  return manager ? manager->OpenOperation(code, name) : nullptr;
}

int32_t CUndoManager::CommitOperation(CUndoManager* manager, CommitFlags flags, bool skip_check) {
  return manager ? manager->CommitOperation(flags, skip_check) : 0;
}

void CUndoManager::AbortOperation(CUndoManager* manager, CommitFlags flags, bool roll_back) {
  if (manager) manager->AbortOperation(flags, roll_back);
}

void CUndoManager::InvalidateSecondMark(CUndoManager* manager) {
  if (manager) manager->InvalidateSecondMark();
}

void CUndoManager::AddListener(CUndoManager* manager, CDBListener* listener) {
  if (manager) manager->AddListener(listener);
}

void CUndoManager::RemoveListener(CUndoManager* manager, CDBListener* listener) {
  if (manager) manager->RemoveListener(listener);
}

bool CUndoManager::HasListener(const CUndoManager* manager, const CDBListener* listener) {
  return manager && manager->HasListener(listener);
}

void CUndoManager::ClearListeners(CUndoManager* manager) {
  if (manager) manager->ClearListeners();
}

void CUndoManager::BroadcastEntityEvent(CUndoManager* manager, EntityEvent event, CObject* subject) {
  if (manager) manager->BroadcastEntityEvent(event, subject);
}
