/*
 * Reads and writes the values of rendering options and of shadow info by key, and counts and lists
 * the keys of shadow info. Arguments are checked first, outside CatchAll, and the first check that
 * fails decides the result. Each body then registers the accessors of its class before it looks up
 * a key or walks the accessor map, since the lookups depend on that table. A key that yields no
 * value or takes none gives BX_RESULT_NO_VALUE.
 */
#include "brixelon/rendering_options.h"

#include <algorithm>
#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/outputs.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"

using namespace bxapi;

// Keys are the caller's bytes, compared exactly with the registered ones.

BXResult BXRenderingOptionsGetValue(BXRenderingOptionsHandle options, const char* key, BXTypedValueHandle* value) {
  if (!options) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = CheckValueOutput(value)) return checked;
  return CatchAll([&] {
    CRenderingOptions::RegisterAccessors();
    const CTypedValue found = Unwrap(options)->GetValue(key);
    // Written before the test for empty, so a key without a value also replaces what the caller's
    // value held; BXShadowInfoGetValue leaves it as it was in that case.
    SetValue(value, found);
    return found.IsEmpty() ? BX_RESULT_NO_VALUE : BX_RESULT_SUCCESS;
  });
}

BXResult BXRenderingOptionsSetValue(BXRenderingOptionsHandle options, const char* key, BXTypedValueHandle value) {
  if (!options) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CRenderingOptions::RegisterAccessors();
    // What is stored comes from CopyToKeep, not from the caller's handle directly. A false from
    // the object's SetValue becomes BX_RESULT_NO_VALUE.
    return Unwrap(options)->SetValue(key, bxapi::CopyToKeep(value)) ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE;
  });
}

// The keys belong to the class and not to one object: the handle is only tested for null, and any
// shadow info gives the same count.
BXResult BXShadowInfoGetNumKeys(BXShadowInfoHandle shadow_info, uint32_t* count) {
  if (!shadow_info) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CShadowInfo::RegisterAccessors();
    *count = static_cast<uint32_t>(CShadowInfo::GetAccessorMap().GetSize());
  });
}

// Every one of the caller's strings, also those beyond the keys, must have been created; they are checked before the
// count, as the caller's array comes first.
BXResult BXShadowInfoGetKeys(BXShadowInfoHandle shadow_info, uint32_t capacity, BXStringHandle keys[],
                             uint32_t* count) {
  if (!shadow_info) return BX_RESULT_INVALID_OBJECT;
  if (!keys) return BX_RESULT_NULL_OUTPUT;
  // Needs the null test of the array above, as it walks all `capacity` slots. A capacity of 0
  // passes, having no slot to test.
  if (std::any_of(keys, keys + capacity, [](BXStringHandle key) { return !key; })) return BX_RESULT_OUTPUT_NOT_CREATED;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CShadowInfo::RegisterAccessors();
    std::vector<quillo_ustring> names;
    // Names come in the map's own order, from the same map that BXShadowInfoGetNumKeys counts, so
    // that count is the capacity that takes them all.
    for (const auto& [name, accessor] : CShadowInfo::GetAccessorMap().GetAccessors()) names.emplace_back(name);
    return WriteStrings(names, capacity, keys, count);
  });
}

BXResult BXShadowInfoGetValue(BXShadowInfoHandle shadow_info, const char* key, BXTypedValueHandle* value) {
  if (!shadow_info) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = CheckValueOutput(value)) return checked;
  return CatchAll([&] {
    CShadowInfo::RegisterAccessors();
    const CTypedValue found = Unwrap(shadow_info)->GetValue(key);
    if (found.IsEmpty()) return BX_RESULT_NO_VALUE;
    SetValue(value, found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXShadowInfoSetValue(BXShadowInfoHandle shadow_info, const char* key, BXTypedValueHandle value) {
  if (!shadow_info) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CShadowInfo::RegisterAccessors();
    return Unwrap(shadow_info)->SetValue(key, bxapi::CopyToKeep(value)) ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE;
  });
}
