#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

// The hash tables of the project. They are the dependency's flat tables, which are not left whole by an allocation or
// a constructor that throws during an insertion: growing in place, they record the larger capacity before they have
// its memory, and they mark an element's place as taken before they construct the element there. Either leaves a
// table that its own destructor cannot take apart. These tables therefore do all that can fail before the dependency's
// table is touched: when an insertion could make it grow, they first build a table of the size that it would have
// grown to and move the elements across, and an element whose construction may throw is built outside the table and
// then moved in. A failed insertion thus leaves the table as it was.
namespace quillo::utils {

namespace hash_tables_internal {

/// `Staged` is what an element is built as outside the table and moved in from: the element itself, or for a map
/// the pair with a key that can be moved.
template <typename Table, typename Staged, bool kIsMap>
class GuardedTable : protected Table {
 public:
  using typename Table::allocator_type;
  using typename Table::const_iterator;
  using typename Table::const_pointer;
  using typename Table::const_reference;
  using typename Table::difference_type;
  using typename Table::hasher;
  using typename Table::iterator;
  using typename Table::key_equal;
  using typename Table::key_type;
  using typename Table::node_type;
  using typename Table::pointer;
  using typename Table::reference;
  using typename Table::size_type;
  using typename Table::value_type;

  static_assert(std::is_nothrow_move_constructible_v<Staged> && std::is_nothrow_constructible_v<value_type, Staged&&>,
                "moving an element into the table or across to a larger one must not throw");

  GuardedTable() = default;
  explicit GuardedTable(size_type bucket_count, const hasher& hash = hasher(), const key_equal& equal = key_equal(),
                        const allocator_type& allocator = allocator_type())
      : Table(bucket_count, hash, equal, allocator) {}
  template <typename InputIterator>
  GuardedTable(InputIterator first, InputIterator last, size_type bucket_count = 0)
      : Table(absl::container_internal::SelectBucketCountForIterRange(first, last, bucket_count)) {
    insert(first, last);
  }
  GuardedTable(std::initializer_list<value_type> values, size_type bucket_count = 0)
      : GuardedTable(values.begin(), values.end(), bucket_count) {}

  // A copy that fails part way leaves its elements to the fully built base, whose destructor frees them.
  GuardedTable(const GuardedTable& other)
      : Table(other.empty() ? 0 : absl::container_internal::GrowthToLowerboundCapacity(other.size()),
              other.hash_function(), other.key_eq(), other.get_allocator()) {
    for (const value_type& value : other) Emplace(value);
  }
  GuardedTable(GuardedTable&& other) noexcept = default;
  GuardedTable& operator=(const GuardedTable& other) {
    if (this != &other) {
      GuardedTable copy(other);
      swap(copy);
    }
    return *this;
  }
  GuardedTable& operator=(GuardedTable&& other) noexcept = default;
  ~GuardedTable() = default;

  using Table::begin;
  using Table::bucket_count;
  using Table::capacity;
  using Table::cbegin;
  using Table::cend;
  using Table::contains;
  using Table::count;
  using Table::empty;
  using Table::end;
  using Table::equal_range;
  using Table::find;
  using Table::get_allocator;
  using Table::hash_function;
  using Table::key_eq;
  using Table::load_factor;
  using Table::max_size;
  using Table::size;

  std::pair<iterator, bool> insert(const value_type& value) {
    if (const iterator found = Table::find(KeyOf(value)); found != Table::end()) return {found, false};
    return Emplace(value);
  }
  std::pair<iterator, bool> insert(value_type&& value) { return Emplace(std::move(value)); }
  iterator insert(const_iterator, const value_type& value) { return insert(value).first; }
  iterator insert(const_iterator, value_type&& value) { return insert(std::move(value)).first; }
  template <typename InputIterator>
  void insert(InputIterator first, InputIterator last) {
    for (; first != last; ++first) Emplace(*first);
  }
  void insert(std::initializer_list<value_type> values) { insert(values.begin(), values.end()); }

  template <typename... Arguments>
  std::pair<iterator, bool> emplace(Arguments&&... arguments) {
    return Emplace(std::forward<Arguments>(arguments)...);
  }
  template <typename... Arguments>
  iterator emplace_hint(const_iterator, Arguments&&... arguments) {
    return Emplace(std::forward<Arguments>(arguments)...).first;
  }

  /// Makes room for `count` elements in all, growing as the dependency's table would: insertions up to that count
  /// then allocate nothing and cannot fail for want of memory.
  void reserve(size_type count) {
    if (count == 0) return;
    const size_t capacity = Table::capacity();
    if (count > Growth() || (erased_ && capacity > absl::container_internal::Group::kWidth &&
                             (count - 1) * uint64_t{32} > capacity * uint64_t{25})) {
      MoveToCapacity(std::max(capacity, absl::container_internal::NormalizeCapacity(
                                            absl::container_internal::GrowthToLowerboundCapacity(count))));
    }
  }

  void erase(iterator position) {
    erased_ = true;
    Table::erase(position);
  }
  void erase(const_iterator position) {
    erased_ = true;
    Table::erase(position);
  }
  iterator erase(const_iterator first, const_iterator last) {
    erased_ = true;
    return Table::erase(first, last);
  }
  size_type erase(const key_type& key) {
    const size_type erased = Table::erase(key);
    erased_ = erased_ || erased != 0;
    return erased;
  }
  node_type extract(const_iterator position) {
    erased_ = true;
    return Table::extract(position);
  }
  node_type extract(const key_type& key) {
    node_type node = Table::extract(key);
    erased_ = erased_ || !node.empty();
    return node;
  }
  void clear() {
    Table::clear();
    erased_ = false;  // a cleared table holds no erased places
  }

  void swap(GuardedTable& other) noexcept {
    Table::swap(other);
    std::swap(erased_, other.erased_);
  }
  friend void swap(GuardedTable& a, GuardedTable& b) noexcept { a.swap(b); }

  friend bool operator==(const GuardedTable& a, const GuardedTable& b) {
    return static_cast<const Table&>(a) == static_cast<const Table&>(b);
  }
  friend bool operator!=(const GuardedTable& a, const GuardedTable& b) { return !(a == b); }

 protected:
  template <typename Value>
  static const auto& KeyOf(const Value& value) {
    if constexpr (kIsMap) {
      return value.first;
    } else {
      return value;
    }
  }

  /// Inserts an element built from `arguments` unless its key is there. An element that can be built without a throw
  /// is built in its place when the table has room; any other is built outside first.
  template <typename... Arguments>
  std::pair<iterator, bool> Emplace(Arguments&&... arguments) {
    if constexpr (std::is_nothrow_constructible_v<value_type, Arguments&&...>) {
      if (!MayGrow()) return Table::emplace(std::forward<Arguments>(arguments)...);
    }
    Staged staged(std::forward<Arguments>(arguments)...);
    if (const iterator found = Table::find(KeyOf(staged)); found != Table::end()) return {found, false};
    return InsertAbsent(std::move(staged));
  }

  /// Moves in an element whose key is known to be absent.
  std::pair<iterator, bool> InsertAbsent(Staged&& staged) {
    MakeRoomForOne();
    return Table::emplace(std::move(staged));
  }

  /// Whether the dependency's table could grow at the next insertion of a new key. It grows when it has no room
  /// left: that is when the size reaches the growth limit of the capacity, or sooner when erased elements have left
  /// places that are neither full nor free. A small table, whose every probe sees one group, never keeps such places;
  /// a larger one first clears them in place, without allocating, while it is no more than 25/32 full.
  bool MayGrow() const {
    const size_t capacity = Table::capacity();
    if (capacity == 0 || Table::size() >= Growth()) return true;
    return erased_ && capacity > absl::container_internal::Group::kWidth &&
           Table::size() * uint64_t{32} > capacity * uint64_t{25};
  }

  void MakeRoomForOne() {
    if (MayGrow()) MoveToCapacity(Table::capacity() * 2 + 1);
  }

 private:
  /// How many elements the table holds before it grows, when it has no erased places.
  size_t Growth() const {
    const size_t capacity = Table::capacity();
    return capacity == 0 ? 0 : absl::container_internal::CapacityToGrowth(capacity);
  }

  /// Moves the elements into a new table of `capacity`. Only making that table can fail; moving an element across
  /// cannot.
  void MoveToCapacity(size_t capacity) {
    Table larger(capacity, Table::hash_function(), Table::key_eq(), Table::get_allocator());
    larger.merge(static_cast<Table&>(*this));
    Table::swap(larger);
    erased_ = false;
  }

  /// Whether an element was erased since the table was last built afresh, which may have left an erased place.
  bool erased_ = false;
};

}  // namespace hash_tables_internal

/// A set with the dependency's flat table, left whole by an insertion that throws.
template <typename Value, typename... Options>
class FlatHashSet
    : public hash_tables_internal::GuardedTable<absl::flat_hash_set<Value, Options...>, Value, /*kIsMap=*/false> {
  using Base = hash_tables_internal::GuardedTable<absl::flat_hash_set<Value, Options...>, Value, false>;

 public:
  using Base::Base;
};

/// A map with the dependency's flat table, left whole by an insertion that throws.
template <typename Key, typename Value, typename... Options>
class FlatHashMap : public hash_tables_internal::GuardedTable<absl::flat_hash_map<Key, Value, Options...>,
                                                              std::pair<Key, Value>, /*kIsMap=*/true> {
  using Table = absl::flat_hash_map<Key, Value, Options...>;
  using Base = hash_tables_internal::GuardedTable<Table, std::pair<Key, Value>, true>;

 public:
  using mapped_type = Value;
  using init_type = std::pair<Key, Value>;
  using typename Base::const_iterator;
  using typename Base::iterator;

  using Base::Base;
  using Table::at;

  // A braced pair is taken as the pair with a key that can be moved, as by the dependency's map.
  std::pair<iterator, bool> insert(init_type&& value) { return this->Emplace(std::move(value)); }
  template <typename P, typename = std::enable_if_t<std::is_constructible_v<init_type, P&&>>>
  std::pair<iterator, bool> insert(P&& value) {
    if (const iterator found = Table::find(value.first); found != Table::end()) return {found, false};
    return this->Emplace(std::forward<P>(value));
  }
  template <typename InputIterator>
  void insert(InputIterator first, InputIterator last) {
    Base::insert(first, last);
  }
  void insert(std::initializer_list<init_type> values) { Base::insert(values.begin(), values.end()); }

  template <typename K, typename... Arguments>
  std::pair<iterator, bool> try_emplace(K&& key, Arguments&&... arguments) {
    if constexpr (std::is_nothrow_constructible_v<Key, K&&> && std::is_nothrow_constructible_v<Value, Arguments&&...>) {
      if (!this->MayGrow()) return Table::try_emplace(std::forward<K>(key), std::forward<Arguments>(arguments)...);
    }
    if (const iterator found = Table::find(key); found != Table::end()) return {found, false};
    return this->InsertAbsent(init_type(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                        std::forward_as_tuple(std::forward<Arguments>(arguments)...)));
  }

  template <typename K>
  Value& operator[](K&& key) {
    return try_emplace(std::forward<K>(key)).first->second;
  }

  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    // The value is used only once: by the insertion, or when the key is there, by the assignment.
    const auto result = try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!result.second) result.first->second = std::forward<V>(value);
    return result;
  }
  template <typename K, typename V>
  iterator insert_or_assign(const_iterator, K&& key, V&& value) {
    return insert_or_assign(std::forward<K>(key), std::forward<V>(value)).first;
  }
};

}  // namespace quillo::utils
