#ifndef BRIXELON_TYPED_VALUE_H
#define BRIXELON_TYPED_VALUE_H

/* A value of one of a few types, carried between the caller and the library: the values of attribute dictionaries,
 * of options providers, of rendering options and of shadow settings.
 *
 * The caller creates a typed value, fills it with a setter or passes it to an export that fills it, reads it with
 * the getter of its type, and releases it. Each setter replaces the whole value, type included. A getter of another
 * type than the value's gives 9 and writes nothing: no getter converts between types. */

#include "brixelon/string_handle.h"
#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

typedef enum BXTypedValueType {
  /* Holds nothing, or a kind that this interface does not pass, such as a transformation. */
  BX_TYPED_VALUE_TYPE_EMPTY = 0,
  BX_TYPED_VALUE_TYPE_BYTE = 1,
  BX_TYPED_VALUE_TYPE_INT16 = 2,
  BX_TYPED_VALUE_TYPE_INT32 = 3,
  BX_TYPED_VALUE_TYPE_FLOAT = 4,
  BX_TYPED_VALUE_TYPE_DOUBLE = 5,
  BX_TYPED_VALUE_TYPE_BOOL = 6,
  BX_TYPED_VALUE_TYPE_COLOR = 7,
  BX_TYPED_VALUE_TYPE_TIME = 8,
  BX_TYPED_VALUE_TYPE_STRING = 9,
  /* A point, a vector or a unit vector. */
  BX_TYPED_VALUE_TYPE_VECTOR3D = 10,
  BX_TYPED_VALUE_TYPE_ARRAY = 11
} BXTypedValueType;

/* A new empty value in *out, the caller's until BXTypedValueRelease. 3: out is null; 5: *out is set already. */
BX_EXPORT BXResult BXTypedValueCreate(BXTypedValueHandle* out);

/* Destroys the value and sets *value to null. Never give it an item handle of BXTypedValueGetArrayItems.
 * 1: value is null; 2: *value is null. */
BX_EXPORT BXResult BXTypedValueRelease(BXTypedValueHandle* value);

/* The type of the value. 2: value is null; 3: type is null. */
BX_EXPORT BXResult BXTypedValueGetType(BXTypedValueHandle value, BXTypedValueType* type);

/* The getters below each give 2 for a null value, 3 for a null output, and 9 when the value has another type. */

BX_EXPORT BXResult BXTypedValueGetByte(BXTypedValueHandle value, uint8_t* byte_value);
/* Stores the byte as a 32-bit integer: the type becomes BX_TYPED_VALUE_TYPE_INT32, read it with
 * BXTypedValueGetInt32. 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetByte(BXTypedValueHandle value, uint8_t byte_value);

BX_EXPORT BXResult BXTypedValueGetInt16(BXTypedValueHandle value, int16_t* int16_value);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetInt16(BXTypedValueHandle value, int16_t int16_value);

BX_EXPORT BXResult BXTypedValueGetInt32(BXTypedValueHandle value, int32_t* int32_value);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetInt32(BXTypedValueHandle value, int32_t int32_value);

BX_EXPORT BXResult BXTypedValueGetFloat(BXTypedValueHandle value, float* float_value);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetFloat(BXTypedValueHandle value, float float_value);

/* Also reads the other kinds of double that model files can hold. */
BX_EXPORT BXResult BXTypedValueGetDouble(BXTypedValueHandle value, double* double_value);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetDouble(BXTypedValueHandle value, double double_value);

BX_EXPORT BXResult BXTypedValueGetBool(BXTypedValueHandle value, bool* bool_value);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetBool(BXTypedValueHandle value, bool bool_value);

BX_EXPORT BXResult BXTypedValueGetColor(BXTypedValueHandle value, BXColor* color);
/* 2: value is null; 1: color is null. */
BX_EXPORT BXResult BXTypedValueSetColor(BXTypedValueHandle value, const BXColor* color);

BX_EXPORT BXResult BXTypedValueGetTime(BXTypedValueHandle value, BXTime* time);
/* 2: value is null. */
BX_EXPORT BXResult BXTypedValueSetTime(BXTypedValueHandle value, BXTime time);

/* Replaces the text of the caller's string. 2: value is null; 3: string is null; 4: *string was not created;
 * 9: the value is no string. */
BX_EXPORT BXResult BXTypedValueGetString(BXTypedValueHandle value, BXStringHandle* string);
/* The UTF-8 text, as BXStringSetUTF8 takes it. 2: value is null; 1: text is null. */
BX_EXPORT BXResult BXTypedValueSetString(BXTypedValueHandle value, const char* text);

/* The coordinates of a point, a vector or a unit vector; a unit vector comes out normalised. */
BX_EXPORT BXResult BXTypedValueGetVector3d(BXTypedValueHandle value, BXVector3d* vector);
/* Stores a vector. 2: value is null; 1: vector is null. */
BX_EXPORT BXResult BXTypedValueSetVector3d(BXTypedValueHandle value, const BXVector3d* vector);

/* The number of items of an array. 2: value is null; 3: count is null; 9: the value is no array. */
BX_EXPORT BXResult BXTypedValueGetNumArrayItems(BXTypedValueHandle value, uint32_t* count);

/* Writes handles to the first min(capacity, number of items) items into items, and their number to count; the other
 * slots are left alone. The handles point into the array value itself: they are not to be released, a change
 * through them changes the array, and they stay valid only until the array value is next changed, cleared or
 * released. The array value first takes a copy of its items when it shares them with another typed value, so that
 * no other value changes through the handles; handles given out earlier stay valid when nothing was shared. The
 * copies that calls take of a value later (as the items of an array, or the values of a dictionary, an options
 * provider, rendering options or shadow settings) take arrays of their own in place of those that item handles
 * reach, and do not change through them either; they share the other arrays, which copy themselves before any
 * handle reaches into them. The value may itself be an item handle, which is looked up at the cost of the arrays
 * above it. 2: value is null; 3: items or count is null; 9: the value is no array; 8, and nothing is written: the
 * value is an item handle that lies in no value of the caller's any more. */
BX_EXPORT BXResult BXTypedValueGetArrayItems(BXTypedValueHandle value, uint32_t capacity, BXTypedValueHandle* items,
                                             uint32_t* count);

/* Makes the value an array of copies of the values behind the first count handles, skipping null ones. The handles
 * may be item handles of this very value. The caller's values stay the caller's. Arrays nest at most 256 deep, as in a
 * model file, counted from the value that BXTypedValueCreate made, and no array holds itself. An item handle is looked
 * up at the cost of the arrays above it. 2: value is null; 1: items is null; 8, and nothing changes: the arrays
 * would nest deeper than 256, counted with the arrays above an item handle; the value is an item handle of an array
 * that an item holds at some depth (it would come to hold itself); or it is an item handle that lies in no value of
 * the caller's any more. */
BX_EXPORT BXResult BXTypedValueSetArrayItems(BXTypedValueHandle value, uint32_t count, const BXTypedValueHandle* items);

BX_EXTERN_C_END

#endif
