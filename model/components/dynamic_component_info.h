#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

class CAttributeNamed;

/// How an attribute of a dynamic component is shown.
enum class DynamicDisplayKind : int32_t {
  kHidden = 0,
  kDefaultUnit = 1,  ///< the model's length unit
  kInteger = 2,
  kFloat = 3,
  kPercent = 4,
  kBoolean = 5,
  kString = 6,
  kInches = 7,
  kFeet = 8,
  kMillimeters = 9,
  kCentimeters = 10,
  kMeters = 11,
  kDegrees = 12,
  kDollars = 13,
  kEuros = 14,
  kYen = 15,
  kPounds = 16,
  kKilograms = 17,
};

/// The key of an attribute, its label and how it is shown.
struct DynamicAttributeMeta {
  quillo_ustring key;
  quillo_ustring label;
  DynamicDisplayKind kind = DynamicDisplayKind::kHidden;
};

/// One row of the attributes of a dynamic component as a user sees them.
class DynamicComponentAttribute {
 public:
  const quillo_ustring& GetKey() const { return meta_->key; }
  const quillo_ustring& GetLabel() const { return meta_->label; }
  DynamicDisplayKind GetKind() const { return meta_->kind; }
  bool IsVisible() const { return meta_->kind != DynamicDisplayKind::kHidden; }
  const CTypedValue& GetValue() const { return value_; }
  const quillo_ustring& GetDisplayValue() const { return display_value_; }
  /// For a list: stored value to shown label.
  const std::map<quillo_ustring, quillo_ustring>& GetOptions() const { return options_; }

 private:
  friend class DynamicComponentRowBuilder;

  /// A reserved name's meta is shared, any other the row's own.
  const DynamicAttributeMeta* meta_ = nullptr;
  std::unique_ptr<DynamicAttributeMeta> own_meta_;
  CTypedValue value_;
  quillo_ustring display_value_;
  std::map<quillo_ustring, quillo_ustring> options_;
};

/// The attributes of a dynamic component instance, in the order of its definition's dictionary.
class DynamicComponentInfo {
 public:
  /// Whether the instance's definition has the dictionary of dynamic attributes.
  bool HasAttributes() const { return has_attributes_; }
  int GetAttributeCount() const { return static_cast<int>(attributes_.size()); }
  /// Null outside the list.
  const DynamicComponentAttribute* GetAttribute(int index) const {
    return index >= 0 && index < GetAttributeCount() ? attributes_[index].get() : nullptr;
  }

 private:
  friend std::unique_ptr<DynamicComponentInfo> BuildDynamicComponentInfo(const CComponentInstance& instance);

  bool has_attributes_ = false;
  std::vector<std::unique_ptr<DynamicComponentAttribute>> attributes_;
};

/// Reads the dictionaries and never changes them. A label without a text form throws its conversion error.
std::unique_ptr<DynamicComponentInfo> BuildDynamicComponentInfo(const CComponentInstance& instance);

struct DynamicAttributeDictionaries {
  const CAttributeNamed* definition = nullptr;
  const CAttributeNamed* instance = nullptr;
};
/// Each is null when missing.
DynamicAttributeDictionaries GetDynamicAttributeDictionaries(const CComponentInstance& instance);
/// The instance's value when it has a non-empty one, else the definition's; empty without a definition dictionary.
CTypedValue GetDynamicAttributeValue(const quillo_ustring& key, const DynamicAttributeDictionaries& dictionaries);

/// "%41" and the like become the unit they stand for: "0" to "9" count 0 to 9, "A" to "Z" 10 to 35, and any other
/// unit, lower-case letters among them, 0.
quillo_ustring PercentDecode(const quillo_ustring& text);
/// Removes markup tags, from "<" to the next ">" outside double quotes; an open tag removes the rest.
quillo_ustring StripTags(const quillo_ustring& text);
