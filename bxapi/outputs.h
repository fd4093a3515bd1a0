#pragma once

// The shapes that many exports share: filling a create export's handle, releasing through the address of a handle,
// writing text and typed values into the caller's objects, and writing a list into the caller's array.

#include <cstdint>
#include <ranges>

#include "brixelon/types.h"
#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "quillo/utils/typed_value.h"
#include "quillo/utils/ustring.h"

namespace bxapi {

/// The checks of a create export's output: 3 for a null address, 5 when the handle is set already.
template <typename Handle>
BXResult CheckCreateOutput(const Handle* out) {
  if (!out) return BX_RESULT_NULL_OUTPUT;
  if (*out) return BX_RESULT_OUTPUT_ALREADY_SET;
  return BX_RESULT_SUCCESS;
}

/// The checks of a release export: 1 for a null address, 2 for a null handle.
template <typename Handle>
BXResult CheckRelease(const Handle* handle) {
  if (!handle) return BX_RESULT_NULL_INPUT;
  if (!*handle) return BX_RESULT_INVALID_OBJECT;
  return BX_RESULT_SUCCESS;
}

/// Deletes an object of the interface's own that the caller held, and clears the caller's handle.
template <typename Handle>
void DeleteAndClear(Handle* handle) {
  delete Unwrap(*handle);
  *handle = nullptr;
}

/// The release export of an object that the interface made and the caller alone holds: the checks of CheckRelease,
/// then the object is deleted and the handle set to null.
template <typename Handle>
BXResult DeleteReleased(Handle* handle) {
  if (const BXResult checked = CheckRelease(handle); checked != BX_RESULT_SUCCESS) return checked;
  return CatchAll([&] { DeleteAndClear(handle); });
}

/// The checks of a text output: 3 for a null address, 4 for a string that the caller has not created.
inline BXResult CheckStringOutput(const BXStringHandle* out) {
  if (!out) return BX_RESULT_NULL_OUTPUT;
  if (!*out) return BX_RESULT_OUTPUT_NOT_CREATED;
  return BX_RESULT_SUCCESS;
}

/// The checks of a typed-value output: 3 for a null address, 4 for a value that the caller has not created.
inline BXResult CheckValueOutput(const BXTypedValueHandle* out) {
  if (!out) return BX_RESULT_NULL_OUTPUT;
  if (!*out) return BX_RESULT_OUTPUT_NOT_CREATED;
  return BX_RESULT_SUCCESS;
}

/// Replaces the text of the caller's string, which CheckStringOutput has accepted.
inline void SetString(BXStringHandle* out, const quillo_ustring& text) { *Unwrap(*out) = text; }

/// Assigns to the caller's typed value, which CheckValueOutput has accepted. The item handles into its arrays end.
void SetValue(BXTypedValueHandle* out, const quillo::utils::CTypedValue& value);

/// A copy of the caller's typed value for a model or a provider to keep: it takes arrays of its own in place of those
/// that the caller's item handles may reach, and shares the rest, which copy themselves before they change.
quillo::utils::CTypedValue CopyToKeep(BXTypedValueHandle value);
/// Whether the value is, or holds at any depth, an array of no items, which a file writes as its count alone and reads
/// back as the empty value.
bool HoldsEmptyArray(const quillo::utils::CTypedValue& value);

/// Whether the caller's typed value can take the value as BXTypedValueSetArrayItems would: arrays then nest no deeper
/// than a file holds, counted with the arrays above an item handle, and the handle lies in a value of the caller's.
bool MayTakeValue(BXTypedValueHandle out, const quillo::utils::CTypedValue& value);

/// The text of a null-terminated UTF-8 input. Only well-formed UTF-8 converts: overlong forms, encoded surrogates,
/// values above U+10FFFF and cut sequences give the empty text.
quillo_ustring FromUTF8(const char* text);

/// Whether the spare slots of a list getter's array, beyond what it writes, are set to null.
enum class SpareSlots { kLeft, kCleared };

/// Writes at most `capacity` handles of the range, in its order, and the number written. The range yields objects
/// (pointers) of the handle's kind, or handles themselves.
template <typename Handle, std::ranges::input_range Range>
void WriteList(Range&& objects, uint32_t capacity, Handle* array, uint32_t* count, SpareSlots spare) {
  uint32_t written = 0;
  for (auto&& object : objects) {
    if (written == capacity) break;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(object)>, Handle>) {
      array[written++] = object;
    } else {
      array[written++] = Wrap<Handle>(object);
    }
  }
  if (spare == SpareSlots::kCleared) {
    for (uint32_t slot = written; slot < capacity; ++slot) array[slot] = nullptr;
  }
  *count = written;
}

/// Writes at most `capacity` texts into the caller's strings. Every string among the first min(capacity, size) must
/// have been created, else the result is 4 and nothing is written.
template <std::ranges::sized_range Range>
BXResult WriteStrings(const Range& texts, uint32_t capacity, BXStringHandle* array, uint32_t* count) {
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(capacity, std::ranges::size(texts)));
  for (uint32_t slot = 0; slot < n; ++slot) {
    if (!array[slot]) return BX_RESULT_OUTPUT_NOT_CREATED;
  }
  uint32_t written = 0;
  for (const quillo_ustring& text : texts) {
    if (written == n) break;
    *Unwrap(array[written++]) = text;
  }
  *count = written;
  return BX_RESULT_SUCCESS;
}

}  // namespace bxapi
