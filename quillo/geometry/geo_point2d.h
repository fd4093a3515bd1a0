#pragma once

#include "quillo/geometry/point2d.h"

namespace quillo::geoutils {

/// A place on the Earth in degrees: the longitude in x, the latitude in y.
class GeoPoint2d : public geometry::CPoint2d {
 public:
  GeoPoint2d() = default;
  GeoPoint2d(double longitude, double latitude) : CPoint2d(longitude, latitude) {}
  GeoPoint2d(const GeoPoint2d&) = default;
  GeoPoint2d& operator=(const GeoPoint2d&) = default;
  virtual ~GeoPoint2d() = default;

  double GetLongitude() const { return x; }
  double GetLatitude() const { return y; }
};

}  // namespace quillo::geoutils
