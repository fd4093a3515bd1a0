#pragma once

#include <algorithm>
#include <cstdint>

namespace quillo::utils {

/// How a host shows lengths. The host derives from this, and gives the format and unit numbers their meaning.
class UnitsInfo {
 public:
  /// Notification names; the argument is the UnitsInfo. The last is for the host to post.
  static constexpr const char* kFormatChanged = "quillo::utils::UnitsInfo::kFormatChanged";
  static constexpr const char* kUnitsChanged = "quillo::utils::UnitsInfo::kUnitsChanged";
  static constexpr const char* kPrecisionChanged = "quillo::utils::UnitsInfo::kPrecisionChanged";
  static constexpr const char* kOptionsChanged = "quillo::utils::UnitsInfo::kOptionsChanged";

  virtual ~UnitsInfo() = 0;

  /// The setters take any value, and notify even when it is unchanged.
  virtual int32_t GetFormat() const { return format_; }
  virtual void SetFormat(int32_t format, bool notify);
  virtual void SetFormatAndNotify(int32_t format) { SetFormat(format, true); }
  virtual int32_t GetUnits() const { return units_; }
  virtual void SetUnits(int32_t units, bool notify);
  virtual void SetUnitsAndNotify(int32_t units) { SetUnits(units, true); }
  virtual int32_t GetPrecisionForValue(double value) const = 0;
  virtual int32_t GetMaxPrecision() const = 0;
  /// For the host to define; the library never calls it.
  virtual double ConvertValue(double /*value*/) const { return 0.0; }

  int32_t GetPrecision() const { return precision_; }
  void SetPrecision(int32_t precision, bool notify);
  void SetPrecisionAndNotify(int32_t precision) { SetPrecision(precision, true); }
  int32_t GetEffectivePrecision() const { return std::min(GetMaxPrecision(), precision_); }
  int32_t GetEffectivePrecisionForValue(double value) const {
    return std::min(GetMaxPrecision(), GetPrecisionForValue(value));
  }

  bool GetSuppressUnitDisplay() const { return suppress_unit_display_; }
  void SetSuppressUnitDisplay(bool suppress) { suppress_unit_display_ = suppress; }
  bool GetSuppressDashesDisplay() const { return suppress_dashes_display_; }
  void SetSuppressDashesDisplay(bool suppress) { suppress_dashes_display_ = suppress; }
  bool GetForceInchDisplay() const { return force_inch_display_; }
  void SetForceInchDisplay(bool force) { force_inch_display_ = force; }
  bool GetShowFraction() const { return show_fraction_; }
  void SetShowFraction(bool show) { show_fraction_ = show; }
  /// A flag that only the host interprets.
  bool GetHostFlag() const { return host_flag_; }
  void SetHostFlag(bool flag) { host_flag_ = flag; }

 protected:
  UnitsInfo() = default;
  /// Copying posts nothing.
  UnitsInfo(const UnitsInfo&) = default;
  UnitsInfo& operator=(const UnitsInfo&) = default;

 private:
  int32_t format_ = 0;
  int32_t units_ = 6;
  int32_t precision_ = -1;
  bool suppress_unit_display_ = false;
  bool suppress_dashes_display_ = false;
  bool force_inch_display_ = false;
  bool show_fraction_ = false;
  bool host_flag_ = false;
};

}  // namespace quillo::utils
