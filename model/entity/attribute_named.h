#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "model/entity/attribute.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

/// An attribute dictionary: a name, and typed values under case-sensitive keys.
class CAttributeNamed : public CAttribute {
 public:
  /// In the order of the keys' UTF-16 code units.
  using Entries = std::map<quillo_ustring, CTypedValue>;

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CAttributeNamed() = default;
  explicit CAttributeNamed(quillo_ustring name) : name_(std::move(name)) {}
  CAttributeNamed(const CAttributeNamed&) = default;

  void Erase() override;
  /// Transforms the values that hold geometry.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override { return SnapshotOf(*this); }
  /// Leaves the tags flag alone.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kAttributeNamed; }
  /// Files older than version 7000 do without "dynamic_attributes".
  bool ShouldSave() const override;
  bool MatchesName(const quillo_ustring& name) const override { return name_ == name; }

  const quillo_ustring& GetName() const { return name_; }
  const Entries& GetEntries() const { return entries_; }
  int32_t GetTagsFlag() const { return tags_flag_; }
  void SetTagsFlag(int32_t flag) { tags_flag_ = flag; }

  /// Empty for a missing key.
  CTypedValue GetValue(const quillo_ustring& key) const;
  /// Counts as a change even when the value stays the same. A value under the empty key is never saved.
  const CTypedValue& SetValue(const quillo_ustring& key, CTypedValue value);
  /// Gives the former value; a missing key gives the empty one and is no change.
  CTypedValue RemoveKey(const quillo_ustring& key);

  /// Whether a file gives the dictionary's name back as it is: a reader spells a name of an old spelling anew.
  static bool IsNameKeptByFiles(const quillo_ustring& name);
  /// Whether a file gives an entry's key back as it is: also not empty and not made of blanks alone, which the check
  /// of a load drops.
  static bool IsKeyKeptByFiles(const quillo_ustring& key);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void CheckEntries(ValidityCheck& check);

  quillo_ustring name_;
  Entries entries_;
  /// Valid as 0 or 1.
  int32_t tags_flag_ = 0;
};
