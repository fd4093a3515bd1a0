/*
 * Turns the dynamic attributes of a component instance into rows of label, value and display text.
 * BuildDynamicComponentInfo walks the definition's dictionary, and DynamicComponentRowBuilder
 * makes the row for a key: it finds the key's meta, takes the value and then formats it by kind.
 * Values and meta entries are looked up in the instance's dictionary first and in the definition's
 * second. Number kinds pass through NumberOf, which also accepts numbers kept as text, and they
 * show nothing when the value is no number.
 */
#include "model/components/dynamic_component_info.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/scenes/units_options.h"
#include "platform/c_locale.h"
#include "quillo/os/localization.h"
#include "quillo/os/user_locale.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/to_integer.h"

namespace {

using Kind = DynamicDisplayKind;

constexpr char16_t kDictionaryName[] = u"dynamic_attributes";
/// Not exactly a twelfth, as files and users expect.
constexpr double kFeetPerInch = 0.0833333333333;

// These names have a fixed label and kind, so an entry such as "_name_label" has no effect on
// them. The array is static because rows keep pointers to its elements.
const std::array<DynamicAttributeMeta, 22>& ReservedNames() {
  static const std::array<DynamicAttributeMeta, 22> names{{
      {u"name", u"Name", Kind::kString},
      {u"summary", u"Summary", Kind::kString},
      {u"description", u"Description", Kind::kString},
      {u"itemcode", u"ItemCode", Kind::kString},
      {u"x", u"X", Kind::kHidden},
      {u"y", u"Y", Kind::kHidden},
      {u"z", u"Z", Kind::kHidden},
      {u"lenx", u"LenX", Kind::kHidden},
      {u"leny", u"LenY", Kind::kHidden},
      {u"lenz", u"LenZ", Kind::kHidden},
      {u"rotx", u"RotX", Kind::kHidden},
      {u"roty", u"RotY", Kind::kHidden},
      {u"rotz", u"RotZ", Kind::kHidden},
      {u"material", u"Material", Kind::kHidden},
      {u"scaletool", u"ScaleTool", Kind::kHidden},
      {u"hidden", u"Hidden", Kind::kHidden},
      {u"onclick", u"onClick", Kind::kHidden},
      {u"copies", u"Copies", Kind::kHidden},
      {u"copy", u"COPY", Kind::kHidden},
      {u"imageurl", u"ImageURL", Kind::kHidden},
      {u"dialogwidth", u"DialogWidth", Kind::kHidden},
      {u"dialogheight", u"DialogHeight", Kind::kHidden},
  }};
  return names;
}

// The key must be spelled as in the first column: "lenx" is found, while "LenX" is not and becomes
// an ordinary attribute.
const DynamicAttributeMeta* FindReservedName(const quillo_ustring& key) {
  // Made on first use and destroyed at unload, before the names that it points into.
  static const utils::FlatHashMap<std::u16string_view, const DynamicAttributeMeta*> index = [] {
    utils::FlatHashMap<std::u16string_view, const DynamicAttributeMeta*> built;
    for (const DynamicAttributeMeta& meta : ReservedNames()) {
      built.emplace(std::u16string_view(meta.key.begin(), meta.key.GetLength()), &meta);
    }
    return built;
  }();
  const auto found = index.find(std::u16string_view(key.begin(), key.GetLength()));
  return found == index.end() ? nullptr : found->second;
}

struct UnitsKeyword {
  const char16_t* keyword;
  Kind kind;
};
// A units text that matches none of these leaves the attribute a plain string.
constexpr UnitsKeyword kUnitsKeywords[] = {
    {u"DEFAULT", Kind::kDefaultUnit},     {u"INTEGER", Kind::kInteger},     {u"FLOAT", Kind::kFloat},
    {u"PERCENT", Kind::kPercent},         {u"BOOLEAN", Kind::kBoolean},     {u"STRING", Kind::kString},
    {u"INCHES", Kind::kInches},           {u"FEET", Kind::kFeet},           {u"MILLIMETERS", Kind::kMillimeters},
    {u"CENTIMETERS", Kind::kCentimeters}, {u"METERS", Kind::kMeters},       {u"DEGREES", Kind::kDegrees},
    {u"DOLLARS", Kind::kDollars},         {u"EUROS", Kind::kEuros},         {u"YEN", Kind::kYen},
    {u"POUNDS", Kind::kPounds},           {u"KILOGRAMS", Kind::kKilograms},
};

/// A value that holds nothing; the empty text is a value like any other.
bool IsEmptyValue(const CTypedValue& value) { return value.IsEmpty(); }

/// Empty unless the value is a string.
quillo_ustring StringOf(const CTypedValue& value) {
  quillo_ustring text;
  if (value.GetType() == utils::ValueType::kString) value.TryGetString(text);
  return text;
}

// A string goes through the locale's parser, other types through their own conversion. No result
// means that the value is not a number.
std::optional<double> NumberOf(const CTypedValue& value) {
  double number = 0;
  if (value.GetType() == utils::ValueType::kString) {
    if (quillo_ustring text; value.TryGetString(text) && utils::ParseLocaleDouble(text, number)) return number;
    return std::nullopt;
  }
  if (value.TryGetDouble(number)) return number;
  return std::nullopt;
}

/// For "%.*g": 3 for a number that truncates to 0, else 3 plus its decimal digits; 4 for any negative number.
int PrecisionFor(double number) {
  int64_t whole = utils::ToIntegerSaturated<int64_t>(number);
  if (whole == 0) return 3;
  int precision = 3;
  // 12.3456 has the whole part 12: two rounds raise the precision to 5, and "%.5g" prints 12.346,
  // with three places after the point.
  do {
    whole /= 10;
    ++precision;
  } while (whole > 0);
  return precision;
}

/// printf's forms, with "." in every locale.
quillo_ustring FormatNumber(const char* format, double number, int precision) {
  // Roomy enough for "%.2f" of the largest double, which takes 309 digits before the point.
  std::array<char, 512> buffer{};
  {
    const platform::ScopedCLocale c_locale;
    // A negative precision means that the format has no "*", so only the number is passed.
    if (precision >= 0) {
      std::snprintf(buffer.data(), buffer.size(), format, precision, number);
    } else {
      std::snprintf(buffer.data(), buffer.size(), format, number);
    }
  }
  return quillo_ustring(buffer.data());
}

quillo_ustring FormatG(double number) { return FormatNumber("%.*g", number, PrecisionFor(number)); }

quillo_ustring WithDecimalSeparator(quillo_ustring text) {
  const char16_t separator = utils::GetDecimalSeparator();
  for (size_t i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'.') text[i] = separator;
  }
  return text;
}

/// Hidden, which shows nothing, for an instance outside a model: there is no length unit to show its values in.
Kind KindOfLengthUnit(const CComponentInstance& instance) {
  const CBrixelonModel* model = instance.GetModel();
  const CUnitsOptions* units = model ? model->GetUnitsOptions() : nullptr;
  if (!units) return Kind::kHidden;
  const int32_t unit = units->GetLengthUnit();
  if (unit < 0 || unit > 4) return Kind::kHidden;
  // Units 0 to 4 run from inches to meters in the order of the enumeration: unit 2 gives 7 + 2 =
  // 9, kMillimeters. Reordering those kinds would change the unit shown.
  return static_cast<Kind>(static_cast<int32_t>(Kind::kInches) + unit);
}

std::vector<quillo_ustring> SplitAt(const quillo_ustring& text, char16_t delimiter) {
  // Starts with one piece, so an empty text gives one empty piece, and "a&&b" split at "&" gives
  // "a", "" and "b".
  std::vector<quillo_ustring> pieces(1);
  for (const char16_t unit : text) {
    if (unit == delimiter) {
      pieces.emplace_back();
    } else {
      pieces.back() += unit;
    }
  }
  return pieces;
}

int DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  // Only upper-case letters are digits beyond 9, and they go on past F.
  if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
  return 0;
}

}  // namespace

quillo_ustring PercentDecode(const quillo_ustring& text) {
  quillo_ustring decoded;
  const size_t length = text.GetLength();
  for (size_t i = 0; i < length; ++i) {
    // Two units must follow the percent sign; otherwise it is kept as it stands, as in "50%" or
    // "%4".
    if (text[i] == u'%' && i + 2 < length) {
      // "%3D" gives 16 * 3 + 13 = 61, which is "=".
      decoded += static_cast<char16_t>(16 * DigitValue(text[i + 1]) + DigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

quillo_ustring StripTags(const quillo_ustring& text) {
  quillo_ustring kept;
  bool in_tag = false;
  bool in_quotes = false;
  for (const char16_t unit : text) {
    if (!in_tag) {
      if (unit == u'<') {
        in_tag = true;
        in_quotes = false;
      } else {
        kept += unit;
      }
    } else if (unit == u'"') {
      // A ">" between double quotes, as in an attribute value, does not close the tag. Quotes in
      // plain text are kept by the branch above and change nothing.
      in_quotes = !in_quotes;
    } else if (unit == u'>' && !in_quotes) {
      in_tag = false;
    }
  }
  return kept;
}

DynamicAttributeDictionaries GetDynamicAttributeDictionaries(const CComponentInstance& instance) {
  const auto find = [](const CEntity* entity) {
    return static_cast<const CAttributeNamed*>(
        CEntity::FindAttribute(entity, EntityType::kAttributeNamed, kDictionaryName));
  };
  const CComponentDefinition* definition = instance.GetDefinition();
  return {definition ? find(definition) : nullptr, find(&instance)};
}

CTypedValue GetDynamicAttributeValue(const quillo_ustring& key, const DynamicAttributeDictionaries& dictionaries) {
  if (dictionaries.instance) {
    CTypedValue value = dictionaries.instance->GetValue(key);
    // An empty value in the instance lets the definition's through, but an empty text does not, as
    // it counts as a value.
    if (!IsEmptyValue(value)) return value;
  }
  return dictionaries.definition ? dictionaries.definition->GetValue(key) : CTypedValue();
}

/// Builds one row; the meta stays null when the row is not to be listed.
class DynamicComponentRowBuilder {
 public:
  // Keeps references to both arguments, so they must outlive the builder.
  DynamicComponentRowBuilder(const CComponentInstance& instance, const DynamicAttributeDictionaries& dictionaries)
      : instance_(instance), dictionaries_(dictionaries) {}

  std::unique_ptr<DynamicComponentAttribute> Build(const quillo_ustring& key) {
    // The definition decides which rows exist: a value that only the instance has gives no row.
    // The definition's dictionary must be there, which BuildDynamicComponentInfo checks first.
    if (IsEmptyValue(dictionaries_.definition->GetValue(key))) return nullptr;
    auto row = std::make_unique<DynamicComponentAttribute>();
    bool strip_tags = false;
    if (const DynamicAttributeMeta* reserved = FindReservedName(key)) {
      row->meta_ = reserved;
      strip_tags = key == u"name" || key == u"description" || key == u"summary";
    } else {
      // The row owns this meta and reads it through the same pointer as a shared one. BuildMeta
      // also fills the row's options for a list.
      row->own_meta_ = BuildMeta(key, *row);
      row->meta_ = row->own_meta_.get();
    }
    row->value_ = GetDynamicAttributeValue(key, dictionaries_);
    // Format reads the row's meta, options and value, so it runs after all three are set.
    row->display_value_ = Format(*row, strip_tags);
    return row;
  }

 private:
  CTypedValue Meta(const quillo_ustring& key, const char16_t* suffix) const {
    // For the key "width" and the suffix "_units" this reads "_width_units". An instance can thus
    // override single meta entries of its definition.
    return GetDynamicAttributeValue(u"_" + key + suffix, dictionaries_);
  }

  std::unique_ptr<DynamicAttributeMeta> BuildMeta(const quillo_ustring& key, DynamicComponentAttribute& row) const {
    auto meta = std::make_unique<DynamicAttributeMeta>();
    meta->key = key;
    // A label that is there stands, even as an empty text; only without one does the key show.
    CTypedValue label = Meta(key, u"_formlabel");
    if (IsEmptyValue(label)) label = Meta(key, u"_label");
    meta->label = IsEmptyValue(label) ? key : label.GetString();

    // Hidden without an access text, with an empty one or with "NONE"; a value that is not a text counts as none.
    const quillo_ustring access = StringOf(Meta(key, u"_access"));
    if (access.IsEmpty() || access == u"NONE") return meta;
    meta->kind = Kind::kString;
    const quillo_ustring units = StringOf(Meta(key, u"_units"));
    for (const UnitsKeyword& keyword : kUnitsKeywords) {
      if (units == keyword.keyword) meta->kind = keyword.kind;
    }
    if (access == u"LIST") {
      // The text is split before it is decoded, so a label or value can hold "&" as "%26" and "="
      // as "%3D".
      for (const quillo_ustring& piece : SplitAt(StringOf(Meta(key, u"_options")), u'&')) {
        if (piece.IsEmpty()) continue;
        const std::vector<quillo_ustring> parts = SplitAt(piece, u'=');
        // The label comes first and the stored value second: "Red=1&Blue=2" maps "1" to "Red" and
        // "2" to "Blue". A piece without exactly one "=" is skipped, and a repeated value keeps
        // its last label.
        if (parts.size() == 2) row.options_[PercentDecode(parts[1])] = PercentDecode(parts[0]);
      }
    }
    return meta;
  }

  quillo_ustring Format(const DynamicComponentAttribute& row, bool strip_tags) const {
    Kind kind = row.GetKind();
    // Resolved here and not in the meta, so the row's own kind stays kDefaultUnit even when no
    // length unit is found and nothing is shown.
    if (kind == Kind::kDefaultUnit) kind = KindOfLengthUnit(instance_);
    switch (kind) {
      case Kind::kHidden:
      case Kind::kDefaultUnit:
        return {};
      case Kind::kString: {
        quillo_ustring text;
        row.value_.TryGetString(text);
        if (strip_tags) text = StripTags(text);
        // A list shows the label of its stored value, and the value itself when no option matches.
        // Number kinds do not come through here, so they show no labels.
        if (const auto option = row.options_.find(text); option != row.options_.end()) return option->second;
        return text;
      }
      case Kind::kBoolean: {
        const std::optional<double> number = NumberOf(row.value_);
        if (!number) return {};
        return utils::GetLocalizedString(*number == 0 ? "FALSE" : "TRUE");
      }
      default:
        break;
    }
    const std::optional<double> number = NumberOf(row.value_);
    if (!number) return {};
    const double value = *number;
    // These three kinds return here with "." as the decimal separator; the kinds after them get
    // the user's separator at the end.
    switch (kind) {
      case Kind::kInteger:
        return quillo_ustring(std::to_string(utils::ToIntegerSaturated<int32_t>(value)));
      case Kind::kFloat:
        return FormatG(value);
      case Kind::kPercent:
        return FormatG(value * 100) + u"%";
      default:
        break;
    }
    quillo_ustring text;
    // Lengths are taken as inches and weights as pounds, so the factors convert from those.
    switch (kind) {
      case Kind::kInches:
        text = FormatG(value) + u"\"";
        break;
      case Kind::kFeet:
        // 24 * 0.0833333333333 falls slightly below 2, so its whole part is 1 and the precision 4,
        // and "%.4g" still rounds it to 2.
        text = FormatG(value * kFeetPerInch) + u"'";
        break;
      case Kind::kMillimeters:
        text = FormatG(value * 25.4) + u" Millimeters";
        break;
      case Kind::kCentimeters:
        text = FormatG(value * 2.54) + u" Centimeters";
        break;
      case Kind::kMeters:
        text = FormatG(value * 0.0254) + u" Meters";
        break;
      case Kind::kDegrees:
        text = FormatG(value) + u"\u00B0";
        break;
      case Kind::kDollars:
        text = u"$" + FormatNumber("%.2f", value, -1);
        break;
      case Kind::kEuros:
        text = u"\u20AC" + FormatNumber("%.2f", value, -1);
        break;
      case Kind::kYen:
        text = u"\u00A5" + FormatNumber("%.2f", value, -1);
        break;
      case Kind::kPounds:
        text = FormatG(value) + u" lbs";
        break;
      case Kind::kKilograms:
        text = FormatG(value * 0.45359237) + u" kg";
        break;
      default:
        return {};
    }
    return WithDecimalSeparator(text);
  }

  const CComponentInstance& instance_;
  const DynamicAttributeDictionaries& dictionaries_;
};

std::unique_ptr<DynamicComponentInfo> BuildDynamicComponentInfo(const CComponentInstance& instance) {
  auto info = std::make_unique<DynamicComponentInfo>();
  const DynamicAttributeDictionaries dictionaries = GetDynamicAttributeDictionaries(instance);
  // Without the definition's dictionary the result stays empty, even if the instance has one of
  // its own.
  if (!dictionaries.definition) return info;
  info->has_attributes_ = true;
  DynamicComponentRowBuilder builder(instance, dictionaries);
  for (const auto& [key, value] : dictionaries.definition->GetEntries()) {
    // Keys with a leading underscore are the entries that describe other attributes, as read by
    // Meta, and get no row of their own.
    if (key.IsEmpty() || key[0] == u'_') continue;
    if (std::unique_ptr<DynamicComponentAttribute> row = builder.Build(key))
      info->attributes_.push_back(std::move(row));
  }
  return info;
}
