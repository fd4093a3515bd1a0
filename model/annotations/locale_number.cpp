/*
 * Holds the user's number conventions in one place, so that numbers are written and read with the
 * same separator, and looks up units settings from the given model, then the current one, then the
 * defaults.
 */
#include "model/annotations/locale_number.h"

#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/scenes/units_options.h"
#include "quillo/os/user_locale.h"

char16_t GetDecimalSeparator() {
  static const char16_t separator = quillo::utils::GetDecimalSeparator();
  return separator;
}

// Must differ from the decimal separator, or "1,5" would split into two items.
char16_t GetListSeparator() { return GetDecimalSeparator() == u',' ? u';' : u','; }

double ParseLocaleNumber(const quillo_ustring& text) {
  double value = 0.0;
  quillo::utils::ParseLocaleDouble(text, value);
  return value;
}

quillo_ustring WithDecimalSeparator(quillo_ustring text) {
  text.ReplaceChar(u'.', GetDecimalSeparator());
  return text;
}

quillo_ustring WithoutApproximationMark(const quillo_ustring& text) {
  return text.View().starts_with(u'~') ? text.Mid(1) : text;
}

UnitsSettings GetUnitsSettingsOf(const CBrixelonModel* model) {
  if (!model) model = GetCurrentModel();
  const CUnitsOptions* units = model ? model->GetUnitsOptions() : nullptr;
  return units ? units->GetUnitsSettings() : UnitsSettings();
}
