/*
 * Checks a watermark's state apart from drawing: its archive record, its three exclusive placement
 * modes, equality, validity repair, reference counting, notifications and undo. Most tests build a
 * watermark with a small bitmap, change it through setters and read it back, either directly or
 * after a trip through an archive or an undo. Ownership matters throughout: a new watermark has a
 * count of 0, EntityPtr does not raise it, and a Release that brings the count back to 0 erases
 * the watermark. The last test relies on this when a transition shares watermarks with two scenes.
 */
#include "model/materials/watermark.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/entity/erasure_signal.h"
#include "model/materials/dib.h"
#include "model/materials/watermark_transition.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;
using testing::ElementsAre;

// Undo recording is off for as long as the fixture lives, so these tests change watermarks without
// opening an operation. The undo test needs recording and therefore builds on ModelTest.
class Watermarks : public testing::Test {
 protected:
  ScopedUndoRecording recording_{false};
};

CDib* BitmapOf(int32_t width, int32_t height) {
  auto* dib = new CDib;
  dib->SetImageRep(Plain(width, height, CColor(10, 20, 30, 255), PixelType::kRGBA));
  return dib;
}

/// A watermark held the way a list holds it, so that releasing the hold erases it.
EntityPtr<CWatermark> NewWatermark(const char* name, bool background = false) {
  EntityPtr<CWatermark> watermark(new CWatermark(name));
  watermark->SetDib(BitmapOf(4, 2));
  watermark->SetBackground(background);
  return watermark;
}

TEST_F(Watermarks, TheRecordBringsBackEverySettingAndTheImage) {
  EntityPtr<CWatermark> stored = NewWatermark("Paper", /*background=*/true);
  // The values are chosen to differ from those of the empty watermark that reads them, which
  // starts out stretched and keeping its aspect ratio. A setting that Serialize skipped would show
  // up as its default. The negative time also shows that the sign survives.
  stored->SetFileInfo("c:\\a\\paper.png", true, CLocalTime(-5));
  stored->SetPosition(2);
  stored->SetTiled(true);
  stored->SetMaintainAspectRatio(false);
  stored->SetIntensityForAlpha(true);
  stored->SetAlphaScale(0.25);
  stored->SetScale(0.75);
  const Bytes record = StoreToBytes([&](CArchive& archive) { stored->Serialize(archive); });

  EntityPtr<CWatermark> read(new CWatermark);
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_EQ(read->GetName(), "Paper");
  EXPECT_EQ(read->GetFileInfo().file_name, "c:\\a\\paper.png");
  EXPECT_TRUE(read->GetFileInfo().found);
  EXPECT_EQ(read->GetFileInfo().time.GetSeconds(), -5);
  EXPECT_EQ(read->GetPosition(), 2);
  EXPECT_TRUE(read->IsTiled());
  EXPECT_FALSE(read->IsStretched());
  EXPECT_FALSE(read->GetMaintainAspectRatio());
  EXPECT_TRUE(read->IsBackground());
  EXPECT_TRUE(read->GetIntensityForAlpha());
  EXPECT_DOUBLE_EQ(read->GetAlphaScale(), 0.25);
  EXPECT_DOUBLE_EQ(read->GetScale(), 0.75);
  ASSERT_NE(read->GetDib(), nullptr);
  // The watermark's own reference is the only one left on the image; a second one from loading
  // would keep the image alive for good.
  EXPECT_EQ(read->GetDib()->GetRefCount(), 1);
  EXPECT_EQ(read->GetDib()->GetEncodedLength(), stored->GetDib()->GetEncodedLength());
}

TEST_F(Watermarks, TilingStretchingAndPlacingExcludeEachOther) {
  EntityPtr<CWatermark> watermark(new CWatermark);
  EXPECT_TRUE(watermark->IsStretched());
  EXPECT_TRUE(watermark->GetMaintainAspectRatio());
  watermark->SetTiled(true);
  EXPECT_FALSE(watermark->IsStretched());
  watermark->SetStretched(true);
  EXPECT_FALSE(watermark->IsTiled());
  watermark->SetPositioned(true);
  EXPECT_TRUE(watermark->IsPositioned());
  EXPECT_FALSE(watermark->IsTiled() || watermark->IsStretched());
  // The two constructors differ: the one without a name keeps the aspect ratio, the one with a
  // name does not.
  EXPECT_FALSE(EntityPtr<CWatermark>(new CWatermark("named"))->GetMaintainAspectRatio());
}

TEST_F(Watermarks, OnlyAStoredStretchByteOf1StretchesAndAnyChangeOfTheModeEndsTheOther) {
  // A record whose flags say tiled, then the stretch byte, then keep aspect ratio, background and intensity.
  const auto record_with = [](uint8_t tiled, uint8_t stretched) {
    return StoreToBytes([&](CArchive& archive) {
      // The archive stores bare values without names, so the order and the width of each write
      // have to match what Serialize reads: one byte for a flag, four for the position.
      archive.WriteObject(nullptr);
      archive << false << quillo_ustring("") << int32_t{0} << int32_t{kWatermarkCentre};
      archive << tiled << stretched << uint8_t{1} << uint8_t{0} << uint8_t{0};
      archive << 1.0 << 0.5 << quillo_ustring("w");
      archive.WriteObject(nullptr);
    });
  };
  const auto read = [](const Bytes& record) {
    EntityPtr<CWatermark> watermark(new CWatermark);
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { watermark->Serialize(archive); }), 0u);
    return watermark;
  };
  // A stretch byte of 2 is not taken as true. With neither mode set, the watermark counts as
  // positioned.
  EXPECT_TRUE(read(record_with(0, 2))->IsPositioned());
  EXPECT_TRUE(read(record_with(0, 1))->IsStretched());

  // Setters cannot produce a watermark that is tiled and stretched at once, but a record can.
  // Switching off either mode has to clear both, or the other one would come to light instead of
  // the position.
  EntityPtr<CWatermark> untiled = read(record_with(1, 1));
  untiled->SetTiled(false);
  EXPECT_TRUE(untiled->IsPositioned());
  EntityPtr<CWatermark> unstretched = read(record_with(1, 1));
  unstretched->SetStretched(false);
  EXPECT_TRUE(unstretched->IsPositioned());
}

TEST_F(Watermarks, EqualityLooksAtContentAndNotAtTheSection) {
  EntityPtr<CWatermark> a = NewWatermark("Logo");
  // Each watermark gets its own bitmap object with the same pixels, so equality cannot rest on the
  // two sharing one image.
  EntityPtr<CWatermark> b = NewWatermark("LOGO", /*background=*/true);
  b->SetPosition(7);
  // Both are stretched, so the position does not count; nor does the section or the letter case.
  EXPECT_TRUE(a->IsEqual(*b));
  EXPECT_FALSE(a->SameSettings(*b));
  // Now one is positioned and the other still stretched, so the modes themselves differ.
  b->SetPositioned(true);
  EXPECT_FALSE(a->IsEqual(*b));
}

TEST_F(Watermarks, AnOddPositionIsRepairedAndAMissingImageIsFatal) {
  EntityPtr<CWatermark> watermark = NewWatermark("Logo");
  watermark->SetPosition(9);
  // Without a mode CheckEntity only reports, so the 9 is still there for the repairing call, which
  // brings it down to 8, the last place of the grid. A missing image has no such substitute value.
  const CheckOutcome checked = CheckEntity(watermark.get());
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("The position value for CWatermark"));
  EXPECT_EQ(CheckEntity(watermark.get(), CheckMode::kRepair).result, Validity::kValid);
  EXPECT_EQ(watermark->GetPosition(), 8);

  EntityPtr<CWatermark> bare(new CWatermark("bare"));
  EXPECT_EQ(CheckEntity(bare.get()).result, Validity::kFatal);
}

TEST_F(Watermarks, TheLastReleaseErasesTheWatermark) {
  // Giving up the EntityPtr leaves a count of 0, and the two AddRef calls make it 2. Release
  // returns what remains, so 1 and then 0.
  CWatermark* watermark = NewWatermark("Logo").release();
  watermark->AddRef();
  watermark->AddRef();
  // This has to be in scope before the last Release, because the test still asks the watermark
  // whether it is erased afterwards.
  const KeepErasedAlive keep;
  EXPECT_EQ(watermark->Release(), 1);
  EXPECT_FALSE(watermark->IsErased());
  EXPECT_EQ(watermark->Release(), 0);
  EXPECT_TRUE(watermark->IsErased());
}

TEST_F(Watermarks, SettersAnnounceRenamingReplacingAndChangingSection) {
  NotificationRecorder<WatermarkNotification> recorder(kWatermarkNotification);
  EntityPtr<CWatermark> watermark(new CWatermark("Logo"));
  // A name that differs only in letter case is no renaming, so this call posts nothing: four
  // setter calls leave three notifications.
  watermark->SetName("LOGO");
  watermark->SetName("Mark");
  watermark->SetDib(BitmapOf(1, 1));
  watermark->SetBackground(true);
  std::vector<int32_t> kinds;
  for (const WatermarkNotification& posted : recorder.posted) kinds.push_back(posted.kind);
  EXPECT_THAT(kinds, ElementsAre(3, 4, 5));
}

class WatermarkUndo : public ModelTest {};

TEST_F(WatermarkUndo, UndoBringsBackTheSettingsButNotTheImage) {
  EntityPtr<CWatermark> watermark = NewWatermark("Logo");
  // The old image is kept only as an address to compare with. It is not read after SetDib, when it
  // may already be gone.
  const CDib* first = watermark->GetDib();
  StartOperation();
  watermark->SetName("Other");
  watermark->SetTiled(true);
  watermark->SetDib(BitmapOf(2, 2));
  CommitOperation();
  Undo();
  EXPECT_EQ(watermark->GetName(), "Logo");
  EXPECT_TRUE(watermark->IsStretched());
  EXPECT_NE(watermark->GetDib(), first);
}

/// Holds a reference, as a list does, and lets go at the end of the scope.
class Held {
 public:
  // The pointer comes from release() with a count of 0, so this reference is the first one and the
  // destructor's Release normally the last, which erases the watermark without a delete.
  explicit Held(CWatermark* watermark) : watermark_(watermark) { watermark_->AddRef(); }
  // A copy would release a second time for a single AddRef.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { watermark_->Release(); }
  CWatermark* get() const { return watermark_; }
  CWatermark* operator->() const { return watermark_; }

 private:
  CWatermark* watermark_;
};

TEST_F(Watermarks, ATransitionKeepsWhatBothScenesShowAndBlendsTheRest) {
  const Held a(NewWatermark("A", true).release());
  // A separate object stands for the same watermark in the second scene: its name differs only in
  // case and it takes over the first one's image.
  const Held a_again(NewWatermark("a", true).release());
  a_again->SetDib(a->GetDib());
  const Held b(NewWatermark("B").release());
  const Held c(NewWatermark("C").release());
  const auto transition = CWatermarkTransition::Create({a.get(), nullptr, b.get()}, {a_again.get(), nullptr, c.get()});
  ASSERT_NE(transition, nullptr);
  // Of the two equal watermarks the outgoing scene's object is the one kept.
  EXPECT_THAT(transition->GetCommonBackgrounds(), ElementsAre(a.get()));
  EXPECT_TRUE(transition->GetOutgoingBackgrounds().empty());
  EXPECT_TRUE(transition->GetIncomingBackgrounds().empty());
  EXPECT_THAT(transition->GetOutgoingOverlays(), ElementsAre(b.get()));
  EXPECT_THAT(transition->GetIncomingOverlays(), ElementsAre(c.get()));
  // One reference belongs to Held and one to the transition, although the watermark appears in
  // both scenes. Clear gives the transition's back.
  EXPECT_EQ(a->GetRefCount(), 2);
  transition->Clear();
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(CWatermarkTransition::Create({}, {}), nullptr);
}

}  // namespace
