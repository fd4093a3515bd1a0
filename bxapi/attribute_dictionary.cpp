#include "brixelon/attribute_dictionary.h"

#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "model/entity/attribute_named.h"
#include "quillo/utils/typed_value.h"

using bxapi::CatchAll;
using bxapi::Unwrap;

BXEntityHandle BXAttributeDictionaryToEntity(BXAttributeDictionaryHandle dictionary) {
  return bxapi::UpCast<BXEntityHandle>(dictionary);
}

BXAttributeDictionaryHandle BXAttributeDictionaryFromEntity(BXEntityHandle entity) {
  return bxapi::DownCast<BXAttributeDictionaryHandle>(entity, EntityType::kAttributeNamed);
}

BXResult BXAttributeDictionaryGetName(BXAttributeDictionaryHandle dictionary, BXStringHandle* name) {
  if (!dictionary) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = bxapi::CheckStringOutput(name)) return checked;
  return CatchAll([&] { bxapi::SetString(name, Unwrap(dictionary)->GetName()); });
}

BXResult BXAttributeDictionarySetValue(BXAttributeDictionaryHandle dictionary, const char* key,
                                       BXTypedValueHandle value) {
  if (!dictionary) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // A file cannot hold a value under the empty key: its reader would take that key for the end of the dictionary.
    // The check of a load drops one of blanks alone, and a reader spells an old spelling anew.
    const quillo_ustring name = bxapi::FromUTF8(key);
    if (!CAttributeNamed::IsKeyKeptByFiles(name)) return BX_RESULT_INVALID_OBJECT;
    // The load's check erases an entry whose number is infinite or no number.
    quillo::utils::CTypedValue kept = bxapi::CopyToKeep(value);
    if (!kept.IsValid()) return BX_RESULT_OUT_OF_RANGE;
    if (bxapi::HoldsEmptyArray(kept)) return BX_RESULT_FAILED;
    CAttributeNamed& target = *Unwrap(dictionary);
    bxapi::OperationGuard guard(OperationCode::kSetProperty, bxapi::UndoManagerOf(&target));
    target.SetValue(name, std::move(kept));
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXAttributeDictionaryGetValue(BXAttributeDictionaryHandle dictionary, const char* key,
                                       BXTypedValueHandle* value) {
  if (!dictionary) return BX_RESULT_INVALID_OBJECT;
  if (!key) return BX_RESULT_NULL_INPUT;
  if (const BXResult checked = bxapi::CheckValueOutput(value)) return checked;
  return CatchAll([&] {
    const quillo::utils::CTypedValue found = Unwrap(dictionary)->GetValue(bxapi::FromUTF8(key));
    if (found.IsEmpty()) return BX_RESULT_NO_VALUE;
    // An item handle deep in the caller's arrays would come to nest them deeper than any file holds.
    if (!bxapi::MayTakeValue(*value, found)) return BX_RESULT_OUT_OF_RANGE;
    bxapi::SetValue(value, found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXAttributeDictionaryGetNumKeys(BXAttributeDictionaryHandle dictionary, uint32_t* count) {
  if (!dictionary) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(dictionary)->GetEntries().size()); });
}

BXResult BXAttributeDictionaryGetKeys(BXAttributeDictionaryHandle dictionary, uint32_t capacity, BXStringHandle* keys,
                                      uint32_t* count) {
  if (!dictionary) return BX_RESULT_INVALID_OBJECT;
  if (!keys || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    std::vector<quillo_ustring> names;
    for (const auto& entry : Unwrap(dictionary)->GetEntries()) {
      if (names.size() == capacity) break;
      names.push_back(entry.first);
    }
    return bxapi::WriteStrings(names, capacity, keys, count);
  });
}
