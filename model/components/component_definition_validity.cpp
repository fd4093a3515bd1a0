#include <cmath>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/thumbnail.h"
#include "model/entity/validity_check.h"
#include "quillo/os/localization.h"

namespace {

bool IsFinite(const CPoint3d& point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

bool IsValidKind(DefinitionKind kind) {
  return kind == DefinitionKind::kComponent || kind == DefinitionKind::kGroup || kind == DefinitionKind::kImage;
}

/// A part that the definition owns is checked in the same mode, without the results; true when the check goes on.
bool CheckOwnedPart(ValidityCheck& check, CEntity* part) {
  const Validity result = ValidityCheck::Run(part, part->GetRuntimeClass(), check.GetMode(), nullptr);
  if (result >= Validity::kInvalid) {
    check.SetResult(result);
    return false;
  }
  check.Raise(result);
  return true;
}

}  // namespace

void CComponentDefinition::CheckValidity(ValidityCheck& check) {
  CComponent::CheckValidity(check);
  if (!check.IsClean()) return;
  if (!check.IsLenient()) {
    if (name_.IsEmpty() && check.Repairs("The name for %s is not valid", this)) {
      const CDefinitionList* list = GetOwningDefinitionList();
      const quillo_ustring wanted = utils::GetLocalizedString("Component", "Component");
      SetName(list ? list->GetUniqueName(wanted, /*force_numbering=*/true) : wanted);
    }
    if (!IsFinite(insertion_point_)) {
      return check.Fail(Validity::kInvalid, "The insertion point for %s is not valid\n", this);
    }
  }
  CheckInstances(check);
  if (check.HasFailed()) return;
  CheckParts(check);
  if (check.HasFailed()) return;
  MoveStrayLayerAndMaterialToInstances(check);
}

// From the last entry to the first, so that a repair leaves the entries still to be checked where they were.
void CComponentDefinition::CheckInstances(ValidityCheck& check) {
  for (size_t index = instances_.size(); index-- > 0;) {
    CComponentInstance* instance = instances_[index];
    if (!instance || !instance->IsKindOf(&CComponentInstance::kClass)) {
      check.RecordValidityResult(instance, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Instance %d of %s is not valid\n", static_cast<int>(index), this);
    }
    const CEntity* parent = instance->GetParent();
    if (parent && parent->IsKindOf(&CComponent::kClass)) continue;
    if (!check.Repairs("Found dangling %s", instance)) continue;
    NotifyChanged();
    // Erasing the instance takes its entry out; the entry must go exactly once.
    instance->Erase();
    if (index < instances_.size() && instances_[index] == instance) UnlistInstanceAt(index);
  }
}

void CComponentDefinition::CheckParts(ValidityCheck& check) {
  // A definition always has its behaviour: a missing one is as fatal as one of another class.
  if (!behavior_ || !behavior_->IsKindOf(&CComponentBehavior::kClass)) {
    check.RecordValidityResult(behavior_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The behavior for %s is not a CComponentBehavior\n", this);
  }
  if (check.IsDeep() && !CheckOwnedPart(check, behavior_)) return;
  if (!check.IsLenient() && !IsValidKind(kind_) && check.Repairs("The type for %s is not valid", this)) {
    SetKind(DefinitionKind::kComponent);
  }
  if (thumbnail_ && !thumbnail_->IsKindOf(&CThumbnail::kClass)) {
    check.RecordValidityResult(thumbnail_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The thumbnail for %s is not valid\n", this);
  }
  if (thumbnail_ && check.IsDeep()) CheckOwnedPart(check, thumbnail_);
}

// A definition carries neither: they belong on its instances.
void CComponentDefinition::MoveStrayLayerAndMaterialToInstances(ValidityCheck& check) {
  if (CMaterial* material = GetMaterial(); material && check.Repairs("Non-default material found for %s", this)) {
    for (CComponentInstance* instance : instances_) instance->SetMaterial(material);
    SetMaterial(nullptr);
  }
  if (CLayer* layer = GetOwnLayer(); layer && check.Repairs("Non-default layer found for %s", this)) {
    for (CComponentInstance* instance : instances_) instance->SetLayer(layer);
    SetLayer(nullptr);
  }
}
