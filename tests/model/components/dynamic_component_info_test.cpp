/*
 * Checks the rows built from the "dynamic_attributes" dictionaries of a definition and its
 * instance: which keys get a row, which value and label win, and how a value is formatted for
 * display. The fixture places one instance of one definition in the root; a test fills the
 * dictionaries and then builds the info anew, so a change in a dictionary shows in the next build.
 * Keys of the form _key_option describe the row of that key and get no row themselves.
 */
#include "model/components/dynamic_component_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/scenes/units_options.h"
#include "quillo/os/user_locale.h"
#include "tests/support/model/model_test.h"

namespace {

class DynamicInfo : public ModelTest {
 protected:
  // The default initialisers below run before this body, so root is already bound here and the two
  // pointers go from null to the entities just made.
  DynamicInfo() {
    definition = CComponentDefinition::Create(u"Table", DefinitionKind::kComponent);
    root.GetDefinitionList()->AddDefinition(definition);
    instance = definition->CreateInstance();
    root.AddElement(instance);
  }

  // Makes a new dictionary at each call, so a test calls it once per entity and keeps the pointer
  // for later values.
  static CAttributeNamed* Dictionary(CEntity& entity) {
    auto* dictionary = new CAttributeNamed(u"dynamic_attributes");
    entity.AddAttribute(dictionary);
    return dictionary;
  }

  /// The display value of the only row, or of the row of the key.
  quillo_ustring Shown(const quillo_ustring& key) {
    const std::unique_ptr<DynamicComponentInfo> info = BuildDynamicComponentInfo(*instance);
    for (int i = 0; i < info->GetAttributeCount(); ++i) {
      if (info->GetAttribute(i)->GetKey() == key) return info->GetAttribute(i)->GetDisplayValue();
    }
    ADD_FAILURE() << "no row for the key";
    return {};
  }

  CComponent& root = *model.GetRootComponent();
  CComponentDefinition* definition = nullptr;
  CComponentInstance* instance = nullptr;
};

TEST_F(DynamicInfo, RowsComeFromTheDefinitionsKeysAndTheInstanceOverridesValues) {
  CAttributeNamed* overrides = Dictionary(*instance);
  overrides->SetValue(u"width", CTypedValue(2.0));
  // The instance has a width, but the definition has no dictionary yet, so there is no row: an
  // instance can override keys and not introduce them.
  EXPECT_FALSE(BuildDynamicComponentInfo(*instance)->HasAttributes());

  CAttributeNamed* attributes = Dictionary(*definition);
  attributes->SetValue(u"width", CTypedValue(1.0));
  attributes->SetValue(u"_width_label", CTypedValue(u"Width"));
  attributes->SetValue(u"_width_access", CTypedValue(u"TEXTBOX"));
  attributes->SetValue(u"_width_units", CTypedValue(u"FLOAT"));
  attributes->SetValue(u"blank", CTypedValue(u""));
  attributes->SetValue(u"secret", CTypedValue(u"x"));
  attributes->SetValue(u"_secret_access", CTypedValue(u"NONE"));
  attributes->SetValue(u"name", CTypedValue(u"<b>Oak</b> <a href=\"x>y\">table</a>"));
  attributes->SetValue(u"_name_label", CTypedValue(u"Title"));
  attributes->SetValue(u"x", CTypedValue(3.0));
  // A value without content in the definition gives no row, even though the instance sets one.
  // Together with only_here, these are the two keys that must be absent from the list below.
  attributes->SetValue(u"none", CTypedValue());
  overrides->SetValue(u"none", CTypedValue(u"set"));
  overrides->SetValue(u"only_here", CTypedValue(u"y"));
  // The empty text is a value: it is listed, overrides, and is a label, even an empty one.
  overrides->SetValue(u"blank", CTypedValue(u"set"));
  attributes->SetValue(u"_blank_access", CTypedValue(u"TEXTBOX"));
  // The empty form label of the instance wins over the label "Blank" in the definition, so the row
  // ends up with an empty label.
  overrides->SetValue(u"_blank_formlabel", CTypedValue(u""));
  attributes->SetValue(u"_blank_label", CTypedValue(u"Blank"));
  overrides->SetValue(u"secret", CTypedValue(u""));

  const std::unique_ptr<DynamicComponentInfo> info = BuildDynamicComponentInfo(*instance);
  ASSERT_TRUE(info->HasAttributes());
  std::vector<quillo_ustring> keys;
  for (int i = 0; i < info->GetAttributeCount(); ++i) keys.push_back(info->GetAttribute(i)->GetKey());
  // The rows come sorted by key, not in the order in which they were set.
  EXPECT_THAT(keys, testing::ElementsAre(u"blank", u"name", u"secret", u"width", u"x"));
  // The five rows have the indices 0 to 4; one past the end gives null instead of failing.
  EXPECT_EQ(info->GetAttribute(5), nullptr);
  const DynamicComponentAttribute& blank = *info->GetAttribute(0);
  EXPECT_EQ(blank.GetLabel(), u"");
  EXPECT_EQ(blank.GetDisplayValue(), u"set");
  EXPECT_EQ(info->GetAttribute(2)->GetValue().GetString(), u"") << "the instance's empty text overrides";

  const DynamicComponentAttribute& name = *info->GetAttribute(1);
  // The key "name" is treated apart: its label stays "Name" despite the label "Title", and it is
  // visible without an access option, whereas x, which has none either, is hidden.
  EXPECT_EQ(name.GetLabel(), u"Name");
  EXPECT_TRUE(name.IsVisible());
  // Tags are dropped and the text between them stays. The ">" inside the quoted href must not end
  // the tag, or y"> would be left in the text.
  EXPECT_EQ(name.GetDisplayValue(), u"Oak table");
  EXPECT_FALSE(info->GetAttribute(2)->IsVisible());
  // Without a label option the key itself serves as the label.
  EXPECT_EQ(info->GetAttribute(2)->GetLabel(), u"secret");
  EXPECT_EQ(info->GetAttribute(3)->GetLabel(), u"Width");
  EXPECT_EQ(info->GetAttribute(3)->GetDisplayValue(), u"2") << "the instance's value";
  EXPECT_FALSE(info->GetAttribute(4)->IsVisible());
}

TEST_F(DynamicInfo, UnitsFormatTheValue) {
  CAttributeNamed* attributes = Dictionary(*definition);
  struct Case {
    const char16_t* units;
    CTypedValue value;
    const char16_t* shown;
    bool with_separator;  // the user's decimal separator stands for "."
  };
  const char16_t separator = utils::GetDecimalSeparator();
  // Works on its own copy of the expected text, so the table can be written with "." and still
  // match on a system with another decimal separator.
  const auto localized = [&](std::u16string text) {
    for (char16_t& unit : text) unit = unit == u'.' ? separator : unit;
    return quillo_ustring(text);
  };
  // Set before the cases because the DEFAULT row depends on it: a stored 1.0 is shown as 25.4
  // millimetres, so lengths are stored in inches.
  model.GetUnitsOptions()->SetLengthUnit(2);
  // INTEGER cuts towards zero (-7.9 gives -7), while FLOAT rounds here (-1234.5678 gives -1235)
  // and shows nothing for text that is no number. FEET turns 12 inches into 1', and KILOGRAMS
  // takes pounds: 10 times 0.4536 is 4.536. The DEFAULT case has to stay last, since the check
  // after the loop uses the row it leaves behind.
  const Case cases[] = {
      {u"PERCENT", CTypedValue(0.25), u"25%", false},       {u"FEET", CTypedValue(12.0), u"1'", true},
      {u"INTEGER", CTypedValue(-7.9), u"-7", false},        {u"FLOAT", CTypedValue(-1234.5678), u"-1235", false},
      {u"FLOAT", CTypedValue(u"abc"), u"", false},          {u"BOOLEAN", CTypedValue(0.0), u"FALSE", false},
      {u"DOLLARS", CTypedValue(3.5), u"$3.50", true},       {u"YEN", CTypedValue(2.0), u"\u00A52.00", true},
      {u"KILOGRAMS", CTypedValue(10.0), u"4.536 kg", true}, {u"DEFAULT", CTypedValue(1.0), u"25.4 Millimeters", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(quillo_ustring(c.units).ToUTF8());
    // The same three keys are overwritten in each pass, so a case leaves nothing behind for the
    // next.
    attributes->SetValue(u"v", c.value);
    attributes->SetValue(u"_v_access", CTypedValue(u"TEXTBOX"));
    attributes->SetValue(u"_v_units", CTypedValue(c.units));
    EXPECT_EQ(Shown(u"v"), c.with_separator ? localized(c.shown) : quillo_ustring(c.shown));
  }
  model.GetUnitsOptions()->SetLengthUnit(7);
  EXPECT_EQ(Shown(u"v"), u"") << "a length unit out of range shows nothing";
}

TEST_F(DynamicInfo, AListShowsTheLabelOfTheStoredValue) {
  CAttributeNamed* attributes = Dictionary(*definition);
  attributes->SetValue(u"wood", CTypedValue(u"1"));
  attributes->SetValue(u"_wood_access", CTypedValue(u"LIST"));
  // Options are label=value pairs joined by "&", with percent codes in the labels. The empty
  // piece, the one without "=" and the one with two must not keep the last pair from being found.
  attributes->SetValue(u"_wood_options", CTypedValue(u"Red%20Oak=1&&Pine=2&bad&a=b=c&Slash%2f=3"));
  EXPECT_EQ(Shown(u"wood"), u"Red Oak");
  attributes->SetValue(u"wood", CTypedValue(u"2"));
  EXPECT_EQ(Shown(u"wood"), u"Pine");
  attributes->SetValue(u"wood", CTypedValue(u"3"));
  // In "%2f" the 2 gives 32 and the f adds 0, so the code becomes a space and not a slash.
  EXPECT_EQ(Shown(u"wood"), u"Slash ") << "a lower-case letter counts 0";
  attributes->SetValue(u"wood", CTypedValue(u"4"));
  // No option has the value 4, so the stored value itself is shown.
  EXPECT_EQ(Shown(u"wood"), u"4");
  // In "%4G" the G counts as 16, following on from A as 10, so 4 * 16 + 16 = 80 is "P". "%zz"
  // gives 0, and the cut-off "%4" stays as it is. The explicit length 4 is needed because the text
  // contains a null character.
  EXPECT_EQ(PercentDecode(u"%4G%zz%4"), quillo_ustring(std::u16string(u"P\0%4", 4)));
}

}  // namespace
