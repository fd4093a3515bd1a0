/*
 * Gives callers read access to the attribute records of a dynamic component info. A caller asks
 * the info for its attribute count, fetches that many attribute handles and reads each one's texts
 * and visibility. The attribute handles wrap pointers to the info's own records, so only the info
 * has a release here. The text getters share GetText; the others make their own checks.
 */
#include "brixelon/dynamic_component.h"

#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "model/components/dynamic_component_info.h"

namespace {

using bxapi::CatchAll;
using bxapi::Unwrap;

/// The checks and the work of an attribute's text getters, which check their output first.
template <typename Read>
BXResult GetText(BXDynamicComponentAttributeHandle attribute, BXStringHandle* out, Read read) {
  // A bad output is reported ahead of a null attribute when a call has both.
  if (const BXResult checked = bxapi::CheckStringOutput(out)) return checked;
  if (!attribute) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { bxapi::SetString(out, read(*Unwrap(attribute))); });
}

}  // namespace

BXResult BXDynamicComponentInfoRelease(BXDynamicComponentInfoHandle* info) { return bxapi::DeleteReleased(info); }

// The output is tested first here and the info first in BXDynamicComponentInfoGetDCAttributes, so
// a call with both null gets BX_RESULT_NULL_OUTPUT from this one and BX_RESULT_INVALID_OBJECT from
// that one.
BXResult BXDynamicComponentInfoGetNumDCAttributes(BXDynamicComponentInfoHandle info, uint32_t* count) {
  if (!count) return BX_RESULT_NULL_OUTPUT;
  if (!info) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(info)->GetAttributeCount()); });
}

BXResult BXDynamicComponentInfoGetDCAttributes(BXDynamicComponentInfoHandle info, uint32_t capacity,
                                               BXDynamicComponentAttributeHandle* attributes, uint32_t* count) {
  if (!info) return BX_RESULT_INVALID_OBJECT;
  if (!attributes || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const DynamicComponentInfo& records = *Unwrap(info);
    // The handles are the caller's way to read the records, which only their info changes.
    std::vector<DynamicComponentAttribute*> handles;
    // The loop stops at the capacity: with 5 attributes and room for 3, only the first 3 handles
    // reach WriteList, and with no room none do. The full number comes from
    // BXDynamicComponentInfoGetNumDCAttributes.
    for (int index = 0; index < records.GetAttributeCount() && handles.size() < capacity; ++index) {
      handles.push_back(const_cast<DynamicComponentAttribute*>(records.GetAttribute(index)));
    }
    bxapi::WriteList(handles, capacity, attributes, count, bxapi::SpareSlots::kLeft);
  });
}

BXResult BXDynamicComponentAttributeGetName(BXDynamicComponentAttributeHandle attribute, BXStringHandle* name) {
  // The name is the record's key; its label goes out through
  // BXDynamicComponentAttributeGetDisplayName.
  return GetText(attribute, name, [](const DynamicComponentAttribute& record) { return record.GetKey(); });
}

BXResult BXDynamicComponentAttributeGetDisplayName(BXDynamicComponentAttributeHandle attribute, BXStringHandle* name) {
  return GetText(attribute, name, [](const DynamicComponentAttribute& record) { return record.GetLabel(); });
}

BXResult BXDynamicComponentAttributeGetVisibility(BXDynamicComponentAttributeHandle attribute, bool* visible) {
  if (!visible) return BX_RESULT_NULL_OUTPUT;
  if (!attribute) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *visible = Unwrap(attribute)->IsVisible(); });
}

BXResult BXDynamicComponentAttributeGetDisplayValue(BXDynamicComponentAttributeHandle attribute,
                                                    BXStringHandle* value) {
  return GetText(attribute, value, [](const DynamicComponentAttribute& record) { return record.GetDisplayValue(); });
}
