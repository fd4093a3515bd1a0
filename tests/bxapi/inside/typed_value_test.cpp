// The typed values that only model files bring: the stored byte, the other double kinds, points, unit vectors and
// transformations.

#include "brixelon/typed_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "bxapi/handles.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/typed_value.h"

namespace {

using quillo::utils::CTypedValue;
using quillo::utils::ValueType;

BXTypedValueHandle HandleOf(CTypedValue& value) { return bxapi::Wrap<BXTypedValueHandle>(&value); }

BXTypedValueType TypeOf(CTypedValue& value) {
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_ARRAY;
  EXPECT_EQ(BXTypedValueGetType(HandleOf(value), &type), BX_RESULT_SUCCESS);
  return type;
}

TEST(TypedValueFromFile, TheOtherDoubleKindsReadAsDoubles) {
  for (int code = 12; code <= 16; ++code) {
    CTypedValue value = CTypedValue::FromStoredDouble(static_cast<ValueType>(code), 2.5);
    EXPECT_EQ(TypeOf(value), BX_TYPED_VALUE_TYPE_DOUBLE) << code;
    double real = 0;
    EXPECT_EQ(BXTypedValueGetDouble(HandleOf(value), &real), BX_RESULT_SUCCESS) << code;
    EXPECT_EQ(real, 2.5) << code;
    float single = 7;
    EXPECT_EQ(BXTypedValueGetFloat(HandleOf(value), &single), BX_RESULT_NO_VALUE) << code;
    EXPECT_EQ(single, 7) << code;
  }
}

TEST(TypedValueFromFile, AStoredByteIsTheOnlyValueThatReadsAsAByte) {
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
  EXPECT_THAT((std::array{read.x, read.y, read.z}), testing::ElementsAre(1, -2, 3));

  // A file can hold a unit vector whose length has drifted from 1.
  CTypedValue unit(quillo::geometry::CUnitVector3d::FromNormalized({0, 3, 4}));
  EXPECT_EQ(TypeOf(unit), BX_TYPED_VALUE_TYPE_VECTOR3D);
  ASSERT_EQ(BXTypedValueGetVector3d(HandleOf(unit), &read), BX_RESULT_SUCCESS);
  EXPECT_THAT((std::array{read.x, read.y, read.z}),
              testing::ElementsAre(0, testing::DoubleEq(0.6), testing::DoubleEq(0.8)));
}

TEST(TypedValueFromFile, ATransformationOrAnUnknownCodeIsEmptyToEveryGetter) {
  CTypedValue transformation(quillo::geometry::CTransformation::UniformScaling(2.0));
  CTypedValue unknown = CTypedValue::FromUnknownType(42);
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

}  // namespace
