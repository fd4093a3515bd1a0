#pragma once

#include <memory>

class CEntity;

/// The other state of an entity that an operation changed: the earlier one while the operation is applied, the later
/// one while it is undone.
class CUndoRecord {
 public:
  CUndoRecord(CEntity* entity, bool keep_snapshot);
  CUndoRecord(CUndoRecord&&) noexcept;
  ~CUndoRecord();

  CEntity* GetEntity() const { return entity_; }

  /// Clones the entity unless there is a snapshot already.
  void EnsureSnapshot();
  /// Exchanges the entity's state with the snapshot, for undo and redo alike. Does nothing without a snapshot.
  void SwapState();

 private:
  CEntity* entity_;
  std::unique_ptr<CEntity> snapshot_;
};
