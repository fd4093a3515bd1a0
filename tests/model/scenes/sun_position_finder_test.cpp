#include "model/scenes/sun_position_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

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
  mutable int evaluations = 0;

 private:
  double root_;
  double slope_;
};

TEST(SunPosition, FindsRootsOfRisingAndFallingFunctions) {
  for (const double slope : {1.0, -1.0}) {
    const Line line(0.3, slope);
    double x = 0.9;
    EXPECT_TRUE(CSunPositionFinder::FindRoot(line, 0, 1, 1e-6, x));
    EXPECT_NEAR(x, 0.3, 1e-6);
  }
}

TEST(SunPosition, EndsOfOneSignFailAtOnce) {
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
  EXPECT_NEAR(azimuth_at_best, 180, 3);
}

TEST(SunPosition, RisesInTheEastAndSetsInTheWest) {
  double altitude = 0;
  double azimuth = 0;
  CSunPositionFinder::FindSunPosition(-105.283, 40.017, CLocalTime::FromUTC(2024, 6, 21, 13, 0, 0), altitude, azimuth);
  EXPECT_NEAR(azimuth, 70, 10);
  CSunPositionFinder::FindSunPosition(-105.283, 40.017, CLocalTime::FromUTC(2024, 6, 22, 2, 0, 0), altitude, azimuth);
  EXPECT_NEAR(azimuth, 290, 10);
}

TEST(SunPosition, DirectionTurnsWithNorth) {
  const CUnitVector3d south_west_up = CSunPositionFinder::SunDirectionFromAngles(45, 225, {0, 1, 0});
  EXPECT_THAT(south_west_up, VectorNear(-0.5, -0.5, std::sqrt(0.5)));
  const CUnitVector3d turned = CSunPositionFinder::SunDirectionFromAngles(45, 225, {1, 0, 0});
  EXPECT_THAT(turned, VectorNear(-0.5, 0.5, std::sqrt(0.5)));
}

TEST(SunPosition, HorizonCrossingsOfASummerDay) {
  // Central time, 21 June 2024; an almanac gives 04:19 and 19:45 local standard time.
  CLocalTime sunrise = CLocalTime::FromUTC(2024, 6, 21, 19, 30, 0);
  CLocalTime sunset = sunrise;
  ASSERT_TRUE(CSunPositionFinder::FindSunrise(-90, 45, -6, sunrise));
  ASSERT_TRUE(CSunPositionFinder::FindSunset(-90, 45, -6, sunset));
  EXPECT_NEAR(sunrise.GetSeconds(), CLocalTime::FromUTC(2024, 6, 21, 10, 19, 0).GetSeconds(), 60);
  EXPECT_NEAR(sunset.GetSeconds(), CLocalTime::FromUTC(2024, 6, 22, 1, 45, 0).GetSeconds(), 60);
}

TEST(SunPosition, NoCrossingInPolarNightOrDay) {
  for (const int month : {12, 6}) {
    const CLocalTime day = CLocalTime::FromUTC(2024, month, 21, 12, 0, 0);
    CLocalTime time = day;
    EXPECT_FALSE(CSunPositionFinder::FindSunrise(0, 89, 0, time));
    EXPECT_FALSE(CSunPositionFinder::FindSunset(0, 89, 0, time));
    EXPECT_EQ(time, day);
  }
}

}  // namespace
