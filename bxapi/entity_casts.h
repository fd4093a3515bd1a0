#pragma once

// Down-casts of entity handles by the entity's type code.

#include <initializer_list>

#include "bxapi/handles.h"
#include "model/entity/entity.h"
#include "model/entity/entity_type.h"

namespace bxapi {

/// The same address as a handle of another kind when the entity behind it has one of the codes; otherwise null.
template <typename To, typename From>
To DownCastByType(From handle, std::initializer_list<EntityType> types) {
  const CEntity* const entity = reinterpret_cast<const CEntity*>(handle);
  if (!entity) return nullptr;
  for (const EntityType type : types) {
    if (entity->GetType() == type) return reinterpret_cast<To>(handle);
  }
  return nullptr;
}

}  // namespace bxapi
