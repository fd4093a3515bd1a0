/*
 * Keeps the permitted values of an enumeration in the order they were added, with the text of the
 * first one held apart as the enumeration's own value text.
 */
#include "model/schemas/schema_enum.h"

#include <utility>

#include "quillo/mfc/runtime_class.h"

constinit const CRuntimeClass CSchemaEnum::kClass = CRuntimeClass::Transient<CSchemaEnum, CEntity>("CSchemaEnum");

CSchemaEnum::CSchemaEnum(const quillo_ustring& name) : name_(name) {}

CSchemaEnum::CSchemaEnum(const CSchemaEnum& other)
    : CEntity(other), name_(other.name_), value_text_(other.value_text_), values_(other.values_) {}

CSchemaEnum::~CSchemaEnum() = default;

void CSchemaEnum::Erase() {
  values_.clear();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaEnum::Clone() const { return std::make_unique<CSchemaEnum>(*this); }

void CSchemaEnum::Swap(CEntity& other) {
  auto& enumeration = static_cast<CSchemaEnum&>(other);
  name_ = enumeration.name_;
  value_text_ = enumeration.value_text_;
  values_ = enumeration.values_;
  CEntity::Swap(other);
}

quillo_ustring CSchemaEnum::GetValueTextAt(int index) const {
  // With three values, 0 to 2 give a text, while -1 and 3 give an empty one.
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return {};
  return values_[static_cast<size_t>(index)].GetString();
}

void CSchemaEnum::AddValue(const quillo_ustring& text) {
  // The test has to come before the value is added, since the list is not empty afterwards. The
  // first value also replaces a text given through SetValueText().
  if (values_.empty()) value_text_ = text;
  values_.emplace_back(text);
}
