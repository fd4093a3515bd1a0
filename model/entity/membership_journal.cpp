/*
 * Keeps entries in a growing vector and finds them through two indexes, from entity and from
 * container to slots. Taking an entry out only nulls its entity, so the slots of the others stay
 * valid and their order holds. The vector starts afresh with the first append after the count has
 * fallen to zero.
 */
#include "model/entity/membership_journal.h"

#include <algorithm>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"

void MembershipJournal::Append(CEntity* entity, IEntityContainer* container) {
  // Nothing is left but the slots of entries that were taken out.
  if (IsEmpty() && !entries_.empty()) *this = {};
  const size_t slot = entries_.size();
  entries_.push_back({entity, container});
  ++count_;
  slots_of_entity_[entity].push_back(slot);
  slots_of_container_[container].push_back(slot);
}

bool MembershipJournal::Cancel(const CEntity* entity, const IEntityContainer* container) {
  const auto found = slots_of_entity_.find(entity);
  if (found == slots_of_entity_.end()) return false;
  for (const size_t slot : found->second) {
    if (entries_[slot].container != container) continue;
    // TakeOut changes the list that this loop walks, so the loop must end here.
    TakeOut(slot);
    return true;
  }
  return false;
}

void MembershipJournal::TakeOutEntriesOf(CEntity* entity, bool detach_members) {
  if (IsEmpty()) return;
  // Searched anew each time, because TakeOut drops the map entry along with its last slot.
  for (auto found = slots_of_entity_.find(entity); found != slots_of_entity_.end();
       found = slots_of_entity_.find(entity)) {
    TakeOut(found->second.back());
  }

  const auto* container = dynamic_cast<const IEntityContainer*>(entity);
  if (!container) return;
  const auto members = slots_of_container_.extract(container);
  if (!members) return;
  for (const size_t slot : members.mapped()) {
    CEntity* member = entries_[slot].entity;
    // TakeOut does not update the container's list, so that can name slots which are already
    // empty.
    if (!member) continue;
    // A member that has another parent by now keeps it.
    if (detach_members && member->GetParent() == entity) CEntity::SetParent(member, nullptr);
    TakeOut(slot);
  }
}

void MembershipJournal::TakeOut(size_t slot) {
  const auto found = slots_of_entity_.find(entries_[slot].entity);
  auto& slots = found->second;
  slots.erase(std::find(slots.begin(), slots.end(), slot));
  if (slots.empty()) slots_of_entity_.erase(found);
  entries_[slot].entity = nullptr;
  --count_;
}
