#pragma once

// The attribute dictionaries of an entity, which the entity and the model families reach alike.

#include <cstdint>

#include "brixelon/types.h"
#include "quillo/utils/ustring.h"

class CAttributeNamed;
class CEntity;

namespace bxapi {

/// The number of the entity's attributes, of every kind.
uint32_t CountAttributes(const CEntity& entity);

/// Visits the first `capacity` attributes and writes the dictionaries among them to the next slots; the other slots
/// are left alone.
void ListAttributeDictionaries(const CEntity& entity, uint32_t capacity, BXAttributeDictionaryHandle* dictionaries,
                               uint32_t* count);

/// The entity's dictionary of that name, or a new one that is added to it inside an undo step of the current undo
/// manager; null when the entity takes no further attribute, or a new one would be of a name that a load changes.
CAttributeNamed* FindOrAddAttributeDictionary(CEntity& entity, const quillo_ustring& name);

}  // namespace bxapi
