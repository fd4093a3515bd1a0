#pragma once

#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

/// The permitted values of a restricted attribute. It belongs to the enumeration list of its schema; attributes only
/// refer to it.
class CSchemaEnum : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CSchemaEnum(const quillo_ustring& name = {});
  CSchemaEnum(const CSchemaEnum& other);
  CSchemaEnum& operator=(const CSchemaEnum&) = delete;
  ~CSchemaEnum() override;

  /// Empties the values first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  /// Qualified.
  const quillo_ustring& GetName() const { return name_; }
  /// The text of the first value added.
  const quillo_ustring& GetValueText() const { return value_text_; }
  void SetValueText(const quillo_ustring& text) { value_text_ = text; }
  const std::vector<utils::CTypedValue>& GetValues() const { return values_; }
  /// Empty for an index outside the values.
  quillo_ustring GetValueTextAt(int index) const;
  void AddValue(const quillo_ustring& text);

 private:
  quillo_ustring name_;
  quillo_ustring value_text_;
  std::vector<utils::CTypedValue> values_;
};
