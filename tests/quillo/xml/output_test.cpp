#include <array>
#include <filesystem>

#include "quillo/utils/trace.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/test_folder.h"

namespace quillo {
namespace {

TEST(XmlOutput, FormatsEachKindOfValue) {
  const std::pair<XmlText, std::string> cases[] = {{true, "1"},
                                                   {static_cast<char>(200), "200"},
                                                   {int16_t{-2}, "-2"},
                                                   {4294967295u, "4294967295"},
                                                   {INT64_MIN, "-9223372036854775808"},
                                                   {0.1, "0.1"},
                                                   {1.0 / 3, "0.3333333333333"},
                                                   {1.0f / 3, "0.3333333"},
                                                   {1e13, "1e+13"},
                                                   {-2.5e-5, "-2.5e-05"},
                                                   {u"é", "\xC3\xA9"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(text.Utf8(), expected);
}

TEST(XmlOutput, BuildsElementsLeavesAndAttributesOnOneLine) {
  const std::string document = Written([](IXMLOutput& output) {
    EXPECT_FALSE(output.BeginElement("refused", static_cast<const char*>(nullptr)));
    EXPECT_TRUE(output.BeginElement("a", ""));
    output.SetAttribute("v", 1);
    output.SetAttribute("v", "<2>");
    output.EndElement("another name");
    output.WriteLeaf("b", "");
    output.WriteByteList("c", std::array<uint8_t, 3>{1, 22, 255});
    output.SetReferenceAttribute("ref", 7);
    output.EndElement("r");
    EXPECT_FALSE(output.BeginElement("late"));
    EXPECT_FALSE(output.WriteString("late"));
    output.SetAttribute("urn:late:a", 1);
    output.WriteLeaf("late", 1);
    output.EndElement("r");
  });
  EXPECT_EQ(document, R"(<r ref="id7"><a v="&lt;2&gt;" /><b></b><c>1,22,255</c></r>)");
}

TEST(XmlOutput, DeclaresUnknownNamespacesOnTheCurrentElement) {
  const auto write = [](IXMLOutput& output) {
    for (const char* name : {"urn:u:a", "urn:v:b", "urn:v:c", "urn:w:d", ":images", "urn:x:e"})
      output.WriteLeaf(name, 1);
    output.SetAttribute(ExpandedName(kXmlNamespaceName, "lang"), "en");
  };
  EXPECT_EQ(Written(write, "urn:u", "p"),
            R"(<p:r xmlns="urn:u" xmlns:p="urn:u" xmlns:n0="urn:v" xmlns:n1="urn:w" xmlns:n3="urn:x" xml:lang="en">)"
            "<p:a>1</p:a><n0:b>1</n0:b><n0:c>1</n0:c><n1:d>1</n1:d><images>1</images><n3:e>1</n3:e></p:r>");
}

TEST(XmlOutput, ABindingEndsWithItsElement) {
  const auto write = [](IXMLOutput& output) {
    output.BeginElement("a");
    output.SetAttribute("urn:v:x", 1);
    output.EndElement("a");
    output.WriteLeaf("urn:v:b", 2);
  };
  EXPECT_EQ(Written(write), R"(<r xmlns:n1="urn:v"><a xmlns:n0="urn:v" n0:x="1" /><n1:b>2</n1:b></r>)");
}

TEST(XmlOutput, TextsThatLookLikeMarkupComeBackUnchanged) {
  for (const char* text : {"a&#x41;b", "&#x\"/><evil a=\";", "&#x", "&#x&#x", "\"'&amp;<\xC3\xA9>\n!"}) {
    const auto input = InRootOf(Written([&](IXMLOutput& output) {
      output.SetAttribute("a", text);
      output.WriteLeaf("b", text);
    }));
    quillo_ustring attribute, leaf;
    EXPECT_TRUE(input->ReadAttribute("a", attribute) && input->ReadLeaf("b", leaf));
    EXPECT_EQ(attribute, text);
    EXPECT_EQ(leaf, text);
  }
}

TEST(XmlOutput, SavesAnIndentedFileOrReportsThatItCannot) {
  auto output = CreateXMLOutputToFile(u"é.xml", "r", "", "");
  output->WriteLeaf("a", "b");
  DestroyXMLOutput(&output);
  EXPECT_EQ(ReadTestFile("\xC3\xA9.xml"), std::string(kXmlDeclaration) + "\n<r>\n    <a>b</a>\n</r>\n");

  utils::OpenTraceLogs(nullptr, "errors.log");
  CreateXMLOutputToFile("missing/a.xml", "r", "", "");
  EXPECT_NE(ReadTestFile("errors.log").find("Error: Unable to write file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

}  // namespace
}  // namespace quillo
