#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "quillo/utils/notification_center.h"

// The program's own allocation functions: they count the allocations, and the one that a test picks fails as an
// exhausted heap would.
namespace {

int64_t allocations = 0;
int64_t failing_allocation = 0;

void* Allocate(size_t size, size_t alignment) {
  if (failing_allocation != 0 && ++allocations == failing_allocation) throw std::bad_alloc();
  if (size == 0) size = 1;
  void* memory = alignment <= alignof(std::max_align_t)
                     ? std::malloc(size)
                     : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void* AllocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t size) { return Allocate(size, 0); }
void* operator new[](size_t size) { return Allocate(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<size_t>(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<size_t>(alignment)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t, std::align_val_t) noexcept { std::free(memory); }

namespace {

/// While it lives, the n-th allocation from its start fails; with n = 0 it only counts.
class AllocationFault {
 public:
  explicit AllocationFault(int64_t failing) {
    allocations = 0;
    failing_allocation = failing == 0 ? INT64_MAX : failing;
  }
  ~AllocationFault() { failing_allocation = 0; }
  int64_t GetCount() const { return allocations; }
};

class CountingObserver : public quillo::IObserver {
 public:
  void OnNotification(const char*, void*) override { ++notifications; }
  int notifications = 0;
};

TEST(ExhaustedMemoryInTheNotificationCenter, AnObserverWhoseAdditionRunsOutIsLeftOutAndTheRestWorkOn) {
  constexpr int kOthers = 24;  // enough for the tables to grow at some additions
  for (const char* name : {"known", "new"}) {
    for (int others = 0; others <= kOthers; ++others) {
      int64_t count = 0;
      for (int64_t failing = 1; count == 0 || failing <= count; ++failing) {
        SCOPED_TRACE(testing::Message() << name << ", " << others << " others, allocation " << failing);
        quillo::utils::CNotificationCenter center;
        std::vector<CountingObserver> observers(others + 1);
        CountingObserver added;
        for (CountingObserver& observer : observers) center.AddObserver("known", &observer);
        bool failed = false;
        {
          const AllocationFault fault(count == 0 ? 0 : failing);
          try {
            center.AddObserver(name, &added);
          } catch (const std::bad_alloc&) {
            failed = true;
          }
          if (count == 0) count = std::max<int64_t>(1, fault.GetCount());
        }
        center.PostNotification("known");
        center.PostNotification("new");
        EXPECT_EQ(added.notifications, failed ? 0 : 1);
        for (const CountingObserver& observer : observers) EXPECT_EQ(observer.notifications, 1);
        center.RemoveObserver(&added);
        center.RemoveObserver(&observers.front());
        center.PostNotification("known");
        EXPECT_EQ(observers.front().notifications, 1);
        EXPECT_EQ(observers.back().notifications, others == 0 ? 1 : 2);
      }
    }
  }
}

}  // namespace
