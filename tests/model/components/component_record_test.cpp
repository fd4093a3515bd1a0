/*
 * Stores components and definitions to bytes, reads them back and compares the results, including
 * records for older versions and schemas. Store selects the save version and Load the table of
 * class versions, each only for the duration of the call, and Load can replace the schema of a
 * single class. The components are created on the heap outside any model, so each test erases its
 * own. The last test puts a malformed stream together by hand and expects it to be refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/annotations/font_manager.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/current_model.h"
#include "model/document/thumbnail.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/topology/section_plane.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

class ComponentRecord : public ModelTest {
 protected:
  /// The component's record as a file of the version holds it.
  static Bytes Store(CEntity& entity, int32_t version = mfc::kNewestSaveVersion) {
    // Serialize takes no version argument, so the version is put in force around the write and
    // ends with this scope.
    const mfc::ScopedSaveVersion save_version(version);
    return StoreToBytes([&](CArchive& archive) { entity.Serialize(archive); });
  }

  /// Reads the record with the class-version table of the version, in which the class may be given another schema.
  static void Load(const Bytes& bytes, CEntity& entity, int32_t version = mfc::kNewestSaveVersion,
                   const CRuntimeClass* changed_class = nullptr, int32_t changed_schema = 0) {
    // A copy of the version's table, so a changed schema affects this load only. Without
    // changed_class the table is used as it is.
    auto table = std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(version));
    if (changed_class) table->Add(changed_class, changed_schema);
    const mfc::ScopedVersionMap active(std::move(table));
    LoadFromBytes(bytes, [&](CArchive& archive) { entity.Serialize(archive); });
  }

  // The key gives the dictionary content by which a test can tell it from another of the same
  // name. The pointer is returned for checks made after the entity has taken the dictionary.
  static CAttributeNamed* AddDictionary(CEntity& entity, const char16_t* name, const char16_t* key = u"key") {
    auto* dictionary = new CAttributeNamed(name);
    dictionary->SetValue(key, CTypedValue(int32_t{1}));
    entity.AddAttribute(dictionary);
    return dictionary;
  }

  static std::vector<std::u16string> DictionaryNames(const CEntity& entity) {
    std::vector<std::u16string> names;
    if (const CAttributeContainer* attributes = entity.GetAttributeContainer()) {
      for (const CAttribute* attribute : *attributes) {
        // The cast holds because the tests attach nothing but named dictionaries. An entity
        // without an attribute container yields an empty list.
        names.emplace_back(static_cast<const CAttributeNamed*>(attribute)->GetName().View());
      }
    }
    return names;
  }
};

TEST_F(ComponentRecord, KeepsTheMembersInOrderAndTheActivePlane) {
  CComponent& source = *new CComponent;
  CComponentInstance* first = new CComponentInstance;
  first->SetName(u"first");
  source.AddElement(first);
  auto* plane = new CSectionPlane;
  source.AddElement(plane);
  CComponentInstance* last = new CComponentInstance;
  last->SetName(u"last");
  source.AddElement(last);
  source.SetActiveSectionPlane(plane);

  CComponent& read = *new CComponent;
  Load(Store(source), read);
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(static_cast<CComponentInstance*>(read.GetAt(0))->GetName().View(), u"first");
  EXPECT_EQ(static_cast<CComponentInstance*>(read.GetAt(2))->GetName().View(), u"last");
  // The active plane must come back as the member at index 1 itself, not as a second plane read
  // from the record.
  EXPECT_EQ(read.GetActiveSectionPlane(), read.GetAt(1));
  EXPECT_EQ(read.GetAt(1)->GetParent(), &read);
  // The instance set and the section planes are checked apart from the element list, because they
  // too have to be filled when a record is read.
  EXPECT_EQ(read.GetInstanceSet().GetCount(), 2);
  EXPECT_THAT(read.GetSectionPlanes(), testing::ElementsAre(read.GetAt(1)));
  // Bounds don't count as valid after a load and have to be computed anew.
  EXPECT_FALSE(read.AreBoundsValid());
  source.Erase();
  read.Erase();
}

TEST_F(ComponentRecord, OnlySchemaTenCarriesTheFontManagerAfterTheActivePlane) {
  CComponent& source = *new CComponent;
  const Bytes component_only = Store(source);
  // The fonts are written straight after the component in the same archive, so the two sizes
  // differ by exactly the bytes of the font manager.
  const Bytes with_fonts = [&] {
    const mfc::ScopedSaveVersion save_version(mfc::kNewestSaveVersion);
    return StoreToBytes([&](CArchive& archive) {
      source.Serialize(archive);
      model.GetFontManager()->Serialize(archive);
    });
  }();
  ASSERT_GT(with_fonts.size(), component_only.size());
  // The number of bytes that reading the record for a component schema leaves.
  const auto unread = [&](const Bytes& bytes, int32_t schema) {
    auto table = std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(mfc::kNewestSaveVersion));
    table->Add(&CComponent::kClass, schema);
    const mfc::ScopedVersionMap active(std::move(table));
    CComponent& read = *new CComponent;
    // Erases the component also when Serialize throws, as it does in the last case of this test.
    const utils::ScopeExit erase([&] { read.Erase(); });
    return LoadFromBytes(bytes, [&](CArchive& archive) { read.Serialize(archive); });
  };
  // Under schema 10 the reader takes the fonts as part of the component and nothing remains. Under
  // 9 and 11 it stops after the active plane and leaves all the font bytes, so the schema has to
  // be compared for equality, not as a minimum.
  EXPECT_EQ(unread(with_fonts, 10), 0u);
  EXPECT_EQ(unread(with_fonts, 9), with_fonts.size() - component_only.size());
  EXPECT_EQ(unread(with_fonts, 11), with_fonts.size() - component_only.size());
  {
    // With no current model there is no font manager to read into, so the load must fail with a
    // bad schema instead of skipping the bytes.
    const CurrentModelGuard none(nullptr);
    EXPECT_EQ(ArchiveCauseOf([&] { unread(with_fonts, 10); }), mfc::ArchiveCause::kBadSchema)
        << "without a model nothing can read the fonts";
  }
  source.Erase();
}

TEST_F(ComponentRecord, KeepsTheLastOfTwoRepositoryDictionaries) {
  CComponent& component = *new CComponent;
  AddDictionary(component, kRepositoryDictionary, u"first");
  AddDictionary(component, u"Other");
  AddDictionary(component, kRepositoryDictionary, u"second");
  // The first of the two equally named dictionaries goes and the later one stays in its place
  // behind Other. The key "second" proves which one survived, since the names alone can't.
  component.RemoveDuplicateDictionaries();
  EXPECT_THAT(DictionaryNames(component), testing::ElementsAre(u"Other", u"Depotrix"));
  const auto* kept = component.GetAttributeContainer()->FindDictionary(kRepositoryDictionary);
  EXPECT_EQ(kept->GetEntries().count(u"second"), 1u);

  component.SetRepositoryModelId(u"abc");
  EXPECT_EQ(component.GetRepositoryModelId().View(), u"abc");
  component.ClearRepositoryModelId();
  EXPECT_TRUE(component.GetRepositoryModelId().IsEmpty());
  component.Erase();
}

TEST_F(ComponentRecord, OlderVersionsLeaveTheClassificationsOutAndTheDefinitionAsItWas) {
  CComponentDefinition& definition = *CComponentDefinition::Create(u"Wall");
  AddDictionary(definition, u"Before");
  CAttributeNamed* applied = AddDictionary(definition, kAppliedSchemaTypesDictionary, u"IFC");
  // Shares its name with the key in the applied types dictionary above, and the two are left out
  // together at version 13000. Before and After stand around them to show that unrelated
  // dictionaries stay, in order.
  AddDictionary(definition, u"IFC");
  AddDictionary(definition, u"After");
  for (const int32_t version : {13000, 14000}) {
    SCOPED_TRACE(version);
    const Bytes bytes = Store(definition, version);
    // Checked after each store, because writing for an older version must not alter the definition
    // in memory: same names, same order, and no reference to the dictionary left behind.
    EXPECT_THAT(DictionaryNames(definition), testing::ElementsAre(u"Before", u"AppliedSchemaTypes", u"IFC", u"After"));
    EXPECT_EQ(applied->GetRefCount(), 1);
    CComponentDefinition& read = *new CComponentDefinition;
    Load(bytes, read, version);
    if (version == 13000) {
      EXPECT_THAT(DictionaryNames(read), testing::ElementsAre(u"Before", u"After"));
    } else {
      EXPECT_THAT(DictionaryNames(read), testing::ElementsAre(u"Before", u"AppliedSchemaTypes", u"IFC", u"After"));
    }
    EXPECT_EQ(read.GetName().View(), u"Wall");
    EXPECT_EQ(read.GetGuid(), definition.GetGuid());
    read.Erase();
  }
  definition.Erase();
}

TEST_F(ComponentRecord, ADefinitionReadWithoutAThumbnailGetsOne) {
  CComponentDefinition& definition = *CComponentDefinition::Create(u"Chair");
  definition.SetInsertionPoint(CPoint3d(1, 2, 3), /*snap=*/false);
  const Bytes bytes = Store(definition);
  CComponentDefinition& read = *new CComponentDefinition;
  // Schema 9 applies to the definition's class alone; the rest of the table stays that of the
  // newest version. The read must still find the insertion point and has to provide a thumbnail
  // with the definition as its parent.
  Load(bytes, read, mfc::kNewestSaveVersion, &CComponentDefinition::kClass, 9);
  EXPECT_NE(read.GetThumbnail(), nullptr);
  EXPECT_EQ(read.GetThumbnail()->GetParent(), &read);
  EXPECT_EQ(read.GetInsertionPoint(), CPoint3d(1, 2, 3));
  definition.Erase();
  read.Erase();
}

TEST_F(ComponentRecord, ARecordThatListsAComponentAmongItsElementsIsRefused) {
  CComponentDefinition& definition = *CComponentDefinition::Create(u"Loop");
  const auto stored = [&] {
    const mfc::ScopedSaveVersion save_version(mfc::kNewestSaveVersion);
    return StoreToBytes([&](CArchive& archive) { archive.WriteObject(&definition); });
  };
  // Stored once without members and once with one, so that comparing the two streams shows where
  // the element count lies.
  const Bytes empty = stored();
  definition.AddElement(new CComponentInstance);
  const Bytes full = stored();
  // The record of the member is replaced by a reference to the definition, the first object of the stream.
  size_t count_at = 0;
  while (empty[count_at] == full[count_at]) ++count_at;
  const auto after_count = static_cast<std::ptrdiff_t>(count_at + sizeof(int32_t));
  // The result is the start of the full stream including its count of 1, then two bytes of
  // reference in place of the member, then what follows the members in the empty stream. The
  // definition thus claims to contain itself.
  Bytes bytes(full.begin(), full.begin() + after_count);
  bytes.insert(bytes.end(), {0x02, 0x00});
  bytes.insert(bytes.end(), empty.begin() + after_count, empty.end());

  std::optional<mfc::ArchiveCause> cause;
  LoadFromBytes(bytes, [&](CArchive& archive) {
    cause = ArchiveCauseOf([&] { archive.ReadObject<CComponentDefinition>(); });
    // Freed as a failed load frees what it made: a component's own parts first, which the archive then forgets.
    for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
      if (auto* component = DynamicDownCast<CComponent>(archive.GetCreatedObject(index))) component->EraseOwnParts();
    }
    // Entities are destroyed only after every component has given up its own parts, so that no
    // part is freed a second time through the archive's map.
    for (uint32_t index = 1; index < archive.GetMapCount(); ++index) {
      CEntity::Destroy(DynamicDownCast<CEntity>(archive.GetCreatedObject(index)));
    }
  });
  // Checks the exact cause, so a load that fails for some other reason, such as a badly joined
  // stream, doesn't pass as a refusal.
  EXPECT_EQ(cause, mfc::ArchiveCause::kBadData);
  definition.Erase();
}

}  // namespace
