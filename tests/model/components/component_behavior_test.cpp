/*
 * Checks how a component's behaviour record is written, read and repaired across save versions.
 * Storing runs under a scoped save version and most loads under a scoped version map, so a test
 * picks a record layout by number and then compares bytes or getters. The entity data at the front
 * of the record depends on the version, so the byte-level tests measure it first and count field
 * offsets from its end. Records of older schemas or other writers are made by cutting or patching
 * freshly stored bytes.
 */
#include "model/components/component_behavior.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using BehaviorRecord = ModelTest;

// The scoped version lasts until the function returns, so the whole record is written under it.
Bytes StoreBehavior(CComponentBehavior& behavior, int32_t version) {
  const mfc::ScopedSaveVersion save_version(version);
  return StoreToBytes([&](CArchive& archive) { behavior.SerializeInPlace(archive); });
}

/// Reads the record as a file of that version would be read.
void LoadBehavior(const Bytes& bytes, int32_t version, CComponentBehavior& behavior) {
  const mfc::ScopedVersionMap table(std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(version)));
  LoadFromBytes(bytes, [&](CArchive& archive) { behavior.SerializeInPlace(archive); });
}

/// What the entity part before the behaviour's fields takes in that version.
size_t EntityPartSize(int32_t version) {
  const mfc::ScopedSaveVersion save_version(version);
  // Takes the size of one null object reference times 0 or 1. Below save version 4000 the record
  // starts directly with its fields, so 3000 gives 0.
  return StoreToBytes([](CArchive& archive) { archive.WriteObject(nullptr); }).size() *
         (mfc::IsSaveVersionAtLeast4000() ? 1 : 0);
}

TEST_F(BehaviorRecord, TakesTheBytesOfEachVersionAndKeepsTheSecondFlagOnlyWithTheFirst) {
  CComponentBehavior behavior;
  behavior.SetSnapTo(true);
  behavior.SetSnapToKind(2);
  behavior.SetAlwaysFaceCamera(true);
  behavior.SetSecondFlag(true);
  struct Case {
    int32_t version;
    size_t fields;
    int flag_byte;  // -1 where the record has none
  };
  // The first six bytes are snap-to, cuts opening and a four-byte kind. Version 4000 adds a flag
  // byte at offset 6 but stores just bit 0, giving 1. From 5000 the second flag is bit 1, giving 1
  // + 2 = 3, and 7000 adds four more bytes behind it.
  for (const Case& expected : {Case{3000, 6, -1}, Case{4000, 7, 1}, Case{5000, 7, 3}, Case{6000, 7, 3},
                               Case{7000, 11, 3}, Case{16000, 11, 3}}) {
    SCOPED_TRACE(expected.version);
    const Bytes bytes = StoreBehavior(behavior, expected.version);
    const size_t entity_part = EntityPartSize(expected.version);
    // Stops the test on a wrong size, since the indexing below relies on the length.
    ASSERT_EQ(bytes.size(), entity_part + expected.fields);
    EXPECT_EQ(bytes[entity_part], 1);      // snap-to
    EXPECT_EQ(bytes[entity_part + 2], 2);  // the kind's low byte
    if (expected.flag_byte >= 0) {
      EXPECT_EQ(bytes[entity_part + 6], expected.flag_byte);
    }
  }
  // The second flag is still set on the object, so the 0 shows that the writer drops it.
  behavior.SetAlwaysFaceCamera(false);
  EXPECT_EQ(StoreBehavior(behavior, 5000)[EntityPartSize(5000) + 6], 0) << "bit 1 never stands without bit 0";
}

TEST_F(BehaviorRecord, ReadsTheSecondFlagByTheWritersVersion) {
  struct Case {
    mfc::CVersionInfo writer;
    uint8_t flag_byte;
    bool faces_camera;
    bool second_flag;
  };
  // The layout stays at 5000, so the writer's version alone makes the difference. Byte 1 reads as
  // both flags from 5.0.100 but as the first alone from 5.0.151, while from 4.9.999 a set bit 1 is
  // ignored.
  for (const Case& expected :
       {Case{{5, 0, 150}, 3, true, true}, Case{{5, 0, 151}, 3, true, true}, Case{{5, 0, 151}, 1, true, false},
        Case{{5, 0, 100}, 1, true, true}, Case{{4, 9, 999}, 3, true, false}, Case{{16, 1, 0}, 0, false, false}}) {
    SCOPED_TRACE(testing::Message() << expected.writer.ToString().ToUTF8() << " byte " << int{expected.flag_byte});
    CComponentBehavior source;
    source.SetAlwaysFaceCamera(true);
    Bytes bytes = StoreBehavior(source, 5000);
    bytes[EntityPartSize(5000) + 6] = expected.flag_byte;
    CComponentBehavior read;
    // Has to be in force during the load, because the meaning of the flag byte depends on it.
    const mfc::ScopedFileVersion writer(expected.writer);
    LoadBehavior(bytes, 5000, read);
    EXPECT_EQ(read.IsAlwaysFacingCamera(), expected.faces_camera);
    EXPECT_EQ(read.GetSecondFlag(), expected.second_flag);
  }
}

TEST_F(BehaviorRecord, TheOldestSchemasSnapToFacesAndTheFirstKeepsTheKind) {
  CComponentBehavior source;
  source.SetCutsOpening(true);
  source.SetSnapToKind(2);
  const Bytes stored = StoreBehavior(source, 3000);
  const auto fields = static_cast<std::ptrdiff_t>(EntityPartSize(3000));
  ASSERT_EQ(stored.size(), static_cast<size_t>(fields) + 6) << "snap-to, cuts opening and the kind";
  // Schema 2 lacks the snap-to byte, schema 1 the kind as well.
  for (const auto& [schema, kind] : {std::pair{2, 2}, std::pair{1, 3}}) {
    SCOPED_TRACE(schema);
    Bytes bytes(stored.begin(), stored.begin() + fields);
    // Copying starts behind the snap-to byte. Schema 2 takes the remaining five bytes, cuts
    // opening and kind; schema 1 ends at offset 2 and so takes cuts opening alone.
    bytes.insert(bytes.end(), stored.begin() + fields + 1, schema == 2 ? stored.end() : stored.begin() + fields + 2);
    CComponentBehavior read;
    // A preset unlike the stored 2 tells the cases apart: schema 2 overwrites it with 2, schema 1
    // finds no kind to read and leaves the 3.
    read.SetSnapToKind(3);
    auto table = std::make_unique<mfc::CVersionMap>(mfc::GetVersionMap(3000));
    // Sets the schema of this one class on a copy of the map for 3000, which has to happen before
    // the table is moved into its scope.
    table->Add(&CComponentBehavior::kClass, schema);
    const mfc::ScopedVersionMap active(std::move(table));
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { read.SerializeInPlace(archive); }), 0u);
    EXPECT_TRUE(read.HasSnapTo());
    EXPECT_TRUE(read.GetCutsOpening());
    EXPECT_EQ(read.GetSnapToKind(), kind);
  }
}

TEST_F(BehaviorRecord, RoundTripsEveryFieldInTheNewestVersion) {
  CComponentBehavior source;
  source.SetSnapTo(true);
  source.SetSnapToKind(3);
  source.SetCutsOpening(true);
  source.SetAlwaysFaceCamera(true);
  CComponentBehavior read;
  // No version map is installed here, so the layout the reader assumes by default has to match the
  // newest save version.
  LoadFromBytes(StoreBehavior(source, mfc::kNewestSaveVersion),
                [&](CArchive& archive) { read.SerializeInPlace(archive); });
  EXPECT_TRUE(read.HasSnapTo());
  EXPECT_EQ(read.GetSnapToKind(), 3);
  EXPECT_TRUE(read.GetCutsOpening());
  EXPECT_TRUE(read.IsAlwaysFacingCamera());
}

TEST_F(BehaviorRecord, RepairsASnapToKindOutOfRange) {
  CComponentBehavior& behavior = *new CComponentBehavior(&model);
  behavior.SetSnapToKind(7);
  const CheckOutcome checked = CheckEntity(&behavior);
  // The plain check names the problem, the repair check returns valid because it has reset the
  // kind from 7 to 0, and the lenient check runs last, on the repaired value.
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("Snap-to for"));
  EXPECT_EQ(CheckEntity(&behavior, CheckMode::kRepair).result, Validity::kValid);
  EXPECT_EQ(behavior.GetSnapToKind(), 0);
  EXPECT_EQ(CheckEntity(&behavior, CheckMode::kLenient).result, Validity::kValid);
  behavior.Erase();
}

}  // namespace
