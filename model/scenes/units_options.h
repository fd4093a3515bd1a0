#pragma once

#include <cstdint>

#include "model/annotations/units_settings.h"
#include "model/scenes/options_provider.h"

/// How lengths and angles are shown and snapped. Each setter stores without comparing and announces its key.
class CUnitsOptions : public COptionsProvider {
 public:
  CUnitsOptions() = default;
  CUnitsOptions(const CUnitsOptions&) = default;
  CUnitsOptions& operator=(const CUnitsOptions&) = delete;

  quillo_ustring GetName() const override { return u"UnitsOptions"; }
  int32_t GetKeyCount() const override;
  quillo_ustring GetKeyName(int32_t index) const override;
  bool SetValue(const quillo_ustring& key, const CTypedValue& value) override;
  CTypedValue GetValue(const quillo_ustring& key) const override;
  bool IsKeyReadable(const quillo_ustring& /*key*/) const override { return true; }
  /// False, though writes are taken.
  bool IsKeyWritable(const quillo_ustring& /*key*/) const override { return false; }
  /// Takes the values of the prototype's units options, when there are any.
  void ResetToDefaults() override;
  std::unique_ptr<COptionsProvider> Clone() const override { return std::make_unique<CUnitsOptions>(*this); }
  void RegisterAsCurrent() override {}

  /// Copies these values into the prototype's units options.
  bool CopyToGlobal() const;
  /// What the length and angle formatting needs of these options.
  UnitsSettings GetUnitsSettings() const;

  int32_t GetLengthPrecision() const { return length_precision_; }
  void SetLengthPrecision(int32_t precision);
  /// LengthFormat, as a number.
  int32_t GetLengthFormat() const { return length_format_; }
  void SetLengthFormat(int32_t format);
  /// LengthUnit, as a number.
  int32_t GetLengthUnit() const { return length_unit_; }
  void SetLengthUnit(int32_t unit);
  bool GetLengthSnapEnabled() const { return length_snap_enabled_; }
  void SetLengthSnapEnabled(bool enabled);
  /// Inches.
  double GetLengthSnapLength() const { return length_snap_length_; }
  void SetLengthSnapLength(double length);
  int32_t GetAnglePrecision() const { return angle_precision_; }
  void SetAnglePrecision(int32_t precision);
  bool GetAngleSnapEnabled() const { return angle_snap_enabled_; }
  void SetAngleSnapEnabled(bool enabled);
  /// Degrees.
  double GetSnapAngle() const { return snap_angle_; }
  void SetSnapAngle(double degrees);
  bool GetSuppressUnitsDisplay() const { return suppress_units_display_; }
  void SetSuppressUnitsDisplay(bool suppress);
  bool GetForceInchDisplay() const { return force_inch_display_; }
  void SetForceInchDisplay(bool force);

  /// Inches for the architectural format, feet for the engineering one, else the length unit.
  int32_t GetEffectiveLengthUnit() const;
  /// 1 for inches and for any number that names no unit.
  static double GetInchesPerUnit(int32_t unit);
  double GetInchesPerDisplayUnit() const;
  /// The smallest step that the format shows, in inches.
  static double ComputePrecisionStep(int32_t format, int32_t precision, int32_t unit);
  double GetPrecisionStep() const;
  /// The snap length rounded up to whole precision steps; the step itself without snapping or for a shorter length.
  double GetEffectiveSnapLength() const;

 private:
  void Announce(int32_t key_index);

  int32_t length_precision_ = 4;
  int32_t length_format_ = 1;
  int32_t length_unit_ = 0;
  bool length_snap_enabled_ = true;
  double length_snap_length_ = 0.0625;
  int32_t angle_precision_ = 1;
  bool angle_snap_enabled_ = true;
  double snap_angle_ = 15.0;
  bool suppress_units_display_ = false;
  bool force_inch_display_ = false;
  /// No key reaches it.
  bool force_fraction_display_ = false;
};
