#ifndef BRIXELON_ENTITY_H
#define BRIXELON_ENTITY_H

/* Any persistent object of a model, through an entity handle: its kind, its id and its attribute dictionaries.
 * Every entity handle (a face, an edge, a material ...) becomes an entity handle through its ToEntity export. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The kind of the entity; BX_ENTITY_TYPE_NONE for null and for an entity of no kind that the interface names. */
BX_EXPORT BXEntityType BXEntityGetType(BXEntityHandle entity);

/* The id that the entity received when it was made, unique in the process. 2: entity is null; 3: id is null. */
BX_EXPORT BXResult BXEntityGetID(BXEntityHandle entity, int32_t* id);

/* The number of attributes that the entity carries, of every kind: besides attribute dictionaries it can carry
 * others, which BXEntityGetAttributeDictionaries never lists, so this can exceed what that lists.
 * 2: entity is null; 3: count is null. */
BX_EXPORT BXResult BXEntityGetNumAttributeDictionaries(BXEntityHandle entity, uint32_t* count);

/* Visits the entity's first capacity attributes in order and writes each one that is an attribute dictionary into
 * the next slot of dictionaries, from slot 0; count receives the number written, and the other slots are left alone.
 * Attributes of other kinds among the first capacity take no slot but still count against capacity. The dictionaries
 * belong to the entity. 2: entity is null; 3: dictionaries or count is null. */
BX_EXPORT BXResult BXEntityGetAttributeDictionaries(BXEntityHandle entity, uint32_t capacity,
                                                    BXAttributeDictionaryHandle* dictionaries, uint32_t* count);

/* The entity's attribute dictionary of that name (UTF-8, case-sensitive). When the entity has none, an empty one is
 * made and added to it, as one undo step of the entity's model (none for an entity of no model), and later saves
 * write it.
 * 2: entity is null; 1: name is null; 3: dictionary is null; 6: the entity takes no further attribute, or has none
 * of the name "Terravue Snapshot" or "Terravue Terrain", which a load reads as "Location Snapshot" and "Location
 * Terrain", and is not given one. */
BX_EXPORT BXResult BXEntityGetAttributeDictionary(BXEntityHandle entity, const char* name,
                                                  BXAttributeDictionaryHandle* dictionary);

BX_EXTERN_C_END

#endif
