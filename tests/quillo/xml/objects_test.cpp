#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_variant.h"
#include "tests/quillo/xml/xml_documents.h"

namespace quillo {
namespace {

/// Fails to write and to read itself, prefers a reference in the context "brief", and counts no references.
class Awkward : public IXMLSerializableObject {
 public:
  const XmlClassInfo& GetXMLClass() const override;
  bool WriteXML(IXMLOutput&) const override { return false; }
  bool ReadXML(IXMLInput&) override { return false; }
  bool WriteReference(IXMLOutput& output) const override { return output.WriteText("ref"); }
  bool WritesFullElement(const quillo_ustring& context) const override { return context != "brief"; }
  std::unique_ptr<IXMLSerializableObject> ReadReference(IXMLInput& input) override {
    int number = 0;
    if (input.ReadAttribute("uncounted", number)) return std::make_unique<Awkward>();
    return input.ReadAttribute("ref", number) ? std::make_unique<XmlVariant>(number) : nullptr;
  }
};

const XmlClassInfo kAwkwardClass("Awkward", "awkward", "urn:t", 0, 0, CreateXmlObject<Awkward>);

const XmlClassInfo& Awkward::GetXMLClass() const { return kAwkwardClass; }

TEST(XmlClassRegistry, TheLatestRecordOfAKeyWinsAndAnyRecordRemovesIt) {
  auto first = std::make_unique<XmlClassInfo>("A", "a", "urn:t", 0, 0, nullptr);
  const XmlClassInfo second("B", "a", "urn:t", 0, 0, nullptr);
  EXPECT_EQ(XmlClassRegistry::Get().Find("urn:t:a"), &second);
  EXPECT_EQ(XmlClassRegistry::Get().Find("urn:t:A"), nullptr);
  first.reset();
  EXPECT_EQ(XmlClassRegistry::Get().Find("urn:t:a"), nullptr);
}

TEST(XmlObjects, OnlyTheUnnamedWriteAsksTheObjectAndPassesOnItsAnswer) {
  const auto write = [](IXMLOutput& output) {
    const Awkward object;
    EXPECT_TRUE(output.WriteObject(nullptr));
    EXPECT_FALSE(output.WriteObject(nullptr, "a"));
    EXPECT_FALSE(output.WriteObject(&object));
    output.SetContext("brief");
    EXPECT_TRUE(output.WriteObject(&object));
    EXPECT_TRUE(output.WriteObject(&object, "named"));
  };
  EXPECT_EQ(Written(write, "urn:t"), R"(<r xmlns="urn:t"><awkward />ref<named /></r>)");
}

TEST(XmlObjects, ACreatedObjectIsHandedOverEvenIfItFailsOrIsReplaced) {
  const auto input = InRootOf(R"(<r xmlns="urn:t"><awkward ref="5"/></r>)");
  std::unique_ptr<IXMLSerializableObject> object;
  EXPECT_FALSE(input->ReadObject(object, kAwkwardClass));
  EXPECT_TRUE(dynamic_cast<Awkward*>(object.get()));
  ASSERT_TRUE(input->ReadAnyObject(object));
  EXPECT_EQ(dynamic_cast<XmlVariant&>(*object).AsInt(), 5);
  EXPECT_EQ(CurrentName(*input), "urn:t:r");
  EXPECT_FALSE(InRootOf(R"(<r xmlns="urn:unknown"><awkward/></r>)")->ReadAnyObject(object));
}

TEST(XmlObjects, AValueRefusesAnObjectWithoutAReferenceCount) {
  XmlVariant value;
  EXPECT_FALSE(value.ReadXML(*InRootOf(R"(<r xmlns="urn:t" type="13"><awkward uncounted="1"/></r>)")));
  EXPECT_TRUE(value.IsEmpty());
}

}  // namespace
}  // namespace quillo
