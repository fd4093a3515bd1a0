/*
 * Sends each event to the registered listeners through one template, which calls the matching
 * CDBListener method on them in turn. A depth counter, shared by registration and broadcasting,
 * tells whether a listener can join or leave the list at once or has to wait in a queue.
 * Broadcasts can nest, since a listener may set off another event, and the end of the outermost
 * one works off the queues.
 */
#include "model/entity/db_listener_broadcaster.h"

#include <algorithm>

#include "model/entity/entity.h"
#include "quillo/utils/scoped_value.h"

namespace {

bool Holds(const std::vector<CDBListener*>& listeners, const CDBListener* listener) {
  return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

}  // namespace

void CDBListenerBroadcaster::AddListener(CDBListener* listener) {
  (broadcast_depth_ > 0 ? pending_additions_ : listeners_).push_back(listener);
}

void CDBListenerBroadcaster::RemoveListener(CDBListener* listener) {
  // Erasing during a broadcast would move later listeners down under its running index: with the
  // first of three erased at index 0, the second would be skipped.
  if (broadcast_depth_ > 0) {
    pending_removals_.push_back(listener);
  } else {
    std::erase(listeners_, listener);
  }
}

bool CDBListenerBroadcaster::HasListener(const CDBListener* listener) const { return Holds(listeners_, listener); }

template <typename... Parameters, typename... Arguments>
void CDBListenerBroadcaster::Broadcast(void (CDBListener::*call)(Parameters...), Arguments... arguments) {
  ++broadcast_depth_;
  const utils::ScopeExit end([this] { EndBroadcast(); });
  // By index, since a listener may clear the list.
  for (size_t index = 0; index < listeners_.size(); ++index) {
    CDBListener* listener = listeners_[index];
    // Tested before each call, so a listener removed by an earlier one in the same round is passed
    // over.
    if (!Holds(pending_removals_, listener)) (listener->*call)(arguments...);
  }
}

void CDBListenerBroadcaster::EndBroadcast() {
  // A nested broadcast must leave the queues alone, as the outer loop is still walking listeners_.
  if (--broadcast_depth_ > 0) return;
  for (CDBListener* listener : pending_removals_) {
    std::erase(listeners_, listener);
    // Also drops a listener that was added and removed in the same broadcast, in whichever order
    // that happened.
    std::erase(pending_additions_, listener);
  }
  pending_removals_.clear();
  listeners_.insert(listeners_.end(), pending_additions_.begin(), pending_additions_.end());
  pending_additions_.clear();
}

void CDBListenerBroadcaster::BroadcastOperationStart(OperationKind kind, OperationCode code) {
  Broadcast(&CDBListener::OnOperationBegin, kind, code);
}

void CDBListenerBroadcaster::BroadcastOperationDone(OperationKind kind, OperationCode code, CommitFlags flags) {
  Broadcast(&CDBListener::OnOperationEnd, kind, code, flags);
}

bool CDBListenerBroadcaster::AnyListenerWantsChangesAtCommit() const {
  const auto wants = [](const CDBListener* listener) { return listener->WantsChangesAtCommit(); };
  return std::ranges::any_of(listeners_, wants) || std::ranges::any_of(pending_additions_, wants);
}

void CDBListenerBroadcaster::BroadcastEntityEvent(EntityEvent event, CObject* subject, IEntityContainer* container) {
  // A lambda, so that the unchecked cast to an entity is not made for a reset, whose subject is a
  // model.
  const auto entity = [subject] { return static_cast<CEntity*>(subject); };
  switch (event) {
    case EntityEvent::kCreated:
      return Broadcast(&CDBListener::OnEntityCreated, entity());
    case EntityEvent::kChanged:
      return Broadcast(&CDBListener::OnEntityChanged, entity());
    case EntityEvent::kErased:
      return Broadcast(&CDBListener::OnEntityErased, entity());
    case EntityEvent::kAdded:
      return Broadcast(&CDBListener::OnEntityAdded, entity(), container);
    case EntityEvent::kRemoved:
      return Broadcast(&CDBListener::OnEntityRemoved, entity(), container);
    case EntityEvent::kModelReset:
      return Broadcast(&CDBListener::OnModelEvent, AsModel(subject));
  }
}

void CDBListenerBroadcaster::BroadcastOpenClose(CBrixelonModel* owner, CComponentInstance* instance, bool opened) {
  Broadcast(&CDBListener::OnOpenClose, owner, instance, opened);
}

void CDBListenerBroadcaster::BroadcastModelDestroyed(CBrixelonModel* model) {
  Broadcast(&CDBListener::OnModelDestroyed, model);
}
