/*
 * Checks the result codes and the ownership rules of the geometry input and loop input exports. A
 * table of calls that lack an object or an output runs first, one test per row, and needs no live
 * object. The fixture tests then work on a real geometry input and a real loop. They fix the order
 * in which arguments are checked, the edges a loop accepts, and the moment a loop passes from the
 * caller to a face. Teardown relies on that last rule: a loop that was consumed has a null handle
 * and is not released again.
 */
#include "brixelon/geometry_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table. The call sits in a function object so that it runs inside the test body,
// not while the table is being built.
struct Case {
  std::string call;
  std::function<BXResult()> run;
  BXResult expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the call's name for a failing row;
// without it the parameter would show up as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.call; }

class GeometryInputNullArguments : public testing::TestWithParam<Case> {};

// Handles that a case may fill; each case checks that they come back untouched.
BXGeometryInputHandle set_geometry = reinterpret_cast<BXGeometryInputHandle>(0x1234);
// These two live at namespace scope so that the captureless lambdas can take their addresses. The
// values are mere markers and point to no object.
BXLoopInputHandle set_loop = reinterpret_cast<BXLoopInputHandle>(0x5678);

// Where a row passes a null object together with a null argument, the expected code also fixes the
// order. AddVertex(null, null) gives INVALID_OBJECT and not NULL_INPUT, so the object is checked
// first. The Release rows tell two cases apart: no pointer to a handle is NULL_INPUT, a pointer to
// a null handle is INVALID_OBJECT.
std::vector<Case> NullArgumentCases() {
  // Static, because the lambdas run after this function has returned and still need an address to
  // pass.
  static BXGeometryInputHandle no_geometry = nullptr;
  static BXLoopInputHandle no_loop = nullptr;
  static const BXPoint3d point{};
  static const BXMaterialInput material{};
  // Captured by value, so the rows keep their own null handles once these locals are gone.
  const BXGeometryInputHandle g = nullptr;
  const BXLoopInputHandle l = nullptr;
  return {
      {"GeometryInputCreate(null)", [] { return BXGeometryInputCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GeometryInputCreate(set)", [] { return BXGeometryInputCreate(&set_geometry); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"GeometryInputRelease(null)", [] { return BXGeometryInputRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"GeometryInputRelease(&null)", [] { return BXGeometryInputRelease(&no_geometry); }, BX_RESULT_INVALID_OBJECT},
      {"GeometryInputAddVertex", [=] { return BXGeometryInputAddVertex(g, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GeometryInputSetVertices", [=] { return BXGeometryInputSetVertices(g, 1, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputCreate(null)", [] { return BXLoopInputCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"LoopInputCreate(set)", [] { return BXLoopInputCreate(&set_loop); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"LoopInputRelease(null)", [] { return BXLoopInputRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"LoopInputRelease(&null)", [] { return BXLoopInputRelease(&no_loop); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputAddVertexIndex", [=] { return BXLoopInputAddVertexIndex(l, 0); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputEdgeSetHidden", [=] { return BXLoopInputEdgeSetHidden(l, 0, true); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputEdgeSetSoft", [=] { return BXLoopInputEdgeSetSoft(l, 0, true); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputEdgeSetSmooth", [=] { return BXLoopInputEdgeSetSmooth(l, 0, true); }, BX_RESULT_INVALID_OBJECT},
      {"LoopInputAddCurve", [=] { return BXLoopInputAddCurve(l, 0, 0); }, BX_RESULT_INVALID_OBJECT},
      {"GeometryInputAddFace", [=] { return BXGeometryInputAddFace(g, nullptr, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GeometryInputFaceSetReverse", [=] { return BXGeometryInputFaceSetReverse(g, 0, true); },
       BX_RESULT_INVALID_OBJECT},
      {"GeometryInputFaceSetLayer", [=] { return BXGeometryInputFaceSetLayer(g, 0, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GeometryInputFaceAddInnerLoop", [=] { return BXGeometryInputFaceAddInnerLoop(g, 0, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GeometryInputFaceSetFrontMaterial", [=] { return BXGeometryInputFaceSetFrontMaterial(g, 0, &material); },
       BX_RESULT_INVALID_OBJECT},
      {"GeometryInputFaceSetBackMaterial", [=] { return BXGeometryInputFaceSetBackMaterial(g, 0, &material); },
       BX_RESULT_INVALID_OBJECT},
      {"GeometryInputAddVertex(point)", [=] { return BXGeometryInputAddVertex(g, &point); }, BX_RESULT_INVALID_OBJECT},
  };
}

// The two marker handles are shared by the rows, so comparing them after each call ties an
// overwritten output to the row that caused it.
TEST_P(GeometryInputNullArguments, GiveTheirCodeAndLeaveOutputsAlone) {
  EXPECT_EQ(GetParam().run(), GetParam().expected);
  EXPECT_EQ(set_geometry, reinterpret_cast<BXGeometryInputHandle>(0x1234));
  EXPECT_EQ(set_loop, reinterpret_cast<BXLoopInputHandle>(0x5678));
}

// No name generator is given, so the tests are numbered by row; inserting a row shifts the numbers
// of those after it.
INSTANTIATE_TEST_SUITE_P(Exports, GeometryInputNullArguments, testing::ValuesIn(NullArgumentCases()));

// A geometry input and a loop input that each test releases.
class GeometryInputTest : public testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs and may then meet a null
  // loop.
  void SetUp() override {
    ASSERT_EQ(BXGeometryInputCreate(&geometry_), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXLoopInputCreate(&loop_), BX_RESULT_SUCCESS);
  }
  void TearDown() override {
    // The loop is null once a face has taken it, and releasing a null handle would give
    // INVALID_OBJECT.
    if (loop_) {
      EXPECT_EQ(BXLoopInputRelease(&loop_), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXGeometryInputRelease(&geometry_), BX_RESULT_SUCCESS);
    EXPECT_EQ(geometry_, nullptr);
  }
  // A fatal assertion in this helper ends the helper alone; the calling test goes on.
  void AddIndices(std::initializer_list<uint32_t> indices) {
    for (uint32_t index : indices) ASSERT_EQ(BXLoopInputAddVertexIndex(loop_, index), BX_RESULT_SUCCESS);
  }

  BXGeometryInputHandle geometry_ = nullptr;
  BXLoopInputHandle loop_ = nullptr;
};

// The order is the object, then the other inputs, then the face index. The geometry has no face at
// all, so index 0 is out of range throughout and shows up as soon as the earlier checks pass.
TEST_F(GeometryInputTest, InputChecksComeAfterTheObjectAndBeforeTheFaceIndex) {
  const BXMaterialInput material{};
  BXLoopInputHandle no_loop = nullptr;
  EXPECT_EQ(BXGeometryInputAddVertex(geometry_, nullptr), BX_RESULT_NULL_INPUT);
  // A count of 0 does not excuse a null array.
  EXPECT_EQ(BXGeometryInputSetVertices(geometry_, 0, nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXGeometryInputAddFace(geometry_, nullptr, nullptr), BX_RESULT_NULL_INPUT);
  // A pointer to a null loop counts as a bad object, whereas no pointer at all, one line up,
  // counts as a missing input.
  EXPECT_EQ(BXGeometryInputAddFace(geometry_, &no_loop, nullptr), BX_RESULT_INVALID_OBJECT);
  // No face exists, so each of these would give 8 if it looked at the face index first.
  EXPECT_EQ(BXGeometryInputFaceSetLayer(geometry_, 0, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXGeometryInputFaceAddInnerLoop(geometry_, 0, nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXGeometryInputFaceAddInnerLoop(geometry_, 0, &no_loop), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(geometry_, 0, nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXGeometryInputFaceSetBackMaterial(geometry_, 0, nullptr), BX_RESULT_NULL_INPUT);
  // With a valid material the check finally reaches the face index.
  EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(geometry_, 0, &material), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXGeometryInputFaceSetReverse(geometry_, 0, true), BX_RESULT_OUT_OF_RANGE);
}

TEST_F(GeometryInputTest, ALoopRefusesARepeatedIndexAndEdgesItDoesNotHave) {
  // An empty loop has no edges, so even index 0 is refused.
  EXPECT_EQ(BXLoopInputEdgeSetHidden(loop_, 0, true), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXLoopInputEdgeSetSoft(loop_, 0, true), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop_, 0, true), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXLoopInputAddCurve(loop_, 0, 0), BX_RESULT_OUT_OF_RANGE);
  // Three indices make three edges, 0 to 2, the last one closing the loop.
  AddIndices({4, 7, 9});
  EXPECT_EQ(BXLoopInputAddVertexIndex(loop_, 7), BX_RESULT_INVALID_OBJECT);
  // The refused index added no edge: edge 3 still does not exist.
  EXPECT_EQ(BXLoopInputEdgeSetHidden(loop_, 3, true), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop_, 2, true), BX_RESULT_SUCCESS);
  // Both numbers are held to the range 0 to 2, but the second may be smaller than the first: 2
  // then 0 is accepted, while a 3 in either place is refused.
  EXPECT_EQ(BXLoopInputAddCurve(loop_, 2, 0), BX_RESULT_SUCCESS);  // runs past the end
  EXPECT_EQ(BXLoopInputAddCurve(loop_, 0, 3), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(BXLoopInputAddCurve(loop_, 3, 0), BX_RESULT_OUT_OF_RANGE);
}

TEST_F(GeometryInputTest, AddingAFaceConsumesTheLoopAndAFailedCallKeepsIt) {
  AddIndices({0, 1, 2});
  // The index output is optional. The geometry has no positions here, so adding a face does not
  // check the loop's indices against them.
  EXPECT_EQ(BXGeometryInputAddFace(geometry_, &loop_, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(loop_, nullptr);

  // The handle must be null at this point, as it is after the face took the loop; creating into a
  // set handle is refused.
  ASSERT_EQ(BXLoopInputCreate(&loop_), BX_RESULT_SUCCESS);
  AddIndices({0, 1, 2});
  uint32_t index = 99;
  EXPECT_EQ(BXGeometryInputAddFace(geometry_, &loop_, &index), BX_RESULT_SUCCESS);
  // Face indices count from 0, and the first face took 0 although nobody asked for its index.
  EXPECT_EQ(index, 1u);

  ASSERT_EQ(BXLoopInputCreate(&loop_), BX_RESULT_SUCCESS);
  AddIndices({3, 4, 5});
  const BXLoopInputHandle hole = loop_;
  // Faces 0 and 1 exist, so 2 is the first index out of range.
  EXPECT_EQ(BXGeometryInputFaceAddInnerLoop(geometry_, 2, &loop_), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(loop_, hole);
  EXPECT_EQ(BXLoopInputAddVertexIndex(loop_, 6), BX_RESULT_SUCCESS);  // still alive and the caller's
  EXPECT_EQ(BXGeometryInputFaceAddInnerLoop(geometry_, 1, &loop_), BX_RESULT_SUCCESS);
  EXPECT_EQ(loop_, nullptr);
}

}  // namespace
