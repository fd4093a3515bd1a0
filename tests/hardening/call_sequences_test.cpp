/*
 * Drives the public calls with seeded random sequences and checks that the models still save and
 * load with the same contents. CallSequences seeds a RandomHost and calls Step 400 times; a step
 * picks one of three models and one action, and the chance in it comes from the host's single
 * generator. Helpers check result codes as they go, and the ownership rules decide which handles
 * they release. SaveAndReload compares a model with its reloaded copy, both as a random step and
 * once for each model at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::CensusOf;
using host_calls::EdgesOf;
using host_calls::FacesOf;
using host_calls::ListOf;
using host_calls::RootOf;

/// A host that makes random calls over a few models at once, as the ownership rules allow: what it creates is added
/// to a model or released, and it never touches what a model gave up.
class RandomHost {
 public:
  static constexpr int kModels = 3;

  explicit RandomHost(uint32_t seed) : random_(seed) {
    for (int i = 0; i < kModels; ++i) models_.push_back(NewModel());
  }
  // Only the models are left to release: what the steps created was released there or handed to a
  // model.
  ~RandomHost() {
    for (BXModelHandle& model : models_) BXModelRelease(&model);
  }

  void Step() {
    // A reference to the slot in models_, because some actions put another model in it.
    BXModelHandle& model = models_[Pick(kModels)];
    switch (Pick(14)) {
      case 0:
      case 1:
        AddFace(model);
        break;
      case 2:
        AddEdge(model);
        break;
      case 3:
        AddMaterial(model);
        break;
      case 4:
        AddLayer(model);
        break;
      case 5:
        AddDefinitionAndInstance(model);
        break;
      case 6:
        AddGroup(model);
        break;
      case 7:
        SetAttribute(model);
        break;
      case 8:
        Fill(model);
        break;
      case 9:
        EraseSomething(model);
        break;
      case 10:
        SaveAndReload(model);
        break;
      case 11:
        SaveInAnOlderVersion(model);
        break;
      case 12:
        // Undo recording switches on and off between calls, as a host's start and end do.
        Pick(2) ? BXInitialize() : BXTerminate();
        break;
      case 13:
        // One in four of these steps, so 1 in 56 of all, starts again with an empty model. That is
        // about 7 times in 400 steps, which leaves models time to grow.
        if (Pick(4) == 0) {
          BXModelRelease(&model);
          model = NewModel();
        }
        break;
    }
  }

  /// Every model saves, and loads again with the same contents.
  void ExpectEveryModelToSaveAndLoadAgain() {
    for (BXModelHandle& model : models_) SaveAndReload(model);
  }

 private:
  // Gives 0 to count - 1. The count must not be 0, since count - 1 would wrap, so callers test for
  // an empty list first. Each call advances the generator: adding, removing or moving one changes
  // everything a seed does after it.
  uint32_t Pick(uint32_t count) { return std::uniform_int_distribution<uint32_t>(0, count - 1)(random_); }
  // Whole numbers from 0 to 39, so that separate shapes often share a plane, touch or overlap.
  double Coordinate() { return static_cast<double>(Pick(40)); }

  static BXModelHandle NewModel() {
    BXModelHandle model = nullptr;
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    return model;
  }

  /// The root, or the list of one of the model's definitions.
  BXEntitiesHandle SomeList(BXModelHandle model) {
    const auto definitions =
        ListOf<BXComponentDefinitionHandle>(model, BXModelGetNumComponentDefinitions, BXModelGetComponentDefinitions);
    // Without definitions nothing is drawn and the root is used; otherwise the root has one chance
    // in three. The list belongs to its model or definition, so callers do not release it.
    if (definitions.empty() || Pick(3) == 0) return RootOf(model);
    BXEntitiesHandle entities = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(definitions[Pick(definitions.size())], &entities), BX_RESULT_SUCCESS);
    return entities;
  }

  /// A square of its own height, so that faces meet only where their plane is shared.
  BXFaceHandle NewSquare() {
    const double x = Coordinate(), y = Coordinate(), z = Coordinate();
    const double side = 1 + Pick(4);
    // The corners run counterclockwise seen from +z, and the side is 1 to 4, so the square is
    // never degenerate.
    const BXPoint3d corners[] = {{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}};
    BXFaceHandle face = nullptr;
    EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
    return face;
  }

  void AddFace(BXModelHandle model) {
    BXFaceHandle face = NewSquare();
    if (Pick(8) == 0) {
      EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);  // made and given up without being placed
      return;
    }
    // From here the face belongs to the list, and the host must not release it.
    EXPECT_EQ(BXEntitiesAddFaces(SomeList(model), 1, &face), BX_RESULT_SUCCESS);
  }

  void AddEdge(BXModelHandle model) {
    // Braces evaluate their values from left to right, so the draws for x, y and z come in a fixed
    // order. The arguments of a function call have no such order.
    const BXPoint3d start{Coordinate(), Coordinate(), Coordinate()};
    // The x always grows by at least 1, so the edge cannot have zero length. A start of (3, 4, 5)
    // with draws 0 and 2 ends at (4, 4, 7).
    const BXPoint3d end{start.x + 1 + Pick(5), start.y, start.z + Pick(3)};
    BXEdgeHandle edge = nullptr;
    ASSERT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddEdges(SomeList(model), 1, &edge), BX_RESULT_SUCCESS);
  }

  void AddMaterial(BXModelHandle model) {
    BXMaterialHandle material = nullptr;
    ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    // With 20 names to draw from, names repeat, and the calls below must succeed for a repeated
    // name too.
    BXMaterialSetName(material, ("m" + std::to_string(Pick(20))).c_str());
    const BXColor color{static_cast<uint8_t>(Pick(256)), static_cast<uint8_t>(Pick(256)), 10, 255};
    BXMaterialSetColor(material, &color);
    const std::vector<BXFaceHandle> faces = FacesOf(RootOf(model));
    // The material ends in exactly one way: released, added to the model, or given to a face. In
    // the last case it was not added to the model first.
    switch (Pick(3)) {
      case 0:
        EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
        break;
      case 1:
        EXPECT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
        break;
      case 2:
        if (faces.empty()) {
          EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
        } else {
          // The face's model takes the material over.
          EXPECT_EQ(BXFaceSetFrontMaterial(faces[Pick(faces.size())], material), BX_RESULT_SUCCESS);
        }
        break;
    }
  }

  void AddLayer(BXModelHandle model) {
    BXLayerHandle layer = nullptr;
    ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
    BXLayerSetName(layer, ("layer " + std::to_string(Pick(10))).c_str());
    if (Pick(4) == 0) {
      EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
      return;
    }
    // The layer joins the model before a face of that model is set to it.
    EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
    const std::vector<BXFaceHandle> faces = FacesOf(RootOf(model));
    if (!faces.empty()) {
      EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(faces[Pick(faces.size())]), layer), BX_RESULT_SUCCESS);
    }
  }

  void AddDefinitionAndInstance(BXModelHandle model) {
    BXComponentDefinitionHandle definition = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    BXEntitiesHandle inside = nullptr;
    BXComponentDefinitionGetEntities(definition, &inside);
    BXFaceHandle face = NewSquare();
    // The definition is filled while it still belongs to the host. The face is the definition's
    // from here, so the release below is the only one needed.
    EXPECT_EQ(BXEntitiesAddFaces(inside, 1, &face), BX_RESULT_SUCCESS);
    if (Pick(5) == 0) {
      EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
      return;
    }
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    BXComponentInstanceHandle instance = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    // Instances go into the root only, never into a definition's list, so no definition can come
    // to contain itself.
    EXPECT_EQ(BXEntitiesAddInstance(RootOf(model), instance, nullptr), BX_RESULT_SUCCESS);
  }

  void AddGroup(BXModelHandle model) {
    BXGroupHandle group = nullptr;
    ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    // Unlike a definition, the group joins the model while it is empty and is filled there, so
    // both orders are tried.
    EXPECT_EQ(BXEntitiesAddGroup(RootOf(model), group), BX_RESULT_SUCCESS);
    BXEntitiesHandle inside = nullptr;
    BXGroupGetEntities(group, &inside);
    BXFaceHandle face = NewSquare();
    EXPECT_EQ(BXEntitiesAddFaces(inside, 1, &face), BX_RESULT_SUCCESS);
  }

  void SetAttribute(BXModelHandle model) {
    BXAttributeDictionaryHandle dictionary = nullptr;
    // Three dictionaries with six keys each make 18 places in a model, so later steps often set a
    // key that already has a value.
    ASSERT_EQ(BXModelGetAttributeDictionary(model, ("dictionary " + std::to_string(Pick(3))).c_str(), &dictionary),
              BX_RESULT_SUCCESS);
    BXTypedValueHandle value = nullptr;
    BXTypedValueCreate(&value);
    BXTypedValueSetInt32(value, static_cast<int32_t>(Pick(1000)));
    EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, ("key " + std::to_string(Pick(6))).c_str(), value),
              BX_RESULT_SUCCESS);
    // Setting the value did not hand it over, so the host still releases it.
    BXTypedValueRelease(&value);
  }

  void Fill(BXModelHandle model) {
    BXGeometryInputHandle input = nullptr;
    BXGeometryInputCreate(&input);
    const double x = Coordinate(), y = Coordinate(), z = Coordinate();
    for (const BXPoint3d& point : {BXPoint3d{x, y, z}, BXPoint3d{x + 1, y, z}, BXPoint3d{x + 1, y + 1, z},
                                   BXPoint3d{x, y + 1, z}, BXPoint3d{x + 2, y, z}, BXPoint3d{x + 2, y + 1, z}}) {
      BXGeometryInputAddVertex(input, &point);
    }
    // Two unit squares side by side. The indices count the vertices in the order they were added.
    // The shared side runs from 1 to 2 in the first loop and from 2 to 1 in the second, so both
    // faces look the same way.
    for (const auto& indices : {std::vector<uint32_t>{0, 1, 2, 3}, std::vector<uint32_t>{1, 4, 5, 2}}) {
      BXLoopInputHandle loop = nullptr;
      BXLoopInputCreate(&loop);
      for (const uint32_t index : indices) BXLoopInputAddVertexIndex(loop, index);
      // The input takes the loop over, so it is not released here. Filling does not take the
      // input, which is released at the end.
      BXGeometryInputAddFace(input, &loop, nullptr);
    }
    EXPECT_EQ(BXEntitiesFill(SomeList(model), input, Pick(2) == 0), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
  }

  void EraseSomething(BXModelHandle model) {
    BXEntitiesHandle list = SomeList(model);
    std::vector<BXFaceHandle> faces = FacesOf(list);
    if (!faces.empty()) {
      // Releasing a placed face erases it from its list. The handles were read just now, so none
      // is left from an earlier erasure.
      EXPECT_EQ(BXFaceRelease(&faces[Pick(faces.size())]), BX_RESULT_SUCCESS);
      return;
    }
    // Edges are erased only from a list without faces.
    std::vector<BXEdgeHandle> edges = EdgesOf(list);
    if (edges.empty()) return;
    EXPECT_EQ(BXEdgeRelease(&edges[Pick(edges.size())]), BX_RESULT_SUCCESS);
  }

  /// Saves the model, loads the file into another, which must hold the same, and goes on with either.
  void SaveAndReload(BXModelHandle& model) {
    // The names repeat after four saves: with saves_ at 5 the path is "model1.bxm". Later saves
    // therefore write over an existing file.
    const std::string path = "model" + std::to_string(saves_++ % 4) + ".bxm";
    ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
    BXModelHandle reloaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(CensusOf(reloaded), CensusOf(model));
    // Half the time the loaded model takes the slot, so that later steps also work on objects that
    // came from a file. After the swap, reloaded holds the one to give up, whichever it is.
    if (Pick(2) == 0) std::swap(model, reloaded);
    BXModelRelease(&reloaded);
  }

  void SaveInAnOlderVersion(BXModelHandle model) {
    const std::string path = "older" + std::to_string(saves_++ % 4) + ".bxm";
    // The + 1 lets the draw reach BX_MODEL_VERSION_16 itself.
    const uint32_t version = Pick(BX_MODEL_VERSION_16 + 1);
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
    BXModelHandle reloaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS) << "version " << version;
    // Only the load is checked, without comparing contents, and the host goes on with the model it
    // had.
    BXModelRelease(&reloaded);
  }

  std::mt19937 random_;
  std::vector<BXModelHandle> models_;
  int saves_ = 0;
};

/// The seed, and whether undo recording is on at the start.
using SequenceCase = std::tuple<uint32_t, bool>;

class CallSequences : public testing::TestWithParam<SequenceCase> {
 protected:
  // The random steps may end after a BXTerminate, so the next test gets the initialized state
  // back. The host is local to the test body, so its models are released before this runs.
  ~CallSequences() override { BXInitialize(); }
};

// Four seeds with both values of the flag make eight tests, named like "Seed1Recording" and
// "Seed1NotRecording".
INSTANTIATE_TEST_SUITE_P(Seeds, CallSequences, testing::Combine(testing::Values(1, 2, 3, 4), testing::Bool()),
                         [](const testing::TestParamInfo<SequenceCase>& info) {
                           return "Seed" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Recording" : "NotRecording");
                         });

TEST_P(CallSequences, RandomCallsOverSeveralModelsLeaveModelsThatSaveAndLoadWithTheSameContents) {
  constexpr int kSteps = 400;
  const auto [seed, recording] = GetParam();
  // Set before the host exists, so that its first models are already created in the chosen state.
  recording ? BXTerminate() : BXInitialize();
  RandomHost host(seed);
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    host.Step();
    // A failed ASSERT in a helper returns from that helper only, so the loop has to stop here
    // itself. Failed EXPECTs do not stop it.
    if (HasFatalFailure()) return;
  }
  host.ExpectEveryModelToSaveAndLoadAgain();
}

}  // namespace
