// A call on a model's object that also makes or changes an object of the caller's records that object in no model's
// history: the caller may later free it, or let it join another model and end with that one, and no history that named
// it would hear of that. Each sequence below ends with a step back and forth through the history of the model that the
// call was on, which reads every object that the history names.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brixelon/brixelon.h"
#include "bxapi/handles.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/named_case.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::RootOf;

BXFaceHandle Square(BXEntitiesHandle entities) {
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  return face;
}

BXTextureHandle SmallTexture() {
  uint8_t pixels[4 * 4 * 4];
  for (uint32_t index = 0; index < sizeof pixels; ++index) pixels[index] = static_cast<uint8_t>(index * 13);
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromImageData(&texture, 4, 4, 32, pixels), BX_RESULT_SUCCESS);
  return texture;
}

/// The model whose history is walked, the other one, whose release ends what the caller gave it, and a definition with
/// a face, listed by the first model.
struct TwoModels {
  BXModelHandle own = nullptr;
  BXModelHandle other = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
};

using Sequence = NamedCase<TwoModels>;

const Sequence kSequences[] = {
    // The texture moves from a material of the caller's to one of the model: the caller's material lets go of it.
    // That material then paints a face of the other model, and ends with it.
    {"ATextureTakenFromTheCallersMaterial",
     [](TwoModels& m) {
       BXMaterialHandle callers = nullptr;
       ASSERT_EQ(BXMaterialCreate(&callers), BX_RESULT_SUCCESS);
       const BXTextureHandle texture = SmallTexture();
       ASSERT_EQ(BXMaterialSetTexture(callers, texture), BX_RESULT_SUCCESS);
       BXMaterialHandle listed = nullptr;
       ASSERT_EQ(BXMaterialCreate(&listed), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXModelAddMaterials(m.own, 1, &listed), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXMaterialSetTexture(listed, texture), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXFaceSetFrontMaterial(Square(RootOf(m.other)), callers), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXModelRelease(&m.other), BX_RESULT_SUCCESS);
     }},
    // The new instance is the caller's until a list takes it; the caller releases it unplaced.
    {"AnInstanceReleasedBeforeItIsPlaced",
     [](TwoModels& m) {
       BXComponentInstanceHandle instance = nullptr;
       ASSERT_EQ(BXComponentDefinitionCreateInstance(m.definition, &instance), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
     }},
    // The same with the other model released first, which leaves no model's history current.
    {"AnInstanceReleasedUnplacedAfterTheCurrentModel",
     [](TwoModels& m) {
       ASSERT_EQ(BXModelRelease(&m.other), BX_RESULT_SUCCESS);
       BXComponentInstanceHandle kept = nullptr;
       BXComponentInstanceHandle released = nullptr;
       ASSERT_EQ(BXComponentDefinitionCreateInstance(m.definition, &kept), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentDefinitionCreateInstance(m.definition, &released), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentInstanceRelease(&released), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXEntitiesAddInstance(RootOf(m.own), kept, nullptr), BX_RESULT_SUCCESS);
     }},
    // The release of the definition leaves the caller's unplaced instance without one; the caller then releases it.
    {"AnUnplacedInstanceOfAReleasedDefinition",
     [](TwoModels& m) {
       BXComponentInstanceHandle instance = nullptr;
       ASSERT_EQ(BXComponentDefinitionCreateInstance(m.definition, &instance), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentDefinitionRelease(&m.definition), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
     }},
    // A face in a definition of the caller's, on a layer of the model, which the release of the layer moves to the
    // default layer; the caller then releases the definition with its face.
    {"AFaceOfTheCallersMovedOffAReleasedLayer",
     [](TwoModels& m) {
       BXLayerHandle layer = nullptr;
       ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXModelAddLayers(m.own, 1, &layer), BX_RESULT_SUCCESS);
       BXGeometryInputHandle input = nullptr;
       ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
       BXLoopInputHandle loop = nullptr;
       ASSERT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
       const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
       for (uint32_t index = 0; index < 3; ++index) {
         ASSERT_EQ(BXGeometryInputAddVertex(input, &corners[index]), BX_RESULT_SUCCESS);
         ASSERT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
       }
       uint32_t face = 0;
       ASSERT_EQ(BXGeometryInputAddFace(input, &loop, &face), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXGeometryInputFaceSetLayer(input, face, layer), BX_RESULT_SUCCESS);
       BXComponentDefinitionHandle callers = nullptr;
       ASSERT_EQ(BXComponentDefinitionCreate(&callers), BX_RESULT_SUCCESS);
       BXEntitiesHandle inside = nullptr;
       ASSERT_EQ(BXComponentDefinitionGetEntities(callers, &inside), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXEntitiesFill(inside, input, /*weld_vertices=*/true), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
       ASSERT_EQ(BXComponentDefinitionRelease(&callers), BX_RESULT_SUCCESS);
     }},
};

class CallersObjectsInHistories : public testing::TestWithParam<Sequence> {
 protected:
  CallersObjectsInHistories() {
    // The other model is made first, so that its history is the current one between calls.
    EXPECT_EQ(BXModelCreate(&models_.other), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelCreate(&models_.own), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreate(&models_.definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(models_.own, 1, &models_.definition), BX_RESULT_SUCCESS);
    BXEntitiesHandle inside = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(models_.definition, &inside), BX_RESULT_SUCCESS);
    Square(inside);
  }
  ~CallersObjectsInHistories() override {
    if (models_.other) BXModelRelease(&models_.other);
    BXModelRelease(&models_.own);
  }

  const ScopedUndoRecording recording_{true};
  TwoModels models_;
};

INSTANTIATE_TEST_SUITE_P(Sequences, CallersObjectsInHistories, testing::ValuesIn(kSequences), NameOfCase());

TEST_P(CallersObjectsInHistories, TheModelsHistoryReadsNothingThatTheCallerOrAnotherModelFreed) {
  GetParam().run(models_);
  ASSERT_FALSE(HasFailure());
  CUndoManager& history = *bxapi::Unwrap(models_.own)->GetUndoManager();
  ASSERT_TRUE(history.HasUndo());
  history.UndoCommand();
  history.RedoGroup();

  const std::string file = (TestFolder() / "own.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(models_.own, file.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, file.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
}

}  // namespace
