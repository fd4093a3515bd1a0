/*
 * Pins down, byte for byte, how an archive stores and loads graphs of objects, and how the table
 * of class versions decides their schemas. Small graphs of Node are stored to hex, or handwritten
 * hex is loaded, and the outcome is compared with expected bytes, pointers or failure causes.
 * Classes and objects draw their numbers from one sequence that starts at 1, so a number in the
 * hex depends on what came before it. Objects created by a load have to be freed by the test,
 * which is what Freeing does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"

namespace quillo::mfc {
namespace {

// A single link is enough to build chains, cycles and references to itself. The schema seen while
// loading is kept so that a test can look at it afterwards.
class Node : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  void Serialize(CArchive& archive) override {
    if (archive.IsStoring()) {
      archive << link;
    } else {
      archive >> link;
      // Comes after the link, whose loading may run a nested Serialize, so the value is right only
      // if the archive has returned to the schema of the outer object.
      schema = archive.GetObjectSchema();
    }
  }

  Node* link = nullptr;
  int32_t schema = 0;
};

class Unmakeable : public Node {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  // Fails in the middle of creation by the archive, when the Node part has already been built.
  Unmakeable() { ThrowFileException(FileCause::kGeneric); }
};

// The schemas run from the newest save version to the oldest: the tests below get 5 for 16000, 4
// for 14000, 3 for 4000 and no entry for 3000.
constinit const CRuntimeClass Node::kClass =
    CRuntimeClass::Persistent<Node, CObject>("N", {5, 5, 4, 4, 4, 4, 4, 4, 3, kAbsent});
constinit const CRuntimeClass Unmakeable::kClass =
    CRuntimeClass::Persistent<Unmakeable, Node>("U", ClassSchemas::Always(0));

// A new class record: the tag FFFF, schema 5, name length 1 and the letter N. At the start of a
// stream the class becomes number 1 and the object that follows it number 2.
const std::string kNodeClass = "FF FF 05 00 01 00 4E ";

/// Loads, and frees what was created however the load ends.
ArchiveAction Freeing(const ArchiveAction& load) {
  // The action is captured by value because the returned one, as in kReadNode, lives longer than
  // the argument.
  return [load](CArchive& archive) {
    // Runs during unwinding too, so a load that throws halfway still frees the objects made before
    // the failure.
    const utils::ScopeExit free_objects([&] {
      for (CObject* object : archive.GetCreatedObjects()) delete object;
    });
    load(archive);
  };
}

const ArchiveAction kReadNode = Freeing([](CArchive& archive) { archive.ReadObject<Node>(); });

TEST(ArchiveObjects, ClassesAndObjectsShareOneNumbering) {
  Node first, second;
  first.link = &first;
  // The class is 1, first is 2 and second is 3. The link of first is written as 02 00, so an
  // object must have its number before its own Serialize runs. For second, 01 80 is class 1 with
  // the top bit set, 00 00 its null link, and 03 00 the repeated reference.
  const std::string hex = StoreToHex([&](CArchive& archive) { archive << &first << &second << &second; });
  EXPECT_EQ(hex, kNodeClass + "02 00 01 80 00 00 03 00");
}

TEST(ArchiveObjects, ALargeCyclicGraphKeepsItsSharing) {
  std::vector<Node> nodes(40000);
  // Flipping the lowest bit pairs the neighbours 0 and 1, 2 and 3 and so on, each linking to the
  // other.
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i].link = &nodes[i ^ 1];
  const CVersionMap late_class[2];
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    for (const Node& node : nodes) archive << &node;
    archive << &late_class[0] << &late_class[1] << &nodes[32764] << &nodes[32765];
  });
  // Node i has number i + 2, as the class took 1. So node 32764 is 32766 and still fits the short
  // form FE 7F, while node 32765 is 32767, the value that announces a 32-bit number, and has to be
  // written as FF 7F followed by FF 7F 00 00.
  EXPECT_THAT(ToHex(bytes), testing::EndsWith("FE 7F FF 7F FF 7F 00 00"));
  // In the long form the class bit moves to the top of the 32-bit number: 40,002 is 9C42, which
  // gives 80009C42.
  EXPECT_THAT(ToHex(bytes), testing::HasSubstr("FF 7F 42 9C 00 80"));  // class 40,002

  LoadFromBytes(bytes, Freeing([&](CArchive& archive) {
                  std::vector<Node*> loaded(nodes.size());
                  for (Node*& node : loaded) archive >> node;
                  for (size_t i = 0; i < loaded.size(); ++i) ASSERT_EQ(loaded[i]->link, loaded[i ^ 1]);
                  EXPECT_NE(archive.ReadObject<CVersionMap>(), archive.ReadObject<CVersionMap>());
                  EXPECT_EQ(archive.ReadObject<Node>(), loaded[32764]);
                  EXPECT_EQ(archive.ReadObject<Node>(), loaded[32765]);
                }));
}

// Schema 3 is stored once, in the class record. The linked object names its class only by 01 80
// and still has to see 3, and after the outermost object no schema is left set.
TEST(ArchiveObjects, TheStoredSchemaReachesEveryObjectOfItsClass) {
  LoadFromHex("FF FF 03 00 01 00 4E  01 80  00 00", Freeing([](CArchive& archive) {
                const Node* node = archive.ReadObject<Node>();
                EXPECT_EQ(node->schema, 3);
                EXPECT_EQ(node->link->schema, 3);
                EXPECT_EQ(archive.GetObjectSchema(), CArchive::kNoSchema);
              }));
}

// Each stream breaks one rule. The first three refer to numbers that were never given out, the
// third in the long form. The name cases are a wrong letter case, a length of 2 with one byte
// left, and a name of 64 letters. With CVersionMap, schema 0 fails only because a Node was asked
// for, while schema 1 is refused for the schema before the type matters. The last stream ends
// where the link should start.
TEST(ArchiveObjects, BadReferencesAndClassRecordsAreRefused) {
  const std::string version_map = "0B 00 43 56 65 72 73 69 6F 6E 4D 61 70";
  const std::pair<std::string, ArchiveCause> cases[] = {
      {"01 00", ArchiveCause::kBadIndex},
      {"00 80", ArchiveCause::kBadIndex},
      {"FF 7F FF FF FF FF", ArchiveCause::kBadIndex},
      {kNodeClass + "01 00", ArchiveCause::kBadIndex},  // a class as an object
      {kNodeClass + "02 80", ArchiveCause::kBadIndex},  // an object as a class
      {"FF FF 05 00 01 00 6E", ArchiveCause::kBadClass},
      {"FF FF 05 00 02 00 4E", ArchiveCause::kBadClass},
      {"FF FF 05 00 40 00" + ToHex(Bytes(64, 'N')), ArchiveCause::kBadClass},
      {"FF FF 00 00" + version_map, ArchiveCause::kBadClass},
      {"FF FF 01 00" + version_map, ArchiveCause::kBadSchema},
      {kNodeClass, ArchiveCause::kEndOfFile}};
  for (const auto& [hex, cause] : cases) EXPECT_EQ(LoadFailure(FromHex(hex), kReadNode), cause) << hex;
}

TEST(ArchiveObjects, AKnownObjectMustSuitItsField) {
  Node node;
  const auto failure = [&](const ArchiveAction& read) {
    return LoadFailure(FromHex("01 00"), [&](CArchive& archive) {
      // Gives the object number 1 without any class record, so the bytes 01 00 refer to it.
      archive.MapObject(&node);
      read(archive);
    });
  };
  EXPECT_EQ(failure([&](CArchive& archive) { EXPECT_EQ(archive.ReadObject<Node>(), &node); }), std::nullopt);
  // The base class does not pass for the derived one, so a field of type Unmakeable cannot receive
  // a plain Node.
  EXPECT_EQ(failure([](CArchive& archive) { archive.ReadObject<Unmakeable>(); }), ArchiveCause::kBadClass);
  // A reference to a known object is no new object, even when its type fits.
  EXPECT_EQ(failure([](CArchive& archive) { archive.ReadNewObject<Node>(); }), ArchiveCause::kBadData);
  EXPECT_EQ(failure([](CArchive& archive) { archive.ReadClass(); }), ArchiveCause::kBadIndex);
}

TEST(ArchiveObjects, ADestroyedObjectIsForgottenButANewOneInItsPlaceIsNot) {
  LoadFromHex("02 00 01 00", [](CArchive& archive) {
    std::optional<Node> place;
    archive.MapObject(&place.emplace());
    // The second emplace destroys the first Node and builds another at the same address, which
    // becomes number 2. Number 1 must be dead although its address is in use again, so an address
    // alone cannot tell whether an entry is valid.
    archive.MapObject(&place.emplace());
    EXPECT_EQ(archive.ReadObject<Node>(), &*place);
    EXPECT_EQ(ArchiveCauseOf([&] { archive.ReadObject<Node>(); }), ArchiveCause::kBadIndex);
  });
}

TEST(ArchiveObjects, ClassesThatCannotBeArchivedOrMadeRaiseTheirOwnExceptions) {
  const CObject plain;
  const ExceptionPtr refused = RunGuarded([&] { StoreToBytes([&](CArchive& archive) { archive << &plain; }); });
  EXPECT_TRUE(DynamicDownCast<CNotSupportedException>(refused.get()));
  // U derives from Node, so the type check passes and the constructor is reached. Its file
  // exception does not come through: a failed creation is reported as a memory exception.
  const ExceptionPtr unmade = RunGuarded([] { LoadFromHex("FF FF 00 00 01 00 55", kReadNode); });
  EXPECT_TRUE(DynamicDownCast<CMemoryException>(unmade.get()));
}

TEST(ArchiveObjects, NestingIsBoundedAlikeInBothDirections) {
  // Starting from chain[0] the nesting is one level over the limit, from chain[1] it is exactly at
  // the limit.
  std::vector<Node> chain(CArchive::kMaxObjectDepth + 1);
  for (size_t i = 1; i < chain.size(); ++i) chain[i - 1].link = &chain[i];
  EXPECT_EQ(ArchiveCauseOf([&] { StoreToBytes([&](CArchive& archive) { archive << &chain[0]; }); }),
            ArchiveCause::kBadData);

  Bytes deepest = StoreToBytes([&](CArchive& archive) { archive << &chain[1]; });
  EXPECT_EQ(LoadFailure(deepest, kReadNode), std::nullopt);
  // Puts another object of class 1 in front of the final null link, which then becomes the link of
  // that object. The stream is still well formed, only one level too deep.
  deepest.insert(deepest.end() - 2, {0x01, 0x80});
  EXPECT_EQ(LoadFailure(deepest, kReadNode), ArchiveCause::kBadData);
}

TEST(ArchiveObjects, DeferredObjectsAreReleasedOnceAndInOrder) {
  // Static, so that the releasing lambda can reach it without a capture. It is cleared first
  // because it outlives a run of the test.
  static std::vector<CObject*> released;
  released.clear();
  Node nodes[3];
  LoadFromHex(kNodeClass + "00 00", [&](CArchive& archive) {
    // Deferring takes the object off the list of created ones, so Freeing is not needed here.
    archive.AddDeferredObject(archive.ReadObject<Node>());
    EXPECT_THAT(archive.GetCreatedObjects(), testing::IsEmpty());
    // The second entry for node 2 must not release it again, and node 1 is forgotten before the
    // end, which leaves 2 and then 0.
    for (const int i : {2, 1, 0, 2}) archive.AddDeferredObject(&nodes[i], [](CObject* o) { released.push_back(o); });
    archive.ForgetObject(&nodes[1]);
  });
  EXPECT_THAT(released, testing::ElementsAre(&nodes[2], &nodes[0]));
}

TEST(VersionMap, RegistrationFillsTheTableOfEachVersion) {
  EXPECT_EQ(GetVersionMap(16000).GetVersion(&Node::kClass), 5);
  EXPECT_EQ(GetVersionMap(4000).GetVersion(&Node::kClass), 3);
  EXPECT_FALSE(GetVersionMap(3000).Contains(&Node::kClass));
  EXPECT_FALSE(GetVersionMap(16000).Contains(&CVersionMap::kClass));
}

TEST(VersionMap, TheTableOfAFileDecidesTheSchemasWhileItIsActive) {
  // Under 3000 the table is written without N, and a class that the active table lacks gets schema
  // 0.
  for (const auto& [save_version, schema] : {std::pair(14000, 4), std::pair(3000, 0)}) {
    const ScopedSaveVersion older(save_version);
    std::unique_ptr<CVersionMap> map;
    LoadFromBytes(StoreToBytes(WriteVersionMap), [&](CArchive& archive) { map = ReadVersionMap(archive); });
    const ScopedVersionMap active(std::move(map));
    EXPECT_EQ(GetClassSchema<Node>(), schema);
  }
  EXPECT_EQ(GetClassSchema<Node>(), 5);
}

TEST(VersionMap, ACutTableIsFreedAndAReadOneCannotBeReferredTo) {
  Bytes bytes = StoreToBytes(WriteVersionMap);
  // No Freeing here: when the last byte is missing, ReadVersionMap itself has to free the
  // unfinished table.
  EXPECT_EQ(LoadFailure(std::span(bytes).first(bytes.size() - 1), ReadVersionMap), ArchiveCause::kEndOfFile);
  // Number 2 would be the table, after its class as 1. The cause is kBadIndex and not kBadClass,
  // so the entry is gone rather than merely of the wrong type.
  bytes.insert(bytes.end(), {0x02, 0x00});
  const auto read_again = [](CArchive& archive) {
    ReadVersionMap(archive);
    archive.ReadObject<Node>();
  };
  EXPECT_EQ(LoadFailure(bytes, read_again), ArchiveCause::kBadIndex);
}

TEST(VersionMap, LegacyNamesAreReplacedOnLoading) {
  const Bytes bytes = StoreToBytes([](CArchive& archive) {
    // The last name ends the table and is not an entry, but its number is read as well, since no
    // byte may be left over.
    for (const char* name : {"CVelmoraDoc", "CVelmoraPage", "CAnnotation", "End-Of-Version-Map"}) {
      archive << quillo_ustring(name) << 12;
    }
  });
  CVersionMap map;
  // Loading replaces the content of the map, so this entry must be gone afterwards.
  map.Add("Stale", 1);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { map.Serialize(archive); }), 0u);
  EXPECT_EQ(map.GetVersions(), (CVersionMap::Versions{{"CBrixelonModel", 12}, {"CBrixelonPage", 12}, {"CText", 12}}));
}

TEST(VersionMap, UnknownClassesAndHigherSchemasMakeAFileNewer) {
  // A schema equal to the current one is not newer. An unknown class counts as newer even with
  // schema 0, except for the last three names, which are ignored whatever their number.
  const std::tuple<const char*, int32_t, bool> cases[] = {{"N", 5, false},
                                                          {"N", 6, true},
                                                          {"CFuture", 0, true},
                                                          {"CCircularArc", 99, false},
                                                          {"CHiddenEntities", 99, false},
                                                          {"CExportOptions", 99, false}};
  for (const auto& [name, version, newer] : cases) {
    CVersionMap map;
    map.Add(name, version);
    EXPECT_EQ(IsVersionMapNewer(&map), newer) << name;
  }
  EXPECT_FALSE(IsVersionMapNewer(nullptr));
}

}  // namespace
}  // namespace quillo::mfc
