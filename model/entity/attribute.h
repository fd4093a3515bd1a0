#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"

/// The base of what an entity can carry in its attribute container. Several containers may share one attribute: each
/// holds a reference, and releasing the last erases it.
class CAttribute : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CAttribute() = default;
  /// The copy has no references.
  CAttribute(const CAttribute& other) : CEntity(other), value_(other.value_) {}

  std::unique_ptr<CEntity> Clone() const override { return SnapshotOf(*this); }
  void Swap(CEntity& other) override;
  EntityType GetType() const override { return EntityType::kAttribute; }

  /// Both give the new count. The attribute is erased when Release() gives 0.
  virtual int32_t AddRef();
  virtual int32_t Release();
  virtual int32_t GetRefCount() const { return reference_count_; }
  /// The copy that goes to a copy of the owner. Null for a class that makes no clones.
  virtual std::unique_ptr<CAttribute> CloneAttribute() const;
  /// Whether files of the save version in force hold this attribute.
  virtual bool ShouldSave() const { return true; }
  virtual bool MatchesName(const quillo_ustring& /*name*/) const { return false; }

  /// Makes CloneAttribute() an entity in its own right, for the caller to attach or erase: reported as created, with a
  /// new id and no references. It shares the attributes that this one carries itself.
  CAttribute* CloneIntoOperation() const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

  /// What every Clone() gives: a copy that also keeps the reference count.
  template <typename Attribute>
  static std::unique_ptr<CEntity> SnapshotOf(const Attribute& source) {
    std::unique_ptr<CAttribute> snapshot = std::make_unique<Attribute>(source);
    snapshot->reference_count_ = source.GetRefCount();
    return snapshot;
  }

 private:
  /// Only passes from file to file.
  int32_t value_ = 0;
  int32_t reference_count_ = 0;
};
