#include "brixelon/typed_value.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/color.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/typed_value.h"

namespace {

using bxapi::CatchAll;
using bxapi::Unwrap;
using bxapi::Wrap;
using quillo::geometry::CPoint3d;
using quillo::geometry::CUnitVector3d;
using quillo::geometry::CVector3d;
using quillo::utils::CColor;
using quillo::utils::CLocalTime;
using quillo::utils::CTypedValue;
using quillo::utils::ValueType;

BXTypedValueType InterfaceTypeOf(ValueType type) {
  if (quillo::utils::IsDoubleType(type)) return BX_TYPED_VALUE_TYPE_DOUBLE;
  switch (type) {
    case ValueType::kByte:
      return BX_TYPED_VALUE_TYPE_BYTE;
    case ValueType::kShort:
      return BX_TYPED_VALUE_TYPE_INT16;
    case ValueType::kInt:
      return BX_TYPED_VALUE_TYPE_INT32;
    case ValueType::kFloat:
      return BX_TYPED_VALUE_TYPE_FLOAT;
    case ValueType::kBool:
      return BX_TYPED_VALUE_TYPE_BOOL;
    case ValueType::kColor:
      return BX_TYPED_VALUE_TYPE_COLOR;
    case ValueType::kTime:
      return BX_TYPED_VALUE_TYPE_TIME;
    case ValueType::kString:
      return BX_TYPED_VALUE_TYPE_STRING;
    case ValueType::kPoint:
    case ValueType::kVector:
    case ValueType::kUnitVector:
      return BX_TYPED_VALUE_TYPE_VECTOR3D;
    case ValueType::kArray:
      return BX_TYPED_VALUE_TYPE_ARRAY;
    default:
      return BX_TYPED_VALUE_TYPE_EMPTY;
  }
}

/// The checks and the work of a getter: 2, 3, then 9 unless the value is of the getter's interface type.
template <typename Out, typename Read>
BXResult Get(BXTypedValueHandle value, Out* out, BXTypedValueType type, Read read) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!out) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CTypedValue& held = *Unwrap(value);
    if (InterfaceTypeOf(held.GetType()) != type) return BX_RESULT_NO_VALUE;
    *out = read(held);
    return BX_RESULT_SUCCESS;
  });
}

/// The work of a setter: the value is replaced whole.
template <typename Make>
BXResult Set(BXTypedValueHandle value, Make make) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *Unwrap(value) = make(); });
}

template <typename Setter, typename Argument>
CTypedValue Made(Setter setter, Argument argument) {
  CTypedValue made;
  (made.*setter)(argument);
  return made;
}

BXVector3d VectorOf(const CTypedValue& value) {
  CVector3d vector;
  switch (value.GetType()) {
    case ValueType::kPoint: {
      CPoint3d point;
      value.TryGetPoint(point);
      return bxapi::ToRecord(CVector3d(point.x, point.y, point.z));
    }
    case ValueType::kUnitVector: {
      CUnitVector3d unit;
      value.TryGetUnitVector(unit);
      vector = unit;
      break;
    }
    default:
      value.TryGetVector(vector);
      break;
  }
  return bxapi::ToRecord(vector);
}

/// The values that BXTypedValueCreate made and BXTypedValueRelease has not yet destroyed: every other handle that the
/// caller holds is an item handle inside one of them. Built on first use and never destroyed, as the interface's
/// other process-wide state.
quillo::utils::FlatHashSet<const CTypedValue*>& CallersValues() {
  static auto* const values = new quillo::utils::FlatHashSet<const CTypedValue*>;
  return *values;
}

/// How far a walk of arrays went: the levels entered, and whether it stopped at an element.
struct ArrayWalk {
  int32_t levels = 0;
  bool stopped = false;
};

/// Walks the arrays of the values level by level, the values' own arrays at level 1, with no recursion, for a host can
/// nest arrays deeper than any recursion could follow; an array that several values share is walked once at each level
/// where it occurs, so that values shared over and over cost no more than the distinct arrays that they hold. Stops at
/// the first element that `stop_at` accepts, or after the deepest level that a file holds.
template <typename Stop>
ArrayWalk WalkArrays(std::span<const CTypedValue* const> values, Stop stop_at) {
  using Elements = std::span<const CTypedValue>;
  std::vector<Elements> level, next;
  quillo::utils::FlatHashSet<const CTypedValue*> listed;
  const auto list = [&](const CTypedValue& value, std::vector<Elements>& into) {
    if (value.GetType() != ValueType::kArray) return;
    const Elements elements = value.GetElements();
    if (listed.insert(elements.data()).second) into.push_back(elements);
  };
  for (const CTypedValue* value : values) list(*value, level);
  ArrayWalk walk;
  while (!level.empty() && walk.levels < quillo::mfc::kMaxArrayDepth) {
    ++walk.levels;
    listed.clear();
    next.clear();
    for (const Elements elements : level) {
      for (const CTypedValue& element : elements) {
        if (stop_at(element)) {
          walk.stopped = true;
          return walk;
        }
        list(element, next);
      }
    }
    level.swap(next);
  }
  return walk;
}

/// How many arrays hold the value, counted from the caller's value that it lies in: 0 for a value of the caller's, 1
/// for an item of its array, and so on; none for a handle that lies in no value of the caller's. An item handle is
/// searched for through every value of the caller's.
std::optional<int32_t> ArraysAbove(const CTypedValue& value) {
  if (CallersValues().contains(&value)) return 0;
  const std::vector<const CTypedValue*> callers(CallersValues().begin(), CallersValues().end());
  const ArrayWalk walk = WalkArrays(callers, [&](const CTypedValue& element) { return &element == &value; });
  if (!walk.stopped) return std::nullopt;
  return walk.levels;
}

/// What the arrays of the items hold at any depth.
struct HeldArrays {
  /// How many arrays nest in the deepest item, itself included, counted up to the deepest that a file holds.
  int32_t nesting = 0;
  /// Whether one of those arrays has the target among its elements: the target is then an item of an array that the
  /// items hold, which would come to hold itself if the target took them.
  bool hold_target = false;
};

HeldArrays ArraysHeldBy(std::span<const CTypedValue* const> items, const CTypedValue& target) {
  const ArrayWalk walk = WalkArrays(items, [&](const CTypedValue& element) { return &element == &target; });
  return {walk.levels, walk.stopped};
}

}  // namespace

bool bxapi::MayTakeValue(BXTypedValueHandle out, const CTypedValue& value) {
  const std::optional<int32_t> above = ArraysAbove(*Unwrap(out));
  if (!above) return false;
  const CTypedValue* const taken[] = {&value};
  const ArrayWalk walk = WalkArrays(taken, [](const CTypedValue&) { return false; });
  return *above + walk.levels <= quillo::mfc::kMaxArrayDepth;
}

BXResult BXTypedValueCreate(BXTypedValueHandle* out) {
  if (const BXResult checked = bxapi::CheckCreateOutput(out)) return checked;
  return CatchAll([&] {
    auto made = std::make_unique<CTypedValue>();
    CallersValues().insert(made.get());
    *out = Wrap<BXTypedValueHandle>(made.release());
  });
}

BXResult BXTypedValueRelease(BXTypedValueHandle* value) {
  if (value && *value) CallersValues().erase(Unwrap(*value));
  return bxapi::DeleteReleased(value);
}

BXResult BXTypedValueGetType(BXTypedValueHandle value, BXTypedValueType* type) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!type) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *type = InterfaceTypeOf(Unwrap(value)->GetType()); });
}

BXResult BXTypedValueGetByte(BXTypedValueHandle value, uint8_t* byte_value) {
  return Get(value, byte_value, BX_TYPED_VALUE_TYPE_BYTE, [](const CTypedValue& held) { return held.GetByte(); });
}

BXResult BXTypedValueSetByte(BXTypedValueHandle value, uint8_t byte_value) {
  return Set(value, [&] { return CTypedValue(int32_t{byte_value}); });
}

BXResult BXTypedValueGetInt16(BXTypedValueHandle value, int16_t* int16_value) {
  return Get(value, int16_value, BX_TYPED_VALUE_TYPE_INT16, [](const CTypedValue& held) { return held.GetShort(); });
}

BXResult BXTypedValueSetInt16(BXTypedValueHandle value, int16_t int16_value) {
  return Set(value, [&] { return Made(&CTypedValue::SetShort, int16_value); });
}

BXResult BXTypedValueGetInt32(BXTypedValueHandle value, int32_t* int32_value) {
  return Get(value, int32_value, BX_TYPED_VALUE_TYPE_INT32, [](const CTypedValue& held) { return held.GetInt(); });
}

BXResult BXTypedValueSetInt32(BXTypedValueHandle value, int32_t int32_value) {
  return Set(value, [&] { return CTypedValue(int32_value); });
}

BXResult BXTypedValueGetFloat(BXTypedValueHandle value, float* float_value) {
  return Get(value, float_value, BX_TYPED_VALUE_TYPE_FLOAT, [](const CTypedValue& held) { return held.GetFloat(); });
}

BXResult BXTypedValueSetFloat(BXTypedValueHandle value, float float_value) {
  return Set(value, [&] { return Made(&CTypedValue::SetFloat, float_value); });
}

BXResult BXTypedValueGetDouble(BXTypedValueHandle value, double* double_value) {
  return Get(value, double_value, BX_TYPED_VALUE_TYPE_DOUBLE, [](const CTypedValue& held) { return held.GetDouble(); });
}

BXResult BXTypedValueSetDouble(BXTypedValueHandle value, double double_value) {
  return Set(value, [&] { return CTypedValue(double_value); });
}

BXResult BXTypedValueGetBool(BXTypedValueHandle value, bool* bool_value) {
  return Get(value, bool_value, BX_TYPED_VALUE_TYPE_BOOL, [](const CTypedValue& held) { return held.GetBool(); });
}

BXResult BXTypedValueSetBool(BXTypedValueHandle value, bool bool_value) {
  return Set(value, [&] { return CTypedValue(bool_value); });
}

BXResult BXTypedValueGetColor(BXTypedValueHandle value, BXColor* color) {
  return Get(value, color, BX_TYPED_VALUE_TYPE_COLOR, [](const CTypedValue& held) {
    uint32_t word = 0;
    held.TryGetColorWord(word);
    return bxapi::ToRecord(CColor(word));
  });
}

BXResult BXTypedValueSetColor(BXTypedValueHandle value, const BXColor* color) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!color) return BX_RESULT_NULL_INPUT;
  return Set(value, [&] { return CTypedValue(bxapi::FromRecord(*color)); });
}

BXResult BXTypedValueGetTime(BXTypedValueHandle value, BXTime* time) {
  return Get(value, time, BX_TYPED_VALUE_TYPE_TIME, [](const CTypedValue& held) {
    CLocalTime stored;
    held.TryGetTime(stored);
    return BXTime{stored.GetSeconds()};
  });
}

BXResult BXTypedValueSetTime(BXTypedValueHandle value, BXTime time) {
  return Set(value, [&] { return CTypedValue(CLocalTime(time)); });
}

BXResult BXTypedValueGetString(BXTypedValueHandle value, BXStringHandle* string) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = bxapi::CheckStringOutput(string)) return checked;
  return CatchAll([&] {
    const CTypedValue& held = *Unwrap(value);
    if (held.GetType() != ValueType::kString) return BX_RESULT_NO_VALUE;
    bxapi::SetString(string, held.GetString());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTypedValueSetString(BXTypedValueHandle value, const char* text) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!text) return BX_RESULT_NULL_INPUT;
  return Set(value, [&] { return CTypedValue(bxapi::FromUTF8(text)); });
}

BXResult BXTypedValueGetVector3d(BXTypedValueHandle value, BXVector3d* vector) {
  return Get(value, vector, BX_TYPED_VALUE_TYPE_VECTOR3D, VectorOf);
}

BXResult BXTypedValueSetVector3d(BXTypedValueHandle value, const BXVector3d* vector) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!vector) return BX_RESULT_NULL_INPUT;
  return Set(value, [&] { return CTypedValue(bxapi::FromRecord(*vector)); });
}

BXResult BXTypedValueGetNumArrayItems(BXTypedValueHandle value, uint32_t* count) {
  return Get(value, count, BX_TYPED_VALUE_TYPE_ARRAY,
             [](const CTypedValue& held) { return static_cast<uint32_t>(held.GetElements().size()); });
}

BXResult BXTypedValueGetArrayItems(BXTypedValueHandle value, uint32_t capacity, BXTypedValueHandle* items,
                                   uint32_t* count) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!items || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CTypedValue& held = *Unwrap(value);
    if (held.GetType() != ValueType::kArray) return BX_RESULT_NO_VALUE;
    // Copies the items only when another value shares them, so that the handles of an earlier call stay valid.
    const std::span<CTypedValue> elements = held.GetWritableElements();
    std::vector<CTypedValue*> addresses;
    for (CTypedValue& element : elements.first(std::min<size_t>(capacity, elements.size()))) {
      addresses.push_back(&element);
    }
    bxapi::WriteList(addresses, capacity, items, count, bxapi::SpareSlots::kLeft);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXTypedValueSetArrayItems(BXTypedValueHandle value, uint32_t count, const BXTypedValueHandle* items) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  if (!items) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    // An item handle that lies in no value of the caller's any more points at freed memory: nothing behind it, nor
    // behind the items, which may be that very handle, is read.
    const std::optional<int32_t> above = ArraysAbove(*Unwrap(value));
    if (!above) return BX_RESULT_OUT_OF_RANGE;
    std::vector<const CTypedValue*> given;
    for (uint32_t i = 0; i < count; ++i) {
      if (items[i]) given.push_back(Unwrap(items[i]));
    }
    // Arrays nested deeper than a file holds could be neither saved nor freed on a small stack, and an array that
    // held itself could be neither at all. An item handle counts the arrays above it too.
    const HeldArrays held = ArraysHeldBy(given, *Unwrap(value));
    if (held.hold_target || *above + held.nesting >= quillo::mfc::kMaxArrayDepth) return BX_RESULT_OUT_OF_RANGE;
    // The list is complete before the value changes: the items may lie inside the value itself. The copies share no
    // array with the items, into which the caller may hold item handles.
    std::vector<CTypedValue> elements;
    elements.reserve(given.size());
    for (const CTypedValue* item : given) elements.push_back(item->GetUnsharedCopy());
    Unwrap(value)->SetArray(std::move(elements));
    return BX_RESULT_SUCCESS;
  });
}
