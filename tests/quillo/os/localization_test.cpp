/*
 * Checks how translated texts, the user's language, numbers and resource files are found. The
 * first tests load a translation file or set LC_ALL; the Resources fixture points the XDG
 * variables into the test folder, so that searches meet the files a test plants there. The string
 * table, the resource root and the CLocalisationInfo object are global, so what a test puts there
 * has to be undone.
 */
#include "quillo/os/localization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/os/localisation_info.h"
#include "quillo/os/resources.h"
#include "quillo/os/special_folders.h"
#include "quillo/os/user_locale.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace quillo::utils {
namespace {

TEST(Localization, ReadsATranslationFile) {
  // Sets the global table aside, so that "Layer0" is unknown at first and the loaded entries do
  // not reach other tests.
  const ScopedValue restore(LocalizedStringTable::Get(), {});
  EXPECT_FALSE(LoadLocalizedStrings("i18n.dat"));
  EXPECT_EQ(GetLocalizedString("Layer0"), "Layer0");
  // In a raw string the escapes reach the file as backslash and letter, and the loader has to
  // decode them. The first of two equal keys wins, an indented line is skipped, a text without a
  // closing quote is empty, and a key without one is dropped.
  WriteTestFile("i18n.dat", R"("Layer0" = "Ebene0";
"Layer0" = "second";
 "indented" = "ignored";
"a\nb" = "c\td";
"unfinished" = "text
"unclosed
"é" = "%d Stück";
"" = "nothing";
)");
  ASSERT_TRUE(LoadLocalizedStrings("i18n.dat"));
  const std::pair<const char*, const char*> cases[] = {
      {"Layer0", "Ebene0"},     {"indented", "indented"}, {"a\nb", "c\td"}, {"unfinished", ""}, {"", ""},
      {"unclosed", "unclosed"}, {"\xE9", "%d Stück"},
  };
  // The lone byte E9 is not valid UTF-8, yet it finds the entry for "é".
  for (const auto& [key, text] : cases) EXPECT_EQ(GetLocalizedString(key), text) << key;
  EXPECT_EQ(GetLocalizedString("unknown", "default"), "default");
  EXPECT_EQ(FormatLocalized("é", 3), "3 Stück");
}

TEST(Localization, NamesTheUsersLanguage) {
  // The encoding after the dot and the modifier after @ do not count. Some regions choose a
  // variant, as in pt_BR and pt_PT, while de_CH is plain "de"; a language that is not offered,
  // such as eu_ES, falls back to en-US.
  const std::pair<const char*, const char*> cases[] = {
      {"C.UTF-8", "en-US"}, {"en_US", "en-US"}, {"en_NZ.UTF-8", "en-GB"}, {"zh_CN", "zh-CN"},
      {"zh_SG", "zh-CN"},   {"zh_HK", "zh-TW"}, {"pt_BR", "pt-BR"},       {"pt_PT@euro", "pt-PT"},
      {"de_CH", "de"},      {"sr_RS", "hr"},    {"he_IL", "iw"},          {"eu_ES", "en-US"},
  };
  for (const auto& [locale, language] : cases) {
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's own settings do not
    // matter.
    const ScopedEnvironment variable("LC_ALL", locale);
    EXPECT_EQ(CLocalisationInfo::GetUserLanguage(), language) << locale;
  }
}

TEST(Localization, ParsesNumbersAlsoUnderALocaleThatIsNotInstalled) {
  const ScopedEnvironment variable("LC_ALL", "xx_XX");
  EXPECT_EQ(GetDecimalSeparator(), u'.');
  double value = 1;
  EXPECT_TRUE(ParseLocaleDouble(" \t0", value) && value == 0);
  // Text after the number is ignored.
  EXPECT_TRUE(ParseLocaleDouble("-2.5m", value) && value == -2.5);
  // A failure overwrites the value with 0; the -2.5 from above is gone.
  EXPECT_TRUE(!ParseLocaleDouble("abc", value) && value == 0);
}

class Resources : public testing::Test {
 protected:
  // The body runs before the members are destroyed, so the environment still points into the test
  // folder during the reset.
  ~Resources() override {
    SetResourceRoot({});
    CLocalisationInfo::DestroyGlobal();
  }

  // Must stay the first member, since the others are initialised from it in the order of
  // declaration.
  const std::string root_ = TestFolder().string();
  const std::string user_ = root_ + "/user/Brixelon/Brixelon 2016/Brixelon";
  const std::string common_ = root_ + "/common/Brixelon/Brixelon 2016/Brixelon";
  const ScopedEnvironment user_data_{"XDG_DATA_HOME", root_ + "/user"};
  const ScopedEnvironment common_data_{"XDG_DATA_DIRS", root_ + "/common:/elsewhere"};
  const ScopedEnvironment settings_{"XDG_CONFIG_DIRS", root_};
};

TEST_F(Resources, EachPlaceOutranksTheNext) {
  EXPECT_EQ(GetFolionexFolder(), "");
  WriteTestFile("brixelon/settings.ini",
                "[Other]\n=no\n[SOFTWARE\\Brixelon\\Brixelon 2016\\InstallLocation]\n=" + root_ + "/installed/\n");
  // The path comes from the entry with the empty name in the right section, not from "=no" in
  // [Other], and its trailing slash is not doubled.
  EXPECT_EQ(GetFolionexFolder(), (root_ + "/installed/Folionex").c_str());
  SetResourceRoot(root_ + "/first");
  WriteTestFile("first/sub/r.dat", "");
  // The resource root is searched without the subfolder, so first/sub/r.dat does not count.
  EXPECT_EQ(FindResourceFile("r.dat", "sub"), "");
  // Runs from the weakest place to the strongest. Each new file must win over those planted before
  // it, so one loop checks the whole ranking.
  for (const std::string& folder : {root_ + "/installed/sub", root_ + "/installed", common_ + "/sub", common_,
                                    user_ + "/sub", user_, root_ + "/first"}) {
    WriteTestFile(folder + "/r.dat", "");
    EXPECT_EQ(FindResourceFile("r.dat", "sub"), (folder + "/r.dat").c_str());
  }
}

TEST_F(Resources, TheUsersLanguageCountsOnlyWithItsTranslationFile) {
  const ScopedEnvironment german("LC_ALL", "de_DE");
  EXPECT_EQ(CLocalisationInfo::Get().GetLanguage(), "en-US");
  EXPECT_EQ(CLocalisationInfo::Get().GetResourceLanguage(), "en");

  // The language is settled when the object is created; without this the new translation file
  // would go unnoticed.
  CLocalisationInfo::DestroyGlobal();
  WriteTestFile(user_ + "/Resources/de/i18n.dat", "");
  WriteTestFile(user_ + "/Resources/en-US/FooRc.dll", "");
  EXPECT_EQ(CLocalisationInfo::Get().GetResourceLanguage(), "de");
  // The language is now "de", but the library exists only under en-US and is found there.
  EXPECT_EQ(CLocalisationInfo::GetResourceLibraryPath("Foo"), (user_ + "/Resources/en-US/FooRc.dll").c_str());
}

TEST_F(Resources, FindsPluginsOfTheUserBeforeCommonOnes) {
  for (const std::string& path : {common_ + "/Plug/a.dll", user_ + "/Plug/b.DLL", user_ + "/Plug/sub/c.dll"}) {
    WriteTestFile(path, "");
  }
  std::vector<quillo_ustring> files = {"earlier"};
  // The result is the length of the whole list, "earlier" included, and not the two libraries
  // found. sub/c.dll is left out because subfolders are not searched.
  EXPECT_EQ(FindPluginLibraries("Plug", files), 3u);
  EXPECT_THAT(files,
              testing::ElementsAre("earlier", (user_ + "/Plug/b.DLL").c_str(), (common_ + "/Plug/a.dll").c_str()));
  // a.dll is found but is an empty file, which cannot be loaded.
  EXPECT_EQ(LoadLibraryByName("a", "Plug"), nullptr);
}

}  // namespace
}  // namespace quillo::utils
