#pragma once

#include "model/base_types.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/local_time.h"

/// Where the sun stands for a place on the earth and a moment in UTC, and when it crosses the geometric horizon.
/// Longitudes are degrees east, latitudes degrees north; the horizon is not corrected for refraction.
class CSunPositionFinder {
 public:
  /// A real function of one variable, whose root is sought.
  class CEvaluator {
   public:
    virtual ~CEvaluator() = default;
    virtual double Evaluate(double x) const = 0;
  };

  /// The sine of the sun's altitude, x days after a base moment.
  class CSunPositionEvaluator : public CEvaluator {
   public:
    CSunPositionEvaluator(double longitude, double latitude, CLocalTime base)
        : longitude_(longitude), latitude_(latitude), base_(base) {}
    double Evaluate(double x) const override;

   private:
    double longitude_;
    double latitude_;
    CLocalTime base_;
  };

  /// The altitude above the horizon and the azimuth clockwise from north in [0, 360), both in degrees.
  static void FindSunPosition(double longitude, double latitude, CLocalTime utc, double& altitude, double& azimuth);
  /// The unit vector toward the sun in model axes, where `north` is the model's direction of north.
  static CUnitVector3d SunDirectionFromAngles(double altitude, double azimuth, const CVector3d& north);
  static CUnitVector3d GetSunDirection(double longitude, double latitude, CLocalTime utc, const CVector3d& north);

  /// Bisects [lo, hi] down to the tolerance, starting at x. False, with x unchanged, when the function has the same
  /// strict sign at both ends.
  static bool FindRoot(const CEvaluator& function, double lo, double hi, double tolerance, double& x);
  /// Searches the window of the day, in fractions of the local standard day, for a crossing of the horizon. `time` is
  /// a UTC moment of the day; on success it becomes the moment of the crossing, to within a minute.
  static bool FindHorizonCrossing(CLocalTime& time, double longitude, double latitude, double window_start,
                                  double window_end, double zone_hours);
  /// In the local morning and in the local afternoon and evening; false on a day of polar night or day.
  static bool FindSunrise(double longitude, double latitude, double zone_hours, CLocalTime& time);
  static bool FindSunset(double longitude, double latitude, double zone_hours, CLocalTime& time);
};
