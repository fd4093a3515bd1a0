/*
 * Checks what a loop reports about itself: its vertices, edges and edge uses, its winding, its
 * convexity, and whether it is the outer loop. One fixture makes a unit square and takes the outer
 * loop from it; the loop is not released separately, only the face is. Tests that need another
 * shape build their own face and release it at the end. The three lists are compared index by
 * index, because the entries at one index have to belong together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/topology_outputs.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// The unit square, counter-clockwise about +z, and its outer loop.
class SquareLoop : public LibraryTest {
 protected:
  // The work is in SetUp because ASSERT macros return from a void function and so cannot stand in
  // a constructor. A fatal failure here also keeps the test body from running with a null loop.
  void SetUp() override {
    face_ = NewFace(Square(0, 0, 1));
    ASSERT_EQ(BXFaceGetOuterLoop(face_, &loop_), BX_RESULT_SUCCESS);
    ASSERT_NE(loop_, nullptr);
  }
  // Expects the release to succeed, so a test must not release face_ itself.
  void TearDown() override { EXPECT_EQ(BXFaceRelease(&face_), BX_RESULT_SUCCESS); }

  BXFaceHandle face_ = nullptr;
  BXLoopHandle loop_ = nullptr;
};

// Has no face ready, for tests whose loops are not the plain square.
class LoopMarks : public LibraryTest {};

TEST_F(SquareLoop, RefusesMissingArgumentsInItsOrderAndWritesNothing) {
  const BXVector3d up = {0, 0, 1};
  // A genuine edge of this loop, so a row that passes it is refused for its other argument alone.
  const BXEdgeHandle edge = ListOf<BXEdgeHandle>(loop_, BXLoopGetEdges)[0];
  // A second face apart from the first, from 5 to 6 in x. It supplies an edge that exists but is
  // not in this loop, and a face output that is already set.
  BXFaceHandle other = NewFace(Square(5, 0, 1));
  const BXEdgeHandle edge_of_other = ListOf<BXEdgeHandle>(other, BXFaceGetEdges)[0];
  // The codes tell the kinds of argument apart: a missing loop or edge is an invalid object, a
  // missing direction a null input, a missing place to write a null output. An edge that is valid
  // but belongs to another loop is a plain failure.
  ExpectRefused({
      {"GetNumVertices, null", [&](Outputs& out) { return BXLoopGetNumVertices(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumVertices, no out", [&](Outputs&) { return BXLoopGetNumVertices(loop_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetVertices, null", [&](Outputs& out) { return BXLoopGetVertices(nullptr, 3, out.vertices, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetVertices, no count", [&](Outputs& out) { return BXLoopGetVertices(loop_, 3, out.vertices, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetEdges, no array and no capacity",
       [&](Outputs& out) { return BXLoopGetEdges(loop_, 0, nullptr, &out.count); }, BX_RESULT_NULL_OUTPUT},
      {"GetEdgeUses, null", [&](Outputs& out) { return BXLoopGetEdgeUses(nullptr, 3, out.edge_uses, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetWinding, null", [&](Outputs& out) { return BXLoopGetWinding(nullptr, &up, &out.winding); },
       BX_RESULT_INVALID_OBJECT},
      {"GetWinding, no direction", [&](Outputs& out) { return BXLoopGetWinding(loop_, nullptr, &out.winding); },
       BX_RESULT_NULL_INPUT},
      {"GetWinding, no out", [&](Outputs&) { return BXLoopGetWinding(loop_, &up, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"IsEdgeReversed, null", [&](Outputs& out) { return BXLoopIsEdgeReversed(nullptr, edge, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"IsEdgeReversed, no edge", [&](Outputs& out) { return BXLoopIsEdgeReversed(loop_, nullptr, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"IsEdgeReversed, no out", [&](Outputs&) { return BXLoopIsEdgeReversed(loop_, edge, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"IsEdgeReversed, an edge of another face",
       [&](Outputs& out) { return BXLoopIsEdgeReversed(loop_, edge_of_other, &out.flag); }, BX_RESULT_FAILED},
      {"GetFace, null", [&](Outputs& out) { return BXLoopGetFace(nullptr, &out.face); }, BX_RESULT_INVALID_OBJECT},
      {"GetFace, no out", [&](Outputs&) { return BXLoopGetFace(loop_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetFace, out set", [&](Outputs&) { return BXLoopGetFace(loop_, &other); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"IsConvex, null", [&](Outputs& out) { return BXLoopIsConvex(nullptr, &out.flag); }, BX_RESULT_INVALID_OBJECT},
      {"IsConvex, no out", [&](Outputs&) { return BXLoopIsConvex(loop_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"IsOuterLoop, null", [&](Outputs& out) { return BXLoopIsOuterLoop(nullptr, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"IsOuterLoop, no out", [&](Outputs&) { return BXLoopIsOuterLoop(loop_, nullptr); }, BX_RESULT_NULL_OUTPUT},
  });
  // Had GetFace written over this handle, the call would release face_ here, and TearDown would
  // then be left with a released face.
  EXPECT_EQ(BXFaceRelease(&other), BX_RESULT_SUCCESS);
}

// Winding depends on the direction it is asked about: the same loop gives opposite answers for
// opposite vectors, with nothing in the loop changed.
TEST_F(SquareLoop, WindsCounterClockwiseAboutUpAndClockwiseAboutDown) {
  const BXVector3d up = {0, 0, 1};
  const BXVector3d down = {0, 0, -1};
  BXLoopWinding winding{};
  EXPECT_EQ(BXLoopGetWinding(loop_, &up, &winding), BX_RESULT_SUCCESS);
  EXPECT_EQ(winding, BX_LOOP_WINDING_COUNTER_CLOCKWISE);
  EXPECT_EQ(BXLoopGetWinding(loop_, &down, &winding), BX_RESULT_SUCCESS);
  EXPECT_EQ(winding, BX_LOOP_WINDING_CLOCKWISE);
}

TEST_F(SquareLoop, ItsListsFollowTheLoopAndLeaveTheSpareSlotsAlone) {
  uint32_t count = 0;
  EXPECT_EQ(BXLoopGetNumVertices(loop_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  const std::vector<BXVertexHandle> vertices = ListOf<BXVertexHandle>(loop_, BXLoopGetVertices);
  const std::vector<BXEdgeUseHandle> uses = ListOf<BXEdgeUseHandle>(loop_, BXLoopGetEdgeUses);
  const std::vector<BXEdgeHandle> edges = ListOf<BXEdgeHandle>(loop_, BXLoopGetEdges);
  ASSERT_EQ(vertices.size(), 4u);
  ASSERT_EQ(uses.size(), 4u);
  ASSERT_EQ(edges.size(), 4u);
  std::vector<BXPoint3d> corners;
  // Walks the lists side by side: the use at index 1, for example, has to start at vertex 1 and
  // lie on edge 1.
  for (size_t index = 0; index < 4; ++index) {
    BXVertexHandle start = nullptr;
    BXEdgeHandle edge = nullptr;
    EXPECT_EQ(BXEdgeUseGetStartVertex(uses[index], &start), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeUseGetEdge(uses[index], &edge), BX_RESULT_SUCCESS);
    EXPECT_EQ(start, vertices[index]);
    EXPECT_EQ(edge, edges[index]);
    BXPoint3d corner{};
    EXPECT_EQ(BXVertexGetPosition(vertices[index], &corner), BX_RESULT_SUCCESS);
    corners.push_back(corner);
  }
  // The match is by order, so the loop has to begin at the corner that was given first, not merely
  // run through the same cycle.
  EXPECT_THAT(corners, ElementsAreArray(Square(0, 0, 1)));

  BXVertexHandle listed[10];
  // The last vertex marks the slots. A capacity of 2 yields only vertices 0 and 1, so a mark still
  // in slot 2 shows that the call stopped there.
  std::fill(std::begin(listed), std::end(listed), vertices[3]);
  // Too little room is no error: the list is cut short, and the count is the 2 that were written,
  // not the 4 that exist.
  EXPECT_EQ(BXLoopGetVertices(loop_, 2, listed, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(listed[0], vertices[0]);
  EXPECT_EQ(listed[1], vertices[1]);
  EXPECT_EQ(listed[2], vertices[3]);
  EXPECT_EQ(BXLoopGetVertices(loop_, 10, listed, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  // Slot 3 now rightly holds the last vertex, which is also the mark, so the check of untouched
  // slots begins at 4.
  EXPECT_THAT(std::vector<BXVertexHandle>(listed + 4, listed + 10), testing::Each(vertices[3]));

  // With an array but no capacity the call succeeds, replaces the 7 by 0 and leaves the slot
  // alone. The same capacity with a null array is refused in the test of missing arguments.
  BXEdgeHandle none[1] = {edges[2]};
  count = 7;
  EXPECT_EQ(BXLoopGetEdges(loop_, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(none[0], edges[2]);
}

TEST_F(SquareLoop, KnowsItsFaceItsMarksAndTheDirectionOfItsEdges) {
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXLoopGetFace(loop_, &face), BX_RESULT_SUCCESS);
  EXPECT_EQ(face, face_);
  bool mark = false;
  EXPECT_EQ(BXLoopIsConvex(loop_, &mark), BX_RESULT_SUCCESS);
  EXPECT_TRUE(mark);
  EXPECT_EQ(BXLoopIsOuterLoop(loop_, &mark), BX_RESULT_SUCCESS);
  EXPECT_TRUE(mark);
  EXPECT_EQ(BXLoopFromEntity(BXLoopToEntity(loop_)), loop_);

  // The loop runs along every edge the way the edge runs, so each edge starts where its use does.
  for (BXEdgeUseHandle use : ListOf<BXEdgeUseHandle>(loop_, BXLoopGetEdgeUses)) {
    BXEdgeHandle edge = nullptr;
    BXVertexHandle use_start = nullptr;
    BXVertexHandle edge_start = nullptr;
    EXPECT_EQ(BXEdgeUseGetEdge(use, &edge), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeUseGetStartVertex(use, &use_start), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeGetStartVertex(edge, &edge_start), BX_RESULT_SUCCESS);
    // Starts as true, so a call that wrote nothing would fail below wherever use and edge begin at
    // the same vertex.
    bool reversed = true;
    EXPECT_EQ(BXLoopIsEdgeReversed(loop_, edge, &reversed), BX_RESULT_SUCCESS);
    EXPECT_EQ(reversed, use_start != edge_start);
  }
}

TEST_F(LoopMarks, AnLShapedLoopIsNotConvex) {
  // The corner at (1, 1) makes the shape concave: the loop arrives there heading towards -x and
  // leaves towards +y, a right turn, while the other five corners turn left.
  BXFaceHandle face = NewFace({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  BXLoopHandle loop = nullptr;
  ASSERT_EQ(BXFaceGetOuterLoop(face, &loop), BX_RESULT_SUCCESS);
  bool convex = true;
  EXPECT_EQ(BXLoopIsConvex(loop, &convex), BX_RESULT_SUCCESS);
  EXPECT_FALSE(convex);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

TEST_F(LoopMarks, AHoleIsReversedAgainstItsEdges) {
  BXFaceHandle face = NewFace(Square(0, 0, 10));
  // The hole spans 4 to 6 on both axes, well inside the outer square from 0 to 10, so the two
  // loops share no edge.
  AddHole(face, Square(4, 4, 2));
  const std::vector<BXLoopHandle> holes = ListOf<BXLoopHandle>(face, BXFaceGetInnerLoops);
  ASSERT_EQ(holes.size(), 1u);
  // The hole's points ran counter-clockwise, so its edges do; the hole itself runs the other way.
  std::vector<bool> reversed;
  for (BXEdgeHandle edge : ListOf<BXEdgeHandle>(holes[0], BXLoopGetEdges)) {
    bool flag = false;
    EXPECT_EQ(BXLoopIsEdgeReversed(holes[0], edge, &flag), BX_RESULT_SUCCESS);
    reversed.push_back(flag);
  }
  // Also fixes the number of edges at four, so an empty list could not pass.
  EXPECT_THAT(reversed, ElementsAre(true, true, true, true));
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
}

}  // namespace
