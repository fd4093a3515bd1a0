#include "model/entity/back_reference_map.h"

#include <algorithm>
#include <utility>

#include "model/annotations/dimension.h"
#include "model/annotations/text.h"

bool CBackReferenceMap::Validate() const {
  bool valid = true;
  for (const auto& [serial, entry] : entries_) {
    for (const CEntity* referrer : entry->referrers) {
      if (const auto* dimension = DynamicDownCast<CDimension>(referrer)) {
        valid = dimension->IsAttachedTo(entry->referenced) && valid;
      } else if (const auto* text = DynamicDownCast<CText>(referrer)) {
        valid = text->IsAttachedTo(entry->referenced) && valid;
      }
    }
  }
  return valid;
}

CBackReferenceMap::Entry* CBackReferenceMap::FindEntry(const CEntity* referenced) const {
  if (!referenced) return nullptr;
  const auto found = entries_.find(referenced->GetSerial());
  return found != entries_.end() ? found->second.get() : nullptr;
}

void CBackReferenceMap::Add(CEntity* referenced, CEntity* referrer) {
  if (!enabled_ || !referenced || !referrer) return;
  Entry* entry = FindEntry(referenced);
  if (entry && entry->busy) return;
  // Indexed and watched before it is listed, so that running out of memory cannot leave it listed after its end.
  auto& serials = referenced_by_[referrer];
  if (std::find(serials.begin(), serials.end(), referenced->GetSerial()) == serials.end()) {
    serials.push_back(referenced->GetSerial());
  }
  referrer_watch_.Watch(referrer);
  referenced->listed_as_referenced_ = true;
  if (entry) {
    entry->referrers.push_back(referrer);
  } else {
    entries_.emplace(referenced->GetSerial(),
                     std::make_unique<Entry>(Entry{.referenced = referenced, .referrers = {referrer}}));
  }
}

void CBackReferenceMap::DropReferrer(const CEntity* referrer) {
  const auto found = referenced_by_.find(referrer);
  if (found == referenced_by_.end()) return;
  const absl::InlinedVector<uint64_t, 2> serials = std::move(found->second);
  referenced_by_.erase(found);
  for (const uint64_t serial : serials) {
    const auto listed = entries_.find(serial);
    if (listed == entries_.end()) continue;
    Entry& entry = *listed->second;
    if (entry.busy) {
      std::replace_if(
          entry.referrers.begin(), entry.referrers.end(), [&](const CEntity* listed) { return listed == referrer; },
          nullptr);
      continue;
    }
    std::erase(entry.referrers, referrer);
    if (entry.referrers.empty()) entries_.erase(listed);
  }
}

void CBackReferenceMap::Remove(const CEntity* referenced, const CEntity* referrer) {
  Entry* entry = enabled_ && referrer ? FindEntry(referenced) : nullptr;
  if (!entry) return;
  const auto slot = std::find(entry->referrers.begin(), entry->referrers.end(), referrer);
  if (slot == entry->referrers.end()) return;
  if (entry->busy) {
    *slot = nullptr;
    return;
  }
  entry->referrers.erase(slot);
  if (entry->referrers.empty()) RemoveEntry(referenced);
}

void CBackReferenceMap::RemoveEntry(const CEntity* referenced) {
  Entry* entry = FindEntry(referenced);
  if (!entry) return;
  if (entry->busy) {
    entry->removal_pending = true;
  } else {
    entries_.erase(referenced->GetSerial());
  }
}

void CBackReferenceMap::Notify(CEntity* referenced, ReferenceEvent event, void* extra) {
  Entry* entry = FindEntry(referenced);
  if (!entry) return;
  if (event == ReferenceEvent::kErased && !IsUndoRecording()) entry->removal_pending = true;
  if (entry->busy) return;

  entry->busy = true;
  // A referrer may erase the entity, so its serial is taken now.
  const utils::ScopeExit end([this, entry, serial = referenced->GetSerial()] { EndNotification(serial, *entry); });
  for (CEntity* referrer : entry->referrers) {
    if (referrer) referrer->OnReferenceEvent(event, referenced, extra);
  }
}

void CBackReferenceMap::EndNotification(uint64_t serial, Entry& entry) {
  entry.busy = false;
  std::erase(entry.referrers, nullptr);
  if (entry.referrers.empty() || entry.removal_pending) entries_.erase(serial);
}

bool CBackReferenceMap::HasEntry(const CEntity* referenced, const CEntity* referrer) const {
  return referrer && FindEntry(referenced);
}

std::unique_ptr<IEntityIterator> CBackReferenceMap::NewIterator(const CEntity* referenced) const {
  if (!FindEntry(referenced)) return nullptr;
  return std::make_unique<CBackReferenceIterator>(*this, referenced->GetSerial());
}

bool CBackReferenceIterator::Next(CEntity*& entity) {
  const auto found = map_.entries_.find(serial_);
  if (found == map_.entries_.end() || position_ >= found->second->referrers.size()) return false;
  entity = found->second->referrers[position_++];
  return true;
}

std::unique_ptr<CBackReferenceMatchIterator> CBackReferenceMatchIterator::Create(const CBackReferenceMap* map,
                                                                                 Predicate predicate) {
  return std::make_unique<CBackReferenceMatchIterator>(map, std::move(predicate));
}

CBackReferenceMatchIterator::CBackReferenceMatchIterator(const CBackReferenceMap* map, Predicate predicate)
    : map_(map), predicate_(std::move(predicate)) {}

bool CBackReferenceMatchIterator::Next(CEntity*& entity) {
  if (!map_) return false;
  while (true) {
    const auto next = map_->entries_.lower_bound(next_serial_);
    if (next == map_->entries_.end()) return false;
    next_serial_ = next->first + 1;
    CEntity* referenced = next->second->referenced;
    if (predicate_ && !predicate_(referenced)) continue;
    entity = referenced;
    return true;
  }
}
