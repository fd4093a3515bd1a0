/*
 * Checks guide lines, both the finite kind made from two points and the infinite kind made from a
 * point and a direction. One table covers the refused calls, with small helpers that also report
 * whether the outputs stayed as they were. The second test reads back a line of each kind and
 * shows that the returned direction means something different for each.
 */
#include "brixelon/guide_line.h"

#include <gtest/gtest.h>

#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

// Constants at namespace scope can be used, and their addresses taken, in lambdas that capture
// nothing.
constexpr BXPoint3d kOrigin{0, 0, 0};
constexpr BXPoint3d kStart{1, 2, 3};
// Five units long on purpose, so that scaling to unit length is visible.
constexpr BXVector3d kDirection{0, 0, 5};

class GuideLine : public InitializedLibraryTest {};

TEST_F(GuideLine, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXGuideLineHandle line = nullptr;
  ASSERT_EQ(BXGuideLineCreateFinite(&line, &kOrigin, &kStart), BX_RESULT_SUCCESS);
  // Runs a create call on a local copy of the starting handle and reports whether the copy still
  // holds it. Starting from null covers bad inputs, starting from the live line covers an output
  // that is already set.
  const auto create = [&](auto make, BXGuideLineHandle initial) {
    BXGuideLineHandle out = initial;
    const BXResult result = make(&out);
    return Outcome{result, out == initial};
  };
  // Each flag set to false replaces one output with null. The outcome requires the remaining
  // outputs to be untouched, so GetData must check its three pointers before it writes through one
  // of them.
  const auto data = [](BXGuideLineHandle guide, bool start, bool direction, bool infinite) {
    BXPoint3d s = Filled<BXPoint3d>();
    BXVector3d d = Filled<BXVector3d>();
    BoolOutput i;
    const BXResult result =
        BXGuideLineGetData(guide, start ? &s : nullptr, direction ? &d : nullptr, infinite ? i.get() : nullptr);
    return Outcome{result, IsFilled(s) && IsFilled(d) && i.IsUntouched()};
  };
  ExpectEveryRow({
      {"CreateFinite(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXGuideLineCreateFinite(nullptr, &kOrigin, &kStart), true};
       }},
      {"CreateFinite(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // Both points are null as well, so the row also shows that a set output is reported
         // before a missing input.
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateFinite(out, nullptr, nullptr); }, line);
       }},
      {"CreateFinite(start null)", BX_RESULT_NULL_INPUT,
       [&] {
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateFinite(out, nullptr, &kStart); }, nullptr);
       }},
      {"CreateFinite(end null)", BX_RESULT_NULL_INPUT,
       [&] {
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateFinite(out, &kOrigin, nullptr); }, nullptr);
       }},
      {"CreateInfinite(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXGuideLineCreateInfinite(nullptr, &kOrigin, &kDirection), true};
       }},
      {"CreateInfinite(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] {
         // As with the finite line, the set output wins over the two missing inputs.
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateInfinite(out, nullptr, nullptr); }, line);
       }},
      {"CreateInfinite(point null)", BX_RESULT_NULL_INPUT,
       [&] {
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateInfinite(out, nullptr, &kDirection); },
                       nullptr);
       }},
      {"CreateInfinite(direction null)", BX_RESULT_NULL_INPUT,
       [&] {
         return create([](BXGuideLineHandle* out) { return BXGuideLineCreateInfinite(out, &kOrigin, nullptr); },
                       nullptr);
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXGuideLineRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXGuideLineHandle none = nullptr;
         return Outcome{BXGuideLineRelease(&none), true};
       }},
      {"GetData(null)", BX_RESULT_INVALID_OBJECT, [&] { return data(nullptr, true, true, true); }},
      {"GetData(start null)", BX_RESULT_NULL_OUTPUT, [&] { return data(line, false, true, true); }},
      {"GetData(direction null)", BX_RESULT_NULL_OUTPUT, [&] { return data(line, true, false, true); }},
      {"GetData(is-infinite null)", BX_RESULT_NULL_OUTPUT, [&] { return data(line, true, true, false); }},
  });
  // Released after the table, because the rows hold the line by reference and use it as a live
  // object.
  BXGuideLineRelease(&line);
}

// The finite line runs from (1, 2, 3) to (1, 2, 8) and gives the difference (0, 0, 5), so start
// plus direction is the end point. The infinite line is given (0, 0, 5) and returns (0, 0, 1): its
// length is dropped.
TEST_F(GuideLine, AFiniteLineGivesItsSpanAndAnInfiniteOneItsUnitDirection) {
  BXGuideLineHandle finite = nullptr, infinite = nullptr;
  const BXPoint3d end{1, 2, 8};
  ASSERT_EQ(BXGuideLineCreateFinite(&finite, &kStart, &end), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuideLineCreateInfinite(&infinite, &kStart, &kDirection), BX_RESULT_SUCCESS);

  BXPoint3d start{};
  BXVector3d direction{};
  // Starts as true, so the finite line has to write false.
  bool is_infinite = true;
  ASSERT_EQ(BXGuideLineGetData(finite, &start, &direction, &is_infinite), BX_RESULT_SUCCESS);
  EXPECT_EQ(start.x, 1);
  EXPECT_EQ(start.z, 3);
  EXPECT_DOUBLE_EQ(direction.z, 5);
  EXPECT_EQ(direction.x, 0);
  EXPECT_FALSE(is_infinite);

  // The flag is still false from the first line, so this call has to set it.
  ASSERT_EQ(BXGuideLineGetData(infinite, &start, &direction, &is_infinite), BX_RESULT_SUCCESS);
  EXPECT_EQ(start.y, 2);
  EXPECT_EQ(direction.z, 1);
  EXPECT_TRUE(is_infinite);

  EXPECT_EQ(BXGuideLineRelease(&finite), BX_RESULT_SUCCESS);
  // Releasing clears the caller's handle.
  EXPECT_EQ(finite, nullptr);
  BXGuideLineRelease(&infinite);
}

}  // namespace
