/*
 * Fills entity lists from geometry inputs and checks what was built: how many faces, edges and
 * vertices, which materials, layers, flags and curves they carry, and who owns a material
 * afterwards. A test describes positions and loops in an Input, passes its handle to
 * BXEntitiesFill with welding on or off, and reads the result back from the model or definition.
 * Several tests also save and reload, so that the written file is checked as well as the memory.
 * The Fill tests get a new model each from their fixture, while the FillOwnership tests start and
 * end the library themselves, because the order of adopting and releasing is what they test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "brixelon/component_definition.h"
#include "brixelon/drawing_element.h"
#include "brixelon/edge.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/geometry_input.h"
#include "brixelon/layer.h"
#include "brixelon/library.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "brixelon/string_handle.h"
#include "brixelon/texture.h"
#include "brixelon/uv_helper.h"
#include "brixelon/vertex.h"
#include "tests/bxapi/element_layers.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/cpu_time.h"
#include "tests/support/test_folder.h"

namespace {

// The vertices are counted by collecting the ends of the edges, so a vertex that no edge uses does
// not show up here.
struct Census {
  uint32_t faces = 0;
  uint32_t edges = 0;
  size_t vertices = 0;
};

/// The material placed by three corners of a face: the first at (0, 0) of the texture, the second at (1, 0) and the
/// third at (0, 1).
BXMaterialInput PlacedByThreeCorners(BXMaterialHandle material, uint32_t first, uint32_t second, uint32_t third) {
  // The zeroing is part of the placement: it supplies (0, 0) for the first corner, v = 0 for the
  // second and u = 0 for the third. Only the two ones have to be written.
  BXMaterialInput placed{};
  placed.material = material;
  placed.num_uv_coords = 3;
  placed.vertex_indices[0] = first;
  placed.vertex_indices[1] = second;
  placed.vertex_indices[2] = third;
  placed.uv_coords[1][0] = 1;
  placed.uv_coords[2][1] = 1;
  return placed;
}

// The check does not stop the test, because a fatal assertion cannot be used in a function that
// returns a value. If the call fails, the failure is recorded and the caller gets whatever the
// handle then holds.
BXEntitiesHandle EntitiesOf(BXModelHandle model) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXModelGetEntities(model, &entities), BX_RESULT_SUCCESS);
  return entities;
}

Census CensusOf(BXModelHandle model) {
  const BXEntitiesHandle entities = EntitiesOf(model);
  Census census;
  EXPECT_EQ(BXEntitiesGetNumFaces(entities, &census.faces), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumEdges(entities, false, &census.edges), BX_RESULT_SUCCESS);
  std::vector<BXEdgeHandle> edges(census.edges);
  uint32_t count = 0;
  // A model without edges is a normal case here, after a refused fill or a collinear loop, and
  // there is then no array to pass.
  if (!edges.empty()) {
    EXPECT_EQ(BXEntitiesGetEdges(entities, false, census.edges, edges.data(), &count), BX_RESULT_SUCCESS);
  }
  // An edge gives two ends and neighbouring edges give the same vertex again, so the set keeps
  // each handle once. A welded cube gives 24 ends from 12 edges, but 8 vertices.
  std::set<BXVertexHandle> vertices;
  for (BXEdgeHandle edge : edges) {
    BXVertexHandle start = nullptr, end = nullptr;
    EXPECT_EQ(BXEdgeGetStartVertex(edge, &start), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeGetEndVertex(edge, &end), BX_RESULT_SUCCESS);
    vertices.insert(start);
    vertices.insert(end);
  }
  census.vertices = vertices.size();
  return census;
}

class Fill : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS); }
  void TearDown() override { EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS); }

  BXModelHandle model_ = nullptr;
};

// Six sides with four corners each make the 24 positions. Welding joins the three positions at
// each corner, leaving 8 vertices, and the two copies of each edge, leaving 12. Without it the
// sides share nothing and keep 6 x 4 = 24 edges and as many vertices.
TEST_F(Fill, ACubeOfTwentyFourPositionsIsTwelveEdgesWithWeldingAndTwentyFourWithoutAfterSavingAndLoading) {
  Input input;
  AddCube(input, 10);
  BXModelHandle unwelded = nullptr;
  ASSERT_EQ(BXModelCreate(&unwelded), BX_RESULT_SUCCESS);
  // The same input fills both models, so the welding argument is the only difference between them.
  // A fill leaves the input usable for another one.
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(unwelded), input.handle(), false), BX_RESULT_SUCCESS);
  const std::string welded_path = (TestFolder() / "welded.bxm").string();
  const std::string unwelded_path = (TestFolder() / "unwelded.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model_, welded_path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelSaveToFile(unwelded, unwelded_path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&unwelded), BX_RESULT_SUCCESS);

  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, welded_path.c_str()), BX_RESULT_SUCCESS);
  const Census welded = CensusOf(loaded);
  EXPECT_EQ(welded.faces, 6u);
  EXPECT_EQ(welded.edges, 12u);
  EXPECT_EQ(welded.vertices, 8u);
  ASSERT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);

  ASSERT_EQ(BXModelCreateFromFile(&loaded, unwelded_path.c_str()), BX_RESULT_SUCCESS);
  const Census apart = CensusOf(loaded);
  EXPECT_EQ(apart.faces, 6u);
  EXPECT_EQ(apart.edges, 24u);
  EXPECT_EQ(apart.vertices, 24u);
  ASSERT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
}

TEST_F(Fill, TwoTrianglesWhoseKeysCollideStillGiveTwoFaces) {
  Input input;
  // The triangles have no position in common, so the right answer is two faces with three edges
  // each. If the key alone decided what is a repeat, the second would be dropped and 1 face with 3
  // edges would remain. The coordinates belong to the case: other values may not collide, and the
  // test would then pass without reaching it.
  const uint32_t a = input.Vertex(1, 21, 0), b = input.Vertex(3, 8, 0), c = input.Vertex(6, 4, 0);
  const uint32_t d = input.Vertex(18, 56, 0), e = input.Vertex(35, 30, 0), f = input.Vertex(40, 57, 0);
  input.Face({a, b, c});
  input.Face({d, e, f});
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_SUCCESS);
  EXPECT_EQ(CensusOf(model_).faces, 2u);
  EXPECT_EQ(CensusOf(model_).edges, 6u);
}

TEST_F(Fill, AQuadrilateralGivenBothWaysWithARedFrontIsOneFaceRedOnBothSides) {
  BXMaterialHandle red = nullptr;
  ASSERT_EQ(BXMaterialCreate(&red), BX_RESULT_SUCCESS);
  const BXColor color{255, 0, 0, 255};
  ASSERT_EQ(BXMaterialSetColor(red, &color), BX_RESULT_SUCCESS);
  BXMaterialInput front{};
  front.material = red;

  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(4, 0, 0), c = input.Vertex(4, 3, 0),
                 d = input.Vertex(0, 3, 0);
  const uint32_t up = input.Face({a, b, c, d});
  // The same four corners backwards, so the front of this loop is the back of the first one. Its
  // front material must therefore land on the back of the one face that is kept.
  const uint32_t down = input.Face({d, c, b, a});
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), up, &front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), down, &front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_SUCCESS);

  // There is room for two, so that a second face would show in the count instead of being cut off
  // by the capacity.
  BXFaceHandle faces[2] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model_), 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  BXMaterialHandle front_side = nullptr, back_side = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(faces[0], &front_side), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceGetBackMaterial(faces[0], &back_side), BX_RESULT_SUCCESS);
  EXPECT_EQ(front_side, red);
  EXPECT_EQ(back_side, red);
  // The material was given twice, but as one handle, and must join the model once.
  uint32_t materials = 0;
  ASSERT_EQ(BXModelGetNumMaterials(model_, &materials), BX_RESULT_SUCCESS);
  EXPECT_EQ(materials, 1u);
}

// A layer or a material has one owner: a face of one model is neither put on another model's layer nor painted with
// its material, which go with that model. A fill that names one is refused whole.
TEST_F(Fill, AFaceTakesNoLayerOrMaterialOfAnotherModel) {
  BXModelHandle other = nullptr;
  ASSERT_EQ(BXModelCreate(&other), BX_RESULT_SUCCESS);
  BXLayerHandle foreign_layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&foreign_layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(other, 1, &foreign_layer), BX_RESULT_SUCCESS);
  BXMaterialHandle foreign_material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&foreign_material), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddMaterials(other, 1, &foreign_material), BX_RESULT_SUCCESS);
  Input input;
  AddPaintedTriangle(input, foreign_layer, foreign_material);
  EXPECT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_FAILED);
  EXPECT_EQ(CensusOf(model_).faces, 0u);
  // The refused fill must leave the model usable: an ordinary input still works, and its face is
  // then offered the foreign layer and material through each of the setters below.
  Input plain;
  plain.Face({plain.Vertex(0, 0, 0), plain.Vertex(4, 0, 0), plain.Vertex(4, 3, 0)});
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), plain.handle(), false), BX_RESULT_SUCCESS);
  BXFaceHandle made = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model_), 1, &made, &count), BX_RESULT_SUCCESS);
  const BXDrawingElementHandle element = BXFaceToDrawingElement(made);
  EXPECT_EQ(BXDrawingElementSetMaterial(element, foreign_material), BX_RESULT_FAILED);
  EXPECT_EQ(BXFaceSetFrontMaterial(made, foreign_material), BX_RESULT_FAILED);
  EXPECT_EQ(BXFaceSetBackMaterial(made, foreign_material), BX_RESULT_FAILED);
  EXPECT_EQ(BXDrawingElementSetLayer(element, foreign_layer), BX_RESULT_FAILED);
  // Released before the last checks on purpose of order: the foreign layer and material go with
  // their model, so a reference left behind by a refused call would now point at freed memory when
  // the face is read or the model saved.
  ASSERT_EQ(BXModelRelease(&other), BX_RESULT_SUCCESS);

  EXPECT_EQ(LayerOf(element), DefaultLayerOf(model_));
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXDrawingElementGetMaterial(element, &material), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXFaceGetBackMaterial(made, &material), BX_RESULT_NO_VALUE);
  const std::string path = (TestFolder() / "foreign.bxm").string();
  EXPECT_EQ(BXModelSaveToFile(model_, path.c_str()), BX_RESULT_SUCCESS);
}

TEST_F(Fill, ACollinearLoopLeavesNoEdgeOrVertex) {
  Input input;
  // The three points lie on one line: (1, 1, 1) x (3, 3, 3) is zero, so there is no plane for a
  // face. The fill still reports success, and must leave behind nothing that it made for the loop.
  input.Face({input.Vertex(0, 0, 0), input.Vertex(1, 1, 1), input.Vertex(3, 3, 3)});
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), true), BX_RESULT_SUCCESS);
  const Census census = CensusOf(model_);
  EXPECT_EQ(census.faces, 0u);
  EXPECT_EQ(census.edges, 0u);
  EXPECT_EQ(census.vertices, 0u);
}

// A corner half an inch off the plane of the others still gives a face, on the least-squares plane of all four: its
// normal leans towards -x and -y alike, unlike the plane of any three corners.
TEST_F(Fill, ALoopThatIsNotPlanarGivesAFaceOnTheLeastSquaresPlane) {
  Input input;
  input.Face({input.Vertex(0, 0, 0), input.Vertex(10, 0, 0), input.Vertex(10, 10, 0.5), input.Vertex(0, 10, 0)});
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_SUCCESS);
  BXFaceHandle face = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model_), 1, &face, &count), BX_RESULT_SUCCESS);
  BXVector3d normal{};
  ASSERT_EQ(BXFaceGetNormal(face, &normal), BX_RESULT_SUCCESS);
  // The mean height is 0.25 on the side x = 10 and 0 on the side x = 0, a slope of 0.25 / 10 =
  // 0.025, and y gives the same. The normal is (-0.025, -0.025, 1) before scaling, which barely
  // changes it. A plane through just three of the corners has a slope of 0 or 0.05 along an axis,
  // well outside the tolerance.
  EXPECT_NEAR(normal.x, -0.025, 0.001);
  EXPECT_NEAR(normal.y, normal.x, 1e-9);
  EXPECT_GT(normal.z, 0.99);
}

// A position that welds onto its neighbour loses its edge, and the curve records count the edges that were built: of
// the four left, edges 1 and 2 form the curve, and a record naming edge 4 makes none.
TEST_F(Fill, CurvesCountTheEdgesLeftAfterWelding) {
  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), welded = input.Vertex(0.0001, 0, 0), b = input.Vertex(4, 0, 0),
                 c = input.Vertex(4, 3, 0), d = input.Vertex(0, 3, 0);
  BXLoopInputHandle loop = Input::Loop({a, welded, b, c, d});
  // Counted in the loop as given, edges 1 and 2 would run from the welded position to b and from b
  // to c. Once the edge from a to the welded position is gone, edge 0 runs from a to b, so 1 and 2
  // are b to c and c to d.
  ASSERT_EQ(BXLoopInputAddCurve(loop, 1, 2), BX_RESULT_SUCCESS);
  // Edge 4 exists in the loop of five positions, so the record is accepted here. Only after
  // welding, with edges 0 to 3 left, does it name nothing, and the fill must still succeed.
  ASSERT_EQ(BXLoopInputAddCurve(loop, 4, 4), BX_RESULT_SUCCESS);
  input.Face(loop);
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), true), BX_RESULT_SUCCESS);

  // Room for five, one more than expected, so that an edge kept between the welded positions would
  // be counted.
  BXEdgeHandle edges[5] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetEdges(EntitiesOf(model_), false, 5, edges, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 4u);
  std::set<BXCurveHandle> curves;
  for (uint32_t i = 0; i < count; ++i) {
    BXVertexHandle start = nullptr;
    ASSERT_EQ(BXEdgeGetStartVertex(edges[i], &start), BX_RESULT_SUCCESS);
    BXPoint3d from{};
    ASSERT_EQ(BXVertexGetPosition(start, &from), BX_RESULT_SUCCESS);
    const bool on_curve = from.x == 4;  // from b to c and from c to d
    BXCurveHandle curve = nullptr;
    EXPECT_EQ(BXEdgeGetCurve(edges[i], &curve), on_curve ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE) << i;
    if (curve) curves.insert(curve);
  }
  // Both edges must report the same curve, not one curve each.
  EXPECT_EQ(curves.size(), 1u);
}

// Three correspondences place the texture of a textured material: the corners of a 4 by 3 rectangle take the corners
// of the image, whatever size one repetition of the texture has.
TEST_F(Fill, TextureCoordinatesPlaceTheTextureOnTheSide) {
  // Four by two pixels at 32 bits, or 4 bytes, each: 32 bytes in all.
  const std::vector<uint8_t> pixels(size_t{4} * 2 * 4, 128);
  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXTextureCreateFromImageData(&texture, 4, 2, 32, pixels.data()), BX_RESULT_SUCCESS);
  BXMaterialHandle tiles = nullptr;
  ASSERT_EQ(BXMaterialCreate(&tiles), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetTexture(tiles, texture), BX_RESULT_SUCCESS);

  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(4, 0, 0), c = input.Vertex(4, 3, 0),
                 d = input.Vertex(0, 3, 0);
  const uint32_t face = input.Face({a, b, c, d});
  // Corner c is not given. Its place follows from the other three, and the last case below checks
  // that it comes out at (1, 1).
  const BXMaterialInput placed = PlacedByThreeCorners(tiles, a, b, d);
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), face, &placed), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_SUCCESS);

  BXFaceHandle made = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model_), 1, &made, &count), BX_RESULT_SUCCESS);
  BXMaterialHandle front = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(made, &front), BX_RESULT_SUCCESS);
  EXPECT_EQ(front, tiles);
  BXUVHelperHandle helper = nullptr;
  ASSERT_EQ(BXFaceGetUVHelper(made, true, false, nullptr, &helper), BX_RESULT_SUCCESS);
  // The middle of the rectangle must fall on the middle of the image: 2 / 4 = 0.5 and 1.5 / 3 =
  // 0.5. Coordinates that followed the size of a repetition would not give these values.
  const struct {
    BXPoint3d point;
    double u, v;
  } cases[] = {{{0, 0, 0}, 0, 0}, {{2, 1.5, 0}, 0.5, 0.5}, {{4, 3, 0}, 1, 1}};
  for (const auto& c : cases) {
    BXPoint3d uvq{};
    ASSERT_EQ(BXUVHelperGetFrontUVQ(helper, &c.point, &uvq), BX_RESULT_SUCCESS);
    // The helper returns homogeneous coordinates, so u and v appear only after dividing by the
    // third one.
    EXPECT_NEAR(uvq.x / uvq.z, c.u, 1e-9) << c.point.x;
    EXPECT_NEAR(uvq.y / uvq.z, c.v, 1e-9) << c.point.x;
  }
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS);
}

// The layer enters the key, so the same positions on two layers are two faces, over the same edges; each layer joins
// the model. An edge that both loops give takes the flags of the later one.
TEST_F(Fill, TheSamePositionsOnTwoLayersAreTwoFacesOnSharedEdgesWithTheLaterLoopsFlags) {
  BXLayerHandle layers[2] = {};
  for (BXLayerHandle& layer : layers) ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(layers[0], "Walls"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(layers[1], "Roof"), BX_RESULT_SUCCESS);
  // The count is taken before the fill and compared as a difference, so the test does not depend
  // on how many layers a new model starts with.
  uint32_t layers_before = 0;
  ASSERT_EQ(BXModelGetNumLayers(model_, &layers_before), BX_RESULT_SUCCESS);

  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(4, 0, 0), c = input.Vertex(4, 3, 0),
                 d = input.Vertex(0, 3, 0);
  // The two loops set different flags on the edge from a to b: the first hides it, the second
  // makes it soft and smooth. The result shows whether the later flags replace the earlier ones or
  // are added to them; added together, the edge would still be hidden.
  BXLoopInputHandle first = Input::Loop({a, b, c, d});
  ASSERT_EQ(BXLoopInputEdgeSetHidden(first, 0, true), BX_RESULT_SUCCESS);
  BXLoopInputHandle second = Input::Loop({a, b, c, d});
  ASSERT_EQ(BXLoopInputEdgeSetSoft(second, 0, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLoopInputEdgeSetSmooth(second, 0, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetLayer(input.handle(), input.Face(first), layers[0]), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetLayer(input.handle(), input.Face(second), layers[1]), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model_), input.handle(), false), BX_RESULT_SUCCESS);

  // Welding is off, yet the edges are shared, because both loops name the same four position
  // indices.
  EXPECT_EQ(CensusOf(model_).edges, 4u);
  BXFaceHandle faces[2] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model_), 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 2u);
  for (int i = 0; i < 2; ++i) {
    BXLayerHandle layer = nullptr;
    ASSERT_EQ(BXDrawingElementGetLayer(BXFaceToDrawingElement(faces[i]), &layer), BX_RESULT_SUCCESS);
    // The faces must come back in the order in which they were given.
    EXPECT_EQ(layer, layers[i]);
  }
  uint32_t layers_after = 0;
  ASSERT_EQ(BXModelGetNumLayers(model_, &layers_after), BX_RESULT_SUCCESS);
  EXPECT_EQ(layers_after, layers_before + 2);

  BXEdgeHandle edges[4] = {};
  ASSERT_EQ(BXEntitiesGetEdges(EntitiesOf(model_), false, 4, edges, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 4u);
  int shared_by_both = 0;
  for (BXEdgeHandle edge : edges) {
    uint32_t uses = 0;
    ASSERT_EQ(BXEdgeGetNumFaces(edge, &uses), BX_RESULT_SUCCESS);
    if (uses == 2) ++shared_by_both;
    BXVertexHandle start = nullptr, end = nullptr;
    ASSERT_EQ(BXEdgeGetStartVertex(edge, &start), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEdgeGetEndVertex(edge, &end), BX_RESULT_SUCCESS);
    BXPoint3d from{}, to{};
    ASSERT_EQ(BXVertexGetPosition(start, &from), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXVertexGetPosition(end, &to), BX_RESULT_SUCCESS);
    // Both ends are tested, so the direction of the edge does not matter. The edges from b to c
    // and from d to a have only one end at y = 0.
    const bool first_edge = from.y == 0 && to.y == 0;  // a to b
    // Each flag starts opposite to what the edge from a to b must report, so a getter that wrote
    // nothing would be noticed there.
    bool hidden = true, soft = false, smooth = false;
    ASSERT_EQ(BXDrawingElementGetHidden(BXEdgeToDrawingElement(edge), &hidden), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEdgeGetSoft(edge, &soft), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEdgeGetSmooth(edge, &smooth), BX_RESULT_SUCCESS);
    EXPECT_FALSE(hidden) << "the later loop shows the edge again";
    EXPECT_EQ(soft, first_edge);
    EXPECT_EQ(smooth, first_edge);
  }
  EXPECT_EQ(shared_by_both, 4);
}

/// The CPU time of filling the model with the grid of n by n unit squares.
double FillGridSeconds(BXModelHandle model, int n) {
  // The input is built before the clock starts, so only the fill is measured.
  Input input;
  AddGrid(input, n);
  return CpuSecondsOf([&] { EXPECT_EQ(BXEntitiesFill(EntitiesOf(model), input.handle(), true), BX_RESULT_SUCCESS); });
}

TEST_F(Fill, AGridOfThreeHundredSquaresEachWayFillsInNearLinearTime) {
  BXModelHandle small = nullptr;
  ASSERT_EQ(BXModelCreate(&small), BX_RESULT_SUCCESS);
  const double small_seconds = FillGridSeconds(small, 75);
  ASSERT_EQ(BXModelRelease(&small), BX_RESULT_SUCCESS);
  const double large_seconds = FillGridSeconds(model_, 300);
  const Census census = CensusOf(model_);
  // With n = 300 there are n x n = 90000 squares, 2 x 300 x 301 = 180600 edges and 301 x 301 =
  // 90601 vertices. These hold only if neighbouring squares share their edges, so they also show
  // that the large run did its full work.
  EXPECT_EQ(census.faces, 90000u);
  EXPECT_EQ(census.edges, 180600u);
  EXPECT_EQ(census.vertices, 90601u);
  std::printf("fill of 75 x 75: %.3f s, of 300 x 300: %.3f s (16 times the work)\n", small_seconds, large_seconds);
  // Quadratic growth would take 256 times as long.
  EXPECT_LT(large_seconds, 48 * small_seconds + 0.5);
}

std::vector<std::string> MaterialNamesOf(BXModelHandle model) {
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  std::vector<BXMaterialHandle> materials(count);
  std::vector<std::string> names;
  if (count == 0) return names;
  EXPECT_EQ(BXModelGetMaterials(model, count, materials.data(), &count), BX_RESULT_SUCCESS);
  // The names keep the order in which the model lists its materials, and the tests compare them in
  // that order. A material listed twice would show as a repeated name.
  for (uint32_t i = 0; i < count; ++i) names.push_back(NameOf(materials[i]));
  return names;
}

// Every side that a fill paints in a new definition with a material of the model: the front of a plain material,
// the other side of a repeated face, and a placement that falls back to the plain material. The definition's own
// material manager must not take the materials over, or the model's adoption of the definition erases them while the
// model still lists them. Recording is off, so an erased material is freed at once.
TEST(FillOwnership, MaterialsOfTheModelPaintADefinitionOnEverySideAndKeepTheirOneOwner) {
  BXInitialize();
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXMaterialHandle leaves = nullptr, bark = nullptr;
  ASSERT_EQ(BXMaterialCreate(&leaves), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(leaves, "Leaves"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialCreate(&bark), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(bark, "Bark"), BX_RESULT_SUCCESS);
  const BXMaterialHandle both[] = {leaves, bark};
  // The model owns both materials before the fill, while the definition that will use them is
  // still outside the model.
  ASSERT_EQ(BXModelAddMaterials(model, 2, both), BX_RESULT_SUCCESS);

  BXComponentDefinitionHandle tree = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&tree), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentDefinitionSetName(tree, "Tree"), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(tree, &inside), BX_RESULT_SUCCESS);

  Input input;
  const uint32_t a = input.Vertex(0, 0, 0), b = input.Vertex(10, 0, 0), c = input.Vertex(10, 10, 0),
                 d = input.Vertex(0, 10, 0), e = input.Vertex(0, 0, 10);
  BXMaterialInput plain_leaves{};
  plain_leaves.material = leaves;
  BXMaterialInput plain_bark{};
  plain_bark.material = bark;
  // Bark has no texture: the placement fails and the side is painted plainly.
  const BXMaterialInput placed_bark = PlacedByThreeCorners(bark, a, b, e);
  const uint32_t floor = input.Face({a, b, c, d});
  // The floor again, backwards: it makes no third face, but its bark goes to the back of the first
  // floor.
  const uint32_t floor_again = input.Face({d, c, b, a});
  const uint32_t wall = input.Face({a, b, e});
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), floor, &plain_leaves), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), floor_again, &plain_bark), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), wall, &placed_bark), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(inside, input.handle(), false), BX_RESULT_SUCCESS);

  BXFaceHandle faces[2] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(inside, 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 2u);
  BXMaterialHandle front = nullptr, back = nullptr, wall_front = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(faces[0], &front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceGetBackMaterial(faces[0], &back), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceGetFrontMaterial(faces[1], &wall_front), BX_RESULT_SUCCESS);
  EXPECT_EQ(front, leaves);
  EXPECT_EQ(back, bark);
  EXPECT_EQ(wall_front, bark);

  // From here the definition belongs to the model, and releasing the model is the only release
  // that follows. Reading the names, saving and releasing would each touch a material that the
  // adoption had wrongly erased.
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &tree), BX_RESULT_SUCCESS);
  EXPECT_EQ(MaterialNamesOf(model), (std::vector<std::string>{"Leaves", "Bark"}));
  const std::string path = (TestFolder() / "tree.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);

  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(MaterialNamesOf(loaded), (std::vector<std::string>{"Leaves", "Bark"}));
  ASSERT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  BXTerminate();
}

// The other way round: the fill gives a new material to the definition's own manager, where it stays, so that only
// the adoption of the definition moves it into the model.
TEST(FillOwnership, AMaterialThatADefinitionHoldsStaysItsOwnUntilTheDefinitionJoinsTheModel) {
  BXInitialize();
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXMaterialHandle bark = nullptr;
  ASSERT_EQ(BXMaterialCreate(&bark), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(bark, "Bark"), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle tree = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&tree), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(tree, &inside), BX_RESULT_SUCCESS);
  Input input;
  const uint32_t trunk = input.Face({input.Vertex(0, 0, 0), input.Vertex(1, 0, 0), input.Vertex(1, 1, 0)});
  BXMaterialInput painted{};
  painted.material = bark;
  ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), trunk, &painted), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesFill(inside, input.handle(), false), BX_RESULT_SUCCESS);

  // Until then neither a face of no list nor one of the model may use it, nor the model list it: the definition's
  // release would leave them on a freed material.
  const BXPoint3d square[] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
  BXFaceHandle loose = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&loose, square, 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(loose), bark), BX_RESULT_FAILED);
  // The loose face joins the model first and the ground is filled in after it, so the loose face
  // is faces[0] below and the filled one faces[1].
  ASSERT_EQ(BXEntitiesAddFaces(EntitiesOf(model), 1, &loose), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddMaterials(model, 1, &bark), BX_RESULT_FAILED);
  EXPECT_TRUE(MaterialNamesOf(model).empty());
  Input ground;
  ground.Face({ground.Vertex(0, 5, 0), ground.Vertex(1, 5, 0), ground.Vertex(1, 6, 0)});
  ASSERT_EQ(BXEntitiesFill(EntitiesOf(model), ground.handle(), false), BX_RESULT_SUCCESS);
  BXFaceHandle faces[2] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(model), 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(faces[1]), bark), BX_RESULT_FAILED);
  // A refused call must not leave the material in the model's list on its way out.
  EXPECT_TRUE(MaterialNamesOf(model).empty());

  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &tree), BX_RESULT_SUCCESS);
  EXPECT_EQ(MaterialNamesOf(model), std::vector<std::string>{"Bark"});
  // The very calls that were refused above now succeed, since the model has become the owner. Both
  // faces are painted, the one that was added and the one that was filled.
  for (BXFaceHandle face : faces) {
    ASSERT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), bark), BX_RESULT_SUCCESS);
  }
  const std::string path = (TestFolder() / "bark.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(MaterialNamesOf(loaded), std::vector<std::string>{"Bark"});
  // The handles in the array died with the first model and are overwritten here. The count is 2
  // because the trunk lies inside the definition, not among the model's own faces.
  ASSERT_EQ(BXEntitiesGetFaces(EntitiesOf(loaded), 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 2u);
  for (BXFaceHandle face : faces) {
    BXMaterialHandle front = nullptr;
    ASSERT_EQ(BXFaceGetFrontMaterial(face, &front), BX_RESULT_SUCCESS);
    // Compared by name, as the loaded model has its own material objects. The material was set
    // through the drawing element, and it is the front of the face that carries it.
    EXPECT_EQ(NameOf(front), "Bark");
  }
  ASSERT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  BXTerminate();
}

}  // namespace
