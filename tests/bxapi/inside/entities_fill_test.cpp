// The fill and the entity list through the exports, on models made directly until the model family is exported.

#include "bxapi/entities_fill.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

#include "brixelon/entities.h"
#include "brixelon/geometry_input.h"
#include "brixelon/material.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/support/cpu_time.h"
#include "tests/support/model/model_test.h"

namespace {

// Counts of what a model's root holds, as the tests compare them after a fill.
struct Census {
  uint32_t faces = 0;
  uint32_t edges = 0;
  size_t vertices = 0;
};

BXEntitiesHandle ListOf(CBrixelonModel& model) { return bxapi::Wrap<BXEntitiesHandle>(model.GetRootComponent()); }

// Faces and edges are counted by the exports, and the false asks for all edges, including those
// that bound faces. Vertices are counted through the edges: the serials of both ends go into a
// set, so a shared vertex counts once. A cube's 12 edges have 24 ends but give 8 serials. Slots
// can be null and are skipped.
Census CensusOf(CBrixelonModel& model) {
  Census census;
  EXPECT_EQ(BXEntitiesGetNumFaces(ListOf(model), &census.faces), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumEdges(ListOf(model), false, &census.edges), BX_RESULT_SUCCESS);
  std::set<uint64_t> vertices;
  for (CDrawingElement* element : model.GetRootComponent()->GetElementSet().GetSlots()) {
    if (!element || element->GetType() != EntityType::kEdge) continue;
    const auto* edge = static_cast<const CEdge*>(element);
    vertices.insert(edge->GetStartVertex()->GetSerial());
    vertices.insert(edge->GetEndVertex()->GetSerial());
  }
  census.vertices = vertices.size();
  return census;
}

std::vector<CFace*> FacesOf(CBrixelonModel& model) {
  std::vector<CFace*> faces;
  for (CDrawingElement* element : model.GetRootComponent()->GetElementSet().GetSlots()) {
    if (element && element->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(element));
  }
  return faces;
}

using Fill = WithAndWithoutUndo;
// Each test of the suite runs twice, without and with undo recording.
INSTANTIATE_TEST_SUITE_P(Undo, Fill, testing::Bool());

// The cube gives each of its 6 faces 4 positions of its own, hence 24. Welding merges the three
// that meet at each corner into one vertex, and only then do neighbouring faces share edges: 6
// times 4 sides, each used by two faces, make 12.
TEST_P(Fill, ACubeOfTwentyFourPositionsWeldsToEightVerticesAndSurvivesSavingAndLoading) {
  Input input;
  AddCube(input, 10);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), true), BX_RESULT_SUCCESS);
  Checkpoint();
  const Census welded = CensusOf(model);
  EXPECT_EQ(welded.faces, 6u);
  EXPECT_EQ(welded.edges, 12u);
  EXPECT_EQ(welded.vertices, 8u);
  EXPECT_TRUE(PassesValidityCheck(model));

  ModelPtr reloaded = SaveAndReload(model);
  const Census loaded = CensusOf(*reloaded);
  EXPECT_EQ(loaded.faces, 6u);
  EXPECT_EQ(loaded.edges, 12u);
  EXPECT_EQ(loaded.vertices, 8u);
}

// The second cube lies exactly on the first, yet all the counts double, to 12, 24 and 16. Welding
// joins positions within one input only, so a fill leaves the existing elements alone.
TEST_P(Fill, ASecondFillNeverWeldsToWhatTheListHolds) {
  Input input;
  AddCube(input, 10);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), true), BX_RESULT_SUCCESS);
  Checkpoint();
  EXPECT_EQ(CensusOf(model).faces, 12u);
  EXPECT_EQ(CensusOf(model).edges, 24u);
  EXPECT_EQ(CensusOf(model).vertices, 16u);
}

// The coordinates are chosen so that two different triangles have the same checksum. Keys must
// therefore compare more than the checksum, or the second triangle would be taken for a repeat of
// the first.
TEST_P(Fill, TheTwoTrianglesShareTheirCrcButNotTheirKey) {
  Input input;
  const uint32_t a = input.Vertex(1, 21, 0), b = input.Vertex(3, 8, 0), c = input.Vertex(6, 4, 0);
  const uint32_t d = input.Vertex(18, 56, 0), e = input.Vertex(35, 30, 0), f = input.Vertex(40, 57, 0);
  input.Face({a, b, c});
  input.Face({d, e, f});

  const auto& record = *bxapi::Unwrap(input.handle());
  const bxapi::FaceInputKey first = bxapi::MakeFaceInputKey(record, record.faces[0]);
  const bxapi::FaceInputKey second = bxapi::MakeFaceInputKey(record, record.faces[1]);
  EXPECT_EQ(first.crc, 0x8832AE75u);
  EXPECT_EQ(second.crc, 0x8832AE75u);
  EXPECT_FALSE(first == second);
}

// A loop without area makes no face, and the edges and vertices made for it have to go as well,
// unless another loop uses them. The second fill reads both loops again, since the input keeps the
// first: b and its two edges disappear, while a, c and the edge between them stay for the triangle
// a, c, d.
TEST_P(Fill, ACollinearLoopLeavesNoEdgeOrVertexWhileItsNeighbourKeepsTheSharedOnes) {
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(1, 0, 0), c = input.Vertex(2, 0, 0);
  const uint32_t d = input.Vertex(2, 2, 0);
  input.Face({a, b, c});  // collinear
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 0);

  input.Face({a, c, d});  // shares a and c, and the edge from a to c that the collinear loop also had
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  Checkpoint();
  EXPECT_EQ(CensusOf(model).faces, 1u);
  EXPECT_EQ(CensusOf(model).edges, 3u);
  EXPECT_EQ(CensusOf(model).vertices, 3u);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// After welding, the loop runs a, b, a and encloses nothing. Its single edge appears twice in the
// loop, so the clean-up must not remove it a second time.
TEST_P(Fill, ALoopThatWeldsIntoOneEdgeTwiceIsDiscardedOnce) {
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(5, 0, 0), c = input.Vertex(0, 0.0001, 0);
  input.Face({a, b, c});  // c welds onto a: the edges a-b and b-a are one edge, used twice
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), true), BX_RESULT_SUCCESS);
  Checkpoint();
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 0);
  EXPECT_TRUE(PassesValidityCheck(model));
}

// The vertex indices run from 0 to 2, so 3 is the first one out of range. The face before it is
// sound, and still the root stays empty, which shows that the whole input is checked before
// anything is built. The same holds for the index 7 in a hole and the 3 among a material's texture
// coordinates.
TEST_P(Fill, AnIndexBeyondTheVertexListIsRefusedBeforeAnythingIsMade) {
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(1, 0, 0), c = input.Vertex(0, 1, 0);
  input.Face({a, b, c});
  input.Face({a, b, 3});
  EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 0);

  Input hole_beyond;
  const uint32_t p = hole_beyond.Vertex(0, 0, 0), q = hole_beyond.Vertex(9, 0, 0), r = hole_beyond.Vertex(0, 9, 0);
  const uint32_t face = hole_beyond.Face({p, q, r});
  BXLoopInputHandle hole = Input::Loop({p, q, 7});
  ASSERT_EQ(BXGeometryInputFaceAddInnerLoop(hole_beyond.handle(), face, &hole), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesFill(ListOf(model), hole_beyond.handle(), false), BX_RESULT_INVALID_OBJECT);

  Input texture_beyond;
  const uint32_t u = texture_beyond.Vertex(0, 0, 0), v = texture_beyond.Vertex(9, 0, 0),
                 w = texture_beyond.Vertex(0, 9, 0);
  const uint32_t painted = texture_beyond.Face({u, v, w});
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  BXMaterialInput side{};
  // One coordinate is in use, so the index in the first entry is the one that counts.
  side.num_uv_coords = 1;
  side.vertex_indices[0] = 3;
  side.material = material;
  ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(texture_beyond.handle(), painted, &side), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesFill(ListOf(model), texture_beyond.handle(), false), BX_RESULT_INVALID_OBJECT);
  side.material = nullptr;  // a side without material is never examined
  ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(texture_beyond.handle(), painted, &side), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesFill(ListOf(model), texture_beyond.handle(), false), BX_RESULT_SUCCESS);
  EXPECT_EQ(CensusOf(model).faces, 1u);
  // The one fill that succeeded had no material on that side, so the material was never applied
  // and the test still has it to release.
  BXMaterialRelease(&material);
}

// Two vertices without a face are enough for success, although nothing is built from them. A loop
// of two vertices is refused, even though both indices exist.
TEST_P(Fill, AValidInputNeedsTwoVerticesAndLoopsOfThree) {
  Input input;
  EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_INVALID_OBJECT);
  input.Vertex(0, 0, 0);
  EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_INVALID_OBJECT);
  input.Vertex(1, 0, 0);
  EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 0);
  input.Face({0, 1});
  EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_INVALID_OBJECT);
}

TEST_P(Fill, ALaterCurveOverTheSameEdgesTakesThemAndTheFormerCurveEnds) {
  Input input;
  // Gives the corners of a square in order: (0,0), (5,0), (5,5) and (0,5).
  for (int i = 0; i < 4; ++i) input.Vertex(i % 3 == 0 ? 0 : 5, i < 2 ? 0 : 5, 0);
  BXLoopInputHandle loop = Input::Loop({0, 1, 2, 3});
  // Both curves cover all four edges. The first runs from edge 0 to edge 3; the second starts at 2
  // and wraps round through 3 and 0 to 1.
  ASSERT_EQ(BXLoopInputAddCurve(loop, 0, 3), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLoopInputAddCurve(loop, 2, 1), BX_RESULT_SUCCESS);  // last = first - 1: the whole loop
  input.Face(loop);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  Checkpoint();

  // Collects the curve of each edge, null included. One entry that is not null therefore means
  // that all four edges belong to the same curve, and its reference count of 4 is one for each
  // edge, with nothing left over from the first curve.
  std::set<CCurve*> curves;
  for (CDrawingElement* element : model.GetRootComponent()->GetElementSet().GetSlots()) {
    if (element && element->GetType() == EntityType::kEdge) curves.insert(static_cast<CEdge*>(element)->GetCurve());
  }
  ASSERT_EQ(curves.size(), 1u);
  CCurve* const curve = *curves.begin();
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetReferenceCount(), 4);
  EXPECT_EQ(curve->GetParent(), model.GetRootComponent());
  EXPECT_TRUE(PassesValidityCheck(model));
}

// The material is set on the back and the face is reversed as well. Reversing must not carry the
// material over to the front, so the test expects it on the back and the front bare.
TEST_P(Fill, AHoleIsBuiltAndMaterialsOfTheReversedFaceGoWhereTheInputSays) {
  BXMaterialHandle back = nullptr;
  ASSERT_EQ(BXMaterialCreate(&back), BX_RESULT_SUCCESS);
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(10, 0, 0), c = input.Vertex(10, 10, 0),
                 d = input.Vertex(0, 10, 0);
  const uint32_t e = input.Vertex(4, 4, 0), f = input.Vertex(6, 4, 0), g = input.Vertex(6, 6, 0),
                 h = input.Vertex(4, 6, 0);
  const uint32_t face = input.Face({a, b, c, d});
  BXLoopInputHandle hole = Input::Loop({e, f, g, h});
  ASSERT_EQ(BXGeometryInputFaceAddInnerLoop(input.handle(), face, &hole), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetReverse(input.handle(), face, true), BX_RESULT_SUCCESS);
  BXMaterialInput side{};
  side.material = back;
  ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(input.handle(), face, &side), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  Checkpoint();

  const std::vector<CFace*> faces = FacesOf(model);
  ASSERT_EQ(faces.size(), 1u);
  // One loop is the outline and the other the hole; with four edges each they account for the 8
  // edges below.
  EXPECT_EQ(faces[0]->GetLoopCount(), 2);
  EXPECT_LT(faces[0]->GetNormal().z, 0);  // counter-clockwise input, reversed
  EXPECT_EQ(faces[0]->GetBackMaterial(), bxapi::Unwrap(back));
  EXPECT_EQ(faces[0]->GetMaterial(), nullptr);
  EXPECT_EQ(CensusOf(model).edges, 8u);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Fill, ATexturedMaterialNeedsCoordinatesAndAFailedPlacementPaintsPlainly) {
  auto* const textured = new CMaterial;
  textured->SetMaterialType(MaterialType::kTexture);
  BXMaterialHandle plain = nullptr;
  ASSERT_EQ(BXMaterialCreate(&plain), BX_RESULT_SUCCESS);
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(4, 0, 0), c = input.Vertex(4, 3, 0),
                 d = input.Vertex(0, 3, 0);
  const uint32_t face = input.Face({a, b, c, d});
  BXMaterialInput front{};
  front.material = bxapi::Wrap<BXMaterialHandle>(textured);  // no coordinates: not applied
  // Three coordinates tie the texture to the corners: a at (0,0), b at (1,0) and c at (1,1). The
  // entries for a are not set, as the braces leave them zero and a is vertex 0.
  BXMaterialInput back{};
  back.num_uv_coords = 3;  // a material without texture cannot be placed: applied as it is
  back.vertex_indices[1] = b;
  back.vertex_indices[2] = c;
  back.uv_coords[1][0] = 1;
  back.uv_coords[2][0] = 1;
  back.uv_coords[2][1] = 1;
  back.material = plain;
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), face, &front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(input.handle(), face, &back), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(ListOf(model), input.handle(), false), BX_RESULT_SUCCESS);
  Checkpoint();

  const std::vector<CFace*> faces = FacesOf(model);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->GetMaterial(), nullptr);
  EXPECT_EQ(faces[0]->GetBackMaterial(), bxapi::Unwrap(plain));
  EXPECT_FALSE(model.GetRootComponent()->GetMaterialManager()->Contains(textured));
  EXPECT_TRUE(PassesValidityCheck(model));
  model.GetRootComponent()->GetMaterialManager()->AddMaterial(textured);  // so that the model frees it
}

/// The CPU time of filling the model with the grid of n by n unit squares.
double FillGridSeconds(CBrixelonModel& model, int n, bool weld) {
  Input input;
  AddGrid(input, n);
  // The input is built before the clock starts, so the time is that of the fill alone, with the
  // check of its result.
  return CpuSecondsOf([&] { EXPECT_EQ(BXEntitiesFill(ListOf(model), input.handle(), weld), BX_RESULT_SUCCESS); });
}

TEST_P(Fill, AGridOfThreeHundredSquaresEachWayFillsInNearLinearTime) {
  ModelPtr small = NewModel();
  // The small grid goes into a model of its own, so that the large fill starts from an empty list
  // and the two times can be compared.
  const double small_seconds = FillGridSeconds(*small, 75, true);
  const double large_seconds = FillGridSeconds(model, 300, true);
  Checkpoint();
  // 300 times 300 squares give 90000 faces. Each direction has 301 lines of 300 edges, so 2 times
  // 301 times 300 gives 180600 edges, which holds only if neighbouring squares share theirs.
  EXPECT_EQ(CensusOf(model).faces, 90000u);
  EXPECT_EQ(CensusOf(model).edges, 180600u);
  // The side grows fourfold, so the work grows 16 times. The limit allows three times that, 48,
  // and half a second more keeps a very short first measurement from making the limit too tight:
  // 0.01 s would allow 0.98 s.
  std::printf("fill of 75 x 75: %.3f s, of 300 x 300: %.3f s (16 times the work)\n", small_seconds, large_seconds);
  // Quadratic growth would take 256 times as long.
  EXPECT_LT(large_seconds, 48 * small_seconds + 0.5);
}

}  // namespace
