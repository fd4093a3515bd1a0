/*
 * Stores the display settings of a UnitsInfo as attributes of one element and applies them again
 * on reading. Reading goes setting by setting through the setters of the object, so a failure
 * halfway does not undo what was applied before it.
 */
#include "quillo/utils/units_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/xml/xml_values.h"

namespace quillo {
namespace {

using utils::UnitsInfo;

// Writer and reader share these names. Changing one would make the setting count as missing in
// documents already written.
constexpr char kFormat[] = "format";
constexpr char kUnit[] = "unit";
constexpr char kPrecision[] = "precision";
constexpr char kSuppressUnit[] = "suppressUnitDisplay";
constexpr char kSuppressDashes[] = "suppressDashesDisplay";
constexpr char kForceInch[] = "forceInchDisplay";
constexpr char kShowFraction[] = "showFraction";

// The type of the attribute is deduced from the parameter of the setter, so the two cannot
// disagree. The setter is called only after a successful read; a missing attribute therefore
// neither changes nor announces anything.
template <typename Setting>
bool ReadSetting(const IXMLInput& input, const char* name, UnitsInfo& units, void (UnitsInfo::*set)(Setting)) {
  Setting value{};
  if (!input.ReadAttribute(name, value)) return false;
  (units.*set)(value);
  return true;
}

}  // namespace

bool WriteUnitsElement(IXMLOutput& output, const quillo_ustring& name, const UnitsInfo& units) {
  const ScopedXmlElement element(output, name);
  output.SetAttribute(kFormat, units.GetFormat());
  output.SetAttribute(kUnit, units.GetUnits());
  output.SetAttribute(kPrecision, units.GetEffectivePrecision());
  output.SetAttribute(kSuppressUnit, units.GetSuppressUnitDisplay());
  output.SetAttribute(kSuppressDashes, units.GetSuppressDashesDisplay());
  output.SetAttribute(kForceInch, units.GetForceInchDisplay());
  output.SetAttribute(kShowFraction, units.GetShowFraction());
  return static_cast<bool>(element);
}

bool ReadUnitsElement(IXMLInput& input, const quillo_ustring& name, UnitsInfo& units) {
  const ScopedXmlChild element(input, name);
  if (!element) return false;
  // The &= below keeps reading after a missing setting. The format is applied before the unit is
  // read, and the unit before the precision.
  bool complete = ReadSetting(input, kFormat, units, &UnitsInfo::SetFormatAndNotify);
  complete &= ReadSetting(input, kUnit, units, &UnitsInfo::SetUnitsAndNotify);
  complete &= ReadSetting(input, kPrecision, units, &UnitsInfo::SetPrecisionAndNotify);
  complete &= ReadSetting(input, kSuppressUnit, units, &UnitsInfo::SetSuppressUnitDisplay);
  // This result stays out of "complete", so an element lacking just this attribute still reads as
  // complete. The setting is then forced to true, even if the object held false.
  if (!ReadSetting(input, kSuppressDashes, units, &UnitsInfo::SetSuppressDashesDisplay)) {
    units.SetSuppressDashesDisplay(true);
  }
  complete &= ReadSetting(input, kForceInch, units, &UnitsInfo::SetForceInchDisplay);
  complete &= ReadSetting(input, kShowFraction, units, &UnitsInfo::SetShowFraction);
  return complete;
}

}  // namespace quillo
