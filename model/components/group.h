#pragma once

#include <memory>

#include "model/components/component_instance.h"

/// An instance of a private group definition. Its record is the instance's, read by the instance's schema, under the
/// class name of the group.
class CGroup : public CComponentInstance {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CGroup() = default;
  CGroup(const CGroup& other) = default;

  std::unique_ptr<CEntity> Clone() const override;
  EntityType GetType() const override { return EntityType::kGroup; }
  /// A group that is its definition's only instance hands the definition's own elements over; one that shares its
  /// definition explodes copies.
  void Explode(ITavikView* view, CEntitySet* result) override;
};
