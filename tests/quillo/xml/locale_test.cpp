#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>

#include "quillo/xml/namespace_conversion_map.h"
#include "quillo/xml/xml_variant.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_folder.h"

namespace quillo {
namespace {

constexpr char kCommaLocale[] = "de_DE.UTF-8";

/// Runs the test under a locale whose decimal separator is a comma, built from the system's locale sources into
/// the test's folder, and puts the former locale back at its end.
class UnderADecimalComma : public testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = (TestFolder() / "locales").string();
    std::filesystem::create_directory(folder);
    const std::string build = "localedef -i de_DE -f UTF-8 '" + folder + "/" + kCommaLocale + "' 2>/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << "the de_DE locale sources are missing";
    path_.emplace("LOCPATH", folder);
    former_ = std::locale::global(std::locale(kCommaLocale));
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
  }
  void TearDown() override { std::locale::global(former_); }

  std::optional<ScopedEnvironment> path_;
  std::locale former_;
};

TEST_F(UnderADecimalComma, NumbersUseAPointAndTheLocaleStaysAsItWas) {
  EXPECT_EQ(XmlText(1.0 / 3).Utf8(), "0.3333333333333");
  const std::string written = Written([](IXMLOutput& output) {
    output.WriteLeaf("urn:v:a", 2.5);
    output.WriteLeaf("urn:w:b", 1234567);
  });
  EXPECT_EQ(written, R"(<r xmlns:n0="urn:v" xmlns:n1="urn:w"><n0:a>2.5</n0:a><n1:b>1234567</n1:b></r>)");

  const auto input = InRootOf(written);
  double number = 0;
  EXPECT_TRUE(input->ReadLeaf("urn:v:a", number));
  EXPECT_EQ(number, 2.5);

  const auto former_host = InRootOf(
      "<r type='13'><variant xmlns='http://brixelon.example.org/schemas/quillo/types' type='7'>2.5</variant></r>");
  former_host->SetNamespaceConversions(QuilloNamespaceConversionMap::Get());
  XmlVariant read;
  ASSERT_TRUE(read.ReadXML(*former_host));
  ASSERT_NE(read.GetObject(), nullptr);
  EXPECT_EQ(dynamic_cast<XmlVariant&>(*read.GetObject()), XmlVariant(2.5));

  EXPECT_EQ(std::locale().name(), kCommaLocale);
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), kCommaLocale);
  EXPECT_EQ(*std::localeconv()->decimal_point, ',');
}

}  // namespace
}  // namespace quillo
