/*
 * Tests entities for walks and iterators: by membership in a set, or by the material a face shows,
 * which may come from the containers around it. The material test keeps a stack that the walk
 * feeds through OnEnter() and OnLeave().
 */
#include "model/operations/entity_match.h"

#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/entity/entity_set.h"
#include "model/topology/face.h"

namespace {

const CFace* AsFace(const CEntity* entity) {
  return entity && entity->GetType() == EntityType::kFace ? static_cast<const CFace*>(entity) : nullptr;
}

/// The material of a component or an instance; null for anything else.
const CMaterial* OwnMaterialOfContainer(const CEntity* entity) {
  if (const auto* component = DynamicDownCast<CComponent>(entity)) return component->GetMaterial();
  if (const auto* instance = DynamicDownCast<CComponentInstance>(entity)) return instance->GetMaterial();
  return nullptr;
}

}  // namespace

// Without a set nothing is excluded and everything matches, whereas InSetMatch without a set
// matches nothing.
bool CNotInSetMatch::Matches(const CEntity* entity) { return !set_ || !set_->Contains(entity); }

bool InSetMatch::Matches(const CEntity* entity) { return set_ && set_->Contains(entity); }

bool CFilteredIterator::Next(CEntity*& entity) {
  while (inner_->Next(entity)) {
    if (!match_ || match_->Matches(entity)) return true;
  }
  return false;
}

bool MaterialMatch::MatchesFront(const CEntity* entity) const {
  const CFace* face = AsFace(entity);
  if (!face) return false;
  const CMaterial* shown = face->GetMaterial() ? face->GetMaterial() : Inherited();
  return shown == wanted_;
}

bool MaterialMatch::MatchesBack(const CEntity* entity) const {
  const CFace* face = AsFace(entity);
  if (!face) return false;
  const CMaterial* shown = face->GetBackMaterial() ? face->GetBackMaterial() : Inherited();
  return shown == wanted_;
}

// Unpainted containers push nothing, so an unpainted instance inside a red component leaves red on
// top.
void MaterialMatch::OnEnter(const CEntity* entity) {
  if (const CMaterial* material = OwnMaterialOfContainer(entity)) inherited_.push_back(material);
}

void MaterialMatch::OnLeave(const CEntity* entity) {
  // The same test as on entering keeps pushes and pops paired, provided the container's material
  // does not change during the walk.
  if (OwnMaterialOfContainer(entity) && !inherited_.empty()) inherited_.pop_back();
}
