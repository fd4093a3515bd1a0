// What the caller holds outlives what it does to the objects that it was made from or names: every later use gives a
// result code of its header, and nothing is freed under a handle that is still the caller's.

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/hardening/host_calls.h"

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

}  // namespace
