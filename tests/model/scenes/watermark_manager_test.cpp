/*
 * Checks the ordered list of watermarks, in which a null entry separates backgrounds from
 * overlays, and the notifications sent when it changes. NewWatermark makes the entries, Names
 * turns a list into text with "|" for the null, and PostedNames records what is announced while it
 * is in scope. The first tests run with undo recording off and cover adding, removing, naming,
 * validity and records; the last one needs a model, whose operations and undo it drives.
 */
#include "model/scenes/watermark_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entity/erasure_signal.h"
#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/watermark_list.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;

class WatermarkManagers : public testing::Test {
 protected:
  // Declared before the manager, so that it is still in force when the manager is released.
  ScopedUndoRecording recording_{false};
  EntityPtr<CWatermarkManager> manager{new CWatermarkManager};
};

CWatermark* NewWatermark(const char* name, bool background, bool with_image = true) {
  auto* watermark = new CWatermark(name);
  watermark->SetBackground(background);
  // The image matters for saving and checking: a watermark without one is left out of the record
  // and fails its own check. Two by two pixels are enough to count as an image.
  if (with_image) {
    auto* dib = new CDib;
    auto image = std::make_unique<quillo::imageutils::ImageRep>();
    image->Create(2, 2, quillo::imageutils::PixelType::kRGB);
    dib->SetImageRep(std::move(image));
    watermark->SetDib(dib);
  }
  return watermark;
}

/// Names the entries, "|" standing for the separator.
std::vector<std::string> Names(const std::vector<CWatermark*>& entries) {
  std::vector<std::string> names;
  for (const CWatermark* watermark : entries) names.push_back(watermark ? watermark->GetName().ToUTF8() : "|");
  return names;
}

/// The names of the watermarks that the notifications of one kind carried, read while they were posted.
class PostedNames : public quillo::IObserver {
 public:
  // Listening starts here, so a test builds its list first and creates this object just before the
  // step whose posts it wants.
  PostedNames() { registration_.Observe(kWatermarkNotification); }
  // The name is turned into text at once, because the watermark may be released as soon as the
  // notification returns.
  void OnNotification(const char*, void* argument) override {
    const auto* posted = static_cast<const WatermarkNotification*>(argument);
    posts.push_back(std::to_string(posted->kind) + " " +
                    (posted->watermark ? posted->watermark->GetName().ToUTF8() : "|"));
  }
  std::vector<std::string> posts;

 private:
  quillo::utils::ObserverRegistration registration_{this};
};

TEST_F(WatermarkManagers, OverlaysGoAfterTheSeparatorAndBackgroundsBeforeIt) {
  CWatermark* overlay = NewWatermark("W", false);
  manager->Add(overlay);
  EXPECT_THAT(Names(manager->GetWatermarks()), ElementsAre("|", "W"));
  manager->Add(NewWatermark("B", true));
  // Adding the same watermark again changes neither its place nor its count, as the single
  // reference below confirms.
  manager->Add(overlay);
  EXPECT_THAT(Names(manager->GetWatermarks()), ElementsAre("B", "|", "W"));
  // Null here is the separator and at 3 the end of the list; a caller has to compare with the
  // count to tell them apart.
  EXPECT_EQ(manager->GetAt(1), nullptr);
  EXPECT_EQ(manager->GetAt(3), nullptr);
  EXPECT_EQ(overlay->GetRefCount(), 1);
}

TEST_F(WatermarkManagers, RemovingAnnouncesBeforeTheReleaseAndDropsALoneSeparator) {
  CWatermark* overlay = NewWatermark("W", false);
  manager->Add(overlay);
  PostedNames posted;
  // Removing drops the manager's reference, so the erased watermark is kept in memory for IsErased
  // to be asked below.
  const KeepErasedAlive keep;
  manager->Remove(overlay);
  EXPECT_THAT(posted.posts, ElementsAre("2 W"));
  EXPECT_TRUE(overlay->IsErased());
  EXPECT_TRUE(manager->GetWatermarks().empty());
}

TEST_F(WatermarkManagers, ReplacingTakesTheEntriesAsTheyStand) {
  CWatermark* kept = NewWatermark("K", false);
  manager->Add(kept);
  // The kept watermark is in both the old list and the new. The new reference has to be taken
  // before the old one is dropped, or the count would touch 0 and erase it.
  manager->ReplaceAll({nullptr, kept});
  EXPECT_EQ(kept->GetRefCount(), 1);
  EXPECT_THAT(Names(manager->GetWatermarks()), ElementsAre("|", "K"));
  PostedNames posted;
  manager->RemoveAll();
  // Clearing the list posts once with no watermark, not once for each entry.
  EXPECT_THAT(posted.posts, ElementsAre("7 |"));
  EXPECT_TRUE(manager->GetWatermarks().empty());
}

TEST_F(WatermarkManagers, UniqueNamesCountOnFromTheStrippedName) {
  manager->Add(NewWatermark("Paper1", false));
  manager->Add(NewWatermark("paper2", false));
  // The trailing digits come off to give "Paper". Number 1 is taken, and 2 as well because
  // "paper2" counts whatever its case, so 3 is the first one free.
  EXPECT_EQ(manager->MakeUniqueName("Paper12"), "Paper3");
  EXPECT_FALSE(manager->IsNameUnused("PAPER1"));
  // Unlike the test for unused names, this lookup minds case.
  EXPECT_EQ(manager->FindByName("paper1"), nullptr);
  EXPECT_NE(manager->FindByName("Paper1"), nullptr);
}

TEST_F(WatermarkManagers, WatermarksWithoutAnImageAreLeftOutOfTheRecord) {
  manager->Add(NewWatermark("B", true));
  manager->Add(NewWatermark("W", false, /*with_image=*/false));
  const Bytes record = StoreToBytes([&](CArchive& archive) { manager->Serialize(archive); });
  EntityPtr<CWatermarkManager> read(new CWatermarkManager);
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  // The separator stays although the only overlay was not written.
  EXPECT_THAT(Names(read->GetWatermarks()), ElementsAre("B", "|"));
}

TEST_F(WatermarkManagers, ALoneEntryGetsItsSeparatorAndALoneSeparatorIsNothing) {
  const auto load_lone = [](CWatermark* entry) {
    EntityPtr<CWatermarkManager> source(new CWatermarkManager);
    // Stores one entry with no separator, which Add would have put in by itself.
    source->ReplaceAll({entry});
    const Bytes record = StoreToBytes([&](CArchive& archive) { source->Serialize(archive); });
    EntityPtr<CWatermarkManager> read(new CWatermarkManager);
    LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); });
    // The names are copied out as text, since the manager that holds the watermarks goes at the
    // end of this function.
    return Names(read->GetWatermarks());
  };
  EXPECT_THAT(load_lone(NewWatermark("B", true)), ElementsAre("B", "|"));
  EXPECT_THAT(load_lone(NewWatermark("W", false)), ElementsAre("|", "W"));
  EXPECT_THAT(load_lone(nullptr), testing::IsEmpty());
}

TEST_F(WatermarkManagers, AnOldLeadingListLosesTheWatermarksThatTheMainListLacks) {
  // Schema 1 reads a list of its own before the main list; this one names A, then the main list names B.
  CWatermark* a = NewWatermark("A", true);
  CWatermark* b = NewWatermark("B", true);
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    EntityPtr<CWatermarkManager> entity_part(new CWatermarkManager);
    entity_part->ReplaceAll({});
    entity_part->Serialize(archive);
  });
  // The entity part ends where the empty manager's count of 0 begins.
  const Bytes entity_part(record.begin(), record.end() - 4);
  const Bytes lists = StoreToBytes([&](CArchive& archive) {
    // The leading list names A twice, then the main list has one entry, B. Only B may come
    // through.
    archive << int32_t{2};
    archive.WriteObject(a);
    archive.WriteObject(a);
    archive << int32_t{1};
    archive.WriteObject(b);
  });
  Bytes old_record = entity_part;
  old_record.insert(old_record.end(), lists.begin(), lists.end());
  a->Erase();
  b->Erase();

  // Makes the manager read its record as schema 1; without it the first list would be taken for
  // the main one.
  const fixtures::ReadingSchema reading(CWatermarkManager::kClass, 1);
  EntityPtr<CWatermarkManager> read(new CWatermarkManager);
  EXPECT_EQ(LoadFromBytes(old_record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_THAT(Names(read->GetWatermarks()), ElementsAre("B", "|"));
}

TEST_F(WatermarkManagers, TheCheckFindsTheWatermarksOwnProblemsOnlyWithResults) {
  manager->Add(NewWatermark("bare", false, /*with_image=*/false));
  const CheckValidity::EnableChecks checks_on;
  // The plain check accepts the manager although its watermark has no image; only the one that
  // collects results looks into the entries and reports it.
  EXPECT_EQ(Validate(manager.get()), Validity::kValid);
  CheckValidity::ClearReport();
  EXPECT_EQ(CheckEntity(manager.get()).result, Validity::kFatal);
}

TEST_F(WatermarkManagers, AListLosesItsSeparatorWithItsLastWatermarkAndComparesEntryByEntry) {
  CWatermark* overlay = NewWatermark("W", false);
  CWatermarkList list({nullptr, overlay});
  const CWatermarkList copy(list);
  EXPECT_TRUE(copy.IsEqual(list));
  // The same two entries in the other order are not equal, so position counts as well as content.
  EXPECT_FALSE(copy.IsEqual(CWatermarkList({overlay, nullptr})));
  EXPECT_TRUE(list.Remove(overlay));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.Remove(overlay));
  // The reference left is the copy's, which the removal from the first list does not touch.
  EXPECT_EQ(overlay->GetRefCount(), 1);
}

class WatermarkManagerUndo : public ModelTest {};

// The watermark is added and changed before anything listens, so only the undo and the removal are
// recorded. The scale goes back to its default of 0.5.
TEST_F(WatermarkManagerUndo, UndoAnnouncesTheWatermarksItChangesAndErasingAnnouncesTheErased) {
  CWatermarkManager& manager = *model.GetWatermarkManager();
  CWatermark* watermark = NewWatermark("Logo", false);
  manager.Add(watermark);
  StartOperation();
  watermark->SetScale(0.25);
  CommitOperation();
  PostedNames posted;
  Undo();
  EXPECT_THAT(posted.posts, testing::Contains("6 Logo"));
  EXPECT_DOUBLE_EQ(watermark->GetScale(), 0.5);

  posted.posts.clear();
  StartOperation();
  manager.Remove(watermark);
  CommitOperation();
  // Removal posts first, while the watermark is still whole; the notice of its erasure follows.
  EXPECT_THAT(posted.posts, ElementsAre("2 Logo", "1 Logo"));
}

}  // namespace
