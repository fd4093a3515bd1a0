/*
 * Exercises a CPageList through its public calls: placing, moving, removing, selecting and naming
 * scenes, the slideshow timeline, the stored record and the validity check. The fixture gives each
 * test an empty list and two scenes, a and b, that belong to no list yet, with undo recording off.
 * PageEvents listens from the start, so a test can clear its events after the setup and then
 * compare the exact sequence that one call posts. A scene put into the list ends with it; a test
 * that leaves a or b outside must delete or erase that scene itself.
 */
#include "model/scenes/page_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/scenes/page_options.h"
#include "model/scenes/view_page.h"
#include "tests/model/scenes/recorded_notifications.h"
#include "tests/support/archive_bytes.h"

namespace {

using quillo::mfc::CArchive;

/// Records code and scene of each "Page Notification".
class PageEvents : public quillo::IObserver {
 public:
  PageEvents() { registration_.Observe(kPageNotification); }
  void OnNotification(const char* /*name*/, void* argument) override {
    const auto& notification = *static_cast<PageNotification*>(argument);
    events.emplace_back(static_cast<PageListCode>(notification.code), notification.scene);
  }
  std::vector<std::pair<PageListCode, CBrixelonPage*>> events;

 private:
  // Declared after events, so it is destroyed before the vector that the callback appends to.
  quillo::utils::ObserverRegistration registration_{this};
};

class PageList : public testing::Test {
 protected:
  CViewPage* NewScene(const char* name, int32_t flags = kSceneCamera) {
    return new CViewPage(quillo_ustring(name), {}, flags);
  }
  std::vector<CBrixelonPage*> Order() const { return list.GetPages(); }

  ScopedUndoRecording recording_{false};
  CPageList& list = *new CPageList;
  EntityPtr<CPageList> owner_{&list};
  CViewPage* a = NewScene("A");
  CViewPage* b = NewScene("B");
  // The last member is destroyed first, so the recorder is gone before owner_ lets go of the list.
  PageEvents posted;
};

// An index of -1 and one past the end (7 in a list of one) both append; the result is the index
// the scene really got.
TEST_F(PageList, InsertsBeforeAnIndexOrAtTheEnd) {
  EXPECT_EQ(list.InsertPage(a, -1), 0);
  EXPECT_EQ(list.InsertPage(b, 7), 1);
  CViewPage* s = NewScene("S");
  EXPECT_EQ(list.InsertPage(s, 0), 0);
  EXPECT_THAT(Order(), testing::ElementsAre(s, a, b));
  EXPECT_EQ(a->GetParent(), &list);
  EXPECT_EQ(posted.events.size(), 3u);
  EXPECT_EQ(CBrixelonPage::GetPageList(a), &list);
}

// The index is the place after the move: a moved to 2 in [a, b, c] gives [b, c, a]. A move to the
// present place posts nothing, and a negative index means the front here, whereas InsertPage
// appends for -1.
TEST_F(PageList, MovesKeepTheirPlaceRules) {
  CViewPage* c = NewScene("C");
  for (CViewPage* scene : {a, b, c}) list.InsertPage(scene);
  EXPECT_EQ(list.MovePage(a, 2), 2);
  EXPECT_THAT(Order(), testing::ElementsAre(b, c, a));
  EXPECT_EQ(list.MovePage(a, 0), 0);
  EXPECT_THAT(Order(), testing::ElementsAre(a, b, c));
  posted.events.clear();
  EXPECT_EQ(list.MovePage(b, 1), 1);
  EXPECT_THAT(posted.events, testing::IsEmpty());
  EXPECT_EQ(list.MovePage(c, -3), 0);
  EXPECT_THAT(Order(), testing::ElementsAre(c, a, b));
}

// The removal is announced before the lost selection. RemovePage hands the scene back without a
// parent, so the test has to delete it.
TEST_F(PageList, RemovingTheSelectedSceneClearsTheSelection) {
  list.InsertPage(a);
  list.InsertPage(b);
  list.SetSelectedPage(a);
  posted.events.clear();
  EXPECT_EQ(list.RemovePage(a), a);
  EXPECT_THAT(posted.events, testing::ElementsAre(testing::Pair(PageListCode::kRemoved, a),
                                                  testing::Pair(PageListCode::kSelected, nullptr)));
  EXPECT_EQ(a->GetParent(), nullptr);
  delete a;
}

// The two halves differ only in the selection: with none, the failed removal still posts kSelected
// with null; with a selected, it posts nothing.
TEST_F(PageList, RemovingAStrangerSelectsNoneOnlyWhenNothingWasSelected) {
  list.InsertPage(a);
  posted.events.clear();
  EXPECT_EQ(list.RemovePage(b), nullptr);
  EXPECT_THAT(posted.events, testing::ElementsAre(testing::Pair(PageListCode::kSelected, nullptr)));
  list.SetSelectedPage(a);
  posted.events.clear();
  EXPECT_EQ(list.RemovePage(b), nullptr);
  EXPECT_THAT(posted.events, testing::IsEmpty());
  delete b;
}

// Unlike RemovePage, Remove leaves the selection alone, so the list can point at a scene it no
// longer holds until that scene is erased.
TEST_F(PageList, ANonMemberMayStaySelected) {
  list.InsertPage(a);
  list.InsertPage(b);
  list.SetSelectedPage(b);
  EXPECT_TRUE(list.Remove(b));
  EXPECT_EQ(list.GetSelectedPage(), b);
  b->Erase();
  EXPECT_EQ(list.GetSelectedPage(), nullptr) << "an erased scene is not kept";
}

TEST_F(PageList, SuppressedNotificationsAreSkipped) {
  const bool former = CBrixelonPage::SuppressNotifications(true);
  list.InsertPage(a);
  list.SetSelectedPage(a);
  EXPECT_THAT(posted.events, testing::IsEmpty());
  list.AnnounceAll();
  EXPECT_THAT(posted.events, testing::ElementsAre(testing::Pair(PageListCode::kCleared, nullptr)));
  // The switch is static and outlives the list, so the former value must go back or later tests
  // would record nothing.
  CBrixelonPage::SuppressNotifications(former);
  posted.events.clear();
  list.AnnounceAll();
  EXPECT_THAT(posted.events,
              testing::ElementsAre(testing::Pair(PageListCode::kCleared, nullptr),
                                   testing::Pair(PageListCode::kAdded, a), testing::Pair(PageListCode::kSelected, a)));
  delete b;
}

// Numbering starts at the count plus one, here 4. A # at the end gives way to the number, and
// "Scene 4" is taken, so 5 follows; without a # at the end the number is appended, which turns
// "#1" into "#14".
TEST_F(PageList, UniqueNamesFillInTheNumber) {
  CViewPage* scene_4 = NewScene("Scene 4");
  for (CViewPage* scene : {a, b, scene_4}) list.InsertPage(scene);
  EXPECT_EQ(list.GetUniqueName(u"Scene #"), u"Scene 5");
  EXPECT_EQ(list.GetUniqueName(u"Scene"), u"Scene4");
  EXPECT_EQ(list.GetUniqueName(u"#1"), u"#14");
  EXPECT_EQ(list.FindByName(u"Scene 4"), scene_4);
  EXPECT_EQ(list.FindByName(u"scene 4"), nullptr);
}

// Two scenes start the search at 3, which is taken, so 4 follows. The free S1 is not used, as gaps
// below the start are not looked for.
TEST_F(PageList, UniqueNamesCountOnPastTheOldEnd) {
  list.InsertPage(a);
  a->SetName(u"S2");
  CViewPage* next = NewScene("S3");
  list.InsertPage(next);
  EXPECT_EQ(list.GetUniqueName(u"S"), u"S4");
  delete b;
}

// The timeline is a from 0 to 2, the transition into b from 2 to 3, and b from 3 to 5, so 2.5 is
// halfway out of a. The transition time of the first scene does not count, nor does the hidden
// scene between the two.
TEST_F(PageList, SlideshowTimeline) {
  a->SetDelayTime(2);
  b->SetDelayTime(2);
  b->SetTransitionTime(1);
  list.InsertPage(a);
  list.InsertPage(b);
  CViewPage* hidden = NewScene("Hidden");
  hidden->SetInSlideshow(false);
  list.InsertPage(hidden, 1);
  EXPECT_DOUBLE_EQ(list.GetSlideshowDuration(), 5);
  double fraction = -1;
  EXPECT_EQ(list.GetSlideshowPageAt(2.5, fraction), a);
  EXPECT_DOUBLE_EQ(fraction, 0.5);
  EXPECT_EQ(list.GetSlideshowPageAt(4, fraction), b);
  EXPECT_EQ(fraction, 0);
  EXPECT_EQ(list.GetNextSlideshowPage(a), b);
  EXPECT_EQ(list.GetNextSlideshowPage(nullptr), a);
  EXPECT_EQ(list.GetNextSlideshowPage(b), nullptr);
  EXPECT_EQ(hidden->GetTabName(), u"(Hidden)");
}

TEST_F(PageList, TransitionsNeedAnAnimatedAspectAndTime) {
  EXPECT_TRUE(a->CanTransition()) << "a time of -1 stands for the page options'";
  a->SetTransitionTime(0);
  EXPECT_FALSE(a->CanTransition());
  EXPECT_DOUBLE_EQ(a->GetTransitionTime(), 0);
  CViewPage* layers_only = NewScene("L", kSceneLayers);
  EXPECT_FALSE(layers_only->CanTransition());
  EXPECT_DOUBLE_EQ(layers_only->GetTransitionTime(), CPageOptions::GetTransitionTime());
  delete layers_only;
  // Only hands both scenes to the list, so that they end with it.
  list.InsertPage(a);
  list.InsertPage(b);
}

TEST_F(PageList, RecordSkipsNullReferencesAndKeepsTheSelection) {
  list.InsertPage(a);
  list.InsertPage(b);
  list.SetSelectedPage(b);
  b->SetDescription(u"second");
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);  // no attributes
    // Counts references, the null one included, though only two scenes come out.
    archive << int32_t{3};
    archive.WriteObject(a);
    archive.WriteObject(nullptr);
    archive.WriteObject(b);
    // This last object is the selection. Since b was written before, it must load as the very
    // scene in the list and not as a second copy.
    archive.WriteObject(b);
  });
  EntityPtr<CPageList> loaded(new CPageList);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  ASSERT_EQ(loaded->GetCount(), 2);
  EXPECT_EQ(loaded->GetPage(0)->GetName(), u"A");
  EXPECT_EQ(loaded->GetSelectedPage(), loaded->GetPage(1));
  EXPECT_EQ(loaded->GetPage(1)->GetDescription(), u"second");
  EXPECT_EQ(loaded->GetPage(1)->GetParent(), loaded.get());
}

TEST_F(PageList, ASelectedSceneThatOnlyTheSelectionNamesIsNotKept) {
  list.InsertPage(a);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << int32_t{1};
    archive.WriteObject(a);
    // b stands only in the selection's place, outside the counted scenes.
    archive.WriteObject(b);
  });
  EntityPtr<CPageList> loaded(new CPageList);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  EXPECT_EQ(loaded->GetCount(), 1);
  EXPECT_EQ(loaded->GetSelectedPage(), nullptr) << "the stray scene ended with the archive";
  delete b;
}

TEST_F(PageList, ASceneThatTheFileNamesTwiceIsListedOnce) {
  list.InsertPage(a);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << int32_t{2};
    archive.WriteObject(a);
    archive.WriteObject(a);
    archive.WriteObject(nullptr);
  });
  EntityPtr<CPageList> loaded(new CPageList);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  EXPECT_EQ(loaded->GetCount(), 1);
  delete b;
}

// Clearing posts a single kCleared and no kRemoved for the scenes. The event carries a, which is
// compared as a pointer only, since the scene is erased by then.
TEST_F(PageList, ErasingTheListErasesItsScenes) {
  list.InsertPage(a);
  list.InsertPage(b);
  int erasures = 0;
  ErasureWatcher erased([&](CEntity*) { ++erasures; });
  erased.Watch(a);
  erased.Watch(b);
  posted.events.clear();
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(erasures, 2);
  EXPECT_THAT(posted.events, testing::ElementsAre(testing::Pair(PageListCode::kCleared, a)));
}

TEST_F(PageList, ValidityReportsBadTimes) {
  const CheckValidity::EnableChecks checks;
  CheckValidity::ClearReport();
  list.InsertPage(a);
  list.InsertPage(b);
  // A transition time of -1 is valid and means the page options' time; -5 is not, and the repair
  // turns it into -1.
  a->SetTransitionTime(-5);
  EXPECT_EQ(Validate(&list), Validity::kValid) << "a shallow check leaves the scenes alone";
  ValidityResults results;
  EXPECT_EQ(Validate(&list, CheckMode::kCheck, &results), Validity::kRepairable);
  EXPECT_EQ(Validate(static_cast<CViewPage*>(a), CheckMode::kRepair), Validity::kValid);
  EXPECT_EQ(a->GetOwnTransitionTime(), -1);
  b->SetDelayTime(-1);
  EXPECT_EQ(Validate(static_cast<CViewPage*>(b)), Validity::kValid);
}

}  // namespace
