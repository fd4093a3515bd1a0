#include "brixelon/typed_value.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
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

/// The arrays whose items BXTypedValueGetArrayItems has handed out, each under the value that holds it: a value of the
/// caller's, or an item of another such array, which is then here too. An array stays here until its holder changes or
/// goes: item handles may reach it until then, and a copy that a call keeps of a value takes arrays of its own in place
/// of these alone. An item handle is found by its address, at the cost of the arrays above it.
class HandedOutArrays {
 public:
  /// Where a value lies: how many arrays hold it, counted from the caller's value that it lies in, and the holder of
  /// the innermost of them (none for a value of the caller's).
  struct Place {
    int32_t above = 0;
    const CTypedValue* holder = nullptr;
  };

  /// None for a value that lies in no value of the caller's: an item handle of an array that has gone, or changed.
  std::optional<Place> Find(const CTypedValue& value) const {
    if (CallersValues().contains(&value)) return Place{};
    const auto after = by_items_.upper_bound(&value);
    if (after == by_items_.begin()) return std::nullopt;
    const CTypedValue* const holder = std::prev(after)->second;
    const Array& array = by_holder_.at(holder);
    if (!IsItem(array, &value) || !IsStillHeld(holder)) return std::nullopt;
    return Place{array.depth, holder};
  }

  /// Records the array of `holder`, which lies at `place`, as one whose items were handed out.
  void Add(const CTypedValue& holder, Place place) {
    const std::span<const CTypedValue> items = holder.GetElements();
    if (items.empty()) return;
    if (const auto found = by_holder_.find(&holder); found != by_holder_.end()) {
      if (found->second.items == items.data() && found->second.count == items.size()) return;
      Forget(&holder);
    }
    // What overlaps these items is of arrays that have gone: nothing is found there any more.
    std::vector<const CTypedValue*> gone;
    auto overlapping = by_items_.lower_bound(items.data());
    if (overlapping != by_items_.begin() && IsWithin(by_holder_.at(std::prev(overlapping)->second), items.data())) {
      --overlapping;
    }
    for (; overlapping != by_items_.end() && IsBefore(overlapping->first, items); ++overlapping) {
      gone.push_back(overlapping->second);
    }
    for (const CTypedValue* holder_gone : gone) Forget(holder_gone);
    by_holder_.emplace(&holder, Array{items.data(), items.size(), place.above + 1, place.holder});
    try {
      by_items_.emplace(items.data(), &holder);
    } catch (...) {
      by_holder_.erase(&holder);
      throw;
    }
  }

  /// Forgets the array that the holder had when its items were handed out, and the arrays handed out below it: the
  /// holder is about to change or go. Reads nothing behind the holder.
  void Forget(const CTypedValue* holder) noexcept {
    const auto found = by_holder_.find(holder);
    if (found == by_holder_.end()) return;
    const Array array = found->second;
    by_holder_.erase(found);
    by_items_.erase(array.items);
    // The holders of the arrays below are among the items.
    while (true) {
      const auto below = by_holder_.lower_bound(array.items);
      if (below == by_holder_.end() || !IsWithin(array, below->first)) break;
      Forget(below->first);
    }
  }

  /// Whether the value holds an array whose items were handed out.
  bool HoldsHandedOut(const CTypedValue& value) const {
    if (value.GetType() != ValueType::kArray) return false;
    const auto found = by_holder_.find(&value);
    if (found == by_holder_.end()) return false;
    const std::span<const CTypedValue> items = value.GetElements();
    return found->second.items == items.data() && found->second.count == items.size();
  }

 private:
  struct Array {
    const CTypedValue* items;
    size_t count;
    /// How many arrays hold the items, counted from the caller's value: 1 for the items of a value of the caller's.
    int32_t depth;
    /// The holder of the array that the holder lies in; null when the holder is a value of the caller's.
    const CTypedValue* above;
  };

  static uintptr_t AddressOf(const CTypedValue* value) { return reinterpret_cast<uintptr_t>(value); }
  /// Whether the address lies among the array's items, on one of them or not.
  static bool IsWithin(const Array& array, const CTypedValue* value) {
    return AddressOf(value) - AddressOf(array.items) < array.count * sizeof(CTypedValue);
  }
  static bool IsItem(const Array& array, const CTypedValue* value) {
    return IsWithin(array, value) && (AddressOf(value) - AddressOf(array.items)) % sizeof(CTypedValue) == 0;
  }
  static bool IsBefore(const CTypedValue* value, std::span<const CTypedValue> items) {
    return AddressOf(value) < AddressOf(items.data() + items.size());
  }

  /// Whether the holder still lies where it was recorded, and still holds the array recorded for it: checked from the
  /// caller's value downwards, so that nothing is read behind a holder that has gone.
  bool IsStillHeld(const CTypedValue* holder) const {
    std::vector<std::pair<const CTypedValue*, const Array*>> chain;
    for (const CTypedValue* at = holder; at;) {
      const auto found = by_holder_.find(at);
      if (found == by_holder_.end() || chain.size() > quillo::mfc::kMaxArrayDepth) return false;
      chain.emplace_back(at, &found->second);
      at = found->second.above;
    }
    if (!CallersValues().contains(chain.back().first)) return false;
    for (size_t level = chain.size(); level-- > 0;) {
      const auto [at, array] = chain[level];
      if (level + 1 < chain.size() && !IsItem(*chain[level + 1].second, at)) return false;
      if (at->GetType() != ValueType::kArray) return false;
      const std::span<const CTypedValue> items = at->GetElements();
      if (items.data() != array->items || items.size() != array->count) return false;
    }
    return true;
  }

  std::map<const CTypedValue*, Array> by_holder_;
  /// The holder of each array, by its first item.
  std::map<const CTypedValue*, const CTypedValue*> by_items_;
};

/// Built on first use and never destroyed, as the interface's other process-wide state.
HandedOutArrays& HandedOut() {
  static auto* const arrays = new HandedOutArrays;
  return *arrays;
}

/// Gives the caller's value, which may hold handed-out arrays, the new value.
void Replace(CTypedValue& value, CTypedValue&& made) noexcept {
  HandedOut().Forget(&value);
  value = std::move(made);
}

/// A copy of the value that shares no array that an item handle may reach.
CTypedValue KeptCopy(const CTypedValue& value) {
  return value.GetUnsharedCopy([](const CTypedValue& array) { return HandedOut().HoldsHandedOut(array); });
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

/// The work of a setter: the value is replaced whole.
template <typename Make>
BXResult Set(BXTypedValueHandle value, Make make) {
  if (!value) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Replace(*Unwrap(value), make()); });
}

}  // namespace

bool bxapi::MayTakeValue(BXTypedValueHandle out, const CTypedValue& value) {
  const std::optional<HandedOutArrays::Place> place = HandedOut().Find(*Unwrap(out));
  if (!place) return false;
  const CTypedValue* const taken[] = {&value};
  const ArrayWalk walk = WalkArrays(taken, [](const CTypedValue&) { return false; });
  return place->above + walk.levels <= quillo::mfc::kMaxArrayDepth;
}

void bxapi::SetValue(BXTypedValueHandle* out, const CTypedValue& value) {
  CTypedValue copy = value;
  Replace(*Unwrap(*out), std::move(copy));
}

CTypedValue bxapi::CopyToKeep(BXTypedValueHandle value) { return KeptCopy(*Unwrap(value)); }

bool bxapi::HoldsEmptyArray(const CTypedValue& value) {
  const auto empty = [](const CTypedValue& item) {
    return item.GetType() == ValueType::kArray && item.GetElements().empty();
  };
  if (empty(value)) return true;
  const CTypedValue* const values[] = {&value};
  return WalkArrays(values, empty).stopped;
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
  if (value && *value) {
    HandedOut().Forget(Unwrap(*value));
    CallersValues().erase(Unwrap(*value));
  }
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
    // Nothing behind an item handle that lies in no value of the caller's any more is read.
    const std::optional<HandedOutArrays::Place> place = HandedOut().Find(held);
    if (!place) return BX_RESULT_OUT_OF_RANGE;
    if (held.GetType() != ValueType::kArray) return BX_RESULT_NO_VALUE;
    // Copies the items only when another value shares them, so that the handles of an earlier call stay valid.
    const std::span<CTypedValue> elements = held.GetWritableElements();
    std::vector<CTypedValue*> addresses;
    for (CTypedValue& element : elements.first(std::min<size_t>(capacity, elements.size()))) {
      addresses.push_back(&element);
    }
    if (!addresses.empty()) HandedOut().Add(held, *place);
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
    const std::optional<HandedOutArrays::Place> place = HandedOut().Find(*Unwrap(value));
    if (!place) return BX_RESULT_OUT_OF_RANGE;
    std::vector<const CTypedValue*> given;
    for (uint32_t i = 0; i < count; ++i) {
      if (items[i]) given.push_back(Unwrap(items[i]));
    }
    // Arrays nested deeper than a file holds could be neither saved nor freed on a small stack, and an array that
    // held itself could be neither at all. An item handle counts the arrays above it too.
    const HeldArrays held = ArraysHeldBy(given, *Unwrap(value));
    if (held.hold_target || place->above + held.nesting >= quillo::mfc::kMaxArrayDepth) {
      return BX_RESULT_OUT_OF_RANGE;
    }
    // The list is complete before the value changes: the items may lie inside the value itself. The copies share no
    // array with the items that the caller's item handles may reach.
    std::vector<CTypedValue> elements;
    elements.reserve(given.size());
    for (const CTypedValue* item : given) elements.push_back(KeptCopy(*item));
    Replace(*Unwrap(value), CTypedValue(std::move(elements)));
    return BX_RESULT_SUCCESS;
  });
}
