/*
 * Reads small XML documents through the input interface and checks values, navigation, namespaces
 * and the handling of malformed text. An input works as a cursor: it starts outside the root,
 * enters and leaves elements, and reads leaves and attributes of the place where it stands. Inputs
 * made from text report parse errors through a second interface, while those made from a file come
 * back null. The last tests feed deep, misleading and truncated documents, which must end in an
 * error.
 */
#include <cmath>
#include <vector>

#include "quillo/xml/namespace_conversion_map.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/test_folder.h"

namespace quillo {
namespace {

template <typename Number>
std::optional<Number> Leaf(const std::string& text) {
  Number number{};
  // A refused text shows as no value, which keeps it apart from a number that is really 0.
  if (!InRootOf("<r><a>" + text + "</a></r>")->ReadLeaf("a", number)) return std::nullopt;
  return number;
}

std::string Repeated(const std::string& text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

// The cast to a reference throws if the input lacks the error interface, so a missing interface
// cannot pass for a good parse.
bool Parses(const std::string& text) { return !dynamic_cast<IXMLError&>(*CreateXMLInputFromText(text)).HasError(); }

TEST(XmlInput, ScansNumbersAsTheCLibraryDoes) {
  EXPECT_EQ(Leaf<bool>("2"), true);
  EXPECT_EQ(Leaf<uint8_t>("300"), 44);
  EXPECT_EQ(Leaf<int32_t>(" +12px"), 12);
  // Narrow types take the low bits of the scanned value, so 2 to the power of 32 less 1 becomes -1
  // and 300 became 44. The 64-bit scan below stops at its limit instead.
  EXPECT_EQ(Leaf<int32_t>("4294967295"), -1);
  EXPECT_EQ(Leaf<uint32_t>("-1"), 4294967295u);
  EXPECT_EQ(Leaf<int64_t>("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(Leaf<uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Leaf<double>("+2.5,1"), 2.5);
  // Hexadecimal floats are read too: 1.5 times 2 to the power of 1.
  EXPECT_EQ(Leaf<double>("-0x1.8p1"), -3.0);
  EXPECT_EQ(Leaf<double>("-1e999"), -INFINITY);
  EXPECT_EQ(Leaf<float>("1e-999"), 0.0f);
  // Without a digit straight after at most one sign there is no number, and the read fails rather
  // than giving 0.
  for (const char* text : {"", "x", "-", "--1", "- 1"}) {
    EXPECT_EQ(Leaf<int32_t>(text), std::nullopt) << text;
    EXPECT_EQ(Leaf<double>(text), std::nullopt) << text;
  }
}

TEST(XmlInput, ReadsTextsAndAttributes) {
  const auto input =
      InRootOf(R"(<r ref="id12" day="2014-03-05" short="2014-3-05"><a>&amp;lt;&gt;&amp;amp;</a><b><!---->x</b></r>)");
  quillo_ustring text;
  EXPECT_TRUE(input->ReadLeaf("a", text));
  // After parsing, the less-than sign and the ampersand are still escaped once. Reading resolves
  // the first again but leaves the ampersand's escape.
  EXPECT_EQ(text, "<>&amp;");
  EXPECT_TRUE(input->ReadLeaf("b", text));
  // The empty comment in front of x hides it, yet the read succeeds.
  EXPECT_EQ(text, "");
  EXPECT_TRUE(input->ReadDateTimeAttribute("day", text));
  // The month has one digit, so the form is refused and the output keeps the earlier date. A
  // missing plain attribute differs: it empties the text below.
  EXPECT_FALSE(input->ReadDateTimeAttribute("short", text));
  EXPECT_EQ(text, "2014-03-05");
  EXPECT_FALSE(input->ReadAttribute("missing", text));
  EXPECT_EQ(text, "");

  uint32_t id = 0;
  EXPECT_TRUE(input->ReadReferenceAttribute("ref", id));
  EXPECT_FALSE(input->ReadReferenceAttribute("day", id));
  EXPECT_FALSE(input->ReadAttribute("missing", id));
  // Neither the malformed reference nor the missing attribute touched the number.
  EXPECT_EQ(id, 12u);
}

TEST(XmlInput, ReadsByteLists) {
  // An entry that is empty or no number counts as 0, 300 is cut to 44, and a trailing comma adds
  // no entry. The five-digit entry stops the reading with a failure, and the bytes before it are
  // kept.
  const struct {
    std::string text;
    bool result;
    std::vector<uint8_t> bytes;
  } cases[] = {{"1,,3", true, {1, 0, 3}}, {"300,x,", true, {44, 0}}, {"7,12345,8", false, {7}}, {"", true, {}}};
  for (const auto& list : cases) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(InRootOf("<r><a>" + list.text + "</a></r>")->ReadByteList("a", bytes), list.result) << list.text;
    EXPECT_EQ(bytes, list.bytes) << list.text;
  }
}

TEST(XmlInput, WalksChildrenAndSiblingsWithTheirOwnNamespaces) {
  const auto input = CreateXMLInputFromText(
      R"(<r xmlns="urn:u" xmlns:p="urn:v"><p:item n="1"/><q:own xmlns:q="urn:w"/><p:ITEM n="2"/><last/></r>)");
  quillo_ustring text;
  // Before the root is entered the cursor stands on no element, so there is nothing to move to or
  // read.
  EXPECT_FALSE(input->EnterFirstChild() || input->NextSibling() || input->ReadText(text));
  ASSERT_TRUE(input->EnterChild("urn:u:R"));
  // The root's default namespace is urn:u, but the items carry the prefix p and belong to urn:v.
  EXPECT_FALSE(input->EnterChild("urn:u:item"));

  ASSERT_TRUE(input->EnterChild("urn:w:own"));
  EXPECT_EQ(input->ToQualifiedName("urn:w:x"), "q:x");
  ASSERT_TRUE(input->NextSibling());
  // The prefix was declared on the element just left, so it is unknown here and comes back
  // unchanged.
  EXPECT_EQ(input->NamespaceForPrefix("q"), "q");
  input->LeaveElement();

  ASSERT_TRUE(input->EnterChild("urn:v:Item"));
  // Finds the second item past the element of another namespace between them, ignoring the case of
  // the name.
  EXPECT_TRUE(input->NextSibling("urn:v:item"));
  EXPECT_FALSE(input->NextSibling("urn:v:item"));
  // The failed search left the cursor on the second item, as its attribute shows.
  EXPECT_TRUE(input->ReadAttribute(":n", text));
  EXPECT_EQ(text, "2");
  EXPECT_TRUE(input->NextSibling());
  EXPECT_EQ(CurrentName(*input), "urn:u:last");
  // The xml prefix is bound by the XML standard itself and needs no declaration in the document.
  EXPECT_EQ(input->ToExpandedName("xml:lang"), "http://www.w3.org/XML/1998/namespace:lang");
}

TEST(XmlInput, KeepsTheFirstConversionOfAUriAndIgnoresEmptyOnes) {
  const auto input = CreateXMLInputFromText(R"(<r xmlns="urn:old" xmlns:p="urn:kept"/>)");
  input->SetNamespaceConversions({{"urn:old", "urn:new"}, {"urn:kept", ""}});
  // The second call adds to the first instead of replacing it, so the URI keeps its first target,
  // urn:new.
  input->SetNamespaceConversions({{"urn:old", "urn:other"}});
  ASSERT_TRUE(input->EnterChild("urn:new:r"));
  EXPECT_EQ(input->NamespaceForPrefix("p"), "urn:kept");
}

TEST(NamespaceConversionMaps, LeadOlderUrisToCanonicalOnes) {
  const NamespaceConversions& table = brixelon::BrixelonNamespaceConversionMap::Get();
  EXPECT_EQ(QuilloNamespaceConversionMap::Get().size(), 14u);
  EXPECT_EQ(table.size(), 29u);
  const quillo_ustring material = "http://brixelon.example.com/schemas/brixelon/1.0/material";
  EXPECT_EQ(table.at("http://brixelon.example.net/schemas/brixelon/1.0/material"), material);
  EXPECT_EQ(table.at("http://brixelon.example.org/schemas/quillo/material"), material);
  EXPECT_FALSE(table.contains(NamespaceUri(XmlNamespace::kStyleDocumentProperties)));
  // Each canonical URI is also a key that leads to itself, so converting a converted URI changes
  // nothing.
  for (const auto& [accepted, canonical] : table) EXPECT_EQ(table.at(canonical), canonical);

  brixelon::BrixelonNamespaceConversionMap::DestroyGlobal();
  // The map is asked for anew, because table is a reference obtained before the destroying call.
  EXPECT_EQ(brixelon::BrixelonNamespaceConversionMap::Get().size(), 29u);
}

TEST(XmlInput, AFileKeepsItsWhiteSpaceWithPlainLineEnds) {
  // The byte order mark disappears, and both a CR LF pair and a lone CR become one line feed,
  // while the spaces at either end of the text stay.
  WriteTestFile("good.xml", "\xEF\xBB\xBF<r>  \xC3\xA9\r\n\r\nb\r </r>\r\n");
  quillo_ustring text;
  const auto input = CreateXMLInputFromFile("good.xml");
  ASSERT_TRUE(input && input->ReadLeaf("r", text));
  EXPECT_EQ(text, u"  é\n\nb\n ");

  WriteTestFile("bad.xml", "<r><a></r>");
  WriteTestFile("empty.xml", "");
  for (const char* path : {"bad.xml", "empty.xml", "missing.xml"}) EXPECT_FALSE(CreateXMLInputFromFile(path)) << path;
}

TEST(XmlInput, TellsWhereParsingStopped) {
  // The first text fails at the wrong end tag on its third line, the second at the end of its only
  // line.
  for (const auto& [text, expected_line] : {std::pair{"<r>\n\n  <a></b></r>", 3}, {"<r>", 1}}) {
    quillo_ustring description;
    int line = 0, column = 0;
    dynamic_cast<IXMLError&>(*CreateXMLInputFromText(text)).GetError(0, &description, &line, &column);
    EXPECT_FALSE(description.IsEmpty());
    EXPECT_EQ(line, expected_line);
    EXPECT_GE(column, 1);
  }
}

TEST(XmlInput, BoundsTheNestingAndNothingElse) {
  // One empty element sits inside depth - 1 open ones, which makes exactly the given depth.
  const auto nested = [](int depth) { return Repeated("<a>", depth - 1) + "<a/>" + Repeated("</a>", depth - 1); };
  EXPECT_TRUE(Parses(nested(kMaxXmlDepth)));
  EXPECT_FALSE(Parses(nested(kMaxXmlDepth + 1)));
  // Tag-like text in attributes, comments and CDATA must not count as an opening, nor may an end
  // tag with a space be missed: either would add a level at each of the 1000 repeats.
  EXPECT_TRUE(Parses("<r>" + Repeated("<a b='<c>'/><a>t</a ><!--<a>--><![CDATA[<a>]]><?a?>", 1000) + "</r>"));
}

TEST(XmlInput, SurvivesNestingThatHidesBehindFalseEndTags) {
  // Every piece opens one real element and also holds something that resembles its end, so a count
  // that trusts the look of the text would stay low while the nesting reaches 100000.
  for (const char* level : {"<a>", "<a b='/>'>", "<a><!--</a>-->", "<a><![CDATA[</a>]]>", "<a>&#x</a>x41;",
                            "<a>\xF0</a>", "<a b='\xC3'/>'>", "<a><?xml version='></a>'?>"}) {
    for (const std::string_view start : {std::string_view(), kXmlDeclaration}) {
      EXPECT_FALSE(Parses(std::string(start) + "<r>" + Repeated(level, 100'000))) << level;
    }
  }
}

TEST(XmlInput, SurvivesEveryTruncation) {
  const std::string text =
      std::string(kXmlDeclaration) + "<r a='\xF0\x9F\x98\x80&#x41;'>\xEF\xBB\xBF\xE2\x82\xAC<![CDATA[x]]><!--c--></r>";
  // Begins once at least the start of the root tag is there, and leaves out the full text, which
  // is no truncation. The cuts also fall inside the four-byte character, the character reference
  // and the CDATA mark.
  for (size_t length = kXmlDeclaration.size() + 2; length < text.size(); ++length) {
    EXPECT_FALSE(Parses(text.substr(0, length))) << length;
  }
  for (size_t length = 0; length < kXmlDeclaration.size(); ++length) {
    // Within the declaration only the lack of a root is required, not a reported error.
    EXPECT_FALSE(CreateXMLInputFromText(text.substr(0, length))->EnterChild("r")) << length;
  }
}

}  // namespace
}  // namespace quillo
