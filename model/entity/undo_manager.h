#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "model/entity/db_listener_broadcaster.h"
#include "model/entity/undo_codes.h"
#include "model/entity/undo_recording.h"

class quillo_ustring;

/// The history of one model: the open operation, which receives changes, and the stacks of committed and undone
/// operations. Every step goes to the undo log, the database listeners and the notification centre.
class CUndoManager {
 public:
  static constexpr int kDefaultLevelLimit = 100;

  /// The limit is the most operations that the undo stack keeps; with 0 the manager records nothing.
  explicit CUndoManager(CBrixelonModel* model, int level_limit = kDefaultLevelLimit);
  CUndoManager(const CUndoManager&) = delete;
  CUndoManager& operator=(const CUndoManager&) = delete;
  /// Ceases to be the current manager.
  ~CUndoManager();

  CBrixelonModel* GetModel() const { return model_; }
  CUndoOperation* GetOpenOperation() const { return open_; }
  int GetNestingDepth() const { return depth_; }

  /// Starts an operation, which clears the redo stack, or enters the open one a level deeper. Null while recording is
  /// off. `linked` marks the new operation as continued by the next, `continue_previous` the last one by the new.
  CUndoOperation* StartOperation(OperationCode code, const quillo_ustring& name, bool linked = false,
                                 bool continue_previous = false);
  /// Goes on with the open operation or the last committed one if it has this code, and starts a new one otherwise;
  /// an open operation of another code is committed first. Null while recording is off.
  CUndoOperation* OpenOperation(OperationCode code, const quillo_ustring& name);
  /// Closes the open operation at any depth. Gives its serial number, or 0 when none was open or it was discarded.
  int32_t CommitOperation(CommitFlags flags = 0, bool skip_check = false);
  /// Leaves one nesting level, and deletes the operation on leaving the last. Without a rollback that frees the
  /// entities it erased; older operations may name those, so the history then goes too.
  void AbortOperation(CommitFlags flags, bool roll_back);

  /// Rolls back the open operation, if any, and then undoes the top one as well. The redo stack goes with any
  /// operation on which it builds.
  void Undo(bool keep_for_redo);
  /// Undoes for as long as the top operation is marked as continued.
  void UndoLinked(bool keep_for_redo);
  /// Undoes the top group of linked operations, keeps it for redo, and announces that.
  void UndoCommand();
  /// Rolls back the open operation, if any, and then redoes the top one, whatever the level limit.
  void Redo();
  /// Redoes the top group of linked operations and announces that.
  void RedoGroup();

  void ClearUndo();
  void ClearRedo();
  /// Returns to the state of a new file.
  void Reset();

  bool HasUndo() const { return !undo_stack_.empty(); }
  bool HasRedo() const { return !redo_stack_.empty(); }
  /// Null, kNone or 0 for an empty stack.
  CUndoOperation* GetTopUndoOperation() const;
  CUndoOperation* GetTopRedoOperation() const;
  OperationCode GetUndoOperationCode() const;
  OperationCode GetRedoOperationCode() const;
  int32_t GetUndoSerial() const;
  int32_t GetRedoSerial() const;
  /// The oldest operation of the linked group at the top of the undo stack.
  CUndoOperation* GetTopGroupFirstOperation() const;

  /// A mark names a place in the history, and is lost once undo and redo cannot reach that state again.
  void MarkSaved();
  /// As MarkSaved(), without the entry in the undo log: what a save of the model does.
  void SetSavedMark() { saved_mark_ = GetPosition(); }
  bool IsModified() const { return saved_mark_ != GetPosition(); }
  void SetSecondMark() { second_mark_ = GetPosition(); }
  bool IsChangedSinceSecondMark() const { return second_mark_ != GetPosition(); }
  void InvalidateSecondMark() { second_mark_ = kLostMark; }
  /// True once an operation was dropped at the level limit, or a commit found none open.
  bool IsHistoryChanged() const { return history_changed_; }

  CDBListenerBroadcaster& GetBroadcaster() { return broadcaster_; }
  void AddListener(CDBListener* listener) { broadcaster_.AddListener(listener); }
  void RemoveListener(CDBListener* listener) { broadcaster_.RemoveListener(listener); }
  bool HasListener(const CDBListener* listener) const { return broadcaster_.HasListener(listener); }
  void ClearListeners() { broadcaster_.ClearListeners(); }
  void BroadcastEntityEvent(EntityEvent event, quillo::mfc::CObject* subject, IEntityContainer* container = nullptr) {
    broadcaster_.BroadcastEntityEvent(event, subject, container);
  }

  // The same operations for a manager that may be null: they then do nothing and give null, 0 or false.
  static CUndoOperation* StartOperation(CUndoManager* manager, OperationCode code, const quillo_ustring& name);
  static CUndoOperation* OpenOperation(CUndoManager* manager, OperationCode code, const quillo_ustring& name);
  static int32_t CommitOperation(CUndoManager* manager, CommitFlags flags, bool skip_check);
  static void AbortOperation(CUndoManager* manager, CommitFlags flags, bool roll_back);
  static bool HasUndo(const CUndoManager* manager) { return manager && manager->HasUndo(); }
  static bool HasRedo(const CUndoManager* manager) { return manager && manager->HasRedo(); }
  static void InvalidateSecondMark(CUndoManager* manager);
  static void AddListener(CUndoManager* manager, CDBListener* listener);
  static void RemoveListener(CUndoManager* manager, CDBListener* listener);
  static bool HasListener(const CUndoManager* manager, const CDBListener* listener);
  static void ClearListeners(CUndoManager* manager);
  static void BroadcastEntityEvent(CUndoManager* manager, EntityEvent event, quillo::mfc::CObject* subject);

  /// An entity whose history is this manager's is about to be freed at once, as an erasure with recording off does.
  /// When the committed operations may name it, they can no longer be replayed, and are given up before the manager
  /// next starts, continues, undoes or redoes an operation: that is so for an entity that some operation recorded and
  /// that was made before the last commit. The open operation forgets the entity itself, in CEntity::Destroy().
  /// Nothing is given up at once, since the freeing may be part of the model's own end. Takes a null manager.
  /// What a history frees while it is deleted concerns it no more.
  static void NoteFreedBehindHistory(CUndoManager* manager, const CEntity& entity);

  /// True when the recording operation created the entity and erased it again. Never reads the entity.
  static bool IsDiscardedInCurrentOperation(const CEntity* entity);
  /// Deletes the operation, and the entities it holds, with recording suspended. False when the end of an entity
  /// threw, which the deletion swallows; true for null.
  static bool DeleteOperation(std::unique_ptr<CUndoOperation> operation);

  /// While this is on, a commit runs the model's validity check. It starts off.
  static bool IsCheckAfterOperationEnabled() { return check_after_operation_; }
  static void EnableCheckAfterOperation(bool on) { check_after_operation_ = on; }

 private:
  friend class CUndoOperation;
  using Stack = std::deque<std::unique_ptr<CUndoOperation>>;

  static constexpr int kLostMark = -1;

  /// The place in the history. Reopening an operation does not move it; recording into that operation does.
  int GetPosition() const { return static_cast<int>(undo_stack_.size()) + (reopened_unchanged_ && uncommitted_); }
  bool CanRecord() const { return IsUndoRecording() && level_limit_ != 0; }

  /// Gives up the committed operations once an entity that they may name was freed behind their back.
  void DropStaleHistory();
  void BeginNewOperation(OperationCode code, const quillo_ustring& name, bool linked);
  void ReopenTopOperation();
  /// The open operation calls this before it takes a record.
  void BeforeRecord();
  /// Leaves the manager idle and hands over the operation that was open.
  std::unique_ptr<CUndoOperation> CloseOperation();

  void DiscardEmptyOperation(CommitFlags flags);
  int32_t PushOpenOperation(CommitFlags flags, bool skip_check);
  void DropOldestOperation();
  void RollBackOpenOperation(CommitFlags flags);
  void AbandonOpenOperation();
  /// Deletes an operation that stood, or would have stood, right above the undo stack.
  void DeleteFromHistory(std::unique_ptr<CUndoOperation> operation);
  void Replay(CUndoOperation& operation, OperationKind kind);

  /// Lowers the marks from place `first` on by `count`; one that falls below the start is lost.
  void ShiftMarks(int first, int count);
  void LoseMarksAbove(int position);

  static inline bool check_after_operation_ = false;
  /// How many operations are being deleted, with the entities that they hold.
  static inline int deleting_ = 0;

  /// Also points at an operation on a stack while the listeners hear of its end.
  CUndoOperation* open_ = nullptr;
  /// Owns the open operation until it is committed.
  std::unique_ptr<CUndoOperation> uncommitted_;
  /// The open operation was taken back from the undo stack, and has recorded nothing since.
  bool reopened_unchanged_ = false;
  int depth_ = 0;
  Stack undo_stack_;
  Stack redo_stack_;
  int level_limit_;
  bool history_changed_ = false;
  int saved_mark_ = 0;
  int second_mark_ = 0;
  CDBListenerBroadcaster broadcaster_;
  /// Starting the open operation marked the one before it as continued.
  bool pending_link_ = false;
  /// An entity that the committed operations may name has been freed since.
  bool stale_ = false;
  /// The serial of the next entity at the last commit: no committed operation names an entity of this serial or later.
  uint64_t committed_serials_ = 0;
  CBrixelonModel* model_;
};

/// Posts "API Notification" 0: an operation was started or opened.
void PostApiNotificationEnd();
/// Posts "API Notification" 1: a commit, an abort, an undo or a redo has finished.
void PostApiNotificationBegin();
