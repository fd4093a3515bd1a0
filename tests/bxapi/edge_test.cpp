/*
 * Exercises the edge and vertex calls of the C interface, mostly on an edge that belongs to no
 * model. The first fixture makes such an edge for each test and releases it afterwards; the tests
 * go through refused arguments, topology, flags, moved vertices and casts. A second group follows
 * the material that an edge makes for its colour: while the edge is alone, when it is repainted,
 * and when it sits in a definition that is released or joins a model. Who owns an object decides
 * how each test ends, because what has been added to a model or definition is released with it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/read_back.h"
#include "tests/bxapi/topology_outputs.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

// The edge runs from (1, 2, 3) to (4, 6, 3), which is 5 long, and has no faces, curve or material.
// A test must leave it outside any model, since TearDown releases it.
class FreeEdge : public LibraryTest {
 protected:
  // The set-up is in SetUp rather than a constructor so that ASSERT can be used: when one fails,
  // GoogleTest skips the test body.
  void SetUp() override {
    ASSERT_EQ(BXEdgeCreate(&edge_, &start_, &end_), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEdgeGetStartVertex(edge_, &start_vertex_), BX_RESULT_SUCCESS);
  }
  void TearDown() override { EXPECT_EQ(BXEdgeRelease(&edge_), BX_RESULT_SUCCESS); }

  const BXPoint3d start_ = {1, 2, 3};
  const BXPoint3d end_ = {4, 6, 3};
  // This point lies about 0.0000007 from start_, and near_end_ lies 0.0005 from end_. Both are
  // within the tolerance of 0.001 but not equal to the point, so a plain comparison for equality
  // would not catch them.
  const BXPoint3d near_start_ = {1, 2.0000005, 3.0000005};
  const BXPoint3d near_end_ = {4.0005, 6, 3};
  // A coordinate that is not a number makes comparisons of distance false, so it needs a check of
  // its own and has its own code, BX_RESULT_OUT_OF_RANGE.
  const BXPoint3d no_number_ = {1, std::numeric_limits<double>::quiet_NaN(), 3};
  BXEdgeHandle edge_ = nullptr;
  // The vertex belongs to the edge and goes with it; it is not released separately.
  BXVertexHandle start_vertex_ = nullptr;
};

TEST_F(FreeEdge, RefusesMissingArgumentsInItsOrderAndWritesNothing) {
  const BXColor red = {255, 0, 0, 255};
  BXEdgeHandle no_edge = nullptr;
  const BXVertexHandle vertex = start_vertex_;
  // Where two arguments are wrong, the row fixes which is reported: a missing point comes before a
  // missing output. An output handle that is already set is refused, so a caller cannot lose an
  // edge by overwriting it. Asking the plain edge for its curve or colour gives
  // BX_RESULT_NO_VALUE, which tells an absent value from a wrong call. Moving the start to
  // near_end_ fails for the same reason as creating an edge that short.
  ExpectRefused({
      {"Create, no start", [&](Outputs& out) { return BXEdgeCreate(&out.edge, nullptr, &end_); }, BX_RESULT_NULL_INPUT},
      {"Create, the points before the out", [&](Outputs&) { return BXEdgeCreate(nullptr, &start_, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"Create, no out", [&](Outputs&) { return BXEdgeCreate(nullptr, &start_, &end_); }, BX_RESULT_NULL_OUTPUT},
      {"Create, out set", [&](Outputs&) { return BXEdgeCreate(&edge_, &start_, &end_); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"Create, one point twice", [&](Outputs& out) { return BXEdgeCreate(&out.edge, &start_, &start_); },
       BX_RESULT_FAILED},
      {"Create, points closer than 0.001", [&](Outputs& out) { return BXEdgeCreate(&out.edge, &start_, &near_start_); },
       BX_RESULT_FAILED},
      {"Create, no number", [&](Outputs& out) { return BXEdgeCreate(&out.edge, &start_, &no_number_); },
       BX_RESULT_OUT_OF_RANGE},
      {"Release, no address", [&](Outputs&) { return BXEdgeRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release, null", [&](Outputs&) { return BXEdgeRelease(&no_edge); }, BX_RESULT_INVALID_OBJECT},
      {"GetStartVertex, null", [&](Outputs& out) { return BXEdgeGetStartVertex(nullptr, &out.vertex); },
       BX_RESULT_INVALID_OBJECT},
      {"GetStartVertex, no out", [&](Outputs&) { return BXEdgeGetStartVertex(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetEndVertex, null", [&](Outputs& out) { return BXEdgeGetEndVertex(nullptr, &out.vertex); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEndVertex, no out", [&](Outputs&) { return BXEdgeGetEndVertex(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetSoft, null", [&](Outputs&) { return BXEdgeSetSoft(nullptr, true); }, BX_RESULT_INVALID_OBJECT},
      {"GetSoft, null", [&](Outputs& out) { return BXEdgeGetSoft(nullptr, &out.flag); }, BX_RESULT_INVALID_OBJECT},
      {"GetSoft, no out", [&](Outputs&) { return BXEdgeGetSoft(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetSmooth, null", [&](Outputs&) { return BXEdgeSetSmooth(nullptr, true); }, BX_RESULT_INVALID_OBJECT},
      {"GetSmooth, null", [&](Outputs& out) { return BXEdgeGetSmooth(nullptr, &out.flag); }, BX_RESULT_INVALID_OBJECT},
      {"GetSmooth, no out", [&](Outputs&) { return BXEdgeGetSmooth(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumFaces, null", [&](Outputs& out) { return BXEdgeGetNumFaces(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumFaces, no out", [&](Outputs&) { return BXEdgeGetNumFaces(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetFaces, null", [&](Outputs& out) { return BXEdgeGetFaces(nullptr, 3, out.faces, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFaces, no array", [&](Outputs& out) { return BXEdgeGetFaces(edge_, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetFaces, no count", [&](Outputs& out) { return BXEdgeGetFaces(edge_, 3, out.faces, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetCurve, null", [&](Outputs& out) { return BXEdgeGetCurve(nullptr, &out.curve); }, BX_RESULT_INVALID_OBJECT},
      {"GetCurve, no out", [&](Outputs&) { return BXEdgeGetCurve(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetCurve, no curve", [&](Outputs& out) { return BXEdgeGetCurve(edge_, &out.curve); }, BX_RESULT_NO_VALUE},
      {"GetColor, null", [&](Outputs& out) { return BXEdgeGetColor(nullptr, &out.color); }, BX_RESULT_INVALID_OBJECT},
      {"GetColor, no out", [&](Outputs&) { return BXEdgeGetColor(edge_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetColor, no material", [&](Outputs& out) { return BXEdgeGetColor(edge_, &out.color); }, BX_RESULT_NO_VALUE},
      {"SetColor, null", [&](Outputs&) { return BXEdgeSetColor(nullptr, &red); }, BX_RESULT_INVALID_OBJECT},
      {"SetColor, no colour", [&](Outputs&) { return BXEdgeSetColor(edge_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"Vertex GetPosition, null", [&](Outputs& out) { return BXVertexGetPosition(nullptr, &out.point); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetPosition, no out", [&](Outputs&) { return BXVertexGetPosition(vertex, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex SetPosition, null", [&](Outputs&) { return BXVertexSetPosition(nullptr, &start_); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex SetPosition, no point", [&](Outputs&) { return BXVertexSetPosition(vertex, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"Vertex SetPosition, onto the other end", [&](Outputs&) { return BXVertexSetPosition(vertex, &near_end_); },
       BX_RESULT_FAILED},
      {"Vertex SetPosition, no number", [&](Outputs&) { return BXVertexSetPosition(vertex, &no_number_); },
       BX_RESULT_OUT_OF_RANGE},
      {"Vertex GetNumEdges, null", [&](Outputs& out) { return BXVertexGetNumEdges(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetNumEdges, no out", [&](Outputs&) { return BXVertexGetNumEdges(vertex, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetEdges, null", [&](Outputs& out) { return BXVertexGetEdges(nullptr, 3, out.edges, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetEdges, no array", [&](Outputs& out) { return BXVertexGetEdges(vertex, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetEdges, no count", [&](Outputs& out) { return BXVertexGetEdges(vertex, 3, out.edges, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetNumFaces, null", [&](Outputs& out) { return BXVertexGetNumFaces(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetNumFaces, no out", [&](Outputs&) { return BXVertexGetNumFaces(vertex, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetFaces, null", [&](Outputs& out) { return BXVertexGetFaces(nullptr, 3, out.faces, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetFaces, no array", [&](Outputs& out) { return BXVertexGetFaces(vertex, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetNumLoops, null", [&](Outputs& out) { return BXVertexGetNumLoops(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetNumLoops, no out", [&](Outputs&) { return BXVertexGetNumLoops(vertex, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"Vertex GetLoops, null", [&](Outputs& out) { return BXVertexGetLoops(nullptr, 3, out.loops, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"Vertex GetLoops, no count", [&](Outputs& out) { return BXVertexGetLoops(vertex, 3, out.loops, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  });
}

TEST_F(FreeEdge, RunsBetweenTwoNewVerticesAtItsPoints) {
  BXVertexHandle end_vertex = nullptr;
  ASSERT_EQ(BXEdgeGetEndVertex(edge_, &end_vertex), BX_RESULT_SUCCESS);
  // The ends are separate vertices, each made for this edge.
  EXPECT_NE(end_vertex, start_vertex_);
  BXPoint3d position{};
  EXPECT_EQ(BXVertexGetPosition(end_vertex, &position), BX_RESULT_SUCCESS);
  EXPECT_TRUE(position == end_);

  // The count starts at a value that no result below has, so a call that succeeds without writing
  // it is noticed.
  uint32_t count = 99;
  EXPECT_EQ(BXEdgeGetNumFaces(edge_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXVertexGetNumEdges(start_vertex_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  // The first slot is null and must be filled; the other two already hold the edge, so a call that
  // cleared the slots beyond its count would show.
  BXEdgeHandle edges[3] = {nullptr, edge_, edge_};
  EXPECT_EQ(BXVertexGetEdges(start_vertex_, 3, edges, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_THAT(edges, ElementsAre(edge_, edge_, edge_));  // the slots beyond are left alone
  EXPECT_EQ(BXVertexGetNumFaces(start_vertex_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXVertexGetNumLoops(start_vertex_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

// The vertex has one edge, yet the count goes from 99 to 0: it tells how many handles were
// written, not how many there are.
TEST_F(FreeEdge, ACapacityOfZeroWritesNothingAndCountsNothing) {
  BXEdgeHandle edges[1] = {nullptr};
  uint32_t count = 99;
  EXPECT_EQ(BXVertexGetEdges(start_vertex_, 0, edges, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(edges[0], nullptr);
}

// A load erases an edge whose ends lie less than 0.001 apart: one just longer is made, and kept by a save.
TEST_F(FreeEdge, AnEdgeJustLongerThanTheToleranceIsMadeAndKeptBySaves) {
  // The points are 0.0011 apart, just over the limit of 0.001.
  const BXPoint3d just_apart = {start_.x + 0.0011, start_.y, start_.z};
  BXEdgeHandle short_edge = nullptr;
  ASSERT_EQ(BXEdgeCreate(&short_edge, &start_, &just_apart), BX_RESULT_SUCCESS);
  const ScopedModel model;
  // The model owns the short edge from here on, so the test does not release it; the fixture's own
  // edge is not involved.
  ASSERT_EQ(BXEntitiesAddEdges(model.entities(), 1, &short_edge), BX_RESULT_SUCCESS);
  const ScopedModel reloaded(SavedCopy(model.get(), "short.bxm"));
  uint32_t edges = 0;
  EXPECT_EQ(BXEntitiesGetNumEdges(reloaded.entities(), false, &edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(edges, 1u);
}

TEST_F(FreeEdge, SoftAndSmoothAreSeparateFlags) {
  // Both variables start as true, so the first reads prove that the calls write false for a new
  // edge.
  bool soft = true;
  bool smooth = true;
  EXPECT_EQ(BXEdgeGetSoft(edge_, &soft), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetSmooth(edge_, &smooth), BX_RESULT_SUCCESS);
  EXPECT_FALSE(soft);
  EXPECT_FALSE(smooth);
  // The flags are changed one at a time and both are read after each stage: first soft alone is
  // set, then smooth alone. Flags that shared storage would fail at one of the two.
  EXPECT_EQ(BXEdgeSetSoft(edge_, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetSoft(edge_, &soft), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetSmooth(edge_, &smooth), BX_RESULT_SUCCESS);
  EXPECT_TRUE(soft);
  EXPECT_FALSE(smooth);
  EXPECT_EQ(BXEdgeSetSmooth(edge_, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeSetSoft(edge_, false), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetSoft(edge_, &soft), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetSmooth(edge_, &smooth), BX_RESULT_SUCCESS);
  EXPECT_FALSE(soft);
  EXPECT_TRUE(smooth);
}

TEST_F(FreeEdge, AMovedVertexReportsItsNewPosition) {
  const BXPoint3d moved = {-5, 0.5, 12};
  // The new place is far from the other end at (4, 6, 3), so the tolerance does not stand in the
  // way.
  EXPECT_EQ(BXVertexSetPosition(start_vertex_, &moved), BX_RESULT_SUCCESS);
  BXPoint3d position{};
  EXPECT_EQ(BXVertexGetPosition(start_vertex_, &position), BX_RESULT_SUCCESS);
  EXPECT_TRUE(position == moved);
}

// A face whose vertices are moved one by one takes the plane they end in, which the face that a save writes keeps.
class MovedVertices : public LibraryTest {};

TEST_F(MovedVertices, AFaceLiftedVertexByVertexTakesItsNewPlaneAndKeepsItThroughASave) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXEntitiesHandle root = ValueOf<BXEntitiesHandle>(model, BXModelGetEntities);
  const BXPoint3d square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, square, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(root, 1, &face), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  // The face is fetched from the root again after it was added, and its vertices are taken from
  // that handle.
  ASSERT_EQ(BXEntitiesGetFaces(root, 1, &face, &count), BX_RESULT_SUCCESS);
  BXVertexHandle vertices[4] = {};
  ASSERT_EQ(BXFaceGetVertices(face, 4, vertices, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 4u);
  // After the first move the corners no longer lie in one plane: one is at z = 5 and three at z =
  // 0. Each step must be accepted even so, because the corners only become flat again, at z = 5,
  // with the fourth.
  for (BXVertexHandle vertex : vertices) {
    BXPoint3d position = ValueOf<BXPoint3d>(vertex, BXVertexGetPosition);
    position.z += 5;
    EXPECT_EQ(BXVertexSetPosition(vertex, &position), BX_RESULT_SUCCESS);
  }
  const BXPlane3d lifted = ValueOf<BXPlane3d>(face, BXFaceGetPlane);
  // A plane holds the points where ax + by + cz + d = 0. At z = 5 with the normal pointing up this
  // gives c = 1 and d = -5, since 5 - 5 = 0.
  EXPECT_DOUBLE_EQ(lifted.c, 1);
  EXPECT_DOUBLE_EQ(lifted.d, -5);
  const std::string path = (TestFolder() / "lifted.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, path.c_str()), BX_RESULT_SUCCESS);
  BXFaceHandle read = nullptr;
  ASSERT_EQ(BXEntitiesGetFaces(ValueOf<BXEntitiesHandle>(reloaded, BXModelGetEntities), 1, &read, &count),
            BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  const BXPlane3d kept = ValueOf<BXPlane3d>(read, BXFaceGetPlane);
  // The planes are compared byte for byte, so even a difference in the last digit, as from working
  // the plane out anew in another way, would fail.
  EXPECT_EQ(std::memcmp(&kept, &lifted, sizeof kept), 0);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

// An edge of no model holds the material of its colour itself: it is the edge's while the edge uses it, and goes when
// the edge takes another colour or is released (the leak checker of the sanitizer build sees any that stays).
TEST_F(FreeEdge, HoldsTheMaterialOfItsColourItself) {
  // Each round replaces the colour of the round before, so the earlier material has to go. The
  // last colour is zero throughout, alpha included, and still counts as a colour: it is read back
  // with success, not as BX_RESULT_NO_VALUE.
  for (const BXColor& color : {BXColor{255, 0, 0, 255}, BXColor{0, 0, 255, 255}, BXColor{0, 0, 0, 0}}) {
    ASSERT_EQ(BXEdgeSetColor(edge_, &color), BX_RESULT_SUCCESS);
    BXColor read{};
    ASSERT_EQ(BXEdgeGetColor(edge_, &read), BX_RESULT_SUCCESS);
    EXPECT_TRUE(read == color);
    BXMaterialHandle material = nullptr;
    ASSERT_EQ(BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge_), &material), BX_RESULT_SUCCESS);
    // The caller may look at the material but not release it while the edge uses it. The refused
    // release also leaves the caller's handle as it was.
    EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_FAILED);
    EXPECT_NE(material, nullptr);
  }
}

// The material that the edge made for its colour goes when the edge is painted with another material or with none,
// also while undo is recorded (after BXTerminate), where no step of any history may keep it.
TEST_F(FreeEdge, LetsGoOfTheMaterialOfItsColourWhenRepainted) {
  // This material is the caller's: the edge uses it for a while but does not take it over, so the
  // test releases it at the end.
  BXMaterialHandle paint = nullptr;
  ASSERT_EQ(BXMaterialCreate(&paint), BX_RESULT_SUCCESS);
  const BXDrawingElementHandle element = BXEdgeToDrawingElement(edge_);
  const BXColor red{255, 0, 0, 255};
  // The order matters: the unrecorded round runs first, because BXTerminate changes the state for
  // whatever follows.
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded" : "not recorded");
    if (recorded) BXTerminate();
    // The null is written with its type so that both elements of the list have the same one, as
    // the deduction for the loop needs.
    for (BXMaterialHandle replacement : {paint, BXMaterialHandle{nullptr}}) {
      // The colour is set again before each repainting, so there is a new material of the edge's
      // own to let go of each time.
      ASSERT_EQ(BXEdgeSetColor(edge_, &red), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXDrawingElementSetMaterial(element, replacement), BX_RESULT_SUCCESS);
      BXMaterialHandle read = nullptr;
      // Painting with null leaves no material to report, so the call gives BX_RESULT_NO_VALUE and
      // the handle stays null.
      EXPECT_EQ(BXDrawingElementGetMaterial(element, &read), replacement ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE);
      EXPECT_EQ(read, replacement);
    }
  }
  // Undoes the BXTerminate of the second round before the remaining releases. The last replacement
  // was null, so the edge no longer uses the paint when it is released.
  BXInitialize();
  EXPECT_EQ(BXMaterialRelease(&paint), BX_RESULT_SUCCESS);
}

// An edge of a definition of no model keeps the material of its colour, which goes when the definition is released.
class EdgeOfALooseDefinition : public LibraryTest {
 protected:
  /// A definition of no model that holds one edge coloured green.
  EdgeOfALooseDefinition() {
    // A constructor can only use EXPECT, so the tests of this fixture begin by asking HasFailure()
    // and stop there when the set-up went wrong.
    EXPECT_EQ(BXComponentDefinitionCreate(&definition_), BX_RESULT_SUCCESS);
    BXEntitiesHandle entities = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(definition_, &entities), BX_RESULT_SUCCESS);
    const BXPoint3d start{0, 0, 0}, end{1, 0, 0};
    EXPECT_EQ(BXEdgeCreate(&edge_, &start, &end), BX_RESULT_SUCCESS);
    // The colour is set while the edge is still on its own; the material then has to follow the
    // edge into the definition.
    EXPECT_EQ(BXEdgeSetColor(edge_, &kGreen), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddEdges(entities, 1, &edge_), BX_RESULT_SUCCESS);
  }

  static constexpr BXColor kGreen{0, 200, 0, 255};
  // The fixture has no destructor for this handle. Each test has to dispose of the definition, by
  // releasing it or by adding it to a model that is released.
  BXComponentDefinitionHandle definition_ = nullptr;
  BXEdgeHandle edge_ = nullptr;
};

TEST_F(EdgeOfALooseDefinition, TakesTheMaterialOfItsColourAlongWhenTheDefinitionGoes) {
  ASSERT_FALSE(HasFailure());
  BXColor read{};
  ASSERT_EQ(BXEdgeGetColor(edge_, &read), BX_RESULT_SUCCESS);
  EXPECT_TRUE(read == kGreen);
  // This one call has to free the edge and its material too. Neither is released by the test, as
  // both went with the definition.
  EXPECT_EQ(BXComponentDefinitionRelease(&definition_), BX_RESULT_SUCCESS);
}

// The definition takes the material of its edge's colour into the model that it joins, which frees it with the rest
// and writes it among its materials; a file read back lists it again.
TEST_F(EdgeOfALooseDefinition, BringsTheMaterialOfItsColourIntoTheModelThatItJoins) {
  ASSERT_FALSE(HasFailure());
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  // The model owns the definition from here on, so the test releases the model and no longer the
  // definition.
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition_), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  ASSERT_EQ(BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge_), &colour), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  BXMaterialHandle listed = nullptr;
  ASSERT_EQ(BXModelGetMaterials(model, 1, &listed, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  // The model lists the very material that the edge uses, not a second one of the same colour.
  EXPECT_EQ(listed, colour);

  ASSERT_EQ(BXModelSaveToFile(model, "colour_in_definition.bxm"), BX_RESULT_SUCCESS);
  // The first model is released before the file is read, so what follows can come only from the
  // file. The same variable then takes the new model.
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelCreateFromFile(&model, "colour_in_definition.bxm"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetMaterials(model, 1, &listed, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  BXColor read{};
  ASSERT_EQ(BXMaterialGetColor(listed, &read), BX_RESULT_SUCCESS);
  // The handles of the first model are gone, so the material read back is recognised by its
  // colour.
  EXPECT_TRUE(read == kGreen);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

// A cast up to a more general handle and back gives the same handle. A cast down checks what the
// entity really is and gives null for another kind, so callers can use it to ask for the kind. A
// null handle stays null.
TEST_F(FreeEdge, CastsAcceptOnlyTheirKinds) {
  EXPECT_EQ(BXEdgeFromDrawingElement(BXEdgeToDrawingElement(edge_)), edge_);
  EXPECT_EQ(BXVertexFromEntity(BXVertexToEntity(start_vertex_)), start_vertex_);
  EXPECT_EQ(BXVertexFromEntity(BXEdgeToEntity(edge_)), nullptr);
  EXPECT_EQ(BXEdgeFromEntity(BXVertexToEntity(start_vertex_)), nullptr);
  EXPECT_EQ(BXFaceFromEntity(BXEdgeToEntity(edge_)), nullptr);
  EXPECT_EQ(BXLoopFromEntity(BXEdgeToEntity(edge_)), nullptr);
  EXPECT_EQ(BXEdgeUseFromEntity(BXEdgeToEntity(edge_)), nullptr);
  EXPECT_EQ(BXEdgeToEntity(nullptr), nullptr);
}

}  // namespace
