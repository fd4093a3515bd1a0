/*
 * Checks a single style entity: its file name, guid, record, validity and undo. The record tests
 * store a style into bytes and load them into a new one, saving in an older version or splicing
 * bytes by hand to get older layouts. Those tests run with undo recording off, while the undo
 * tests use a model and wrap their changes in an operation.
 */
#include "model/scenes/bxm_style.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/watermark_list.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/scenes/recorded_notifications.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::XmlVariant;
namespace item = style_item;

class StyleEntities : public testing::Test {
 protected:
  // Undo recording stays off for as long as the fixture lives, so these tests can change styles
  // without opening an operation.
  ScopedUndoRecording recording_{false};
};

EntityPtr<CBxmStyle> Named(const char* name) {
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  style->SetName(name);
  return style;
}

// The version applies only while this call runs. Serialize is one non-const method for both
// storing and loading, hence the cast.
Bytes Stored(const CBxmStyle& style, int32_t version = mfc::kNewestSaveVersion) {
  const mfc::ScopedSaveVersion saving(version);
  return StoreToBytes([&](CArchive& archive) { const_cast<CBxmStyle&>(style).Serialize(archive); });
}

TEST_F(StyleEntities, TheFileNameLosesItsBracketsAndGetsOneExtension) {
  EXPECT_EQ(Named("Night [2]")->GetFileName(), "Night 2.style");
  // The extension is recognized whatever its case, so no second one is appended. Brackets, as in
  // "Night [2]", are dropped and the text between them stays.
  EXPECT_EQ(Named("Plain.STYLE")->GetFileName(), "Plain.STYLE");
  EXPECT_TRUE(Named("*3")->IsTemporaryName());
  // Only a leading asterisk marks a temporary name; one at the end does not.
  EXPECT_FALSE(Named("3*")->IsTemporaryName());
}

TEST_F(StyleEntities, ANewStyleHasItsOwnGuid) {
  EXPECT_NE(Named("a")->GetGuid(), Named("a")->GetGuid());
  EXPECT_FALSE(utils::IsNullGuid(Named("a")->GetGuid()));
}

TEST_F(StyleEntities, TheRecordBringsBackTheContentsButNoStrings) {
  EntityPtr<CBxmStyle> stored = Named("Sketch");
  stored->SetDescription("lines");
  stored->SetPath("c:\\styles\\sketch.style");
  quillo::Style& contents = stored->GetStyle();
  contents.SetItem(item::kEdgeColorMode, XmlVariant(int32_t{2}));
  contents.SetItem(item::kTextureFade, XmlVariant(0.75));
  contents.SetItem(1003, XmlVariant(quillo_ustring("text")));
  contents.SetItem(7006, XmlVariant(CPoint3d(1, 2, 3)));
  contents.RemoveItem(item::kDrawSilhouettes);
  auto* strokes = new quillo::NPREdge;
  strokes->SetWidth(9);
  contents.SetItem(item::kStrokes, XmlVariant(strokes));
  contents.SetItem(item::kWatermarks, XmlVariant(new CWatermarkList));

  // The reader starts with a guid of its own, so the equal guids below show that loading replaces
  // it.
  EntityPtr<CBxmStyle> read(new CBxmStyle);
  EXPECT_EQ(LoadFromBytes(Stored(*stored), [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  EXPECT_EQ(read->GetGuid(), stored->GetGuid());
  EXPECT_EQ(read->GetName(), "Sketch");
  EXPECT_EQ(read->GetDescription(), "lines");
  EXPECT_EQ(read->GetPath(), "c:\\styles\\sketch.style");
  const quillo::Style& back = read->GetStyle();
  EXPECT_EQ(back.GetItem(item::kEdgeColorMode).AsInt(), 2);
  EXPECT_DOUBLE_EQ(back.GetItem(item::kTextureFade).AsDouble(), 0.75);
  EXPECT_EQ(back.GetItem(7006).GetType(), XmlVariant::kPoint3d);
  // A string does not survive, and an item that the file lacks keeps its default.
  EXPECT_FALSE(back.HasItem(1003));
  EXPECT_TRUE(back.GetItem(item::kDrawSilhouettes).AsBool());
  ASSERT_NE(back.GetNPREdge(), nullptr);
  EXPECT_EQ(back.GetNPREdge()->GetWidth(), 9);
  EXPECT_NE(back.GetWatermarkList(), nullptr);
}

TEST_F(StyleEntities, AFileBefore6000HoldsNoContents) {
  EntityPtr<CBxmStyle> stored = Named("Old");
  const size_t newest = Stored(*stored).size();
  const size_t old = Stored(*stored, 5000).size();
  // The margin of 100 bytes makes sure that a whole block is left out, and not just a field or
  // two.
  EXPECT_LT(old + 100, newest);
}

TEST_F(StyleEntities, AContentsRecordOfVersion2DropsTheWatermarkList) {
  // The record of contents version 2: name, description, one item 5001 with nothing after its key.
  EntityPtr<CBxmStyle> stored = Named("x");
  Bytes record = Stored(*stored);
  // A record saved as 5000 ends where the contents would begin, so its length gives the place to
  // cut the newest record. This holds only while both versions write the same bytes up to that
  // point.
  const Bytes head(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(Stored(*stored, 5000).size()));
  // The watermark key has no value after it, and the next item follows at once. A reader that
  // expected a value would take the next item's fields for it, and the edge colour mode of 5 would
  // not come out.
  const Bytes contents = StoreToBytes([](CArchive& archive) {
    archive << int32_t{2} << quillo_ustring("Two") << quillo_ustring("") << int32_t{2};
    archive << int32_t{item::kWatermarks};
    archive << int32_t{item::kEdgeColorMode} << int32_t{1} << int32_t{XmlVariant::kInt} << int32_t{5};
  });
  Bytes old = head;
  old.insert(old.end(), contents.begin(), contents.end());
  EntityPtr<CBxmStyle> read(new CBxmStyle);
  EXPECT_EQ(LoadFromBytes(old, [&](CArchive& archive) { read->Serialize(archive); }), 0u);
  // The name in the contents wins over the "x" stored in the head.
  EXPECT_EQ(read->GetName(), "Two");
  EXPECT_EQ(read->GetStyle().GetWatermarkList(), nullptr);
  EXPECT_EQ(read->GetStyle().GetItem(item::kEdgeColorMode).AsInt(), 5);
}

TEST_F(StyleEntities, AStyleWithoutANameIsInvalid) {
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  const CheckOutcome checked = CheckEntity(style.get());
  EXPECT_EQ(checked.result, Validity::kInvalid);
  EXPECT_THAT(checked.report, testing::HasSubstr("The name for CBxmStyle"));
  // Nothing but the name changes between the two checks, so the missing name alone made the style
  // invalid.
  style->SetName("named");
  EXPECT_EQ(CheckEntity(style.get()).result, Validity::kValid);
}

class StyleEntityUndo : public ModelTest {};

TEST_F(StyleEntityUndo, RenamingToTheSameNameRecordsAndPostsNothing) {
  EntityPtr<CBxmStyleManager> manager(new CBxmStyleManager);
  CBxmStyle* style = new CBxmStyle;
  style->SetName("Day");
  manager->AddStyle(style);
  RecordedCodes codes(kStyleNotification);
  StartOperation();
  // The name is already "Day", so this posts nothing. The recorded 6 comes from RemoveUse and the
  // 2 from the rename to "Night".
  style->SetName("Day");
  style->RemoveUse(/*notify=*/true);
  style->SetName("Night");
  CommitOperation();
  EXPECT_THAT(codes.Codes(), testing::ElementsAre(6, 2));
  EXPECT_EQ(style->GetUseCount(), 0);
  // Cleared so that the code 4 expected below can only come from the undo.
  codes.Clear();
  Undo();
  EXPECT_EQ(style->GetName(), "Day");
  EXPECT_THAT(codes.Codes(), testing::Contains(4));
}

TEST_F(StyleEntityUndo, UndoingAResetBringsBackTheContentsAndThePath) {
  EntityPtr<CBxmStyle> style = Named("Ink");
  style->SetPath("ink.style");
  style->GetStyle().SetItem(item::kEdgeColorMode, XmlVariant(int32_t{2}));
  // Held by value, because Reset gives the style a new guid and the old one is needed for both
  // comparisons.
  const utils::Guid guid = style->GetGuid();
  StartOperation();
  // Reset empties the path and changes the guid within one operation, so a single Undo has to
  // bring back contents, path and guid together.
  style->Reset();
  CommitOperation();
  EXPECT_TRUE(style->GetPath().IsEmpty());
  EXPECT_NE(style->GetGuid(), guid);
  Undo();
  EXPECT_EQ(style->GetPath(), "ink.style");
  EXPECT_EQ(style->GetStyle().GetItem(item::kEdgeColorMode).AsInt(), 2);
  EXPECT_EQ(style->GetGuid(), guid);
}

}  // namespace
