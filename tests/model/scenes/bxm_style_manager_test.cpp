/*
 * Drives a style manager through naming, selection, applying, capture, saving, undo copies and
 * purging. The fixture's manager belongs to a live model: tests change rendering options, apply a
 * style or post a notification, then read back the options, the style list and the active style.
 * The active style is a working copy kept outside the list, and the manager reports it as modified
 * while its contents differ from the selected style. Tests that need only the list build a manager
 * without a model. Recorders start listening when constructed, so each is placed after the set-up
 * whose notifications must not count.
 */
#include "model/scenes/bxm_style_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/entity/erasure_signal.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/mfc/archive.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/scenes/recorded_notifications.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;
namespace item = style_item;

// Keeps the order of the manager's list, so an ElementsAre on the result checks the order of the
// styles as well as their names.
std::vector<std::string> NamesOf(const CBxmStyleManager& manager) {
  std::vector<std::string> names;
  for (const CBxmStyle* style : manager.GetStyles()) names.push_back(style->GetName().ToUTF8());
  return names;
}

// Returns a raw pointer that the test must place: either a manager takes the style in, or an
// EntityPtr holds it for the length of the test.
CBxmStyle* Named(const char* name) {
  auto* style = new CBxmStyle;
  style->SetName(name);
  return style;
}

// The model is a member of the base class, so it and the manager it built already exist when this
// pointer is initialized. The pointer does not own the manager.
class StyleManagers : public ModelTest {
 protected:
  /// The model's own, which it built from its options.
  CBxmStyleManager* manager = model.GetStyleManager();
};

TEST_F(StyleManagers, ClashingNamesAreNumberedFromTheStrippedName) {
  EntityPtr<CBxmStyleManager> plain(new CBxmStyleManager);
  // The second and third "Style" find the name taken and get the lowest free numbers, 1 and 2.
  // "Style7" is free and stays as it is, digit included. The empty name is numbered as if it were
  // "Style", and 3 is the next free number.
  for (const char* name : {"Style", "Style", "Style", "Style7", ""}) plain->AddStyle(Named(name));
  EXPECT_THAT(NamesOf(*plain), ElementsAre("Style", "Style1", "Style2", "Style7", "Style3"));
  // Clashes ignore case, so "style7" meets "Style7". Its digit is stripped, 1 to 3 are taken in
  // either case, and 4 is appended to the new name's own spelling.
  plain->AddStyle(Named("style7"));
  EXPECT_EQ(NamesOf(*plain).back(), "style4");
}

TEST_F(StyleManagers, AModelStartsWithItsStyleSelectedAndAnUnmodifiedActiveCopy) {
  ASSERT_EQ(manager->GetCount(), 1);
  CBxmStyle* selected = manager->GetSelectedStyle();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->GetName(), "Style");
  ASSERT_NE(manager->GetActiveStyle(), nullptr);
  // The active style is a separate object with equal contents. The count of 1 shows that it is not
  // listed, although its parent is the manager.
  EXPECT_NE(manager->GetActiveStyle(), selected);
  EXPECT_TRUE(manager->GetActiveStyle()->Equals(*selected));
  EXPECT_FALSE(manager->IsActiveModified());
  EXPECT_EQ(manager->GetActiveStyle()->GetParent(), manager);
}

TEST_F(StyleManagers, TheActiveStyleFollowsTheModelsOptionsAndKnowsWhenItMatchesAgain) {
  CRenderingOptions& options = *model.GetRenderingOptions();
  const int32_t edge_type = options.GetEdgeType();
  fixtures::NotificationRecorder<StyleNotification> posted(kStyleNotification);
  // Counting up from the current value guarantees a real change whatever the default edge type is.
  options.SetEdgeType(edge_type + 1);
  EXPECT_EQ(manager->GetActiveStyle()->GetStyle().GetItem(item::kEdgeType).AsInt(), edge_type + 1);
  EXPECT_TRUE(manager->IsActiveModified());
  // Searches instead of comparing the whole sequence, because only a code 2 that names the active
  // style matters here.
  EXPECT_TRUE(std::any_of(posted.posted.begin(), posted.posted.end(), [&](const StyleNotification& notification) {
    return notification.code == 2 && notification.style == manager->GetActiveStyle();
  }));
  // Putting the old value back clears the modified state, so that state depends on how the
  // contents compare now and not on whether a change ever happened.
  options.SetEdgeType(edge_type);
  EXPECT_FALSE(manager->IsActiveModified());
}

TEST_F(StyleManagers, OtherOptionsAndActivatingScenesAreNotCaptured) {
  CRenderingOptions scene_options;
  // These options have the model as owner but are not the object that GetRenderingOptions returns,
  // so a change to them must not reach the active style.
  scene_options.SetOwner(&model);
  scene_options.SetDrawHidden(!scene_options.GetDrawHidden());
  EXPECT_FALSE(manager->IsActiveModified());

  // Code 0 opens a stretch in which the manager ignores changes to the model's options, and code 1
  // closes it. The jitter change falls inside and leaves the active style alone; the silhouette
  // change comes after and is captured.
  int32_t code = 0;
  utils::PostNotification(kPageActivationNotification, &code);
  model.GetRenderingOptions()->SetJitterEdges(!model.GetRenderingOptions()->GetJitterEdges());
  EXPECT_FALSE(manager->IsActiveModified());
  code = 1;
  utils::PostNotification(kPageActivationNotification, &code);
  model.GetRenderingOptions()->SetDrawSilhouettes(!model.GetRenderingOptions()->GetDrawSilhouettes());
  EXPECT_TRUE(manager->IsActiveModified());
}

TEST_F(StyleManagers, ApplyingAStyleSetsTheOptionsWithoutCapturingThem) {
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  style->GetStyle().SetItem(item::kRenderMode, quillo::XmlVariant(int32_t{3}));
  style->GetStyle().SetItem(item::kBackgroundColor, quillo::XmlVariant(int32_t{0x11223344}));
  RecordedCodes changes(kRenderingOptionsChangeNotification);
  manager->ApplyToModel(*style, &model);
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 3);
  EXPECT_EQ(model.GetRenderingOptions()->GetBackgroundColor().GetWord(), 0x11223344u);
  // The options now hold mode 3, but the active copy was not refreshed from them, so it still
  // equals the selected style. If applying were captured, this would report a modification.
  EXPECT_FALSE(manager->IsActiveModified());
  ASSERT_FALSE(changes.Codes().empty());
  // Other codes may come while the items are set one by one; the test requires only that the last
  // one is 0.
  EXPECT_EQ(changes.Codes().back(), 0);
}

TEST_F(StyleManagers, AppliedStylesBringTheirWatermarksOrNone) {
  CWatermarkManager& watermarks = *model.GetWatermarkManager();
  auto* mark = new CWatermark("Mark");
  watermarks.Add(mark);
  // CaptureStyle returns an owning pointer. Releasing it into an EntityPtr hands the style to the
  // kind of holder the tests use for entities outside a manager.
  const EntityPtr<CBxmStyle> with_mark(
      CBxmStyleManager::CaptureStyle(*model.GetRenderingOptions(), &watermarks).release());
  EXPECT_EQ(with_mark->GetStyle().GetItem(item::kEdgeType).AsInt(), 0);
  EXPECT_FALSE(with_mark->GetStyle().HasItem(item::kStrokes));

  // A new style has no watermark list, and applying it empties the model's watermarks instead of
  // leaving them as they were.
  EntityPtr<CBxmStyle> without(new CBxmStyle);
  manager->ApplyToModel(*without, &model);
  EXPECT_TRUE(watermarks.GetWatermarks().empty());
  manager->ApplyToModel(*with_mark, &model);
  ASSERT_EQ(watermarks.GetCount(), 2);
  // The comparison is by pointer: applying the captured style brings back the same watermark
  // object, not a copy of it.
  EXPECT_EQ(watermarks.GetAt(1), mark);
}

TEST_F(StyleManagers, SelectingTheActiveStyleDoesNothingAndRemovingTheSelectedOneClearsIt) {
  CBxmStyle* active = manager->GetActiveStyle();
  CBxmStyle* selected = manager->GetSelectedStyle();
  // The active style is not a list entry. Treating it as one would make the working copy the
  // selection, so the call must leave both pointers as they were.
  manager->SelectStyle(active, /*apply=*/true);
  EXPECT_EQ(manager->GetActiveStyle(), active);
  EXPECT_EQ(manager->GetSelectedStyle(), selected);

  CBxmStyle* other = Named("Other");
  // The style was not added beforehand. Selecting it puts it into the list and, even without
  // applying, gives the active copy its name.
  manager->SelectStyle(other, /*apply=*/false);
  EXPECT_EQ(manager->GetSelectedStyle(), other);
  EXPECT_TRUE(manager->HasStyle(other));
  EXPECT_EQ(manager->GetActiveStyle()->GetName(), "Other");
  EXPECT_TRUE(manager->RemoveStyleRecorded(other));
  EXPECT_EQ(manager->GetSelectedStyle(), nullptr);
  // Removal takes the style out of the list but leaves it alive, so the test has to erase it.
  other->Erase();

  // The earlier removal cleared the selection, so one is made again for RemoveAll to clear. The
  // recorder starts after that and sees a single code 1 for the one style left.
  manager->SelectStyle(manager->GetStyles().front(), /*apply=*/false);
  RecordedCodes codes(kStyleNotification);
  manager->RemoveAll();
  EXPECT_EQ(manager->GetSelectedStyle(), nullptr);
  EXPECT_THAT(codes.Codes(), ElementsAre(1));
}

// Sets the three things that FindIdentical compares: name, description and an item of the
// contents.
CBxmStyle* Styled(const char* name, const char* description, int32_t render_mode) {
  CBxmStyle* style = Named(name);
  style->SetDescription(quillo_ustring(description));
  style->GetStyle().SetItem(item::kRenderMode, quillo::XmlVariant(render_mode));
  return style;
}

TEST_F(StyleManagers, LookupsFindStylesByGuidItemsNameAndDescription) {
  EntityPtr<CBxmStyleManager> plain(new CBxmStyleManager);
  CBxmStyle* sketch = Styled("Sketch", "pencil", 2);
  CBxmStyle* shaded = Styled("Shaded", "", 3);
  plain->AddStyle(sketch);
  plain->AddStyle(shaded);

  EXPECT_EQ(plain->FindByGuid(shaded->GetGuid()), shaded);
  EXPECT_EQ(plain->FindByGuid(utils::Guid{}), nullptr);

  struct Probe {
    const char* name;
    const char* description;
    int32_t render_mode;
    CBxmStyle* found;
  };
  // A match needs equal items, an equal description and an equal name once trailing digits are
  // stripped: "Sketch12" becomes "Sketch" and is found. Case counts here, unlike in name clashes,
  // so "sketch" finds nothing. Each candidate is a new style with its own guid, so the guid plays
  // no part.
  for (const Probe& probe : {Probe{"Sketch", "pencil", 2, sketch}, Probe{"Sketch12", "pencil", 2, sketch},
                             Probe{"sketch", "pencil", 2, nullptr}, Probe{"Sketch", "ink", 2, nullptr},
                             Probe{"Sketch", "pencil", 3, nullptr}, Probe{"Shaded3", "", 3, shaded}}) {
    const EntityPtr<CBxmStyle> candidate(Styled(probe.name, probe.description, probe.render_mode));
    EXPECT_EQ(plain->FindIdentical(*candidate), probe.found) << probe.name << " " << probe.description;
  }
  const EntityPtr<CBxmStyle> numbered(Named("Sketch9"));
  // "Sketch9" is free, yet the result does not keep it. The name is stripped to "Sketch" first,
  // that is taken, and the first free number gives "Sketch1".
  EXPECT_EQ(plain->UniqueNameFor(*numbered), "Sketch1");

  EXPECT_EQ(plain->GetAnyOtherThan(sketch), shaded);
  // With null nothing is excluded, so the first style in the list is returned.
  EXPECT_EQ(plain->GetAnyOtherThan(nullptr), sketch);
  EXPECT_TRUE(plain->Contains(sketch));
  EXPECT_FALSE(plain->Contains(numbered.get()));
  const EntityPtr<CRenderingOptions> options(new CRenderingOptions);
  // Contains accepts an entity of another class and answers false for it.
  EXPECT_FALSE(plain->Contains(options.get()));

  const std::unique_ptr<IEntityIterator> styles = plain->NewIterator();
  std::vector<CEntity*> seen;
  for (CEntity* style = nullptr; styles->Next(style);) seen.push_back(style);
  EXPECT_THAT(seen, ElementsAre(sketch, shaded));
  // Starts out non-null so that the check below shows that Next, once past the end, writes null
  // instead of leaving the old pointer in place.
  CEntity* after = sketch;
  EXPECT_FALSE(styles->Next(after));
  EXPECT_EQ(after, nullptr);

  ASSERT_TRUE(plain->Remove(sketch));
  EXPECT_EQ(plain->GetAnyOtherThan(shaded), nullptr);
  EXPECT_EQ(sketch->GetParent(), nullptr);
  // A second removal of the same style reports false. The style has no parent by now, so the test
  // erases it.
  EXPECT_FALSE(plain->Remove(sketch));
  sketch->Erase();
}

TEST_F(StyleManagers, TheFirstNameIgnoringCaseIsSelectedAndApplied) {
  // Case is ignored, so "Alpha" and "ALPHA" tie ahead of "beta" and the model's own "Style", and
  // the one added first wins. A comparison by character code would pick "ALPHA" and leave render
  // mode 3 instead of 2.
  CBxmStyle* beta = Styled("beta", "", 1);
  CBxmStyle* alpha = Styled("Alpha", "", 2);
  CBxmStyle* tie = Styled("ALPHA", "", 3);
  manager->AddStyle(beta);
  manager->AddStyle(alpha);
  manager->Add(tie);  // the container's own insertion keeps the clashing name
  manager->SelectFirstStyleByName();
  EXPECT_EQ(manager->GetSelectedStyle(), alpha);
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 2);
  EXPECT_TRUE(manager->GetActiveStyle()->Equals(*alpha));
  EXPECT_EQ(CBxmStyleManager::GetActiveManager(), manager);

  // The working copy can take another style's contents while the selection stays.
  CBxmStyle* active = manager->GetActiveStyle();
  // Copies the contents of beta into the existing active object, so pointers to it stay valid, and
  // applies them to the model: the render mode goes from 2 to 1.
  manager->SetActiveFrom(beta);
  EXPECT_EQ(manager->GetActiveStyle(), active);
  EXPECT_EQ(manager->GetSelectedStyle(), alpha);
  EXPECT_EQ(active->GetStyle().GetItem(item::kRenderMode).AsInt(), 1);
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 1);
  // Null and the active style itself are both accepted and change nothing, so the mode stays 1.
  manager->SetActiveFrom(nullptr);
  manager->SetActiveFrom(active);
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 1);

  // The clone belongs to the caller and is not listed. Once the active style is discarded there is
  // nothing to copy, and the same call returns null.
  const std::unique_ptr<CBxmStyle> clone = manager->CloneActiveStyle();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.get(), active);
  EXPECT_TRUE(clone->Equals(*active));
  EXPECT_FALSE(manager->HasStyle(clone.get()));
  manager->DiscardActiveStyle();
  EXPECT_EQ(manager->CloneActiveStyle(), nullptr);
}

TEST_F(StyleManagers, ACopyForUndoHoldsOnlyTheSelection) {
  CBxmStyle* other = Styled("Other", "", 1);
  manager->AddStyle(other);
  const std::unique_ptr<CEntity> copy = manager->Clone();
  // The clone carries the pointer to the selected style, but neither the list nor an active copy.
  // It therefore relies on the real manager to keep that style alive.
  auto& snapshot = static_cast<CBxmStyleManager&>(*copy);
  EXPECT_EQ(snapshot.GetSelectedStyle(), manager->GetSelectedStyle());
  EXPECT_EQ(snapshot.GetCount(), 0);
  EXPECT_EQ(snapshot.GetActiveStyle(), nullptr);
  CBxmStyle* selected = manager->GetSelectedStyle();
  manager->SelectStyle(other, /*apply=*/false);
  // Swap exchanges the selection alone: each side ends up with the other's selected style, while
  // the manager keeps both of its listed styles.
  manager->Swap(snapshot);
  EXPECT_EQ(manager->GetSelectedStyle(), selected);
  EXPECT_EQ(snapshot.GetSelectedStyle(), other);
  EXPECT_EQ(manager->GetCount(), 2);
}

TEST_F(StyleManagers, TheRecordKeepsTheStylesTheSelectionAndTheActiveCopy) {
  manager->AddStyle(Named("Second"));
  // Makes the active copy differ from the selected style before saving. Otherwise a reader that
  // rebuilt the copy from the selection would pass as well.
  model.GetRenderingOptions()->SetDrawBackEdges(!model.GetRenderingOptions()->GetDrawBackEdges());
  ASSERT_TRUE(manager->IsActiveModified());
  const Bytes record = StoreToBytes([&](CArchive& archive) { manager->Serialize(archive); });

  EntityPtr<CBxmStyleManager> read(new CBxmStyleManager(&model));
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_THAT(NamesOf(*read), ElementsAre("Style", "Second"));
  ASSERT_NE(read->GetSelectedStyle(), nullptr);
  EXPECT_EQ(read->GetSelectedStyle()->GetName(), "Style");
  ASSERT_NE(read->GetActiveStyle(), nullptr);
  EXPECT_FALSE(read->HasStyle(read->GetActiveStyle()));
  EXPECT_TRUE(read->IsActiveModified());
  EXPECT_TRUE(read->GetActiveStyle()->GetStyle().ItemsEqual(manager->GetActiveStyle()->GetStyle()));
}

TEST_F(StyleManagers, ANullStyleInTheRecordIsSkipped) {
  const EntityPtr<CBxmStyle> kept(Named("Kept"));
  // Writes the record by hand in the order the manager reads it: attributes, count, that many
  // styles, the selected style, the active style and a flag. The count of 2 includes the null
  // entry, which must be read past without being added. Writing the kept style twice makes the
  // selection refer to the same object as the list entry.
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);  // the entity's attributes
    archive << int32_t{2};
    archive.WriteObject(nullptr);
    archive.WriteObject(kept.get());
    archive.WriteObject(kept.get());
    archive.WriteObject(nullptr);
    archive << false;
  });
  EntityPtr<CBxmStyleManager> read(new CBxmStyleManager(&model));
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_THAT(NamesOf(*read), ElementsAre("Kept"));
  ASSERT_NE(read->GetSelectedStyle(), nullptr);
  EXPECT_EQ(read->GetSelectedStyle()->GetName(), "Kept");
  // A null in the place of the active style stays null; the manager does not make a copy from the
  // selection.
  EXPECT_EQ(read->GetActiveStyle(), nullptr);
}

TEST_F(StyleManagers, ARecordKeepsNamesThatDifferInCaseBeyondAscii) {
  std::vector<EntityPtr<CBxmStyle>> stored;
  // Loading treats names as clashing only if they differ in the case of ASCII letters. Both
  // spellings with É therefore stay as stored, while "floor" meets "Floor" and becomes "floor1".
  for (const char* name : {"Étage", "étage", "Floor", "floor"}) stored.emplace_back(Named(name));
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);  // the entity's attributes
    archive << static_cast<int32_t>(stored.size());
    for (const EntityPtr<CBxmStyle>& style : stored) archive.WriteObject(style.get());
    archive.WriteObject(stored.front().get());
    archive.WriteObject(nullptr);
    archive << false;
  });
  EntityPtr<CBxmStyleManager> read(new CBxmStyleManager(&model));
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_THAT(NamesOf(*read), ElementsAre("Étage", "étage", "Floor", "floor1"));
  // Made anew, the name clashes.
  read->AddStyle(Named("ÉTAGE"));
  // AddStyle also ignores the case of É, so this name clashes with the loaded ones and is
  // numbered, where loading would have kept it.
  EXPECT_EQ(read->GetStyles().back()->GetName(), "ÉTAGE1");
}

TEST_F(StyleManagers, ARecordWithoutStylesBringsBackTheDefaultSet) {
  // A manager built without a model has no styles, so its record holds a count of zero. Loading
  // that drops "Gone" and builds the default style and its active copy again, so the manager is
  // never left empty.
  EntityPtr<CBxmStyleManager> empty(new CBxmStyleManager);
  const Bytes record = StoreToBytes([&](CArchive& archive) { empty->Serialize(archive); });
  manager->AddStyle(Named("Gone"));
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { manager->Serialize(archive); }), 0u);
  EXPECT_THAT(NamesOf(*manager), ElementsAre("Style"));
  EXPECT_NE(manager->GetActiveStyle(), nullptr);
}

TEST_F(StyleManagers, PurgingKeepsTheSelectedStyleAndAnnouncesEachRemoval) {
  manager->AddStyle(Named("A"));
  manager->AddStyle(Named("B"));
  // The two added styles are neither selected nor referred to by a scene. Only the selected one
  // counts as used, which gives 1.
  EXPECT_TRUE(manager->HasUnusedStyles());
  EXPECT_EQ(manager->CountUsedStyles(), 1);
  RecordedCodes codes(kStyleNotification);
  manager->PurgeUnused();
  EXPECT_THAT(NamesOf(*manager), ElementsAre("Style"));
  EXPECT_THAT(codes.Codes(), ElementsAre(1, 1));
  EXPECT_FALSE(manager->HasUnusedStyles());
}

TEST_F(StyleManagers, SuppressedNotificationsAreNotPosted) {
  RecordedCodes codes(kStyleNotification);
  // The switch is static and outlives this manager, so the former value is put back. Left on, it
  // would silence the style notifications of later tests too. The single code 0 belongs to "Loud".
  const bool former = CBxmStyleManager::SetStyleNotificationsSuppressed(true);
  manager->AddStyle(Named("Quiet"));
  CBxmStyleManager::SetStyleNotificationsSuppressed(former);
  manager->AddStyle(Named("Loud"));
  EXPECT_THAT(codes.Codes(), ElementsAre(0));
}

/// A scene with rendering options of its own, in render mode 1, while the model draws in mode 3.
CViewPage* SceneInMode1(CBrixelonModel& model) {
  auto* scene = new CViewPage(quillo_ustring("Plan"), {}, 0);
  model.GetPageList()->InsertPage(scene);
  // The scene has to be switched to options of its own before its mode is set. The model's mode is
  // set to a different value so that a test can tell whose options a style was made from.
  scene->SetUseRenderingOptions(true);
  scene->GetRenderingOptions()->SetRenderMode(1);
  model.GetRenderingOptions()->SetRenderMode(3);
  return scene;
}

TEST_F(StyleManagers, AResetGivesEachSceneWithOptionsAStyleOfItsOwn) {
  CViewPage* scene = SceneInMode1(model);
  // The scene's options and the model's differ in render mode, so the reset makes one style for
  // each and selects the one made from the model's.
  manager->ResetToDefaultStyle();
  ASSERT_NE(scene->GetStyle(), nullptr);
  EXPECT_TRUE(manager->HasStyle(scene->GetStyle()));
  EXPECT_EQ(scene->GetStyle()->GetStyle().GetItem(item::kRenderMode).AsInt(), 1);
  ASSERT_NE(manager->GetSelectedStyle(), nullptr);
  EXPECT_NE(manager->GetSelectedStyle(), scene->GetStyle());
  EXPECT_EQ(manager->GetSelectedStyle()->GetStyle().GetItem(item::kRenderMode).AsInt(), 3);
  EXPECT_THAT(NamesOf(*manager), ElementsAre("Style", "Style1"));
  EXPECT_FALSE(manager->IsActiveModified());

  // A style that a scene refers to is in use.
  manager->AddStyle(Named("Spare"));
  // "Spare" goes because nothing refers to it. The scene's style stays although it is not the
  // selected one.
  manager->PurgeUnused();
  EXPECT_THAT(NamesOf(*manager), ElementsAre("Style", "Style1"));
}

TEST_F(StyleManagers, AResetSharesOneStyleAmongScenesAlikeAndSelectsTheSelectedScenes) {
  CViewPage* plan = SceneInMode1(model);
  CViewPage* again = SceneInMode1(model);
  auto* current = new CViewPage(quillo_ustring("Current"), {}, 0);
  model.GetPageList()->InsertPage(current);
  // Created with kSceneCamera where the others have 0, this scene gets no style from the reset.
  auto* plain = new CViewPage(quillo_ustring("Plain"), {}, kSceneCamera);
  model.GetPageList()->InsertPage(plain);
  model.GetPageList()->SetSelectedPage(current);

  manager->ResetToDefaultStyle();
  ASSERT_NE(plan->GetStyle(), nullptr);
  EXPECT_EQ(again->GetStyle(), plan->GetStyle());
  EXPECT_EQ(plan->GetStyle()->GetName(), "Style");
  // The selected scene has no options of its own and takes the model's.
  ASSERT_NE(current->GetStyle(), nullptr);
  EXPECT_EQ(current->GetStyle()->GetStyle().GetItem(item::kRenderMode).AsInt(), 3);
  EXPECT_EQ(manager->GetSelectedStyle(), current->GetStyle());
  // The active copy follows the style of the selected scene, which is the second one made, and not
  // the first in the list.
  EXPECT_EQ(manager->GetActiveStyle()->GetName(), "Style1");
  EXPECT_FALSE(manager->IsActiveModified());
  EXPECT_EQ(plain->GetStyle(), nullptr);
  EXPECT_THAT(NamesOf(*manager), ElementsAre("Style", "Style1"));
}

TEST_F(StyleManagers, WatermarkNotificationsRefreshTheActiveStyleByTheirCode) {
  auto* mark = new CWatermark("Mark");
  model.GetWatermarkManager()->Add(mark);
  const EntityPtr<CWatermark> stranger(new CWatermark("Stranger"));
  // The cases below depend on the mark already being in the active style's own list, which adding
  // it to the model has brought about.
  ASSERT_NE(manager->GetActiveStyle()->GetStyle().GetWatermarkList(), nullptr);
  ASSERT_TRUE(manager->GetActiveStyle()->GetStyle().GetWatermarkList()->Contains(mark));
  struct Case {
    int32_t code;
    CWatermark* watermark;
    bool followed;  ///< code 2 posted for the active style
    bool thumbnail_kept;
  };
  // For a listed watermark, codes 1, 3, 4, 6 and 8 are passed on as a change of the active style,
  // and 4 and 8 also drop its thumbnail. Code 7 is ignored, and so are codes 3 and 5 for a
  // watermark that the style does not contain.
  for (const Case& c : {Case{1, mark, true, true}, Case{3, mark, true, true}, Case{3, stranger.get(), false, true},
                        Case{4, mark, true, false}, Case{8, mark, true, false}, Case{5, stranger.get(), false, true},
                        Case{7, mark, false, true}, Case{6, mark, true, true}}) {
    SCOPED_TRACE(c.code);
    quillo::Style& active = manager->GetActiveStyle()->GetStyle();
    // Set anew in each round, because codes 4 and 8 drop the thumbnail. The recorder comes after
    // this line so that it hears only the posted notification.
    active.SetThumbnail(fixtures::Plain(4, 4, CColor(1, 2, 3, 255)));
    RecordedCodes codes(kStyleNotification);
    WatermarkNotification notification{c.code, c.watermark};
    utils::PostNotification(kWatermarkNotification, &notification);
    EXPECT_EQ(!codes.Codes().empty(), c.followed);
    EXPECT_EQ(active.GetThumbnail() != nullptr, c.thumbnail_kept);
  }
  // Code 9 takes the model's watermarks again, as code 2 does.
  manager->GetActiveStyle()->GetStyle().SetItem(item::kWatermarks, quillo::XmlVariant(new CWatermarkList));
  // The active style has just been given an empty list, so finding the mark there again shows that
  // the list was taken from the model. The notification names no watermark.
  WatermarkNotification replaced{9, nullptr};
  utils::PostNotification(kWatermarkNotification, &replaced);
  ASSERT_NE(manager->GetActiveStyle()->GetStyle().GetWatermarkList(), nullptr);
  EXPECT_TRUE(manager->GetActiveStyle()->GetStyle().GetWatermarkList()->Contains(mark));
}

TEST_F(StyleManagers, UpdatingTheSelectedStyleReachesTheScenesThatReferToIt) {
  CViewPage* scene = SceneInMode1(model);
  scene->SetStyle(manager->GetSelectedStyle());
  model.GetRenderingOptions()->SetRenderMode(5);
  ASSERT_TRUE(manager->IsActiveModified());
  // Copies the active contents into the selected style and passes them on to the scenes that use
  // it, so the scene's own options go from mode 1 to 5.
  manager->UpdateSelectedStyle();
  EXPECT_FALSE(manager->IsActiveModified());
  EXPECT_EQ(manager->GetSelectedStyle()->GetStyle().GetItem(item::kRenderMode).AsInt(), 5);
  EXPECT_EQ(scene->GetRenderingOptions()->GetRenderMode(), 5);
}

TEST_F(StyleManagers, SelectingForASceneAppliesTheStyleToItsOptions) {
  CViewPage* scene = SceneInMode1(model);
  CBxmStyle* style = Named("Shaded");
  style->GetStyle().SetItem(item::kRenderMode, quillo::XmlVariant(int32_t{4}));
  // The style is applied to the scene's own options, so the model stays in mode 3. The style was
  // not in the manager before; selecting it for the scene is enough.
  manager->SelectStyleForScene(style, scene, /*apply=*/true);
  EXPECT_EQ(manager->GetSelectedStyle(), style);
  EXPECT_EQ(scene->GetStyle(), style);
  EXPECT_EQ(scene->GetRenderingOptions()->GetRenderMode(), 4);
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 3);
}

}  // namespace
