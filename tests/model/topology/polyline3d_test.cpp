/*
 * Checks a polyline of 3D points through its stored record, its validity check and its editing
 * calls. The record tests store a polyline to bytes and load them into another one, or put a
 * damaged point count behind a genuine element part. The rest builds polylines in memory and
 * compares points, bounds and counts after each step.
 */
#include "model/topology/polyline3d.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "model/entity/validity_check.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive_operators.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::mfc::ArchiveCause;
using testing::ElementsAre;
using testing::HasSubstr;

using Polylines = ModelTest;

// Serialize is not const because the same method also loads, so the const is cast away here for
// storing.
Bytes Record(const CPolyline3d& polyline) {
  return StoreToBytes([&](CArchive& archive) { const_cast<CPolyline3d&>(polyline).Serialize(archive); });
}

/// The drawing element's part of a record, followed by `tail`.
Bytes WithElementPart(const Bytes& tail) {
  // An empty polyline's record ends with its 32-bit point count and has no points after it.
  // Cutting off those four bytes leaves just the element part, so a test can supply its own count
  // and points.
  Bytes bytes = Record(CPolyline3d());
  bytes.resize(bytes.size() - sizeof(int32_t));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST_F(Polylines, ASinglePointIsKeptThroughTheRecord) {
  CPolyline3d polyline;
  polyline.AddPoint({1, 2, 3});
  const Bytes bytes = Record(polyline);
  // The last 28 bytes are the four-byte count and three eight-byte doubles, low byte first: 1,
  // then 1.0, 2.0 and 3.0.
  EXPECT_EQ(ToHex({bytes.end() - 28, bytes.end()}),
            "01 00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40");
  CPolyline3d loaded;
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded.Serialize(archive); }), 0u);
  EXPECT_THAT(loaded.GetPoints(), ElementsAre(PointNear(1, 2, 3)));

  // Loading replaces what the polyline held, so a record with no points must clear the point added
  // here.
  CPolyline3d empty;
  empty.AddPoint({4, 4, 4});
  LoadFromBytes(Record(CPolyline3d()), [&](CArchive& archive) { empty.Serialize(archive); });
  EXPECT_TRUE(empty.GetPoints().empty());
}

TEST_F(Polylines, ANegativeOrOverlongCountFailsWithoutReserving) {
  CPolyline3d polyline;
  const auto load = [&](CArchive& archive) { polyline.Serialize(archive); };
  // Read as a signed 32-bit number these bytes are -1, which is refused as bad data before any
  // point is read.
  EXPECT_EQ(LoadFailure(WithElementPart(FromHex("FF FF FF FF")), load), ArchiveCause::kBadData);
  // Two billion points are announced, and the file ends after the first.
  EXPECT_EQ(
      LoadFailure(WithElementPart(FromHex("FF FF FF 7F"
                                          "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 F0 3F")),
                  load),
      ArchiveCause::kEndOfFile);
}

TEST_F(Polylines, TheHighestPointThatIsNotANumberIsReported) {
  CPolyline3d polyline;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const CPoint3d& point : {CPoint3d(0, 0, 0), CPoint3d(nan, 0, 0), CPoint3d(0, nan, 0), CPoint3d(1, 1, 1)}) {
    polyline.AddPoint(point);
  }
  // Points 1 and 2 both hold a NaN, yet the strict report names just the higher index. The lenient
  // check accepts the same polyline.
  const CheckOutcome outcome = CheckEntity(&polyline);
  EXPECT_EQ(outcome.result, Validity::kInvalid);
  EXPECT_THAT(outcome.report, HasSubstr("Point 2 for CPolyline3d"));
  EXPECT_THAT(outcome.report, testing::Not(HasSubstr("Point 1 ")));
  EXPECT_EQ(CheckEntity(&polyline, CheckMode::kLenient).result, Validity::kValid);
}

TEST_F(Polylines, EditsTransformsAndBoundsFollowThePoints) {
  CPolyline3d polyline;
  // On an empty polyline SetLastPoint adds the point; two lines below it replaces (2, 0, 0), so
  // two points remain.
  polyline.SetLastPoint({1, 0, 0});
  polyline.AddPoint({2, 0, 0});
  polyline.SetLastPoint({2, 3, 0});
  polyline.ApplyTransform(CTransformation::Translation({0, 0, 1}));
  EXPECT_THAT(polyline.GetPoints(), ElementsAre(PointNear(1, 0, 1), PointNear(2, 3, 1)));
  CBoundingBox3d box;
  // The points are scaled before they enter the box: (1, 0, 1) and (2, 3, 1) become (2, 0, 2) and
  // (4, 6, 2), whose centre is (3, 3, 2).
  polyline.AddToBounds(CTransformation::UniformScaling(2), box);
  EXPECT_THAT(box.GetCenter(), PointNear(3, 3, 2));

  const std::unique_ptr<CEntity> snapshot = polyline.Clone();
  polyline.ClearPoints();
  // The clone keeps its own points, so clearing the original leaves it at two. Swap then exchanges
  // contents both ways, leaving the snapshot empty.
  polyline.Swap(*snapshot);
  EXPECT_EQ(polyline.GetPointCount(), 2u);
  EXPECT_EQ(static_cast<CPolyline3d&>(*snapshot).GetPointCount(), 0u);
}

}  // namespace
