// What the caller holds outlives what it does to the objects that it was made from or names: every later use gives a
// result code of its header, and nothing is freed under a handle that is still the caller's.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::RootOf;

/// Each case runs with undo recording off, as BXInitialize leaves it, or on, as after BXTerminate; it ends with
/// recording off.
class RecordingSwitch {
 public:
  explicit RecordingSwitch(bool recording) {
    BXInitialize();
    if (recording) BXTerminate();
  }
  ~RecordingSwitch() { BXInitialize(); }
};

// ---- A curve of no entity list ----

/// A curve of the caller's over three free edges: a chain of new edges, or an arc.
BXCurveHandle NewLooseCurve(bool arc) {
  const BXPoint3d points[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  BXCurveHandle curve = nullptr;
  if (arc) {
    const BXVector3d normal{0, 0, 1};
    BXArcCurveHandle made = nullptr;
    EXPECT_EQ(BXArcCurveCreate(&made, &points[0], &points[1], &points[3], &normal, 3), BX_RESULT_SUCCESS);
    return BXArcCurveToCurve(made);
  }
  BXEdgeHandle edges[3] = {};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BXEdgeCreate(&edges[i], &points[i], &points[i + 1]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXCurveCreateWithEdges(&curve, edges, 3), BX_RESULT_SUCCESS);
  return curve;
}

std::vector<BXEdgeHandle> EdgesOfCurve(BXCurveHandle curve) {
  return host_calls::ListOf<BXEdgeHandle>(curve, BXCurveGetNumEdges, BXCurveGetEdges);
}

class LooseCurve : public testing::TestWithParam<std::tuple<bool, bool>> {};

INSTANTIATE_TEST_SUITE_P(ChainOrArc, LooseCurve, testing::Combine(testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "Arc" : "Chain") +
                                  (std::get<1>(info.param) ? "Recorded" : "Unrecorded");
                         });

// Releasing one edge took the curve apart and freed it, while the caller still held it.
TEST_P(LooseCurve, KeepsItsEdgesUntilTheCallerReleasesItWhole) {
  const auto [arc, recording] = GetParam();
  const RecordingSwitch undo(recording);
  BXCurveHandle curve = NewLooseCurve(arc);
  const std::vector<BXEdgeHandle> edges = EdgesOfCurve(curve);
  ASSERT_EQ(edges.size(), 3u);
  for (BXEdgeHandle edge : edges) {
    EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_FAILED) << "an edge of the caller's curve";
    EXPECT_NE(edge, nullptr);
  }
  BXCurveType type = BX_CURVE_TYPE_SIMPLE;
  EXPECT_EQ(BXCurveGetType(curve, &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, arc ? BX_CURVE_TYPE_ARC : BX_CURVE_TYPE_SIMPLE);
  EXPECT_EQ(EdgesOfCurve(curve), edges);

  // Whole, it still goes into a model, where an edge's release takes the model's curve apart.
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddCurves(RootOf(model), 1, &curve), BX_RESULT_SUCCESS);
  BXEdgeHandle placed = edges[1];
  EXPECT_EQ(BXEdgeRelease(&placed), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetNumCurves(RootOf(model), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXEntitiesGetNumEdges(RootOf(model), true, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);

  BXCurveHandle other = NewLooseCurve(arc);
  EXPECT_EQ(BXCurveRelease(&other), BX_RESULT_SUCCESS);
}

// ---- A definition of no model painted with a layer's colour ----

/// How a definition of no model joins a model.
enum class Joining { kDefinition, kInstance, kGroup };

struct ColourCase {
  const char* name;
  Joining joining;
  /// Whether the model lists a layer of the same name already, which then stands for the caller's.
  bool named_layer_there;
  bool recording;
};

class ColourOfALayerThatGoes : public testing::TestWithParam<ColourCase> {};

INSTANTIATE_TEST_SUITE_P(Joinings, ColourOfALayerThatGoes,
                         testing::Values(ColourCase{"Definition", Joining::kDefinition, false, false},
                                         ColourCase{"DefinitionRecorded", Joining::kDefinition, false, true},
                                         ColourCase{"DefinitionOverANamedLayer", Joining::kDefinition, true, false},
                                         ColourCase{"Instance", Joining::kInstance, false, false},
                                         ColourCase{"GroupRecorded", Joining::kGroup, false, true},
                                         ColourCase{"GroupOverANamedLayer", Joining::kGroup, true, false}),
                         [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

// The merge of the definition's layers into the model's erased the caller's layer with its colour, while the
// definition's face, remapped to the model's layer, was still painted with that colour: the model's save read it.
TEST_P(ColourOfALayerThatGoes, LeavesThePaintedFacesTheColourOfTheLayerThatStandsForIt) {
  const ColourCase& param = GetParam();
  const RecordingSwitch undo(param.recording);
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  if (param.named_layer_there) {
    BXLayerHandle named = nullptr;
    ASSERT_EQ(BXLayerCreate(&named), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXLayerSetName(named, "walls"), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelAddLayers(model, 1, &named), BX_RESULT_SUCCESS);
  }
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(layer, "walls"), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);

  BXGroupHandle group = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  BXEntitiesHandle inside = nullptr;
  if (param.joining == Joining::kGroup) {
    ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGroupGetEntities(group, &inside), BX_RESULT_SUCCESS);
  } else {
    ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXComponentDefinitionGetEntities(definition, &inside), BX_RESULT_SUCCESS);
  }
  const BXPoint3d corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceSetFrontMaterial(face, colour), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceSetBackMaterial(face, colour), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(face), layer), BX_RESULT_SUCCESS);
  const BXFaceHandle placed = face;
  ASSERT_EQ(BXEntitiesAddFaces(inside, 1, &face), BX_RESULT_SUCCESS);

  switch (param.joining) {
    case Joining::kDefinition:
      ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
      break;
    case Joining::kInstance: {
      BXComponentInstanceHandle instance = nullptr;
      ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEntitiesAddInstance(RootOf(model), instance, nullptr), BX_RESULT_SUCCESS);
      break;
    }
    case Joining::kGroup:
      ASSERT_EQ(BXEntitiesAddGroup(RootOf(model), group), BX_RESULT_SUCCESS);
      break;
  }

  // The face is on the model's layer of that name, painted with that layer's colour.
  BXLayerHandle on = nullptr;
  ASSERT_EQ(BXDrawingElementGetLayer(BXFaceToDrawingElement(placed), &on), BX_RESULT_SUCCESS);
  BXMaterialHandle its_colour = nullptr;
  ASSERT_EQ(BXLayerGetMaterial(on, &its_colour), BX_RESULT_SUCCESS);
  for (auto get : {BXFaceGetFrontMaterial, BXFaceGetBackMaterial}) {
    BXMaterialHandle painted = nullptr;
    EXPECT_EQ(get(placed, &painted), BX_RESULT_SUCCESS);
    EXPECT_EQ(painted, its_colour);
  }
  const host_calls::Census census = host_calls::CensusOf(model);
  const std::string path = (TestFolder() / "colour.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(host_calls::CensusOf(reloaded), census);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

}  // namespace
