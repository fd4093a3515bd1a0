#include <memory>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/undo_recording.h"
#include "model/topology/perimeter_finder.h"
#include "quillo/geometry/transformation.h"

namespace {

CComponentDefinition* AsDefinition(CEntity* entity) {
  return entity && entity->GetType() == EntityType::kComponentDefinition ? static_cast<CComponentDefinition*>(entity)
                                                                         : nullptr;
}

}  // namespace

CPerimeterFinder* CComponentDefinition::GetPerimeterFinder() {
  if (perimeter_ && !perimeter_stale_) return perimeter_.get();
  const CUndoRecordingGuard unrecorded;
  perimeter_.reset();
  auto finder = std::make_unique<CPerimeterFinder>();
  finder->Find(*this, CTransformation(GetEditTransform()));
  perimeter_ = std::move(finder);
  perimeter_stale_ = false;
  return perimeter_.get();
}

void CComponentDefinition::InvalidatePerimeter() {
  perimeter_.reset();
  InvalidateDependents();
}

// The perimeter is found from the definition's edges with their vertices, from the instances among its members with
// their placements, and from what makes each of those cut: the placed definition's behaviour and edit transformation.
// Every change of those reaches here through the entity's announcement, which comes before each change of a
// persistent field, with each swap of undo, and as a member joins or leaves its component.
void CComponentDefinition::NotePerimeterSourceChanged(const CEntity& entity) {
  switch (entity.GetType()) {
    case EntityType::kEdge:
    case EntityType::kVertex:
    case EntityType::kComponentInstance:
    case EntityType::kGroup:
    case EntityType::kImage:
      if (CComponentDefinition* holder = AsDefinition(entity.GetParent())) holder->perimeter_stale_ = true;
      return;
    case EntityType::kComponentBehavior:
      if (CComponentDefinition* owner = AsDefinition(entity.GetParent())) owner->NotePlacementsChanged();
      return;
    case EntityType::kComponentDefinition:
      // Its members as a whole, as when they are emptied or taken over.
      static_cast<const CComponentDefinition&>(entity).perimeter_stale_ = true;
      return;
    default:
      return;
  }
}

void CComponentDefinition::NotePlacementsChanged() {
  perimeter_stale_ = true;
  for (const CComponentInstance* instance : instances_) {
    if (CComponentDefinition* holder = AsDefinition(instance ? instance->GetParent() : nullptr)) {
      holder->perimeter_stale_ = true;
    }
  }
}
