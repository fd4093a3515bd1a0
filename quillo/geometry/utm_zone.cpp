/*
 * Converts between latitude and longitude in degrees and UTM grid coordinates in metres, and picks
 * the zone and band for a position. Project and Unproject mirror each other: both evaluate
 * truncated series around the zone's central meridian, using the same SeriesTerms and the same
 * offsets. The zone must therefore be set before either is used. The forward direction takes the
 * hemisphere from the latitude, the reverse one from the band letter.
 */
#include "quillo/geometry/utm_zone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "quillo/geometry/tolerance.h"
#include "quillo/utils/to_integer.h"

namespace quillo::geoutils {
namespace {

using geometry::RadiansToDegrees;
using geometry::Square;

// The WGS 84 ellipsoid.
constexpr double kSemiMajorAxis = 6378137;
constexpr double kEccentricitySquared = 0.00669438;
constexpr double kSecondEccentricitySquared = 0.006739496752268451;
// This is 1 - kEccentricitySquared. The two radii below and the coefficients in MeridianArc also
// follow from the semi-major axis and the eccentricity, so another ellipsoid means replacing them
// all.
constexpr double kAxisRatioSquared = 0.99330562;
constexpr double kRectifyingRadius = 6367449.145945056;
constexpr double kMeridianRadiusAtEquator = 6335439.32722994;

// The grid.
constexpr double kScaleFactor = 0.9996;
constexpr double kCentralEasting = 500000;
constexpr double kSouthernEquatorNorthing = 10000000;
constexpr double kZoneWidth = 6;
constexpr int32_t kLastZone = 60;

/// Closer to π/180 than the rounded factor of geometry::DegreesToRadians.
constexpr double kExactRadiansPerDegree = 0.017453292519943295;

/// The zones that were redrawn around south-western Norway and Svalbard.
struct IrregularZone {
  // In degrees. The south and west borders belong to the area, the north and east ones do not.
  double south, north, west, east;
  int32_t zone;
};
constexpr IrregularZone kIrregularZones[] = {
    {56, 64, 3, 12, 32}, {72, 84, 0, 9, 31}, {72, 84, 9, 21, 33}, {72, 84, 21, 33, 35}, {72, 84, 33, 42, 37},
};

/// The same meridian, in [-180, 180).
double ReduceLongitude(double longitude) {
  // The remainder can be exactly 180, the same meridian as -180. A longitude of 190 becomes -170.
  const double reduced = std::remainder(longitude, 360.0);
  return reduced == 180 ? -180 : reduced;
}

int32_t ZoneAt(double latitude, double longitude) {
  if (!std::isfinite(longitude)) return 0;
  longitude = ReduceLongitude(longitude);
  // The table goes first because it overrides the regular grid: at latitude 60 and longitude 5 the
  // formula would give zone 31, the table gives 32.
  for (const IrregularZone& area : kIrregularZones) {
    if (area.south <= latitude && latitude < area.north && area.west <= longitude && longitude < area.east) {
      return area.zone;
    }
  }
  // Just short of 180 the sum rounds up to a whole turn.
  return std::min(1 + utils::ToInt32((longitude + 180) / kZoneWidth), kLastZone);
}

// Zone 31 regularly spans 0 to 6 degrees, so its meridian is 3. Redrawn zones keep the meridian
// that belongs to their number.
double CentralMeridian(int32_t zone) { return kZoneWidth * zone - 183; }

/// The distance along a meridian from the equator to the latitude `phi`, in radians.
double MeridianArc(double phi) {
  return kSemiMajorAxis * (0.9983242984503243 * phi - 0.002514607064228144 * std::sin(2 * phi) +
                           2.639046602129982e-6 * std::sin(4 * phi) - 3.418046101696858e-9 * std::sin(6 * phi));
}

/// The inverse of MeridianArc.
double FootpointLatitude(double arc) {
  // This is the latitude on an evenly divided meridian; the sine terms then correct it in one
  // pass, without iterating.
  const double mu = arc / kRectifyingRadius;
  const double e1 = (1 - std::sqrt(kAxisRatioSquared)) / (1 + std::sqrt(kAxisRatioSquared));
  return mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
         (21 * Square(e1) / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
         (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu);
}

/// What the transverse Mercator series need to know of one latitude, under the letters that cartographers use.
struct SeriesTerms {
  explicit SeriesTerms(double phi)
      : w(1 - kEccentricitySquared * Square(std::sin(phi))),
        n(kSemiMajorAxis / std::sqrt(w)),
        t(Square(std::tan(phi))),
        c(kSecondEccentricitySquared * Square(std::cos(phi))) {}

  // The order of the members matters: n is initialised from w, and Project and Unproject unpack
  // all four by position.
  double w;
  double n;  // The radius of curvature across the meridian.
  double t;
  double c;
};

}  // namespace

char UTMBandLetter(double latitude) {
  constexpr std::string_view kLetters = "CDEFGHJKLMNPQRSTUVWX";
  constexpr double kSouthernLimit = -80;
  constexpr double kNorthernLimit = 84;
  constexpr double kBandHeight = 8;
  // The condition is negated as a whole so that NaN also gets 'Z'.
  if (!(kSouthernLimit <= latitude && latitude <= kNorthernLimit)) return 'Z';

  // Dividing before subtracting keeps a latitude a hair below a border in the band below. The last band is taller.
  const int32_t band = utils::ToInt32(std::floor(latitude / kBandHeight) - kSouthernLimit / kBandHeight);
  // Latitude 0 gives band 10, which is 'N'. Latitude 84 gives 20, one past the last letter, and is
  // held at 'X'.
  return kLetters[std::min<size_t>(band, kLetters.size() - 1)];
}

CUTMZone::CUTMZone(const std::string& text) {
  int zone = 0;
  char surplus = 0;
  // The third field detects surplus text: "33N" fills two fields and sets the zone, while "33"
  // fills one and "33Nx" three, and neither does.
  if (std::sscanf(text.c_str(), "%d%c%c", &zone, &band_, &surplus) == 2) zone_ = zone;
}

void CUTMZone::SetFromLatLong(double latitude, double longitude, bool compute_origin) {
  *this = CUTMZone(ZoneAt(latitude, longitude), UTMBandLetter(latitude));
  if (!compute_origin) return;

  double easting = 0;
  double northing = 0;
  LatLongToUTM(latitude, longitude, easting, northing);
  // Project subtracts these offsets, so later conversions give coordinates relative to this
  // position.
  false_easting_ = easting;
  false_northing_ = northing;
}

std::string CUTMZone::ToString() const {
  char text[16];
  std::snprintf(text, sizeof text, "%u%c", static_cast<unsigned>(zone_), band_);
  return text;
}

void CUTMZone::LatLongToUTM(double latitude, double longitude, double& easting, double& northing) const {
  Project(HemisphereOf(latitude), latitude, longitude, easting, northing);
}

void CUTMZone::UTMToLatLong(double easting, double northing, double& latitude, double& longitude) const {
  // A northing alone does not tell its hemisphere, so the band letter decides. Letters after 'M'
  // count as northern.
  Unproject(band_ > 'M' ? Hemisphere::kNorthern : Hemisphere::kSouthern, easting, northing, latitude, longitude);
}

void CUTMZone::Project(Hemisphere hemisphere, double latitude, double longitude, double& easting,
                       double& northing) const {
  const double phi = latitude * kExactRadiansPerDegree;
  // The difference is reduced as well, so that positions across the date line stay close.
  // Longitude 179.5 in zone 1, whose meridian is -177, is first 356.5 degrees away and then -3.5.
  const double degrees_east = ReduceLongitude(ReduceLongitude(longitude) - CentralMeridian(zone_));
  const double a = std::cos(phi) * degrees_east * kExactRadiansPerDegree;
  const auto [w, n, t, c] = SeriesTerms(phi);

  const double east_series = a + (1 - t + c) * std::pow(a, 3) / 6 +
                             (5 - 18 * t + t * t + 72 * c - 58 * kSecondEccentricitySquared) * std::pow(a, 5) / 120;
  const double north_series = a * a / 2 + (5 - t + 9 * c + 4 * c * c) * std::pow(a, 4) / 24 +
                              (61 - 58 * t + t * t + 600 * c - 330 * kSecondEccentricitySquared) * std::pow(a, 6) / 720;

  easting = kScaleFactor * n * east_series + kCentralEasting - false_easting_;
  northing = kScaleFactor * (MeridianArc(phi) + n * std::tan(phi) * north_series);
  // This is added after the scale factor, so it is not scaled itself: 100 grid metres south of the
  // equator is 9999900.
  if (hemisphere == Hemisphere::kSouthern) northing += kSouthernEquatorNorthing;
  northing -= false_northing_;
}

void CUTMZone::Unproject(Hemisphere hemisphere, double easting, double northing, double& latitude,
                         double& longitude) const {
  // The offsets come off before the scale factor is divided out, the reverse of the order in
  // Project.
  const double from_meridian = easting + false_easting_ - kCentralEasting;
  double from_equator = northing + false_northing_;
  if (hemisphere == Hemisphere::kSouthern) from_equator -= kSouthernEquatorNorthing;

  const double phi = FootpointLatitude(from_equator / kScaleFactor);
  const auto [w, n, t, c] = SeriesTerms(phi);
  const double meridian_radius = kMeridianRadiusAtEquator / std::pow(w, 1.5);
  const double d = from_meridian / (n * kScaleFactor);

  const double latitude_series =
      d * d / 2 - (5 + 3 * t + 10 * c - 4 * c * c - 9 * kSecondEccentricitySquared) * std::pow(d, 4) / 24 +
      (61 + 90 * t + 298 * c + 45 * t * t - 252 * kSecondEccentricitySquared - 3 * c * c) * std::pow(d, 6) / 720;
  const double longitude_series =
      d - (1 + 2 * t + c) * std::pow(d, 3) / 6 +
      (5 - 2 * c + 28 * t - 3 * c * c + 8 * kSecondEccentricitySquared + 24 * t * t) * std::pow(d, 5) / 120;

  // The footpoint latitude holds on the central meridian at this northing; the series corrects it
  // for the distance east or west.
  latitude = RadiansToDegrees(phi - n * std::tan(phi) / meridian_radius * latitude_series);
  longitude = CentralMeridian(zone_) + RadiansToDegrees(longitude_series / std::cos(phi));
}

}  // namespace quillo::geoutils
