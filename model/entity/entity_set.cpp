/*
 * Walks a set by remembering the last serial given out, not a position in the tree.
 */
#include "model/entity/entity_set.h"

std::unique_ptr<IEntityIterator> CEntitySet::NewIterator() const { return std::make_unique<CEntityIterator>(*this); }

void CEntityIterator::Reset() {
  count_ = set_.GetCount();
  last_serial_ = 0;
}

bool CEntityIterator::Next(CEntity*& entity) {
  entity = nullptr;
  if (set_.GetCount() != count_) return false;
  // Among serials 3, 7 and 9, a last serial of 3 leads to 7, and the starting 0 to 3.
  const auto next = set_.members_.upper_bound(EntityKey<CEntity>::ForSerial(last_serial_));
  if (next == set_.members_.end()) return false;
  last_serial_ = next->GetSerial();
  entity = next->get();
  return true;
}
