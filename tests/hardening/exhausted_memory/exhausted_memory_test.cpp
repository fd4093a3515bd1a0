/*
 * Replaces the program's global operator new and delete, so that a test can let one chosen
 * allocation fail and see how the library recovers. AllocationFault arms two counters that the
 * replaced operators share; a test keeps its scope tight around the call under trial, because
 * setup and checks allocate too. Trials repeat a call with a rising index, either up to a number
 * counted beforehand or until the call ends before reaching the chosen allocation. What is left is
 * then checked: observers, undo state, handles, statistics or files. Faults must not nest, since
 * the constructor resets the counters and the destructor disarms them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "bxapi/operation_guard.h"
#include "fuzz/every_class_model.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/undo_recording.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

// The program's own allocation functions: they count the allocations, and the one that a test picks fails as an
// exhausted heap would.
namespace {

// Restarts at 0 with an AllocationFault and stands still while none is armed.
int64_t allocations = 0;
// Index, from 1, of the allocation that fails; 0 means disarmed.
int64_t failing_allocation = 0;

// Common path of the throwing and the nothrow operators, so that both kinds count in one sequence.
void* Allocate(size_t size, size_t alignment) {
  // The test for 0 comes first, so nothing is counted while disarmed. Equality lets just one
  // allocation fail: with 3 chosen, the first two succeed, the third throws and the fourth
  // succeeds again, so that recovery code can allocate.
  if (failing_allocation != 0 && ++allocations == failing_allocation) throw std::bad_alloc();
  // operator new must give a non-null pointer even for size 0, whereas malloc(0) may return null,
  // which would pass for exhaustion below.
  if (size == 0) size = 1;
  // The plain operators pass alignment 0 and so take malloc. aligned_alloc gets a size rounded up
  // to a multiple of the alignment: 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
  void* memory = alignment <= alignof(std::max_align_t)
                     ? std::malloc(size)
                     : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  // A real shortage is reported in the same way as a staged one.
  if (!memory) throw std::bad_alloc();
  return memory;
}

// The exception has to be caught here: leaving a noexcept function, it would end the program
// instead of giving the caller null.
void* AllocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// The array, aligned and nothrow forms are replaced along with the plain one, so that their
// allocations also count and can fail.
void* operator new(size_t size) { return Allocate(size, 0); }
void* operator new[](size_t size) { return Allocate(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<size_t>(alignment)); }
void* operator new[](size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<size_t>(alignment)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
// free takes memory from both malloc and aligned_alloc, and ignores null as delete must, so the
// deletes need neither size nor alignment.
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
  // The count restarts before the fault is armed, so indexes are relative to this point. A request
  // for 0 becomes INT64_MAX, which is nonzero and therefore turns counting on, yet is out of reach
  // in practice.
  explicit AllocationFault(int64_t failing) {
    allocations = 0;
    failing_allocation = failing == 0 ? INT64_MAX : failing;
  }
  ~AllocationFault() { failing_allocation = 0; }
  // Includes the failed allocation, so a count of at least the chosen index means that the fault
  // was reached. With index 5 and a call that allocates 4 times, the count is 4 and nothing has
  // failed.
  int64_t GetCount() const { return allocations; }
};

// A failed query is recorded as a test failure and the zeroed statistics are returned; ASSERT is
// no choice here, as it needs a function returning void.
BXModelStatistics StatisticsOf(BXModelHandle model) {
  BXModelStatistics statistics{};
  EXPECT_EQ(BXModelGetStatistics(model, &statistics), BX_RESULT_SUCCESS);
  return statistics;
}

bool operator==(const BXModelStatistics& a, const BXModelStatistics& b) {
  return a.edges == b.edges && a.faces == b.faces && a.component_instances == b.component_instances &&
         a.groups == b.groups && a.images == b.images && a.component_definitions == b.component_definitions &&
         a.layers == b.layers && a.materials == b.materials;
}

/// Whether two files of one model differ at most in the time of their save, which their head holds.
bool SameButForTheTimeOfSave(const std::string& a, const std::string& b) {
  // The sizes are compared first, then the bytes from offset 128 on. Contents of equal size must
  // be at least that long, or compare throws std::out_of_range.
  constexpr size_t kHeadSize = 128;
  return a.size() == b.size() && a.compare(kHeadSize, std::string::npos, b, kHeadSize) == 0;
}

// The trials that use this matcher accept either code and do not fix which allocation leads to
// which.
const auto kFailedCall = testing::AnyOf(BX_RESULT_FILE_ERROR, BX_RESULT_EXCEPTION);

// Counts notifications whatever their name, so a test can tell a listening observer from one that
// was left out or removed.
class CountingObserver : public quillo::IObserver {
 public:
  void OnNotification(const char*, void*) override { ++notifications; }
  int notifications = 0;
};

TEST(ExhaustedMemoryInTheNotificationCenter, AnObserverWhoseAdditionRunsOutIsLeftOutAndTheRestWorkOn) {
  constexpr int kOthers = 24;  // enough for the tables to grow at some additions
  // "known" already has observers when the trial adds one, while "new" has none, so both an
  // existing and a missing name are covered.
  for (const char* name : {"known", "new"}) {
    for (int others = 0; others <= kOthers; ++others) {
      int64_t count = 0;
      for (int64_t failing = 1; count == 0 || failing <= count; ++failing) {
        SCOPED_TRACE(testing::Message() << name << ", " << others << " others, allocation " << failing);
        quillo::utils::CNotificationCenter center;
        std::vector<CountingObserver> observers(others + 1);
        CountingObserver added;
        // The vector has its final size before addresses are taken, so the registered pointers
        // stay valid. These additions happen before the fault is armed and must succeed.
        for (CountingObserver& observer : observers) center.AddObserver("known", &observer);
        bool failed = false;
        {
          // While count is still 0 the pass only measures the addition; later passes let it fail.
          const AllocationFault fault(count == 0 ? 0 : failing);
          try {
            center.AddObserver(name, &added);
          } catch (const std::bad_alloc&) {
            failed = true;
          }
          // An addition that allocates nothing must still give at least 1, or count would stay 0
          // and the loop would never end.
          if (count == 0) count = std::max<int64_t>(1, fault.GetCount());
        }
        // Both names are posted, so an added observer hears exactly one of them whichever name it
        // was given, and the others hear only "known".
        center.PostNotification("known");
        center.PostNotification("new");
        EXPECT_EQ(added.notifications, failed ? 0 : 1);
        for (const CountingObserver& observer : observers) EXPECT_EQ(observer.notifications, 1);
        // This runs after a failed addition too, so removing an observer that was never added must
        // do no harm.
        center.RemoveObserver(&added);
        center.RemoveObserver(&observers.front());
        center.PostNotification("known");
        EXPECT_EQ(observers.front().notifications, 1);
        // With no others, front and back are the same observer, already removed before the second
        // post, so it stays at 1. With 3 others, the back one is still registered and has heard
        // both posts.
        EXPECT_EQ(observers.back().notifications, others == 0 ? 1 : 2);
      }
    }
  }
}

// Its own part of the making fails once the entity part has been recorded as made.
struct Unmade : CEntity {
  // The CEntity base is complete when this throws, so the language runs its destructor but not
  // that of Unmade. An exception leaving that destructor during unwinding would end the program.
  Unmade() { throw std::runtime_error("refused"); }
};

TEST(ExhaustedMemoryInAnOperation, AnEntityWhoseMakingFailsIsForgottenWithoutThrowingFromItsDestructor) {
  const ScopedUndoRecording recording(true);
  CUndoManager manager(nullptr);
  const ScopedUndoManager current(&manager);
  // There is no counting pass: the index rises until a making ends before the chosen allocation,
  // and that last pass is checked like the rest.
  bool reached = true;
  for (int64_t failing = 1; reached; ++failing) {
    SCOPED_TRACE(failing);
    manager.StartOperation(OperationCode::kSetName, "Make");
    {
      const AllocationFault fault(failing);
      // The making fails in every pass, with std::bad_alloc where memory runs out and otherwise
      // with the std::runtime_error of the constructor; std::exception covers both.
      EXPECT_THROW(std::make_unique<Unmade>(), std::exception);
      reached = fault.GetCount() >= failing;
    }
    // Whichever way the making failed, the open operation must hold no trace of the entity.
    EXPECT_TRUE(manager.GetOpenOperation()->IsEmpty());
    // Closes the step, because the next pass starts another one on the same manager.
    manager.CommitOperation();
  }
}

// A guard makes its manager current before it opens the call's step, and the opening and the commit write entries of
// the undo log. Whether it starts a step or reopens the one of its code on top of the history, a guard that runs out
// anywhere leaves the former manager current and no step open.
TEST(ExhaustedMemoryInAnOperationGuard, AGuardThatRunsOutLeavesTheFormerManagerCurrentAndNoStepOpen) {
  const ScopedUndoRecording recording(true);
  CUndoManager former(nullptr);
  const ScopedUndoManager current(&former);
  for (const bool reopens : {false, true}) {
    bool reached = true;
    for (int64_t failing = 1; reached; ++failing) {
      SCOPED_TRACE(testing::Message() << (reopens ? "reopening" : "starting") << ", allocation " << failing);
      // A fresh manager for each pass keeps an earlier failure from changing the history that the
      // guard meets.
      CUndoManager own(nullptr);
      if (reopens) {
        own.StartOperation(OperationCode::kSetName, "Name");
        // The step has no changes, so it is committed with the option that keeps empty ones; the
        // check below makes sure that it is on top for the guard to reopen.
        own.CommitOperation(kCommitKeepingEmpty);
        ASSERT_EQ(own.GetUndoOperationCode(), OperationCode::kSetName);
      }
      {
        const AllocationFault fault(failing);
        try {
          // The guard is both made and destroyed inside the try block with the fault armed, so
          // allocations at either end of its life can fail.
          const bxapi::OperationGuard guard(OperationCode::kSetName, &own);
        } catch (const std::bad_alloc&) {
        }
        reached = fault.GetCount() >= failing;
      }
      // Checked after passes without a failure as well, where the guard has to restore the former
      // manager in the ordinary way.
      EXPECT_EQ(GetCurrentUndoManager(), &former);
      EXPECT_EQ(own.GetOpenOperation(), nullptr);
    }
  }
}

TEST(ExhaustedMemoryOfABackReference, AReferrerWhoseAdditionRunsOutIsNotListedAfterItsEnd) {
  const ScopedUndoRecording off(false);
  int64_t count = 0;
  for (int64_t failing = 1; count == 0 || failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    CBackReferenceMap references;
    CEntity target;
    // Lives on the heap because the test ends it itself through Erase while the map and the target
    // are still there.
    auto* referrer = new CEntity;
    {
      const AllocationFault fault(count == 0 ? 0 : failing);
      try {
        references.Add(&target, referrer);
      } catch (const std::bad_alloc&) {
      }
      if (count == 0) count = fault.GetCount();
    }
    // Kept for comparing addresses only; the entity is not accessed through it after Erase.
    const CEntity* const gone = referrer;
    referrer->Erase();
    const std::unique_ptr<IEntityIterator> listed = references.NewIterator(&target);
    // The iterator may be null, which counts as an empty list.
    for (CEntity* entity = nullptr; listed && listed->Next(entity);) EXPECT_NE(entity, gone);
  }
}

TEST(ExhaustedMemoryOfAFace, AFaceWhoseLoopCannotBeHeldGives11AndTheNextOneIsMade) {
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  {
    // The first allocation is the loop through the corners.
    const AllocationFault fault(1);
    EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_EXCEPTION);
  }
  // A failed call must leave the handle null, so the caller has nothing to release and can pass
  // the same variable again.
  EXPECT_EQ(face, nullptr);
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

// The trials below fail allocations throughout a call: each gives 7 or 11 and leaves the library working.
class ExhaustedMemory : public testing::Test {
 protected:
  // Runs anew for each test, before any fault is armed, and leaves every_class.bxm in place for
  // the tests that load it by name.
  ExhaustedMemory() {
    BXInitialize();
    const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
    const CurrentModelGuard current(model.get());
    fuzzing::FillWithEveryClass(*model, TestFolder().string());
    WriteTestFile("every_class.bxm", fuzzing::SaveModelToBytes(*model, 16000, false));
  }

  /// How many allocations the call asks for when none fails.
  template <typename Call>
  static int64_t AllocationsOf(Call call) {
    // The call really runs here, so the caller has to release or expect whatever it makes. The
    // number is an upper limit for later runs, which may need fewer allocations if the first one
    // filled something lasting.
    const AllocationFault counting(0);
    call();
    return counting.GetCount();
  }

  struct Outcome {
    BXResult result;
    bool reached;  ///< whether the call came to the failing allocation
  };

  /// Runs a call that makes a model with the n-th allocation failing.
  template <typename Call>
  static Outcome WithFailingAllocation(int64_t failing, Call call) {
    // The fault lasts until the return value is built, so the count is read while it is still
    // armed. A call may reach the failing allocation and succeed all the same, which is why the
    // result and the flag are kept apart.
    const AllocationFault fault(failing);
    const BXResult result = call();
    return {result, fault.GetCount() >= failing};
  }

  /// Loads the file, which must work.
  static BXModelHandle Load(const char* path) {
    // A failed load is recorded without stopping the test, and the handle may then be null.
    BXModelHandle model = nullptr;
    EXPECT_EQ(BXModelCreateFromFile(&model, path), BX_RESULT_SUCCESS);
    return model;
  }
};

TEST_F(ExhaustedMemory, MakingAModelThatRunsOutGives11AndTheNextModelWorks) {
  BXModelHandle counted = nullptr;
  const int64_t count = AllocationsOf([&] { EXPECT_EQ(BXModelCreate(&counted), BX_RESULT_SUCCESS); });
  BXModelRelease(&counted);
  for (int64_t failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    BXModelHandle model = nullptr;
    const auto [result, reached] = WithFailingAllocation(failing, [&] { return BXModelCreate(&model); });
    // If the counted run took 50 allocations and later ones take 48, indexes 49 and 50 are not
    // reached and the call must succeed. Where the fault is reached, only the exception code is
    // accepted, not the file error.
    if (reached) {
      ASSERT_EQ(result, BX_RESULT_EXCEPTION);
      EXPECT_EQ(model, nullptr);
    } else {
      // The first making filled what lasts, and later ones need fewer allocations.
      ASSERT_EQ(result, BX_RESULT_SUCCESS);
      BXModelRelease(&model);
    }
    // Made and saved with no fault armed, to show that the failure has not damaged state shared
    // between models.
    BXModelHandle next = nullptr;
    ASSERT_EQ(BXModelCreate(&next), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelSaveToFile(next, "next.bxm"), BX_RESULT_SUCCESS);
    BXModelRelease(&next);
  }
}

TEST_F(ExhaustedMemory, ALoadThatRunsOutGives7Or11AndTheNextLoadWorks) {
  BXModelHandle expected = Load("every_class.bxm");
  // Taken from a load without faults, as the measure for the loads below.
  const BXModelStatistics expected_statistics = StatisticsOf(expected);
  BXModelRelease(&expected);
  BXModelHandle counted = nullptr;
  const int64_t count = AllocationsOf([&] { counted = Load("every_class.bxm"); });
  BXModelRelease(&counted);
  for (int64_t failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    BXModelHandle model = nullptr;
    const BXResult result =
        WithFailingAllocation(failing, [&] { return BXModelCreateFromFile(&model, "every_class.bxm"); }).result;
    if (result == BX_RESULT_SUCCESS) {
      // Only an allocation that the load can do without may fail unnoticed, and the model is then the whole one.
      EXPECT_TRUE(StatisticsOf(model) == expected_statistics);
      BXModelRelease(&model);
    } else {
      ASSERT_THAT(result, kFailedCall);
      EXPECT_EQ(model, nullptr);
    }
    // The same file is loaded again without a fault after every pass, so a failed load must leave
    // neither the file nor the library unusable.
    BXModelHandle again = Load("every_class.bxm");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(StatisticsOf(again) == expected_statistics);
    BXModelRelease(&again);
  }
}

/// A grid of squares, welded at their corners.
BXGeometryInputHandle GridInput(uint32_t side) {
  BXGeometryInputHandle input = nullptr;
  BXGeometryInputCreate(&input);
  for (uint32_t y = 0; y <= side; ++y) {
    for (uint32_t x = 0; x <= side; ++x) {
      // Rows are added one after another, so the vertex at (x, y) gets index y * (side + 1) + x,
      // on which the faces below rely.
      const BXPoint3d point{double(x), double(y), 0};
      BXGeometryInputAddVertex(input, &point);
    }
  }
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) {
      BXLoopInputHandle loop = nullptr;
      BXLoopInputCreate(&loop);
      // Lower left corner of the square. For side 4 a row has 5 vertices, so the square at x = 2,
      // y = 1 starts at 1 * 5 + 2 = 7 and its loop runs 7, 8, 13, 12, around the edge without
      // crossing.
      const uint32_t corner = y * (side + 1) + x;
      for (const uint32_t index : {corner, corner + 1, corner + side + 2, corner + side + 1}) {
        BXLoopInputAddVertexIndex(loop, index);
      }
      BXGeometryInputAddFace(input, &loop, nullptr);
    }
  }
  return input;
}

TEST_F(ExhaustedMemory, AFillThatRunsOutGives7Or11AndLeavesAModelThatSavesLoadsAndFillsAgain) {
  constexpr uint32_t kSide = 4;
  // One input serves all the fills, so a fill that fails must leave it usable for the next.
  BXGeometryInputHandle grid = GridInput(kSide);
  BXModelHandle counted = nullptr;
  BXModelCreate(&counted);
  BXEntitiesHandle counted_entities = nullptr;
  BXModelGetEntities(counted, &counted_entities);
  const int64_t count =
      AllocationsOf([&] { EXPECT_EQ(BXEntitiesFill(counted_entities, grid, true), BX_RESULT_SUCCESS); });
  BXModelRelease(&counted);
  for (int64_t failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    BXModelHandle model = nullptr;
    BXModelCreate(&model);
    BXEntitiesHandle entities = nullptr;
    BXModelGetEntities(model, &entities);
    BXResult result;
    {
      // Only the fill is under the fault; the model and its entities are obtained beforehand.
      const AllocationFault fault(failing);
      result = BXEntitiesFill(entities, grid, true);
    }
    if (result != BX_RESULT_SUCCESS) {
      ASSERT_THAT(result, kFailedCall);
    }
    // How much of the grid a failed fill leaves behind is not prescribed. Whatever is there must
    // save and come back from the file with the same statistics.
    ASSERT_EQ(BXModelSaveToFile(model, "filled.bxm"), BX_RESULT_SUCCESS);
    BXModelHandle reloaded = Load("filled.bxm");
    EXPECT_TRUE(StatisticsOf(reloaded) == StatisticsOf(model));
    BXModelRelease(&reloaded);
    BXModelHandle fresh = nullptr;
    BXModelCreate(&fresh);
    BXEntitiesHandle fresh_entities = nullptr;
    BXModelGetEntities(fresh, &fresh_entities);
    ASSERT_EQ(BXEntitiesFill(fresh_entities, grid, true), BX_RESULT_SUCCESS);
    // A complete fill gives one face per square, 4 * 4 = 16.
    EXPECT_EQ(StatisticsOf(fresh).faces, int32_t{kSide * kSide});
    BXModelRelease(&fresh);
    BXModelRelease(&model);
  }
  BXGeometryInputRelease(&grid);
}

TEST_F(ExhaustedMemory, ASaveThatRunsOutGives7Or11AndLeavesTheOldFileWhole) {
  BXModelHandle model = Load("every_class.bxm");
  ASSERT_EQ(BXModelSaveToFile(model, "target.bxm"), BX_RESULT_SUCCESS);
  // What the target must hold after a successful save of the model, apart from the head.
  const std::string saved = ReadTestFile("target.bxm");
  BXModelHandle old_model = nullptr;
  BXModelCreate(&old_model);
  // The counting save goes to another file, so the target keeps its role in the trial.
  const int64_t count = AllocationsOf([&] { EXPECT_EQ(BXModelSaveToFile(model, "counted.bxm"), BX_RESULT_SUCCESS); });
  // From here the target holds a different, newly made model, so an overwritten file can be told
  // from an untouched one.
  ASSERT_EQ(BXModelSaveToFile(old_model, "target.bxm"), BX_RESULT_SUCCESS);
  const std::string old_bytes = ReadTestFile("target.bxm");
  for (int64_t failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    BXResult result;
    {
      const AllocationFault fault(failing);
      result = BXModelSaveToFile(model, "target.bxm");
    }
    if (result == BX_RESULT_SUCCESS) {
      // A save may succeed despite a failed allocation, but then the file must be the complete new
      // one.
      EXPECT_TRUE(SameButForTheTimeOfSave(ReadTestFile("target.bxm"), saved));
      // Puts the old model back, so that the next pass again has something to overwrite.
      ASSERT_EQ(BXModelSaveToFile(old_model, "target.bxm"), BX_RESULT_SUCCESS);
      continue;
    }
    ASSERT_THAT(result, kFailedCall);
    EXPECT_EQ(ReadTestFile("target.bxm"), old_bytes);
  }
  // After all the failures the same model must still save in full.
  ASSERT_EQ(BXModelSaveToFile(model, "target.bxm"), BX_RESULT_SUCCESS);
  EXPECT_TRUE(SameButForTheTimeOfSave(ReadTestFile("target.bxm"), saved));
  BXModelRelease(&old_model);
  BXModelRelease(&model);
}

TEST_F(ExhaustedMemory, SavingAComponentThatRunsOutGives7Or11AndTheModelKeepsAllOfIt) {
  BXModelHandle model = Load("every_class.bxm");
  const BXModelStatistics expected = StatisticsOf(model);
  const auto instances = CountedListOf<BXComponentInstanceHandle>(ValueOf<BXEntitiesHandle>(model, BXModelGetEntities),
                                                                  BXEntitiesGetNumInstances, BXEntitiesGetInstances);
  // The trial saves the definition behind a single instance, so the loaded model has to offer
  // exactly one at its top level.
  ASSERT_EQ(instances.size(), 1u);
  const BXComponentInstanceHandle instance = instances.front();
  const int64_t count =
      AllocationsOf([&] { EXPECT_EQ(BXComponentInstanceSaveAs(instance, "part.bxm"), BX_RESULT_SUCCESS); });
  for (int64_t failing = 1; failing <= count; ++failing) {
    SCOPED_TRACE(failing);
    BXResult result;
    {
      const AllocationFault fault(failing);
      result = BXComponentInstanceSaveAs(instance, "part.bxm");
    }
    if (result != BX_RESULT_SUCCESS) {
      ASSERT_THAT(result, kFailedCall);
    }
    // Checked after success and failure alike. One model serves all the passes, so a loss would
    // carry over into the next ones; the test therefore stops at the first.
    ASSERT_TRUE(StatisticsOf(model) == expected);
  }
  // The statistics in memory may match while the model no longer saves properly, so it also goes
  // through a file once at the end.
  ASSERT_EQ(BXModelSaveToFile(model, "kept.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = Load("kept.bxm");
  EXPECT_TRUE(StatisticsOf(reloaded) == expected);
  BXModelRelease(&reloaded);
  BXModelRelease(&model);
}

}  // namespace
