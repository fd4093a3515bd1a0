/*
 * Checks the calls that read an edge use, the pass of one face loop along one edge, on a single
 * right triangle. SetUp builds the face, takes its outer loop and lists the loop's three uses, and
 * the tests compare the handles they get back with those fields. The tests only read, so the face
 * stays as built until TearDown releases it. With no neighbouring face, the expected answers
 * follow from the triangle alone: a ring of three uses, no partners, and two edges, one face and
 * one loop at a vertex.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/topology_outputs.h"

namespace {

/// The uses of a triangle that belongs to no entity list.
class TriangleUses : public LibraryTest {
 protected:
  void SetUp() override {
    // The order of the corners fixes the normal: from the first corner, (0, 0, 4) x (0, 3, 0) =
    // (-12, 0, 0), which is (-1, 0, 0) at unit length. Swapping two corners would turn it to +x
    // and fail the test of the vertex normals.
    face_ = NewFace({{0, 0, 0}, {0, 0, 4}, {0, 3, 0}});
    ASSERT_EQ(BXFaceGetOuterLoop(face_, &loop_), BX_RESULT_SUCCESS);
    uses_ = ListOf<BXEdgeUseHandle>(loop_, BXLoopGetEdgeUses);
    ASSERT_EQ(uses_.size(), 3u);
  }
  // Only the face is released. The loop and the uses were read out of it and get no release of
  // their own here.
  void TearDown() override { EXPECT_EQ(BXFaceRelease(&face_), BX_RESULT_SUCCESS); }

  BXFaceHandle face_ = nullptr;
  BXLoopHandle loop_ = nullptr;
  std::vector<BXEdgeUseHandle> uses_;
};

TEST_F(TriangleUses, RefusesMissingArgumentsInItsOrderAndWritesNothing) {
  const BXEdgeUseHandle use = uses_[0];
  // A row holds a label, the call and the code it must return. A null use must give
  // BX_RESULT_INVALID_OBJECT, and a valid use with a null destination BX_RESULT_NULL_OUTPUT.
  // GetPartners has two destinations, so each is left out in turn while the other is supplied.
  ExpectRefused({
      {"GetEdge, null", [&](Outputs& out) { return BXEdgeUseGetEdge(nullptr, &out.edge); }, BX_RESULT_INVALID_OBJECT},
      {"GetEdge, no out", [&](Outputs&) { return BXEdgeUseGetEdge(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetLoop, null", [&](Outputs& out) { return BXEdgeUseGetLoop(nullptr, &out.loop); }, BX_RESULT_INVALID_OBJECT},
      {"GetLoop, no out", [&](Outputs&) { return BXEdgeUseGetLoop(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetFace, null", [&](Outputs& out) { return BXEdgeUseGetFace(nullptr, &out.face); }, BX_RESULT_INVALID_OBJECT},
      {"GetFace, no out", [&](Outputs&) { return BXEdgeUseGetFace(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumPartners, null", [&](Outputs& out) { return BXEdgeUseGetNumPartners(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumPartners, no out", [&](Outputs&) { return BXEdgeUseGetNumPartners(use, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetPartners, null", [&](Outputs& out) { return BXEdgeUseGetPartners(nullptr, 3, out.edge_uses, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetPartners, no array", [&](Outputs& out) { return BXEdgeUseGetPartners(use, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetPartners, no count", [&](Outputs& out) { return BXEdgeUseGetPartners(use, 3, out.edge_uses, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"IsReversed, null", [&](Outputs& out) { return BXEdgeUseIsReversed(nullptr, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"IsReversed, no out", [&](Outputs&) { return BXEdgeUseIsReversed(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetPrevious, null", [&](Outputs& out) { return BXEdgeUseGetPrevious(nullptr, &out.edge_use); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNext, no out", [&](Outputs&) { return BXEdgeUseGetNext(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetStartVertex, null", [&](Outputs& out) { return BXEdgeUseGetStartVertex(nullptr, &out.vertex); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEndVertex, no out", [&](Outputs&) { return BXEdgeUseGetEndVertex(use, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetStartVertexNormal, null", [&](Outputs& out) { return BXEdgeUseGetStartVertexNormal(nullptr, &out.vector); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEndVertexNormal, no out", [&](Outputs&) { return BXEdgeUseGetEndVertexNormal(use, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  });
}

TEST_F(TriangleUses, NextAndPreviousWalkTheLoopRoundInOppositeDirections) {
  for (const BXEdgeUseHandle first : uses_) {
    BXEdgeUseHandle forward = first;
    BXEdgeUseHandle backward = first;
    for (int step = 0; step < 3; ++step) {
      ASSERT_EQ(BXEdgeUseGetNext(forward, &forward), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXEdgeUseGetPrevious(backward, &backward), BX_RESULT_SUCCESS);
      // Coming back after three steps is not enough, since a call that returned its own argument
      // would pass too. After one step from uses_[0], forward must have left it, and backward must
      // be on a different use from forward.
      if (step == 0) {
        EXPECT_NE(forward, first);
        EXPECT_NE(forward, backward);
      }
    }
    EXPECT_EQ(forward, first);
    EXPECT_EQ(backward, first);
  }
  // The walk above would also pass with the two directions exchanged. This ties next to the order
  // in which the loop lists its uses.
  BXEdgeUseHandle next = nullptr;
  EXPECT_EQ(BXEdgeUseGetNext(uses_[0], &next), BX_RESULT_SUCCESS);
  EXPECT_EQ(next, uses_[1]);
}

TEST_F(TriangleUses, EachUseKnowsItsLoopFaceAndEnds) {
  for (size_t index = 0; index < uses_.size(); ++index) {
    const BXEdgeUseHandle use = uses_[index];
    BXLoopHandle loop = nullptr;
    BXFaceHandle face = nullptr;
    EXPECT_EQ(BXEdgeUseGetLoop(use, &loop), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeUseGetFace(use, &face), BX_RESULT_SUCCESS);
    EXPECT_EQ(loop, loop_);
    EXPECT_EQ(face, face_);
    // The end of a use is where the next one starts.
    BXVertexHandle end = nullptr;
    BXVertexHandle next_start = nullptr;
    EXPECT_EQ(BXEdgeUseGetEndVertex(use, &end), BX_RESULT_SUCCESS);
    // The remainder closes the ring: for index 2 the next use is (2 + 1) % 3 = 0.
    EXPECT_EQ(BXEdgeUseGetStartVertex(uses_[(index + 1) % uses_.size()], &next_start), BX_RESULT_SUCCESS);
    EXPECT_EQ(end, next_start);
    // Starts as true, so a call that reports success without writing the flag fails the check.
    bool reversed = true;
    EXPECT_EQ(BXEdgeUseIsReversed(use, &reversed), BX_RESULT_SUCCESS);
    EXPECT_FALSE(reversed);
    EXPECT_EQ(BXEdgeUseFromEntity(BXEdgeUseToEntity(use)), use);
  }
}

TEST_F(TriangleUses, AnEdgeOfOneFaceHasNoPartners) {
  // Starts at a wrong value, so the zero must come from the call.
  uint32_t count = 9;
  EXPECT_EQ(BXEdgeUseGetNumPartners(uses_[0], &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  // Filled with real uses beforehand, so that a write into the array shows even though the count
  // is 0. Having no partners is a success, not an error.
  BXEdgeUseHandle partners[2] = {uses_[1], uses_[2]};
  EXPECT_EQ(BXEdgeUseGetPartners(uses_[0], 2, partners, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(partners[0], uses_[1]);  // left as it was

  BXEdgeHandle edge = nullptr;
  EXPECT_EQ(BXEdgeUseGetEdge(uses_[0], &edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetNumFaces(edge, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_THAT(ListOf<BXFaceHandle>(edge, BXEdgeGetFaces), testing::ElementsAre(face_));
}

TEST_F(TriangleUses, AFaceInNoEntityListGivesItsOwnNormalAtEveryVertex) {
  const BXVector3d normal = {-1, 0, 0};
  BXVector3d face_normal{};
  ASSERT_EQ(BXFaceGetNormal(face_, &face_normal), BX_RESULT_SUCCESS);
  // The comparison is exact, without a tolerance, and it stops the test here if the face itself
  // has another normal, as the vertex checks below would then mean nothing.
  ASSERT_TRUE(face_normal == normal);
  for (const BXEdgeUseHandle use : uses_) {
    BXVector3d at_start{};
    BXVector3d at_end{};
    EXPECT_EQ(BXEdgeUseGetStartVertexNormal(use, &at_start), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEdgeUseGetEndVertexNormal(use, &at_end), BX_RESULT_SUCCESS);
    EXPECT_TRUE(at_start == normal);
    EXPECT_TRUE(at_end == normal);
  }
}

TEST_F(TriangleUses, TheVerticesOfTheFaceKnowItAndItsLoop) {
  // In a lone triangle two edges meet at a corner, and both belong to the same face and loop. Face
  // and loop must therefore be listed once, not once for each edge.
  for (const BXVertexHandle vertex : ListOf<BXVertexHandle>(face_, BXFaceGetVertices)) {
    uint32_t count = 0;
    EXPECT_EQ(BXVertexGetNumEdges(vertex, &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(BXVertexGetNumFaces(vertex, &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(BXVertexGetNumLoops(vertex, &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_THAT(ListOf<BXFaceHandle>(vertex, BXVertexGetFaces), testing::ElementsAre(face_));
    EXPECT_THAT(ListOf<BXLoopHandle>(vertex, BXVertexGetLoops), testing::ElementsAre(loop_));
  }
}

}  // namespace
