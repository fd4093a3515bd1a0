#ifndef BRIXELON_OPTIONS_H
#define BRIXELON_OPTIONS_H

/* The option sets of a model: its options manager (from BXModelGetOptionsManager) holds providers, such as
 * "UnitsOptions", each a name and keys whose values are typed values. Providers belong to the manager, and the
 * manager to its model. Names and keys are compared exactly, case included. None of these calls is an undo step. */

#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The number of providers. 2: manager is null; 3: count is null. */
BX_EXPORT BXResult BXOptionsManagerGetNumOptionsProviders(BXOptionsManagerHandle manager, uint32_t* count);

/* Writes the names of the first n = min(capacity, number of providers) providers, in the manager's order, into the
 * caller's strings 0 to n - 1, and n to count. With a capacity of 0 nothing is looked at and count is 0.
 * 2: manager is null; 3: names or count is null; 4: one of the first n strings was not created, and nothing is
 * written. */
BX_EXPORT BXResult BXOptionsManagerGetOptionsProviderNames(BXOptionsManagerHandle manager, uint32_t capacity,
                                                           BXStringHandle* names, uint32_t* count);

/* The first provider whose name is the UTF-8 text. 2: manager is null; 1: name is null; 3: provider is null;
 * 9: no provider has that name. */
BX_EXPORT BXResult BXOptionsManagerGetOptionsProviderByName(BXOptionsManagerHandle manager, const char* name,
                                                            BXOptionsProviderHandle* provider);

/* The provider's name. 2: provider is null; 3: name is null; 4: *name was not created. */
BX_EXPORT BXResult BXOptionsProviderGetName(BXOptionsProviderHandle provider, BXStringHandle* name);

/* The number of keys. 2: provider is null; 3: count is null. */
BX_EXPORT BXResult BXOptionsProviderGetNumKeys(BXOptionsProviderHandle provider, uint32_t* count);

/* Writes the first n = min(capacity, number of keys) key names, in the provider's order, into the caller's strings
 * 0 to n - 1, and n to count. With a capacity of 0 nothing is looked at and count is 0.
 * 2: provider is null; 3: keys or count is null; 4: one of the first n strings was not created, and nothing is
 * written. */
BX_EXPORT BXResult BXOptionsProviderGetKeys(BXOptionsProviderHandle provider, uint32_t capacity, BXStringHandle* keys,
                                            uint32_t* count);

/* Assigns the key's value to the caller's typed value. 2: provider is null; 1: key is null; 3: value is null;
 * 4: *value was not created; 9: the provider has no such key, and *value is left empty; 8, leaving *value as it was:
 * *value is an item handle (of BXTypedValueGetArrayItems) whose arrays would then nest deeper than 256, as
 * BXTypedValueSetArrayItems counts them, or one that lies in no value of the caller's any more. */
BX_EXPORT BXResult BXOptionsProviderGetValue(BXOptionsProviderHandle provider, const char* key,
                                             BXTypedValueHandle* value);

/* Gives the key a copy of the value. 2: provider is null; 1: key is null; 2: value is null; 9: the key is empty
 * (as ill-formed UTF-8 makes it) or the provider refuses it or the value, and nothing changes. */
BX_EXPORT BXResult BXOptionsProviderSetValue(BXOptionsProviderHandle provider, const char* key,
                                             BXTypedValueHandle value);

BX_EXTERN_C_END

#endif
