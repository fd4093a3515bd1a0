// Typed values that a host builds and changes through item handles, and copies of large values that a model keeps.

#include <vector>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

/// A typed value that is released with its scope.
class Value {
 public:
  Value() { Ok(BXTypedValueCreate(&handle_)); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  ~Value() { Ok(BXTypedValueRelease(&handle_)); }

  operator BXTypedValueHandle() const { return handle_; }

 private:
  BXTypedValueHandle handle_ = nullptr;
};

/// Makes the array an array of `count` copies of the item.
void FillWithCopies(BXTypedValueHandle array, BXTypedValueHandle item, uint32_t count) {
  const std::vector<BXTypedValueHandle> items(count, item);
  Ok(BXTypedValueSetArrayItems(array, count, items.data()));
}

BXAttributeDictionaryHandle DictionaryOf(BXModelHandle model) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  Ok(BXModelGetAttributeDictionary(model, "values", &dictionary));
  return dictionary;
}

/// An array of numbers, each made an array of two numbers in turn through its item handle, then kept by the model.
void ItemsSetThroughTheirHandles(BXModelHandle model, uint32_t items) {
  Value zero, array;
  Ok(BXTypedValueSetInt32(zero, 0));
  FillWithCopies(array, zero, items);
  std::vector<BXTypedValueHandle> handles(items);
  uint32_t count = 0;
  Ok(BXTypedValueGetArrayItems(array, items, handles.data(), &count));
  Value first, second;
  const BXTypedValueHandle pair[] = {first, second};
  for (uint32_t i = 0; i < items; ++i) {
    Ok(BXTypedValueSetInt32(first, static_cast<int32_t>(i)));
    Ok(BXTypedValueSetInt32(second, -static_cast<int32_t>(i)));
    Ok(BXTypedValueSetArrayItems(handles[i], 2, pair));
  }
  Ok(BXAttributeDictionarySetValue(DictionaryOf(model), "pairs", array));
}

/// One array of many numbers, given ten times to the model's dictionary and ten times to its named options, under one
/// key each, and then a number in its place: the case times the sets, and the model's file stays small.
void LargeValueSetAgain(BXModelHandle model, uint32_t items) {
  Value one, array;
  Ok(BXTypedValueSetInt32(one, 1));
  FillWithCopies(array, one, items);
  BXOptionsManagerHandle manager = nullptr;
  Ok(BXModelGetOptionsManager(model, &manager));
  BXOptionsProviderHandle named = nullptr;
  Ok(BXOptionsManagerGetOptionsProviderByName(manager, "NamedOptions", &named));
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(model);
  for (int time = 0; time < 10; ++time) {
    Ok(BXAttributeDictionarySetValue(dictionary, "large", array));
    Ok(BXOptionsProviderSetValue(named, "large", array));
  }
  Ok(BXAttributeDictionarySetValue(dictionary, "large", one));
  Ok(BXOptionsProviderSetValue(named, "large", one));
}

constexpr Case kCases[] = {
    {"array items set through their handles", 100'000, ItemsSetThroughTheirHandles},
    {"a large value set again", 1'000'000, LargeValueSetAgain},
};

}  // namespace

std::span<const Case> ValueCases() { return kCases; }

}  // namespace bench
