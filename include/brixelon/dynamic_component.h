#ifndef BRIXELON_DYNAMIC_COMPONENT_H
#define BRIXELON_DYNAMIC_COMPONENT_H

/* The attributes of a dynamic component as a user sees them. BXComponentInstanceCreateDCInfo makes an info for one
 * instance: a snapshot, taken from the "dynamic_attributes" dictionaries of the instance and its definition, of one
 * attribute record per key, each with its name, its label, whether it is shown, and its value as text. The info is
 * the caller's until BXDynamicComponentInfoRelease; its attribute records belong to it and end with it.
 *
 * Values are shown by their units: lengths with the unit's name or mark and the user's decimal separator ("25,4
 * Centimeters" where the decimal separator is a comma), plain numbers (FLOAT, PERCENT, INTEGER) always with ".".
 * A length in the model's unit shows nothing when the instance belongs to no model. */

#include "brixelon/string_handle.h"
#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Destroys the info with its attribute records and sets *info to null. 1: info is null; 2: *info is null. */
BX_EXPORT BXResult BXDynamicComponentInfoRelease(BXDynamicComponentInfoHandle* info);

/* The number of attribute records. Checks the output first: 3: count is null; 2: info is null. */
BX_EXPORT BXResult BXDynamicComponentInfoGetNumDCAttributes(BXDynamicComponentInfoHandle info, uint32_t* count);

/* Writes the first min(capacity, number of records) attribute records, in order, and their number to count; the
 * other slots are left alone. 2: info is null; 3: attributes or count is null. */
BX_EXPORT BXResult BXDynamicComponentInfoGetDCAttributes(BXDynamicComponentInfoHandle info, uint32_t capacity,
                                                         BXDynamicComponentAttributeHandle* attributes,
                                                         uint32_t* count);

/* The attribute getters check their output first. */

/* The key of the attribute. 3: name is null; 4: *name was not created; 2: attribute is null. */
BX_EXPORT BXResult BXDynamicComponentAttributeGetName(BXDynamicComponentAttributeHandle attribute,
                                                      BXStringHandle* name);

/* The label shown for the attribute. 3: name is null; 4: *name was not created; 2: attribute is null. */
BX_EXPORT BXResult BXDynamicComponentAttributeGetDisplayName(BXDynamicComponentAttributeHandle attribute,
                                                             BXStringHandle* name);

/* Whether the attribute is shown. 3: visible is null; 2: attribute is null. */
BX_EXPORT BXResult BXDynamicComponentAttributeGetVisibility(BXDynamicComponentAttributeHandle attribute, bool* visible);

/* The value as text, formatted by the attribute's units; empty for a hidden attribute and for a value that is no
 * number where the units want one. 3: value is null; 4: *value was not created; 2: attribute is null. */
BX_EXPORT BXResult BXDynamicComponentAttributeGetDisplayValue(BXDynamicComponentAttributeHandle attribute,
                                                              BXStringHandle* value);

BX_EXTERN_C_END

#endif
