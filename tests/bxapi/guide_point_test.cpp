/*
 * Checks guide points: the refused calls, the values a new point starts with, and the casts that
 * tell it from a guide line. The fixture makes one point at (1, 2, 3) for each test and releases
 * it afterwards. The table works on local copies of that handle or on null ones, so the fixture's
 * point survives it.
 */
#include "brixelon/guide_point.h"

#include <gtest/gtest.h>

#include "brixelon/guide_line.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

class GuidePointTest : public InitializedLibraryTest {
 protected:
  // The expectation does not stop a test when creation fails; the handle would then still be null
  // in the body.
  GuidePointTest() { EXPECT_EQ(BXGuidePointCreate(&point_, &kPosition), BX_RESULT_SUCCESS); }
  ~GuidePointTest() override { BXGuidePointRelease(&point_); }

  // Static, so that lambdas without a capture can pass its address.
  static constexpr BXPoint3d kPosition{1, 2, 3};
  BXGuidePointHandle point_ = nullptr;
};

TEST_F(GuidePointTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXGuidePointHandle g = point_;
  // Hands a prefilled point to a getter and reports whether it is still filled afterwards. Both
  // position getters share it.
  const auto position = [](auto get) {
    BXPoint3d out = Filled<BXPoint3d>();
    const BXResult result = get(&out);
    return Outcome{result, IsFilled(out)};
  };
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXGuidePointCreate(nullptr, &kPosition), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // The call gets a copy of the live handle, and the comparison shows that the copy was not
         // replaced. The position is null too, so the set output is reported ahead of the missing
         // input.
         BXGuidePointHandle out = g;
         return Outcome{BXGuidePointCreate(&out, nullptr), out == g};
       }},
      {"Create(position null)", BX_RESULT_NULL_INPUT,
       [] {
         BXGuidePointHandle out = nullptr;
         // A failed creation must leave the output null, or a caller might take it for a point it
         // has to release.
         return Outcome{BXGuidePointCreate(&out, nullptr), out == nullptr};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXGuidePointRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXGuidePointHandle none = nullptr;
         return Outcome{BXGuidePointRelease(&none), true};
       }},
      {"GetPosition(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         // With both arguments null the output is the one reported, so these getters check it
         // before the point. The next row gives a real output and so reaches the check of the
         // object.
         return Outcome{BXGuidePointGetPosition(nullptr, nullptr), true};
       }},
      {"GetPosition(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return position([](BXPoint3d* out) { return BXGuidePointGetPosition(nullptr, out); }); }},
      {"GetFromPosition(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXGuidePointGetFromPosition(nullptr, nullptr), true};
       }},
      {"GetFromPosition(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return position([](BXPoint3d* out) { return BXGuidePointGetFromPosition(nullptr, out); }); }},
      {"GetDisplayAsLine(both null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXGuidePointGetDisplayAsLine(nullptr, nullptr), true};
       }},
      {"GetDisplayAsLine(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BoolOutput out;
         return Outcome{BXGuidePointGetDisplayAsLine(nullptr, out.get()), out.IsUntouched()};
       }},
  });
}

TEST_F(GuidePointTest, ANewGuidePointStandsAtItsPositionFromTheOriginWithoutALine) {
  // The starting values differ from the expected ones. From begins at (1, 1, 1), whose sum is 3,
  // and the flag below begins as true, so a getter that wrote nothing would be caught.
  BXPoint3d position{}, from{1, 1, 1};
  bool as_line = true;
  ASSERT_EQ(BXGuidePointGetPosition(point_, &position), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuidePointGetFromPosition(point_, &from), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuidePointGetDisplayAsLine(point_, &as_line), BX_RESULT_SUCCESS);
  EXPECT_EQ(position.x, 1);
  EXPECT_EQ(position.y, 2);
  EXPECT_EQ(position.z, 3);
  EXPECT_EQ(from.x + from.y + from.z, 0);
  EXPECT_FALSE(as_line);
}

// Points and lines share the entity and drawing element handles, so the type of the handle says
// nothing about the object. The casts down must look at the object itself: they return the same
// handle for the right kind and null for the other.
TEST_F(GuidePointTest, DownCastsTellGuidePointsFromGuideLines) {
  BXGuideLineHandle line = nullptr;
  const BXPoint3d start{0, 0, 0}, end{0, 0, 5};
  ASSERT_EQ(BXGuideLineCreateFinite(&line, &start, &end), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGuidePointFromEntity(BXGuidePointToEntity(point_)), point_);
  EXPECT_EQ(BXGuidePointFromDrawingElement(BXGuidePointToDrawingElement(point_)), point_);
  EXPECT_EQ(BXGuidePointFromEntity(BXGuideLineToEntity(line)), nullptr);
  EXPECT_EQ(BXGuidePointFromDrawingElement(BXGuideLineToDrawingElement(line)), nullptr);
  // The same test the other way round, a point offered to the guide line cast.
  EXPECT_EQ(BXGuideLineFromDrawingElement(BXGuidePointToDrawingElement(point_)), nullptr);
  EXPECT_EQ(BXGuideLineFromEntity(BXGuideLineToEntity(line)), line);
  // The line belongs to this test; the fixture releases just the point.
  BXGuideLineRelease(&line);
}

}  // namespace
