// The calls of the model family at which a host may serialise access: each holds one library scope for its work, and
// only after its argument checks.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/model.h"
#include "tests/bxapi/inside/library_scopes.h"
#include "tests/support/test_folder.h"

namespace {

using ModelHostState = HostStateTest;

using Call = std::pair<const char*, std::function<BXResult()>>;

// The fixture's scopes_ counts how often the library scope is entered and left, and can be told to
// refuse. One table of calls runs twice, first with a willing host and then with one that throws,
// so its entries must work again on the state the first run leaves.
TEST_F(ModelHostState, TheGuardedCallsOpenOneScopeEachAfterTheirChecksAndAHostThatThrowsGives11) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const std::string file = (TestFolder() / "state.bxm").string();
  uint32_t count = 0;
  BXMaterialHandle material = nullptr;
  BXLayerHandle layer = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  BXModelHandle loaded = nullptr;
  BXModelHandle released = nullptr;
  ASSERT_EQ(BXModelCreate(&released), BX_RESULT_SUCCESS);

  // Both saves come before CreateFromFile because they write the file it reads. The lambdas
  // capture by reference, so they use what the handles hold when they run, not when the table is
  // built. The Add entries pass a count of 0 with a non-null address, which meets the argument
  // checks but adds nothing.
  const std::vector<Call> guarded = {
      {"SaveToFile", [&] { return BXModelSaveToFile(model, file.c_str()); }},
      {"SaveToFileWithVersion", [&] { return BXModelSaveToFileWithVersion(model, file.c_str(), 3); }},
      {"CreateFromFile", [&] { return BXModelCreateFromFile(&loaded, file.c_str()); }},
      {"GetNumMaterials", [&] { return BXModelGetNumMaterials(model, &count); }},
      {"GetMaterials", [&] { return BXModelGetMaterials(model, 1, &material, &count); }},
      {"AddMaterials", [&] { return BXModelAddMaterials(model, 0, &material); }},
      {"GetNumComponentDefinitions", [&] { return BXModelGetNumComponentDefinitions(model, &count); }},
      {"AddComponentDefinitions", [&] { return BXModelAddComponentDefinitions(model, 0, &definition); }},
      {"GetNumLayers", [&] { return BXModelGetNumLayers(model, &count); }},
      {"GetLayers", [&] { return BXModelGetLayers(model, 1, &layer, &count); }},
      {"AddLayers", [&] { return BXModelAddLayers(model, 0, &layer); }},
      {"GetDefaultLayer", [&] { return BXModelGetDefaultLayer(model, &layer); }},
      {"Release", [&] { return BXModelRelease(&released); }},
  };
  // One scope was opened by each create above.
  ASSERT_EQ(scopes_.entered, 2);
  for (const auto& [name, call] : guarded) {
    // Each call is measured from its own start: the first goes from 2 to 3, and a second scope
    // opened inside it would give 4.
    const int before = scopes_.entered;
    EXPECT_EQ(call(), BX_RESULT_SUCCESS) << name;
    EXPECT_EQ(scopes_.entered, before + 1) << name;
    // Equal totals show that the scope was closed by the time the call returned.
    EXPECT_EQ(scopes_.left, scopes_.entered) << name;
  }

  // The other calls of the family, and the guarded ones that their checks refuse, open none.
  const int opened = scopes_.entered;
  EXPECT_EQ(BXModelGetComponentDefinitions(model, 1, &definition, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumGroupDefinitions(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumScenes(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumComponentDefinitions(model, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXModelGetNumMaterials(nullptr, &count), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXModelAddLayers(model, 0, nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXModelSaveToFileWithVersion(model, file.c_str(), 10), BX_RESULT_VERSION_NOT_SUPPORTED);
  EXPECT_EQ(BXModelRelease(nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(scopes_.entered, opened);

  // A host that throws on entering ends each guarded call with 11 instead of unwinding through the caller.
  ASSERT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  // The table's Release entry used up the first model of this handle, so the second run needs a
  // new one.
  ASSERT_EQ(BXModelCreate(&released), BX_RESULT_SUCCESS);
  scopes_.refuse = true;
  // An entry that throws must not be paired with a leave, so this total has to stay the same
  // through the second run.
  const int left = scopes_.left;
  BXModelHandle refused = nullptr;
  EXPECT_EQ(BXModelCreate(&refused), BX_RESULT_EXCEPTION);
  EXPECT_EQ(refused, nullptr);
  for (const auto& [name, call] : guarded) EXPECT_EQ(call(), BX_RESULT_EXCEPTION) << name;
  EXPECT_EQ(loaded, nullptr);
  // A refused release keeps the model and its handle, so it can still be released below.
  EXPECT_NE(released, nullptr);
  EXPECT_EQ(scopes_.left, left);

  // While the host refuses, the two releases below would fail as well.
  scopes_.refuse = false;
  EXPECT_EQ(BXModelRelease(&released), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

}  // namespace
