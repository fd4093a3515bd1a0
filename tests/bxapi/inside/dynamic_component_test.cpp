// The dynamic component exports over infos of instances. The component instance family makes such infos for a
// caller; here the test makes them from the objects.

#include "brixelon/dynamic_component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brixelon/string_handle.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/dynamic_component_info.h"
#include "model/entity/attribute_named.h"
#include "tests/support/model/model_test.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace {

using testing::ElementsAre;

/// A string that the test owns.
class Text {
 public:
  // The text starts as "unset", not empty, so that a test can tell a getter that wrote nothing
  // from one that wrote an empty string. The handle must also exist beforehand: a getter given the
  // address of a null string handle answers BX_RESULT_OUTPUT_NOT_CREATED.
  Text() { EXPECT_EQ(BXStringCreateFromUTF8(&handle_, "unset"), BX_RESULT_SUCCESS); }
  Text(const Text&) = delete;
  ~Text() { BXStringRelease(&handle_); }
  BXStringHandle* address() { return &handle_; }
  // Reads in two steps: the first call gives the number of bytes, which sizes the buffer, and the
  // second copies at most that many and writes its own count over the length.
  std::string UTF8() const {
    uint32_t length = 0;
    EXPECT_EQ(BXStringGetUTF8Length(handle_, &length), BX_RESULT_SUCCESS);
    std::string bytes(length, '\0');
    EXPECT_EQ(BXStringGetUTF8(handle_, length, bytes.data(), &length), BX_RESULT_SUCCESS);
    return bytes;
  }

 private:
  BXStringHandle handle_ = nullptr;
};

/// What the exports report of one attribute record.
struct Shown {
  std::string name;
  std::string label;
  bool visible = false;
  std::string value;
  // Compares field by field, which is what lets ElementsAre match whole records in one
  // expectation.
  bool operator==(const Shown&) const = default;
  // GoogleTest finds this function by argument-dependent lookup and uses it to print a record when
  // a match fails; without it a failure would show raw bytes.
  friend void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.name << " \"" << shown.label << "\" " << (shown.visible ? "shown " : "hidden ") << '"' << shown.value
         << '"';
  }
};

// One Text serves the three string getters in turn, so each result has to be copied out before the
// next call overwrites it. Every call is expected to succeed, also for a hidden record, whose
// value then reads as empty.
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

/// An info that the test owns, as a caller would.
class Info {
 public:
  // The smart pointer gives up the info to the handle, so from here on
  // BXDynamicComponentInfoRelease is what ends it.
  explicit Info(const CComponentInstance& instance)
      : handle_(bxapi::Wrap<BXDynamicComponentInfoHandle>(BuildDynamicComponentInfo(instance).release())) {}
  Info(const Info&) = delete;
  // A test may already have released the info through address(), which sets the handle to null. A
  // second release would then give BX_RESULT_INVALID_OBJECT and fail the expectation, hence the
  // check.
  ~Info() {
    if (handle_) {
      EXPECT_EQ(BXDynamicComponentInfoRelease(&handle_), BX_RESULT_SUCCESS);
    }
  }
  BXDynamicComponentInfoHandle handle() const { return handle_; }
  BXDynamicComponentInfoHandle* address() { return &handle_; }

  // Asks for the count first and then fetches exactly that many. The handles are not released
  // here: they belong to the info, and two calls on the same info give equal handles, so use them
  // only while the Info lives.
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
  BXDynamicComponentInfoHandle handle_;
};

// The fixture keeps one definition with one instance in the model's root. The attribute dictionary
// hangs on the definition, while the infos are built from the instance, so each test also relies
// on the instance showing what its definition holds.
class DynamicComponentExports : public ModelTest {
 protected:
  // The three raw pointers are handed over to the model and the definition here, and the fixture
  // deletes none of them. Tests can go on changing the dictionary through the pointer after it is
  // attached.
  DynamicComponentExports() {
    model.GetRootComponent()->GetDefinitionList()->AddDefinition(definition);
    instance = definition->CreateInstance();
    model.GetRootComponent()->AddElement(instance);
    definition->AddAttribute(attributes);
  }

  // Writes the value together with the two entries that govern its display. For the key v these
  // are _v_access, where TEXTBOX makes the record visible, and _v_units, which chooses the format.
  void SetShown(const char16_t* key, CTypedValue value, const char16_t* units) {
    attributes->SetValue(key, std::move(value));
    attributes->SetValue(u"_" + quillo_ustring(key) + u"_access", CTypedValue(u"TEXTBOX"));
    attributes->SetValue(u"_" + quillo_ustring(key) + u"_units", CTypedValue(units));
  }

  /// The display value of the only record.
  std::string ShownValue(const CComponentInstance& of) {
    // A new info is built on each call, so the result follows the attributes as they stand now.
    // The size check does not stop the function, so the return guards against indexing an empty
    // list.
    const Info info(of);
    const std::vector<Shown> all = info.All();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? "" : all[0].value;
  }

  struct Case {
    const char16_t* units;
    CTypedValue value;
    const char* shown;
  };
  // Each case overwrites the same key v, so there is still a single record, as ShownValue expects.
  // The units are printed on failure because the key is the same for all the cases.
  void ExpectShown(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SetShown(u"v", c.value, c.units);
      EXPECT_EQ(ShownValue(*instance), c.shown) << quillo_ustring(c.units).ToUTF8();
    }
  }

  CComponentDefinition* definition = CComponentDefinition::Create(u"Shelf");
  CComponentInstance* instance = nullptr;
  CAttributeNamed* attributes = new CAttributeNamed(u"dynamic_attributes");
};

// Keys that begin with an underscore describe other keys and make no record of their own, so
// _hidden does not appear. The records come out sorted by key, not in the order of setting: width
// is set first and comes last. A key without an access entry, such as lenx, or with the access
// NONE is hidden and shows an empty value, and lenx gets the label LenX though no label entry was
// set.
TEST_F(DynamicComponentExports, RecordsShowTheirKeyLabelVisibilityAndValue) {
  attributes->SetValue(u"_width_label", CTypedValue(u"Width"));
  SetShown(u"width", CTypedValue(30.0), u"INCHES");
  attributes->SetValue(u"_hidden", CTypedValue(u"meta"));
  attributes->SetValue(u"lenx", CTypedValue(12.0));
  attributes->SetValue(u"secret", CTypedValue(u"x"));
  attributes->SetValue(u"_secret_access", CTypedValue(u"NONE"));
  attributes->SetValue(u"size", CTypedValue(int32_t{2}));
  attributes->SetValue(u"_size_access", CTypedValue(u"LIST"));
  attributes->SetValue(u"_size_units", CTypedValue(u"STRING"));
  // The options are pairs of label and value joined by ampersands, with the labels
  // percent-encoded. The value 2 matches the second pair, so the record shows "Large size" with
  // %20 turned into a space.
  attributes->SetValue(u"_size_options", CTypedValue(u"Small=1&Large%20size=2"));

  Info info(*instance);
  EXPECT_THAT(info.All(),
              ElementsAre(Shown{"lenx", "LenX", false, ""}, Shown{"secret", "secret", false, ""},
                          Shown{"size", "size", true, "Large size"}, Shown{"width", "Width", true, "30\""}));

  attributes->SetValue(u"size", CTypedValue(int32_t{3}));
  Info other(*instance);
  EXPECT_EQ(Read(other.Attributes()[2]).value, "3") << "a value that is no option shows its own text";

  // Five slots for four records show what happens to spare room. The count starts at 77, so the 0
  // and the 4 that follow can only have been written by the calls; a capacity of 0 is a success
  // that reports 0, not the number available.
  std::vector<BXDynamicComponentAttributeHandle> slots(5, nullptr);
  uint32_t count = 77;
  ASSERT_EQ(BXDynamicComponentInfoGetDCAttributes(info.handle(), 0, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(BXDynamicComponentInfoGetDCAttributes(info.handle(), 5, slots.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(slots[4], nullptr) << "the slots beyond the count are left alone";
  EXPECT_EQ(slots, (std::vector{info.Attributes()[0], info.Attributes()[1], info.Attributes()[2], info.Attributes()[3],
                                static_cast<BXDynamicComponentAttributeHandle>(nullptr)}));
}

TEST_F(DynamicComponentExports, UnitsFormatTheValue) {
  // Lengths are held in inches and converted for display: 24 gives 2 feet, 10 gives 25.4
  // centimetres and 100 gives 2.54 metres. Weights are held in pounds, so 10 becomes 4.536 kg.
  // INTEGER cuts towards zero, -7.9 to -7, where rounding down would give -8. Text is read for a
  // leading number, so "  12.5~" gives 12.5, while "twelve" has none and shows nothing.
  ExpectShown({
      {u"FEET", CTypedValue(24.0), "2'"},
      {u"FLOAT", CTypedValue(12.5), "12.5"},
      {u"FLOAT", CTypedValue(-12345.6), "-1.235e+04"},
      {u"FLOAT", CTypedValue(1234.5678), "1234.568"},
      {u"FLOAT", CTypedValue(u"twelve"), ""},
      {u"FLOAT", CTypedValue(u"  12.5~"), "12.5"},
      {u"PERCENT", CTypedValue(0.25), "25%"},
      {u"INTEGER", CTypedValue(-7.9), "-7"},
      {u"BOOLEAN", CTypedValue(0.0), "FALSE"},
      {u"BOOLEAN", CTypedValue(true), "TRUE"},
      {u"DOLLARS", CTypedValue(3.5), "$3.50"},
      {u"EUROS", CTypedValue(2.0),
       "\xE2\x82\xAC"
       "2.00"},
      {u"YEN", CTypedValue(2.0),
       "\xC2\xA5"
       "2.00"},
      {u"DEGREES", CTypedValue(22.5), "22.5\xC2\xB0"},
      {u"CENTIMETERS", CTypedValue(10.0), "25.4 Centimeters"},
      {u"MILLIMETERS", CTypedValue(1.0), "25.4 Millimeters"},
      {u"METERS", CTypedValue(100.0), "2.54 Meters"},
      {u"POUNDS", CTypedValue(3.0), "3 lbs"},
      {u"KILOGRAMS", CTypedValue(10.0), "4.536 kg"},
      {u"DEFAULT", CTypedValue(1.0), "1\""},
  });
  // Values too large for an integer are no conversion fault.
  SetShown(u"v", CTypedValue(1e300), u"FLOAT");
  EXPECT_THAT(ShownValue(*instance), testing::StartsWith("1"));
  SetShown(u"v", CTypedValue(-1e300), u"INTEGER");
  EXPECT_FALSE(ShownValue(*instance).empty());
}

// The definition joins no definition list and its instance no component, so GetModel gives null.
// DEFAULT takes its format from the model's settings and so yields an empty text here, whereas
// INCHES names its own format.
TEST_F(DynamicComponentExports, ALengthInTheModelsUnitShowsNothingOutsideAModel) {
  CComponentDefinition* loose = CComponentDefinition::Create(u"Loose");
  auto* dictionary = new CAttributeNamed(u"dynamic_attributes");
  loose->AddAttribute(dictionary);
  dictionary->SetValue(u"depth", CTypedValue(1.0));
  dictionary->SetValue(u"_depth_access", CTypedValue(u"TEXTBOX"));
  dictionary->SetValue(u"_depth_units", CTypedValue(u"DEFAULT"));
  EntityPtr<CComponentInstance> outside(loose->CreateInstance());
  ASSERT_EQ(outside->GetModel(), nullptr);
  EXPECT_EQ(ShownValue(*outside), "");
  dictionary->SetValue(u"_depth_units", CTypedValue(u"INCHES"));
  EXPECT_EQ(ShownValue(*outside), "1\"") << "other units need no model";
  // The instance was made from the definition, so it goes first and the definition is erased after
  // it.
  outside.reset();
  loose->Erase();
}

/// Makes the host's locale and the user's one write numbers with a decimal comma, from a locale built from the
/// system's sources into the test's folder.
class UnderADecimalComma {
 public:
  // The order matters: LOCPATH has to name the folder before std::locale looks the name up, or the
  // new locale is not found and the constructor throws. If localedef fails, nothing is changed and
  // IsAvailable tells the test so.
  UnderADecimalComma() {
    const std::string folder = (TestFolder() / "locales").string();
    std::filesystem::create_directory(folder);
    const std::string build = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' 2>/dev/null";
    available_ = std::system(build.c_str()) == 0;
    if (!available_) return;
    path_.emplace("LOCPATH", folder);
    user_.emplace("LC_ALL", "de_DE.UTF-8");
    // Setting a named locale as the global one also switches the C library's locale, which is why
    // localeconv shows the comma later on. The call returns the previous locale, kept for the
    // destructor.
    former_ = std::locale::global(std::locale("de_DE.UTF-8"));
  }
  // This body runs before the members are destroyed, so the global locale is put back while both
  // environment variables are still held.
  ~UnderADecimalComma() {
    if (available_) std::locale::global(former_);
  }
  bool IsAvailable() const { return available_; }

 private:
  bool available_ = false;
  std::optional<ScopedEnvironment> path_;
  std::optional<ScopedEnvironment> user_;
  std::locale former_;
};

TEST_F(DynamicComponentExports, LengthsTakeTheUsersDecimalSeparatorAndPlainNumbersKeepThePoint) {
  const UnderADecimalComma comma;
  ASSERT_TRUE(comma.IsAvailable()) << "the de_DE locale sources are missing";
  // Makes sure the C locale really writes a comma; otherwise the rows that expect a point would
  // pass without proving anything.
  ASSERT_EQ(*std::localeconv()->decimal_point, ',');
  ExpectShown({
      {u"CENTIMETERS", CTypedValue(10.0), "25,4 Centimeters"},
      {u"DEGREES", CTypedValue(22.5), "22,5\xC2\xB0"},
      {u"DOLLARS", CTypedValue(3.5), "$3,50"},
      {u"FLOAT", CTypedValue(12.5), "12.5"},
      {u"PERCENT", CTypedValue(0.125), "12.5%"},
      {u"FLOAT", CTypedValue(u"2,5"), "2.5"},
  });
}

// Each row makes one call with bad arguments, and where several are bad the expected code shows
// which check comes first. GetNumDCAttributes looks at its output before the object, while
// GetDCAttributes looks at the object first.
TEST_F(DynamicComponentExports, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  SetShown(u"v", CTypedValue(1.0), u"FLOAT");
  Info info(*instance);
  const BXDynamicComponentAttributeHandle attribute = info.Attributes()[0];
  BXDynamicComponentInfoHandle null_info = nullptr;
  BXStringHandle no_string = nullptr;
  Text text;
  // The outputs start with recognisable contents, a real attribute, 77 and "unset", so that a
  // failing call that writes to them is noticed.
  BXDynamicComponentAttributeHandle slots[1] = {attribute};
  uint32_t count = 77;
  bool visible = false;
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  using GetText = BXResult (*)(BXDynamicComponentAttributeHandle, BXStringHandle*);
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
  const std::pair<const char*, GetText> getters[] = {
      {"GetName", BXDynamicComponentAttributeGetName},
      {"GetDisplayName", BXDynamicComponentAttributeGetDisplayName},
      {"GetDisplayValue", BXDynamicComponentAttributeGetDisplayValue},
  };
  // The three string getters share one order of checks: the output pointer, then the string behind
  // it, then the attribute. The function pointer is captured by value, so each row keeps its own
  // after the loop step that made it.
  for (const auto& [name, get] : getters) {
    rows.push_back({name, BX_RESULT_NULL_OUTPUT, [get] { return get(nullptr, nullptr); }});
    rows.push_back({name, BX_RESULT_OUTPUT_NOT_CREATED, [&, get] { return get(nullptr, &no_string); }});
    rows.push_back({name, BX_RESULT_INVALID_OBJECT, [&, get] { return get(nullptr, text.address()); }});
  }
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_FALSE(visible) << row.call;
    EXPECT_EQ(slots[0], attribute) << row.call;
    EXPECT_EQ(text.UTF8(), "unset") << row.call;
  }
  // The release goes through the handle's address and must clear it, which also keeps the
  // destructor of Info from releasing it again.
  ASSERT_EQ(BXDynamicComponentInfoRelease(info.address()), BX_RESULT_SUCCESS);
  EXPECT_EQ(info.handle(), nullptr);
}

}  // namespace
