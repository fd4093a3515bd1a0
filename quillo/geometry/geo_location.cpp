/*
 * Converts between geographic and model coordinates by way of planar offsets in metres, and finds
 * the direction of north on that plane.
 */
#include "quillo/geometry/geo_location.h"

#include <cmath>

namespace quillo::geoutils {

using geometry::CPoint3d;
using geometry::CVector3d;

void CGeoLocation::Set(double latitude, double longitude, bool compute_origin) {
  SetFromLatLong(latitude, longitude, compute_origin);
  longitude_ = longitude;
  latitude_ = latitude;
  // GetNorthAngle reads both fields, so they must be stored first.
  north_angle_ = GetNorthAngle();
}

double CGeoLocation::GetNorthAngle() const {
  constexpr double kArcMinute = 1.0 / 60;
  const CVector3d north = OffsetFromOrigin(latitude_ + kArcMinute, longitude_);
  // Passing x before y measures clockwise from the y axis: (1, 1) gives 45, and (-1, 1) gives -45,
  // returned as 315.
  const double angle = geometry::RadiansToDegrees(std::atan2(north.x, north.y));
  // A tiny negative angle would round up to the whole turn.
  return angle < 0 ? std::fmod(angle + 360, 360) : angle;
}

bool CGeoLocation::LatLongToModel(const CPoint3d& geographic, CPoint3d& model) const {
  // Geographic points hold longitude in x and latitude in y, the reverse of the argument order.
  CVector3d metres = OffsetFromOrigin(geographic.y, geographic.x);
  metres.z = geographic.z;
  model = CPoint3d(metres * kInchesPerMetre);
  return true;
}

bool CGeoLocation::ModelToLatLong(const CPoint3d& model, CPoint3d& geographic) const {
  // The inverse of LatLongToModel: height is scaled along with x and y.
  const CVector3d metres = model.AsVector() / kInchesPerMetre;
  UTMToLatLong(metres.x, metres.y, geographic.y, geographic.x);
  geographic.z = metres.z;
  return true;
}

double CGeoLocation::DistanceFromOrigin(double latitude, double longitude) const {
  return OffsetFromOrigin(latitude, longitude).Length();
}

CVector3d CGeoLocation::OffsetFromOrigin(double latitude, double longitude) const {
  CVector3d offset;
  LatLongToUTM(latitude, longitude, offset.x, offset.y);
  return offset;
}

}  // namespace quillo::geoutils
