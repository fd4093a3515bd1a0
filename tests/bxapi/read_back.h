#pragma once

// What the tests of the interface share to read a model back: a model of the test's own, saves in every version read
// back, and the names of layers and materials as the exports give them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "brixelon/brixelon.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

/// A new model, released at the end of the scope.
class ScopedModel {
 public:
  ScopedModel() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetEntities(model_, &entities_), BX_RESULT_SUCCESS);
  }
  /// The model in the file.
  explicit ScopedModel(const std::filesystem::path& file) {
    EXPECT_EQ(BXModelCreateFromFile(&model_, file.string().c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetEntities(model_, &entities_), BX_RESULT_SUCCESS);
  }
  ScopedModel(const ScopedModel&) = delete;
  ScopedModel& operator=(const ScopedModel&) = delete;
  ~ScopedModel() { EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS); }

  BXModelHandle get() const { return model_; }
  BXEntitiesHandle entities() const { return entities_; }

 private:
  BXModelHandle model_ = nullptr;
  BXEntitiesHandle entities_ = nullptr;
};

/// Saves the model in each of the ten versions, or in those from `oldest` on, and runs `check` on the model read back
/// from each file.
inline void ForEachVersionReadBack(BXModelHandle model, const std::function<void(const ScopedModel& read)>& check,
                                   uint32_t oldest = BX_MODEL_VERSION_3) {
  const std::string path = (TestFolder() / "read_back.bxm").string();
  for (uint32_t version = oldest; version <= BX_MODEL_VERSION_16; ++version) {
    SCOPED_TRACE(version);
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
    check(ScopedModel(path));
  }
}

/// Saves the model in the newest version as the file of that name in the test's folder, and gives its path.
inline std::filesystem::path SavedCopy(BXModelHandle model, const char* name) {
  const std::filesystem::path path = TestFolder() / name;
  EXPECT_EQ(BXModelSaveToFile(model, path.string().c_str()), BX_RESULT_SUCCESS);
  return path;
}

inline std::string NameOf(BXLayerHandle layer) {
  TextOutput name;
  EXPECT_EQ(BXLayerGetName(layer, name.get()), BX_RESULT_SUCCESS);
  return name.Text();
}

inline std::string NameOf(BXMaterialHandle material) {
  TextOutput name;
  EXPECT_EQ(BXMaterialGetName(material, name.get()), BX_RESULT_SUCCESS);
  return name.Text();
}

/// The name of the element's material, or "(none)".
inline std::string MaterialNameOf(BXDrawingElementHandle element) {
  BXMaterialHandle material = nullptr;
  if (BXDrawingElementGetMaterial(element, &material) != BX_RESULT_SUCCESS) return "(none)";
  return NameOf(material);
}
