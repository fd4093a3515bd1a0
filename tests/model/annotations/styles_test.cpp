/*
 * Checks that dimension and text styles keep their settings and fonts through saving, loading,
 * repair and undo. Fonts are listed by the model's font manager and shared, and a style counts as
 * a user of its font, so the tests look at reference counts as well as values. Most round trips
 * save and reload a whole model; one writes only a style's record to a bare archive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text_style.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::HasSubstr;

using Styles = ModelTest;

TEST_F(Styles, ADimensionStyleComesBackWithEverySetting) {
  CDimensionStyle& style = *model.GetDimensionStyle();
  style.SetTextInPlane(true);
  style.SetTextFlag(false);
  style.SetLineWidth(3);
  style.SetArrowType(4);
  style.SetSpareValue2(7);
  style.SetMarkProblems(true);
  // All four channels differ, so a swapped or dropped channel shows up after loading.
  style.SetMarkColor(CColor(1, 2, 3, 4));
  style.SetHideOutOfPlaneValue(0.25);
  style.SetMinScreenLength(22.5);
  style.SetDimensionColor(CColor(9, 8, 7, 255));
  style.SetTextPosition(3);
  style.SetFont(model.GetFontManager()->FindOrCreate("Verdana", true, false, 14, 0, false, 1.0), false);

  ModelPtr reloaded = SaveAndReload(model);
  const CDimensionStyle& loaded = *reloaded->GetDimensionStyle();
  EXPECT_TRUE(loaded.IsTextInPlane());
  EXPECT_FALSE(loaded.GetTextFlag());
  EXPECT_EQ(loaded.GetLineWidth(), 3);
  EXPECT_EQ(loaded.GetArrowType(), 4);
  EXPECT_EQ(loaded.GetSpareValue2(), 7);
  EXPECT_TRUE(loaded.MarksProblems());
  EXPECT_EQ(loaded.GetMarkColor(), CColor(1, 2, 3, 4));
  EXPECT_EQ(loaded.GetHideOutOfPlaneValue(), 0.25);
  EXPECT_EQ(loaded.GetMinScreenLength(), 22.5);
  EXPECT_EQ(loaded.GetDimensionColor(), CColor(9, 8, 7, 255));
  EXPECT_EQ(loaded.GetTextPosition(), 3);
  ASSERT_TRUE(loaded.GetFontIfAny());
  EXPECT_EQ(loaded.GetFontIfAny()->GetFaceName(), quillo_ustring("Verdana"));
  // The loaded style is the font's only user. A higher count would mean that loading took a use
  // nobody gives back.
  EXPECT_EQ(loaded.GetFontIfAny()->GetRefCount(), 1);
  EXPECT_TRUE(PassesValidityCheck(*reloaded));
}

TEST_F(Styles, ALoadedDimensionStyleGivesItsFontItsOwnFontType) {
  // The font is drawn as a filled outline until the style's record says otherwise.
  CBxFont* outlined = model.GetFontManager()->FindOrCreate("Verdana", false, false, 14, 2, false, 1.0);
  CDimensionStyle& style = *model.GetDimensionStyle();
  style.SetFont(outlined, false);
  // Mapping the font first puts it in the archive's object table, so the style's record refers to
  // it instead of storing it again. Loading has to map the same object at the same point, or the
  // reference would resolve to something else.
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive.MapObject(outlined);
    style.Serialize(archive);
  });
  EXPECT_EQ(LoadFromBytes(bytes,
                          [&](CArchive& archive) {
                            archive.MapObject(outlined);
                            style.Serialize(archive);
                          }),
            0u);
  EXPECT_EQ(style.GetFontIfAny(), outlined);
  // The mode changes on the shared font object itself: it was created with 2, and loading the
  // style's record sets it to 0.
  EXPECT_EQ(outlined->GetRenderMode(), 0);
}

TEST_F(Styles, TheHideOutOfPlaneValueStaysWithinItsRange) {
  CDimensionStyle& style = *model.GetDimensionStyle();
  // Values outside the range are moved to the nearest end, so -3 becomes 0.001 and 1.5 becomes
  // 0.999; 0 and 1 themselves are never reached.
  style.SetHideOutOfPlaneValue(-3);
  EXPECT_EQ(style.GetHideOutOfPlaneValue(), 0.001);
  style.SetHideOutOfPlaneValue(1.5);
  EXPECT_EQ(style.GetHideOutOfPlaneValue(), 0.999);
}

TEST_F(Styles, TheDimensionStyleCheckRepairsItsCodesAndRefusesAFontTypeOrNoFont) {
  CDimensionStyle& style = *model.GetDimensionStyle();
  style.SetArrowType(5);
  style.SetTextPosition(9);
  // Without a mode the check only reports. The bad codes must still be there for the repair that
  // follows, which resets the arrow to 0 and the text position to 1.
  const CheckOutcome found = CheckEntity(&style);
  EXPECT_EQ(found.result, Validity::kRepairable);
  const CheckOutcome repaired = CheckEntity(&style, CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_THAT(repaired.report, HasSubstr(" - fixed\n"));
  EXPECT_EQ(style.GetArrowType(), 0);
  EXPECT_EQ(style.GetTextPosition(), 1);

  style.SetFont(nullptr, false);
  // A missing font is beyond repair: the result stays fatal even in repair mode.
  const CheckOutcome without_font = CheckEntity(&style, CheckMode::kRepair);
  EXPECT_EQ(without_font.result, Validity::kFatal);
  EXPECT_THAT(without_font.report, HasSubstr("The font for"));
  // Asking for the font makes it again.
  EXPECT_EQ(style.GetFont()->GetFaceName(), quillo_ustring("Arial"));
}

TEST_F(Styles, ATextStyleOfAnOlderFileTakesTheLeaderSettingsForScreenTexts) {
  CTextStyle& style = *model.GetTextStyle();
  style.SetLeaderTextColor(CColor(10, 20, 30, 255));
  style.SetScreenTextColor(CColor(200, 0, 0, 255));
  // This sets the screen font; the leader font keeps its default, Tahoma. The two colours differ
  // as well, so it is clear below which group of settings a value came from.
  style.SetSecondFont(model.GetFontManager()->FindOrCreate("Verdana", false, false, 30, 0, false, 1.0), false);
  style.SetLeaderType(1);
  style.SetSpareFlag(false);

  ModelPtr newer = SaveAndReload(model);
  EXPECT_EQ(newer->GetTextStyle()->GetScreenTextColor(), CColor(200, 0, 0, 255));
  EXPECT_EQ(newer->GetTextStyle()->GetScreenFont()->GetFaceName(), quillo_ustring("Verdana"));
  EXPECT_EQ(newer->GetTextStyle()->GetLeaderType(), 1);
  EXPECT_FALSE(newer->GetTextStyle()->GetSpareFlag());

  ModelPtr older = SaveAndReload(model, 5000);
  const CTextStyle& loaded = *older->GetTextStyle();
  EXPECT_EQ(loaded.GetScreenTextColor(), CColor(10, 20, 30, 255));
  EXPECT_EQ(loaded.GetScreenFontIfAny(), loaded.GetLeaderFontIfAny());
  EXPECT_EQ(loaded.GetLeaderFontIfAny()->GetFaceName(), quillo_ustring("Tahoma"));
  // After loading the older file both the leader and the screen text use one font object, so it
  // must be counted twice. A count of 1 would let it go while one of them still needed it.
  EXPECT_EQ(loaded.GetLeaderFontIfAny()->GetRefCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(*older));
}

TEST_F(Styles, UndoGivesBackAStyleAndTheUseOfItsFont) {
  CDimensionStyle& style = *model.GetDimensionStyle();
  // The font is fetched before the operation starts, so undo has a font to return to.
  CBxFont* arial = style.GetFont();
  StartOperation();
  style.SetLineWidth(4);
  style.SetFont(model.GetFontManager()->FindOrCreate("Verdana", false, false, 12, 0, false, 1.0), true);
  CommitOperation();
  Undo();
  EXPECT_EQ(style.GetLineWidth(), 1);
  EXPECT_EQ(style.GetFontIfAny(), arial);
  // Undo has to restore the use along with the pointer. A count of 0 would make Arial look unused
  // to the next purge, and 2 would keep it listed forever.
  EXPECT_EQ(arial->GetRefCount(), 1);
  // The font that the undone step took stays listed without a user, until a repair purges it.
  EXPECT_EQ(CheckEntity(model.GetFontManager(), CheckMode::kRepair).result, Validity::kValid);
  // Verdana would be counted here too if the repair had not purged it.
  EXPECT_EQ(model.GetFontManager()->GetCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
