#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

class CSchema;
class CSchemaEnum;
class CSchemaType;

/// One property of a schema type, or a global attribute or named simple type of a schema. Until it is resolved its
/// type reference names what it refers to.
class CSchemaAttribute : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Bounds 1 and 1, no value, no reference.
  explicit CSchemaAttribute(const quillo_ustring& name = {});
  /// Every field but the resolved flag, which starts clear. The enumeration and complex type are the other's.
  CSchemaAttribute(const CSchemaAttribute& other);
  CSchemaAttribute& operator=(const CSchemaAttribute&) = delete;
  ~CSchemaAttribute() override;

  /// Empties the choices first; the enumeration and the complex type are not this attribute's to erase.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;

  /// Qualified; empty while an unnamed reference has not set it.
  const quillo_ustring& GetName() const { return name_; }
  const quillo_ustring& GetLocalName() const { return local_name_; }
  /// The reference still to resolve; empty once resolved.
  /// Named apart from the entity's own type name, which it would hide.
  const quillo_ustring& GetTypeReference() const { return type_name_; }
  /// Sets the reference; an attribute without a name takes this one.
  void SetTypeName(const quillo_ustring& name);
  /// A built-in type gives the value its default; any other name becomes the reference.
  void SetTypeFromXsdName(const quillo_ustring& name);

  int32_t GetMinimum() const { return minimum_; }
  void SetMinimum(int32_t minimum) { minimum_ = minimum; }
  /// -1 for unbounded.
  int32_t GetMaximum() const { return maximum_; }
  void SetMaximum(int32_t maximum) { maximum_ = maximum; }
  bool IsHidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool IsResolved() const { return resolved_; }

  const utils::CTypedValue& GetValue() const { return value_; }
  void SetValue(const utils::CTypedValue& value) { value_ = value; }
  /// Such as "long", or "unknownType".
  const quillo_ustring& GetValueTypeName() const;

  bool HasComplexType() const { return complex_type_ != nullptr; }
  CSchemaType* GetComplexType() const { return complex_type_; }
  void SetComplexType(CSchemaType* type) { complex_type_ = type; }
  bool HasEnumeration() const { return enumeration_ != nullptr; }
  CSchemaEnum* GetEnumeration() const { return enumeration_; }
  void SetEnumeration(CSchemaEnum* enumeration) { enumeration_ = enumeration; }
  const std::vector<utils::CTypedValue>& GetChoices() const { return choices_; }
  bool HasChoices() const { return !choices_.empty(); }
  void AddChoice(const quillo_ustring& text);

  /// No reference, no value, no enumeration, no complex type and no choice.
  bool IsUntyped() const;
  /// Once: follows the reference to a type or a global attribute, and takes the hidden flag from the filter.
  void Resolve(CSchema& schema, CSchemaType* owner);

  /// For the copy of a schema: points the enumeration and complex type at the objects that stand in for them.
  void RemapReferences(CSchemaEnum* enumeration, CSchemaType* complex_type) {
    enumeration_ = enumeration;
    complex_type_ = complex_type;
  }

 private:
  /// Follows the reference to a type; gives the global attribute whose content this one is to take, or null.
  CSchemaAttribute* ResolveTypeReference(CSchema& schema);
  void TakeHiddenFlag(const CSchema& schema, const CSchemaType* owner);

  quillo_ustring name_;
  quillo_ustring local_name_;
  quillo_ustring type_name_;
  int32_t minimum_ = 1;
  int32_t maximum_ = 1;
  bool hidden_ = false;
  bool resolved_ = false;
  utils::CTypedValue value_;
  CSchemaEnum* enumeration_ = nullptr;
  CSchemaType* complex_type_ = nullptr;
  std::vector<utils::CTypedValue> choices_;
};
