/*
 * Tests the location exports on the location of a newly created model. The fixture gets the
 * location from the model and releases only the model, so the two handles are used together for
 * the length of one test. One test runs null arguments through a table of calls; the others set
 * bounds and values beyond them, with a read-back for latitude and longitude.
 */
#include "brixelon/location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brixelon/model.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

// Serves as a refused input and as the start value of outputs: NaN equals nothing, so a getter
// that wrote nothing would fail the comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The location of a new model.
class LocationTest : public InitializedLibraryTest {
 protected:
  LocationTest() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetLocation(model_, &location_), BX_RESULT_SUCCESS);
  }
  // Runs before the base class destructor, so the model is released while the library is still
  // initialised.
  ~LocationTest() override { BXModelRelease(&model_); }

  std::pair<double, double> LatLong() const {
    double latitude = kNaN, longitude = kNaN;
    EXPECT_EQ(BXLocationGetLatLong(location_, &latitude, &longitude), BX_RESULT_SUCCESS);
    return {latitude, longitude};
  }

  BXModelHandle model_ = nullptr;
  BXLocationHandle location_ = nullptr;
};

TEST_F(LocationTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  const auto lat_long = [](BXLocationHandle location, bool latitude, bool longitude) {
    double lat = Filled<double>(), lon = Filled<double>();
    const BXResult result = BXLocationGetLatLong(location, latitude ? &lat : nullptr, longitude ? &lon : nullptr);
    return Outcome{result, IsFilled(lat) && IsFilled(lon)};
  };
  ExpectEveryRow({
      {"GetLatLong(null)", BX_RESULT_INVALID_OBJECT, [&] { return lat_long(nullptr, true, true); }},
      {"GetLatLong(latitude null)", BX_RESULT_NULL_OUTPUT, [&] { return lat_long(location_, false, true); }},
      {"GetLatLong(longitude null)", BX_RESULT_NULL_OUTPUT, [&] { return lat_long(location_, true, false); }},
      {"SetLatLong(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLocationSetLatLong(nullptr, 1, 1), true};
       }},
      {"SetNorthAngle(null)", BX_RESULT_INVALID_OBJECT,
       [] {
         return Outcome{BXLocationSetNorthAngle(nullptr, 1), true};
       }},
  });
}

TEST_F(LocationTest, LatitudeAndLongitudeOutsideTheirRangesOrNotNumbersChangeNothing) {
  ASSERT_EQ(BXLocationSetLatLong(location_, 40.0, -105.0), BX_RESULT_SUCCESS);
  // Each row breaks one coordinate and leaves the other at 0, so the refusal can only come from
  // that one.
  const struct {
    double latitude, longitude;
  } refused[] = {{90.5, 0}, {-90.5, 0}, {0, 180.5}, {0, -180.5}, {kNaN, 0}, {0, kNaN}};
  for (const auto& [latitude, longitude] : refused) {
    EXPECT_EQ(BXLocationSetLatLong(location_, latitude, longitude), BX_RESULT_INVALID_OBJECT)
        << latitude << ", " << longitude;
  }
  EXPECT_EQ(LatLong(), std::make_pair(40.0, -105.0));

  // The bounds themselves are accepted: 90 and 180 pass where 90.5 and 180.5 did not.
  for (const auto& [latitude, longitude] : {std::pair{90.0, 180.0}, std::pair{-90.0, -180.0}}) {
    EXPECT_EQ(BXLocationSetLatLong(location_, latitude, longitude), BX_RESULT_SUCCESS);
    EXPECT_EQ(LatLong(), std::make_pair(latitude, longitude));
  }
}

TEST_F(LocationTest, TheNorthAngleTakesBothBoundsButNothingOutsideThem) {
  for (double accepted : {0.0, 90.0, 360.0}) {
    EXPECT_EQ(BXLocationSetNorthAngle(location_, accepted), BX_RESULT_SUCCESS) << accepted;
  }
  for (double refused : {-1.0, 360.5, kNaN}) {
    EXPECT_EQ(BXLocationSetNorthAngle(location_, refused), BX_RESULT_INVALID_OBJECT) << refused;
  }
}

}  // namespace
