// Stored files whose placements hold infinities or what is no number, or whose coordinates overflow what is computed
// of them, loaded, saved and loaded again through the exports: the first load keeps what its save writes and the next
// load keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/entries.h"
#include "fuzz/every_class_model.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/ref_ptr.h"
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

// Some of these files say that their model was checked when saved, which the load does not trust: every load checks,
// an instance placed by what is no number goes at the first load as at the second, as does a face that no plane fits
// without overflowing, and two rounds of saving and loading give back what the first load gave.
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
      "face_whose_plane_fit_overflows.bxm",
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

/// The instances that a face of the list has glued to it, with the face's plane.
std::vector<std::pair<BXComponentInstanceHandle, BXPlane3d>> GluedInstances(BXEntitiesHandle list) {
  std::vector<std::pair<BXComponentInstanceHandle, BXPlane3d>> glued;
  for (BXFaceHandle face : host_calls::FacesOf(list)) {
    const BXPlane3d plane = ValueOf<BXPlane3d>(face, BXFaceGetPlane);
    for (BXDrawingElementHandle element : CountedListOf<BXDrawingElementHandle>(
             face, BXFaceGetNumAttachedDrawingElements, BXFaceGetAttachedDrawingElements)) {
      if (BXComponentInstanceHandle instance = BXComponentInstanceFromDrawingElement(element)) {
        glued.emplace_back(instance, plane);
      }
    }
  }
  return glued;
}

// The next load moves an instance glued to a face back onto the face's plane, with its z axis along the face's normal:
// a placement that takes it off is refused, one that slides it along the face is kept by every save.
TEST(PlacementsOfStoredFiles, AGluedInstanceMovesOnlyAlongItsFace) {
  BXInitialize();
  const std::string stored = (TestFolder() / "every class.bxm").string();
  {
    const auto built = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
    const CurrentModelGuard current(built.get());
    fuzzing::FillWithEveryClass(*built, TestFolder().string());
    std::ofstream(stored, std::ios::binary) << fuzzing::SaveModelToBytes(*built, mfc::kNewestSaveVersion, false);
  }
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&model, stored.c_str()), BX_RESULT_SUCCESS);
  const std::vector<std::pair<BXComponentInstanceHandle, BXPlane3d>> glued = GluedInstances(host_calls::RootOf(model));
  ASSERT_FALSE(glued.empty());
  for (const auto& [instance, plane] : glued) {
    const BXTransformation placed = ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform);
    const auto moved = [&](double along_x, double along_y, double along_z) {
      BXTransformation transformation = placed;
      transformation.values[12] += along_x;
      transformation.values[13] += along_y;
      transformation.values[14] += along_z;
      return transformation;
    };
    // Off the plane, then turned a quarter about its x axis, so that its z axis leaves the normal.
    BXTransformation turned = placed;
    for (int row = 0; row < 3; ++row) {
      turned.values[4 + row] = placed.values[8 + row];
      turned.values[8 + row] = -placed.values[4 + row];
    }
    for (const BXTransformation& off : {moved(plane.a, plane.b, plane.c), turned}) {
      EXPECT_EQ(BXComponentInstanceSetTransform(instance, &off), BX_RESULT_FAILED);
      const BXTransformation kept = ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform);
      EXPECT_EQ(std::memcmp(&kept, &placed, sizeof kept), 0) << "a refused placement moved the instance";
    }
    // Along the face: a direction square to its normal.
    const BXVector3d along =
        std::abs(plane.c) < 0.9 ? BXVector3d{plane.b, -plane.a, 0} : BXVector3d{0, plane.c, -plane.b};
    const BXTransformation slid = moved(along.x * 5, along.y * 5, along.z * 5);
    EXPECT_EQ(BXComponentInstanceSetTransform(instance, &slid), BX_RESULT_SUCCESS);
  }
  const Census edited = CensusOf(model);
  for (uint32_t version = BX_MODEL_VERSION_3; version <= BX_MODEL_VERSION_16; ++version) {
    SCOPED_TRACE(version);
    const std::string saved = (TestFolder() / "slid.bxm").string();
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, saved.c_str(), version), BX_RESULT_SUCCESS);
    BXModelHandle reloaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&reloaded, saved.c_str()), BX_RESULT_SUCCESS);
    host_calls::ExpectReloadedAsSaved(edited, CensusOf(reloaded), version);
    EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
  }
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  BXTerminate();
}

}  // namespace
