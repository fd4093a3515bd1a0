/*
 * Exposes a model's options as C functions: a caller goes from the options manager to a provider,
 * by name, and from the provider to its keys and their typed values. Each export tests its
 * arguments for null first and only then enters CatchAll, where the handles are unwrapped and the
 * model is called. Texts and values go into objects that the caller created beforehand, while a
 * provider comes back as a handle to the object that the manager found.
 */
#include "brixelon/options.h"

#include <cstdint>
#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "model/document/options_manager.h"
#include "model/scenes/options_provider.h"
#include "quillo/utils/typed_value.h"

namespace {

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;

/// The first `limit` names, which is all that a string list getter writes.
std::vector<quillo_ustring> ProviderNames(const COptionsManager& manager, uint32_t limit) {
  std::vector<quillo_ustring> names;
  // The limit stops the loop early, so a small array does not cost a copy of every name; a limit
  // of 0 gives an empty list.
  for (int index = 0; index < manager.GetProviderCount() && names.size() < limit; ++index) {
    names.push_back(manager.GetProviderAt(index)->GetName());
  }
  return names;
}

std::vector<quillo_ustring> KeyNames(const COptionsProvider& provider, uint32_t limit) {
  std::vector<quillo_ustring> keys;
  for (int32_t index = 0; index < provider.GetKeyCount() && keys.size() < limit; ++index) {
    keys.push_back(provider.GetKeyName(index));
  }
  return keys;
}

}  // namespace

BXResult BXOptionsManagerGetNumOptionsProviders(BXOptionsManagerHandle manager, uint32_t* count) {
  if (!manager) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(manager)->GetProviderCount()); });
}

// With five providers and a capacity of 2, the first two names are written and count becomes 2,
// not 5; the full number comes from BXOptionsManagerGetNumOptionsProviders. If either of those two
// strings is not created, neither the strings nor count change.
BXResult BXOptionsManagerGetOptionsProviderNames(BXOptionsManagerHandle manager, uint32_t capacity,
                                                 BXStringHandle* names, uint32_t* count) {
  if (!manager) return BX_RESULT_INVALID_OBJECT;
  if (!names || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll(
      [&] { return bxapi::WriteStrings(ProviderNames(*Unwrap(manager), capacity), capacity, names, count); });
}

BXResult BXOptionsManagerGetOptionsProviderByName(BXOptionsManagerHandle manager, const char* name,
                                                  BXOptionsProviderHandle* provider) {
  if (!manager) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  if (!provider) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    COptionsProvider* found = Unwrap(manager)->FindProvider(bxapi::FromUTF8(name));
    // The caller's provider handle keeps its former content here.
    if (!found) return BX_RESULT_NO_VALUE;
    *provider = Wrap<BXOptionsProviderHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXOptionsProviderGetName(BXOptionsProviderHandle provider, BXStringHandle* name) {
  if (!provider) return BX_RESULT_INVALID_OBJECT;
  // Any nonzero result is a failure and ends the call, which relies on BX_RESULT_SUCCESS being
  // zero.
  if (const BXResult checked = bxapi::CheckStringOutput(name)) return checked;
  return CatchAll([&] { bxapi::SetString(name, Unwrap(provider)->GetName()); });
}

BXResult BXOptionsProviderGetNumKeys(BXOptionsProviderHandle provider, uint32_t* count) {
  if (!provider) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(provider)->GetKeyCount()); });
}

BXResult BXOptionsProviderGetKeys(BXOptionsProviderHandle provider, uint32_t capacity, BXStringHandle* keys,
                                  uint32_t* count) {
  if (!provider) return BX_RESULT_INVALID_OBJECT;
  if (!keys || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { return bxapi::WriteStrings(KeyNames(*Unwrap(provider), capacity), capacity, keys, count); });
}

BXResult BXOptionsProviderGetValue(BXOptionsProviderHandle provider, const char* key, BXTypedValueHandle* value) {
  if (!provider) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckValueOutput(value)) return checked;
  return CatchAll([&] {
    const quillo::utils::CTypedValue found = Unwrap(provider)->GetValue(bxapi::FromUTF8(key));
    // The named options hold arrays of the caller's, which an item handle deep in the caller's arrays would come to
    // nest deeper than any file holds.
    if (!found.IsEmpty() && !bxapi::MayTakeValue(*value, found)) return BX_RESULT_OUT_OF_RANGE;
    // An empty result is assigned too, so after BX_RESULT_NO_VALUE the caller's value is empty
    // rather than stale. After BX_RESULT_OUT_OF_RANGE it is unchanged.
    bxapi::SetValue(value, found);
    return found.IsEmpty() ? BX_RESULT_NO_VALUE : BX_RESULT_SUCCESS;
  });
}

BXResult BXOptionsProviderSetValue(BXOptionsProviderHandle provider, const char* key, BXTypedValueHandle value) {
  if (!provider) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // The empty key would end the provider's keys in the model file, and the rest of the file would not load.
    const quillo_ustring name = bxapi::FromUTF8(key);
    // Malformed UTF-8 also ends here, since FromUTF8 turns it into the empty text.
    if (name.IsEmpty()) return BX_RESULT_NO_VALUE;
    // The provider gets a copy with arrays of its own, so that later changes through the caller's
    // item handles do not reach the stored option. A refusal by the provider is reported as
    // BX_RESULT_NO_VALUE, the same result as for an empty key.
    return Unwrap(provider)->SetValue(name, bxapi::CopyToKeep(value)) ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE;
  });
}
