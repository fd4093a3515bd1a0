#include <cmath>

#include "quillo/xml/namespace_conversion_map.h"
#include "quillo/xml/xml_variant.h"
#include "tests/quillo/xml/xml_documents.h"

namespace quillo {
namespace {

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

TEST(XmlVariant, ConvertsBetweenNumbers) {
  EXPECT_EQ(XmlVariant(static_cast<char>(200)).AsInt(), 200);
  EXPECT_EQ(XmlVariant(uint16_t{65534}).AsInt(), -2);
  EXPECT_EQ(XmlVariant(70000).AsShort(), 4464);
  EXPECT_EQ(XmlVariant(XmlVariant::Long{-1}).AsInt64(), -1);
  EXPECT_EQ(XmlVariant((int64_t{1} << 32) + 5).AsLong(), 5);
  EXPECT_EQ(XmlVariant(-2.7).AsInt(), -2);
  EXPECT_EQ(XmlVariant(4294967301.5).AsInt(), 5);
  EXPECT_EQ(XmlVariant(1e19).AsUInt64(), 10'000'000'000'000'000'000u);
  EXPECT_EQ(XmlVariant(NAN).AsInt(), 0);
  EXPECT_TRUE(XmlVariant(NAN).AsBool() && XmlVariant(0.5).AsBool() && XmlVariant(true).AsBool());
  for (const XmlVariant& value : {XmlVariant(), XmlVariant("1"), XmlVariant(utils::CLocalTime(1))}) {
    EXPECT_FALSE(value.AsBool());
    EXPECT_EQ(value.AsDouble(), 0);
  }
  EXPECT_EQ(XmlVariant(true).AsInt(), 0);
}

TEST(XmlVariant, EveryNumberHasAFloatingForm) {
  struct Case {
    const char* kind;
    XmlVariant value;
    double as_double;
    float as_float;
  };
  const Case cases[] = {
      {"char", XmlVariant(static_cast<char>(200)), 200, 200},
      {"short", XmlVariant(int16_t{-3}), -3, -3},
      {"int", XmlVariant(16777217), 16777217, 16777216},
      {"long", XmlVariant(XmlVariant::Long{-70000}), -70000, -70000},
      {"float", XmlVariant(1.5f), 1.5, 1.5f},
      {"double", XmlVariant(0.1), 0.1, 0.1f},
      {"int64", XmlVariant(int64_t{1} << 40), 1099511627776.0, 1099511627776.0f},
      {"bool", XmlVariant(true), 0, 0},
      {"point", XmlVariant(CPoint3d(1, 2, 3)), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.AsDouble(), c.as_double) << c.kind;
    EXPECT_EQ(c.value.AsFloat(), c.as_float) << c.kind;
  }
}

TEST(XmlVariant, TimesAndTextsComeOnlyFromTheirKinds) {
  utils::CLocalTime time(77);
  XmlVariant(utils::CLocalTime(86400)).GetTime(time);
  EXPECT_EQ(time.GetSeconds(), 86400);
  XmlVariant(int64_t{3600}).GetTime(time);
  EXPECT_EQ(time.GetSeconds(), 3600);
  XmlVariant(2.5).GetTime(time);
  EXPECT_EQ(time.GetSeconds(), 0);

  quillo_ustring text(u"untouched");
  EXPECT_FALSE(XmlVariant(5).GetString(text));
  EXPECT_EQ(text, quillo_ustring(u"untouched"));
  EXPECT_TRUE(XmlVariant("words").GetString(text));
  EXPECT_EQ(text, quillo_ustring(u"words"));
  EXPECT_TRUE(XmlVariant(5).GetString().IsEmpty());
}

TEST(XmlVariant, AHeldTextIsSharedByReference) {
  auto* holder = new SharedString(u"shared");
  {
    XmlVariant value;
    value.SetString(holder);
    value.SetString(holder);
    const XmlVariant copy = value;  // NOLINT(performance-unnecessary-copy-initialization): the copy holds a reference
    EXPECT_EQ(&copy.GetString(), &holder->GetText());
    EXPECT_EQ(value, XmlVariant("shared"));
    // Ours, the value's and the copy's, and the one taken here.
    EXPECT_EQ(holder->AddRef(), 4);
    EXPECT_EQ(holder->Release(), 3);
    value.SetString(static_cast<SharedString*>(nullptr));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(holder->AddRef(), 3);
    EXPECT_EQ(holder->Release(), 2);
  }
  EXPECT_EQ(holder->Release(), 0);
}

TEST(XmlVariant, EqualityNeedsOneKindAndAValue) {
  EXPECT_NE(XmlVariant(), XmlVariant());
  EXPECT_NE(XmlVariant(1), XmlVariant(XmlVariant::Long{1}));
  EXPECT_NE(XmlVariant(NAN), XmlVariant(NAN));
  EXPECT_NE(XmlVariant("a"), XmlVariant("A"));
  EXPECT_NE(XmlVariant(new XmlVariant(1)), XmlVariant(new XmlVariant(1)));
  EXPECT_EQ(XmlVariant(CPoint3d(1, 2, 3)), XmlVariant(CPoint3d(1.0005, 2, 3)));
}

TEST(XmlVariant, SharesItsObjectAndMayBeAssignedFromWithinIt) {
  auto* inner = new XmlVariant(CPoint3d(1, 2, 3));
  XmlVariant outer(inner);
  outer.SetObject(inner);
  {
    const XmlVariant copy = outer;  // NOLINT(performance-unnecessary-copy-initialization): the copy holds a reference
    EXPECT_EQ(inner->GetRefCount(), 2);
  }
  outer = *inner;
  EXPECT_EQ(outer, XmlVariant(CPoint3d(1, 2, 3)));
  EXPECT_EQ(outer.GetRefCount(), 0);

  outer = "text";
  EXPECT_EQ(&XmlVariant(outer).GetString(), &outer.GetString());
  outer.SetObject(nullptr);
  EXPECT_TRUE(outer.IsEmpty());
}

TEST(XmlVariant, EachKindHasItsFormAndReadsBack) {
  const std::pair<XmlVariant, std::string> cases[] = {
      {XmlVariant(true), R"(<r type="1">1</r>)"},
      {XmlVariant(uint8_t{200}), R"(<r type="2">200</r>)"},
      {XmlVariant(int16_t{-2}), R"(<r type="3">-2</r>)"},
      {XmlVariant(4294967295u), R"(<r type="4">-1</r>)"},
      {XmlVariant(XmlVariant::Long{9}), R"(<r type="5">9</r>)"},
      {XmlVariant(0.1f), R"(<r type="6">0.1</r>)"},
      {XmlVariant(0.1), R"(<r type="7">0.1</r>)"},
      {XmlVariant(""), R"(<r type="8"></r>)"},
      {XmlVariant(CPoint3d(1, 2.5, -3)), R"(<r type="9"><point3d x="1" y="2.5" z="-3" /></r>)"},
      {XmlVariant(CVector3d(3, 0, 4)), R"(<r type="10"><vector3d x="3" y="0" z="4" /></r>)"},
      {XmlVariant(CUnitVector3d(3, 0, 4)), R"(<r type="11"><unitVector3d x="0.6" y="0" z="0.8" /></r>)"},
      {XmlVariant(CTransformation::Translation({7, 8, 9})),
       R"(<r type="12"><transform m0="1" m1="0" m2="0" m3="0" m4="0" m5="1" m6="0" m7="0" m8="0" m9="0" m10="1" )"
       R"(m11="0" m12="7" m13="8" m14="9" m15="1" /></r>)"},
      {XmlVariant(utils::CLocalTime(5'000'000'000)), R"(<r type="14">5000000000</r>)"},
      {XmlVariant(int64_t{-5'000'000'000}), R"(<r type="15">-5000000000</r>)"}};
  for (const auto& kind : cases) {
    EXPECT_EQ(Written([&](IXMLOutput& output) { kind.first.WriteXML(output); }), kind.second);
    XmlVariant read("earlier");
    EXPECT_TRUE(read.ReadXML(*InRootOf(kind.second)));
    EXPECT_EQ(read, kind.first) << kind.second;
  }
}

TEST(XmlVariant, WhatCannotBeReadLeavesItEmpty) {
  const std::pair<const char*, bool> cases[] = {
      {"<r>1</r>", false},          {"<r type='0'/>", true},  {"<r type='99'>1</r>", true},
      {"<r type='4'>x</r>", false}, {"<r type='9'/>", false}, {"<r type='12'><transform m0='1'/></r>", false},
      {"<r type='13'/>", false},    {"<r type='14'/>", false}};
  for (const auto& [document, result] : cases) {
    XmlVariant value("earlier");
    EXPECT_EQ(value.ReadXML(*InRootOf(document)), result) << document;
    EXPECT_TRUE(value.IsEmpty()) << document;
  }
}

TEST(XmlVariant, ANestedValueIsRecreatedFromTheCanonicalAndTheFormerHost) {
  const XmlVariant outer(new XmlVariant(7));
  const std::string canonical = Written([&](IXMLOutput& output) { outer.WriteXML(output); });
  EXPECT_EQ(canonical, R"(<r type="13" xmlns:n0="http://brixelon.example.com/schemas/1.0/types">)"
                       R"(<n0:variant type="4">7</n0:variant></r>)");
  const std::string former =
      "<r type='13'><variant xmlns='http://brixelon.example.org/schemas/quillo/types' type='4'>7</variant></r>";
  for (const std::string& document : {canonical, former}) {
    const auto input = InRootOf(document);
    input->SetNamespaceConversions(QuilloNamespaceConversionMap::Get());
    XmlVariant read;
    ASSERT_TRUE(read.ReadXML(*input));
    EXPECT_EQ(dynamic_cast<XmlVariant&>(*read.GetObject()), XmlVariant(7));
    EXPECT_EQ(read.GetObject()->GetRefCount(), 1);
  }
}

}  // namespace
}  // namespace quillo
