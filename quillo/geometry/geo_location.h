#pragma once

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/utm_zone.h"

namespace quillo::geoutils {

/// A hair above 1/0.0254. Stored positions were converted with this very number.
inline constexpr double kInchesPerMetre = 39.3700787401575;

/// The place of a model on the Earth. All its conversions count northings in the hemisphere of its own latitude, so a
/// model that lies across the equator stays in one piece.
class CGeoLocation : public CUTMZone {
 public:
  /// With `compute_origin` the position becomes the model's origin; without, the zone's own origin does.
  CGeoLocation(double latitude, double longitude, bool compute_origin) { Set(latitude, longitude, compute_origin); }
  void Set(double latitude, double longitude, bool compute_origin);

  double GetLatitude() const { return latitude_; }
  double GetLongitude() const { return longitude_; }

  /// The bearing from the origin to the point one arc minute north of the location: degrees in [0, 360), from the y
  /// axis towards the x axis. With the origin at the location, that is true north.
  double GetNorthAngle() const;
  /// The north angle as of the last Set().
  double GetStoredNorthAngle() const { return north_angle_; }

  void LatLongToUTM(double latitude, double longitude, double& easting, double& northing) const {
    Project(HemisphereOf(latitude_), latitude, longitude, easting, northing);
  }
  void UTMToLatLong(double easting, double northing, double& latitude, double& longitude) const {
    Unproject(HemisphereOf(latitude_), easting, northing, latitude, longitude);
  }

  /// A geographic point holds the longitude in x, the latitude in y and the altitude, in metres, in z. Always true.
  bool LatLongToModel(const geometry::CPoint3d& geographic, geometry::CPoint3d& model) const;
  bool ModelToLatLong(const geometry::CPoint3d& model, geometry::CPoint3d& geographic) const;

  /// In metres on the grid.
  double DistanceFromOrigin(double latitude, double longitude) const;

 private:
  /// The easting in x and the northing in y.
  geometry::CVector3d OffsetFromOrigin(double latitude, double longitude) const;

  double north_angle_ = 0;
  double longitude_ = 0;
  double latitude_ = 0;
};

}  // namespace quillo::geoutils
