/*
 * Checks how attributes stored in a definition's "dynamic_attributes" dictionary are reported
 * through its instance. The fixture writes keys such as "width", with companions such as
 * "_width_access" and "_width_units", into the dictionary; an info made from the instance then
 * lists the records, and their name, label, visibility and display value are copied into plain
 * structs for comparison. An info is built after the keys are set, so a changed value is looked at
 * through a new one. The last tests switch the process to a decimal comma for their duration and
 * go through the codes for null arguments.
 */
#include "brixelon/dynamic_component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "brixelon/attribute_dictionary.h"
#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/entity.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "tests/bxapi/library_session.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

/// A string that the test owns.
class Text {
 public:
  // The text "unset" lets a test see whether a call that failed wrote to the string all the same.
  Text() { EXPECT_EQ(BXStringCreateFromUTF8(&handle_, "unset"), BX_RESULT_SUCCESS); }
  // A copy would hold the same handle, and both destructors would release it.
  Text(const Text&) = delete;
  ~Text() { BXStringRelease(&handle_); }
  // The getters take the address of an existing string handle and set its text, so one Text can
  // serve several calls in a row.
  BXStringHandle* address() { return &handle_; }
  std::string UTF8() const { return UTF8Of(handle_); }

 private:
  BXStringHandle handle_ = nullptr;
};

/// What the exports report of one attribute record.
struct Shown {
  // The fields own their text, so a Shown outlives the info and the record it was read from.
  std::string name;
  std::string label;
  bool visible = false;
  std::string value;
  // The comparison lets ElementsAre match whole records.
  bool operator==(const Shown&) const = default;
  // GoogleTest finds this function by argument-dependent lookup and prints records with it when a
  // match fails.
  friend void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.name << " \"" << shown.label << "\" " << (shown.visible ? "shown " : "hidden ") << '"' << shown.value
         << '"';
  }
};

// The one Text is overwritten by each getter, so its content is copied out before the next call.
Shown Read(BXDynamicComponentAttributeHandle attribute) {
  Shown shown;
  Text text;
  EXPECT_EQ(BXDynamicComponentAttributeGetName(attribute, text.address()), BX_RESULT_SUCCESS);
  shown.name = text.UTF8();
  EXPECT_EQ(BXDynamicComponentAttributeGetDisplayName(attribute, text.address()), BX_RESULT_SUCCESS);
  shown.label = text.UTF8();
  EXPECT_EQ(BXDynamicComponentAttributeGetVisibility(attribute, &shown.visible), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXDynamicComponentAttributeGetDisplayValue(attribute, text.address()), BX_RESULT_SUCCESS);
  shown.value = text.UTF8();
  return shown;
}

/// An info that the test owns.
class Info {
 public:
  explicit Info(BXComponentInstanceHandle instance) {
    EXPECT_EQ(BXComponentInstanceCreateDCInfo(instance, &handle_), BX_RESULT_SUCCESS);
  }
  Info(const Info&) = delete;
  // The handle is null when a test has already released the info through address(); a second
  // release would be refused and fail the test.
  ~Info() {
    if (handle_) {
      EXPECT_EQ(BXDynamicComponentInfoRelease(&handle_), BX_RESULT_SUCCESS);
    }
  }
  BXDynamicComponentInfoHandle handle() const { return handle_; }
  BXDynamicComponentInfoHandle* address() { return &handle_; }

  // The count is asked for first and sizes the array, and the second call must then fill exactly
  // that many slots.
  std::vector<BXDynamicComponentAttributeHandle> Attributes() const {
    uint32_t count = 0;
    EXPECT_EQ(BXDynamicComponentInfoGetNumDCAttributes(handle_, &count), BX_RESULT_SUCCESS);
    std::vector<BXDynamicComponentAttributeHandle> attributes(count);
    EXPECT_EQ(BXDynamicComponentInfoGetDCAttributes(handle_, count, attributes.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, attributes.size());
    return attributes;
  }
  std::vector<Shown> All() const {
    std::vector<Shown> all;
    for (BXDynamicComponentAttributeHandle attribute : Attributes()) all.push_back(Read(attribute));
    return all;
  }

 private:
  BXDynamicComponentInfoHandle handle_ = nullptr;
};

using Setter = std::function<BXResult(BXTypedValueHandle)>;
// A Setter carries the value to store and its type, so that a table of cases can mix doubles,
// integers and strings. The number is captured by copy, because the setter runs after this
// function has returned.
Setter Double(double number) {
  return [=](BXTypedValueHandle value) { return BXTypedValueSetDouble(value, number); };
}
Setter Int(int32_t number) {
  return [=](BXTypedValueHandle value) { return BXTypedValueSetInt32(value, number); };
}
// The closure keeps its own copy of the string, so c_str() is still valid when the setter is
// called later.
Setter String(const std::string& text) {
  return [=](BXTypedValueHandle value) { return BXTypedValueSetString(value, text.c_str()); };
}

/// A definition with a "dynamic_attributes" dictionary and one instance, both outside any model.
class DynamicComponent : public testing::Test {
 protected:
  // The attributes are written to the definition but read through the instance, so the tests also
  // rely on an instance reporting what its definition holds.
  DynamicComponent() {
    EXPECT_EQ(BXComponentDefinitionCreate(&definition_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition_, &instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(
        BXEntityGetAttributeDictionary(BXComponentDefinitionToEntity(definition_), "dynamic_attributes", &attributes_),
        BX_RESULT_SUCCESS);
  }
  ~DynamicComponent() override {
    // The instance is released before the definition it was made from.
    BXComponentInstanceRelease(&instance);
    BXComponentDefinitionRelease(&definition_);
  }

  // The ASSERT checks leave only this helper when they fail; the calling test goes on without the
  // key.
  void Set(const std::string& key, const Setter& set) {
    BXTypedValueHandle value = nullptr;
    ASSERT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
    ASSERT_EQ(set(value), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXAttributeDictionarySetValue(attributes_, key.c_str(), value), BX_RESULT_SUCCESS);
    // The typed value is only a carrier: the entry stays in the dictionary after the release, as
    // the later reads show.
    BXTypedValueRelease(&value);
  }

  // Writes the three keys that a visible, formatted attribute needs. For "width" and "INCHES"
  // these are "width", "_width_access" with "TEXTBOX" and "_width_units" with "INCHES".
  void SetShown(const std::string& key, const Setter& set, const char* units) {
    Set(key, set);
    Set("_" + key + "_access", String("TEXTBOX"));
    Set("_" + key + "_units", String(units));
  }

  /// The display value of the only record.
  std::string ShownValue() {
    // A new info is made for each call, so it reflects the value set just before.
    const Info info(instance);
    const std::vector<Shown> all = info.All();
    EXPECT_EQ(all.size(), 1u);
    // An empty list has already failed the check above; the empty string only avoids reading past
    // its end.
    return all.empty() ? "" : all[0].value;
  }

  struct Case {
    const char* units;
    Setter value;
    const char* shown;
  };
  // Each case overwrites the same three keys of "v", so there is still a single record for
  // ShownValue to find. The units name the case in a failure.
  void ExpectShown(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SetShown("v", c.value, c.units);
      EXPECT_EQ(ShownValue(), c.shown) << c.units;
    }
  }

  BXComponentInstanceHandle instance = nullptr;

 private:
  BXComponentDefinitionHandle definition_ = nullptr;
  BXAttributeDictionaryHandle attributes_ = nullptr;
};

// The records come sorted by key, not in the order they were set: "width" is set first and listed
// last. Keys with a leading underscore make no record, whether they belong to an attribute or,
// like "_hidden", stand alone. A hidden record reports an empty value, and "lenx" without a label
// is shown as "LenX".
TEST_F(DynamicComponent, RecordsShowTheirKeyLabelVisibilityAndValue) {
  Set("_width_label", String("Width"));
  SetShown("width", Double(30), "INCHES");
  Set("_hidden", String("meta"));
  Set("lenx", Double(12));
  Set("secret", String("x"));
  Set("_secret_access", String("NONE"));
  Set("size", Int(2));
  Set("_size_access", String("LIST"));
  Set("_size_units", String("STRING"));
  // Options are label=value pairs joined by "&", with "%20" for a space, so the value 2 is shown
  // as "Large size".
  Set("_size_options", String("Small=1&Large%20size=2"));

  Info info(instance);
  EXPECT_THAT(info.All(),
              ElementsAre(Shown{"lenx", "LenX", false, ""}, Shown{"secret", "secret", false, ""},
                          Shown{"size", "size", true, "Large size"}, Shown{"width", "Width", true, "30\""}));

  Set("size", Int(3));
  Info other(instance);
  // Index 2 is "size" in the sorted order lenx, secret, size, width.
  EXPECT_EQ(Read(other.Attributes()[2]).value, "3") << "a value that is no option shows its own text";

  // There are five slots for four records, so the last one shows what happens beyond the count.
  std::vector<BXDynamicComponentAttributeHandle> slots(5, nullptr);
  uint32_t count = 77;
  // With a capacity of 0 the call succeeds, reports 0 rather than the four records there are, and
  // leaves the slots null.
  ASSERT_EQ(BXDynamicComponentInfoGetDCAttributes(info.handle(), 0, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(slots, std::vector<BXDynamicComponentAttributeHandle>(5, nullptr));
  ASSERT_EQ(BXDynamicComponentInfoGetDCAttributes(info.handle(), 5, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  // The handles are compared directly, so asking one info twice must give the same records in the
  // same order.
  const std::vector<BXDynamicComponentAttributeHandle> all = info.Attributes();
  EXPECT_THAT(slots, ElementsAre(all[0], all[1], all[2], all[3], nullptr)) << "the slot beyond the count is left";
}

TEST_F(DynamicComponent, TheLabelIsTheFormLabelElseTheLabelElseTheKeyAndAnEmptyOneStands) {
  Set("a", String("1"));
  Set("_a_formlabel", String("Form A"));
  Set("_a_label", String("Label A"));
  Set("b", String("2"));
  // An empty form label still wins over "Label B": what decides is that the key is there, not that
  // it has text.
  Set("_b_formlabel", String(""));
  Set("_b_label", String("Label B"));
  Set("c", String("3"));
  Set("_c_label", String("Label C"));
  Set("d", String("4"));
  Info info(instance);
  EXPECT_THAT(info.All(), ElementsAre(Shown{"a", "Form A", false, ""}, Shown{"b", "", false, ""},
                                      Shown{"c", "Label C", false, ""}, Shown{"d", "d", false, ""}));
}

TEST_F(DynamicComponent, AnEmptyOrMissingAccessTextHidesAnAttributeButListsIt) {
  Set("empty", String("e"));
  Set("_empty_access", String(""));
  Set("number", String("n"));
  // An access value that is an integer counts as no access text, so the attribute is hidden just
  // as if the key were missing.
  Set("_number_access", Int(1));
  Set("shown", String("s"));
  Set("_shown_access", String("VIEW"));
  Info info(instance);
  EXPECT_THAT(info.All(), ElementsAre(Shown{"empty", "empty", false, ""}, Shown{"number", "number", false, ""},
                                      Shown{"shown", "shown", true, "s"}));
}

TEST_F(DynamicComponent, ListOptionsDecodeUpperCaseDigitsOnlyAndALaterLabelWins) {
  Set("_v_access", String("LIST"));
  // Each escape is worked out as 16 times the first digit plus the second. "%2a" gives 2*16+0 =
  // 32, a space; "%2F" gives 2*16+15 = 47, a slash; "%4G" gives 4*16+16 = 80, the letter P.
  Set("_v_options", String("A%2aB=1&A%2FB=2&%4Gx=3&first=4&second=4&%4=5&cut=6=7"));
  const struct {
    int32_t value;
    const char* shown;
  } cases[] = {
      {1, "A B"},     // a lower-case letter counts 0
      {2, "A/B"},     //
      {3, "Px"},      // "G" counts 16
      {4, "second"},  // the later option of one value replaces the earlier label
      {5, "%4"},      // a "%" without two more characters stays
      {6, "6"},       // a piece of three parts gives no option
  };
  for (const auto& c : cases) {
    // Only the value changes from case to case; the access and the options set above stay in the
    // dictionary.
    Set("v", Int(c.value));
    EXPECT_EQ(ShownValue(), c.shown) << c.value;
  }
}

TEST_F(DynamicComponent, UnitsFormatTheValue) {
  // Lengths are stored in inches and weights in pounds: 24 inches are 2 feet, 10 inches are 25.4
  // centimeters, 10 pounds are 4.536 kilograms. INTEGER cuts towards zero, so -7.9 gives -7, not
  // -8. Text is read as a number past leading blanks and up to the first character that does not
  // fit, and "twelve" shows nothing. The euro and yen literals are split because a hexadecimal
  // escape would otherwise swallow the digit 2 that follows it.
  ExpectShown({
      {"FEET", Double(24), "2'"},
      {"FLOAT", Double(12.5), "12.5"},
      {"FLOAT", Double(-12345.6), "-1.235e+04"},
      {"FLOAT", Double(1234.5678), "1234.568"},
      {"FLOAT", String("twelve"), ""},
      {"FLOAT", String("  12.5~"), "12.5"},
      {"PERCENT", Double(0.25), "25%"},
      {"INTEGER", Double(-7.9), "-7"},
      {"BOOLEAN", Double(0), "FALSE"},
      {"BOOLEAN", Int(1), "TRUE"},
      {"DOLLARS", Double(3.5), "$3.50"},
      {"EUROS", Double(2),
       "\xE2\x82\xAC"
       "2.00"},
      {"YEN", Double(2),
       "\xC2\xA5"
       "2.00"},
      {"DEGREES", Double(22.5), "22.5\xC2\xB0"},
      {"CENTIMETERS", Double(10), "25.4 Centimeters"},
      {"MILLIMETERS", Double(1), "25.4 Millimeters"},
      {"METERS", Double(100), "2.54 Meters"},
      {"POUNDS", Double(3), "3 lbs"},
      {"KILOGRAMS", Double(10), "4.536 kg"},
  });
  // Values too large for an integer are clamped before they are converted.
  SetShown("v", Double(1e300), "FLOAT");
  // Only the leading digit is checked for FLOAT, as the rest of so large a number's text is not
  // fixed here.
  EXPECT_THAT(ShownValue(), testing::StartsWith("1"));
  SetShown("v", Double(-1e300), "INTEGER");
  // The two INTEGER results are the smallest and largest values of a signed 32-bit integer.
  EXPECT_EQ(ShownValue(), "-2147483648");
  SetShown("v", Double(1e300), "INTEGER");
  EXPECT_EQ(ShownValue(), "2147483647");
}

TEST_F(DynamicComponent, ALengthInTheModelsUnitShowsNothingOutsideAModel) {
  // "DEFAULT" takes the unit from the model, and the fixture's definition belongs to none.
  SetShown("depth", Double(1), "DEFAULT");
  EXPECT_EQ(ShownValue(), "");
}

/// Makes the host's locale and the user's one write numbers with a decimal comma, from a locale built from the
/// system's sources into the test's folder, and puts everything back at its end.
class UnderADecimalComma {
 public:
  UnderADecimalComma() {
    const std::string folder = (TestFolder() / "locales").string();
    std::filesystem::create_directory(folder);
    // The quotes around the path keep the shell from splitting a folder name that contains spaces.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' 2>/dev/null";
    available_ = std::system(build.c_str()) == 0;
    // When the locale could not be built, nothing has been changed yet, and the destructor returns
    // early as well. The test finds out through IsAvailable().
    if (!available_) return;
    // LOCPATH tells the C library where to look for locales, so it has to be set before the locale
    // is constructed by name below.
    Keep("LOCPATH", folder);
    Keep("LC_ALL", "de_DE.UTF-8");
    // Setting a named global locale in C++ also sets the C one, which is why localeconv() reports
    // the comma afterwards.
    former_ = std::locale::global(std::locale("de_DE.UTF-8"));
  }
  UnderADecimalComma(const UnderADecimalComma&) = delete;
  ~UnderADecimalComma() {
    if (!available_) return;
    std::locale::global(former_);
    // A variable that had no value before is removed again rather than set to an empty one.
    for (const auto& [name, value] : kept_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  bool IsAvailable() const { return available_; }

 private:
  void Keep(const char* name, const std::string& value) {
    const char* former = std::getenv(name);
    // The former value is copied before setenv, which may invalidate the pointer that getenv
    // returned. The name is kept as a bare pointer, so callers must pass one that outlives this
    // object, such as a literal.
    kept_.emplace_back(name, former ? std::optional<std::string>(former) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }

  bool available_ = false;
  std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
  std::locale former_;
};

TEST_F(DynamicComponent, LengthsTakeTheUsersDecimalSeparatorAndPlainNumbersKeepThePoint) {
  // The object has to be named and live to the end of the test: its destructor puts the former
  // locale back.
  const UnderADecimalComma comma;
  ASSERT_TRUE(comma.IsAvailable()) << "the de_DE locale sources are missing";
  // Confirms that the switch took effect; otherwise the cases below would fail for a reason that
  // has nothing to do with the formatting.
  ASSERT_EQ(*std::localeconv()->decimal_point, ',');
  // FLOAT and PERCENT keep the point while the other units take the comma. The text "2,5" is
  // nevertheless read with the user's comma as two and a half, then written with a point.
  ExpectShown({
      {"CENTIMETERS", Double(10), "25,4 Centimeters"},
      {"DEGREES", Double(22.5), "22,5\xC2\xB0"},
      {"DOLLARS", Double(3.5), "$3,50"},
      {"FLOAT", Double(12.5), "12.5"},
      {"PERCENT", Double(0.125), "12.5%"},
      {"FLOAT", String("2,5"), "2.5"},
  });
}

TEST_F(DynamicComponent, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  // One attribute is enough to give the info a record, which Attributes()[0] below relies on.
  SetShown("v", Double(1), "FLOAT");
  Info info(instance);
  const BXDynamicComponentAttributeHandle attribute = info.Attributes()[0];
  BXDynamicComponentInfoHandle null_info = nullptr;
  BXStringHandle no_string = nullptr;
  Text text;
  // The slot, the count of 77, the flag and the text hold known values, so that any write by a
  // refused call shows.
  BXDynamicComponentAttributeHandle slots[1] = {attribute};
  uint32_t count = 77;
  bool visible = false;
  struct Row {
    std::string call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  // The order of the checks differs between calls: the getters with a single output report a
  // missing output before a missing object, whereas GetDCAttributes with everything null reports
  // the object first.
  std::vector<Row> rows = {
      {"InfoRelease(null)", BX_RESULT_NULL_INPUT, [&] { return BXDynamicComponentInfoRelease(nullptr); }},
      {"InfoRelease(&null)", BX_RESULT_INVALID_OBJECT, [&] { return BXDynamicComponentInfoRelease(&null_info); }},
      {"GetNumDCAttributes(null, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXDynamicComponentInfoGetNumDCAttributes(nullptr, nullptr); }},
      {"GetNumDCAttributes(null, count)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXDynamicComponentInfoGetNumDCAttributes(nullptr, &count); }},
      {"GetDCAttributes(null, ...)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXDynamicComponentInfoGetDCAttributes(nullptr, 1, nullptr, nullptr); }},
      {"GetDCAttributes(info, 1, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXDynamicComponentInfoGetDCAttributes(info.handle(), 1, nullptr, &count); }},
      {"GetDCAttributes(info, 1, slots, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXDynamicComponentInfoGetDCAttributes(info.handle(), 1, slots, nullptr); }},
      {"GetVisibility(null, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXDynamicComponentAttributeGetVisibility(nullptr, nullptr); }},
      {"GetVisibility(null, visible)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXDynamicComponentAttributeGetVisibility(nullptr, &visible); }},
  };
  using GetText = BXResult (*)(BXDynamicComponentAttributeHandle, BXStringHandle*);
  // The three text getters share a signature, so the same three rows are made for each.
  const std::pair<std::string, GetText> getters[] = {
      {"GetName", BXDynamicComponentAttributeGetName},
      {"GetDisplayName", BXDynamicComponentAttributeGetDisplayName},
      {"GetDisplayValue", BXDynamicComponentAttributeGetDisplayValue},
  };
  for (const auto& getter : getters) {
    // The pointer is captured by value because the rows run after this loop, when the local
    // variable is gone.
    const GetText get = getter.second;
    rows.push_back({getter.first + "(null, null)", BX_RESULT_NULL_OUTPUT, [get] { return get(nullptr, nullptr); }});
    rows.push_back(
        {getter.first + "(null, &null)", BX_RESULT_OUTPUT_NOT_CREATED, [&, get] { return get(nullptr, &no_string); }});
    rows.push_back(
        {getter.first + "(null, string)", BX_RESULT_INVALID_OBJECT, [&, get] { return get(nullptr, text.address()); }});
  }
  for (const Row& row : rows) {
    // The stored values are checked after each row, so a stray write is blamed on the call that
    // made it.
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_FALSE(visible) << row.call;
    EXPECT_EQ(slots[0], attribute) << row.call;
    EXPECT_EQ(text.UTF8(), "unset") << row.call;
  }
  ASSERT_EQ(BXDynamicComponentInfoRelease(info.address()), BX_RESULT_SUCCESS);
  // The release also sets the handle to null, which is what lets the destructor of Info skip it.
  EXPECT_EQ(info.handle(), nullptr);
}

}  // namespace
