/*
 * Checks how a position gets its UTM zone, how a zone projects degrees to metres and back, and how
 * an origin on the earth places a model. A CUTMZone is built from a position or a name; a
 * CGeoLocation is built at an origin and converts points both ways. Points carry longitude in x
 * and latitude in y, while separate arguments take latitude first.
 */
#include "quillo/geometry/geo_location.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillo::geoutils {
namespace {

using geometry::CPoint3d;

// Longitudes wrap, so 363 counts as 3. Adding 180 to the double just below 180 rounds to 360, and
// 360 / 6 + 1 would give zone 61 instead of 60.
TEST(UTMZone, FindsTheZoneAndBandOfAPosition) {
  const struct {
    double latitude, longitude;
    const char* name;
  } kCases[] = {{0, 0, "31N"},     {-1e-20, -0.1, "30M"},
                {60, 5, "32V"},    {64, 5, "31W"},
                {78, 10, "33X"},   {84, 10, "32X"},
                {84.5, 0, "31Z"},  {-80, 0, "31C"},
                {-80.5, 0, "31Z"}, {10, 180, "1P"},
                {10, -181, "60P"}, {10, 363, "31P"},
                {NAN, NAN, "0Z"},  {10, std::nextafter(180.0, 0.0), "60P"}};
  for (const auto& test : kCases) EXPECT_EQ(CUTMZone(test.latitude, test.longitude).ToString(), test.name);
}

TEST(UTMZone, TakesAZoneOnlyFromANumberAndOneLetter) {
  EXPECT_EQ(CUTMZone("33U").ToString(), "33U");
  EXPECT_EQ(CUTMZone("33UX").ToString(), "0U");
  EXPECT_EQ(CUTMZone("33").ToString(), "0I");
  EXPECT_EQ(CUTMZone("").ToString(), "0I");
}

// South of the equator northings count from 10,000,000, so 45° south gives 10,000,000 -
// 4,982,950.4 = 5,017,049.6.
TEST(UTMZone, ProjectsSurveyedPositionsBothWays) {
  const struct {
    const char* zone;
    double latitude, longitude, easting, northing;
  } kCases[] = {
      {"31T", 45, 3, 500000, 4982950.400}, {"31G", -45, 3, 500000, 5017049.600}, {"31N", 0, 6, 833978.557, 0}};
  for (const auto& test : kCases) {
    double first = 0;
    double second = 0;
    CUTMZone(test.zone).LatLongToUTM(test.latitude, test.longitude, first, second);
    EXPECT_NEAR(first, test.easting, 0.001);
    EXPECT_NEAR(second, test.northing, 0.001);
    CUTMZone(test.zone).UTMToLatLong(test.easting, test.northing, first, second);
    EXPECT_NEAR(first, test.latitude, 1e-7);
    EXPECT_NEAR(second, test.longitude, 1e-7);
  }
}

TEST(GeoLocation, RoundTripsAcrossTheEquatorAndBeyondTheBands) {
  for (const double latitude : {-81.0, -45.0, -0.01, 0.0, 0.01, 50.0, 85.0}) {
    const CGeoLocation location(latitude, 5.5, true);
    for (const double step : {-0.02, 0.0, 0.02}) {
      const CPoint3d geographic(5.5 + step, latitude + step, 254);
      CPoint3d model;
      CPoint3d back;
      location.LatLongToModel(geographic, model);
      location.ModelToLatLong(model, back);
      EXPECT_NEAR(model.y / 39.37, step * 111000, 100) << latitude;  // The grid is turned by up to 2.5°.
      // Height must scale by exactly 1 / 0.0254: 254 / 0.0254 is 10000, whereas 254 * 39.37 is
      // 9999.98.
      EXPECT_NEAR(model.z, 10000, 1e-9);
      EXPECT_TRUE(back.IsEqual(geographic, 1e-7)) << latitude;
    }
  }
}

TEST(GeoLocation, NorthAngleIsTheGridConvergence) {
  // Two degrees east of the central meridian at 3° the convergence is about 2 * sin 45° = 1.41°,
  // reported as 360 - 1.415.
  EXPECT_NEAR(CGeoLocation(45, 5, true).GetNorthAngle(), 358.585, 0.001);
  EXPECT_NEAR(CGeoLocation(45, 1, true).GetStoredNorthAngle(), 1.415, 0.001);
  EXPECT_EQ(CGeoLocation(-0.01, 3, true).GetNorthAngle(), 0);
}

TEST(GeoLocation, MeasuresTheShortWayAcrossTheDateLine) {
  EXPECT_NEAR(CGeoLocation(0, 179.99, true).DistanceFromOrigin(0, -179.99), 0.02 * 111319.5, 5);
}

}  // namespace
}  // namespace quillo::geoutils
