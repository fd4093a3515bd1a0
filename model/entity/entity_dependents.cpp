/*
 * Gathers into a set an entity and what depends on it. CollectDependents starts a walk over the
 * set; VisitDependents adds one entity, then hands the walk the entities it drives, its referrers
 * and its attributes. An entity that the walk does not accept ends its branch there, so
 * relationships that lead back to it cannot go round for ever.
 */
#include "model/entity/attribute_container.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/dependents_walk.h"
#include "model/entity/entity.h"
#include "model/entity/relationship.h"

namespace {

/// The entity or its nearest ancestor that is a child of `parent`; null when there is none.
CEntity* AncestorWithin(CEntity* entity, const CEntity* parent) {
  while (entity && entity->GetParent() != parent) entity = entity->GetParent();
  return entity;
}

}  // namespace

bool CEntity::CollectDependents(CEntitySet& set) { return DependentsWalk(set).Run(*this); }

bool CEntity::VisitDependents(DependentsWalk& walk) {
  if (!walk.Insert(this)) return false;
  VisitDrivenEntities(walk);
  VisitReferrers(walk);
  walk.Visit(attributes_);
  return true;
}

void CEntity::VisitDrivenEntities(DependentsWalk& walk) {
  const EntityType parent_type = GetParent() ? GetParent()->GetType() : EntityType::kEntity;
  if (parent_type != EntityType::kComponent && parent_type != EntityType::kComponentDefinition) return;
  std::vector<CRelationship*> relationships;
  CollectRelationshipsAsDriver(relationships);
  for (CRelationship* relationship : relationships) {
    CEntity* driven = AncestorWithin(relationship->GetDriven(), GetParent());
    // A driven entity deep inside a sibling counts as that sibling. One outside this parent gives
    // null, and its relationship is not added either.
    if (!driven || driven == this) continue;
    walk.Insert(relationship);
    walk.Visit(driven);
  }
}

void CEntity::VisitReferrers(DependentsWalk& walk) {
  ForEveryMapThatMayListReferrers([&](CBackReferenceMap& references) {
    const std::unique_ptr<IEntityIterator> referrers = references.NewIterator(this);
    for (CEntity* referrer = nullptr; referrers && referrers->Next(referrer);) walk.Visit(referrer);
  });
}
