/*
 * Compares sun positions, horizon crossings and the root search with answers obtained another way.
 * Positions are held against a separate almanac formula at random moments and places, then against
 * the expected course of a summer day; the root search runs on a straight line with a known root
 * that counts its calls. Angles are in degrees, longitude is positive to the east, and azimuth
 * runs clockwise from north, so east is 90 and south is 180. Moments are in UTC unless an hour
 * offset is passed along.
 */
#include "model/scenes/sun_position_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/geometry_matchers.h"

namespace {

using quillo::utils::CLocalTime;

/// Counts its evaluations.
class Line : public CSunPositionFinder::CEvaluator {
 public:
  Line(double root, double slope) : root_(root), slope_(slope) {}
  double Evaluate(double x) const override {
    ++evaluations;
    return slope_ * (x - root_);
  }
  // Mutable because Evaluate is const and the tests pass const lines.
  mutable int evaluations = 0;

 private:
  double root_;
  double slope_;
};

/// The almanac's low-precision formula for the sun, good to 0.01 degrees between 1950 and 2050.
void AlmanacSunPosition(double longitude, double latitude, CLocalTime utc, double& altitude, double& azimuth) {
  constexpr double kRad = std::numbers::pi / 180;
  // Days since noon on 1 January 2000, from seconds since 1970. Second 0 gives 2440587.5 -
  // 2451545.0 = -10957.5.
  const double n = static_cast<double>(utc.GetSeconds()) / 86400.0 + 2440587.5 - 2451545.0;
  const double mean_longitude = 280.460 + 0.9856474 * n;
  const double anomaly = (357.528 + 0.9856003 * n) * kRad;
  // Grows without limit as n does; no wrapping to a full turn is needed because it only enters
  // sines and cosines.
  const double ecliptic = (mean_longitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2 * anomaly)) * kRad;
  const double obliquity = (23.439 - 0.0000004 * n) * kRad;
  // The two-argument form keeps the right quadrant, which a plain arctangent of the quotient would
  // lose.
  const double right_ascension = std::atan2(std::cos(obliquity) * std::sin(ecliptic), std::cos(ecliptic));
  const double declination = std::asin(std::sin(obliquity) * std::sin(ecliptic));
  const double sidereal = (280.46061837 + 360.98564736629 * n) * kRad;
  const double hour_angle = sidereal + longitude * kRad - right_ascension;
  const double phi = latitude * kRad;
  altitude =
      std::asin(std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(hour_angle)) /
      kRad;
  // Both arguments are divided by the cosine of the declination. That is positive for the sun, so
  // the quadrant is unchanged.
  azimuth =
      std::atan2(-std::sin(hour_angle), std::tan(declination) * std::cos(phi) - std::sin(phi) * std::cos(hour_angle)) /
      kRad;
  // Moves the range from -180..180 to 0..360; -70 becomes 290.
  if (azimuth < 0) azimuth += 360;
}

TEST(SunPosition, AgreesWithTheAlmanacOverSixtyYears) {
  // A fixed seed repeats the same samples on each run, so a failure can be reproduced.
  std::mt19937 numbers(1975);
  std::uniform_int_distribution<int64_t> moments(CLocalTime::FromUTC(1975, 1, 1, 0, 0, 0).GetSeconds(),
                                                 CLocalTime::FromUTC(2036, 12, 31, 0, 0, 0).GetSeconds());
  std::uniform_real_distribution<double> longitudes(-180, 180);
  std::uniform_real_distribution<double> latitudes(-80, 80);
  for (int sample = 0; sample < 500; ++sample) {
    const CLocalTime moment(moments(numbers));
    const double longitude = longitudes(numbers);
    const double latitude = latitudes(numbers);
    double altitude = 0;
    double azimuth = 0;
    double expected_altitude = 0;
    double expected_azimuth = 0;
    CSunPositionFinder::FindSunPosition(longitude, latitude, moment, altitude, azimuth);
    AlmanacSunPosition(longitude, latitude, moment, expected_altitude, expected_azimuth);
    ASSERT_NEAR(altitude, expected_altitude, 0.05) << moment.GetSeconds() << " " << longitude << " " << latitude;
    // Near the zenith a tiny shift of the sun swings the azimuth widely, so only the altitude is
    // checked there.
    if (std::abs(expected_altitude) < 85) {
      // Takes the short way round: 359.99 against 0.01 differs by -0.02, not by 359.98.
      const double difference = std::remainder(azimuth - expected_azimuth, 360.0);
      // Scaling by the cosine of the altitude turns an azimuth difference into a distance on the
      // sky. At altitude 60, a difference of 0.1 counts as 0.05.
      ASSERT_NEAR(difference * std::cos(expected_altitude * std::numbers::pi / 180), 0, 0.05) << moment.GetSeconds();
    }
  }
}

TEST(SunPosition, FindsRootsOfRisingAndFallingFunctions) {
  for (const double slope : {1.0, -1.0}) {
    const Line line(0.3, slope);
    // Starts away from the root, so the result must have been written by the search.
    double x = 0.9;
    EXPECT_TRUE(CSunPositionFinder::FindRoot(line, 0, 1, 1e-6, x));
    EXPECT_NEAR(x, 0.3, 1e-6);
  }
}

// Near 4e13 neighbouring doubles lie 1/128 apart, so halving can no longer narrow the range to 1e-6.
TEST(SunPosition, ARootSearchFarFromZeroEndsWhenTheRangeCannotNarrow) {
  // The root itself is rounded to the grid: 0.3 becomes 38/128 = 0.296875. The tolerance of 0.01
  // below is a little over one grid step.
  const Line line(-4e13 + 0.3, 1);
  double x = -4e13;
  EXPECT_TRUE(CSunPositionFinder::FindRoot(line, -4e13, -4e13 + 1, 1e-6, x));
  EXPECT_NEAR(x, -4e13 + 0.3, 0.01);
  // The range of length 1 holds 128 steps, so about seven halvings reach neighbouring values; 100
  // leaves ample room.
  EXPECT_LT(line.evaluations, 100);
}

TEST(SunPosition, EndsOfOneSignFailAtOnce) {
  // The root lies outside the range: the ends give -2 and -1. One evaluation for each end settles
  // it, and x keeps its old value.
  const Line line(2, 1);
  double x = 0.5;
  EXPECT_FALSE(CSunPositionFinder::FindRoot(line, 0, 1, 1e-6, x));
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(line.evaluations, 2);
}

TEST(SunPosition, PeaksInTheSouthAtLocalNoonInSummer) {
  // Boulder, 21 June 2024: local solar noon is near 12:00 + 7 h + 1 min UTC.
  double best_altitude = -90;
  double azimuth_at_best = 0;
  // Relies on FromUTC carrying minutes beyond 59 into hours, up to 1435 here.
  for (int minute = 0; minute < 24 * 60; minute += 5) {
    double altitude = 0;
    double azimuth = 0;
    CSunPositionFinder::FindSunPosition(-105.283, 40.017, CLocalTime::FromUTC(2024, 6, 21, 0, minute, 0), altitude,
                                        azimuth);
    if (altitude > best_altitude) {
      best_altitude = altitude;
      azimuth_at_best = azimuth;
    }
  }
  EXPECT_NEAR(best_altitude, 90 - 40.017 + 23.44, 0.3);
  // The nearest sample can miss the peak by 2.5 minutes. With the sun this high, the azimuth then
  // moves by about 2 degrees, hence the tolerance of 3.
  EXPECT_NEAR(azimuth_at_best, 180, 3);
}

TEST(SunPosition, RisesInTheEastAndSetsInTheWest) {
  double altitude = 0;
  double azimuth = 0;
  CSunPositionFinder::FindSunPosition(-105.283, 40.017, CLocalTime::FromUTC(2024, 6, 21, 13, 0, 0), altitude, azimuth);
  EXPECT_NEAR(azimuth, 70, 10);
  // Already 22 June in UTC, but 19:00 on the 21st at seven hours behind.
  CSunPositionFinder::FindSunPosition(-105.283, 40.017, CLocalTime::FromUTC(2024, 6, 22, 2, 0, 0), altitude, azimuth);
  EXPECT_NEAR(azimuth, 290, 10);
}

TEST(SunPosition, DirectionTurnsWithNorth) {
  // The level part is cos 45 = 0.707; times sin 225 and cos 225 it gives -0.5 to the east and to
  // the north. With north along x, east becomes -y, so the same angles give (-0.5, 0.5) below.
  const CUnitVector3d south_west_up = CSunPositionFinder::SunDirectionFromAngles(45, 225, {0, 1, 0});
  EXPECT_THAT(south_west_up, VectorNear(-0.5, -0.5, std::sqrt(0.5)));
  const CUnitVector3d turned = CSunPositionFinder::SunDirectionFromAngles(45, 225, {1, 0, 0});
  EXPECT_THAT(turned, VectorNear(-0.5, 0.5, std::sqrt(0.5)));
}

TEST(SunPosition, HorizonCrossingsOfASummerDay) {
  // Central time, 21 June 2024; an almanac gives 04:19 and 19:45 local standard time.
  CLocalTime sunrise = CLocalTime::FromUTC(2024, 6, 21, 19, 30, 0);
  // Copied before the first search, which overwrites its argument: the time passed in selects the
  // day and comes back as the crossing.
  CLocalTime sunset = sunrise;
  ASSERT_TRUE(CSunPositionFinder::FindSunrise(-90, 45, -6, sunrise));
  ASSERT_TRUE(CSunPositionFinder::FindSunset(-90, 45, -6, sunset));
  EXPECT_NEAR(sunrise.GetSeconds(), CLocalTime::FromUTC(2024, 6, 21, 10, 19, 0).GetSeconds(), 60);
  // 19:45 plus six hours falls on the next UTC date, so the day searched is the local one.
  EXPECT_NEAR(sunset.GetSeconds(), CLocalTime::FromUTC(2024, 6, 22, 1, 45, 0).GetSeconds(), 60);
}

TEST(SunPosition, NoCrossingInPolarNightOrDay) {
  // At latitude 89 the sun stays down all day in December and up all day in June. Both searches
  // fail and must leave the time as it was.
  for (const int month : {12, 6}) {
    const CLocalTime day = CLocalTime::FromUTC(2024, month, 21, 12, 0, 0);
    CLocalTime time = day;
    EXPECT_FALSE(CSunPositionFinder::FindSunrise(0, 89, 0, time));
    EXPECT_FALSE(CSunPositionFinder::FindSunset(0, 89, 0, time));
    EXPECT_EQ(time, day);
  }
}

}  // namespace
