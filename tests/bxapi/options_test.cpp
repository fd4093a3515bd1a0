/*
 * Reads and writes a model's options through the C interface and checks what refused calls leave
 * behind. Each test goes from a Model to its options manager, then to a provider by name, and
 * passes data in typed values and string handles. Only the model is released here, never a manager
 * or a provider. Outputs often start with a marker, such as "unset", 77 or a known handle, so that
 * a slot that was written can be told from one that was left alone. Two tests also save the model
 * to a file.
 */
#include "brixelon/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/model.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

/// A model that the test owns.
class Model {
 public:
  // The constructors check with EXPECT because gtest's ASSERT macros return from the function,
  // which a constructor does not allow. A failed creation is therefore reported and the object
  // still exists, perhaps with a null handle.
  Model() { EXPECT_EQ(BXModelCreate(&handle_), BX_RESULT_SUCCESS); }
  explicit Model(const std::string& path) {
    EXPECT_EQ(BXModelCreateFromFile(&handle_, path.c_str()), BX_RESULT_SUCCESS);
  }
  // A copy would hold the same handle, and both destructors would release it.
  Model(const Model&) = delete;
  ~Model() {
    if (handle_) BXModelRelease(&handle_);
  }
  // Lets a Model be passed straight to the C calls, as BXModelSaveToFile is below. The handle ends
  // with the Model, so it must not be kept longer.
  operator BXModelHandle() const { return handle_; }

  // Returns a value, so it cannot use ASSERT: a failure is recorded and the caller goes on with
  // whatever the call left in the null-initialised handle.
  BXOptionsManagerHandle Options() const {
    BXOptionsManagerHandle manager = nullptr;
    EXPECT_EQ(BXModelGetOptionsManager(handle_, &manager), BX_RESULT_SUCCESS);
    return manager;
  }
  // The name has to match exactly. An unknown one fails the running test here, so lookups that are
  // meant to fail call the C function directly.
  BXOptionsProviderHandle Provider(const char* name) const {
    BXOptionsProviderHandle provider = nullptr;
    EXPECT_EQ(BXOptionsManagerGetOptionsProviderByName(Options(), name, &provider), BX_RESULT_SUCCESS);
    return provider;
  }

 private:
  BXModelHandle handle_ = nullptr;
};

uint32_t KeyCount(BXOptionsProviderHandle provider) {
  uint32_t count = 0;
  EXPECT_EQ(BXOptionsProviderGetNumKeys(provider, &count), BX_RESULT_SUCCESS);
  return count;
}

TEST(Options, ProvidersAreListedAndFoundByTheirExactName) {
  const Model model;
  uint32_t count = 0;
  ASSERT_EQ(BXOptionsManagerGetNumOptionsProviders(model.Options(), &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 4u);
  // One slot more than the four providers: the spare must still read "unset" and the count must
  // say 4, not 5.
  Strings names(5);
  ASSERT_EQ(BXOptionsManagerGetOptionsProviderNames(model.Options(), 5, names.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  std::vector<std::string> texts = names.Texts();
  EXPECT_EQ(texts.back(), "unset");
  texts.pop_back();
  // The order of the providers is left open, and the spare slot's text has been removed first.
  EXPECT_THAT(texts, testing::UnorderedElementsAre("NamedOptions", "PageOptions", "SlideshowOptions", "UnitsOptions"));
  for (const std::string& text : texts) {
    Strings name(1);
    ASSERT_EQ(BXOptionsProviderGetName(model.Provider(text.c_str()), &name[0]), BX_RESULT_SUCCESS);
    EXPECT_THAT(name.Texts(), ElementsAre(text));
  }

  // Starts as a valid handle rather than null, so that a failed lookup that cleared its output
  // would show.
  BXOptionsProviderHandle untouched = model.Provider("UnitsOptions");
  const BXOptionsProviderHandle units = untouched;
  EXPECT_EQ(BXOptionsManagerGetOptionsProviderByName(model.Options(), "unitsoptions", &untouched), BX_RESULT_NO_VALUE);
  EXPECT_EQ(untouched, units);

  // The second handle is released and so reads as "(null)". The first one is good and still stays
  // "unset", which shows that the handles are checked before any name is written.
  Strings two(2);
  BXStringRelease(&two[1]);
  EXPECT_EQ(BXOptionsManagerGetOptionsProviderNames(model.Options(), 2, two.data(), &count),
            BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_THAT(two.Texts(), ElementsAre("unset", "(null)")) << "nothing is written";
}

TEST(Options, ValuesAreReadAndWrittenByKey) {
  const Model model;
  const BXOptionsProviderHandle units = model.Provider("UnitsOptions");
  Value value;
  ASSERT_EQ(BXOptionsProviderGetValue(units, "LengthUnit", value.get()), BX_RESULT_SUCCESS);
  // Differs from the expected 0, so the check passes only if the call wrote the number.
  int32_t unit = -1;
  ASSERT_EQ(BXTypedValueGetInt32(value, &unit), BX_RESULT_SUCCESS);
  EXPECT_EQ(unit, 0);

  ASSERT_EQ(BXTypedValueSetInt32(value, 3), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXOptionsProviderSetValue(units, "LengthUnit", value), BX_RESULT_SUCCESS);
  // A fresh value, so that the 3 must come from the provider and cannot be left over from the
  // value that was written.
  Value read;
  ASSERT_EQ(BXOptionsProviderGetValue(units, "LengthUnit", read.get()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueGetInt32(read, &unit), BX_RESULT_SUCCESS);
  EXPECT_EQ(unit, 3);

  EXPECT_EQ(BXOptionsProviderGetValue(units, "NoSuchKey", read.get()), BX_RESULT_NO_VALUE);
  // It held 3 from the read before. A missing key clears the output here, whereas a failed
  // provider lookup leaves its output alone.
  EXPECT_EQ(read.Type(), BX_TYPED_VALUE_TYPE_EMPTY) << "the caller's value is emptied";
  EXPECT_EQ(BXOptionsProviderSetValue(units, "NoSuchKey", value), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXOptionsProviderSetValue(units, "lengthunit", value), BX_RESULT_NO_VALUE) << "keys are case-sensitive";

  // Counted after the refused writes: had "NoSuchKey" or "lengthunit" been added, there would be
  // more than 10.
  EXPECT_EQ(KeyCount(units), 10u);
  // Three handles but room for two is passed: the count is the number written, 2, not the 10 keys
  // there are, and the third handle is not touched.
  Strings keys(3);
  uint32_t count = 0;
  ASSERT_EQ(BXOptionsProviderGetKeys(units, 2, keys.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(keys.Texts(), ElementsAre("LengthPrecision", "LengthFormat", "unset"));
  // With room for 0 the null handle in the array is no error, although a null handle within the
  // room is refused elsewhere.
  BXStringHandle none[1] = {nullptr};
  ASSERT_EQ(BXOptionsProviderGetKeys(units, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST(Options, ATextWrittenToAFlagIsRefusedAndTheFlagKept) {
  const Model model;
  const struct {
    const char* provider;
    const char* key;
  } flags[] = {
      {"PageOptions", "ShowTransition"},        {"SlideshowOptions", "LoopSlideshow"},
      {"UnitsOptions", "LengthSnapEnabled"},    {"UnitsOptions", "AngleSnapEnabled"},
      {"UnitsOptions", "SuppressUnitsDisplay"}, {"UnitsOptions", "ForceInchDisplay"},
  };
  Value off;
  ASSERT_EQ(BXTypedValueSetBool(off, false), BX_RESULT_SUCCESS);
  for (const auto& [name, key] : flags) {
    const BXOptionsProviderHandle provider = model.Provider(name);
    // Each flag starts as false, so a text taken as true would show in the read below. A text
    // taken as false would not change the flag, and only the result code catches that.
    ASSERT_EQ(BXOptionsProviderSetValue(provider, key, off), BX_RESULT_SUCCESS) << key;
    for (const char* text : {"false", "off", "on", ""}) {
      Value given;
      ASSERT_EQ(BXTypedValueSetString(given, text), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXOptionsProviderSetValue(provider, key, given), BX_RESULT_NO_VALUE) << key << " \"" << text << '"';
    }
    Value read;
    ASSERT_EQ(BXOptionsProviderGetValue(provider, key, read.get()), BX_RESULT_SUCCESS) << key;
    EXPECT_FALSE(read.Bool()) << key << " is left as it was";
  }
}

TEST(Options, TheEmptyKeyIsRefusedByEveryProviderAndTheFileStillLoads) {
  const std::string path = (TestFolder() / "options.bxm").string();
  {
    // The inner block releases this model before the file is loaded, so what is read back can come
    // only from the file.
    const Model model;
    Value text;
    ASSERT_EQ(BXTypedValueSetString(text, "v"), BX_RESULT_SUCCESS);
    for (const char* name : {"NamedOptions", "PageOptions", "SlideshowOptions", "UnitsOptions"}) {
      const BXOptionsProviderHandle provider = model.Provider(name);
      // Taken for each provider before its refused writes, so that a call that reported a refusal
      // but still added the key is caught.
      const uint32_t keys = KeyCount(provider);
      EXPECT_EQ(BXOptionsProviderSetValue(provider, "", text), BX_RESULT_NO_VALUE) << name;
      EXPECT_EQ(BXOptionsProviderSetValue(provider, "\xED\xA0\x80", text), BX_RESULT_NO_VALUE)
          << name << ": ill-formed UTF-8 gives the empty key";
      EXPECT_EQ(KeyCount(provider), keys) << name;
    }
    // NamedOptions takes a key it did not have, where UnitsOptions refuses one. The saved file
    // thus holds an entry to look for after loading.
    ASSERT_EQ(BXOptionsProviderSetValue(model.Provider("NamedOptions"), "kept", text), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
  }
  const Model loaded(path);
  Value kept;
  ASSERT_EQ(BXOptionsProviderGetValue(loaded.Provider("NamedOptions"), "kept", kept.get()), BX_RESULT_SUCCESS);
  Strings text(1);
  ASSERT_EQ(BXTypedValueGetString(kept, &text[0]), BX_RESULT_SUCCESS);
  EXPECT_THAT(text.Texts(), ElementsAre("v"));
}

// The named options keep an array as deep as a file holds: an item handle of the caller's may not take it, for its
// arrays would nest deeper, and the caller's own value may. The model that holds the caller's array still saves.
TEST(Options, AnItemHandleTakesNoNamedOptionThatWouldNestItsArraysTooDeep) {
  // A bare handle and not a Value, so the test releases it itself at the end; storing it in the
  // provider does not hand it over.
  BXTypedValueHandle deep = NestedArrays(1, 256, 1);
  const Model model;
  const BXOptionsProviderHandle named = model.Provider("NamedOptions");
  ASSERT_EQ(BXOptionsProviderSetValue(named, "deep", deep), BX_RESULT_SUCCESS);

  Value holder, one;
  ASSERT_EQ(BXTypedValueSetInt32(one, 1), BX_RESULT_SUCCESS);
  const BXTypedValueHandle the_one[] = {one.handle()};
  ASSERT_EQ(BXTypedValueSetArrayItems(holder, 1, the_one), BX_RESULT_SUCCESS);
  // Gives a handle to the 1 inside holder, so a value written through it would sit one array level
  // deeper than in a value of its own.
  BXTypedValueHandle item = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXTypedValueGetArrayItems(holder, 1, &item, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXOptionsProviderGetValue(named, "deep", &item), BX_RESULT_OUT_OF_RANGE);
  int32_t number = 0;
  // The refused read leaves the item at 1. This differs from a missing key, which empties the
  // caller's value.
  EXPECT_EQ(BXTypedValueGetInt32(item, &number), BX_RESULT_SUCCESS);
  EXPECT_EQ(number, 1);
  ASSERT_EQ(BXOptionsProviderSetValue(named, "held", holder), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelSaveToFile(model, (TestFolder() / "deep_options.bxm").string().c_str()), BX_RESULT_SUCCESS);

  // The same option read into a value that lies in no array succeeds, so the refusal above comes
  // from where the item sits and not from the stored option.
  Value taken;
  ASSERT_EQ(BXOptionsProviderGetValue(named, "deep", taken.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(taken.Type(), BX_TYPED_VALUE_TYPE_ARRAY);
  EXPECT_EQ(BXTypedValueRelease(&deep), BX_RESULT_SUCCESS);
}

TEST(Options, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  const Model model;
  const BXOptionsManagerHandle manager = model.Options();
  const BXOptionsProviderHandle units = model.Provider("UnitsOptions");
  BXOptionsProviderHandle out = units;
  Value value;
  // The address of a null handle is a valid pointer to an output that was never created, so it
  // gives BX_RESULT_OUTPUT_NOT_CREATED where a null pointer gives BX_RESULT_NULL_OUTPUT.
  BXTypedValueHandle no_value = nullptr;
  BXStringHandle no_string = nullptr;
  Strings strings(1);
  uint32_t count = 77;
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  // Rows with several nulls fix the order of the checks. GetOptionsProviderByName gives
  // BX_RESULT_INVALID_OBJECT for three nulls, BX_RESULT_NULL_INPUT once the manager is good, and
  // BX_RESULT_NULL_OUTPUT once the name is too. SetValue only reads its value, so a null there
  // counts as an invalid object and not as a missing output.
  const Row rows[] = {
      {"GetNumOptionsProviders(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsManagerGetNumOptionsProviders(nullptr, nullptr); }},
      {"GetNumOptionsProviders(manager, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsManagerGetNumOptionsProviders(manager, nullptr); }},
      {"GetOptionsProviderNames(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsManagerGetOptionsProviderNames(nullptr, 1, nullptr, nullptr); }},
      {"GetOptionsProviderNames(manager, 1, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsManagerGetOptionsProviderNames(manager, 1, nullptr, &count); }},
      {"GetOptionsProviderNames(manager, 1, strings, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsManagerGetOptionsProviderNames(manager, 1, strings.data(), nullptr); }},
      {"GetOptionsProviderByName(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsManagerGetOptionsProviderByName(nullptr, nullptr, nullptr); }},
      {"GetOptionsProviderByName(manager, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXOptionsManagerGetOptionsProviderByName(manager, nullptr, nullptr); }},
      {"GetOptionsProviderByName(manager, name, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsManagerGetOptionsProviderByName(manager, "UnitsOptions", nullptr); }},
      {"GetName(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXOptionsProviderGetName(nullptr, nullptr); }},
      {"GetName(provider, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXOptionsProviderGetName(units, nullptr); }},
      {"GetName(provider, &null)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXOptionsProviderGetName(units, &no_string); }},
      {"GetNumKeys(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsProviderGetNumKeys(nullptr, nullptr); }},
      {"GetNumKeys(provider, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsProviderGetNumKeys(units, nullptr); }},
      {"GetKeys(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsProviderGetKeys(nullptr, 1, nullptr, nullptr); }},
      {"GetKeys(provider, 1, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsProviderGetKeys(units, 1, nullptr, &count); }},
      {"GetKeys(provider, 1, strings, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsProviderGetKeys(units, 1, strings.data(), nullptr); }},
      {"GetValue(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsProviderGetValue(nullptr, nullptr, nullptr); }},
      {"GetValue(provider, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXOptionsProviderGetValue(units, nullptr, nullptr); }},
      {"GetValue(provider, key, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXOptionsProviderGetValue(units, "LengthUnit", nullptr); }},
      {"GetValue(provider, key, &null)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXOptionsProviderGetValue(units, "LengthUnit", &no_value); }},
      {"SetValue(null, null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsProviderSetValue(nullptr, nullptr, nullptr); }},
      {"SetValue(provider, null, null)", BX_RESULT_NULL_INPUT,
       [&] { return BXOptionsProviderSetValue(units, nullptr, nullptr); }},
      {"SetValue(provider, key, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXOptionsProviderSetValue(units, "LengthUnit", nullptr); }},
  };
  // The markers are compared after every row, so a failure names the call that wrote.
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_EQ(out, units) << row.call;
    // The rows with a good string but a null count depend on this: the count has to be checked
    // before the first name or key is written.
    EXPECT_THAT(strings.Texts(), ElementsAre("unset")) << row.call;
    EXPECT_EQ(value.Type(), BX_TYPED_VALUE_TYPE_EMPTY) << row.call;
  }
}

}  // namespace
