/*
 * Compares the hash tables with standard containers and with Abseil's own tables, above all when
 * an allocation or the construction of an element throws. Failures are switched on through two
 * globals: `allocations_left`, which FailingAllocator consults, and `Fragile::copying_barred`.
 * Both affect every table or value that uses them, so a test must lift them before it works on
 * normally, and such tests cannot share a process in parallel threads.
 */
#include "quillo/utils/hash_tables.h"

#include <absl/container/flat_hash_set.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillo::utils {
namespace {

/// The number of allocations through `FailingAllocator` still allowed; the next one beyond fails. Negative is no limit.
int64_t allocations_left = -1;

// Draws on the common allowance and leaves the work to std::allocator. It has no state of its own,
// so all instances are equal and memory from one may be freed through another.
template <typename T>
struct FailingAllocator {
  using value_type = T;
  FailingAllocator() = default;
  // Containers rebind their allocator to internal types and need this conversion.
  template <typename U>
  FailingAllocator(const FailingAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
  T* allocate(size_t count) {
    // Tested before counting down, so the allowance stays at 0 and later requests fail too. A
    // negative value passes both tests.
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) --allocations_left;
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* memory, size_t count) { std::allocator<T>().deallocate(memory, count); }
  friend bool operator==(const FailingAllocator&, const FailingAllocator&) { return true; }
};

/// While it lives, the table allocations beyond the next `allowed` fail.
class AllocationLimit {
 public:
  explicit AllocationLimit(int64_t allowed) { allocations_left = allowed; }
  // Lifts the limit altogether and does not restore an earlier one, so limits must not be nested.
  ~AllocationLimit() { allocations_left = -1; }
};

/// A value whose copies throw while copying is barred, and which counts its living instances.
struct Fragile {
  // Bars the constructor from a number as well, which is how operator[] is made to fail: it copies
  // nothing but creates a default value.
  static inline bool copying_barred = false;
  static inline int living = 0;

  explicit Fragile(int number = 0) : number(number) {
    // Throws before counting, because no destructor runs for an object whose constructor failed.
    if (copying_barred) throw std::bad_alloc();
    ++living;
  }
  Fragile(const Fragile& other) : number(other.number) {
    if (copying_barred) throw std::bad_alloc();
    ++living;
  }
  // Ignores the bar, so elements can move to a larger table while copies are barred. It counts up
  // because the moved-from object is still destroyed later.
  Fragile(Fragile&& other) noexcept : number(other.number) { ++living; }
  Fragile& operator=(const Fragile&) = default;
  ~Fragile() { --living; }

  int number;
};

using Set = FlatHashSet<int, absl::Hash<int>, std::equal_to<int>, FailingAllocator<int>>;
using Map = FlatHashMap<std::string, std::string, absl::Hash<std::string>, std::equal_to<std::string>,
                        FailingAllocator<std::pair<const std::string, std::string>>>;

using FragileMap = FlatHashMap<int, Fragile>;

// Sorted copies make the comparison independent of the order in which a table is walked.
std::set<int> Contents(const Set& set) { return {set.begin(), set.end()}; }
std::map<std::string, std::string> Contents(const Map& map) { return {map.begin(), map.end()}; }

// At each size the new key is first inserted with no allocation allowed. If that throws, the table
// must equal its earlier state, and the same key is then inserted normally, so each way of
// inserting passes through all sizes.
TEST(HashTables, AnInsertionWhoseGrowthFailsLeavesTheTableAsItWas) {
  // Each way of inserting, into tables of every size up to several growths of tables large enough to probe across
  // groups. A growth in place would have left the table with the new capacity and no memory, which its destructor
  // frees.
  const std::vector<std::pair<const char*, void (*)(Map&, const std::string&)>> insertions = {
      {"operator[]", [](Map& map, const std::string& key) { map[key] = key; }},
      {"try_emplace", [](Map& map, const std::string& key) { map.try_emplace(key, key); }},
      {"insert_or_assign", [](Map& map, const std::string& key) { map.insert_or_assign(key, key); }},
      {"insert",
       [](Map& map, const std::string& key) {
         map.insert({key, key});
       }},
      {"emplace", [](Map& map, const std::string& key) { map.emplace(key, key); }},
  };
  for (const auto& [name, insert] : insertions) {
    Map map;
    int failures = 0;
    for (int size = 0; size < 300; ++size) {
      SCOPED_TRACE(testing::Message() << name << " at size " << size);
      const std::string key = std::to_string(size);
      const auto before = Contents(map);
      const size_t capacity = map.capacity();
      try {
        // Leaving the try block destroys the limit before the handler runs, so the repeated
        // insertion in the handler can allocate.
        const AllocationLimit limit(0);
        insert(map, key);
        // No exception means that no memory was needed, so the capacity must be unchanged.
        EXPECT_EQ(map.capacity(), capacity);
      } catch (const std::bad_alloc&) {
        ++failures;
        EXPECT_EQ(Contents(map), before);
        EXPECT_EQ(map.capacity(), capacity);
        EXPECT_FALSE(map.contains(key));
        insert(map, key);
      }
      EXPECT_EQ(map.at(key), key);
      EXPECT_EQ(map.size(), size_t(size) + 1);
    }
    // Tables of this design fill to seven eighths: 255 places take 224 elements and 511 take 448,
    // so 300 insertions end with the ninth growth.
    EXPECT_EQ(failures, 9);  // capacities 1, 3, 7, ..., 511
  }
}

TEST(HashTables, ErasedPlacesAndFailedGrowthsLoseNothing) {
  // Insertions and erasures at random, with allocations failing at random, against a standard set. The erasures leave
  // places that the table clears in place or by growing; large sizes reach both.
  std::mt19937 random(16);
  // Insertions and erasures are equally likely, so a table settles at about half the range: some
  // 20, 200 or 2000 elements.
  for (const int range : {40, 400, 4000}) {
    Set set;
    std::set<int> expected;
    for (int step = 0; step < 20000; ++step) {
      const int number = int(random() % range);
      if (random() % 2 == 0) {
        set.erase(number);
        expected.erase(number);
        continue;
      }
      try {
        // About a quarter of the insertions may not allocate; the -1 leaves the others without
        // limit.
        const AllocationLimit limit(random() % 4 == 0 ? 0 : -1);
        set.insert(number);
        // Skipped when the line above throws, which keeps both sets in step.
        expected.insert(number);
      } catch (const std::bad_alloc&) {
        // An insertion allocates only for a number that is not yet present, so after a failure the
        // number must be absent.
        ASSERT_FALSE(set.contains(number));
      }
    }
    ASSERT_EQ(Contents(set), expected);
    const Set copy = set;
    EXPECT_EQ(copy, set);
  }
}

TEST(HashTables, InsertionsWithinAReservationAllocateNothing) {
  // Also after erasures, whose places the table would otherwise clear by growing.
  for (const int size : {0, 5, 20, 100, 1000}) {
    for (const int erased : {0, 1, size / 2}) {
      for (const int added : {1, 3, 50}) {
        SCOPED_TRACE(testing::Message() << size << " less " << erased << " and " << added << " more");
        Set set;
        for (int number = 0; number < size; ++number) set.insert(number);
        for (int number = 0; number < erased; ++number) set.erase(number);
        // The argument of reserve is the total number of elements and not the number to be added.
        set.reserve(set.size() + added);
        // From here on a growth would throw and fail the test.
        const AllocationLimit limit(0);
        for (int number = size; number < size + added; ++number) EXPECT_TRUE(set.insert(number).second);
      }
    }
  }
}

TEST(HashTables, AnElementWhoseConstructionThrowsIsLeftOut) {
  const int living = Fragile::living;
  {
    FragileMap map;
    // Counts as a living instance too, hence 40 + 1 = 41 below.
    const Fragile value(7);
    for (int key = 0; key < 40; ++key) map.try_emplace(key, key);
    const std::vector<void (*)(FragileMap&, const Fragile&)> insertions = {
        [](FragileMap& table, const Fragile&) { table[100].number = 1; },
        [](FragileMap& table, const Fragile& value) { table.try_emplace(100, value); },
        [](FragileMap& table, const Fragile& value) {
          table.insert({100, value});
        },
        [](FragileMap& table, const Fragile& value) { table.emplace(100, value); },
        [](FragileMap& table, const Fragile& value) { table.insert_or_assign(100, value); },
    };
    for (size_t insertion = 0; insertion < insertions.size(); ++insertion) {
      SCOPED_TRACE(insertion);
      // Raised only around the insertion; the elements and `value` had to be constructed before.
      Fragile::copying_barred = true;
      EXPECT_THROW(insertions[insertion](map, value), std::bad_alloc);
      Fragile::copying_barred = false;
      EXPECT_EQ(map.size(), 40u);
      EXPECT_FALSE(map.contains(100));
      // A higher count would be a leaked element, a lower one the destruction of something that
      // was not constructed.
      EXPECT_EQ(Fragile::living, living + 41);
    }
    for (const auto& [key, element] : map) EXPECT_EQ(element.number, key);
    // After five failed insertions the table must still erase and accept the very key that was
    // refused.
    map.erase(3);
    map.try_emplace(100, value);
    EXPECT_EQ(map.at(100).number, 7);
  }
  // The block has ended, so the map and `value` are gone and the count must be back at its start.
  EXPECT_EQ(Fragile::living, living);
}

TEST(HashTables, ACopyThatFailsPartWayLeavesNothingBehind) {
  const int living = Fragile::living;
  {
    FragileMap map;
    for (int key = 0; key < 40; ++key) map.try_emplace(key, key);
    FragileMap target;
    target.try_emplace(1, 1);
    Fragile::copying_barred = true;
    EXPECT_THROW(static_cast<void>(FragileMap(map)), std::bad_alloc);
    // The target still has its one element afterwards, so the old content must not be given up
    // before the copy has succeeded.
    EXPECT_THROW(target = map, std::bad_alloc);
    Fragile::copying_barred = false;
    // 40 elements in the map and one in the target; the failed copies have left none.
    EXPECT_EQ(Fragile::living, living + 41);
    EXPECT_EQ(target.size(), 1u);
    target = map;
    EXPECT_EQ(target.size(), 40u);
  }
  EXPECT_EQ(Fragile::living, living);
}

TEST(HashTables, GrowAsTheDependencysTablesDo) {
  // The same capacities as the dependency's own table, insertion by insertion, on reserving and on copying.
  FlatHashSet<int> set;
  absl::flat_hash_set<int> plain;
  for (int number = 0; number < 3000; ++number) {
    set.insert(number);
    plain.insert(number);
    // Stops at the first difference, since the sizes after it would tell nothing new.
    ASSERT_EQ(set.capacity(), plain.capacity()) << number;
  }
  EXPECT_EQ(FlatHashSet<int>(set).capacity(), absl::flat_hash_set<int>(plain).capacity());
  for (const size_t count : {1, 7, 8, 100, 5000}) {
    FlatHashSet<int> reserved;
    absl::flat_hash_set<int> plain_reserved;
    reserved.reserve(count);
    plain_reserved.reserve(count);
    EXPECT_EQ(reserved.capacity(), plain_reserved.capacity()) << count;
  }
  // All 500 numbers are equal, so the tables keep a single element. The capacity then depends on
  // whether the length of the range or the elements kept decide it, and both tables must agree on
  // that.
  const std::vector<int> numbers(500, 0);
  EXPECT_EQ(FlatHashSet<int>(numbers.begin(), numbers.end()).capacity(),
            absl::flat_hash_set<int>(numbers.begin(), numbers.end()).capacity());
}

}  // namespace
}  // namespace quillo::utils
