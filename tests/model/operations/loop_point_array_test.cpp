/*
 * These tests check how an array of points cut into loops by end indices yields the segments of a
 * loop and tells on which side of a plane the outer loop lies.
 */
#include "model/operations/loop_point_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "quillo/geometry/plane3d.h"

namespace {

using quillo::geometry::CPlane3d;
using quillo::geometry::CPoint3d;
using quillo::geometry::kXAxis;

/// Two loops of three points, whose x coordinates count from 0 to 5.
class LoopPointArrayTest : public ::testing::Test {
 protected:
  LoopPointArrayTest() {
    for (size_t index = 0; index < points_.size(); ++index) points_[index].position.x = static_cast<double>(index);
  }

  std::vector<LoopPoint> points_ = std::vector<LoopPoint>(6);
  const std::vector<uint32_t> ends_ = {3, 6};
  // Declared last, because members are initialised in order and this one takes the two above. The
  // constructor's body sets the coordinates afterwards, so the tests also rely on the array
  // reading points_ in place.
  const LoopPointArray loops_{points_, ends_};
};

TEST_F(LoopPointArrayTest, TheFirstSegmentComesFromTheLastPointOfItsOwnLoop) {
  CPoint3d start;
  CPoint3d end;
  loops_.GetSegment(1, 0, start, end);
  EXPECT_EQ(start.x, 5);
  EXPECT_EQ(end.x, 3);
  loops_.GetSegment(0, 2, start, end);
  EXPECT_EQ(start.x, 1);
  EXPECT_EQ(end.x, 2);
}

TEST_F(LoopPointArrayTest, ClassifiesTheOuterLoopWithinTheSquaredTolerance) {
  EXPECT_EQ(loops_.ClassifyAgainstPlane({kXAxis, -1e-7}), LoopPointArray::kAbovePlane);
  EXPECT_EQ(loops_.ClassifyAgainstPlane({kXAxis, -1e-5}), LoopPointArray::kAcrossPlane);
  // The first loop's distances run from -2.5 to -0.5, so it is below, although the second loop,
  // from 0.5 to 2.5, is above. Only the first counts.
  EXPECT_EQ(loops_.ClassifyAgainstPlane({kXAxis, -2.5}), LoopPointArray::kBelowPlane);
  EXPECT_EQ(LoopPointArray().ClassifyAgainstPlane(CPlane3d()), LoopPointArray::kBelowPlane);
}

}  // namespace
