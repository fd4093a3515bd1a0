#pragma once

#include <vector>

#include "model/entity/db_listener.h"

namespace quillo::mfc {
class CObject;
}

/// Calls the listeners of one undo manager in the order of their registration. Registrations made during a broadcast
/// wait for the end of the outermost one, where a removal outweighs an addition; a listener whose removal is waiting
/// is not called any more.
class CDBListenerBroadcaster {
 public:
  /// A listener that is added twice is called twice.
  void AddListener(CDBListener* listener);
  /// Removes every occurrence.
  void RemoveListener(CDBListener* listener);
  /// Waiting registrations do not count.
  bool HasListener(const CDBListener* listener) const;
  /// Whether a listener, or one whose registration waits, wants the change events of a commit.
  bool AnyListenerWantsChangesAtCommit() const;
  /// Leaves waiting registrations alone.
  void ClearListeners() { listeners_.clear(); }

  void BroadcastOperationStart(OperationKind kind, OperationCode code);
  void BroadcastOperationDone(OperationKind kind, OperationCode code, CommitFlags flags);
  /// The subject is an entity, except for kModelReset, where anything but a model is passed on as null.
  void BroadcastEntityEvent(EntityEvent event, quillo::mfc::CObject* subject, IEntityContainer* container = nullptr);
  void BroadcastOpenClose(CBrixelonModel* owner, CComponentInstance* instance, bool opened);
  void BroadcastModelDestroyed(CBrixelonModel* model);

 private:
  template <typename... Parameters, typename... Arguments>
  void Broadcast(void (CDBListener::*call)(Parameters...), Arguments... arguments);
  void EndBroadcast();
  static CBrixelonModel* AsModel(quillo::mfc::CObject* object);

  std::vector<CDBListener*> listeners_;
  int broadcast_depth_ = 0;
  std::vector<CDBListener*> pending_additions_;
  std::vector<CDBListener*> pending_removals_;
};
