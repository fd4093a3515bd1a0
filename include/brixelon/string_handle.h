#ifndef BRIXELON_STRING_HANDLE_H
#define BRIXELON_STRING_HANDLE_H

/* Text that leaves the library: a string that the caller creates, passes to exports and releases.
 *
 * A string holds UTF-16 code units; its length counts them. Its UTF-8 form is made when asked for. Text given in
 * UTF-8 must be well-formed (no overlong forms, no encoded surrogates, nothing above U+10FFFF, no cut sequence):
 * ill-formed UTF-8 gives the empty text, and the call still succeeds. Text given in UTF-16 is taken up to its first
 * zero unit, unchecked. A string belongs to the caller from its creation to BXStringRelease; an export that returns
 * text replaces the text of a string that the caller has created. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* A new empty string in *out. 3: out is null; 5: *out is set already. */
BX_EXPORT BXResult BXStringCreate(BXStringHandle* out);

/* A new string holding the null-terminated UTF-8 text. The text is checked first.
 * 1: text is null; 3: out is null; 5: *out is set already. */
BX_EXPORT BXResult BXStringCreateFromUTF8(BXStringHandle* out, const char* text);

/* A new string holding the null-terminated UTF-16 text. The text is checked first.
 * 1: text is null; 3: out is null; 5: *out is set already. */
BX_EXPORT BXResult BXStringCreateFromUTF16(BXStringHandle* out, const uint16_t* text);

/* Destroys the string and sets *string to null. 1: string is null; 2: *string is null. */
BX_EXPORT BXResult BXStringRelease(BXStringHandle* string);

/* The length of the UTF-8 form in bytes, without a terminator. 2: string is null; 3: length is null. */
BX_EXPORT BXResult BXStringGetUTF8Length(BXStringHandle string, uint32_t* length);

/* The length in UTF-16 code units, without a terminator. 2: string is null; 3: length is null. */
BX_EXPORT BXResult BXStringGetUTF16Length(BXStringHandle string, uint32_t* length);

/* Replaces the text by the null-terminated UTF-8 text. 2: string is null; 1: text is null. */
BX_EXPORT BXResult BXStringSetUTF8(BXStringHandle string, const char* text);

/* Replaces the text by the null-terminated UTF-16 text. 2: string is null; 1: text is null. */
BX_EXPORT BXResult BXStringSetUTF16(BXStringHandle string, const uint16_t* text);

/* Copies the first n = min(capacity, UTF-8 length) bytes of the UTF-8 form into buffer, sets the bytes from n to
 * capacity - 1 to zero, and writes n to count. The copy may end inside a character, and it is zero-terminated only
 * when capacity exceeds the length: pass the length plus one for the whole text with its terminator.
 * 2: string is null; 3: buffer or count is null. */
BX_EXPORT BXResult BXStringGetUTF8(BXStringHandle string, uint32_t capacity, char* buffer, uint32_t* count);

/* As BXStringGetUTF8, with UTF-16 code units: capacity and count count units.
 * 2: string is null; 3: buffer or count is null. */
BX_EXPORT BXResult BXStringGetUTF16(BXStringHandle string, uint32_t capacity, uint16_t* buffer, uint32_t* count);

BX_EXTERN_C_END

#endif
