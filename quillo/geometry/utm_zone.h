#pragma once

#include <cstdint>
#include <string>

namespace quillo::geoutils {

/// The letter of the latitude band, 'C' to 'X' from 80° south to 84° north, and 'Z' beyond.
char UTMBandLetter(double latitude);

/// A zone of the Universal Transverse Mercator grid on WGS 84, with a false origin from which its eastings and
/// northings are measured. Angles are degrees and lengths are metres.
class CUTMZone {
 public:
  /// A letter that no band uses.
  static constexpr char kNoBand = 'I';

  CUTMZone() = default;
  CUTMZone(int32_t zone, char band) : zone_(zone), band_(band) {}
  CUTMZone(double latitude, double longitude, bool compute_origin = false) {
    SetFromLatLong(latitude, longitude, compute_origin);
  }
  /// Reads a text such as "33U". Without the letter, or with anything after it, the zone is 0.
  explicit CUTMZone(const std::string& text);

  void Clear() { *this = CUTMZone(); }
  /// Becomes the zone that holds the position. With `compute_origin` that position is the false origin, else none.
  void SetFromLatLong(double latitude, double longitude, bool compute_origin = false);

  /// 1 to 60, or 0 when unset.
  int32_t GetZone() const { return zone_; }
  char GetBand() const { return band_; }
  double GetFalseEasting() const { return false_easting_; }
  double GetFalseNorthing() const { return false_northing_; }
  std::string ToString() const;

  /// Projects in this zone, wherever the longitude falls. The latitude's sign chooses the hemisphere.
  void LatLongToUTM(double latitude, double longitude, double& easting, double& northing) const;
  /// The band chooses the hemisphere: northern for the letters after 'M'.
  void UTMToLatLong(double easting, double northing, double& latitude, double& longitude) const;

 protected:
  /// Northings count from the equator in the north, and from 10,000 km below it in the south.
  enum class Hemisphere { kNorthern, kSouthern };
  static Hemisphere HemisphereOf(double latitude) {
    return latitude < 0 ? Hemisphere::kSouthern : Hemisphere::kNorthern;
  }

  void Project(Hemisphere hemisphere, double latitude, double longitude, double& easting, double& northing) const;
  void Unproject(Hemisphere hemisphere, double easting, double northing, double& latitude, double& longitude) const;

 private:
  int32_t zone_ = 0;
  char band_ = kNoBand;
  double false_easting_ = 0;
  double false_northing_ = 0;
};

}  // namespace quillo::geoutils
