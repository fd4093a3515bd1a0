/*
 * Checks typed values through their C calls: which getter reads which type, how an array hands out
 * handles to its items, when arrays are shared and when copied, and what null arguments return.
 * The helpers at the top turn calls with output parameters into plain return values, and the array
 * tests read through them, so that whole lists can be compared. Several tests put an array on into
 * a model's dictionary or named options, which take copies of it as other typed values do. Order
 * matters in the array tests: replacing an array's contents ends the handles to its old items, so
 * those have to be fetched again before further use.
 */
#include "brixelon/typed_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/attribute_dictionary.h"
#include "brixelon/model.h"
#include "brixelon/options.h"
#include "brixelon/string_handle.h"
#include "tests/bxapi/dictionary_calls.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

// The start value is itself a real type, so a failed call shows up as the recorded failure here
// and not in the returned type: it would look like an array.
BXTypedValueType TypeOf(BXTypedValueHandle value) {
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_ARRAY;
  EXPECT_EQ(BXTypedValueGetType(value, &type), BX_RESULT_SUCCESS);
  return type;
}

// A value of another type records a failure and gives -1, because the getter leaves its output
// alone and EXPECT_EQ does not stop the test.
int32_t Int32Of(BXTypedValueHandle value) {
  int32_t number = -1;
  EXPECT_EQ(BXTypedValueGetInt32(value, &number), BX_RESULT_SUCCESS);
  return number;
}

// Turns a typed value into an array of 32-bit integers. It returns void because ASSERT_EQ needs
// that, and a failed ASSERT_EQ ends only this helper, not the test that called it. The temporary
// values may go at the end, since the array takes copies of them.
void SetInts(BXTypedValueHandle array, std::vector<int32_t> numbers) {
  // These own the temporary values. The vector gets its full size at once and lives to the end of
  // the function, so the handles collected from it still hold when they are passed on.
  std::vector<Value> items(numbers.size());
  std::vector<BXTypedValueHandle> handles;
  for (size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_EQ(BXTypedValueSetInt32(items[i], numbers[i]), BX_RESULT_SUCCESS);
    handles.push_back(items[i]);
  }
  ASSERT_EQ(BXTypedValueSetArrayItems(array, static_cast<uint32_t>(handles.size()), handles.data()), BX_RESULT_SUCCESS);
}

// Asks for the count first, sizes the list by it, then fills it. The handles lie inside the array
// and are not released by the caller. Fetching them is more than a read: an array that shares its
// items with another value is copied first, so that writing through a handle reaches this array
// alone. A value that is no array records failures and gives an empty list.
std::vector<BXTypedValueHandle> ItemsOf(BXTypedValueHandle array) {
  uint32_t count = 0;
  EXPECT_EQ(BXTypedValueGetNumArrayItems(array, &count), BX_RESULT_SUCCESS);
  std::vector<BXTypedValueHandle> items(count);
  EXPECT_EQ(BXTypedValueGetArrayItems(array, count, items.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, items.size());
  return items;
}

// Works only for a flat list: an item of another type records a failure and comes out as -1. As it
// reads through ItemsOf, it too may make a shared array take its own copy.
std::vector<int32_t> IntsOf(BXTypedValueHandle array) {
  std::vector<int32_t> numbers;
  for (BXTypedValueHandle item : ItemsOf(array)) numbers.push_back(Int32Of(item));
  return numbers;
}

/// Each setter gives its own type, and only the getter of that type reads it back; the others give 9 and leave
/// their outputs alone.
TEST(TypedValue, OnlyTheGetterOfTheValuesTypeReadsIt) {
  // The string getter needs a string that exists already; a null one is refused with a code of its
  // own. All rounds share this string, and only the round of the string setter may write it, so
  // the check after the loop also shows that the later vector and array rounds left it alone.
  BXStringHandle text = nullptr;
  ASSERT_EQ(BXStringCreate(&text), BX_RESULT_SUCCESS);
  const BXColor teal{0, 128, 128, 200};
  const BXVector3d arrow{1, -2, 3.5};
  // Lives outside the loop because the array setter's lambda passes its handle when the last round
  // runs, long after the table is built.
  Value element;
  ASSERT_EQ(BXTypedValueSetInt32(element, 4), BX_RESULT_SUCCESS);
  const BXTypedValueHandle elements[] = {element.handle()};

  // Pairs a setting call with the type that the value must report afterwards.
  struct Setter {
    BXTypedValueType type;
    std::function<BXResult(BXTypedValueHandle)> set;
  };
  // Several numbers would not survive a narrower type: -300 does not fit a byte, -70000 lies below
  // the -32768 of 16 bits, -5000000000 is outside 32 bits, and 1e300 is far above the largest
  // float. 0.25 is exact in binary, so it can be compared for equality.
  const Setter setters[] = {
      {BX_TYPED_VALUE_TYPE_INT16, [](BXTypedValueHandle v) { return BXTypedValueSetInt16(v, -300); }},
      {BX_TYPED_VALUE_TYPE_INT32, [](BXTypedValueHandle v) { return BXTypedValueSetInt32(v, -70000); }},
      {BX_TYPED_VALUE_TYPE_FLOAT, [](BXTypedValueHandle v) { return BXTypedValueSetFloat(v, 0.25f); }},
      {BX_TYPED_VALUE_TYPE_DOUBLE, [](BXTypedValueHandle v) { return BXTypedValueSetDouble(v, 1e300); }},
      {BX_TYPED_VALUE_TYPE_BOOL, [](BXTypedValueHandle v) { return BXTypedValueSetBool(v, true); }},
      {BX_TYPED_VALUE_TYPE_COLOR, [&](BXTypedValueHandle v) { return BXTypedValueSetColor(v, &teal); }},
      {BX_TYPED_VALUE_TYPE_TIME, [](BXTypedValueHandle v) { return BXTypedValueSetTime(v, -5000000000LL); }},
      {BX_TYPED_VALUE_TYPE_STRING, [](BXTypedValueHandle v) { return BXTypedValueSetString(v, "caf\xC3\xA9"); }},
      {BX_TYPED_VALUE_TYPE_VECTOR3D, [&](BXTypedValueHandle v) { return BXTypedValueSetVector3d(v, &arrow); }},
      {BX_TYPED_VALUE_TYPE_ARRAY, [&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 1, elements); }},
  };

  // A fresh value for each setter, so that nothing set in one round can be read in the next.
  for (const Setter& setter : setters) {
    SCOPED_TRACE(testing::Message() << "type " << setter.type);
    Value value;
    ASSERT_EQ(setter.set(value), BX_RESULT_SUCCESS);
    EXPECT_EQ(TypeOf(value), setter.type);

    // 7 marks an output that no getter wrote, as no setter stores a 7. The bool starts as false
    // instead, and the one bool setter stores true, so true appears only if the getter wrote it.
    uint8_t byte = 7;
    int16_t int16 = 7;
    int32_t int32 = 7;
    float single = 7;
    double real = 7;
    bool boolean = false;
    BXColor color{7, 7, 7, 7};
    BXTime time = 7;
    BXVector3d vector{7, 7, 7};
    uint32_t count = 7;
    BXTypedValueHandle item = nullptr;
    // Types must match exactly, with no widening: in the float round the float getter succeeds
    // while the double getter finds no value.
    const auto expect = [&](BXTypedValueType type) {
      return type == setter.type ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE;
    };
    // Fails in every round, the integer ones included, since no setter in the table gives a value
    // of a byte type.
    EXPECT_EQ(BXTypedValueGetByte(value, &byte), BX_RESULT_NO_VALUE);
    EXPECT_EQ(BXTypedValueGetInt16(value, &int16), expect(BX_TYPED_VALUE_TYPE_INT16));
    EXPECT_EQ(BXTypedValueGetInt32(value, &int32), expect(BX_TYPED_VALUE_TYPE_INT32));
    EXPECT_EQ(BXTypedValueGetFloat(value, &single), expect(BX_TYPED_VALUE_TYPE_FLOAT));
    EXPECT_EQ(BXTypedValueGetDouble(value, &real), expect(BX_TYPED_VALUE_TYPE_DOUBLE));
    EXPECT_EQ(BXTypedValueGetBool(value, &boolean), expect(BX_TYPED_VALUE_TYPE_BOOL));
    EXPECT_EQ(BXTypedValueGetColor(value, &color), expect(BX_TYPED_VALUE_TYPE_COLOR));
    EXPECT_EQ(BXTypedValueGetTime(value, &time), expect(BX_TYPED_VALUE_TYPE_TIME));
    EXPECT_EQ(BXTypedValueGetString(value, &text), expect(BX_TYPED_VALUE_TYPE_STRING));
    EXPECT_EQ(BXTypedValueGetVector3d(value, &vector), expect(BX_TYPED_VALUE_TYPE_VECTOR3D));
    // This call and the next write the same count. In the array round both give 1, first as the
    // number of items and then as the number of handles written; in the other rounds neither may
    // touch the 7.
    EXPECT_EQ(BXTypedValueGetNumArrayItems(value, &count), expect(BX_TYPED_VALUE_TYPE_ARRAY));
    EXPECT_EQ(BXTypedValueGetArrayItems(value, 1, &item, &count), expect(BX_TYPED_VALUE_TYPE_ARRAY));

    EXPECT_EQ(byte, 7);
    EXPECT_EQ(int16, setter.type == BX_TYPED_VALUE_TYPE_INT16 ? -300 : 7);
    EXPECT_EQ(int32, setter.type == BX_TYPED_VALUE_TYPE_INT32 ? -70000 : 7);
    EXPECT_EQ(single, setter.type == BX_TYPED_VALUE_TYPE_FLOAT ? 0.25f : 7);
    EXPECT_EQ(real, setter.type == BX_TYPED_VALUE_TYPE_DOUBLE ? 1e300 : 7);
    EXPECT_EQ(boolean, setter.type == BX_TYPED_VALUE_TYPE_BOOL);
    const BXColor expected_color = setter.type == BX_TYPED_VALUE_TYPE_COLOR ? teal : BXColor{7, 7, 7, 7};
    EXPECT_EQ(std::memcmp(&color, &expected_color, sizeof color), 0);
    EXPECT_EQ(time, setter.type == BX_TYPED_VALUE_TYPE_TIME ? -5000000000LL : 7);
    const BXVector3d expected_vector = setter.type == BX_TYPED_VALUE_TYPE_VECTOR3D ? arrow : BXVector3d{7, 7, 7};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments, as the preprocessor does not group by braces. The nested lists compared further
    // down need them for the same reason.
    EXPECT_THAT((std::array{vector.x, vector.y, vector.z}),
                ElementsAre(expected_vector.x, expected_vector.y, expected_vector.z));
    EXPECT_EQ(count, setter.type == BX_TYPED_VALUE_TYPE_ARRAY ? 1u : 7u);
    if (setter.type == BX_TYPED_VALUE_TYPE_ARRAY) {
      EXPECT_EQ(Int32Of(item), 4);
    }
  }
  // The text takes five bytes in UTF-8, as its last letter needs two, so eight leave room for the
  // terminator.
  char bytes[8] = {};
  uint32_t length = 0;
  ASSERT_EQ(BXStringGetUTF8(text, sizeof bytes, bytes, &length), BX_RESULT_SUCCESS);
  EXPECT_STREQ(bytes, "caf\xC3\xA9");
  BXStringRelease(&text);
}

// 200 lies above 127, so a byte wrongly taken as signed would come back as -56. The byte getter
// does not even read what the byte setter stored, because it goes by the stored type.
TEST(TypedValue, AByteIsStoredAsA32BitInteger) {
  Value value;
  ASSERT_EQ(BXTypedValueSetByte(value, 200), BX_RESULT_SUCCESS);
  EXPECT_EQ(TypeOf(value), BX_TYPED_VALUE_TYPE_INT32);
  EXPECT_EQ(Int32Of(value), 200);
  uint8_t byte = 1;
  EXPECT_EQ(BXTypedValueGetByte(value, &byte), BX_RESULT_NO_VALUE);
  EXPECT_EQ(byte, 1);
}

TEST(TypedValue, ArrayGettersWriteAtMostTheCapacityAndLeaveTheOtherSlots) {
  Value array;
  SetInts(array, {10, 11, 12, 13, 14});
  std::array<BXTypedValueHandle, 10> slots{};
  // The array's own handle serves as the filler: it is not null and differs from the handles of
  // its items, so an untouched slot can be told both from a written one and from one set to null.
  const BXTypedValueHandle sentinel = array.handle();
  slots.fill(sentinel);
  uint32_t count = 0;
  // With room for 2 of the 5 items, the count reports the 2 handles written and not the 5 that
  // exist. With room for 10 it reports 5, and the sixth slot keeps its filler.
  ASSERT_EQ(BXTypedValueGetArrayItems(array, 2, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(Int32Of(slots[1]), 11);
  EXPECT_EQ(slots[2], sentinel);
  ASSERT_EQ(BXTypedValueGetArrayItems(array, 10, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(Int32Of(slots[4]), 14);
  EXPECT_EQ(slots[5], sentinel);

  Value first, third;
  ASSERT_EQ(BXTypedValueSetInt32(first, 1), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(third, 3), BX_RESULT_SUCCESS);
  const BXTypedValueHandle with_gap[] = {first.handle(), nullptr, third.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(array, 3, with_gap), BX_RESULT_SUCCESS);
  EXPECT_THAT(IntsOf(array), ElementsAre(1, 3)) << "null entries are skipped";
  EXPECT_EQ(Int32Of(first), 1) << "the caller's values are not consumed";

  // A count of 0 empties the array, but the value remains an array: asking for its number of items
  // succeeds and gives 0, where a value of another type would give no value.
  ASSERT_EQ(BXTypedValueSetArrayItems(array, 0, with_gap), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueGetNumArrayItems(array, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST(TypedValue, ItemHandlesStayValidUntilTheArrayChanges) {
  Value array;
  SetInts(array, {1, 2, 3});
  const std::vector<BXTypedValueHandle> earlier = ItemsOf(array);
  const std::vector<BXTypedValueHandle> later = ItemsOf(array);
  // This compares handles and not numbers, so both calls must have given the very same items.
  EXPECT_EQ(earlier, later) << "an array that shares nothing is not copied";
  // Writing to an item changes it in place and does not end the handles to its neighbours, which
  // are used again below.
  ASSERT_EQ(BXTypedValueSetInt32(earlier[0], 100), BX_RESULT_SUCCESS);
  EXPECT_THAT(IntsOf(array), ElementsAre(100, 2, 3));

  // The items may be the array's own: the new list is built before the old one goes.
  const BXTypedValueHandle reordered[] = {earlier[2], earlier[0], earlier[2]};
  ASSERT_EQ(BXTypedValueSetArrayItems(array, 3, reordered), BX_RESULT_SUCCESS);
  // One handle may be given twice, and each mention becomes an item. The numbers are read through
  // new handles, since replacing the list ended the earlier ones.
  EXPECT_THAT(IntsOf(array), ElementsAre(3, 100, 3));
}

TEST(TypedValue, AnArraySharedWithAnotherValueIsCopiedBeforeItsItemsAreHandedOut) {
  Value inner;
  SetInts(inner, {1, 2});
  Value outer;
  // The same array goes in twice, which leaves three holders of one list: inner and the two
  // elements of outer.
  const BXTypedValueHandle nested[] = {inner.handle(), inner.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(outer, 2, nested), BX_RESULT_SUCCESS);

  // inner now shares its items with both elements of outer; changing them through inner changes nothing else.
  ASSERT_EQ(BXTypedValueSetInt32(ItemsOf(inner)[0], 9), BX_RESULT_SUCCESS);
  // Fetching inner's items first gave it a list of its own, so the 9 landed there, while both
  // elements of outer still read 1, 2.
  EXPECT_THAT(IntsOf(inner), ElementsAre(9, 2));
  const std::vector<BXTypedValueHandle> copies = ItemsOf(outer);
  EXPECT_EQ(TypeOf(copies[0]), BX_TYPED_VALUE_TYPE_ARRAY);
  EXPECT_THAT(IntsOf(copies[0]), ElementsAre(1, 2));
  // The same separation one level down: fetching the items of the first element parts it from the
  // second, so only the first becomes 1, 8.
  ASSERT_EQ(BXTypedValueSetInt32(ItemsOf(copies[0])[1], 8), BX_RESULT_SUCCESS);
  EXPECT_THAT(IntsOf(copies[0]), ElementsAre(1, 8));
  EXPECT_THAT(IntsOf(copies[1]), ElementsAre(1, 2)) << "the two elements shared their items";
}

/// Puts the value into a new model's dictionary, saves the model in every version from 4 on and loads each file again.
void ExpectHeldByAModelThatSavesAndLoadsInEveryVersion(const char* key, BXTypedValueHandle value) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "held");
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, key, value), BX_RESULT_SUCCESS);
  // The loop steps through the versions as plain numbers, so it relies on the constants between
  // these two being consecutive. Each version writes a file of its own and is loaded again before
  // the next save; what is checked is that both calls succeed.
  for (uint32_t version = BX_MODEL_VERSION_4; version <= BX_MODEL_VERSION_16; ++version) {
    SCOPED_TRACE(version);
    const std::string path = (TestFolder() / ("held" + std::to_string(version) + ".bxm")).string();
    ASSERT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
    BXModelHandle loaded = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  }
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

// Item handles reach into an array at any depth: the arrays above the handle count towards the depth that a file
// holds, which nesting through them never passes. The array then goes into a model that saves and loads.
TEST(TypedValue, ArraysNestedThroughItemHandlesStopAtTheDepthThatAFileHolds) {
  // The depth counts arrays, with the root as 1. The numbers in the innermost array add nothing to
  // it.
  constexpr int kFileLimit = 256;
  Value root;
  SetInts(root, {0});
  BXTypedValueHandle deepest = root.handle();
  int depth = 1;
  Value one;
  ASSERT_EQ(BXTypedValueSetInt32(one, 1), BX_RESULT_SUCCESS);
  const BXTypedValueHandle items[] = {one.handle()};
  // The depth starts at 1, so the first 255 steps succeed and bring it to 256. The last 21 of the
  // 276 steps must all be refused, which shows that a refusal leaves the array usable and the
  // limit in place.
  for (int step = 0; step < kFileLimit + 20; ++step) {
    // The innermost array holds a single number, and the next call turns that number into an array
    // of one. After a refusal the innermost array stays the same, so the next step tries the same
    // item again.
    const BXTypedValueHandle item = ItemsOf(deepest).at(0);
    const BXResult result = BXTypedValueSetArrayItems(item, 1, items);
    ASSERT_EQ(result, depth < kFileLimit ? BX_RESULT_SUCCESS : BX_RESULT_OUT_OF_RANGE) << depth;
    if (result != BX_RESULT_SUCCESS) continue;
    deepest = item;
    ++depth;
  }
  EXPECT_EQ(depth, kFileLimit);

  // The root goes in at its full depth of 256, so copying, saving and loading must each cope with
  // the deepest array that can be built this way.
  ExpectHeldByAModelThatSavesAndLoadsInEveryVersion("deep", root);
}

// An item handle lies inside its array: given an array that holds it at some depth, the item would come to hold
// itself, and the array with it. That is refused, and what the array held may go on into a model, which saves in every
// version and loads again.
TEST(TypedValue, AnArrayIsNeverMadeToHoldItselfThroughItsItemHandles) {
  Value array;
  SetInts(array, {5, 5, 5});
  const std::vector<BXTypedValueHandle> first = ItemsOf(array);
  // Giving an array to itself at the top level is allowed, because it stores a copy taken before
  // the change: 5, 5, 5 becomes 5, 5 and an array of 5, 5, 5.
  const BXTypedValueHandle with_itself[] = {first[0], first[1], array.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(array, 3, with_itself), BX_RESULT_SUCCESS) << "a copy of the array as it was";
  // Fetched anew, as the call above replaced the list and ended the handles in first.
  const std::vector<BXTypedValueHandle> items = ItemsOf(array);
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(TypeOf(items[2]), BX_TYPED_VALUE_TYPE_ARRAY);

  // The second entry would be acceptable alone, but the call is refused as a whole, and the item
  // still holds 5, 5, 5 afterwards.
  const BXTypedValueHandle the_array[] = {array.handle(), items[0]};
  EXPECT_EQ(BXTypedValueSetArrayItems(items[2], 2, the_array), BX_RESULT_OUT_OF_RANGE);
  EXPECT_THAT(IntsOf(items[2]), ElementsAre(5, 5, 5));
  // A number two levels down. It may take neither the outermost array nor the one directly around
  // it, since it lies inside both.
  const BXTypedValueHandle deeper = ItemsOf(items[2])[1];
  EXPECT_EQ(BXTypedValueSetArrayItems(deeper, 1, the_array), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(Int32Of(deeper), 5);
  const BXTypedValueHandle its_holder[] = {items[2]};
  EXPECT_EQ(BXTypedValueSetArrayItems(deeper, 1, its_holder), BX_RESULT_OUT_OF_RANGE);
  // An item may take a copy of itself, which holds no array that it lies in.
  const BXTypedValueHandle itself[] = {items[2]};
  ASSERT_EQ(BXTypedValueSetArrayItems(items[2], 1, itself), BX_RESULT_SUCCESS);
  // The item now holds one array of 5, 5, 5, the copy of what it was before the call.
  EXPECT_THAT(IntsOf(ItemsOf(items[2])[0]), ElementsAre(5, 5, 5));

  ExpectHeldByAModelThatSavesAndLoadsInEveryVersion("array", array);
}

// Item handles handed out while an array shares nothing stay valid, and they reach that array alone: a value that took
// a copy of it since, another typed value or a model's dictionary, does not change through them.
TEST(TypedValue, NoCopyTakenOfAnArrayChangesThroughItsEarlierItemHandles) {
  Value array;
  SetInts(array, {1, 2});
  Value nested;
  const BXTypedValueHandle the_array[] = {array.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(nested, 1, the_array), BX_RESULT_SUCCESS);
  // The handles are taken after nested got its copy and before the dictionary and copy get theirs,
  // so the write below tests both orders.
  const std::vector<BXTypedValueHandle> items = ItemsOf(array);

  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "held");
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "array", array), BX_RESULT_SUCCESS);
  Value copy;
  ASSERT_EQ(BXTypedValueSetArrayItems(copy, 1, the_array), BX_RESULT_SUCCESS);

  // The handle still works although two more copies were taken since it was handed out: taking a
  // copy does not end it.
  ASSERT_EQ(BXTypedValueSetInt32(items[0], 9), BX_RESULT_SUCCESS);
  EXPECT_THAT(IntsOf(array), ElementsAre(9, 2));
  EXPECT_THAT(IntsOf(ItemsOf(copy)[0]), ElementsAre(1, 2)) << "a typed value that took a copy";
  EXPECT_THAT(IntsOf(ItemsOf(nested)[0]), ElementsAre(1, 2)) << "a typed value that took a copy before";
  Value read;
  // The getter fills a value that exists already and wants the address of a handle, hence this
  // variable. It refers to the same value as read, which is therefore the one to look at
  // afterwards.
  BXTypedValueHandle out = read.handle();
  ASSERT_EQ(BXAttributeDictionaryGetValue(dictionary, "array", &out), BX_RESULT_SUCCESS);
  EXPECT_THAT(IntsOf(read), ElementsAre(1, 2)) << "the model's dictionary";
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

/// The numbers of each item of an array of arrays.
std::vector<std::vector<int32_t>> NestedIntsOf(BXTypedValueHandle array) {
  // Expects exactly two levels: an array of 9, 2 and 3 in two inner lists gives {{9, 2}, {3}}. An
  // item that is no array records failures and adds an empty list.
  std::vector<std::vector<int32_t>> numbers;
  for (BXTypedValueHandle item : ItemsOf(array)) numbers.push_back(IntsOf(item));
  return numbers;
}

// Copies share the arrays that no item handle reaches: those of the caller's other values, of a model's dictionary and
// of its named options. A change through item handles at any depth reaches none of them, whether they took their
// copies before the handles were handed out or after.
TEST(TypedValue, AChangeThroughItemHandlesReachesNoValueThatSharesArraysWithIt) {
  using Nested = std::vector<std::vector<int32_t>>;
  // One list of 1, 2 ends up in many places: in pair, twice in value, and twice again one level
  // deeper in holder. The model's two copies below add more, and a change through value must reach
  // none of them.
  Value pair;
  SetInts(pair, {1, 2});
  Value value;
  const BXTypedValueHandle twice[] = {pair.handle(), pair.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(value, 2, twice), BX_RESULT_SUCCESS);
  Value holder;
  const BXTypedValueHandle the_value[] = {value.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(holder, 1, the_value), BX_RESULT_SUCCESS);

  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "held");
  BXOptionsManagerHandle manager = nullptr;
  ASSERT_EQ(BXModelGetOptionsManager(model, &manager), BX_RESULT_SUCCESS);
  BXOptionsProviderHandle named = nullptr;
  ASSERT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, "NamedOptions", &named), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "before", value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXOptionsProviderSetValue(named, "before", value), BX_RESULT_SUCCESS);
  // Reads a key from both the dictionary and the named options, requires them to agree, and
  // returns what the dictionary gave, so each later check covers both places.
  const auto kept = [&](const char* key) {
    Value read;
    BXTypedValueHandle out = read.handle();
    EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, key, &out), BX_RESULT_SUCCESS);
    Value option;
    // The handle variable now points at the second value; read keeps what the first call put into
    // it.
    out = option.handle();
    EXPECT_EQ(BXOptionsProviderGetValue(named, key, &out), BX_RESULT_SUCCESS);
    EXPECT_EQ(NestedIntsOf(option), NestedIntsOf(read)) << key;
    return NestedIntsOf(read);
  };

  // The handles go down by two levels in the first item only. One number there is changed in
  // place, while the second item is replaced as a whole, which gives {{9, 2}, {3}}.
  const std::vector<BXTypedValueHandle> items = ItemsOf(value);
  const std::vector<BXTypedValueHandle> first = ItemsOf(items[0]);
  ASSERT_EQ(BXTypedValueSetInt32(first[0], 9), BX_RESULT_SUCCESS);
  Value three;
  ASSERT_EQ(BXTypedValueSetInt32(three, 3), BX_RESULT_SUCCESS);
  const BXTypedValueHandle the_three[] = {three.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(items[1], 1, the_three), BX_RESULT_SUCCESS);
  EXPECT_EQ(NestedIntsOf(value), (Nested{{9, 2}, {3}}));
  EXPECT_THAT(IntsOf(pair), ElementsAre(1, 2));
  EXPECT_EQ(NestedIntsOf(ItemsOf(holder)[0]), (Nested{{1, 2}, {1, 2}}));
  EXPECT_EQ(kept("before"), (Nested{{1, 2}, {1, 2}}));

  // Copies taken now share the second item's array, which no handle reaches, and copy the rest.
  Value later;
  ASSERT_EQ(BXTypedValueSetArrayItems(later, 1, the_value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "after", value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXOptionsProviderSetValue(named, "after", value), BX_RESULT_SUCCESS);
  // This handle was fetched before the second set of copies and must still write into value alone.
  // The second item's number is fetched anew, because its list was replaced after items was
  // filled.
  ASSERT_EQ(BXTypedValueSetInt32(first[1], 8), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(ItemsOf(items[1])[0], 5), BX_RESULT_SUCCESS);
  EXPECT_EQ(NestedIntsOf(value), (Nested{{9, 8}, {5}}));
  EXPECT_EQ(NestedIntsOf(ItemsOf(later)[0]), (Nested{{9, 2}, {3}}));
  EXPECT_EQ(kept("after"), (Nested{{9, 2}, {3}}));
  EXPECT_EQ(kept("before"), (Nested{{1, 2}, {1, 2}}));
  EXPECT_EQ(NestedIntsOf(ItemsOf(holder)[0]), (Nested{{1, 2}, {1, 2}}));
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

// An item handle ends when an array above it changes, is replaced by a value that a model gives, or is released; an
// ended handle is refused by the calls that look at what lies behind it.
TEST(TypedValue, AnItemHandleThatEndedIsRefused) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "held");
  Value number;
  ASSERT_EQ(BXTypedValueSetInt32(number, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "number", number), BX_RESULT_SUCCESS);
  const BXTypedValueHandle the_number[] = {number.handle()};

  // Four ways to end the handles below an array. Each takes the outer handle by value, so whatever
  // a call does to that parameter leaves the loop's variable as it was. The release has to stay
  // last, because the loop releases the array itself after every ending but the last.
  const std::function<void(BXTypedValueHandle)> endings[] = {
      [](BXTypedValueHandle outer) { ASSERT_EQ(BXTypedValueSetInt32(outer, 3), BX_RESULT_SUCCESS); },
      [&](BXTypedValueHandle outer) { ASSERT_EQ(BXTypedValueSetArrayItems(outer, 1, the_number), BX_RESULT_SUCCESS); },
      [&](BXTypedValueHandle outer) {
        ASSERT_EQ(BXAttributeDictionaryGetValue(dictionary, "number", &outer), BX_RESULT_SUCCESS);
      },
      [](BXTypedValueHandle outer) { ASSERT_EQ(BXTypedValueRelease(&outer), BX_RESULT_SUCCESS); },
  };
  for (size_t ending = 0; ending < std::size(endings); ++ending) {
    SCOPED_TRACE(ending);
    // Created by hand and not held by a Value, since the last ending releases it.
    BXTypedValueHandle outer = nullptr;
    ASSERT_EQ(BXTypedValueCreate(&outer), BX_RESULT_SUCCESS);
    Value inner;
    SetInts(inner, {1, 2});
    const BXTypedValueHandle the_inner[] = {inner.handle(), inner.handle()};
    ASSERT_EQ(BXTypedValueSetArrayItems(outer, 2, the_inner), BX_RESULT_SUCCESS);
    const std::vector<BXTypedValueHandle> items = ItemsOf(outer);
    // A handle two levels below the outer array. It must end with the others, although the endings
    // touch only the outermost value.
    const BXTypedValueHandle item_of_item = ItemsOf(items[1])[0];
    endings[ending](outer);
    for (BXTypedValueHandle ended : {items[0], items[1], item_of_item}) {
      BXTypedValueHandle slot = nullptr;
      uint32_t count = 7;
      // Each refusal comes before any writing, so the count keeps its 7. A getter that fills a
      // value is refused in the same way when the value it is given is an ended handle.
      EXPECT_EQ(BXTypedValueGetArrayItems(ended, 1, &slot, &count), BX_RESULT_OUT_OF_RANGE);
      EXPECT_EQ(count, 7u);
      EXPECT_EQ(BXTypedValueSetArrayItems(ended, 1, the_number), BX_RESULT_OUT_OF_RANGE);
      BXTypedValueHandle out = ended;
      EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "number", &out), BX_RESULT_OUT_OF_RANGE);
    }
    if (ending + 1 < std::size(endings)) {
      EXPECT_EQ(BXTypedValueRelease(&outer), BX_RESULT_SUCCESS);
    }
  }
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

TEST(TypedValue, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  Value value;
  // An integer on purpose of the rows below: a null output is reported as such even by getters of
  // other types, such as GetByte(value, null), so the output is checked before the type is. The
  // string that was not created is reported ahead of the type as well.
  ASSERT_EQ(BXTypedValueSetInt32(value, 5), BX_RESULT_SUCCESS);
  // A copy of the live handle whose address goes to the create call. That call must refuse an
  // output that is already set and must not overwrite it, which the loop checks after each row.
  BXTypedValueHandle set = value.handle();
  // Releasing through a pointer to a null handle and releasing through a null pointer give
  // different codes, so both cases need a row.
  BXTypedValueHandle null_value = nullptr;
  BXStringHandle no_string = nullptr;
  BXTypedValueHandle slots[2] = {set, set};
  uint32_t count = 77;
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_ARRAY;
  const BXColor color{};
  const BXVector3d vector{};
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  // Where a row passes null for both the object and another argument, the code for the object is
  // expected, which fixes the order of the checks. The rows run in sequence on the same value.
  const Row rows[] = {
      {"Create(null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueCreate(nullptr); }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXTypedValueCreate(&set); }},
      {"Release(null)", BX_RESULT_NULL_INPUT, [&] { return BXTypedValueRelease(nullptr); }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueRelease(&null_value); }},
      {"GetType(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetType(nullptr, nullptr); }},
      {"GetType(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetType(set, nullptr); }},
      {"GetByte(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetByte(nullptr, nullptr); }},
      {"GetByte(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetByte(set, nullptr); }},
      {"GetInt16(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetInt16(nullptr, nullptr); }},
      {"GetInt16(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetInt16(set, nullptr); }},
      {"GetInt32(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetInt32(nullptr, nullptr); }},
      {"GetInt32(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetInt32(set, nullptr); }},
      {"GetFloat(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetFloat(nullptr, nullptr); }},
      {"GetFloat(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetFloat(set, nullptr); }},
      {"GetDouble(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetDouble(nullptr, nullptr); }},
      {"GetDouble(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetDouble(set, nullptr); }},
      {"GetBool(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetBool(nullptr, nullptr); }},
      {"GetBool(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetBool(set, nullptr); }},
      {"GetColor(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetColor(nullptr, nullptr); }},
      {"GetColor(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetColor(set, nullptr); }},
      {"GetTime(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetTime(nullptr, nullptr); }},
      {"GetTime(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetTime(set, nullptr); }},
      {"GetString(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetString(nullptr, nullptr); }},
      {"GetString(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetString(set, nullptr); }},
      {"GetString(value, &null)", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return BXTypedValueGetString(set, &no_string); }},
      {"GetVector3d(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueGetVector3d(nullptr, nullptr); }},
      {"GetVector3d(value, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXTypedValueGetVector3d(set, nullptr); }},
      {"GetNumArrayItems(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXTypedValueGetNumArrayItems(nullptr, nullptr); }},
      {"GetNumArrayItems(value, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXTypedValueGetNumArrayItems(set, nullptr); }},
      {"GetArrayItems(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXTypedValueGetArrayItems(nullptr, 2, nullptr, nullptr); }},
      {"GetArrayItems(value, 2, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXTypedValueGetArrayItems(set, 2, nullptr, &count); }},
      {"GetArrayItems(value, 2, slots, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXTypedValueGetArrayItems(set, 2, slots, nullptr); }},
      {"SetByte(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetByte(nullptr, 1); }},
      {"SetInt16(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetInt16(nullptr, 1); }},
      {"SetInt32(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetInt32(nullptr, 1); }},
      {"SetFloat(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetFloat(nullptr, 1); }},
      {"SetDouble(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetDouble(nullptr, 1); }},
      {"SetBool(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetBool(nullptr, true); }},
      {"SetTime(null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetTime(nullptr, 1); }},
      {"SetColor(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetColor(nullptr, nullptr); }},
      {"SetColor(value, null)", BX_RESULT_NULL_INPUT, [&] { return BXTypedValueSetColor(set, nullptr); }},
      {"SetColor(null, color)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetColor(nullptr, &color); }},
      {"SetString(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetString(nullptr, nullptr); }},
      {"SetString(value, null)", BX_RESULT_NULL_INPUT, [&] { return BXTypedValueSetString(set, nullptr); }},
      {"SetVector3d(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXTypedValueSetVector3d(nullptr, nullptr); }},
      {"SetVector3d(value, null)", BX_RESULT_NULL_INPUT, [&] { return BXTypedValueSetVector3d(set, nullptr); }},
      {"SetVector3d(null, vector)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXTypedValueSetVector3d(nullptr, &vector); }},
      {"SetArrayItems(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXTypedValueSetArrayItems(nullptr, 1, nullptr); }},
      {"SetArrayItems(value, null)", BX_RESULT_NULL_INPUT, [&] { return BXTypedValueSetArrayItems(set, 1, nullptr); }},
  };
  // The whole state is compared after each row, so a call that changes something is named at once.
  // The value must still read 5, which shows that a setter refused for a null argument does not
  // clear what was there.
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(set, value.handle()) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_EQ(type, BX_TYPED_VALUE_TYPE_ARRAY) << row.call;
    EXPECT_THAT(slots, ElementsAre(set, set)) << row.call;
    EXPECT_EQ(Int32Of(value), 5) << row.call;
  }
}

}  // namespace
