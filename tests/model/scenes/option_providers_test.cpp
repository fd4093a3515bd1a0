/*
 * Exercises the option providers through the interface they share, which reads and sets values by
 * key, and through their own typed methods. A value with no suitable conversion is refused, and
 * the old one stays; ProviderChanges records the keys that are announced. The page options and the
 * units prototype also have state shared beyond one object, so the tests that touch it put the
 * former values back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/document/options_manager.h"
#include "model/scenes/named_options.h"
#include "model/scenes/page_options.h"
#include "model/scenes/slideshow_options.h"
#include "model/scenes/units_options.h"
#include "quillo/utils/notification_center.h"

namespace {

using quillo::utils::CTypedValue;

/// Counts the changes that providers announce.
class ProviderChanges : public quillo::IObserver {
 public:
  ProviderChanges() { registration_.Observe(kOptionProviderChangedNotification); }
  void OnNotification(const char* /*name*/, void* argument) override {
    keys.push_back(*static_cast<OptionProviderChange*>(argument)->key);
  }
  std::vector<quillo_ustring> keys;

 private:
  // Declared after the keys and so destroyed before them, while they can still take a change.
  quillo::utils::ObserverRegistration registration_{this};
};

TEST(OptionProviders, UnitsConvertValuesAndAnnounceTheKey) {
  ProviderChanges changes;
  CUnitsOptions units;
  // A number is cut to a whole one, 3.9 to 3; text is refused, and keys must match in case. Of the
  // three calls, one is announced.
  EXPECT_TRUE(units.SetValue(u"LengthPrecision", CTypedValue(3.9)));
  EXPECT_EQ(units.GetLengthPrecision(), 3);
  EXPECT_FALSE(units.SetValue(u"LengthPrecision", CTypedValue("2")));
  EXPECT_FALSE(units.SetValue(u"lengthPrecision", CTypedValue(2)));
  EXPECT_EQ(units.GetLengthPrecision(), 3);
  EXPECT_THAT(changes.keys, testing::ElementsAre(u"LengthPrecision"));
  EXPECT_EQ(units.GetValue(u"SnapAngle").GetType(), quillo::utils::ValueType::kDouble);
  EXPECT_EQ(units.GetKeyName(9), u"ForceInchDisplay");
  // The names run from 0 to 9; past the end the name is empty.
  EXPECT_TRUE(units.GetKeyName(10).IsEmpty());
}

TEST(OptionProviders, NoTextIsAFlagOfAnyProvider) {
  CPageOptions page;
  CUnitsOptions units;
  CSlideshowOptions slideshow;
  const struct {
    COptionsProvider* provider;
    const char16_t* key;
  } flags[] = {
      {&page, u"ShowTransition"},    {&slideshow, u"LoopSlideshow"},    {&units, u"LengthSnapEnabled"},
      {&units, u"AngleSnapEnabled"}, {&units, u"SuppressUnitsDisplay"}, {&units, u"ForceInchDisplay"},
  };
  for (const auto& [provider, key] : flags) {
    const std::string name = provider->GetName().ToUTF8() + " " + quillo_ustring(key).ToUTF8();
    ASSERT_TRUE(provider->SetValue(key, CTypedValue(0))) << name << ": a number has a boolean form";
    // Made after the flag was cleared, so that it hears nothing but the attempts with text.
    ProviderChanges changes;
    for (const char16_t* text : {u"false", u"off", u"true", u""}) {
      EXPECT_FALSE(provider->SetValue(key, CTypedValue(text))) << name << " \"" << quillo_ustring(text).ToUTF8() << '"';
    }
    EXPECT_EQ(provider->GetValue(key).GetType(), quillo::utils::ValueType::kBool) << name;
    EXPECT_FALSE(provider->GetValue(key).GetBool()) << name << " is left as it was";
    EXPECT_THAT(changes.keys, testing::IsEmpty()) << name;
    EXPECT_TRUE(provider->SetValue(key, CTypedValue(true))) << name;
    EXPECT_TRUE(provider->GetValue(key).GetBool()) << name;
  }
}

TEST(OptionProviders, UnknownKeysReadEmptyInEveryKind) {
  CPageOptions page;
  CUnitsOptions units;
  CNamedOptions named;
  CSlideshowOptions slideshow;
  for (const COptionsProvider* provider :
       std::initializer_list<const COptionsProvider*>{&page, &units, &named, &slideshow}) {
    EXPECT_TRUE(provider->GetValue(u"NoSuchKey").IsEmpty()) << provider->GetName().ToUTF8();
  }
}

TEST(OptionProviders, PrecisionStepsAndSnapping) {
  // For format 1 the step is 1 / 2^precision, so 3 gives 1 / 8; 33 acts as 1, as a shift count
  // wrapped at 32 would, and gives 1 / 2. Format 0 takes 10^-precision times the inches in the
  // unit, 39.37 for a metre.
  EXPECT_DOUBLE_EQ(CUnitsOptions::ComputePrecisionStep(1, 3, 0), 0.125);
  EXPECT_DOUBLE_EQ(CUnitsOptions::ComputePrecisionStep(1, 33, 0), 0.5);
  EXPECT_DOUBLE_EQ(CUnitsOptions::ComputePrecisionStep(0, 2, 4), 0.01 * 39.37007874015748);
  EXPECT_DOUBLE_EQ(CUnitsOptions::ComputePrecisionStep(0, 0, 7), 1);
  CUnitsOptions units;
  units.SetLengthFormat(1);
  units.SetLengthPrecision(3);
  units.SetLengthSnapLength(0.3);
  // Steps are 0.125 wide, and 0.3 / 0.125 = 2.4 goes up to 3 steps, not to the nearest 2.
  EXPECT_DOUBLE_EQ(units.GetEffectiveSnapLength(), 0.375);
  units.SetLengthSnapEnabled(false);
  // With snapping off, the bare precision step is left.
  EXPECT_DOUBLE_EQ(units.GetEffectiveSnapLength(), 0.125);
  units.SetLengthFormat(2);
  EXPECT_EQ(units.GetEffectiveLengthUnit(), 1);
  EXPECT_EQ(units.GetInchesPerDisplayUnit(), 12);
}

TEST(OptionProviders, NamedOptionsListTheirOwnKeysInByteOrder) {
  CNamedOptions named;
  CNamedOptions other;
  EXPECT_TRUE(other.SetValue(u"zzz", CTypedValue(1)));
  EXPECT_TRUE(named.SetValue(u"beta", CTypedValue(1)));
  EXPECT_TRUE(named.SetValue(u"Alpha", CTypedValue(u"text")));
  EXPECT_EQ(other.GetKeyName(0), u"zzz");
  // Capitals come before small letters in byte order, so Alpha precedes beta although it was added
  // later.
  EXPECT_EQ(named.GetKeyName(0), u"Alpha");
  EXPECT_EQ(named.GetKeyName(1), u"beta");
  EXPECT_TRUE(named.SetValue(u"gamma", CTypedValue(2.0)));
  // A key added after the names were first asked for must also show up among them.
  EXPECT_EQ(named.GetKeyName(2), u"gamma");
  // An empty value removes its key: Alpha and gamma remain.
  EXPECT_TRUE(named.SetValue(u"beta", CTypedValue()));
  EXPECT_EQ(named.GetKeyCount(), 2);
  EXPECT_FALSE(named.SetValue(u"", CTypedValue(1)));
  EXPECT_EQ(named.GetKeyCount(), 2);
  EXPECT_EQ(named.GetValue(u"Alpha").GetString(), u"text");
}

TEST(OptionProviders, PageOptionsFallBackOnTheClassDefaults) {
  ASSERT_EQ(CPageOptions::GetCurrent(), nullptr);
  const double former_time = CPageOptions::GetTransitionTime();
  // The class setter raises a negative time to 0, while the provider's key below keeps -2 as
  // given.
  CPageOptions::SetTransitionTime(-2);
  EXPECT_EQ(CPageOptions::GetTransitionTime(), 0);
  CPageOptions::SetTransitionTime(former_time);
  {
    CPageOptions page;
    EXPECT_TRUE(page.SetValue(u"TransitionTime", CTypedValue(-2.0)));
    EXPECT_EQ(page.GetOwnTransitionTime(), -2);
    // From here the static getters answer from this page, until it is destroyed at the end of the
    // block.
    page.RegisterAsCurrent();
    EXPECT_EQ(CPageOptions::GetTransitionTime(), -2);
    // A colour has no boolean form, so the flag stays true.
    EXPECT_FALSE(page.SetValue(u"ShowTransition", CTypedValue(CColor(1, 2, 3, 4))));
    EXPECT_TRUE(CPageOptions::GetShowTransition());
  }
  EXPECT_EQ(CPageOptions::GetCurrent(), nullptr);
  EXPECT_EQ(CPageOptions::GetTransitionTime(), former_time);
}

TEST(OptionProviders, ResettingUnitsTakesThePrototypesValues) {
  ASSERT_NE(COptionsManager::GetGlobal(), nullptr) << "new models copy their providers from the prototypes";
  const auto* prototype = dynamic_cast<CUnitsOptions*>(COptionsManager::GetGlobal()->FindProvider(u"UnitsOptions"));
  ASSERT_NE(prototype, nullptr);
  // Copied before CopyToGlobal overwrites the shared prototype, so that the last step can put it
  // back.
  const CUnitsOptions former(*prototype);
  CUnitsOptions units;
  units.SetLengthUnit(3);
  EXPECT_TRUE(units.CopyToGlobal());
  CUnitsOptions fresh;
  fresh.ResetToDefaults();
  EXPECT_EQ(fresh.GetLengthUnit(), 3);
  EXPECT_TRUE(former.CopyToGlobal());
}

}  // namespace
