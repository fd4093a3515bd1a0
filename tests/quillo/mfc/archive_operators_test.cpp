/*
 * Checks the stored form of colours, times, geometry and typed values by loading bytes, storing
 * the result again and comparing the two. Where loading changes a value, as when a direction is
 * scaled to length one, the expected bytes differ from the input. The helpers also require that a
 * load uses up its input, so a record read too short fails even if its value looks right.
 */
#include "quillo/mfc/archive_operators.h"

#include <gtest/gtest.h>

#include "quillo/geometry/arc3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/typed_value.h"
#include "tests/support/archive_bytes.h"

namespace quillo::mfc {
namespace {

using namespace geometry;
using namespace utils;

// Writes the numbers one after another with no count in front, the way the geometry records hold
// them.
Bytes Doubles(std::initializer_list<double> numbers) {
  return StoreToBytes([&](CArchive& archive) {
    for (const double number : numbers) archive << number;
  });
}

/// What a value that was read from the bytes writes.
template <typename T>
Bytes Rewritten(const Bytes& bytes) {
  T value;
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { archive >> value; }), 0u);
  return StoreToBytes([&](CArchive& archive) { archive << value; });
}

std::string RewrittenValue(const std::string& hex) {
  // Starts out as a number, so that a record which should empty the value has something to
  // overwrite.
  CTypedValue value(1);
  EXPECT_EQ(LoadFromHex(hex, [&](CArchive& archive) { ReadTypedValue(archive, value); }), 0u) << hex;
  return StoreToHex([&](CArchive& archive) { WriteTypedValue(archive, value); });
}

TEST(ArchiveOperators, ColoursTimesAndGuidsHaveTheirByteOrder) {
  // The first three fields are stored with their lowest byte first, while the eight single bytes
  // keep their order.
  Guid guid{0x00112233, 0x4455, 0x6677, {1, 2, 3, 4, 5, 6, 7, 8}};
  const std::string guid_hex = "33 22 11 00 55 44 77 66 01 02 03 04 05 06 07 08";
  EXPECT_EQ(StoreToHex([&](CArchive& archive) { SerializeGuid(archive, guid); }), guid_hex);
  EXPECT_EQ(ToHex(Rewritten<Guid>(FromHex(guid_hex))), guid_hex);
  // A time takes four bytes: 4,294,967,301 is 2^32 + 5, and only the 5 remains. On loading the
  // four bytes are signed, so FF FF FF FF gives -1.
  EXPECT_EQ(StoreToHex([](CArchive& archive) { archive << CColor(255, 128, 0, 254) << CLocalTime(4'294'967'301); }),
            "FF 80 00 FE 05 00 00 00");
  LoadFromHex("FF FF FF FF", [](CArchive& archive) { EXPECT_EQ(archive.Read<CLocalTime>().GetSeconds(), -1); });
}

TEST(ArchiveOperators, OnlyDirectionsAndPlanesAreNormalised) {
  EXPECT_EQ(Rewritten<CVector3d>(Doubles({0, 0, 2})), Doubles({0, 0, 2}));
  EXPECT_EQ(Rewritten<CUnitVector3d>(Doubles({0, 0, 2})), Doubles({0, 0, 1}));
  // The distance is divided along with the normal: length 2 turns 6 into 3. Scaling the normal
  // alone would move the plane.
  EXPECT_EQ(Rewritten<CPlane3d>(Doubles({0, 2, 0, 6})), Doubles({0, 1, 0, 3}));
  EXPECT_EQ(Rewritten<CLine3d>(Doubles({1, 2, 3, 4, 0, 0})), Doubles({1, 2, 3, 1, 0, 0}));
  EXPECT_EQ(Rewritten<CMatrix3d>(Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9})), Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ArchiveOperators, ATransformationIsStoredRowByRow) {
  const Bytes bytes = Doubles({0, -3, 0, 2, 0, 0, 0, 0, 4, 7, 8, 9, 1});
  LoadFromBytes(bytes, [](CArchive& archive) {
    const auto transformation = archive.Read<CTransformation>();
    // The rows are 0 -3 0, 2 0 0 and 0 0 4, and the X axis is the first column, 0 2 0, scaled to
    // length one. Reading by columns would give 0 -3 0 and so -1 here.
    EXPECT_EQ(transformation.GetXAxis().y, 1);
    EXPECT_EQ(transformation.GetOrigin().z, 9);
  });
  // The axis lengths 2, 3 and 4 must survive beside the unit axes, or the numbers could not come
  // back unchanged.
  EXPECT_EQ(Rewritten<CTransformation>(bytes), bytes);
}

TEST(ArchiveOperators, AGuideLineKeepsItsBounds) {
  CLineRange3d range;
  LoadFromBytes(Doubles({1, 2, 3, 0, 4, 0, -5, 6}), [&](CArchive& archive) { ReadGuideLineGeometry(archive, range); });
  // The direction 0 4 0 shrinks to length one, but the bounds -5 and 6 are not multiplied by 4 to
  // make up for it.
  EXPECT_EQ(StoreToBytes([&](CArchive& archive) { WriteGuideLineGeometry(archive, range); }),
            Doubles({1, 2, 3, 0, 1, 0, -5, 6}));
}

TEST(ArchiveOperators, AnArcGetsAYAxisOnlyWhenItsRecordHasNone) {
  const Bytes bytes = Doubles({1, 2, 3, 0, 0, 2, 4, 0, 0, 0.5, 1.5, 0, 7, 0});
  for (const bool has_y_axis : {true, false}) {
    CArc3d arc;
    const auto serialize = [&](CArchive& archive) { SerializeArc3d(archive, arc, has_y_axis); };
    // Without a Y axis in the record its three doubles stay unread, which makes 24 bytes.
    EXPECT_EQ(LoadFromBytes(bytes, serialize), has_y_axis ? 0u : 24u);
    EXPECT_EQ(arc.GetRadius(), 4);
    // The normal 0 0 2 becomes 0 0 1, and through the centre at height 3 that gives the distance
    // -3.
    EXPECT_EQ(arc.GetPlane().d, -3);
    // Storing writes a Y axis in both cases. One that was read keeps its length 7; a missing one
    // is the normal crossed with the X axis, 0 0 1 by 4 0 0, which is 0 4 0.
    EXPECT_EQ(StoreToBytes(serialize), Doubles({1, 2, 3, 0, 0, 1, 4, 0, 0, 0.5, 1.5, 0, has_y_axis ? 7.0 : 4.0, 0}));
  }
}

TEST(TypedValueRecord, AnArrayHoldsTypedElements) {
  const CTypedValue array(std::vector{CTypedValue("a"), CTypedValue(1.0)});
  // After the code 0B and a 32-bit count, each element carries its own type code, 0A for the text
  // and 06 for the double.
  EXPECT_EQ(StoreToHex([&](CArchive& archive) { WriteTypedValue(archive, array); }),
            "0B 02 00 00 00 0A FF FE FF 01 61 00 06 00 00 00 00 00 00 F0 3F");
  EXPECT_EQ(RewrittenValue("0B 00 00 00 00"), "00");
  // A count of -1 is taken like a count of 0, and both leave an empty value instead of an empty
  // array.
  EXPECT_EQ(RewrittenValue("0B FF FF FF FF"), "00");
}

TEST(TypedValueRecord, EveryTypeCodeSurvivesLoadingAndStoring) {
  const std::string one = ToHex(Doubles({1}));
  // Has length one already, so scaling it to a unit vector would not change the bytes.
  const std::string triple = ToHex(Doubles({0, 1, 0}));
  const std::string cases[] = {"00",
                               "01",
                               "02 FE",
                               "03 FE FF",
                               "04 05 00 00 80",
                               "05 00 00 80 7F",
                               "06 " + one,
                               "07 01",
                               "08 01 02 03 04",
                               "09 FE FF FF FF",
                               "0A FF FE FF 01 E9 00",
                               "0B 02 00 00 00 0B 01 00 00 00 07 00 19",
                               "0C " + one,
                               "10 " + one,
                               "11 " + triple,
                               "12 " + triple,
                               "13 " + triple,
                               "14 " + ToHex(Doubles({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 1})),
                               "FF"};
  for (const std::string& hex : cases) EXPECT_EQ(RewrittenValue(hex), hex);
}

TEST(TypedValueRecord, FalseCountsAndEndlessNestingAreRefused) {
  CTypedValue value;
  const auto read = [&](CArchive& archive) { ReadTypedValue(archive, value); };
  // The count promises 2,147,483,647 elements and one follows. The result must be the end of the
  // file, not a failure to get memory for the count.
  EXPECT_EQ(LoadFailure(FromHex("0B FF FF FF 7F 00"), read), ArchiveCause::kEndOfFile);

  std::string deepest = "00";
  // Wraps the value in one more array of a single element, up to the deepest nesting allowed. The
  // last check adds one level beyond it.
  for (int i = 0; i < kMaxArrayDepth; ++i) deepest.insert(0, "0B 01 00 00 00 ");
  EXPECT_EQ(RewrittenValue(deepest), deepest);
  EXPECT_EQ(LoadFailure(FromHex("0B 01 00 00 00 " + deepest), read), ArchiveCause::kBadData);
}

}  // namespace
}  // namespace quillo::mfc
