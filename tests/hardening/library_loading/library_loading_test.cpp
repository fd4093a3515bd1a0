#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "brixelon/brixelon.h"

namespace {

/// Under the address sanitizer the heap is its own, and its leak check at the end covers what this test measures.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapIsTheSanitizers = true;
#else
constexpr bool kHeapIsTheSanitizers = false;
#endif
#else
constexpr bool kHeapIsTheSanitizers = false;
#endif

/// A library, loaded for as long as this lives, and the exports that a short session calls.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* file = BRIXELON_LIBRARY_FILE) : library_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedLibrary() {
    if (library_) dlclose(library_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool IsLoaded() const { return library_ != nullptr; }

  template <typename Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(dlsym(library_, name));
  }

 private:
  void* library_;
};

#define BRIXELON_FIND(library, name) library.Find<decltype(name)>(#name)

/// What a host does in a short session: a model made, saved, read again and released, with undo recording off.
void RunSession(const LoadedLibrary& library) {
  const auto initialize = BRIXELON_FIND(library, BXInitialize);
  const auto terminate = BRIXELON_FIND(library, BXTerminate);
  const auto create = BRIXELON_FIND(library, BXModelCreate);
  const auto load = BRIXELON_FIND(library, BXModelCreateFromFile);
  const auto save = BRIXELON_FIND(library, BXModelSaveToFile);
  const auto release = BRIXELON_FIND(library, BXModelRelease);
  const auto get_entities = BRIXELON_FIND(library, BXModelGetEntities);
  const auto get_statistics = BRIXELON_FIND(library, BXModelGetStatistics);
  const auto create_face = BRIXELON_FIND(library, BXFaceCreateSimple);
  const auto add_faces = BRIXELON_FIND(library, BXEntitiesAddFaces);
  ASSERT_TRUE(initialize && terminate && create && load && save && release && get_entities && get_statistics &&
              create_face && add_faces);

  initialize();
  BXModelHandle model = nullptr;
  ASSERT_EQ(create(&model), BX_RESULT_SUCCESS);
  BXEntitiesHandle entities = nullptr;
  get_entities(model, &entities);
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(create_face(&face, corners, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(add_faces(entities, 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(save(model, "session.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(load(&loaded, "session.bxm"), BX_RESULT_SUCCESS);
  BXModelStatistics statistics{};
  get_statistics(loaded, &statistics);
  EXPECT_EQ(statistics.faces, 1);
  EXPECT_EQ(statistics.edges, 4);
  release(&loaded);
  release(&model);
  terminate();
}

size_t BytesInUse() { return mallinfo2().uordblks; }

TEST(LibraryLoading, TheLibraryLoadsAndUnloadsRepeatedlyWithoutALeak) {
  constexpr int kWarmUpCycles = 2;
  constexpr int kCycles = 12;
  // What a cycle may leave behind in the program's own heap, such as what the loader keeps for reuse.
  constexpr size_t kSlack = size_t{64} * 1024;
  size_t in_use_after_warm_up = 0;
  for (int cycle = 0; cycle < kWarmUpCycles + kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    {
      const LoadedLibrary library;
      ASSERT_TRUE(library.IsLoaded()) << dlerror();
      RunSession(library);
      if (HasFatalFailure()) return;
    }
    {
      // The library's objects once more, with a call that draws, which the interface does not.
      const LoadedLibrary drawing(BRIXELON_DRAWING_MODULE_FILE);
      ASSERT_TRUE(drawing.IsLoaded()) << dlerror();
      const auto draw = drawing.Find<int()>("DrawASquare");
      ASSERT_TRUE(draw);
      EXPECT_GT(draw(), 0) << "the face took the default options";
    }
    // Unloaded for real: nothing in them asked to stay.
    EXPECT_EQ(dlopen(BRIXELON_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(dlopen(BRIXELON_DRAWING_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr);
    if (cycle + 1 == kWarmUpCycles) in_use_after_warm_up = BytesInUse();
  }
  if (!kHeapIsTheSanitizers) {
    EXPECT_LE(BytesInUse(), in_use_after_warm_up + kSlack);
  }
}

}  // namespace
