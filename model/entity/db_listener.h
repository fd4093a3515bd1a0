#pragma once

#include "model/entity/undo_codes.h"

class CBrixelonModel;
class CComponentInstance;
class CEntity;
class IEntityContainer;

/// Hears of the operations of an undo manager and of the entities in them. Entity events come only from an open
/// operation and from undo and redo, so a listener hears none while recording is off. A listener must unregister
/// before it is destroyed.
class CDBListener {
 public:
  virtual ~CDBListener() = default;

  virtual void OnOperationBegin(OperationKind /*kind*/, OperationCode /*code*/) {}
  /// The flags are those of the commit or abort; for an undo or a redo, those of the operation's commit.
  virtual void OnOperationEnd(OperationKind /*kind*/, OperationCode /*code*/, CommitFlags /*flags*/) {}

  /// The entity is new or has come back. A new one is still inside CEntity's constructor, without id or type.
  virtual void OnEntityCreated(CEntity* /*entity*/) {}
  /// Sent once per changed entity at the commit, and when undo or redo has exchanged the entity's state.
  virtual void OnEntityChanged(CEntity* /*entity*/) {}
  /// False for a listener to which OnEntityChanged() at a commit means nothing. When no listener wants them, a commit
  /// skips the walk over its change records, which for an operation continued call after call would grow with every
  /// call.
  virtual bool WantsChangesAtCommit() const { return true; }
  virtual void OnEntityErased(CEntity* /*entity*/) {}
  /// The container is about to add the entity, or undo or redo has added it.
  virtual void OnEntityAdded(CEntity* /*entity*/, IEntityContainer* /*container*/) {}
  virtual void OnEntityRemoved(CEntity* /*entity*/, IEntityContainer* /*container*/) {}

  /// The editing of an instance was entered or left.
  virtual void OnOpenClose(CBrixelonModel* /*owner*/, CComponentInstance* /*instance*/, bool /*opened*/) {}
  /// The model is being reset to a new file; its history is not cleared yet.
  virtual void OnModelEvent(CBrixelonModel* /*model*/) {}
  virtual void OnModelDestroyed(CBrixelonModel* /*model*/) {}
};
