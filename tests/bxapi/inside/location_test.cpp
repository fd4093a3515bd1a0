/*
 * Sets the place and the north angle of a shadow info through the location calls and reads them
 * back by key. Both handles wrap the one shadow_info_ of the fixture, so what is written through
 * location_ is visible to Value and to direct calls on the object.
 */
#include "brixelon/location.h"

#include <gtest/gtest.h>

#include "brixelon/rendering_options.h"
#include "bxapi/handles.h"
#include "model/scenes/shadow_info.h"
#include "quillo/utils/typed_value.h"

namespace {

using bxapi::Wrap;

class LocationTest : public testing::Test {
 protected:
  // The getter writes into the local value through its handle. The key is printed when the call
  // fails.
  CTypedValue Value(const char* key) {
    CTypedValue value;
    BXTypedValueHandle out = Wrap<BXTypedValueHandle>(&value);
    EXPECT_EQ(BXShadowInfoGetValue(Wrap<BXShadowInfoHandle>(&shadow_info_), key, &out), BX_RESULT_SUCCESS) << key;
    return value;
  }

  CShadowInfo shadow_info_;
  BXLocationHandle location_ = Wrap<BXLocationHandle>(&shadow_info_);
};

TEST_F(LocationTest, SettingTheLatitudeAndLongitudeNamesNoPlaceAndTakesTheTimeZoneOfTheLongitude) {
  ASSERT_EQ(BXLocationSetLatLong(location_, 40.0, -105.0), BX_RESULT_SUCCESS);
  EXPECT_EQ(Value("City").GetString(), quillo_ustring("N/A"));
  EXPECT_EQ(Value("Country").GetString(), quillo_ustring("N/A"));
  EXPECT_EQ(Value("Latitude").GetDouble(), 40.0);
  EXPECT_EQ(Value("Longitude").GetDouble(), -105.0);

  // At 15 degrees an hour, 100 degrees give 6.67 hours, and the offset is the whole number 7.
  ASSERT_EQ(BXLocationSetLatLong(location_, 10.0, 100.0), BX_RESULT_SUCCESS);
  EXPECT_EQ(Value("TZOffset").GetDouble(), 7);
}

TEST_F(LocationTest, ARefusedLatitudeKeepsThePlaceAndItsName) {
  ASSERT_EQ(BXLocationSetLatLong(location_, 40.0, -105.0), BX_RESULT_SUCCESS);
  shadow_info_.SetCityValue(u"Boulder");
  // The longitude of 100 would be valid alone and give offset 7, so the -7 below shows that
  // neither coordinate was taken.
  EXPECT_EQ(BXLocationSetLatLong(location_, 91.0, 100.0), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(Value("City").GetString(), quillo_ustring("Boulder"));
  EXPECT_EQ(Value("TZOffset").GetDouble(), -7);
}

TEST_F(LocationTest, TheNorthAngleTurnsNorthClockwiseFromTheYAxis) {
  ASSERT_EQ(BXLocationSetNorthAngle(location_, 90.0), BX_RESULT_SUCCESS);
  // A quarter turn clockwise from the Y axis points along positive X.
  EXPECT_NEAR(shadow_info_.GetNorth().x, 1, 1e-12);
  EXPECT_NEAR(Value("NorthAngle").GetDouble(), 90, 1e-9);
  // An angle beyond a full turn is refused, not wrapped round to 40.
  EXPECT_EQ(BXLocationSetNorthAngle(location_, 400.0), BX_RESULT_INVALID_OBJECT);
  EXPECT_NEAR(Value("NorthAngle").GetDouble(), 90, 1e-9);
}

}  // namespace
