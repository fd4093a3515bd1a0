/*
 * Exercises a value that can hold a number, text, colour, point, time or an array of further
 * values. The first tests cover conversions, including those that end in an exception. The others
 * cover array storage, which copies of a value share until one of them is written to, transformed
 * or explicitly unshared. Comparing the data pointers of the element spans shows whether two
 * values still share an array.
 */
#include "quillo/utils/typed_value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quillo/geometry/transformation.h"

namespace quillo::utils {
namespace {

using geometry::CPoint3d;
using geometry::CTransformation;

template <typename... Values>
CTypedValue ArrayOf(Values... values) {
  // Each argument becomes an element of its own type, so one array can mix numbers, texts and
  // nested arrays.
  return CTypedValue(std::vector<CTypedValue>{CTypedValue(values)...});
}

TEST(TypedValue, ConvertsBetweenTypes) {
  // Whole numbers keep their low bits: 65537 is 0x10001, which leaves 1 in 16 bits, and 300 - 256
  // leaves 44 in a byte. A double that does not fit gives the lowest integer instead.
  EXPECT_EQ(CTypedValue(65537).GetShort(), 1);
  EXPECT_EQ(CTypedValue(300).GetByte(), 44);
  EXPECT_EQ(CTypedValue(1e20).GetInt(), INT32_MIN);
  EXPECT_EQ(CTypedValue(kWhite).GetInt(), -1);
  EXPECT_TRUE(CTypedValue("").GetBool());
  EXPECT_TRUE(CTypedValue(std::nan("")).GetBool());
  EXPECT_FALSE(CTypedValue(std::nan("")).IsValid());
  EXPECT_EQ(CTypedValue::FromStoredDouble(ValueType::kLastOtherDouble, 0.5).GetString(), "0.5");
  EXPECT_EQ(CTypedValue(false).GetString(), "false");
  // The text ends with the year and a line break, as that of ctime does; looking at the end alone
  // keeps the result the same in every time zone.
  EXPECT_EQ(CTypedValue(CLocalTime(1'000'000'000)).GetString().Right(5), "2001\n");
  // The parts are scaled by 255 and held to the range of a byte: 0.5 gives 127.5, cut to 127, and
  // -4 gives 0. Alpha, which is not given, becomes 255.
  EXPECT_EQ(ArrayOf(1.0, 0.5, -4).GetColor(), CColor(255, 127, 0, 255));
  EXPECT_EQ(CTypedValue("red").GetColor(), kRed);
}

TEST(TypedValue, RefusesWhatHasNoSuchForm) {
  float single = 1;
  // This is the largest finite float itself, so the limit is exclusive; the refusal also
  // overwrites the output with 0.
  EXPECT_FALSE(CTypedValue(3.4028234663852886e+38).TryGetFloat(single));
  EXPECT_EQ(single, 0);
  EXPECT_THROW(ArrayOf(1, 2).GetColor(), CConversionError);
  // Three elements are not enough: a bool does not pass for a colour part.
  EXPECT_THROW(ArrayOf(1, 2, true).GetColor(), CConversionError);
  EXPECT_THROW(CTypedValue(kRed).GetBool(), CConversionError);
  // EXPECT_THROW cannot look into the exception, so it is caught by hand to read the type that was
  // asked for.
  try {
    CTypedValue(kRed).GetByte();
    FAIL();
  } catch (const CConversionError& error) {
    EXPECT_EQ(error.GetRequestedType(), ValueType::kByte);
  }
}

TEST(TypedValue, WritingToASharedArrayTakesACopyThatOnlyThisValueHolds) {
  const CTypedValue original = ArrayOf(1, "shared");
  CTypedValue written = original;
  // Asking for writable elements is what separates the two arrays, before anything is assigned.
  written.GetWritableElements()[0].SetInt(2);
  EXPECT_EQ(original.GetElements()[0].GetInt(), 1);
  EXPECT_EQ(written.GetElements()[0].GetInt(), 2);
  // Each count is its value's reference and that of the holder asked for it.
  EXPECT_EQ(written.GetArrayData()->GetRefCount(), 2);
  EXPECT_EQ(original.GetArrayData()->GetRefCount(), 2);
}

TEST(TypedValue, TransformingANestedArrayLeavesItsCopiesAlone) {
  const CTypedValue original = ArrayOf("label", ArrayOf(CPoint3d(1, 2, 3)));
  CTypedValue moved = original;
  EXPECT_TRUE(moved.HasGeometry());
  // Both levels have to be separated here: with only the outer array copied, the point in the
  // inner one would move for the original too.
  EXPECT_TRUE(moved.Transform(CTransformation::Translation({10, 0, 0})));
  for (const auto& [value, x] : {std::pair{original, 1.0}, {moved, 11.0}}) {
    CPoint3d point;
    EXPECT_TRUE(value.GetElements()[1].GetElements()[0].TryGetPoint(point));
    EXPECT_EQ(point.x, x);
  }
}

TEST(TypedValue, AnUnsharedCopyHoldsArraysOfItsOwnInPlaceOfTheAcceptedOnes) {
  const CTypedValue inner = ArrayOf(1, "text");
  const CTypedValue kept = ArrayOf(3);
  const CTypedValue original(
      std::vector<CTypedValue>{CTypedValue(2), inner, CTypedValue(std::vector<CTypedValue>{}), ArrayOf(kept)});
  const auto every = [](const CTypedValue&) { return true; };
  const CTypedValue copy = original.GetUnsharedCopy(every);
  ASSERT_EQ(copy.GetElements().size(), 4u);
  EXPECT_EQ(copy.GetElements()[0].GetInt(), 2);
  EXPECT_EQ(copy.GetElements()[1].GetElements()[1].GetString(), "text");
  EXPECT_EQ(copy.GetElements()[2].GetType(), ValueType::kArray);
  EXPECT_TRUE(copy.GetElements()[2].GetElements().empty());
  // No array of the copy is one of the original's: the original and `inner` alone hold their own.
  EXPECT_NE(copy.GetElements().data(), original.GetElements().data());
  EXPECT_NE(copy.GetElements()[1].GetElements().data(), inner.GetElements().data());
  EXPECT_NE(copy.GetElements()[3].GetElements()[0].GetElements().data(), kept.GetElements().data());
  // The copy adds no reference to this array, otherwise the count would be 4.
  EXPECT_EQ(inner.GetArrayData()->GetRefCount(), 3) << "inner, the original's element and the holder asked";
  EXPECT_EQ(CTypedValue(7).GetUnsharedCopy(every).GetInt(), 7);

  // Only the accepted arrays are copied, and nothing below one that is not: the last element's array is shared, with
  // `kept` in it, though `kept` alone would be accepted.
  const std::span<const CTypedValue> outer = original.GetElements();
  const CTypedValue partial = original.GetUnsharedCopy([&](const CTypedValue& array) {
    // The first two arrays are known by address, which works because the function is handed the
    // original's own elements. The element made from kept is another object than kept, so it is
    // known by the storage they share.
    return &array == &original || &array == &outer[1] || array.GetElements().data() == kept.GetElements().data();
  });
  EXPECT_NE(partial.GetElements().data(), outer.data());
  EXPECT_NE(partial.GetElements()[1].GetElements().data(), inner.GetElements().data());
  EXPECT_EQ(partial.GetElements()[2].GetElements().data(), outer[2].GetElements().data());
  EXPECT_EQ(partial.GetElements()[3].GetElements().data(), outer[3].GetElements().data());
  // Refusing the outermost array leaves nothing to copy, so the result shares the original's
  // storage.
  EXPECT_EQ(original.GetUnsharedCopy([](const CTypedValue&) { return false; }).GetElements().data(), outer.data());
}

}  // namespace
}  // namespace quillo::utils
