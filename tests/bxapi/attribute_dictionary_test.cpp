/*
 * Checks the exports for attribute dictionaries, for the typed values they hold and for the
 * entities that own them. Tests that need no model work on the fixture's material and reach its
 * dictionaries through helpers such as DictionaryOf. Describe turns a value into text, so that one
 * string comparison covers both type and content. Two tests build models of their own, one to save
 * and load every kind of value, the other to try keys and names that a load would change. Outputs
 * are checked after failed calls too, where they must be as they were before.
 */
#include "brixelon/attribute_dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brixelon/edge.h"
#include "brixelon/entity.h"
#include "brixelon/face.h"
#include "brixelon/layer.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "tests/bxapi/dictionary_calls.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

/// Enough digits to tell every double apart.
std::string Exactly(double number) {
  // The longest text has 24 characters, as in "-1.7976931348623157e+308", so 32 leave room for the
  // terminator.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.17g", number);
  return digits;
}

/// The type and content of a value, nested arrays included, read through the exports alone.
std::string Describe(BXTypedValueHandle value) {
  // If reading the type fails, this start value leads to the default case and the failure is
  // already recorded.
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
  EXPECT_EQ(BXTypedValueGetType(value, &type), BX_RESULT_SUCCESS);
  // The type's number comes first, so equal numbers of different types give different texts: an
  // int32 of 5 is "3:5".
  std::string text = std::to_string(type) + ":";
  switch (type) {
    case BX_TYPED_VALUE_TYPE_INT16: {
      int16_t number = 0;
      BXTypedValueGetInt16(value, &number);
      return text + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_INT32: {
      int32_t number = 0;
      BXTypedValueGetInt32(value, &number);
      return text + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_FLOAT: {
      float number = 0;
      BXTypedValueGetFloat(value, &number);
      // Widening a float to double is exact, so these digits tell floats apart as well.
      return text + Exactly(number);
    }
    case BX_TYPED_VALUE_TYPE_DOUBLE: {
      double number = 0;
      BXTypedValueGetDouble(value, &number);
      return text + Exactly(number);
    }
    case BX_TYPED_VALUE_TYPE_BOOL: {
      bool flag = false;
      BXTypedValueGetBool(value, &flag);
      return text + (flag ? "true" : "false");
    }
    case BX_TYPED_VALUE_TYPE_COLOR: {
      BXColor color{};
      BXTypedValueGetColor(value, &color);
      return text + std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue) +
             "," + std::to_string(color.alpha);
    }
    case BX_TYPED_VALUE_TYPE_TIME: {
      BXTime time = 0;
      BXTypedValueGetTime(value, &time);
      return text + std::to_string(time);
    }
    case BX_TYPED_VALUE_TYPE_STRING: {
      // The getter needs a string that already exists. A new one reads "unset", so a failed read
      // shows up in the text.
      Strings string(1);
      BXTypedValueGetString(value, &string[0]);
      return text + string.Texts()[0];
    }
    case BX_TYPED_VALUE_TYPE_VECTOR3D: {
      BXVector3d vector{};
      BXTypedValueGetVector3d(value, &vector);
      return text + Exactly(vector.x) + "," + Exactly(vector.y) + "," + Exactly(vector.z);
    }
    case BX_TYPED_VALUE_TYPE_ARRAY: {
      uint32_t count = 0;
      BXTypedValueGetNumArrayItems(value, &count);
      std::vector<BXTypedValueHandle> items(count);
      // The count goes in as the capacity and comes back as the number of handles written.
      BXTypedValueGetArrayItems(value, count, items.data(), &count);
      text += "[";
      // Each item is described in full, so arrays may nest to any depth. Two int32 items 1 and 2
      // give "[3:1 3:2 ]", with a space after the last one too.
      for (BXTypedValueHandle item : items) text += Describe(item) + " ";
      return text + "]";
    }
    // An empty value ends here and gives "0:", the number of its type with no content.
    default:
      return text;
  }
}

/// Tests on the attribute dictionaries of a material that belongs to no model.
class EntityExports : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with a fresh material. Its
  // ASSERT macros cannot be used in a constructor, hence EXPECT.
  EntityExports() { EXPECT_EQ(BXMaterialCreate(&material_), BX_RESULT_SUCCESS); }
  ~EntityExports() override { BXMaterialRelease(&material_); }

  // The entity is the material itself seen through another handle type; only the material is
  // released.
  BXEntityHandle Entity() { return BXMaterialToEntity(material_); }

 private:
  BXMaterialHandle material_ = nullptr;
};

// An edge, a layer, a material and a dictionary are each asked for their kind through the common
// entity handle.
TEST_F(EntityExports, KindsAndIdsOfEntitiesMadeByTheirFamilies) {
  const BXPoint3d origin{0, 0, 0}, east{1, 0, 0};
  BXEdgeHandle edge = nullptr;
  ASSERT_EQ(BXEdgeCreate(&edge, &origin, &east), BX_RESULT_SUCCESS);
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Entity(), "d");

  // This call returns the kind itself and has no result code, so a null entity is answered with a
  // kind of its own.
  EXPECT_EQ(BXEntityGetType(nullptr), BX_ENTITY_TYPE_NONE);
  EXPECT_EQ(BXEntityGetType(Entity()), BX_ENTITY_TYPE_MATERIAL);
  EXPECT_EQ(BXEntityGetType(BXEdgeToEntity(edge)), BX_ENTITY_TYPE_EDGE);
  EXPECT_EQ(BXEntityGetType(BXLayerToEntity(layer)), BX_ENTITY_TYPE_LAYER);
  EXPECT_EQ(BXEntityGetType(BXAttributeDictionaryToEntity(dictionary)), BX_ENTITY_TYPE_ATTRIBUTE_DICTIONARY);

  int32_t first = 0, second = 0;
  ASSERT_EQ(BXEntityGetID(BXEdgeToEntity(edge), &first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntityGetID(BXLayerToEntity(layer), &second), BX_RESULT_SUCCESS);
  // The ids are only required to differ and the first to be positive; the test does not depend on
  // how they are numbered.
  EXPECT_NE(first, second);
  EXPECT_GT(first, 0);

  // Edge and layer were made outside the fixture, so the test releases them, each through its own
  // family's call.
  EXPECT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
}

TEST_F(EntityExports, GettingADictionaryByNameCreatesItOnlyTheFirstTime) {
  EXPECT_EQ(AttributeCount(Entity()), 0u);
  const BXAttributeDictionaryHandle made = DictionaryOf(Entity(), "Plan");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(AttributeCount(Entity()), 1u);
  // The same handle and an unchanged count together show that the second request found the
  // dictionary and did not replace it.
  EXPECT_EQ(DictionaryOf(Entity(), "Plan"), made);
  EXPECT_EQ(AttributeCount(Entity()), 1u);
  // Asking for "plan" creates a second dictionary, which is why the count below is 2.
  EXPECT_NE(DictionaryOf(Entity(), "plan"), made) << "names are case-sensitive";
  EXPECT_EQ(AttributeCount(Entity()), 2u);

  Strings name(1);
  ASSERT_EQ(BXAttributeDictionaryGetName(made, &name[0]), BX_RESULT_SUCCESS);
  EXPECT_THAT(name.Texts(), ElementsAre("Plan"));
  // A dictionary survives the way to an entity and back. An entity of another kind gives null
  // instead of a handle of the wrong type.
  EXPECT_EQ(BXAttributeDictionaryFromEntity(BXAttributeDictionaryToEntity(made)), made);
  EXPECT_EQ(BXAttributeDictionaryFromEntity(Entity()), nullptr) << "a material";
  EXPECT_EQ(BXAttributeDictionaryFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXAttributeDictionaryToEntity(nullptr), nullptr);
}

TEST_F(EntityExports, KeysAreWrittenInOrderUpToTheCapacityIntoCreatedStringsOnly) {
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Entity(), "d");
  // The keys are set out of order. They come back as B, a, c, d, e, because capital letters sort
  // before small ones.
  for (const char* key : {"e", "a", "d", "B", "c"}) SetInt(dictionary, key, 1);
  EXPECT_EQ(KeyCount(dictionary), 5u);

  // There is one string more than the capacity passed below. It must stay "unset", which shows
  // that the call stops at the capacity and not at the five keys present.
  Strings keys(3);
  uint32_t count = 0;
  ASSERT_EQ(BXAttributeDictionaryGetKeys(dictionary, 2, keys.data(), &count), BX_RESULT_SUCCESS);
  // The count is the number of keys written, not the number the dictionary holds.
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(keys.Texts(), ElementsAre("B", "a", "unset"));

  Strings fresh(2);
  // Releasing the second string leaves a null handle behind a valid first one.
  BXStringRelease(&fresh[1]);
  count = 77;
  // The first string could have been filled, yet it stays "unset": all handles within the capacity
  // must be checked before the first is written.
  EXPECT_EQ(BXAttributeDictionaryGetKeys(dictionary, 2, fresh.data(), &count), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_EQ(count, 77u);
  EXPECT_THAT(fresh.Texts(), ElementsAre("unset", "(null)")) << "nothing is written";
  // With a capacity of 0 the null handle is not looked at, so the call succeeds.
  BXStringHandle none[1] = {nullptr};
  ASSERT_EQ(BXAttributeDictionaryGetKeys(dictionary, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(EntityExports, AKeyWithoutAValueGivesNoValueAndLeavesTheOutputAlone) {
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Entity(), "d");
  Value empty;
  // Setting an empty value succeeds, but reading it back gives the same code as a key that was
  // never set.
  ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, "blank", empty), BX_RESULT_SUCCESS);
  Value out;
  // The output starts with a known number, so a call that cleared or replaced it would no longer
  // give "3:5".
  ASSERT_EQ(BXTypedValueSetInt32(out, 5), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "never", out.get()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "blank", out.get()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(Describe(out), "3:5");
}

TEST_F(EntityExports, EverySettableValueSurvivesADictionaryASaveAndALoad) {
  // Owns the made values until the test ends, because the entries and arrays below hold bare
  // handles. The pointers keep each Value in place while the vector grows.
  std::vector<std::unique_ptr<Value>> values;
  // Makes a value, fills it through the given setter and returns its handle, which stays owned by
  // the vector above.
  const auto make = [&](const std::function<BXResult(BXTypedValueHandle)>& set) {
    values.push_back(std::make_unique<Value>());
    EXPECT_EQ(set(*values.back()), BX_RESULT_SUCCESS);
    return BXTypedValueHandle(*values.back());
  };
  const BXColor color{1, 2, 250, 128};
  const BXVector3d vector{0.5, -1e-9, 3e12};
  // The string begins with a four-byte UTF-8 sequence, so the round trip covers more than ASCII.
  const BXTypedValueHandle text =
      make([](BXTypedValueHandle v) { return BXTypedValueSetString(v, "\xF0\x9F\x98\x80 ok"); });
  const BXTypedValueHandle point = make([&](BXTypedValueHandle v) { return BXTypedValueSetVector3d(v, &vector); });
  const BXTypedValueHandle inner_items[] = {text, point};
  // Arrays are set from handles of finished values, so the innermost must be made first.
  const BXTypedValueHandle inner =
      make([&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 2, inner_items); });
  struct Entry {
    const char* key;
    BXTypedValueHandle value;
  };
  // The numbers include edges of their types: -32768 is the least int16 and 2147483647 the
  // greatest int32. A third has no exact double, so a loss of digits on the way would show.
  const Entry entries[] = {
      {"byte", make([](BXTypedValueHandle v) { return BXTypedValueSetByte(v, 200); })},
      {"int16", make([](BXTypedValueHandle v) { return BXTypedValueSetInt16(v, -32768); })},
      {"int32", make([](BXTypedValueHandle v) { return BXTypedValueSetInt32(v, 2147483647); })},
      {"float", make([](BXTypedValueHandle v) { return BXTypedValueSetFloat(v, -1.5e-7f); })},
      {"double", make([](BXTypedValueHandle v) { return BXTypedValueSetDouble(v, 1.0 / 3); })},
      {"bool", make([](BXTypedValueHandle v) { return BXTypedValueSetBool(v, true); })},
      {"color", make([&](BXTypedValueHandle v) { return BXTypedValueSetColor(v, &color); })},
      {"time", make([](BXTypedValueHandle v) { return BXTypedValueSetTime(v, 1700000000); })},
      {"string", text},
      {"vector", point},
      {"nested", make([&](BXTypedValueHandle v) {
         // The inner array appears twice around a string, so this value has arrays inside an array
         // and uses the same handle more than once.
         const BXTypedValueHandle items[] = {inner, text, inner};
         return BXTypedValueSetArrayItems(v, 3, items);
       })},
  };
  const std::string path = (TestFolder() / "values.bxm").string();
  std::vector<std::string> expected;
  {
    // The first model lives only in this block and is released before the load, so what is read
    // later comes from the file.
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "values");
    for (const Entry& entry : entries) {
      ASSERT_EQ(BXAttributeDictionarySetValue(dictionary, entry.key, entry.value), BX_RESULT_SUCCESS);
      // The expected text is taken from the original value and not from the dictionary, so a
      // change made while storing it would show as well.
      expected.push_back(Describe(entry.value));
    }
    // An array set from a single null handle serves here as the array of no items.
    const BXTypedValueHandle none[] = {nullptr};
    const BXTypedValueHandle empty_array =
        make([&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 1, none); });
    // The same array one level down, where looking at the outer item count alone would miss it.
    const BXTypedValueHandle holding_empty_array =
        make([&](BXTypedValueHandle v) { return BXTypedValueSetArrayItems(v, 1, &empty_array); });
    // A file reads an array of no items back as the empty value: such a value is refused, at any depth.
    for (const BXTypedValueHandle refused : {empty_array, holding_empty_array}) {
      EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "empty array", refused), BX_RESULT_FAILED);
    }
    ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
    BXModelRelease(&model);
  }
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetNumAttributeDictionaries(loaded, &count), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle kept = RootDictionaryOf(loaded, "values");
  ASSERT_EQ(BXModelGetNumAttributeDictionaries(loaded, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u) << "the dictionary came back rather than being made";
  // An equal number of keys also shows that the refused arrays left no "empty array" key behind.
  EXPECT_EQ(KeyCount(kept), std::size(entries));
  std::vector<std::string> read;
  // The texts are gathered in the order of the entries, so they line up with the expected ones.
  // EXPECT lets the loop go on, and the key names the entry that failed.
  for (const Entry& entry : entries) {
    Value out;
    EXPECT_EQ(BXAttributeDictionaryGetValue(kept, entry.key, out.get()), BX_RESULT_SUCCESS) << entry.key;
    read.push_back(Describe(out));
  }
  EXPECT_EQ(read, expected);
  // Both lists come from Describe, so these literals pin down what it says. The byte 200 is read
  // back as an int32, type 3.
  EXPECT_EQ(read[0], "3:200");
  // Index 8 is the ninth entry, the one with the key "string".
  EXPECT_EQ(read[8], "9:\xF0\x9F\x98\x80 ok");
  BXModelRelease(&loaded);
}

// A load drops a key of blanks alone and reads old spellings of keys and names anew: they are refused.
TEST_F(EntityExports, KeysAndNamesThatALoadWouldChangeAreRefused) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  const BXAttributeDictionaryHandle dictionary = RootDictionaryOf(model, "kept");
  Value value;
  ASSERT_EQ(BXTypedValueSetInt32(value, 7), BX_RESULT_SUCCESS);
  // Two keys of blanks alone and two old spellings, each refused with the code for an invalid
  // object.
  for (const char* key : {" ", " \t ", "Terravue Snapshot", "Terravue Terrain"}) {
    EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, key, value), BX_RESULT_INVALID_OBJECT) << key;
  }
  // A refused key must not be left in the dictionary without its value.
  EXPECT_EQ(KeyCount(dictionary), 0u);
  // Blanks around other characters are allowed; only a key with nothing else is refused.
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, " x ", value), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle renamed = nullptr;
  // A dictionary name is refused with a different code than a key: the request fails instead of
  // naming an invalid object.
  EXPECT_EQ(BXModelGetAttributeDictionary(model, "Terravue Terrain", &renamed), BX_RESULT_FAILED);
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 3), BX_RESULT_SUCCESS);
  // The same rule holds on an entity outside the model, here a face, and not just for the model's
  // own dictionaries.
  EXPECT_EQ(BXEntityGetAttributeDictionary(BXFaceToEntity(face), "Terravue Snapshot", &renamed), BX_RESULT_FAILED);
  // The variable was passed to both refused requests, so null here shows that neither wrote a
  // handle.
  EXPECT_EQ(renamed, nullptr);
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetNumAttributeDictionaries(model, &count), BX_RESULT_SUCCESS);
  // Only "kept" is there: the refused request did not create a dictionary in the model.
  EXPECT_EQ(count, 1u);
  BXModelRelease(&model);
}

// Several rows pass more than one null, and the expected code shows which argument is checked
// first: the object, then the input, then the output.
TEST_F(EntityExports, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  const BXAttributeDictionaryHandle dictionary = DictionaryOf(Entity(), "d");
  // The key must exist, so that the GetValue rows below cannot fail for want of a value.
  SetInt(dictionary, "k", 1);
  Value value;
  // A pointer to this null handle is not the same as a null pointer: the first means an output not
  // created, the second a missing output.
  BXTypedValueHandle no_value = nullptr;
  Strings strings(1);
  BXStringHandle no_string = nullptr;
  // The slot already holds a handle, so a write into it by a failed call would be noticed.
  BXAttributeDictionaryHandle slots[1] = {dictionary};
  BXAttributeDictionaryHandle out = dictionary;
  uint32_t count = 77;
  int32_t id = 77;
  // The call is kept as a function and runs only in the loop below, so the outputs can be checked
  // right after each one.
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  const BXEntityHandle root = Entity();
  // The functions capture the variables above by reference and pass some of them as outputs. In
  // SetValue a null key is a null input, but a null value counts as an invalid object.
  const Row rows[] = {
      {"EntityGetID(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXEntityGetID(nullptr, nullptr); }},
      {"EntityGetID(entity, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXEntityGetID(root, nullptr); }},
      {"GetNumAttributeDictionaries(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXEntityGetNumAttributeDictionaries(nullptr, nullptr); }},
      {"GetNumAttributeDictionaries(entity, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXEntityGetNumAttributeDictionaries(root, nullptr); }},
      {"GetAttributeDictionaries(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXEntityGetAttributeDictionaries(nullptr, 1, nullptr, nullptr); }},
      {"GetAttributeDictionaries(entity, 1, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXEntityGetAttributeDictionaries(root, 1, nullptr, &count); }},
      {"GetAttributeDictionaries(entity, 1, slots, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXEntityGetAttributeDictionaries(root, 1, slots, nullptr); }},
      {"GetAttributeDictionary(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXEntityGetAttributeDictionary(nullptr, nullptr, nullptr); }},
      {"GetAttributeDictionary(entity, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXEntityGetAttributeDictionary(root, nullptr, nullptr); }},
      {"GetAttributeDictionary(entity, name, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXEntityGetAttributeDictionary(root, "new", nullptr); }},
      {"GetName(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXAttributeDictionaryGetName(nullptr, nullptr); }},
      {"GetName(dictionary, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXAttributeDictionaryGetName(dictionary, nullptr); }},
      {"GetName(dictionary, &null)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXAttributeDictionaryGetName(dictionary, &no_string); }},
      {"SetValue(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXAttributeDictionarySetValue(nullptr, nullptr, nullptr); }},
      {"SetValue(dictionary, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXAttributeDictionarySetValue(dictionary, nullptr, nullptr); }},
      {"SetValue(dictionary, key, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXAttributeDictionarySetValue(dictionary, "k", nullptr); }},
      {"GetValue(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXAttributeDictionaryGetValue(nullptr, nullptr, nullptr); }},
      {"GetValue(dictionary, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXAttributeDictionaryGetValue(dictionary, nullptr, nullptr); }},
      {"GetValue(dictionary, key, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXAttributeDictionaryGetValue(dictionary, "k", nullptr); }},
      {"GetValue(dictionary, key, &null)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXAttributeDictionaryGetValue(dictionary, "k", &no_value); }},
      {"GetNumKeys(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXAttributeDictionaryGetNumKeys(nullptr, nullptr); }},
      {"GetNumKeys(dictionary, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXAttributeDictionaryGetNumKeys(dictionary, nullptr); }},
      {"GetKeys(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXAttributeDictionaryGetKeys(nullptr, 1, nullptr, nullptr); }},
      {"GetKeys(dictionary, 1, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXAttributeDictionaryGetKeys(dictionary, 1, nullptr, &count); }},
      {"GetKeys(dictionary, 1, strings, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXAttributeDictionaryGetKeys(dictionary, 1, strings.data(), nullptr); }},
  };
  // Checking after every row, with the call's name in the message, ties an unwanted write to the
  // call that made it.
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_EQ(id, 77) << row.call;
    EXPECT_EQ(out, dictionary) << row.call;
    EXPECT_THAT(slots, ElementsAre(dictionary)) << row.call;
    EXPECT_THAT(strings.Texts(), ElementsAre("unset")) << row.call;
    // A new value is empty, which Describe gives as "0:".
    EXPECT_EQ(Describe(value), "0:") << row.call;
  }
  // One row asks for a dictionary "new" without an output. The count of 1 shows that the output is
  // checked before anything is created.
  EXPECT_EQ(AttributeCount(root), 1u) << "no dictionary was made";
  // Likewise the failed SetValue calls neither added a key nor removed "k".
  EXPECT_EQ(KeyCount(dictionary), 1u);
}

}  // namespace
