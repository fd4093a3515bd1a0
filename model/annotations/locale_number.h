#pragma once

#include <algorithm>
#include <cstdint>

#include "model/annotations/units_settings.h"
#include "quillo/utils/ustring.h"

class CBrixelonModel;

// What lengths and angles share: the user's way of writing numbers, and the mark of a rounded one.

/// Read from the user's locale once, and kept for the life of the process.
char16_t GetDecimalSeparator();
/// ";" where the decimal separator is a comma, else ",".
char16_t GetListSeparator();

/// The number that the text begins with in the user's locale, or 0.
double ParseLocaleNumber(const quillo_ustring& text);
/// Turns every "." into the decimal separator.
quillo_ustring WithDecimalSeparator(quillo_ustring text);

/// Stands before a number that rounding has changed.
inline constexpr const char* kApproximationMark = "~ ";
/// Drops a leading "~"; the blanks after it stay.
quillo_ustring WithoutApproximationMark(const quillo_ustring& text);

/// A stored precision can be any number; this is the one to format with.
constexpr int32_t ClampPrecision(int32_t precision) { return std::clamp(precision, 0, 15); }

/// The units settings of the model, else of the current model; the defaults without either or without its options.
UnitsSettings GetUnitsSettingsOf(const CBrixelonModel* model);
