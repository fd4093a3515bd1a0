// The typed values that only model files bring: the stored byte, the other double kinds, points, unit vectors and
// transformations; and the arrays that the caller's values and the copies that a model keeps of them share.

#include "brixelon/typed_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "brixelon/attribute_dictionary.h"
#include "brixelon/model.h"
#include "bxapi/handles.h"
#include "model/entity/attribute_named.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/typed_value.h"
#include "tests/bxapi/library_session.h"

namespace {

using quillo::utils::CTypedValue;
using quillo::utils::ValueType;

// The handle refers to the caller's object and owns nothing, so the value must outlive it. The
// non-const reference keeps temporaries from being passed.
BXTypedValueHandle HandleOf(CTypedValue& value) { return bxapi::Wrap<BXTypedValueHandle>(&value); }

BXTypedValueType TypeOf(CTypedValue& value) {
  // Starts as the array type, which no value passed to this helper has, so a call that succeeds
  // without writing is noticed.
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_ARRAY;
  EXPECT_EQ(BXTypedValueGetType(HandleOf(value), &type), BX_RESULT_SUCCESS);
  return type;
}

TEST(TypedValueFromFile, TheOtherDoubleKindsReadAsDoubles) {
  // Each of these five codes marks a double of another kind, and each must be reported as the
  // ordinary double type.
  for (int code = 12; code <= 16; ++code) {
    CTypedValue value = CTypedValue::FromStoredDouble(static_cast<ValueType>(code), 2.5);
    EXPECT_EQ(TypeOf(value), BX_TYPED_VALUE_TYPE_DOUBLE) << code;
    double real = 0;
    EXPECT_EQ(BXTypedValueGetDouble(HandleOf(value), &real), BX_RESULT_SUCCESS) << code;
    EXPECT_EQ(real, 2.5) << code;
    float single = 7;
    // Getters do not convert between the two floating types: 2.5 would fit a float exactly, yet
    // the call reports no value and leaves the 7 in place.
    EXPECT_EQ(BXTypedValueGetFloat(HandleOf(value), &single), BX_RESULT_NO_VALUE) << code;
    EXPECT_EQ(single, 7) << code;
  }
}

TEST(TypedValueFromFile, AStoredByteIsTheOnlyValueThatReadsAsAByte) {
  // 200 is above 127, so a byte read as signed would come back as -56.
  CTypedValue value = CTypedValue::FromStoredByte(200);
  EXPECT_EQ(TypeOf(value), BX_TYPED_VALUE_TYPE_BYTE);
  uint8_t byte = 0;
  EXPECT_EQ(BXTypedValueGetByte(HandleOf(value), &byte), BX_RESULT_SUCCESS);
  EXPECT_EQ(byte, 200);
  int32_t number = -1;
  EXPECT_EQ(BXTypedValueGetInt32(HandleOf(value), &number), BX_RESULT_NO_VALUE);
  EXPECT_EQ(number, -1);
}

TEST(TypedValueFromFile, PointsAndUnitVectorsReadAsVectorsAndAUnitVectorIsNormalisedAgain) {
  CTypedValue point(quillo::geometry::CPoint3d(1, -2, 3));
  EXPECT_EQ(TypeOf(point), BX_TYPED_VALUE_TYPE_VECTOR3D);
  BXVector3d read{};
  ASSERT_EQ(BXTypedValueGetVector3d(HandleOf(point), &read), BX_RESULT_SUCCESS);
  // The extra parentheses are needed because braces do not stop the preprocessor from splitting
  // macro arguments at commas.
  EXPECT_THAT((std::array{read.x, read.y, read.z}), testing::ElementsAre(1, -2, 3));

  // A file can hold a unit vector whose length has drifted from 1.
  CTypedValue unit(quillo::geometry::CUnitVector3d::FromNormalized({0, 3, 4}));
  // The stored vector (0, 3, 4) has length 5, so it reads as (0, 0.6, 0.8). The division may
  // round, hence DoubleEq for those two parts.
  EXPECT_EQ(TypeOf(unit), BX_TYPED_VALUE_TYPE_VECTOR3D);
  ASSERT_EQ(BXTypedValueGetVector3d(HandleOf(unit), &read), BX_RESULT_SUCCESS);
  EXPECT_THAT((std::array{read.x, read.y, read.z}),
              testing::ElementsAre(0, testing::DoubleEq(0.6), testing::DoubleEq(0.8)));
}

TEST(TypedValueFromFile, ATransformationOrAnUnknownCodeIsEmptyToEveryGetter) {
  CTypedValue transformation(quillo::geometry::CTransformation::UniformScaling(2.0));
  CTypedValue unknown = CTypedValue::FromUnknownType(42);
  // The list holds pointers because an initializer list of values would copy them, and the handles
  // need objects that can be changed.
  for (CTypedValue* value : {&transformation, &unknown}) {
    EXPECT_EQ(TypeOf(*value), BX_TYPED_VALUE_TYPE_EMPTY);
    double real = 7;
    int32_t number = 7;
    BXVector3d vector{7, 7, 7};
    uint32_t count = 7;
    EXPECT_EQ(BXTypedValueGetDouble(HandleOf(*value), &real), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTypedValueGetInt32(HandleOf(*value), &number), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTypedValueGetVector3d(HandleOf(*value), &vector), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTypedValueGetNumArrayItems(HandleOf(*value), &count), BX_RESULT_NO_VALUE);
    EXPECT_EQ(real, 7);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(vector.x, 7);
    EXPECT_EQ(count, 7u);
  }
}

/// The number of distinct arrays that the value holds, itself included.
size_t ArraysIn(const CTypedValue& value) {
  // Walks the nested values with a work list. An array is known by the address of its first
  // element, so values that share storage count once. Skipping arrays already seen also keeps the
  // walk short: seven shared levels of ten items take 7 expansions, where the same nesting without
  // sharing has 1,111,111 arrays.
  quillo::utils::FlatHashSet<const CTypedValue*> seen;
  std::vector<const CTypedValue*> pending{&value};
  while (!pending.empty()) {
    const CTypedValue* next = pending.back();
    pending.pop_back();
    // The type is tested first, so the elements of a value that is no array are never asked for.
    if (next->GetType() != ValueType::kArray || !seen.insert(next->GetElements().data()).second) continue;
    for (const CTypedValue& element : next->GetElements()) pending.push_back(&element);
  }
  return seen.size();
}

// Ten copies of the value below at each of seven levels: one array for each level, in the caller's value and in the
// copies that a dictionary keeps of it. Only the array whose items were handed out is copied for the dictionary.
TEST(TypedValueArrays, CopiesShareEveryArrayThatNoItemHandleReaches) {
  BXTypedValueHandle level = NestedArrays(7, 7, 10);
  const CTypedValue& value = *bxapi::Unwrap(level);
  EXPECT_EQ(ArraysIn(value), 7u);

  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle dictionary = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(model, "kept", &dictionary), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "tens", level), BX_RESULT_SUCCESS);
  const CTypedValue kept = bxapi::Unwrap(dictionary)->GetValue(u"tens");
  EXPECT_EQ(ArraysIn(kept), 7u);
  // The same element address means that the dictionary's copy shares the caller's storage; equal
  // contents alone would not show this.
  EXPECT_EQ(kept.GetElements().data(), value.GetElements().data());

  std::array<BXTypedValueHandle, 10> items{};
  uint32_t count = 0;
  // Handing out item handles lets the caller change elements of the top array in place, so from
  // here on that array can no longer be shared with the dictionary.
  ASSERT_EQ(BXTypedValueGetArrayItems(level, 10, items.data(), &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "tens", level), BX_RESULT_SUCCESS);
  const CTypedValue handed_out = bxapi::Unwrap(dictionary)->GetValue(u"tens");
  // Still seven: one new top array and the six below it, which stay shared.
  EXPECT_EQ(ArraysIn(handed_out), 7u);
  EXPECT_NE(handed_out.GetElements().data(), value.GetElements().data());
  // All ten items of a level share one array, so item 9 of the copy and item 0 of the original
  // must lead to the same storage.
  EXPECT_EQ(handed_out.GetElements()[9].GetElements().data(), value.GetElements()[0].GetElements().data());
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueRelease(&level), BX_RESULT_SUCCESS);
}

}  // namespace
