/*
 * Computes the sun's altitude and azimuth for a place and a UTC moment from a short orbital model,
 * turns the two angles into a direction in model axes, and finds sunrise and sunset by bisection.
 * FindSunrise and FindSunset pick a half of the local day, FindHorizonCrossing shifts that window
 * to UTC and wraps the altitude as a function of days, and FindRoot probes it, running the whole
 * sun calculation again at every probe.
 */
#include "model/scenes/sun_position_finder.h"

#include <cmath>

#include "quillo/geometry/transformation.h"
#include "quillo/utils/to_integer.h"

namespace {

using utils::ToInt64;

// The constants of the almanac, kept at the precision of its tables.
constexpr double kDegree = 0.0174532925;
constexpr double kHalfTurn = 3.14159265;
constexpr double kFullTurn = 6.283185307;
constexpr double kObliquity = 0.4091051762;
constexpr int kKeplerIterations = 9;
constexpr double kOneMinuteOfDay = 0.0006944444444444445;

/// Whole days since 1 January 1975 of a civil date.
int64_t DaysSince1975(int64_t year, int64_t month, int64_t day) {
  // January and February give -1 and so count as the last months of the year before, which puts
  // the leap day at the end of the counted year. For 1 January 1975, r is 6774 and the sum is 1 -
  // 51 + 336 + 2474203 - 2474489 = 0.
  const int64_t a = (14 - month) / -12;
  const int64_t r = year + 4800 + a;
  const int64_t w = (r / 100 + 1) * 3 / 4;
  const int64_t b = (month - 2 - 12 * a) * 367 / 12;
  const int64_t c = r * 1461 / 4;
  return day - w + b + c - 2474489;
}

/// A span of x days, cut to whole seconds in the way of the almanac's clock: days, hours, minutes and seconds, each
/// truncated toward zero.
int64_t SecondsOfDays(double x) {
  // The parts keep the sign of x, so -0.25 becomes 0 days and -6 hours, a moment on the day before
  // the base.
  const int64_t days = ToInt64(x);
  const double part = x - static_cast<double>(days);
  const int64_t hours = ToInt64(part * 24);
  const int64_t minutes = ToInt64(part * 24 * 60 - static_cast<double>(hours) * 60);
  const int64_t seconds =
      ToInt64(part * 24 * 3600 - static_cast<double>(hours) * 3600 - static_cast<double>(minutes) * 60);
  return CLocalTime::FromDaysHoursMinutesSeconds(days, hours, minutes, seconds);
}

}  // namespace

double CSunPositionFinder::CSunPositionEvaluator::Evaluate(double x) const {
  double altitude = 0;
  double azimuth = 0;
  FindSunPosition(longitude_, latitude_, base_.AddSeconds(SecondsOfDays(x)), altitude, azimuth);
  return std::sin(altitude * 3.141592653589793 / 180);
}

void CSunPositionFinder::FindSunPosition(double longitude, double latitude, CLocalTime utc, double& altitude,
                                         double& azimuth) {
  const double f = utc.GetDayFraction();
  const double n = static_cast<double>(DaysSince1975(utc.GetYear(), utc.GetMonth(), utc.GetDay()));
  const double F = n + f;

  // The earth's orbit at that moment.
  const double perihelion = (282.5105 + 0.00004709 * F) * kDegree;
  const double mean_anomaly = (357.5166 + 0.98560026 * F) * kDegree;
  const double e = 0.01672 - 1.1e-9 * F;
  const double q = (1 + e) / (1 - e);
  const double s = q > 1e-20 ? std::sqrt(q) : 0.0;
  double E = 2 * std::atan(s * std::tan(mean_anomaly / 2));
  // With e near 0.0167, a pass shrinks the remaining error to about a sixtieth or less, so a fixed
  // count needs no convergence test.
  for (int i = 0; i < kKeplerIterations; ++i) E = mean_anomaly + e * std::sin(E);
  const double true_anomaly = 2 * std::atan(s * std::tan(E / 2));
  const double ecliptic_longitude = true_anomaly + perihelion;

  // The sun in the sky of the place.
  const double declination = std::asin(std::sin(kObliquity) * std::sin(ecliptic_longitude));
  double right_ascension = std::atan(std::cos(kObliquity) * std::tan(ecliptic_longitude));
  // The arctangent covers only half a turn; the sign of the cosine tells when the sun is in the
  // other half.
  if (std::cos(ecliptic_longitude) < 0) right_ascension += kHalfTurn;
  const double sidereal = (100.0215 + 360.98564734 * F) * kDegree;
  const double X = right_ascension - sidereal - longitude * kDegree;
  const double phi = latitude * kDegree;
  const double h =
      std::asin(std::cos(declination) * std::cos(phi) * std::cos(X) + std::sin(declination) * std::sin(phi));
  const double d = std::cos(declination) * std::sin(phi) * std::cos(X) - std::sin(declination) * std::cos(phi);
  double A = std::atan(std::sin(X) * std::cos(declination) / d);
  // Here d is the southward part of the direction to the sun. At a northern noon, X = 0 and d > 0
  // give 180 degrees; in the morning X > 0 gives less, which is east of south.
  if (d >= 0) A = kHalfTurn - A;
  if (d < 0) A = -A;
  if (A < 0) A += kFullTurn;
  altitude = h / kDegree;
  azimuth = A / kDegree;
}

CUnitVector3d CSunPositionFinder::SunDirectionFromAngles(double altitude, double azimuth, const CVector3d& north) {
  using geometry::kRadiansPerDegree;
  CVector3d direction(0, std::cos(altitude * kRadiansPerDegree), std::sin(altitude * kRadiansPerDegree));
  // The vector starts in the plane of y and z, as if north were the y axis. The azimuth is negated
  // because it runs clockwise; the second turn then carries y onto `north`, by -90 degrees for (1,
  // 0, 0).
  direction = CTransformation::Rotation(CPoint3d(), geometry::kZAxis, -azimuth * kRadiansPerDegree) * direction;
  direction = CTransformation::Rotation(CPoint3d(), geometry::kZAxis, std::atan2(-north.x, north.y)) * direction;
  return CUnitVector3d(direction);
}

CUnitVector3d CSunPositionFinder::GetSunDirection(double longitude, double latitude, CLocalTime utc,
                                                  const CVector3d& north) {
  double altitude = 0;
  double azimuth = 0;
  FindSunPosition(longitude, latitude, utc, altitude, azimuth);
  return SunDirectionFromAngles(altitude, azimuth, north);
}

bool CSunPositionFinder::FindRoot(const CEvaluator& function, double lo, double hi, double tolerance, double& x) {
  const double at_lo = function.Evaluate(lo);
  const double at_hi = function.Evaluate(hi);
  if ((at_lo > 0 && at_hi > 0) || (at_lo < 0 && at_hi < 0)) return false;
  const bool rising = at_lo < 0 && at_hi > 0;
  double guess = x;
  do {
    // The first probe is the caller's x, which must lie inside the bracket. Starting from the
    // middle, half a day shrinks below one minute in 10 passes.
    const double value = function.Evaluate(guess);
    if (rising) {
      (value > 0 ? hi : lo) = guess;
    } else {
      (value >= 0 ? lo : hi) = guess;
    }
    guess = (lo + hi) / 2;
    // Far from zero, as with a damaged time zone, neighbouring values can lie further apart than the tolerance.
  } while (hi - lo > tolerance && guess > lo && guess < hi);
  x = guess;
  return true;
}

bool CSunPositionFinder::FindHorizonCrossing(CLocalTime& time, double longitude, double latitude, double window_start,
                                             double window_end, double zone_hours) {
  const CLocalTime base = CLocalTime::FromUTC(time.GetYear(), time.GetMonth(), time.GetDay(), 0, 0, 0);
  const CSunPositionEvaluator altitude(longitude, latitude, base);
  // The window is moved from local time to days after UTC midnight: at zone +2, the morning 0 to
  // 0.5 becomes -0.083 to 0.417, so a crossing may fall on the previous UTC date.
  const double lo = window_start - zone_hours / 24;
  const double hi = window_end - zone_hours / 24;
  const double own_fraction = time.GetDayFraction();
  double x = own_fraction > lo && own_fraction < hi ? own_fraction : (lo + hi) / 2;
  if (!FindRoot(altitude, lo, hi, kOneMinuteOfDay, x)) return false;
  time = base.AddSeconds(SecondsOfDays(x));
  return true;
}

bool CSunPositionFinder::FindSunrise(double longitude, double latitude, double zone_hours, CLocalTime& time) {
  return FindHorizonCrossing(time, longitude, latitude, 0.0, 0.5, zone_hours);
}

bool CSunPositionFinder::FindSunset(double longitude, double latitude, double zone_hours, CLocalTime& time) {
  return FindHorizonCrossing(time, longitude, latitude, 0.5, 1.0, zone_hours);
}
