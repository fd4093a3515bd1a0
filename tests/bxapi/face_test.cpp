/*
 * Exercises faces through the library's C interface: making them from points or loop inputs,
 * cutting holes, reading area, normal, plane, loops, edges and curves, and painting their two
 * sides. The small helpers at the top turn a getter with an out argument into a plain return
 * value. Tests on SquareWithHole share a face that SetUp makes anew for each test and TearDown
 * releases, while the other tests make and release their own. Refused calls are listed in tables,
 * each with the result code it must give. The last test loads a damaged model, tries to paint with
 * its unsound material, and reads the model back from each saved version.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/bxapi/topology_outputs.h"
#include "tests/support/outputs_of.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsNull;

// The vector starts at zero, so a getter that fails without writing yields a zero vector, which
// matches no normal expected here, besides the failure recorded on the spot.
BXVector3d NormalOf(BXFaceHandle face) {
  BXVector3d normal{};
  EXPECT_EQ(BXFaceGetNormal(face, &normal), BX_RESULT_SUCCESS);
  return normal;
}

// Starts at -1, which no face can have as its area, so a getter that reports success without
// writing cannot pass by luck.
double AreaOf(BXFaceHandle face) {
  double area = -1;
  EXPECT_EQ(BXFaceGetArea(face, &area), BX_RESULT_SUCCESS);
  return area;
}

// The result is deliberately unchecked: if the getter writes nothing, the caller gets null and has
// to test for it before using the curve.
BXCurveHandle CurveOf(BXEdgeHandle edge) {
  BXCurveHandle curve = nullptr;
  BXEdgeGetCurve(edge, &curve);
  return curve;
}

uint32_t CurveEdgeCount(BXCurveHandle curve) {
  uint32_t count = 0;
  EXPECT_EQ(BXCurveGetNumEdges(curve, &count), BX_RESULT_SUCCESS);
  return count;
}

/// A 10 x 10 square with a 2 x 2 hole.
class SquareWithHole : public LibraryTest {
 protected:
  // The hole spans 4 to 6 on both axes, well inside the outer square's 0 to 10. The fatal
  // assertion leaves SetUp before AddHole could be given a null face, and GoogleTest then skips
  // the test's body.
  void SetUp() override {
    face_ = NewFace(Square(0, 0, 10));
    ASSERT_NE(face_, nullptr);
    AddHole(face_, Square(4, 4, 2));
  }
  // Release expects a live handle: given a null one it answers BX_RESULT_INVALID_OBJECT. So a test
  // on this fixture must not release face_ itself, or this check fails.
  void TearDown() override { EXPECT_EQ(BXFaceRelease(&face_), BX_RESULT_SUCCESS); }

  // Owned by the fixture. Tests may change the face, since the next test gets a new one.
  BXFaceHandle face_ = nullptr;
};

// These two fixtures add no members and only group the tests by name. Each test here makes its own
// faces and has to release them before it ends.
class FaceCreation : public LibraryTest {};
class FaceMaterials : public LibraryTest {};

// Where several arguments are bad at once, the expected code tells which check runs first.
// GetNumEdges with both arguments null must give BX_RESULT_NULL_OUTPUT, so the out is checked
// before the face; with a valid out the same null face gives BX_RESULT_INVALID_OBJECT.
TEST_F(SquareWithHole, RefusesMissingArgumentsInItsOrderAndWritesNothing) {
  const std::vector<BXPoint3d> points = Square(0, 0, 1);
  // The address of a null handle is not the same as a null address: passing &no_loop gives
  // BX_RESULT_INVALID_OBJECT, passing nullptr in its place gives BX_RESULT_NULL_INPUT.
  BXLoopInputHandle no_loop = nullptr;
  BXFaceHandle no_face = nullptr;
  // A valid transformation is needed to reach the check of the face, because a missing
  // transformation is reported first.
  const BXTransformation identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  // Each row is a label, a call and its result code. The lambdas take the out arguments from
  // Outputs, except where the row is about a missing out or one that is already set, as with
  // &face_ for CreateSimple.
  ExpectRefused({
      {"Create, no points", [&](Outputs& out) { return BXFaceCreate(&out.face, nullptr, &no_loop); },
       BX_RESULT_NULL_INPUT},
      {"Create, no address", [&](Outputs& out) { return BXFaceCreate(&out.face, points.data(), nullptr); },
       BX_RESULT_NULL_INPUT},
      {"Create, null loop input before the out",
       [&](Outputs&) { return BXFaceCreate(nullptr, points.data(), &no_loop); }, BX_RESULT_INVALID_OBJECT},
      {"CreateSimple, no points", [&](Outputs& out) { return BXFaceCreateSimple(&out.face, nullptr, 4); },
       BX_RESULT_NULL_INPUT},
      {"CreateSimple, no out", [&](Outputs&) { return BXFaceCreateSimple(nullptr, points.data(), 4); },
       BX_RESULT_NULL_OUTPUT},
      {"CreateSimple, out set", [&](Outputs&) { return BXFaceCreateSimple(&face_, points.data(), 4); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"CreateSimple, two points", [&](Outputs& out) { return BXFaceCreateSimple(&out.face, points.data(), 2); },
       BX_RESULT_INVALID_OBJECT},
      {"Release, no address", [&](Outputs&) { return BXFaceRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release, null", [&](Outputs&) { return BXFaceRelease(&no_face); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumEdges, the out before the face", [&](Outputs&) { return BXFaceGetNumEdges(nullptr, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetNumEdges, null", [&](Outputs& out) { return BXFaceGetNumEdges(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumEdgeUses, no out", [&](Outputs&) { return BXFaceGetNumEdgeUses(nullptr, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetNumVertices, null", [&](Outputs& out) { return BXFaceGetNumVertices(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumInnerLoops, no out", [&](Outputs&) { return BXFaceGetNumInnerLoops(nullptr, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetNumInnerLoops, null", [&](Outputs& out) { return BXFaceGetNumInnerLoops(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEdges, null", [&](Outputs& out) { return BXFaceGetEdges(nullptr, 3, out.edges, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEdges, no array", [&](Outputs& out) { return BXFaceGetEdges(face_, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetEdgeUses, no count", [&](Outputs& out) { return BXFaceGetEdgeUses(face_, 3, out.edge_uses, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetVertices, null", [&](Outputs& out) { return BXFaceGetVertices(nullptr, 3, out.vertices, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetInnerLoops, no array", [&](Outputs& out) { return BXFaceGetInnerLoops(face_, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetOuterLoop, null", [&](Outputs& out) { return BXFaceGetOuterLoop(nullptr, &out.loop); },
       BX_RESULT_INVALID_OBJECT},
      {"GetOuterLoop, no out", [&](Outputs&) { return BXFaceGetOuterLoop(face_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"AddInnerLoop, null", [&](Outputs&) { return BXFaceAddInnerLoop(nullptr, points.data(), &no_loop); },
       BX_RESULT_INVALID_OBJECT},
      {"AddInnerLoop, no points", [&](Outputs&) { return BXFaceAddInnerLoop(face_, nullptr, &no_loop); },
       BX_RESULT_NULL_INPUT},
      {"AddInnerLoop, null loop input", [&](Outputs&) { return BXFaceAddInnerLoop(face_, points.data(), &no_loop); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumAttached, null", [&](Outputs& out) { return BXFaceGetNumAttachedDrawingElements(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumAttached, no out", [&](Outputs&) { return BXFaceGetNumAttachedDrawingElements(face_, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetAttached, no array",
       [&](Outputs& out) { return BXFaceGetAttachedDrawingElements(face_, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"Reverse, null", [&](Outputs&) { return BXFaceReverse(nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetPlane, null", [&](Outputs& out) { return BXFaceGetPlane(nullptr, &out.plane); }, BX_RESULT_INVALID_OBJECT},
      {"GetPlane, no out", [&](Outputs&) { return BXFaceGetPlane(face_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNormal, null", [&](Outputs& out) { return BXFaceGetNormal(nullptr, &out.vector); },
       BX_RESULT_INVALID_OBJECT},
      {"GetArea, no out", [&](Outputs&) { return BXFaceGetArea(face_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetAreaWithTransform, the transformation before the face",
       [&](Outputs& out) { return BXFaceGetAreaWithTransform(nullptr, nullptr, &out.number); }, BX_RESULT_NULL_INPUT},
      {"GetAreaWithTransform, null",
       [&](Outputs& out) { return BXFaceGetAreaWithTransform(nullptr, &identity, &out.number); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFrontMaterial, none", [&](Outputs& out) { return BXFaceGetFrontMaterial(face_, &out.material); },
       BX_RESULT_NO_VALUE},
      {"GetFrontMaterial, no out", [&](Outputs&) { return BXFaceGetFrontMaterial(face_, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetBackMaterial, null", [&](Outputs& out) { return BXFaceGetBackMaterial(nullptr, &out.material); },
       BX_RESULT_INVALID_OBJECT},
      {"GetBackMaterial, none", [&](Outputs& out) { return BXFaceGetBackMaterial(face_, &out.material); },
       BX_RESULT_NO_VALUE},
      {"SetFrontMaterial, null", [&](Outputs&) { return BXFaceSetFrontMaterial(nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"SetBackMaterial, null", [&](Outputs&) { return BXFaceSetBackMaterial(nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"IsFrontMaterialAffine, null", [&](Outputs& out) { return BXFaceIsFrontMaterialAffine(nullptr, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"IsBackMaterialAffine, no out", [&](Outputs&) { return BXFaceIsBackMaterialAffine(face_, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetUVHelper, null",
       [&](Outputs&) {
         // This row uses a local helper handle instead of a field of Outputs, so it checks for
         // itself that the refused call left the handle null before it passes the code on to the
         // table.
         BXUVHelperHandle helper = nullptr;
         const BXResult result = BXFaceGetUVHelper(nullptr, true, false, nullptr, &helper);
         EXPECT_EQ(helper, nullptr);
         return result;
       },
       BX_RESULT_INVALID_OBJECT},
      {"GetUVHelperWithTextureHandle, no out",
       [&](Outputs&) { return BXFaceGetUVHelperWithTextureHandle(face_, true, false, nullptr, 1, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  });
}

// The outer square covers 100 and the hole 4, which leaves 96. A scale of 2 doubles both
// directions within the face, so the area grows fourfold, to 384.
TEST_F(SquareWithHole, HasArea96AndFourTimesThatUnderAScaleOf2) {
  EXPECT_DOUBLE_EQ(AreaOf(face_), 96);
  // A uniform scale written either in the axes or as the reciprocal in the last number.
  const BXTransformation by_axes = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1}};
  const BXTransformation by_reciprocal = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5}};
  // The first transformation also moves by 5, 6, 7, which must not affect the area. The second
  // leaves the axes at 1 and ends in 0.5: dividing by it doubles the lengths, so both must give
  // the same 384.
  for (const BXTransformation& scale : {by_axes, by_reciprocal}) {
    double area = -1;
    EXPECT_EQ(BXFaceGetAreaWithTransform(face_, &scale, &area), BX_RESULT_SUCCESS);
    EXPECT_DOUBLE_EQ(area, 384);
  }
}

// Both squares come from the same helper, yet the loops must end up with opposite windings: the
// face keeps a hole running against its outer loop.
TEST_F(SquareWithHole, TheHoleRunsClockwiseAfterTheOuterLoop) {
  BXLoopHandle outer = nullptr;
  ASSERT_EQ(BXFaceGetOuterLoop(face_, &outer), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  EXPECT_EQ(BXFaceGetNumInnerLoops(face_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  const std::vector<BXLoopHandle> holes = ListOf<BXLoopHandle>(face_, BXFaceGetInnerLoops);
  ASSERT_EQ(holes.size(), 1u);
  // Winding has a meaning only relative to a direction. This one is the face's own normal, about
  // which the outer loop runs counter-clockwise.
  const BXVector3d up = {0, 0, 1};
  BXLoopWinding winding{};
  EXPECT_EQ(BXLoopGetWinding(outer, &up, &winding), BX_RESULT_SUCCESS);
  EXPECT_EQ(winding, BX_LOOP_WINDING_COUNTER_CLOCKWISE);
  EXPECT_EQ(BXLoopGetWinding(holes[0], &up, &winding), BX_RESULT_SUCCESS);
  EXPECT_EQ(winding, BX_LOOP_WINDING_CLOCKWISE);
  bool is_outer = false;
  EXPECT_EQ(BXLoopIsOuterLoop(outer, &is_outer), BX_RESULT_SUCCESS);
  EXPECT_TRUE(is_outer);
  // The flag still holds true from the outer loop, so this passes only if the getter really writes
  // false.
  EXPECT_EQ(BXLoopIsOuterLoop(holes[0], &is_outer), BX_RESULT_SUCCESS);
  EXPECT_FALSE(is_outer);
  BXFaceHandle owner = nullptr;
  EXPECT_EQ(BXLoopGetFace(holes[0], &owner), BX_RESULT_SUCCESS);
  EXPECT_EQ(owner, face_);

  // Both loops' edges, the outer loop's first; an edge use per vertex.
  EXPECT_EQ(BXFaceGetNumEdges(face_, &count), BX_RESULT_SUCCESS);
  // Four edges of the outer loop and four of the hole; the two loops share none.
  EXPECT_EQ(count, 8u);
  const std::vector<BXEdgeHandle> edges = ListOf<BXEdgeHandle>(face_, BXFaceGetEdges);
  EXPECT_EQ(edges.size(), 8u);
  // Slots 0 to 3 belong to the outer loop and 4 to 7 to the hole, so the first edge of each loop
  // is found at 0 and at 4.
  EXPECT_EQ(edges[0], ListOf<BXEdgeHandle>(outer, BXLoopGetEdges)[0]);
  EXPECT_EQ(edges[4], ListOf<BXEdgeHandle>(holes[0], BXLoopGetEdges)[0]);
  EXPECT_EQ(ListOf<BXVertexHandle>(face_, BXFaceGetVertices).size(), 8u);
  EXPECT_EQ(ListOf<BXEdgeUseHandle>(face_, BXFaceGetEdgeUses).size(), 8u);
}

TEST_F(SquareWithHole, TheListGettersSetTheSpareSlotsToNull) {
  BXEdgeHandle edges[10];
  BXLoopHandle loops[4];
  const BXEdgeHandle any_edge = ListOf<BXEdgeHandle>(face_, BXFaceGetEdges)[0];
  // Every slot starts with a real handle. A null found afterwards must therefore have been written
  // by the getter and cannot be left over from initialisation.
  std::fill(std::begin(edges), std::end(edges), any_edge);
  uint32_t count = 0;
  // The capacity is 10 and the face has 8 edges, so the count must be the number found, not the
  // capacity, and slots 8 and 9 are the spare ones.
  EXPECT_EQ(BXFaceGetEdges(face_, 10, edges, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 8u);
  EXPECT_THAT(edges[8], IsNull());
  EXPECT_THAT(edges[9], IsNull());

  // A face without holes is the extreme case: the call succeeds with a count of 0, and all four
  // slots must still be cleared.
  BXFaceHandle plain = NewFace(Square(20, 0, 1));
  BXLoopHandle outer = nullptr;
  ASSERT_EQ(BXFaceGetOuterLoop(plain, &outer), BX_RESULT_SUCCESS);
  std::fill(std::begin(loops), std::end(loops), outer);
  EXPECT_EQ(BXFaceGetInnerLoops(plain, 4, loops, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_THAT(loops, Each(IsNull()));
  EXPECT_EQ(BXFaceRelease(&plain), BX_RESULT_SUCCESS);
}

TEST_F(SquareWithHole, ReversingTurnsTheNormalAndKeepsTheArea) {
  EXPECT_TRUE(NormalOf(face_) == (BXVector3d{0, 0, 1}));
  EXPECT_EQ(BXFaceReverse(face_), BX_RESULT_SUCCESS);
  EXPECT_TRUE(NormalOf(face_) == (BXVector3d{0, 0, -1}));
  BXPlane3d plane{};
  EXPECT_EQ(BXFaceGetPlane(face_, &plane), BX_RESULT_SUCCESS);
  // The face lies at z = 0, so reversing flips only the sign of the plane's direction while its
  // last number stays 0.
  EXPECT_TRUE(plane == (BXPlane3d{0, 0, -1, 0}));
  EXPECT_DOUBLE_EQ(AreaOf(face_), 96);
}

// The first triangle goes from its corner along x and then along y, which by the right-hand rule
// gives +z. Swapping the last two points turns it to -z.
TEST_F(FaceCreation, TheNormalFollowsTheOrderOfThePoints) {
  BXFaceHandle up = NewFace({{0, 0, 3}, {1, 0, 3}, {0, 1, 3}});
  BXFaceHandle down = NewFace({{0, 0, 3}, {0, 1, 3}, {1, 0, 3}});
  EXPECT_TRUE(NormalOf(up) == (BXVector3d{0, 0, 1}));
  EXPECT_TRUE(NormalOf(down) == (BXVector3d{0, 0, -1}));
  BXPlane3d plane{};
  EXPECT_EQ(BXFaceGetPlane(up, &plane), BX_RESULT_SUCCESS);
  // The plane satisfies a*x + b*y + c*z + d = 0. With the normal 0, 0, 1 and points at z = 3, that
  // leaves d = -3.
  EXPECT_DOUBLE_EQ(plane.d, -3);
  EXPECT_DOUBLE_EQ(AreaOf(up), 0.5);
  EXPECT_EQ(BXFaceRelease(&up), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&down), BX_RESULT_SUCCESS);
  // Release takes the handle's address and sets the handle to null.
  EXPECT_EQ(up, nullptr);
}

// Points on one line define no plane and enclose no area. The two squares with a raised corner
// show that a small deviation is tolerated: the limit lies somewhere between 0.002 and 0.01, and
// these cases do not pin it down further.
TEST_F(FaceCreation, PointsThatNoPlaneFitsOrThatEncloseNothingGiveNoFace) {
  struct Case {
    const char* what;
    std::vector<BXPoint3d> points;
    BXResult expected;
  };
  const std::vector<Case> cases = {
      {"three points on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, BX_RESULT_FAILED},
      {"a corner 0.01 off the plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.01}, {0, 1, 0}}, BX_RESULT_FAILED},
      {"a corner 0.002 off the plane", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.002}, {0, 1, 0}}, BX_RESULT_SUCCESS},
  };
  for (const Case& creation : cases) {
    SCOPED_TRACE(creation.what);
    BXFaceHandle face = nullptr;
    EXPECT_EQ(BXFaceCreateSimple(&face, creation.points.data(), static_cast<uint32_t>(creation.points.size())),
              creation.expected);
    // A face must come back exactly when success is reported: a refusal leaves the handle null.
    EXPECT_EQ(face != nullptr, creation.expected == BX_RESULT_SUCCESS);
    // Only a face that was made is released, because releasing a null handle is itself refused.
    if (face) {
      EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
    }
  }
}

// A loop input passes to the library only when the call succeeds. After a refusal the caller's
// handle is still set and the caller still has to release it.
TEST_F(FaceCreation, ALoopInputThatCannotBeBuiltIsRefusedAndStaysTheCallers) {
  const std::vector<BXPoint3d> points = Square(0, 0, 1);
  BXFaceHandle face = NewFace(points);
  struct Case {
    const char* what;
    std::vector<uint32_t> indices;
  };
  // Neither call is told how many points there are, so an index is judged by the loop's own number
  // of vertices: 0, 1, 5 makes three vertices, and 5 is out of their range. Two indices are too
  // few for a loop.
  for (const Case& refused : {Case{"two indices", {0, 1}}, Case{"an index beyond the loop's points", {0, 1, 5}}}) {
    SCOPED_TRACE(refused.what);
    BXLoopInputHandle loop = NewLoopInput(refused.indices);
    BXFaceHandle made = nullptr;
    EXPECT_EQ(BXFaceCreate(&made, points.data(), &loop), BX_RESULT_INVALID_OBJECT);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(BXFaceAddInnerLoop(face, points.data(), &loop), BX_RESULT_INVALID_OBJECT);
    // Fatal, because the next two calls need the handle.
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(BXLoopInputAddCurve(loop, 0, 1), BX_RESULT_SUCCESS);  // still a live loop input
    EXPECT_EQ(BXLoopInputRelease(&loop), BX_RESULT_SUCCESS);
  }
  // Starts at 9 so that the 0 must come from the getter. It shows that neither refused hole left
  // anything behind on the face.
  uint32_t holes = 9;
  EXPECT_EQ(BXFaceGetNumInnerLoops(face, &holes), BX_RESULT_SUCCESS);
  EXPECT_EQ(holes, 0u);

  // A set out consumes nothing either.
  BXLoopInputHandle loop = NewLoopInput({0, 1, 2, 3});
  // The out still holds the face made at the start of the test, which is why this is refused
  // although the points and the loop input are good.
  EXPECT_EQ(BXFaceCreate(&face, points.data(), &loop), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_NE(loop, nullptr);
  // A hole without area is refused after the loop input has been read, and stays the caller's.
  const std::vector<BXPoint3d> on_a_line = {{0.2, 0.5, 0}, {0.5, 0.5, 0}, {0.8, 0.5, 0}, {0.6, 0.5, 0}};
  // The four points all lie at y = 0.5 inside the square, and the indices 0 to 3 are valid. The
  // loop input itself is therefore accepted and the failure comes from the missing area, hence
  // BX_RESULT_FAILED where the bad loop inputs gave BX_RESULT_INVALID_OBJECT.
  EXPECT_EQ(BXFaceAddInnerLoop(face, on_a_line.data(), &loop), BX_RESULT_FAILED);
  EXPECT_NE(loop, nullptr);
  EXPECT_EQ(BXLoopInputRelease(&loop), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

TEST_F(FaceCreation, TheLoopsIndicesPlaceItsVerticesAndItsFlagsGoToTheEdges) {
  // The loop visits the points 0, 2, 1, 3: a bow tie would have no plane, this order of a square's corners does.
  const std::vector<BXPoint3d> points = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
  // Followed through the points, the indices give (0,0), (1,0), (1,1), (0,1): a unit square
  // running counter-clockwise, which is where the area of 1 and the normal of +z below come from.
  BXLoopInputHandle loop = NewLoopInput({0, 2, 1, 3});
  // The edge index counts places along the loop, not points in the array. Edge 1 marked here must
  // come back as edges[1] and edge 2 as edges[2], although the points are visited out of order.
  EXPECT_EQ(BXLoopInputEdgeSetSoft(loop, 1, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop, 2, true), BX_RESULT_SUCCESS);
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreate(&face, points.data(), &loop), BX_RESULT_SUCCESS);
  // Success hands the loop input over to the face and clears the caller's handle, so there is
  // nothing left to release here.
  EXPECT_EQ(loop, nullptr);
  EXPECT_DOUBLE_EQ(AreaOf(face), 1);
  EXPECT_TRUE(NormalOf(face) == (BXVector3d{0, 0, 1}));

  BXLoopHandle outer = nullptr;
  ASSERT_EQ(BXFaceGetOuterLoop(face, &outer), BX_RESULT_SUCCESS);
  const std::vector<BXEdgeHandle> edges = ListOf<BXEdgeHandle>(outer, BXLoopGetEdges);
  ASSERT_EQ(edges.size(), 4u);
  std::vector<bool> soft;
  std::vector<bool> smooth;
  for (BXEdgeHandle edge : edges) {
    bool flag = false;
    EXPECT_EQ(BXEdgeGetSoft(edge, &flag), BX_RESULT_SUCCESS);
    soft.push_back(flag);
    EXPECT_EQ(BXEdgeGetSmooth(edge, &flag), BX_RESULT_SUCCESS);
    smooth.push_back(flag);
  }
  // Each flag must be on its own edge alone: soft and smooth are set apart, and neither spreads to
  // the other or to the neighbouring edges.
  EXPECT_THAT(soft, ElementsAre(false, true, false, false));
  EXPECT_THAT(smooth, ElementsAre(false, false, true, false));
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

// Both ends of a range are included and counting goes on past the last edge. On four edges the
// number is (last - first + 4) % 4 + 1: 3 to 0 takes edges 3 and 0, which makes 2, and 2 to 1
// takes 2, 3, 0, 1, which makes all 4.
TEST_F(FaceCreation, CurveRangesWrapAndOneEndingJustBeforeItStartsTakesTheWholeLoop) {
  const std::vector<BXPoint3d> points = Square(0, 0, 1);
  struct Case {
    uint32_t first;
    uint32_t last;
    uint32_t edges;  // in the curve
  };
  for (const Case& range : {Case{3, 0, 2}, Case{1, 2, 2}, Case{2, 1, 4}, Case{0, 3, 4}}) {
    SCOPED_TRACE(testing::Message() << range.first << " to " << range.last);
    // A new loop input for each range, since BXFaceCreate consumes the one it is given.
    BXLoopInputHandle loop = NewLoopInput({0, 1, 2, 3});
    EXPECT_EQ(BXLoopInputAddCurve(loop, range.first, range.last), BX_RESULT_SUCCESS);
    BXFaceHandle face = nullptr;
    ASSERT_EQ(BXFaceCreate(&face, points.data(), &loop), BX_RESULT_SUCCESS);
    BXLoopHandle outer = nullptr;
    ASSERT_EQ(BXFaceGetOuterLoop(face, &outer), BX_RESULT_SUCCESS);
    const std::vector<BXEdgeHandle> edges = ListOf<BXEdgeHandle>(outer, BXLoopGetEdges);
    BXCurveHandle curve = CurveOf(edges[range.first]);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(CurveEdgeCount(curve), range.edges);
    EXPECT_EQ(ListOf<BXEdgeHandle>(curve, BXCurveGetEdges).size(), range.edges);
    // The edges at both ends of the range must return the same curve handle, which shows that a
    // range running past the loop's end is not split into two curves.
    EXPECT_EQ(CurveOf(edges[range.last]), curve);
    EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  }
}

TEST_F(FaceMaterials, ASideWithoutMaterialIsNotAffineAndAMaterialCanBeSetAndCleared) {
  BXFaceHandle face = NewFace(Square(0, 0, 1));
  // Starts as true, so the test shows that the getter writes false even though it reports
  // BX_RESULT_NO_VALUE.
  bool affine = true;
  EXPECT_EQ(BXFaceIsFrontMaterialAffine(face, &affine), BX_RESULT_NO_VALUE);
  EXPECT_FALSE(affine);

  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceSetBackMaterial(face, material), BX_RESULT_SUCCESS);
  BXMaterialHandle back = nullptr;
  EXPECT_EQ(BXFaceGetBackMaterial(face, &back), BX_RESULT_SUCCESS);
  EXPECT_EQ(back, material);
  EXPECT_EQ(BXFaceIsBackMaterialAffine(face, &affine), BX_RESULT_SUCCESS);
  EXPECT_TRUE(affine);
  // Only the back was painted: the two sides hold their materials separately, and the front still
  // has none.
  EXPECT_EQ(BXFaceGetFrontMaterial(face, &back), BX_RESULT_NO_VALUE);

  // Null is a valid argument here and clears the side. It comes before the material's release, so
  // that the face no longer refers to the material by then.
  EXPECT_EQ(BXFaceSetBackMaterial(face, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceGetBackMaterial(face, &back), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

// Unlike BXFaceCreate, which refuses an out that is already set, the UV helper getters overwrite
// it. A caller that passes its only handle to a helper loses the means to release that helper.
TEST_F(FaceMaterials, AUVHelperIsWrittenOverWhateverTheOutHolds) {
  BXFaceHandle face = NewFace(Square(0, 0, 1));
  BXUVHelperHandle first = nullptr;
  ASSERT_EQ(BXFaceGetUVHelper(face, true, false, nullptr, &first), BX_RESULT_SUCCESS);
  ASSERT_NE(first, nullptr);
  // Both variables now hold the first helper. The next call replaces the handle in second, while
  // first keeps the old one, so that each helper can be released once at the end.
  BXUVHelperHandle second = first;
  ASSERT_EQ(BXFaceGetUVHelperWithTextureHandle(face, true, true, nullptr, 0, &second), BX_RESULT_SUCCESS);
  EXPECT_NE(second, first);
  // An untextured side's coordinates are not projective.
  const BXPoint3d corner = {1, 1, 0};
  BXPoint3d uvq{};
  EXPECT_EQ(BXUVHelperGetFrontUVQ(second, &corner, &uvq), BX_RESULT_SUCCESS);
  // The third coordinate is the divisor for u and v. At 1 they can be used as they are.
  EXPECT_DOUBLE_EQ(uvq.z, 1);
  EXPECT_EQ(BXUVHelperRelease(&first), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXUVHelperRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

/// The name of the material that the getter gives for the face's side, or "none".
std::string SideMaterialName(BXFaceHandle face, BXResult (*side)(BXFaceHandle, BXMaterialHandle*)) {
  BXMaterialHandle material = nullptr;
  // Any result but success counts as "none", so a failing getter looks the same as an unpainted
  // side.
  if (side(face, &material) != BX_RESULT_SUCCESS) return "none";
  return TextOf([&](BXStringHandle* text) { return BXMaterialGetName(material, text); }).second;
}

// A damaged file lists "photo", its image's material, with a colorize type that is neither of the two. The check of a
// load finds such a material unsound and drops a face whose back it paints, so no export paints with it; the file's
// sound "Brick" paints the back of the root's face, which then comes back from a save in every version.
TEST_F(FaceMaterials, AMaterialThatALoadFindsUnsoundPaintsNothingAndTheFaceComesBackFromEverySave) {
  const ScopedModel model(std::string(BRIXELON_FUZZ_REGRESSIONS) +
                          "/model_file/use_and_loop_named_only_by_a_relationship.bxm");
  // The materials are picked by name, so the test does not depend on their order in the model.
  BXMaterialHandle photo = nullptr;
  BXMaterialHandle brick = nullptr;
  for (BXMaterialHandle material : ListOf<BXMaterialHandle>(model.get(), BXModelGetMaterials)) {
    const std::string name = TextOf([&](BXStringHandle* text) { return BXMaterialGetName(material, text); }).second;
    if (name == "photo") photo = material;
    if (name == "Brick") brick = material;
  }
  // Both must be found before going on: a null material passed to a face's setter clears the side
  // and succeeds, which would make the refusals below meaningless.
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(brick, nullptr);
  const std::vector<BXFaceHandle> faces = ListOf<BXFaceHandle>(model.entities(), BXEntitiesGetFaces);
  ASSERT_EQ(faces.size(), 1u);
  const BXFaceHandle face = faces[0];
  // Taken before the refused calls and compared after them, to show that a refusal leaves the
  // paint already on the face as it was.
  const std::string front = SideMaterialName(face, BXFaceGetFrontMaterial);
  const std::string back = SideMaterialName(face, BXFaceGetBackMaterial);

  Input input;
  // The triangle goes into the geometry input with no material on either side; the index returned
  // names it in the two geometry input calls below.
  const uint32_t triangle = AddPaintedTriangle(input, nullptr, nullptr);
  BXMaterialInput side{};
  side.material = photo;
  // The unsound material is offered by every route this test knows: the face's two setters, the
  // general drawing element setter, and both sides of a face in a geometry input.
  ExpectRefused({
      {"FaceSetBackMaterial", [&](Outputs&) { return BXFaceSetBackMaterial(face, photo); }, BX_RESULT_FAILED},
      {"FaceSetFrontMaterial", [&](Outputs&) { return BXFaceSetFrontMaterial(face, photo); }, BX_RESULT_FAILED},
      {"DrawingElementSetMaterial",
       [&](Outputs&) { return BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), photo); }, BX_RESULT_FAILED},
      {"GeometryInputFaceSetBackMaterial",
       [&](Outputs&) { return BXGeometryInputFaceSetBackMaterial(input.handle(), triangle, &side); }, BX_RESULT_FAILED},
      {"GeometryInputFaceSetFrontMaterial",
       [&](Outputs&) { return BXGeometryInputFaceSetFrontMaterial(input.handle(), triangle, &side); },
       BX_RESULT_FAILED},
  });
  EXPECT_EQ(SideMaterialName(face, BXFaceGetFrontMaterial), front);
  EXPECT_EQ(SideMaterialName(face, BXFaceGetBackMaterial), back);
  // The input holds no material, so the fill paints nothing.
  ASSERT_EQ(BXEntitiesFill(model.entities(), input.handle(), false), BX_RESULT_SUCCESS);
  // The fill adds its triangle to the same entities as the loaded face, so that face is skipped
  // and only the new one is checked for being unpainted.
  for (BXFaceHandle made : ListOf<BXFaceHandle>(model.entities(), BXEntitiesGetFaces)) {
    if (made == face) continue;
    EXPECT_EQ(SideMaterialName(made, BXFaceGetFrontMaterial), "none");
    EXPECT_EQ(SideMaterialName(made, BXFaceGetBackMaterial), "none");
  }

  // A sound material is still accepted by the same setter that refused the other one. Each version
  // read back below is expected to carry this name.
  ASSERT_EQ(BXFaceSetBackMaterial(face, brick), BX_RESULT_SUCCESS);
  ForEachVersionReadBack(model.get(), [](const ScopedModel& read) {
    const std::vector<BXFaceHandle> kept = ListOf<BXFaceHandle>(read.entities(), BXEntitiesGetFaces);
    // One loaded face and one filled triangle. A fatal failure here leaves only this callback, so
    // kept[0] is not read from an empty list.
    ASSERT_EQ(kept.size(), 2u) << "the face and the filled triangle";
    // Relies on the loaded face coming first in the list, ahead of the triangle that the fill
    // added.
    EXPECT_EQ(SideMaterialName(kept[0], BXFaceGetBackMaterial), "Brick");
  });
}

}  // namespace
