#pragma once

#include <absl/container/inlined_vector.h>

#include <cstdint>
#include <memory>

#include "model/entity/attribute.h"

/// The attributes of one entity, which is its parent, in the order of their arrival. It holds a reference to each.
class CAttributeContainer : public CEntity {
 public:
  static constexpr int kMaxCount = 65535;

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CAttributeContainer() = default;
  /// The copy takes no references, and the destructor releases none.
  CAttributeContainer(const CAttributeContainer&) = default;

  /// Releases the attributes.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CAttributeContainer>(*this); }
  void Swap(CEntity& other) override;
  void OnRestore() override { ReparentAll(); }
  void OnRemove() override { DisownAll(); }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kAttributeContainer; }

  int GetCount() const { return static_cast<int>(list_.size()); }
  /// Null for an index outside the container.
  CAttribute* GetAt(int index) const { return index >= 0 && index < GetCount() ? list_[index] : nullptr; }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

  /// These give the first that matches, or null.
  CAttribute* FindByType(EntityType type) const;
  CAttribute* Find(EntityType type, const quillo_ustring& name) const;
  CAttributeNamed* FindDictionary(const quillo_ustring& name) const;
  CAttributeNamed* GetGeoReference() const;

  /// Becomes the attribute's parent and gives its new reference count. A full container changes nothing and gives 0.
  int32_t Add(CAttribute* attribute);
  /// Releases the attribute, if it is held.
  void Remove(CAttribute* attribute);
  /// Takes the attribute out without releasing it. The index must lie within the container.
  void RemoveAt(int index);

  // These record no change of the container.

  void ReleaseAll();
  /// Empties the container, releasing only the attributes that others hold too.
  void DropShared();
  /// Becomes the parent of every attribute.
  void ReparentAll();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  using List = absl::InlinedVector<CAttribute*, 2>;

  int32_t Append(CAttribute& attribute);
  void ReleaseAttribute(CAttribute& attribute);
  void Disown(CAttribute& attribute) const;
  void DisownAll() const;
  void NestAbove(const CEntity& part);

  /// How many levels of containers lay below this one when its parts arrived.
  uint16_t nesting_ = 0;
  List list_;
};
