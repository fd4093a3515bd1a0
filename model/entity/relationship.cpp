/*
 * Holds the two ends of a relationship and keeps the maps that list it able to find it by them.
 * The setters, Swap and Load change the ends through SetEnds, which takes the relationship out of
 * the maps' indices and puts it back under its new keys. Map and relationship refer to each other
 * through listings_, so destruction first leaves the maps.
 */
#include "model/entity/relationship.h"

#include <string_view>

#include "model/entity/relationship_map.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"

constinit const CRuntimeClass CRelationship::kClass =
    CRuntimeClass::Persistent<CRelationship, CEntity>("CRelationship", ClassSchemas::Always(0));

CRelationship::~CRelationship() {
  while (!listings_.empty()) listings_.back().map->Unlist(*this);
}

void CRelationship::SetDriving(CEntity* entity) {
  NotifyChanged();
  SetEnds(entity, driven_);
}

void CRelationship::SetDriven(CEntity* entity) {
  NotifyChanged();
  SetEnds(driving_, entity);
}

void CRelationship::SetEnds(CEntity* driving, CEntity* driven) {
  // The index keys contain the ends, so the old entries must go while the old ends are still set.
  // The rank stays: {A, 3} becomes {B, 3}, and the place in list order is kept.
  for (const Listing& listing : listings_) listing.map->RemoveFromIndices(*this, listing.rank);
  driving_ = driving;
  driven_ = driven;
  for (const Listing& listing : listings_) listing.map->AddToIndices(*this, listing.rank);
}

void CRelationship::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& relationship = static_cast<CRelationship&>(other);
  // Saved because the first SetEnds overwrites them. The listings are not exchanged.
  CEntity* const driving = driving_;
  CEntity* const driven = driven_;
  SetEnds(relationship.driving_, relationship.driven_);
  relationship.SetEnds(driving, driven);
}

void CRelationship::Load(CArchive& archive) {
  CEntity::Load(archive);
  auto* const driving = archive.ReadObject<CEntity>();
  auto* const driven = archive.ReadObject<CEntity>();
  SetEnds(driving, driven);
}

void CRelationship::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << driving_ << driven_;
}

void CRelationship::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // A broken end is recorded too, so that the rest of the run does not take it for an entity.
  const auto end_is_entity = [&](const CEntity* end, std::string_view message) {
    if (end && end->IsKindOf(&CEntity::kClass)) return true;
    check.RecordValidityResult(end, Validity::kFatal);
    check.Fail(Validity::kFatal, message, this);
    return false;
  };
  // A null end fails as well. After a bad driving end the driven one is not examined.
  if (!end_is_entity(driving_, "The driving pointer for %s is not valid\n")) return;
  end_is_entity(driven_, "The driven pointer for %s is not valid\n");
}
