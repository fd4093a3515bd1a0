/*
 * Finds the relationships of an entity in the maps of the components above it, and changes those
 * in its direct parent's map. Both Collect methods climb parent by parent, append to the caller's
 * vector and return the sum of what the maps report. Erasing and replacing do not climb.
 */
#include "model/components/component.h"
#include "model/entity/entity.h"
#include "model/entity/relationship_map.h"

namespace {

CRelationshipMap* RelationshipMapOf(const CEntity* entity) {
  const auto* component = DynamicDownCast<CComponent>(entity);
  return component ? component->GetRelationshipMap() : nullptr;
}

/// Appends from the map of each component in the unbroken line of components above the entity.
template <typename Find>
int CollectFromAncestors(const CEntity& entity, Find find) {
  int count = 0;
  // The climb ends at the first parent that is no component, even if there are components above
  // that one.
  for (const CEntity* ancestor = entity.GetParent(); DynamicDownCast<CComponent>(ancestor);
       ancestor = ancestor->GetParent()) {
    // A component without a map adds nothing but does not end the climb.
    if (const CRelationshipMap* map = RelationshipMapOf(ancestor)) count += find(*map);
  }
  return count;
}

}  // namespace

CComponent* CEntity::GetParentComponent() const {
  CEntity* parent = GetParent();
  if (!parent) return nullptr;
  const EntityType type = parent->GetType();
  if (type == EntityType::kComponent || type == EntityType::kComponentDefinition) {
    return static_cast<CComponent*>(parent);
  }
  // Other kinds of parent are passed over, up to the nearest component or definition.
  return parent->GetParentComponent();
}

int CEntity::CollectRelationshipsAsDriver(std::vector<CRelationship*>& relationships) const {
  return CollectFromAncestors(*this,
                              [&](const CRelationshipMap& map) { return map.FindByDriving(this, relationships); });
}

int CEntity::CollectRelationshipsAsDriven(std::vector<CRelationship*>& relationships) const {
  return CollectFromAncestors(*this,
                              [&](const CRelationshipMap& map) { return map.FindByDriven(this, relationships); });
}

void CEntity::EraseRelationships() {
  if (CRelationshipMap* map = RelationshipMapOf(GetParent())) map->EraseRelationshipsOf(this);
}

void CEntity::ReplaceInRelationships(CEntity* other) {
  if (CRelationshipMap* map = RelationshipMapOf(GetParent())) map->ReplaceEntity(this, other);
}
