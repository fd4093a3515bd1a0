// Two models open at once, built and changed by a host that keeps to the ownership rules: releasing either leaves the
// other whole, and every change to it still makes an undo step of its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "brixelon/brixelon.h"
#include "tests/bxapi/filled_model.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/named_case.h"

namespace {

/// A change to a model that makes an undo step, and the dictionary key it leaves behind, if any.
using Change = NamedCase<const Filled>;

const Change kChanges[] = {
    {"SetLayer",
     [](const Filled& m) {
       EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(m.face), m.spare_layer), BX_RESULT_SUCCESS);
     }},
    {"SetMaterialType",
     [](const Filled& m) {
       EXPECT_EQ(BXMaterialSetType(m.material, BX_MATERIAL_TYPE_COLORIZED_TEXTURED), BX_RESULT_SUCCESS);
     }},
    {"GetNewDictionary",
     [](const Filled& m) {
       BXAttributeDictionaryHandle made = nullptr;
       EXPECT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(m.face), "added", &made), BX_RESULT_SUCCESS);
     }},
    {"SetDictionaryValue", [](const Filled& m) { SetNumber(m.dictionary, "changed", 5); }},
};

uint32_t DictionaryCount(BXEntityHandle entity) {
  uint32_t count = 0;
  EXPECT_EQ(BXEntityGetNumAttributeDictionaries(entity, &count), BX_RESULT_SUCCESS);
  return count;
}

uint32_t KeyCount(BXAttributeDictionaryHandle dictionary) {
  uint32_t count = 0;
  EXPECT_EQ(BXAttributeDictionaryGetNumKeys(dictionary, &count), BX_RESULT_SUCCESS);
  return count;
}

/// What the changes touch, as the host sees it through the model's file.
struct Seen {
  BXModelStatistics statistics{};
  int32_t material_type = -1;
  std::string face_layer;
  uint32_t face_dictionaries = 0;
  uint32_t survey_keys = 0;

  static Seen Of(BXModelHandle model) {
    Seen seen;
    EXPECT_EQ(BXModelGetStatistics(model, &seen.statistics), BX_RESULT_SUCCESS);
    BXEntitiesHandle root = nullptr;
    EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
    const std::vector<BXFaceHandle> faces = FacesOf(root);
    EXPECT_EQ(faces.size(), 1u);
    if (faces.empty()) return seen;
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXFaceGetFrontMaterial(faces[0], &material), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialGetType(material, &seen.material_type), BX_RESULT_SUCCESS);
    BXLayerHandle layer = nullptr;
    EXPECT_EQ(BXDrawingElementGetLayer(BXFaceToDrawingElement(faces[0]), &layer), BX_RESULT_SUCCESS);
    seen.face_layer = TextOf([&](BXStringHandle* name) { return BXLayerGetName(layer, name); }).second;
    seen.face_dictionaries = DictionaryCount(BXFaceToEntity(faces[0]));
    BXAttributeDictionaryHandle survey = nullptr;
    EXPECT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(faces[0]), "survey", &survey), BX_RESULT_SUCCESS);
    seen.survey_keys = KeyCount(survey);
    return seen;
  }

  bool operator==(const Seen& other) const {
    const auto fields = [](const Seen& s) {
      const BXModelStatistics& t = s.statistics;
      return std::tie(t.faces, t.edges, t.groups, t.component_instances, t.component_definitions, t.images, t.layers,
                      t.materials, s.material_type, s.face_layer, s.face_dictionaries, s.survey_keys);
    };
    return fields(*this) == fields(other);
  }
};

/// Which of the two models goes, the one made first or the one made second, and the change made to the other.
using PairCase = std::tuple<bool, size_t>;

class ModelPair : public testing::TestWithParam<PairCase> {};

INSTANTIATE_TEST_SUITE_P(Changes, ModelPair, testing::Combine(testing::Bool(), testing::Range<size_t>(0, 4)),
                         [](const testing::TestParamInfo<PairCase>& info) {
                           return std::string(std::get<0>(info.param) ? "FirstReleased" : "SecondReleased") +
                                  kChanges[std::get<1>(info.param)].name;
                         });

// Undo history is recorded here, as in a host that never calls BXInitialize: the model made first keeps the current
// undo manager while the second is built, and the change made afterwards continues the last step of the survivor.
TEST_P(ModelPair, ReleasingOneModelLeavesTheOtherToChangeSaveAndLoadAsAlone) {
  const auto [first_released, change] = GetParam();
  Filled first = FilledModel("first");
  Filled second = FilledModel("second");
  ASSERT_FALSE(HasFailure());
  Filled& gone = first_released ? first : second;
  Filled& kept = first_released ? second : first;
  ASSERT_EQ(BXModelRelease(&gone.model), BX_RESULT_SUCCESS);

  const Seen before = Seen::Of(kept.model);
  kChanges[change].run(kept);
  Seen expected = before;
  switch (change) {
    case 0:
      expected.face_layer = "spare";
      break;
    case 1:
      expected.material_type = BX_MATERIAL_TYPE_COLORIZED_TEXTURED;
      break;
    case 2:
      expected.face_dictionaries = before.face_dictionaries + 1;
      break;
    case 3:
      expected.survey_keys = before.survey_keys + 1;
      break;
  }
  EXPECT_EQ(Seen::Of(kept.model), expected);

  ASSERT_EQ(BXModelSaveToFile(kept.model, "kept.bxm"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&kept.model), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, "kept.bxm"), BX_RESULT_SUCCESS);
  EXPECT_EQ(Seen::Of(reloaded), expected);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
}

/// An object made loose while the model made first keeps the current undo manager, changed while still loose, and
/// then taken into the model made second.
struct LooseJoiner {
  const char* name;
  std::function<BXEntityHandle()> make;
  std::function<void(BXModelHandle, BXEntityHandle)> join;
};

const LooseJoiner kLooseJoiners[] = {
    {"Material",
     [] {
       BXMaterialHandle material = nullptr;
       EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
       EXPECT_EQ(BXMaterialSetName(material, "loose"), BX_RESULT_SUCCESS);
       return BXMaterialToEntity(material);
     },
     [](BXModelHandle model, BXEntityHandle entity) {
       BXMaterialHandle material = BXMaterialFromEntity(entity);
       EXPECT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
     }},
    {"Face",
     [] {
       const BXPoint3d corners[] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}};
       BXFaceHandle face = nullptr;
       EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
       return BXFaceToEntity(face);
     },
     [](BXModelHandle model, BXEntityHandle entity) {
       BXEntitiesHandle root = nullptr;
       EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
       BXFaceHandle face = BXFaceFromEntity(entity);
       EXPECT_EQ(BXEntitiesAddFaces(root, 1, &face), BX_RESULT_SUCCESS);
     }},
};

class LooseObjectJoiningAModel : public testing::TestWithParam<size_t> {};

INSTANTIATE_TEST_SUITE_P(Kinds, LooseObjectJoiningAModel, testing::Range<size_t>(0, std::size(kLooseJoiners)),
                         [](const testing::TestParamInfo<size_t>& info) { return kLooseJoiners[info.param].name; });

// What a loose object went through before it joined a model is no part of the history of the model that was current
// then: releasing the model it joined frees it, and every change after that still makes its own step of the other.
TEST_P(LooseObjectJoiningAModel, LeavesNoTraceInTheCurrentModelWhenTheModelItJoinedIsReleased) {
  const LooseJoiner& joiner = kLooseJoiners[GetParam()];
  Filled first = FilledModel("first");
  Filled second = FilledModel("second");
  ASSERT_FALSE(HasFailure());
  const BXEntityHandle loose = joiner.make();
  // A change of the same kind as those made to the first model afterwards, so that they would continue its step.
  BXAttributeDictionaryHandle notes = nullptr;
  ASSERT_EQ(BXEntityGetAttributeDictionary(loose, "notes", &notes), BX_RESULT_SUCCESS);
  SetNumber(notes, "draft", 1);
  joiner.join(second.model, loose);
  ASSERT_EQ(BXModelRelease(&second.model), BX_RESULT_SUCCESS);

  const Seen before = Seen::Of(first.model);
  for (const Change& change : kChanges) change.run(first);
  Seen expected = before;
  expected.face_layer = "spare";
  expected.material_type = BX_MATERIAL_TYPE_COLORIZED_TEXTURED;
  expected.face_dictionaries = before.face_dictionaries + 1;
  expected.survey_keys = before.survey_keys + 1;
  EXPECT_EQ(Seen::Of(first.model), expected);
  ASSERT_EQ(BXModelSaveToFile(first.model, "first.bxm"), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&first.model), BX_RESULT_SUCCESS);
}

}  // namespace
