/*
 * Writes the attribute dictionaries of one entity as XML, reads them onto a second and compares
 * names, kinds and values. Other tests feed handmade documents with wrong counts, bad numbers or
 * absent elements to the reader. Besides the values, the tests watch the reader's position: after
 * a read it has to be back on the root element, whatever was skipped, so that a caller can go on
 * from there. The last test covers the power-of-two checks on their own.
 */
#include "model/entity/attribute_dictionaries_xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_recording.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/typed_value.h"
#include "quillo/xml/xml_namespaces.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/geometry_matchers.h"

namespace {

using quillo::ReadAttributeDictionariesXML;
using quillo::WriteAttributeDictionariesXML;
using quillo::mfc::ScopedSaveVersion;
using utils::ValueType;

/// The dictionaries of an entity, written and read back onto another.
class DictionariesXml : public testing::Test {
 protected:
  // Declared first, so recording is off before the entities are created and until after they are
  // destroyed.
  ScopedUndoRecording recording_{false};

  // Needs an entity that has an attribute container, which it dereferences without a check; add a
  // dictionary first.
  std::string Write(const CEntity& entity) {
    return Written(
        [&](quillo::IXMLOutput& output) { WriteAttributeDictionariesXML(output, *entity.GetAttributeContainer()); });
  }

  /// Reads from inside the root, and checks that the reader ends there.
  bool Read(const std::string& document, CEntity& entity) {
    const auto input = InRootOf(document);
    const bool result = ReadAttributeDictionariesXML(*input, entity);
    // Documents passed in must therefore have r as their root. The position is checked for failed
    // reads too.
    EXPECT_EQ(CurrentName(*input), quillo_ustring("r"));
    return result;
  }

  // Null when the entity has no container or the attribute at the index is not a named dictionary,
  // so tests assert the result before using it.
  static CAttributeNamed* Dictionary(const CEntity& entity, int index) {
    const CAttributeContainer* container = entity.GetAttributeContainer();
    return container ? DynamicDownCast<CAttributeNamed>(container->GetAt(index)) : nullptr;
  }

  // These own the entities; the references below are shorthand for them and so must be declared
  // after them.
  EntityPtr<CEntity> source_{new CEntity};
  EntityPtr<CEntity> target_{new CEntity};
  CEntity& source = *source_;
  CEntity& target = *target_;
};

TEST_F(DictionariesXml, ValuesComeBackInTheKindsTheyAreReadAs) {
  auto* dictionary = new CAttributeNamed(u"Values");
  source.AddAttribute(dictionary);
  const CColor opaque(10, 20, 30, 255);
  // Stored as a byte but read back as an int: the number 200 survives, the narrower type does not.
  dictionary->SetValue(u"byte", CTypedValue::FromStoredByte(200));
  // Set with the type number 13 and read back as kDouble, with the value 2.5 unchanged.
  dictionary->SetValue(u"other double", CTypedValue::FromStoredDouble(static_cast<ValueType>(13), 2.5));
  dictionary->SetValue(u"array", CTypedValue(std::vector<CTypedValue>{CTypedValue(1)}));
  dictionary->SetValue(u"colour", CTypedValue(opaque));
  // Five thousand million seconds exceed 32 bits, whose unsigned limit is 4,294,967,295, so a
  // narrower number on the way would change the value.
  dictionary->SetValue(u"time", CTypedValue(utils::CLocalTime(5'000'000'000)));
  dictionary->SetValue(u"text", CTypedValue(u"Oak"));
  dictionary->SetValue(u"point", CTypedValue(CPoint3d(1, 2, 3)));
  dictionary->SetValue(u"flag", CTypedValue(true));
  dictionary->SetValue(u"ratio", CTypedValue(0.125));

  const std::string written = Write(source);
  // A colour is written as the decimal number of its word.
  EXPECT_THAT(written, testing::HasSubstr(std::to_string(opaque.GetWord())));
  ASSERT_TRUE(Read(written, target));
  const CAttributeNamed* read = Dictionary(target, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetName(), quillo_ustring(u"Values"));
  EXPECT_EQ(read->GetValue(u"byte").GetType(), ValueType::kInt);
  EXPECT_EQ(read->GetValue(u"byte").GetInt(), 200);
  EXPECT_EQ(read->GetValue(u"other double").GetType(), ValueType::kDouble);
  EXPECT_EQ(read->GetValue(u"other double").GetDouble(), 2.5);
  EXPECT_TRUE(read->GetValue(u"array").IsEmpty());
  // The array's content is not kept, but its key is. An empty value alone would not prove that,
  // hence the count of entries.
  EXPECT_EQ(read->GetEntries().count(u"array"), 1u);
  EXPECT_EQ(read->GetValue(u"colour").GetColor(), opaque);
  utils::CLocalTime time;
  EXPECT_TRUE(read->GetValue(u"time").TryGetTime(time));
  EXPECT_EQ(time.GetSeconds(), 5'000'000'000);
  EXPECT_EQ(read->GetValue(u"text").GetString(), quillo_ustring(u"Oak"));
  CPoint3d point;
  EXPECT_TRUE(read->GetValue(u"point").TryGetPoint(point));
  EXPECT_EQ(point, CPoint3d(1, 2, 3));
  EXPECT_TRUE(read->GetValue(u"flag").GetBool());
  EXPECT_EQ(read->GetValue(u"ratio").GetDouble(), 0.125);
}

TEST_F(DictionariesXml, DynamicAttributesAreLeftOutBefore7000) {
  source.AddAttribute(new CAttributeNamed(u"dynamic_attributes"));
  source.AddAttribute(new CAttributeNamed(u"Other"));
  {
    const ScopedSaveVersion version(6000);
    // The count has to drop along with the dictionary that is left out: two are attached, one is
    // written, and the element says 1.
    EXPECT_THAT(Write(source), testing::HasSubstr(R"(count="1")"));
  }
  const ScopedSaveVersion version(7000);
  ASSERT_TRUE(Read(Write(source), target));
  // A second entry shows that both were read, and the first is the one that version 6000 omits.
  ASSERT_NE(Dictionary(target, 1), nullptr);
  EXPECT_EQ(Dictionary(target, 0)->GetName(), quillo_ustring(u"dynamic_attributes"));
}

TEST_F(DictionariesXml, CountsThatDisagreeWithTheChildrenLeaveTheReaderWhereItWas) {
  const std::string uri = quillo::NamespaceUri(quillo::XmlNamespace::kTypes).ToUTF8();
  // The children stay the same, A with the keys x and y and B with none; only the two announced
  // counts vary.
  const auto document = [&](const char* dictionaries_count, const char* keys_count) {
    return "<r xmlns:t=\"" + uri + "\"><t:AttributeDictionaries count=\"" + dictionaries_count +
           "\"><t:AttributeDictionary name=\"A\" count=\"" + keys_count +
           "\"><t:Attribute key=\"x\" type=\"4\">1</t:Attribute><t:Attribute key=\"y\" type=\"4\">2</t:Attribute>"
           "</t:AttributeDictionary><t:AttributeDictionary name=\"B\" count=\"0\"/></t:AttributeDictionaries></r>";
  };
  struct Case {
    const char* dictionaries_count;
    const char* keys_count;
    int dictionaries;
    size_t keys;
  };
  // Counts of 3 and 5 exceed what is there, so reading ends with the 2 dictionaries and 2 keys
  // that exist. Counts of 1 and 1 stop after A and its key x, and the rest is passed over.
  for (const Case& test : {Case{"3", "5", 2, 2}, Case{"1", "1", 1, 1}, Case{"2", "2", 2, 2}}) {
    SCOPED_TRACE(test.dictionaries_count);
    // A new entity for each case, so that dictionaries from an earlier one are not counted again.
    EntityPtr<CEntity> entity(new CEntity);
    EXPECT_TRUE(Read(document(test.dictionaries_count, test.keys_count), *entity));
    ASSERT_NE(entity->GetAttributeContainer(), nullptr);
    EXPECT_EQ(entity->GetAttributeContainer()->GetCount(), test.dictionaries);
    EXPECT_EQ(Dictionary(*entity, 0)->GetEntries().size(), test.keys);
  }
}

TEST_F(DictionariesXml, ABadNumberGivesAnEmptyValueAndAMissingCoordinateItsDefault) {
  const std::string uri = quillo::NamespaceUri(quillo::XmlNamespace::kTypes).ToUTF8();
  // The read as a whole succeeds despite the number that cannot be parsed; that attribute keeps
  // its key and gets an empty value.
  ASSERT_TRUE(Read("<r xmlns:t=\"" + uri +
                       "\"><t:AttributeDictionaries count=\"1\"><t:AttributeDictionary name=\"A\" count=\"3\">"
                       "<t:Attribute key=\"n\" type=\"4\">abc</t:Attribute>"
                       "<t:Attribute key=\"t\" type=\"9\">-5000000000</t:Attribute>"
                       "<t:Attribute key=\"u\" type=\"19\"><unitVector x=\"1\"/></t:Attribute>"
                       "</t:AttributeDictionary></t:AttributeDictionaries></r>",
                   target));
  const CAttributeNamed* read = Dictionary(target, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetEntries().count(u"n"), 1u);
  EXPECT_TRUE(read->GetValue(u"n").IsEmpty());
  utils::CLocalTime time;
  EXPECT_TRUE(read->GetValue(u"t").TryGetTime(time));
  EXPECT_EQ(time.GetSeconds(), -5'000'000'000);
  CUnitVector3d direction;
  EXPECT_TRUE(read->GetValue(u"u").TryGetUnitVector(direction));
  // Only x is given. The missing y becomes 0 and the missing z becomes 1, which gives the
  // direction of (1, 0, 1).
  EXPECT_EQ(direction, CUnitVector3d(1, 0, 1));
}

TEST_F(DictionariesXml, AbsentElementsAreNoErrorButAMissingCountIs) {
  // Without the element the read succeeds and leaves the entity untouched, without even an empty
  // container.
  EXPECT_TRUE(Read("<r/>", target));
  EXPECT_EQ(target.GetAttributeContainer(), nullptr);
  const std::string uri = quillo::NamespaceUri(quillo::XmlNamespace::kTypes).ToUTF8();
  EXPECT_FALSE(Read("<r xmlns:t=\"" + uri + "\"><t:AttributeDictionaries/></r>", target));
}

TEST_F(DictionariesXml, NumbersAndGeometryKeepTheirKinds) {
  auto* dictionary = new CAttributeNamed(u"Geometry");
  source.AddAttribute(dictionary);
  // Combines a turn about an axis that misses the origin with a scaling, so the matrix has
  // translation, rotation and scale to lose.
  const CTransformation placement =
      CTransformation::Rotation(CPoint3d(1, 2, 3), CVector3d(0, 0, 1), 0.5) * CTransformation::UniformScaling(2);
  CTypedValue small;
  // Set through the typed setters so that the values really are a short and a float; the type
  // checks below depend on it.
  small.SetShort(-12);
  CTypedValue single;
  single.SetFloat(0.75f);
  dictionary->SetValue(u"short", small);
  dictionary->SetValue(u"float", single);
  dictionary->SetValue(u"vector", CTypedValue(CVector3d(0, -4, 2.5)));
  dictionary->SetValue(u"direction", CTypedValue(CUnitVector3d(0, 3, 4)));
  dictionary->SetValue(u"placement", CTypedValue(placement));

  ASSERT_TRUE(Read(Write(source), target));
  const CAttributeNamed* read = Dictionary(target, 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetValue(u"short").GetType(), ValueType::kShort);
  EXPECT_EQ(read->GetValue(u"short").GetShort(), -12);
  EXPECT_EQ(read->GetValue(u"float").GetType(), ValueType::kFloat);
  EXPECT_EQ(read->GetValue(u"float").GetFloat(), 0.75f);
  CVector3d vector;
  EXPECT_TRUE(read->GetValue(u"vector").TryGetVector(vector));
  EXPECT_EQ(vector, CVector3d(0, -4, 2.5));
  CUnitVector3d direction;
  EXPECT_TRUE(read->GetValue(u"direction").TryGetUnitVector(direction));
  // The components 0, 3 and 4 have length 5, so the unit vector is (0, 0.6, 0.8). The tolerance
  // allows for rounding in the division and in the text.
  EXPECT_TRUE(direction.IsEqual(CUnitVector3d(0, 0.6, 0.8), 1e-12));
  CTransformation transformation;
  EXPECT_TRUE(read->GetValue(u"placement").TryGetTransformation(transformation));
  EXPECT_TRUE(transformation.IsEqual(placement));
  // This point lies 1 away from the axis through (1, 2, 3), so the rotation moves it; a point on
  // the axis would not show a lost rotation.
  EXPECT_THAT(transformation * CPoint3d(2, 2, 3), PointNear(placement * CPoint3d(2, 2, 3), 1e-9));
}

TEST_F(DictionariesXml, OneDictionaryIsReadFromItsParentOrInPlaceAndTheReaderMovesOn) {
  const std::string uri = quillo::NamespaceUri(quillo::XmlNamespace::kTypes).ToUTF8();
  const auto input = InRootOf("<r xmlns:t=\"" + uri +
                              "\"><t:AttributeDictionary name=\"A\" count=\"1\">"
                              "<t:Attribute key=\"x\" type=\"4\">1</t:Attribute></t:AttributeDictionary>"
                              "<t:AttributeDictionary name=\"B\" count=\"0\"/></r>");
  // The reader starts in the parent and has to step down to the first dictionary by itself. The
  // pointer takes over the dictionary that is returned.
  const EntityPtr<CAttributeNamed> first(quillo::ReadAttributeDictionaryXML(*input));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), quillo_ustring(u"A"));
  EXPECT_EQ(first->GetValue(u"x").GetInt(), 1);
  // Now on the second dictionary, which is read in place; after the last the reader is back in the parent.
  const EntityPtr<CAttributeNamed> second(quillo::ReadAttributeDictionaryXML(*input));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), quillo_ustring(u"B"));
  EXPECT_EQ(CurrentName(*input), quillo_ustring("r"));

  // With no dictionary in the parent the result is null, and the reader still ends on the parent.
  const auto empty = InRootOf("<r><other/></r>");
  EXPECT_EQ(quillo::ReadAttributeDictionaryXML(*empty), nullptr);
  EXPECT_EQ(CurrentName(*empty), quillo_ustring("r"));
}

TEST(PowersOfTwo, SizesAllowMinusOneAndZeroButNotOne) {
  EXPECT_TRUE(quillo::IsPowerOfTwo(0));
  EXPECT_TRUE(quillo::IsPowerOfTwo(1));
  // The highest bit of a 32-bit number, written as unsigned because it would be the sign bit of an
  // int.
  EXPECT_TRUE(quillo::IsPowerOfTwo(1u << 31));
  EXPECT_FALSE(quillo::IsPowerOfTwo(6));
  for (const int32_t size : {-1, 0, 2, 1024}) EXPECT_TRUE(quillo::IsPowerOfTwoSize(size)) << size;
  // The value 1 passes the plain check above but not this one, and -2 shows that -1 is a special
  // case and negative sizes are otherwise refused.
  for (const int32_t size : {1, -2, 3, 1000}) EXPECT_FALSE(quillo::IsPowerOfTwoSize(size)) << size;
}

}  // namespace
