#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/entity/entity_set.h"
#include "model/entity/membership_journal.h"
#include "model/entity/ordered_set.h"
#include "model/entity/undo_codes.h"
#include "model/entity/undo_open_close.h"
#include "model/entity/undo_record.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

class CUndoManager;

/// One group of changes to a model, which can be undone and redone in turn any number of times. It owns the entities
/// that are out of the model because of it: those it erased, and while it is undone those it created.
class CUndoOperation {
 public:
  CUndoOperation(OperationCode code, const quillo_ustring& name, CUndoManager& manager, bool linked);
  CUndoOperation(const CUndoOperation&) = delete;
  CUndoOperation& operator=(const CUndoOperation&) = delete;
  ~CUndoOperation();

  /// Frees what the operation holds: its change records, and the entities that it erased unless an undo or a redo
  /// was broken off. An entity whose end throws is given up and the others are still freed; false when one threw.
  /// What was freed is forgotten, so the destructor frees nothing twice.
  bool ReleaseHeld() noexcept;

  /// Operations are numbered from 1 throughout the process; null has the number 0.
  static int32_t GetSerial(const CUndoOperation* operation) { return operation ? operation->serial_ : 0; }
  OperationCode GetCode() const { return code_; }
  const quillo_ustring& GetName() const { return name_; }
  /// Whether the next operation on the undo stack belongs to the same step.
  bool IsContinued() const { return continued_; }
  void SetContinued(bool continued) { continued_ = continued; }
  CommitFlags GetFlags() const { return flags_; }
  void SetFlags(CommitFlags flags) { flags_ = flags; }

  // These are for the open operation while recording is on; see GetRecordingOperation().

  /// May be called from CEntity's constructor, once the entity has its serial.
  void RecordCreated(CEntity* entity);
  /// The entity is about to change. Only its state before the first change is kept.
  void RecordChange(CEntity* entity, bool keep_snapshot);
  /// Takes the entity over and negates its id, or deletes it at once when this operation created it.
  void RecordErased(CEntity* entity);
  /// The entity is about to be freed behind the operation's back, as an erasure with recording off does. Whatever the
  /// operation lists of it goes, and an entity that it created counts as created and erased. Never called for the
  /// entities that the operation owns.
  void ForgetFreed(CEntity* entity);
  /// An entity that this operation listed as created is freed without an erasure, as one whose constructor threw is:
  /// it counts as created and erased.
  void ForgetUnmade(const CEntity* entity) noexcept;
  /// The container is about to add the entity. An addition and a removal of one pair cancel out.
  void RecordEntityAdded(CEntity* entity, IEntityContainer* container);
  /// The container has removed the entity.
  void RecordEntityRemoved(CEntity* entity, IEntityContainer* container);
  void RecordEditOpened(CBrixelonModel* owner, CComponentInstance* instance);
  void RecordEditClosed(CBrixelonModel* owner, CComponentInstance* instance);

  /// True when there is nothing to undo.
  bool IsEmpty() const;
  /// True when deleting the operation would delete entities.
  bool HoldsEntities() const;
  /// Never reads the entity, which is gone when the answer is true.
  bool IsCreatedAndErased(const CEntity* entity) const { return created_and_erased_.contains(entity); }
  /// Inserts the components whose content changed, and those that were created or erased.
  void CollectTouchedComponents(CEntitySet& components) const;

  /// Both expect recording to be suspended, and tell whether the operation is applied afterwards.
  bool Undo();
  bool Redo();

  /// Tells the listeners of each changed entity, unless the flags forbid it.
  void BroadcastChanges(CommitFlags flags);
  void BroadcastEntityEvent(EntityEvent event, CEntity* entity, IEntityContainer* container = nullptr);
  void BroadcastEditingChanged(CBrixelonModel* owner, CComponentInstance* instance, bool opened);

  /// Checks the whole model, and shows the report when it is not valid. True when it is.
  bool CheckModelAfterOperation() const;

  /// Called as the operation is committed, while whatever it names still exists. It lets go of every entity that it
  /// came to name since its last commit and that belongs to another model than its manager's, unless it holds that
  /// entity itself: the other model frees its entities when it is released, so this history keeps no trace of them.
  void LetGoOfOutsiders();

 private:
  void RecordEditing(const CUndoOpenClose& step);
  /// Whether an entity whose records go is about to be freed, or lives on elsewhere.
  enum class EntityFate { kFreed, kLives };

  void ForgetAndDelete(CEntity* entity);
  /// Drops the entity's change record and its memberships. Members of a freed container lose it as their parent.
  void ForgetRecords(CEntity* entity, EntityFate fate);
  /// True for an entity that this operation has deleted, but that a KeepErasedAlive still keeps.
  bool IsAwaitingDeletion(const CEntity& entity) const;
  void RecordMembership(EntityEvent event, CEntity* entity, IEntityContainer* container);
  void Touch(CEntity* entity);
  /// Notes an entity that the next commit looks at.
  void Unsettle(CEntity* entity);
  /// Drops every record of a living entity that is no business of this operation, without touching the entity.
  void LetGo(CEntity* entity);

  /// Brings the model to the other side of the operation, and turns the records round for the way back.
  void Reverse();
  void RestoreErased();
  void SwapChangedStates();
  void ReverseMemberships();
  void WithdrawCreated();

  OperationCode code_;
  quillo_ustring name_;
  int32_t serial_;
  CUndoManager& manager_;
  /// By the entities' serials. Listeners may add records during a walk, so the iterators must be stable.
  std::map<uint64_t, CUndoRecord> change_records_;
  MembershipJournal added_;
  MembershipJournal removed_;
  OrderedSet<CEntity*> created_;
  OrderedSet<CEntity*> erased_;
  utils::FlatHashSet<const CEntity*> created_and_erased_;
  std::vector<CUndoOpenClose> editing_records_;
  bool applied_ = true;
  /// Stays set when an exception breaks off an undo or a redo.
  bool reversing_ = false;
  bool continued_;
  CommitFlags flags_ = 0;
  CEntitySet touched_components_;
  /// The entities named since the last commit. A freed entity leaves it with its records.
  utils::FlatHashSet<CEntity*> unsettled_;
};
