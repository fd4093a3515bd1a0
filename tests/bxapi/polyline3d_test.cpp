#include "brixelon/polyline3d.h"

#include <gtest/gtest.h>

#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

class PolylineTest : public InitializedLibraryTest {
 protected:
  PolylineTest() { EXPECT_EQ(BXPolyline3dCreate(&polyline_), BX_RESULT_SUCCESS); }
  ~PolylineTest() override { BXPolyline3dRelease(&polyline_); }

  BXPolyline3dHandle polyline_ = nullptr;
};

TEST_F(PolylineTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXPolyline3dHandle p = polyline_;
  const BXPoint3d point{1, 2, 3};
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_OUTPUT,
       [] {
         return Outcome{BXPolyline3dCreate(nullptr), true};
       }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [] {
         return Outcome{BXPolyline3dRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXPolyline3dHandle none = nullptr;
         return Outcome{BXPolyline3dRelease(&none), true};
       }},
      {"AddPoints(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXPolyline3dAddPoints(nullptr, 1, &point), true};
       }},
      {"AddPoints(points null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXPolyline3dAddPoints(p, 1, nullptr), true};
       }},
      {"GetNumPoints(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXPolyline3dGetNumPoints(nullptr, &count), IsFilled(count)};
       }},
      {"GetNumPoints(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXPolyline3dGetNumPoints(p, nullptr), true};
       }},
      {"GetPoints(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         BXPoint3d points[1] = {Filled<BXPoint3d>()};
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXPolyline3dGetPoints(nullptr, 1, points, &count), IsFilled(points[0]) && IsFilled(count)};
       }},
      {"GetPoints(array null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXPolyline3dGetPoints(p, 1, nullptr, &count), IsFilled(count)};
       }},
      {"GetPoints(count null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         BXPoint3d points[1] = {Filled<BXPoint3d>()};
         return Outcome{BXPolyline3dGetPoints(p, 1, points, nullptr), IsFilled(points[0])};
       }},
  });
  uint32_t count = 1;
  EXPECT_EQ(BXPolyline3dGetNumPoints(p, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(PolylineTest, PointsAreAppendedInOrderAndReadBackUpToTheCapacity) {
  const BXPoint3d points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}};
  ASSERT_EQ(BXPolyline3dAddPoints(polyline_, 0, points), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXPolyline3dAddPoints(polyline_, 3, points), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXPolyline3dAddPoints(polyline_, 2, points + 3), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(BXPolyline3dGetNumPoints(polyline_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 5u);

  BXPoint3d read[3] = {Filled<BXPoint3d>(), Filled<BXPoint3d>(), Filled<BXPoint3d>()};
  ASSERT_EQ(BXPolyline3dGetPoints(polyline_, 2, read, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(read[1].x, 1);
  EXPECT_EQ(read[1].y, 0);
  EXPECT_TRUE(IsFilled(read[2])) << "a slot beyond the count was written";
}

TEST_F(PolylineTest, CreatingIntoAHandleThatIsSetMakesANewPolyline) {
  BXPolyline3dHandle first = polyline_;
  ASSERT_EQ(BXPolyline3dCreate(&polyline_), BX_RESULT_SUCCESS);
  EXPECT_NE(polyline_, first);
  EXPECT_EQ(BXPolyline3dFromEntity(BXPolyline3dToEntity(first)), first);
  BXPolyline3dRelease(&first);
}

TEST_F(PolylineTest, DrawingElementCastsKeepThePolyline) {
  const BXDrawingElementHandle element = BXPolyline3dToDrawingElement(polyline_);
  EXPECT_EQ(static_cast<void*>(element), static_cast<void*>(polyline_));
  EXPECT_EQ(BXPolyline3dFromDrawingElement(element), polyline_);
  EXPECT_EQ(BXPolyline3dFromDrawingElement(nullptr), nullptr);
}

}  // namespace
