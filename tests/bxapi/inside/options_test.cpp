// The options exports on a model's options manager. The model family hands the manager to a caller; here the test
// takes it from the model.

#include "brixelon/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "bxapi/handles.h"
#include "model/document/options_manager.h"
#include "model/scenes/options_provider.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

/// Strings that the test owns.
class Strings {
 public:
  // Each slot starts as a real string because the exports fill strings that already exist and
  // refuse a null slot. The text "unset" marks slots that a call did not write.
  explicit Strings(size_t count) : handles_(count) {
    for (BXStringHandle& handle : handles_) EXPECT_EQ(BXStringCreateFromUTF8(&handle, "unset"), BX_RESULT_SUCCESS);
  }
  ~Strings() {
    for (BXStringHandle& handle : handles_) {
      // A test may release a slot itself, which leaves it null, so such slots are skipped here.
      if (handle) BXStringRelease(&handle);
    }
  }
  BXStringHandle* data() { return handles_.data(); }
  BXStringHandle& operator[](size_t index) { return handles_[index]; }
  // Reads every slot in two steps, first the length and then that many bytes. A null slot becomes
  // "(null)", so one comparison can show written, unwritten and missing strings together.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (BXStringHandle handle : handles_) {
      if (!handle) {
        texts.push_back("(null)");
        continue;
      }
      uint32_t length = 0;
      EXPECT_EQ(BXStringGetUTF8Length(handle, &length), BX_RESULT_SUCCESS);
      std::string bytes(length, '\0');
      EXPECT_EQ(BXStringGetUTF8(handle, length, bytes.data(), &length), BX_RESULT_SUCCESS);
      texts.push_back(bytes);
    }
    return texts;
  }

 private:
  std::vector<BXStringHandle> handles_;
};

/// A typed value that the test owns.
class Value {
 public:
  Value() { EXPECT_EQ(BXTypedValueCreate(&handle_), BX_RESULT_SUCCESS); }
  // A copy would hold the same handle, and both destructors would release it.
  Value(const Value&) = delete;
  ~Value() { BXTypedValueRelease(&handle_); }
  // Lets a Value stand where an export takes the handle itself. Exports that fill a value take the
  // handle's address instead, which address() gives.
  operator BXTypedValueHandle() const { return handle_; }
  BXTypedValueHandle* address() { return &handle_; }
  BXTypedValueType Type() const {
    // Starts from a type that no test here expects, so a call that left it unwritten could not
    // pass for an empty value.
    BXTypedValueType type = BX_TYPED_VALUE_TYPE_ARRAY;
    EXPECT_EQ(BXTypedValueGetType(handle_, &type), BX_RESULT_SUCCESS);
    return type;
  }

 private:
  BXTypedValueHandle handle_ = nullptr;
};

class OptionsExports : public ModelTest {
 protected:
  BXOptionsProviderHandle Provider(const char* name) {
    BXOptionsProviderHandle provider = nullptr;
    EXPECT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, name, &provider), BX_RESULT_SUCCESS);
    return provider;
  }

  // The same manager is held as a core object and as an API handle, so a test can compare what an
  // export reports with what the core holds. This member must stay above the handle, which is
  // initialised from it.
  COptionsManager& core = *model.GetOptionsManager();
  BXOptionsManagerHandle manager = bxapi::Wrap<BXOptionsManagerHandle>(&core);
};

TEST_F(OptionsExports, ProvidersAreFoundByTheirExactName) {
  uint32_t count = 0;
  ASSERT_EQ(BXOptionsManagerGetNumOptionsProviders(manager, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, static_cast<uint32_t>(core.GetProviderCount()));
  // The request for two names at the end of this test needs at least two providers, or its null
  // second slot might not matter.
  ASSERT_GE(count, 2u);

  // One slot more than there are providers: with n of them, count comes back as n and the last
  // slot still reads "unset".
  Strings names(count + 1);
  ASSERT_EQ(BXOptionsManagerGetOptionsProviderNames(manager, count + 1, names.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, static_cast<uint32_t>(core.GetProviderCount()));
  std::vector<std::string> expected;
  for (int i = 0; i < core.GetProviderCount(); ++i) expected.push_back(core.GetProviderAt(i)->GetName().ToUTF8());
  expected.push_back("unset");
  EXPECT_EQ(names.Texts(), expected);
  EXPECT_THAT(expected, testing::Contains("UnitsOptions"));

  const BXOptionsProviderHandle units = Provider("UnitsOptions");
  // The handle is the core provider's own pointer in wrapped form, so the lookup creates nothing
  // that the test would have to release.
  EXPECT_EQ(units, bxapi::Wrap<BXOptionsProviderHandle>(core.FindProvider(u"UnitsOptions")));
  Strings name(1);
  ASSERT_EQ(BXOptionsProviderGetName(units, &name[0]), BX_RESULT_SUCCESS);
  EXPECT_THAT(name.Texts(), ElementsAre("UnitsOptions"));

  // Starting from a valid handle shows that a failed lookup leaves the output as it was, rather
  // than setting it to null. The name differs from the real one only in case.
  BXOptionsProviderHandle untouched = units;
  EXPECT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, "unitsoptions", &untouched), BX_RESULT_NO_VALUE);
  EXPECT_EQ(untouched, units);

  Strings two(2);
  // Leaves slot 1 null while slot 0 is usable. Slot 0 still reads "unset" afterwards, so the call
  // is refused before any name is written.
  BXStringRelease(&two[1]);
  EXPECT_EQ(BXOptionsManagerGetOptionsProviderNames(manager, 2, two.data(), &count), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_THAT(two.Texts(), ElementsAre("unset", "(null)"));
}

TEST_F(OptionsExports, ValuesAreReadAndWrittenByKey) {
  const BXOptionsProviderHandle units = Provider("UnitsOptions");
  Value value;
  ASSERT_EQ(BXOptionsProviderGetValue(units, "LengthUnit", value.address()), BX_RESULT_SUCCESS);
  // A new model is expected to report 0, so the variable starts at -1 to prove that the 0 was
  // read.
  int32_t unit = -1;
  ASSERT_EQ(BXTypedValueGetInt32(value, &unit), BX_RESULT_SUCCESS);
  EXPECT_EQ(unit, 0);

  ASSERT_EQ(BXTypedValueSetInt32(value, 3), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXOptionsProviderSetValue(units, "LengthUnit", value), BX_RESULT_SUCCESS);
  // A separate value is used for reading back, since the first one already holds 3 and would hide
  // a read that did nothing.
  Value read;
  ASSERT_EQ(BXOptionsProviderGetValue(units, "LengthUnit", read.address()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueGetInt32(read, &unit), BX_RESULT_SUCCESS);
  EXPECT_EQ(unit, 3);

  // This value held 3 until now, so finding it empty shows that a missing key clears the output. A
  // failed provider lookup, in contrast, leaves its output alone.
  EXPECT_EQ(BXOptionsProviderGetValue(units, "NoSuchKey", read.address()), BX_RESULT_NO_VALUE);
  EXPECT_EQ(read.Type(), BX_TYPED_VALUE_TYPE_EMPTY) << "the caller's value is emptied";
  EXPECT_EQ(BXOptionsProviderSetValue(units, "NoSuchKey", value), BX_RESULT_NO_VALUE);

  uint32_t count = 0;
  ASSERT_EQ(BXOptionsProviderGetNumKeys(units, &count), BX_RESULT_SUCCESS);
  const COptionsProvider& core_units = *core.FindProvider(u"UnitsOptions");
  EXPECT_EQ(count, static_cast<uint32_t>(core_units.GetKeyCount()));
  // Two keys are asked for with three slots at hand: the third must stay "unset", and count gives
  // the 2 written rather than the number of keys.
  Strings keys(3);
  ASSERT_EQ(BXOptionsProviderGetKeys(units, 2, keys.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(keys.Texts(), ElementsAre(core_units.GetKeyName(0).ToUTF8(), core_units.GetKeyName(1).ToUTF8(), "unset"));
  // With a length of 0 the null slot is not an error, although the array address itself is still
  // given.
  BXStringHandle none[1] = {nullptr};
  ASSERT_EQ(BXOptionsProviderGetKeys(units, 0, none, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(OptionsExports, TheEmptyKeyIsRefusedByEveryProviderAndTheFileStillLoads) {
  Value value;
  ASSERT_EQ(BXTypedValueSetString(value, "v"), BX_RESULT_SUCCESS);
  std::vector<int32_t> key_counts;
  // Every provider is tried, because each may have its own rule for which keys it takes.
  for (int i = 0; i < core.GetProviderCount(); ++i) {
    COptionsProvider* provider = core.GetProviderAt(i);
    const BXOptionsProviderHandle handle = bxapi::Wrap<BXOptionsProviderHandle>(provider);
    key_counts.push_back(provider->GetKeyCount());
    EXPECT_EQ(BXOptionsProviderSetValue(handle, "", value), BX_RESULT_NO_VALUE) << provider->GetName();
    // These bytes are not valid UTF-8, and such a key gets the same answer as the empty one.
    EXPECT_EQ(BXOptionsProviderSetValue(handle, "\xED\xA0\x80", value), BX_RESULT_NO_VALUE) << provider->GetName();
    // The unchanged count shows that a refused key was not stored all the same.
    EXPECT_EQ(provider->GetKeyCount(), key_counts.back()) << provider->GetName();
  }
  // An ordinary key is stored after the refusals, so the reload below has a value to find.
  ASSERT_EQ(BXOptionsProviderSetValue(Provider("NamedOptions"), "kept", value), BX_RESULT_SUCCESS);

  const ModelPtr loaded = SaveAndReload(model);
  // This pointer leads into the reloaded model, so it may be used only while that model is alive.
  const COptionsProvider* named = loaded->GetOptionsManager()->FindProvider(u"NamedOptions");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetValue(u"kept").GetString(), u"v");
}

// Several rows pass more than one bad argument, and the code returned shows which check comes
// first. For GetValue, three nulls give INVALID_OBJECT, a valid provider moves the failure to the
// key with NULL_INPUT, and a valid key moves it to the output with NULL_OUTPUT.
TEST_F(OptionsExports, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  const BXOptionsProviderHandle units = Provider("UnitsOptions");
  BXOptionsProviderHandle out = units;
  Value value;
  // This handle and the string handle below are null themselves but have valid addresses. Passing
  // such an address gives OUTPUT_NOT_CREATED, while a null address gives NULL_OUTPUT.
  BXTypedValueHandle no_value = nullptr;
  BXStringHandle no_string = nullptr;
  Strings strings(1);
  // An arbitrary start value that shows whether a refused call wrote its count.
  uint32_t count = 77;
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  // The last row differs from GetValue: the value given to SetValue is an object handle, not an
  // output, so null there gives INVALID_OBJECT.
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
  // The state is checked after every row but not reset between them, so once a row has written
  // something the later rows fail too, and the first one reported is the cause.
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_EQ(out, units) << row.call;
    EXPECT_THAT(strings.Texts(), ElementsAre("unset")) << row.call;
    EXPECT_EQ(value.Type(), BX_TYPED_VALUE_TYPE_EMPTY) << row.call;
  }
}

}  // namespace
