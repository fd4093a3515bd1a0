#ifndef BRIXELON_ATTRIBUTE_DICTIONARY_H
#define BRIXELON_ATTRIBUTE_DICTIONARY_H

/* An attribute dictionary: a named map from text keys to typed values that an entity carries and a model file keeps.
 * Keys are case-sensitive and walked in the order of their UTF-16 code units. A dictionary belongs to its entity;
 * get one with BXEntityGetAttributeDictionary or BXModelGetAttributeDictionary. */

#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXAttributeDictionaryToEntity(BXAttributeDictionaryHandle dictionary);

/* The same handle when the entity is an attribute dictionary, else null. */
BX_EXPORT BXAttributeDictionaryHandle BXAttributeDictionaryFromEntity(BXEntityHandle entity);

/* The dictionary's name. 2: dictionary is null; 3: name is null; 4: *name was not created. */
BX_EXPORT BXResult BXAttributeDictionaryGetName(BXAttributeDictionaryHandle dictionary, BXStringHandle* name);

/* Stores a copy of the value under the key (UTF-8), adding the key when it is missing, as one undo step of the
 * dictionary's model. The empty key, which ill-formed UTF-8 also gives, is refused with 2, as are a key of spaces and
 * tabs alone, which a load drops, and the old spellings "Terravue Snapshot" and "Terravue Terrain", which a load
 * reads as "Location Snapshot" and "Location Terrain"; a float or double that is infinite or no number is refused
 * with 8; nothing changes then.
 * 2: dictionary is null; 1: key is null; 2: value is null; 2: the key is empty, blank or of an old spelling; 8: the
 * value is a number that is infinite or no number; 6: the value is or holds at any depth an array of no items, which
 * a file reads back as the empty value. */
BX_EXPORT BXResult BXAttributeDictionarySetValue(BXAttributeDictionaryHandle dictionary, const char* key,
                                                 BXTypedValueHandle value);

/* Copies the key's value into the caller's typed value.
 * 2: dictionary is null; 1: key is null; 3: value is null; 4: *value was not created;
 * 9: the key is missing or holds an empty value, and *value is left as it was; 8, leaving *value as it was: *value is
 * an item handle (of BXTypedValueGetArrayItems) whose arrays would then nest deeper than 256, as
 * BXTypedValueSetArrayItems counts them, or one that lies in no value of the caller's any more. */
BX_EXPORT BXResult BXAttributeDictionaryGetValue(BXAttributeDictionaryHandle dictionary, const char* key,
                                                 BXTypedValueHandle* value);

/* The number of keys. 2: dictionary is null; 3: count is null. */
BX_EXPORT BXResult BXAttributeDictionaryGetNumKeys(BXAttributeDictionaryHandle dictionary, uint32_t* count);

/* Writes the first n = min(capacity, number of keys) keys, in order, into the caller's strings 0 to n - 1, and n to
 * count. With a capacity of 0 nothing is looked at and count is 0.
 * 2: dictionary is null; 3: keys or count is null; 4: one of the first n strings was not created, and nothing is
 * written. */
BX_EXPORT BXResult BXAttributeDictionaryGetKeys(BXAttributeDictionaryHandle dictionary, uint32_t capacity,
                                                BXStringHandle* keys, uint32_t* count);

BX_EXTERN_C_END

#endif
