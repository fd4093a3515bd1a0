#pragma once

#include <cstdint>

/// Files can bring numbers beyond both of these lists.
enum class LengthFormat : int32_t { kDecimal = 0, kArchitectural = 1, kEngineering = 2, kFractional = 3 };
enum class LengthUnit : int32_t { kInches = 0, kFeet = 1, kMillimeters = 2, kCentimeters = 3, kMeters = 4 };

/// The units options that decide how lengths and angles are written, with their defaults.
struct UnitsSettings {
  int32_t length_precision = 4;
  LengthFormat length_format = LengthFormat::kArchitectural;
  LengthUnit length_unit = LengthUnit::kInches;
  bool suppress_units_display = false;
  bool force_inch_display = false;
  /// No option key reaches this one.
  bool force_fraction_display = false;
  int32_t angle_precision = 1;
};
