/*
 * Gives callers strings behind handles, which they can create, fill, measure, copy out and
 * release. Input in UTF-8 or UTF-16 is first converted to a quillo_ustring, which is then wrapped
 * in a new handle or assigned to the one behind an existing handle. Handle and pointer checks come
 * before the work, which runs inside CatchAll.
 */
#include "brixelon/string_handle.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "quillo/utils/unicode.h"

namespace bxapi {

quillo_ustring FromUTF8(const char* text) {
  const char* const end = text + std::strlen(text);
  // The first pass measures the text so that the buffer has its exact size; the second converts
  // into it. Empty input has length 0 and, like a length below zero, gives the empty string before
  // the number is cast to size_t.
  const ptrdiff_t length = quillo::utils::UTF8ToUTF16Length(text, end, quillo::utils::StrictConversion);
  if (length <= 0) return {};
  std::u16string units(static_cast<size_t>(length), u'\0');
  char16_t* target = units.data();
  const char* source = text;
  if (quillo::utils::ConvertUTF8ToUTF16(source, end, target, target + length, quillo::utils::StrictConversion) !=
      quillo::utils::ConversionOK) {
    return {};
  }
  return quillo_ustring(std::move(units));
}

}  // namespace bxapi

namespace {

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

quillo_ustring FromUTF16(const uint16_t* text) {
  std::u16string units;
  // The text ends at the first zero unit. Units are copied as they are, with no check that
  // surrogates come in pairs.
  for (const uint16_t* unit = text; *unit != 0; ++unit) units += static_cast<char16_t>(*unit);
  return quillo_ustring(std::move(units));
}

// Caps the size instead of letting the cast wrap: 4294967296 is reported as 4294967295, not 0.
uint32_t ToCount(size_t size) { return static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)); }

/// Copies the first min(capacity, size) units, zeroes the rest of the buffer and reports the number copied.
template <typename Unit, typename Source>
void CopyOut(const Source& units, uint32_t capacity, Unit* buffer, uint32_t* count) {
  // With 5 units, a capacity of 8 copies 5 and zeroes 3, while a capacity of 3 copies 3 and leaves
  // no room for a terminator. The text ends in zero only if the capacity is larger than its size.
  const size_t copied = std::min<size_t>(capacity, units.size());
  for (size_t i = 0; i < copied; ++i) buffer[i] = static_cast<Unit>(units[i]);
  std::fill(buffer + copied, buffer + capacity, Unit{0});
  *count = static_cast<uint32_t>(copied);
}

BXResult CreateHolding(BXStringHandle* out, quillo_ustring text) {
  return CatchAll([&] { *out = Wrap<BXStringHandle>(new quillo_ustring(std::move(text))); });
}

}  // namespace

BXResult BXStringCreate(BXStringHandle* out) {
  if (const BXResult checked = bxapi::CheckCreateOutput(out)) return checked;
  return CreateHolding(out, {});
}

BXResult BXStringCreateFromUTF8(BXStringHandle* out, const char* text) {
  if (!text) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckCreateOutput(out)) return checked;
  // The conversion is evaluated as an argument, before CreateHolding enters its own CatchAll, so
  // the outer one is what covers an exception from it.
  return CatchAll([&] { return CreateHolding(out, bxapi::FromUTF8(text)); });
}

BXResult BXStringCreateFromUTF16(BXStringHandle* out, const uint16_t* text) {
  if (!text) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckCreateOutput(out)) return checked;
  return CatchAll([&] { return CreateHolding(out, FromUTF16(text)); });
}

BXResult BXStringRelease(BXStringHandle* string) { return bxapi::DeleteReleased(string); }

BXResult BXStringGetUTF8Length(BXStringHandle string, uint32_t* length) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!length) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *length = ToCount(Unwrap(string)->GetUTF8Length()); });
}

BXResult BXStringGetUTF16Length(BXStringHandle string, uint32_t* length) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!length) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *length = ToCount(Unwrap(string)->GetLength()); });
}

BXResult BXStringSetUTF8(BXStringHandle string, const char* text) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!text) return BX_RESULT_NULL_INPUT;
  // The right side is evaluated first, so the old text stays if the conversion throws.
  return CatchAll([&] { *Unwrap(string) = bxapi::FromUTF8(text); });
}

BXResult BXStringSetUTF16(BXStringHandle string, const uint16_t* text) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!text) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { *Unwrap(string) = FromUTF16(text); });
}

BXResult BXStringGetUTF8(BXStringHandle string, uint32_t capacity, char* buffer, uint32_t* count) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!buffer || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { CopyOut(Unwrap(string)->ToUTF8(), capacity, buffer, count); });
}

BXResult BXStringGetUTF16(BXStringHandle string, uint32_t capacity, uint16_t* buffer, uint32_t* count) {
  if (!string) return BX_RESULT_INVALID_OBJECT;
  if (!buffer || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { CopyOut(Unwrap(string)->View(), capacity, buffer, count); });
}
