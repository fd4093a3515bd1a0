// Stored files whose placements hold infinities or what is no number, loaded, saved and loaded again through the
// exports: the first load keeps what its save writes and the next load keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::Census;
using host_calls::CensusOf;

bool HoldsNumbers(const BXTransformation& transformation) {
  for (int index = 0; index < 16; ++index) {
    if (index % 4 != 3 && !std::isfinite(transformation.values[index])) return false;
  }
  return std::isfinite(transformation.values[15]);
}

/// The placements of the instances, groups and images of the root and of every definition that hold no number.
int PlacementsOfNoNumber(BXModelHandle model) {
  std::vector<BXEntitiesHandle> lists = {host_calls::RootOf(model)};
  for (BXComponentDefinitionHandle definition : host_calls::DefinitionsOf(model)) {
    lists.push_back(host_calls::ListOfDefinition(definition));
  }
  int found = 0;
  for (BXEntitiesHandle list : lists) {
    for (BXComponentInstanceHandle instance :
         CountedListOf<BXComponentInstanceHandle>(list, BXEntitiesGetNumInstances, BXEntitiesGetInstances)) {
      if (!HoldsNumbers(ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform))) ++found;
    }
    for (BXGroupHandle group : CountedListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups)) {
      if (!HoldsNumbers(ValueOf<BXTransformation>(group, BXGroupGetTransform))) ++found;
    }
    for (BXImageHandle image : CountedListOf<BXImageHandle>(list, BXEntitiesGetNumImages, BXEntitiesGetImages)) {
      if (!HoldsNumbers(ValueOf<BXTransformation>(image, BXImageGetTransform))) ++found;
    }
  }
  return found;
}

// Some of these files say that their model was checked when saved, so that their load skips the validity check;
// the others are checked. Either way an instance placed by what is no number goes at the first load, as the check
// would erase it at the second, and two rounds of saving and loading give back what the first load gave.
TEST(PlacementsOfStoredFiles, WhatTheFirstLoadKeepsEverySaveAndLoadAfterItKeeps) {
  BXInitialize();
  const char* const files[] = {
      "opening_of_a_glued_instance_whose_axes_are_no_numbers_first.bxm",
      "opening_of_a_glued_instance_whose_axes_are_no_numbers_second.bxm",
      "opening_of_a_glued_instance_whose_axes_are_no_numbers_third.bxm",
      "bounds_of_an_instance_whose_placement_overflows_1.bxm",
      "bounds_of_an_instance_whose_placement_overflows_2.bxm",
      "bounds_of_an_instance_whose_placement_overflows_3.bxm",
      "bounds_of_an_instance_whose_placement_overflows_4.bxm",
      "bounds_of_an_instance_whose_placement_overflows_5.bxm",
  };
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::string stored = std::string(BRIXELON_FUZZ_REGRESSIONS) + "/model_file/" + name;
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&model, stored.c_str()), BX_RESULT_SUCCESS);
    const Census loaded = CensusOf(model);
    EXPECT_EQ(PlacementsOfNoNumber(model), 0);
    for (const char* round : {"first.bxm", "second.bxm"}) {
      const std::string saved = (TestFolder() / round).string();
      ASSERT_EQ(BXModelSaveToFile(model, saved.c_str()), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXModelCreateFromFile(&model, saved.c_str()), BX_RESULT_SUCCESS);
      EXPECT_EQ(CensusOf(model), loaded) << round;
    }
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
  BXTerminate();
}

}  // namespace
