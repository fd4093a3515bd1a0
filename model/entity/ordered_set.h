#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/entity/entity_container.h"
#include "quillo/utils/hash_tables.h"

template <typename Pointer>
class COrderedEntitySetIterator;

/// A set of entities in the order of their insertion, which may change during a walk: a removal leaves a null slot,
/// the slots are closed up only while nobody walks, and members added on the way are visited too. It owns nothing and
/// never reads its members.
template <typename Pointer>
class OrderedSet {
  using ConstPointer = const std::remove_pointer_t<Pointer>*;

 public:
  struct End {};

  /// The position of a range-for loop, which keeps the slots in place for as long as it lives.
  class Walk {
   public:
    explicit Walk(const OrderedSet& set) : set_(set) {
      set_.BeginIteration();
      SkipEmptySlots();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { set_.EndIteration(); }

    Pointer operator*() const { return set_.slots_[slot_]; }
    void operator++() {
      ++slot_;
      SkipEmptySlots();
    }
    bool operator==(End) const { return slot_ >= set_.slots_.size(); }

   private:
    void SkipEmptySlots() {
      while (slot_ < set_.slots_.size() && !set_.slots_[slot_]) ++slot_;
    }

    const OrderedSet& set_;
    size_t slot_ = 0;
  };

  OrderedSet() = default;
  OrderedSet(const OrderedSet& other) { InsertAll(other); }
  OrderedSet& operator=(const OrderedSet&) = delete;
  virtual ~OrderedSet() = default;

  virtual std::unique_ptr<IEntityIterator> NewIterator() const {
    return std::make_unique<COrderedEntitySetIterator<Pointer>>(*this);
  }
  Walk begin() const { return Walk(*this); }
  End end() const { return {}; }

  int GetCount() const { return static_cast<int>(slot_of_.size()); }
  bool IsEmpty() const { return slot_of_.empty(); }
  bool Contains(ConstPointer element) const { return slot_of_.contains(element); }
  /// The members in order, with nulls between them. They move unless BeginIteration() is in force.
  const std::vector<Pointer>& GetSlots() const { return slots_; }

  /// The member at a position that does not count null slots; null outside the set.
  Pointer GetAt(int position) const {
    if (position < 0 || position >= GetCount()) return nullptr;
    if (slots_.size() == slot_of_.size()) return slots_[position];
    for (Pointer member : slots_) {
      if (member && position-- == 0) return member;
    }
    return nullptr;
  }

  /// False for null and for a member.
  bool Insert(Pointer element) {
    if (!element) return false;
    // Room first, so that a failure leaves no member without its slot.
    if (slots_.size() == slots_.capacity()) slots_.reserve(2 * slots_.size() + 1);
    if (!slot_of_.try_emplace(element, static_cast<uint32_t>(slots_.size())).second) return false;
    slots_.push_back(element);
    return true;
  }

  /// False when it was no member.
  bool Remove(ConstPointer element) {
    const auto found = slot_of_.find(element);
    if (found == slot_of_.end()) return false;
    const size_t slot = found->second;
    slot_of_.erase(found);
    if (slot + 1 == slots_.size()) {
      slots_.pop_back();
      return true;
    }
    slots_[slot] = nullptr;
    if (slot_of_.size() > kMostMembersNeverCompacted && slots_.size() > 2 * slot_of_.size()) {
      compaction_pending_ = true;
      ApplyPendingCompaction();
    }
    return true;
  }

  void Clear() {
    slot_of_.clear();
    slots_.clear();
  }

  void InsertAll(const OrderedSet& other) { InsertRange(other); }

  template <typename Range>
  void InsertRange(const Range& elements) {
    for (Pointer element : elements) Insert(element);
  }

  /// Appends the members and gives their number.
  template <typename Element>
  int CopyMembersTo(std::vector<Element>& list) const {
    for (Pointer member : *this) list.push_back(member);
    return GetCount();
  }

  /// Both sets end without null slots.
  void SwapContents(OrderedSet& other) {
    Compact();
    other.Compact();
    slot_of_.swap(other.slot_of_);
    slots_.swap(other.slots_);
  }

  /// Closes up the null slots, whether or not anybody walks.
  void Compact() const {
    if (slots_.size() == slot_of_.size()) return;
    std::erase(slots_, nullptr);
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) slot_of_.find(slots_[slot])->second = slot;
  }

  void ApplyPendingCompaction() const {
    if (live_iterators_ > 0 || !compaction_pending_) return;
    Compact();
    compaction_pending_ = false;
  }

  /// These two enclose a walk over GetSlots().
  void BeginIteration() const { ++live_iterators_; }
  void EndIteration() const {
    --live_iterators_;
    ApplyPendingCompaction();
  }

 private:
  static constexpr size_t kMostMembersNeverCompacted = 100;

  // The end of a walk may close up the slots, which changes neither the members nor their order.
  mutable int32_t live_iterators_ = 0;
  mutable bool compaction_pending_ = false;
  mutable quillo::utils::FlatHashMap<ConstPointer, uint32_t> slot_of_;
  mutable std::vector<Pointer> slots_;
};

/// Counts as a walk over the set for as long as it lives.
template <typename Pointer>
class COrderedEntitySetIterator : public IEntityIterator {
 public:
  explicit COrderedEntitySetIterator(const OrderedSet<Pointer>& set) : set_(set) { set_.BeginIteration(); }
  COrderedEntitySetIterator(const COrderedEntitySetIterator&) = delete;
  COrderedEntitySetIterator& operator=(const COrderedEntitySetIterator&) = delete;
  ~COrderedEntitySetIterator() override { set_.EndIteration(); }

  void Reset() override { slot_ = 0; }

  bool Next(CEntity*& entity) override {
    const std::vector<Pointer>& slots = set_.GetSlots();
    entity = nullptr;
    while (!entity && slot_ < slots.size()) entity = slots[slot_++];
    return entity != nullptr;
  }

 private:
  const OrderedSet<Pointer>& set_;
  size_t slot_ = 0;
};
