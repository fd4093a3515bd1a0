/*
 * Checks the life of a model's fonts: how the manager finds or makes them, how uses are counted,
 * and how fonts are swapped, repaired and saved to newer and older formats. Texts, dimensions and
 * styles share fonts through use counts, and the last release takes a font out of the manager.
 * Several tests therefore compare the manager's faces or count with those of a new model, Arial
 * and Tahoma. The closing tests need no model: they cover line splitting, alignment offsets and
 * face metrics.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "platform/font.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Fonts : public ModelTest {
 protected:
  CFontManager& Manager() { return *model.GetFontManager(); }

  CBxFont* Font(const char* face, int32_t size = 12) {
    return Manager().FindOrCreate(face, false, false, size, 0, false, 1.0);
  }

  /// A screen text of the root with its own font.
  CText* AddText(CBxFont* font, const char* content = "note") {
    auto* text = new CText(content, 0.5, 0.5);
    text->SetFont(font, false);
    model.GetRootComponent()->AddElement(text);
    return text;
  }

  std::vector<quillo_ustring> Faces(const CFontManager& manager) {
    std::vector<quillo_ustring> faces;
    for (const CBxFont* font : manager) faces.push_back(font->GetFaceName());
    return faces;
  }
};

TEST_F(Fonts, RemappingGivesOwnAndStyleFontsTheirCounterpartsDownToTheDefinitions) {
  CBxFont* verdana = Font("Verdana");
  CBxFont* courier = Font("Courier");
  CBxFont* unmapped = Font("Tahoma", 20);
  CBxFont* style_font = model.GetDimensionStyle()->GetFont();
  CText* own = AddText(verdana);
  CText* kept = AddText(unmapped);
  CComponentDefinition& definition = *model.CreateComponentDefinition(u"Plan");
  auto* dimension =
      new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({3, 4, 0}));
  definition.AddElement(dimension);
  ASSERT_EQ(dimension->GetOwnFont(), nullptr);

  // Verdana loses its only use before the dimension takes it.
  EXPECT_TRUE(model.GetRootComponent()->RemapFonts({{verdana, courier}, {style_font, verdana}}));
  EXPECT_EQ(own->GetOwnFont(), courier);
  EXPECT_EQ(kept->GetOwnFont(), unmapped) << "a text keeps a font that the map lacks";
  EXPECT_EQ(dimension->GetOwnFont(), verdana) << "the style's font counts as the dimension's";
  EXPECT_EQ(verdana->GetRefCount(), 1);
  EXPECT_EQ(courier->GetRefCount(), 1);

  // Two fonts, each with one use, trade places.
  EXPECT_TRUE(model.GetRootComponent()->RemapFonts({{verdana, courier}, {courier, verdana}}));
  EXPECT_EQ(own->GetOwnFont(), verdana);
  EXPECT_EQ(dimension->GetOwnFont(), courier);
  EXPECT_THAT(Faces(Manager()), testing::IsSupersetOf({quillo_ustring("Verdana"), quillo_ustring("Courier")}));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Fonts, ANewModelHasTheStylesFontsAndOneUseOfEach) {
  ASSERT_THAT(Faces(Manager()), ElementsAre(quillo_ustring("Arial"), quillo_ustring("Tahoma")));
  EXPECT_EQ(model.GetDimensionStyle()->GetFont()->GetRefCount(), 1);
  // The text style's two fonts are one font at first.
  EXPECT_EQ(model.GetTextStyle()->GetLeaderFont(), model.GetTextStyle()->GetScreenFont());
  EXPECT_EQ(model.GetTextStyle()->GetLeaderFont()->GetRefCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Fonts, FindOrCreateMatchesTheFaceIgnoringCaseButEveryOtherFieldExactly) {
  // The new model's dimension style has an Arial font with these very fields, so a match gives its
  // pointer and a mismatch another font.
  CBxFont* arial = model.GetDimensionStyle()->GetFont();
  EXPECT_EQ(Manager().FindOrCreate("ARIAL", false, false, 12, 0, false, 1.0), arial);
  // The model height counts even while it is not used, within the tolerance.
  EXPECT_EQ(Manager().FindOrCreate("arial", false, false, 12, 0, false, 1.0005), arial);
  EXPECT_NE(Manager().FindOrCreate("Arial", false, false, 12, 0, false, 1.1), arial);
  CBxFont* outline = Manager().FindOrCreate("Arial", false, false, 12, 1, false, 1.0);
  EXPECT_NE(outline, arial);
  EXPECT_EQ(outline->GetRenderMode(), 1);
  EXPECT_EQ(outline->GetRefCount(), 0);
  // Italic is asked for before bold.
  CBxFont* italic = Manager().FindOrCreate("Arial", true, false, 12, 0, false, 1.0);
  EXPECT_TRUE(italic->IsItalic());
  EXPECT_FALSE(italic->IsBold());
}

TEST_F(Fonts, AHandedOutFontIsNoPartOfTheUndoStep) {
  StartOperation();
  CBxFont* font = Font("Verdana");
  AddText(font);
  CommitOperation();
  Undo();
  // Undo takes back the text but not the font made in the same operation, so a font already handed
  // out stays in the manager.
  EXPECT_TRUE(Manager().Contains(font));
}

TEST_F(Fonts, TheLastReleaseTakesTheFontOutOfItsManager) {
  CBxFont* font = Font("Verdana");
  font->AddRef();
  font->AddRef();
  font->Release();
  EXPECT_TRUE(Manager().Contains(font));
  font->Release();
  // The two left are the styles' fonts. The count is asked for, not the pointer, so that nothing
  // here uses the font after its last release.
  EXPECT_EQ(Manager().GetCount(), 2);
}

TEST_F(Fonts, TheCheckRepairsUseCountsAndUnusedAndMissingFonts) {
  CBxFont* shared = Font("Verdana");
  for (int index = 0; index < 3; ++index) AddText(shared);
  // Both counts are made false: Verdana has three texts but says 1, and Courier says 1 with no
  // user.
  shared->SetRefCount(1);
  CBxFont* unused = Font("Courier");
  unused->SetRefCount(1);

  const CheckOutcome found = CheckEntity(&Manager());
  EXPECT_EQ(found.result, Validity::kRepairable);
  EXPECT_THAT(found.report, HasSubstr("Found 1 unreferenced fonts"));
  EXPECT_EQ(shared->GetRefCount(), 1);

  const CheckOutcome repaired = CheckEntity(&Manager(), CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  // Courier is not among the wrong counts: as an unused font it is removed instead, so the face
  // list below lacks it.
  EXPECT_THAT(repaired.report, HasSubstr("Found 1 fonts with incorrect reference count - fixed\n"));
  EXPECT_EQ(shared->GetRefCount(), 3);
  EXPECT_THAT(Faces(Manager()),
              ElementsAre(quillo_ustring("Arial"), quillo_ustring("Tahoma"), quillo_ustring("Verdana")));

  // A font in use that the list lost comes back.
  Manager().RemoveFont(shared);
  const CheckOutcome missing = CheckEntity(&Manager(), CheckMode::kRepair);
  EXPECT_THAT(missing.report, HasSubstr("Found 1 missing fonts - fixed\n"));
  EXPECT_TRUE(Manager().Contains(shared));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Fonts, DimensionsCountOnlyTheirOwnFonts) {
  auto* plain = new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({1, 0, 0}));
  model.GetRootComponent()->AddElement(plain);
  auto* lettered = new CDimensionLinear(AnnotationAnchor::FromPoint({0, 0, 0}), AnnotationAnchor::FromPoint({2, 0, 0}));
  lettered->SetFont(Font("Verdana"), false);
  model.GetRootComponent()->AddElement(lettered);
  EXPECT_EQ(plain->GetFont(), model.GetDimensionStyle()->GetFont());
  // The plain dimension shows the style's font but holds no use of it. Were it counted, the style
  // font's count of 1 would be wrong and the check would not pass.
  EXPECT_EQ(CheckEntity(&Manager()).result, Validity::kValid);
  model.GetRootComponent()->EraseElement(lettered);
  EXPECT_EQ(Manager().GetCount(), 2);
}

TEST_F(Fonts, AFontCheckRepairsItsFaceAndSizeButNotANegativeUseCount) {
  CBxFont* font = Font("", 2000);
  const CheckOutcome repaired = CheckEntity(font, CheckMode::kRepair);
  EXPECT_EQ(repaired.result, Validity::kValid);
  EXPECT_EQ(font->GetFaceName(), quillo_ustring("Tahoma"));
  EXPECT_EQ(font->GetPointSize(), 10);
  // Repair brings the size of 2000 down to 10, but a count below 0 is beyond it and leaves the
  // font invalid.
  font->SetRefCount(-1);
  EXPECT_EQ(CheckEntity(font, CheckMode::kRepair).result, Validity::kInvalid);
}

TEST_F(Fonts, NewerFilesKeepEveryFontInOrderWithItsModelHeight) {
  CBxFont* tall = Manager().FindOrCreate("Verdana", false, true, 20, 0, true, 3.5);
  AddText(tall);
  Font("Unused");
  ModelPtr reloaded = SaveAndReload(model);
  const CFontManager& fonts = *reloaded->GetFontManager();
  ASSERT_THAT(Faces(fonts), ElementsAre(quillo_ustring("Arial"), quillo_ustring("Tahoma"), quillo_ustring("Verdana"),
                                        quillo_ustring("Unused")));
  const CBxFont& loaded = *fonts.GetAt(2);
  EXPECT_TRUE(loaded.IsBold());
  EXPECT_FALSE(loaded.IsItalic());
  EXPECT_EQ(loaded.GetPointSize(), 20);
  EXPECT_TRUE(loaded.IsHeightInModelUnits());
  EXPECT_EQ(loaded.GetModelHeight(), 3.5);
  EXPECT_EQ(loaded.GetRefCount(), 1);
}

TEST_F(Fonts, OlderFilesKeepOnlyTheFontsInUseWithoutTheirModelHeight) {
  AddText(Font("Verdana"));
  Font("Unused");
  // The text style's second font is not counted for older files.
  model.GetTextStyle()->SetSecondFont(Font("Screen"), false);
  // The font Screen has a use in the model and is still missing after the reload.
  const std::string bytes = SaveToBytes(model, 5000);
  // Saving twice must give the same bytes, so leaving fonts out of an older file must not change
  // the model.
  EXPECT_EQ(SaveToBytes(model, 5000), bytes);
  ModelPtr reloaded = LoadFromBytes(bytes);
  ASSERT_TRUE(reloaded);
  const CFontManager& fonts = *reloaded->GetFontManager();
  ASSERT_THAT(Faces(fonts), ElementsAre(quillo_ustring("Arial"), quillo_ustring("Tahoma"), quillo_ustring("Verdana")));
  for (const CBxFont* font : fonts) {
    EXPECT_FALSE(font->IsHeightInModelUnits());
    // The test's own fonts were made with a model height of 1.0, so 10.0 is what a font takes when
    // the file has none.
    EXPECT_EQ(font->GetModelHeight(), 10.0);
  }
}

TEST_F(Fonts, EveryClassVersionButZeroReadsTheModelHeight) {
  CBxFont* tall = Manager().FindOrCreate("Verdana", false, false, 20, 0, true, 3.5);
  const auto store = [&](int32_t save_version) {
    const quillo::mfc::ScopedSaveVersion version(save_version);
    return StoreToBytes([&](CArchive& archive) { tall->Serialize(archive); });
  };
  const auto load = [&](const Bytes& bytes, int32_t schema) {
    auto map = std::make_unique<quillo::mfc::CVersionMap>();
    for (const auto& [name, version] : quillo::mfc::GetVersionMap(16000).GetVersions()) map->Add(name, version);
    // Added after the copied versions, so that this schema holds for CBxFont while the other
    // classes keep theirs.
    map->Add(&CBxFont::kClass, schema);
    const quillo::mfc::ScopedVersionMap active(std::move(map));
    auto font = std::make_unique<CBxFont>();
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { font->Serialize(archive); }), 0u) << schema;
    return font;
  };
  // A schema of -1 reads the height as well, so old data is told by 0 itself, not by anything less
  // than 1.
  for (const int32_t schema : {1, 2, -1}) {
    const std::unique_ptr<CBxFont> loaded = load(store(16000), schema);
    EXPECT_TRUE(loaded->IsHeightInModelUnits()) << schema;
    EXPECT_EQ(loaded->GetModelHeight(), 3.5) << schema;
  }
  // Version 5000 stores no model height, so its bytes go with schema 0; the font made with 3.5
  // comes back with 10.0.
  const std::unique_ptr<CBxFont> old = load(store(5000), 0);
  EXPECT_FALSE(old->IsHeightInModelUnits());
  EXPECT_EQ(old->GetModelHeight(), 10.0);
}

TEST(FontText, SplitsLinesAtBreaksAndEscapedBreaks) {
  std::vector<quillo_ustring> lines;
  EXPECT_EQ(CBxFont::SplitTextLines(u"one\\ntwo\nthree", lines), 3);
  EXPECT_THAT(lines, ElementsAre(quillo_ustring("one"), quillo_ustring("two"), quillo_ustring("three")));
  EXPECT_EQ(CBxFont::SplitTextLines(u"", lines), 1);
  EXPECT_EQ(CBxFont::JoinTextLines({u"a", u"", u"b"}), quillo_ustring(u"a\n\nb"));
}

TEST(FontText, TheAlignmentOffsetPutsTheAnchorAtTheChosenPointOfTheBox) {
  CBxFont font;
  font.SetAll(GLFontSpec(u"Arial", false, false, 12), false, 1.0);
  const CVector3d width(10, 0, 0);
  const CVector3d height(0, 4, 0);
  const struct {
    int32_t code;
    int32_t lines;
    CVector3d offset;
  } cases[] = {
      {0, 1, {0, 0, 0}},    {1, 1, {-5, 0, 0}}, {2, 1, {-10, 0, 0}},     {4, 1, {-5, -2, 0}},
      {8, 1, {-10, -4, 0}}, {9, 1, {0, -2, 0}}, {10, 4, {-10, -3.5, 0}}, {11, 1, {0, 0, 0}},
  };
  for (const auto& each : cases) {
    const CVector3d offset = font.GetAlignmentOffset(width, height, each.code, each.lines);
    EXPECT_EQ(offset, each.offset) << "code " << each.code;
  }
  // A font too small for lines puts a leader text at the top.
  CBxFont tiny;
  // Counted by lines the result would be -3, the middle of the upper of two.
  EXPECT_EQ(tiny.GetAlignmentOffset(width, height, 9, 2), CVector3d(0, -4, 0));
}

TEST(FaceMetrics, AreTakenInTwipsOfACharacterOneInchHigh) {
  platform::LogFont inch;
  // A negative height asks for the height of the characters, not of the cell, as in a Windows
  // LOGFONT.
  inch.height = -1440;
  inch.face_name = u"Tahoma";
  const std::unique_ptr<platform::Font> font = platform::Font::Create(inch);
  ASSERT_TRUE(font);
  const platform::TextMetrics twips = font->GetTextMetrics();
  const FaceMetrics metrics = FontMetrics(u"Tahoma");
  EXPECT_EQ(metrics.cell_height, twips.height / 1440.0);
  // Ascent and descent are shares of the cell height, not of the inch; the cast makes the division
  // a floating-point one.
  EXPECT_EQ(metrics.ascent, static_cast<double>(twips.ascent) / twips.height);
  EXPECT_EQ(metrics.descent, static_cast<double>(twips.descent) / twips.height);
}

}  // namespace
