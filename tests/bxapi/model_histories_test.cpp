// Each model keeps its own undo history: a change or an erasure of an object goes to the history of the model that
// the object belongs to, whichever model is current, whether any is, and whether recording was off for a while.
// Undo history is recorded here, as in a host that never calls BXInitialize, unless a test says otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/filled_model.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/texture_fixtures.h"

namespace {

BXEntitiesHandle RootOf(BXModelHandle model) {
  BXEntitiesHandle root = nullptr;
  EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  return root;
}

BXEntitiesHandle GroupEntities(BXEntitiesHandle entities) {
  BXGroupHandle group = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetGroups(entities, 1, &group, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  BXEntitiesHandle inside = nullptr;
  EXPECT_EQ(BXGroupGetEntities(group, &inside), BX_RESULT_SUCCESS);
  return inside;
}

BXComponentInstanceHandle FirstInstance(BXEntitiesHandle entities) {
  BXComponentInstanceHandle instance = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetInstances(entities, 1, &instance, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  return instance;
}

BXEdgeHandle FirstEdge(BXEntitiesHandle entities) {
  BXEdgeHandle edge = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetEdges(entities, /*standalone_only=*/false, 1, &edge, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  return edge;
}

uint32_t FaceCount(BXEntitiesHandle entities) {
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetNumFaces(entities, &count), BX_RESULT_SUCCESS);
  return count;
}

/// The model saves, and its file loads with the statistics that the model has.
void ExpectSavesAndReloads(BXModelHandle model, const std::string& file) {
  BXModelStatistics statistics{};
  ASSERT_EQ(BXModelGetStatistics(model, &statistics), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelSaveToFile(model, file.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, file.c_str()), BX_RESULT_SUCCESS);
  BXModelStatistics reloaded_statistics{};
  EXPECT_EQ(BXModelGetStatistics(reloaded, &reloaded_statistics), BX_RESULT_SUCCESS);
  EXPECT_EQ(reloaded_statistics.faces, statistics.faces);
  EXPECT_EQ(reloaded_statistics.edges, statistics.edges);
  EXPECT_EQ(reloaded_statistics.layers, statistics.layers);
  EXPECT_EQ(reloaded_statistics.materials, statistics.materials);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
}

// The release of the model that was current leaves no model current: the face is erased inside its own model's
// history, which its layer's step had just named.
TEST(ModelHistories, AFaceReleasedAfterTheCurrentModelsReleaseLeavesItsModelsHistoryWhole) {
  Filled first = FilledModel("first");
  Filled second = FilledModel("second");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(BXModelRelease(&first.model), BX_RESULT_SUCCESS);

  BXFaceHandle face = FacesOf(GroupEntities(RootOf(second.model))).at(0);
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(face), layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle dictionary = nullptr;
  EXPECT_EQ(BXModelGetAttributeDictionary(second.model, "x", &dictionary), BX_RESULT_SUCCESS);

  EXPECT_EQ(FaceCount(GroupEntities(RootOf(second.model))), 0u);
  ExpectSavesAndReloads(second.model, "second.bxm");
  EXPECT_EQ(BXModelRelease(&second.model), BX_RESULT_SUCCESS);
}

// A layer of the caller's that an instance takes joins the instance's model, renamed there since the model has a layer
// of that name, so that the model's history names it; its release then goes to that history as well, with the move of
// its elements to the default layer.
TEST(ModelHistories, ALayerReleasedAfterTheCurrentModelsReleaseLeavesItsModelsHistoryWhole) {
  Filled first = FilledModel("first");
  Filled second = FilledModel("second");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(BXModelRelease(&first.model), BX_RESULT_SUCCESS);

  const BXEntitiesHandle root = RootOf(second.model);
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(layer, "walls"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetLayer(BXComponentInstanceToDrawingElement(FirstInstance(root)), layer),
            BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetLayer(BXEdgeToDrawingElement(FirstEdge(root)), second.spare_layer), BX_RESULT_SUCCESS);

  uint32_t layers = 0;
  EXPECT_EQ(BXModelGetNumLayers(second.model, &layers), BX_RESULT_SUCCESS);
  EXPECT_EQ(layers, 3u);
  ExpectSavesAndReloads(second.model, "second.bxm");
  EXPECT_EQ(BXModelRelease(&second.model), BX_RESULT_SUCCESS);
}

/// A host that calls BXInitialize: nothing is recorded but the merges of coplanar faces.
using ModelHistoriesWithoutRecording = InitializedLibraryTest;

// The merge records its step even so, and the faces released afterwards are freed at once: the history that the first
// merge filled must not be continued by the second one, which would find them there.
TEST_F(ModelHistoriesWithoutRecording, FacesReleasedBetweenTwoMergesOfALoadedModelLeaveItsHistoryWhole) {
  const std::string path =
      std::string(BRIXELON_FUZZ_REGRESSIONS) + "/model_file/glued_instance_moved_to_a_degenerate_triangle.bxm";
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
  std::vector<BXFaceHandle> faces = FacesOf(RootOf(model));
  ASSERT_FALSE(faces.empty());
  for (BXFaceHandle& face : faces) ASSERT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);

  EXPECT_EQ(FaceCount(RootOf(model)), 0u);
  ExpectSavesAndReloads(model, "merged.bxm");
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

// The texture that the model's history names, through the dictionary made on it, is erased while recording is off;
// the next step of the model once recording is on again must not find it there.
TEST(ModelHistories, ATextureErasedWhileRecordingIsOffLeavesTheHistoryThatNamedItWhole) {
  Filled model = FilledModel("only");
  ASSERT_FALSE(HasFailure());
  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXMaterialGetTexture(model.material, &texture), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXEntityGetAttributeDictionary(BXTextureToEntity(texture), "scan", &dictionary), BX_RESULT_SUCCESS);
  BXInitialize();
  EXPECT_EQ(BXMaterialSetType(model.material, BX_MATERIAL_TYPE_COLORED), BX_RESULT_SUCCESS);
  BXTerminate();
  EXPECT_EQ(BXDrawingElementSetLayer(BXComponentInstanceToDrawingElement(FirstInstance(RootOf(model.model))),
                                     model.spare_layer),
            BX_RESULT_SUCCESS);

  BXTextureHandle left = nullptr;
  EXPECT_EQ(BXMaterialGetTexture(model.material, &left), BX_RESULT_NO_VALUE);
  ExpectSavesAndReloads(model.model, "only.bxm");
  EXPECT_EQ(BXModelRelease(&model.model), BX_RESULT_SUCCESS);
}

}  // namespace
