/*
 * Turns entities, attributes, dictionaries and relationship maps into archive bytes, loads them
 * back and checks what survives. Some tests edit the stored bytes first, to get records with too
 * many references, a container inside itself or a container with two owners. Attributes are
 * counted by reference, so several tests follow the count while owners go away. Where a read is
 * refused, the objects made up to that point are taken from the archive and destroyed by hand. The
 * validity tests switch checking on for their own scope and clear the shared report between calls,
 * so that each text belongs to one call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/relationship_map.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/version_info.h"
#include "tests/support/archive_bytes.h"

namespace {

class AttributeRecords : public testing::Test {
  // GoogleTest builds a new fixture object for each test, so this setting covers the whole test
  // body and ends with it.
  ScopedUndoRecording recording_{false};
};

TEST_F(AttributeRecords, ADictionaryIsStoredInKeyOrderWithoutItsEmptyKey) {
  CAttributeNamed dictionary("d");
  // Keys sort by UTF-16 code unit, not by code point: U+10000 is stored as D800 DC00 and so comes
  // before U+FF5E, though its code point is higher. The empty key has to stay out because an empty
  // string, FFFEFF00, is what ends the list; the four bytes after it are the tags flag.
  for (const char16_t* key : {u"\uFF5E", u"\U00010000", u"n", u"N", u""}) dictionary.SetValue(key, CTypedValue(true));
  EXPECT_EQ(StoreToBytes([&](CArchive& archive) { dictionary.Serialize(archive); }),
            FromHex("0000 00000000 FFFEFF01 6400  FFFEFF01 4E00 0701  FFFEFF01 6E00 0701"
                    "FFFEFF02 00D8 00DC 0701  FFFEFF01 5EFF 0701  FFFEFF00 00000000"));
}

TEST_F(AttributeRecords, OlderVersionsRenameOrLeaveOutDictionaries) {
  for (const int version : {6000, 7000}) {
    // Declared inside the loop so that each version is given up before the next one is set.
    const mfc::ScopedSaveVersion saving(version);
    EXPECT_EQ(CAttributeNamed("Dynamic_Attributes").ShouldSave(), version == 7000);
  }
  const mfc::ScopedSaveVersion saving(15000);
  const auto store = [](const char* name) {
    return StoreToBytes([&](CArchive& archive) { CAttributeNamed(name).Serialize(archive); });
  };
  // Equal bytes show that both names end up as one in this version, but not as which; the load
  // below settles that.
  EXPECT_EQ(store("Location Terrain"), store("Terravue Terrain"));
  CAttributeNamed loaded;
  LoadFromBytes(store("Terravue Terrain"), [&](CArchive& archive) { loaded.Serialize(archive); });
  EXPECT_EQ(loaded.GetName(), "Location Terrain");
}

TEST_F(AttributeRecords, AContainerLeavesOutTheDictionariesThatItsVersionDoesWithout) {
  EntityPtr<CEntity> owner(new CEntity);
  owner->AddAttribute(new CAttributeNamed("Dynamic_Attributes"));
  const auto store = [&](int32_t version) {
    const mfc::ScopedSaveVersion saving(version);
    return StoreToHex([&](CArchive& archive) { owner->GetAttributeContainer()->Serialize(archive); });
  };
  // Version 3000 has no attribute containers, so nothing at all is written. In 6000 the container
  // exists but its one dictionary is left out: two zero bytes for the entity part and two for the
  // null reference that ends the list.
  EXPECT_EQ(store(3000), "");
  EXPECT_EQ(store(6000), "00 00 00 00");
  EXPECT_NE(store(7000), "00 00 00 00");
}

TEST_F(AttributeRecords, ASharedDictionaryLoadsOnceAndOutlivesEitherOwner) {
  EntityPtr<CEntity> first(new CEntity), second(new CEntity);
  first->AddAttribute(new CAttributeNamed("d"));
  second->CopyAttributesFrom(first.get(), /*share=*/true);
  // The bytes are complete before the loader runs, so the resets inside it may free the originals.
  // The entities must be read in the order they were written, since the second record refers back
  // to the attribute in the first.
  LoadFromBytes(StoreToBytes([&](CArchive& archive) { archive << first.get() << second.get(); }),
                [&](CArchive& archive) {
                  first.reset(archive.ReadObject<CEntity>());
                  second.reset(archive.ReadObject<CEntity>());
                });
  CAttribute* shared = first->GetAttributeContainer()->GetAt(0);
  EXPECT_EQ(shared->GetRefCount(), 2);
  second.reset();
  // The count falls from 2 to 1 when one owner goes, and the attribute stays usable through the
  // other. Having been shared, it names no single parent.
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(shared->GetParent(), nullptr);
}

TEST_F(AttributeRecords, AnEntityNamingAContainerThatNoEntityOwnsSharesItsAttributesInOneOfItsOwn) {
  EntityPtr<CEntity> holder(new CEntity);
  holder->AddAttribute(new CAttributeNamed("d"));
  CAttributeContainer* const container = holder->GetAttributeContainer();
  // The container comes first on its own, as the model's own does, and the entity's record refers back to it.
  const Bytes record = StoreToBytes([&](CArchive& archive) { archive << container << holder.get(); });
  LoadFromBytes(record, [](CArchive& archive) {
    EntityPtr<CAttributeContainer> unowned(archive.ReadObject<CAttributeContainer>());
    const EntityPtr<CEntity> loaded(archive.ReadObject<CEntity>());
    const CAttributeContainer* const own = loaded->GetAttributeContainer();
    ASSERT_NE(own, nullptr);
    // The loaded entity gets a container of its own instead of adopting the one it named, so
    // freeing either container leaves the other whole. Only the attribute is common to both, hence
    // its count of 2.
    EXPECT_NE(own, unowned.get());
    EXPECT_EQ(unowned->GetParent(), nullptr);
    ASSERT_EQ(own->GetCount(), 1);
    CAttribute* const shared = own->GetAt(0);
    EXPECT_EQ(shared, unowned->GetAt(0));
    EXPECT_EQ(shared->GetRefCount(), 2);
    unowned.reset();  // as the model frees its own container first
    EXPECT_EQ(shared->GetRefCount(), 1);
  });
}

TEST_F(AttributeRecords, ACloneWithNestedDictionariesOutlivesItsSource) {
  EntityPtr<CEntity> source(new CEntity), copy(new CEntity);
  auto* outer = new CAttributeNamed("outer");
  outer->AddAttribute(new CAttributeNamed("inner"));
  source->AddAttribute(outer);
  copy->CopyAttributesFrom(source.get(), /*share=*/false);
  // The source goes before the clone is looked at, so a clone that still pointed into the source's
  // nested container would fail here.
  source.reset();
  CAttribute* clone = copy->GetAttributeContainer()->GetAt(0);
  EXPECT_EQ(clone->GetRefCount(), 1);
  EXPECT_NE(clone->GetAttributeContainer()->FindDictionary("inner"), nullptr);
}

TEST_F(AttributeRecords, AFullContainerRefusesMore) {
  EntityPtr<CEntity> owner(new CEntity);
  auto* attribute = new CAttribute;
  // AddAttribute returns the new count, or 0 when it refuses. One attribute added over and over is
  // enough to fill the container, because repeats are kept; 65535 is the largest count that 16
  // bits hold.
  for (int count = 1; count <= 65535; ++count) ASSERT_EQ(owner->AddAttribute(attribute), count);
  EXPECT_EQ(owner->AddAttribute(attribute), 0);

  // The attribute is object 6; one more mention of it before the end of the list is one too many.
  Bytes record = StoreToBytes([&](CArchive& archive) { archive << owner.get(); });
  LoadFromBytes(record, [](CArchive& archive) {
    const EntityPtr<CEntity> loaded(archive.ReadObject<CEntity>());
    EXPECT_EQ(loaded->GetAttributeContainer()->GetCount(), 65535);
  });
  // The last two bytes are the null reference that ends the list. A little-endian reference to
  // object 6 put in front of them makes 65536 mentions, while the unedited record with 65535 still
  // loads.
  record.insert(record.end() - 2, {0x06, 0x00});
  LoadFromBytes(record, [](CArchive& archive) {
    EXPECT_EQ(ArchiveCauseOf([&] { archive.ReadObject<CEntity>(); }), mfc::ArchiveCause::kBadData);
    // The failed read hands back no entity to own the others, so each created object is destroyed
    // here. The cast holds because this record contains nothing but CEntity and classes derived
    // from it.
    for (CObject* object : archive.GetCreatedObjects()) CEntity::Destroy(static_cast<CEntity*>(object));
  });
}

TEST_F(AttributeRecords, ABlankKeyAndABadTagsFlagAreRepairedOnlyOnRequest) {
  const CheckValidity::EnableChecks checks;
  CAttributeNamed dictionary;
  // One entry whose key is a single space, with the value true, and then a tags flag of 2.
  LoadFromHex("0000 00000000 FFFEFF01 6400 FFFEFF01 2000 0701 FFFEFF00 02000000",
              [&](CArchive& archive) { dictionary.Serialize(archive); });
  EXPECT_EQ(Validate(&dictionary), Validity::kRepairable);
  // The plain check reports both problems but leaves the entry in place; the repair below removes
  // it and sets the flag to 1.
  EXPECT_EQ(dictionary.GetEntries().size(), 1u);
  CheckValidity::ClearReport();
  EXPECT_EQ(Validate(&dictionary, CheckMode::kRepair), Validity::kValid);
  EXPECT_THAT(CheckValidity::GetReport().ToUTF8(), testing::MatchesRegex("The key .* - fixed\nThe tags .* - fixed\n"));
  EXPECT_TRUE(dictionary.GetEntries().empty());
  EXPECT_EQ(dictionary.GetTagsFlag(), 1);
}

TEST_F(AttributeRecords, AMapLoadsWithoutRepeatsAndSelfRelationships) {
  CEntity face, instance;
  CRelationship glue(&face, &instance), loop(&face, &face);
  EntityPtr<CRelationshipMap> map(new CRelationshipMap);
  // Gives both ends the same object numbers on storing and on loading, so that references to them
  // resolve to these local objects and they are never written themselves. It must therefore come
  // first, and in the same order, on both sides.
  const auto map_ends = [&](CArchive& archive) {
    archive.MapObject(&face);
    archive.MapObject(&instance);
  };
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    map_ends(archive);
    // A map record written by hand: the count, then the references. Of the three, loop joins the
    // face to itself and the second glue is a repeat, which leaves one.
    archive << int32_t{3} << &loop << &glue << &glue;
  });
  LoadFromBytes(record, [&](CArchive& archive) {
    map_ends(archive);
    map->Serialize(archive);
  });
  ASSERT_EQ(map->GetCount(), 1);
  EXPECT_EQ(map->GetAt(0)->GetDriven(), &instance);
}

TEST_F(AttributeRecords, AChainOfReferencesCannotNestWithoutBound) {
  EntityPtr<CEntity> owner(new CEntity);
  CAttribute* previous = nullptr;
  for (int level = 0; level < 800; ++level) {
    auto* attribute = new CAttribute;
    // Each attribute holds the one before it, and the owner receives them innermost first. A
    // nested attribute can thus be named by a short reference to an object already in the record,
    // yet the chain grows 800 deep.
    if (previous) attribute->AddAttribute(previous);
    owner->AddAttribute(previous = attribute);
  }
  const Bytes record = StoreToBytes([&](CArchive& archive) { archive << owner.get(); });
  LoadFromBytes(record, [](CArchive& archive) {
    EXPECT_EQ(ArchiveCauseOf([&] { archive.ReadObject<CEntity>(); }), mfc::ArchiveCause::kBadData);
    for (CObject* object : archive.GetCreatedObjects()) CEntity::Destroy(static_cast<CEntity*>(object));
  });
}

TEST_F(AttributeRecords, AFileCanNeitherNestAContainerInItselfNorGiveItTwoOwners) {
  const auto store = [](std::initializer_list<CEntity*> entities) {
    return StoreToHex([&](CArchive& archive) {
      for (CEntity* entity : entities) archive << entity;
    });
  };
  // Object 4 is the first entity's container; the second record names it in place of its own.
  EntityPtr<CEntity> first(new CEntity), second(new CEntity);
  first->AddAttribute(new CAttribute);
  second->AddAttribute(new CAttribute);
  std::string hex = store({first.get(), second.get()});
  const std::string second_container = "03 80 00 00 05 80 00 00 00 00 00 00 00 00";
  // The replacement below counts back from the end, so the record must end in exactly this
  // container. 01 80, 03 80 and 05 80 repeat the classes of entity, container and attribute that
  // the first record introduced.
  ASSERT_TRUE(hex.ends_with("01 80 " + second_container));
  hex.replace(hex.size() - second_container.size(), second_container.size(), "04 00");
  LoadFromHex(hex, [&](CArchive& archive) {
    first.reset(archive.ReadObject<CEntity>());
    second.reset(archive.ReadObject<CEntity>());
  });
  ASSERT_NE(second->GetAttributeContainer(), nullptr);
  EXPECT_NE(second->GetAttributeContainer(), first->GetAttributeContainer());
  EXPECT_EQ(second->GetAttributeContainer()->GetAt(0), first->GetAttributeContainer()->GetAt(0));
  EXPECT_EQ(first->GetAttributeContainer()->GetAt(0)->GetRefCount(), 2);

  // Here the attribute in object 4 names object 4 as its own container.
  auto* nested = new CAttribute;
  nested->AddAttribute(new CAttribute);
  EntityPtr<CEntity> owner(new CEntity);
  owner->AddAttribute(nested);
  hex = store({owner.get()});
  const size_t own_container = hex.find("03 80", hex.find("43 41 74 74 72 69 62 75 74 65"));
  ASSERT_NE(own_container, std::string::npos);
  // Everything from the nested attribute's container onward is replaced: a reference to object 4,
  // the four zero bytes that finish the attribute, and the null reference that ends the list.
  hex.replace(own_container, std::string::npos, "04 00 00 00 00 00 00 00");
  LoadFromHex(hex, [](CArchive& archive) {
    EXPECT_EQ(ArchiveCauseOf([&] { archive.ReadObject<CEntity>(); }), mfc::ArchiveCause::kBadData);
    for (CObject* object : archive.GetCreatedObjects()) CEntity::Destroy(static_cast<CEntity*>(object));
  });
}

TEST_F(AttributeRecords, OnlyADeepCheckOfAMapFindsAMissingEnd) {
  const CheckValidity::EnableChecks checks;
  CEntity face;
  CRelationship loose(&face, nullptr);
  CRelationshipMap map;
  map.Add(&loose);
  EXPECT_EQ(Validate(&map), Validity::kValid);
  CheckValidity::ClearReport();
  ValidityResults results;
  // Passing results makes the check go into the relationships, which the call above did not.
  // Asking for repair changes nothing here, as a missing end cannot be made up.
  EXPECT_EQ(Validate(&map, CheckMode::kRepair, &results), Validity::kFatal);
  EXPECT_THAT(CheckValidity::GetReport().ToUTF8(), testing::StartsWith("The driven pointer for CRelationship ("));
}

/// An object that the runtime classes do not know as an entity.
class NotAnEntity : public CEntity {
 public:
  // Still a CEntity to the compiler, so it can be passed as an end of a relationship, but a kind
  // test by runtime class finds only CObject.
  const CRuntimeClass* GetRuntimeClass() const override { return &CObject::kClass; }
};

TEST_F(AttributeRecords, AnEndThatIsNoEntityIsFatalAndRecordedForItselfToo) {
  const CheckValidity::EnableChecks checks;
  CEntity face;
  NotAnEntity stranger;
  struct Case {
    const char* message;
    CRelationship relationship;
  };
  Case cases[] = {{"The driving pointer for", CRelationship(&stranger, &face)},
                  {"The driven pointer for", CRelationship(&face, &stranger)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    CheckValidity::ClearReport();
    ValidityResults results;
    EXPECT_EQ(Validate(&c.relationship, CheckMode::kCheck, &results), Validity::kFatal);
    EXPECT_THAT(CheckValidity::GetReport().ToUTF8(), testing::StartsWith(c.message));
    CheckValidity::ClearReport();
    // Uses the same results as the check of the relationship, which already recorded the stranger
    // as fatal. The report was cleared just before, so any text in it would come from this call.
    EXPECT_EQ(Validate<CEntity>(&stranger, CheckMode::kCheck, &results), Validity::kFatal);
    EXPECT_TRUE(CheckValidity::GetReport().IsEmpty()) << "the stored result answers without a second report";
  }
}

}  // namespace
