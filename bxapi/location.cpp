#include "brixelon/location.h"

#include "bxapi/catch_all.h"
#include "bxapi/outputs.h"
#include "model/scenes/shadow_info.h"

using namespace bxapi;

namespace {

/// Bounds included. Not a number lies in no range.
bool IsWithin(double value, double low, double high) { return value >= low && value <= high; }

const quillo_ustring& NotAvailable() {
  static const quillo_ustring text("N/A");
  return text;
}

}  // namespace

BXResult BXLocationGetLatLong(BXLocationHandle location, double* latitude, double* longitude) {
  if (!location) return BX_RESULT_INVALID_OBJECT;
  if (!latitude || !longitude) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CShadowInfo& shadow_info = *Unwrap(location);
    *latitude = shadow_info.GetLatitude();
    *longitude = shadow_info.GetLongitude();
    return BX_RESULT_SUCCESS;
  });
}

// Setting the place names it "N/A": the interface knows no city or country for a latitude and longitude.
BXResult BXLocationSetLatLong(BXLocationHandle location, double latitude, double longitude) {
  if (!location || !IsWithin(latitude, -90, 90) || !IsWithin(longitude, -180, 180)) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(location)->SetLocation(NotAvailable(), NotAvailable(), longitude, latitude); });
}

BXResult BXLocationSetNorthAngle(BXLocationHandle location, double north_angle) {
  if (!location || !IsWithin(north_angle, 0, 360)) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(location)->SetNorthAngle(north_angle); });
}
