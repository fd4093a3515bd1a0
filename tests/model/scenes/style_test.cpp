/*
 * Exercises a style as a set of items looked up by integer key. Each test builds its own styles,
 * changes them through item, merge, assign or XML calls, then reads items back by key or asks a
 * question derived from several of them. The thumbnail doubles as a sign of change: it disappears
 * when an item really changes and survives a call that had no effect. Items that hold objects,
 * such as strokes and watermarks, are judged by their content and kind.
 */
#include "model/scenes/style.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/watermark_list.h"
#include "quillo/imageutils/image_rep.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::Style;
using quillo::XmlVariant;
namespace item = style_item;

class Styles : public testing::Test {
 protected:
  // Held as a member so that it is in force from before each test body until after it.
  ScopedUndoRecording recording_{false};
};

std::unique_ptr<quillo::imageutils::ImageRep> Thumbnail() {
  auto image = std::make_unique<quillo::imageutils::ImageRep>();
  image->Create(2, 2, quillo::imageutils::PixelType::kRGB);
  return image;
}

// Entries may be null, and some tests mix null with real watermarks on purpose.
CWatermarkList* ListOf(const std::vector<CWatermark*>& entries) { return new CWatermarkList(entries); }

CWatermark* Named(const char* name) {
  auto* watermark = new CWatermark(name);
  auto* dib = new CDib;
  dib->SetImageRep(Thumbnail());
  watermark->SetDib(dib);
  return watermark;
}

TEST_F(Styles, ANewStyleHoldsTheDefaultsOfNewRenderingOptions) {
  const Style style;
  // Pins the number of default items, so a new default item must raise it. Strokes and watermarks
  // are absent altogether, not present with an empty value.
  EXPECT_EQ(style.GetItems().size(), 46u);
  EXPECT_FALSE(style.HasItem(item::kStrokes));
  EXPECT_FALSE(style.HasItem(item::kWatermarks));
  const CRenderingOptions options;
  // Compared with fresh options instead of literals, so these checks follow a changed default
  // there.
  EXPECT_EQ(style.GetItem(item::kRenderMode).AsInt(), options.GetRenderMode());
  EXPECT_EQ(style.GetItem(item::kDrawSilhouettes).AsBool(), options.GetDrawSilhouettes());
  EXPECT_EQ(style.GetItem(item::kBackgroundColor).AsUInt(), options.GetBackgroundColor().GetWord());
  EXPECT_DOUBLE_EQ(style.GetItem(item::kPhotoOverOpacity).AsDouble(), 0.8);
}

TEST_F(Styles, ChangingAnItemDropsTheThumbnailButAnEmptyValueChangesNothing) {
  Style style;
  style.SetThumbnail(Thumbnail());
  // An empty value does not remove the item; the call is ignored, so the thumbnail stays.
  style.SetItem(item::kRenderMode, XmlVariant());
  EXPECT_NE(style.GetThumbnail(), nullptr);
  style.SetItem(item::kRenderMode, XmlVariant(int32_t{3}));
  EXPECT_EQ(style.GetThumbnail(), nullptr);
  // Put back because the change above dropped it; otherwise the next check could not show that a
  // failed removal keeps it.
  style.SetThumbnail(Thumbnail());
  // A new style has no item 1003, so there is nothing to remove and the result is false.
  EXPECT_FALSE(style.RemoveItem(1003));
  EXPECT_NE(style.GetThumbnail(), nullptr);
  EXPECT_TRUE(style.RemoveItem(item::kRenderMode));
  EXPECT_EQ(style.GetThumbnail(), nullptr);
}

TEST_F(Styles, ResettingAGroupRestoresOnlyItsItems) {
  Style style;
  const Style defaults;
  style.SetItem(item::kEdgeColorMode, XmlVariant(int32_t{7}));
  style.SetItem(item::kRenderMode, XmlVariant(int32_t{7}));
  style.RemoveItem(item::kTexture);
  // Group 2 covers the render mode and the texture but not the edge colour mode, whose 7 therefore
  // stays. A reset also brings back an item that was removed, not just one that was changed.
  style.ResetItems(2);
  EXPECT_EQ(style.GetItem(item::kEdgeColorMode).AsInt(), 7);
  EXPECT_TRUE(style.GetItem(item::kRenderMode) == defaults.GetItem(item::kRenderMode));
  EXPECT_TRUE(style.HasItem(item::kTexture));
}

TEST_F(Styles, WatermarksShowWhenTheListHoldsOneAndItem5000DoesNotSayNo) {
  Style style;
  EXPECT_FALSE(style.HasVisibleWatermarks());
  // An empty list is stored but shows nothing, so the presence of the item alone is not enough.
  style.SetItem(item::kWatermarks, XmlVariant(ListOf({})));
  EXPECT_FALSE(style.HasVisibleWatermarks());
  style.SetItem(item::kWatermarks, XmlVariant(ListOf({nullptr, Named("W")})));
  // A missing display item counts as yes; only the explicit false below hides the watermarks.
  style.RemoveItem(item::kDisplayWatermarks);
  EXPECT_TRUE(style.HasVisibleWatermarks());
  style.SetItem(item::kDisplayWatermarks, XmlVariant(false));
  EXPECT_FALSE(style.HasVisibleWatermarks());
}

TEST_F(Styles, FastModelingIsLostToCostlyEdgesAndSortedTransparency) {
  struct Case {
    int32_t key;
    XmlVariant value;
    bool fast;
  };
  const Case cases[] = {
      {item::kDrawSilhouettes, XmlVariant(true), false},       {item::kJitterEdges, XmlVariant(true), false},
      {item::kEdgeType, XmlVariant(int32_t{1}), false},        {item::kTransparencySort, XmlVariant(int32_t{1}), false},
      {item::kTransparencySort, XmlVariant(int32_t{0}), true},
  };
  // Each case overrides one item of a common starting point, so the case's own SetItem must come
  // last; the silhouettes case overwrites a value set just before it. The row with transparency
  // sort 0 expects true, which shows that the starting point is fast and that the other rows fail
  // only through their own item.
  for (const Case& c : cases) {
    Style style;
    style.SetItem(item::kDrawSilhouettes, XmlVariant(false));
    style.SetItem(item::kRenderMode, XmlVariant(int32_t{1}));
    style.SetItem(item::kMaterialTransparency, XmlVariant(true));
    style.SetItem(item::kEdgeDisplayMode, XmlVariant(int32_t{1}));
    style.SetItem(c.key, c.value);
    EXPECT_EQ(style.IsFastModeling(), c.fast) << c.key;
  }
  // The edge type that costs speed in the table does no harm here, because edge display mode 0
  // leaves no edges for it to matter to.
  Style edges_off;
  edges_off.SetItem(item::kDrawSilhouettes, XmlVariant(false));
  edges_off.SetItem(item::kEdgeDisplayMode, XmlVariant(int32_t{0}));
  edges_off.SetItem(item::kEdgeType, XmlVariant(int32_t{1}));
  EXPECT_TRUE(edges_off.IsFastModeling());
}

TEST_F(Styles, MergingAppendsWatermarksAndKeepsTheOwnDisplaySwitch) {
  Style mine;
  mine.SetItem(item::kDisplayWatermarks, XmlVariant(false));
  mine.SetItem(item::kWatermarks, XmlVariant(ListOf({nullptr, Named("A")})));
  Style other;
  other.SetItem(item::kDisplayWatermarks, XmlVariant(true));
  other.SetItem(item::kWatermarks, XmlVariant(ListOf({Named("B"), nullptr})));
  // Group 5 holds both watermark items. The incoming true does not replace the false already here.
  // The lists hold four entries, two of them null, yet the result has three: the number that A, B
  // and a single null make. B comes first.
  mine.CopyItemsFrom(other, 5, /*merge=*/true);
  EXPECT_FALSE(mine.GetItem(item::kDisplayWatermarks).AsBool());
  ASSERT_NE(mine.GetWatermarkList(), nullptr);
  EXPECT_EQ(mine.GetWatermarkList()->GetCount(), 3);
  EXPECT_EQ(mine.GetWatermarkList()->GetAt(0)->GetName(), "B");
}

TEST_F(Styles, StrokeSetsAndWatermarkListsCompareByContent) {
  Style a;
  Style b;
  // Two separate objects, so a comparison of pointers would already fail the first check.
  a.SetItem(item::kStrokes, XmlVariant(new quillo::NPREdge));
  b.SetItem(item::kStrokes, XmlVariant(new quillo::NPREdge));
  EXPECT_TRUE(a.ItemsEqual(b));
  // The getter hands out the stored object itself, so this edit changes the item inside a and
  // leaves b alone.
  a.GetNPREdge()->SetWidth(3);
  EXPECT_FALSE(a.ItemsEqual(b));
  EXPECT_FALSE(a.Equals(b));
}

TEST_F(Styles, TheObjectItemsTakeOnlyTheirOwnKind) {
  Style style;
  // Both items are absent from a new style, so their absence afterwards proves that a value of the
  // wrong kind was dropped, whether another object or a plain number.
  style.SetItem(item::kStrokes, XmlVariant(new CWatermarkList));
  style.SetItem(item::kWatermarks, XmlVariant(int32_t{4}));
  EXPECT_FALSE(style.HasItem(item::kStrokes));
  EXPECT_FALSE(style.HasItem(item::kWatermarks));
}

TEST_F(Styles, AssigningAStyleToItselfKeepsEverything) {
  Style style;
  style.SetName("Night");
  style.SetItem(item::kStrokes, XmlVariant(new quillo::NPREdge));
  style.SetThumbnail(Thumbnail());
  // An assignment that cleared the target before copying would lose the source here, since both
  // are the same object.
  style.Assign(style);
  EXPECT_EQ(style.GetName(), "Night");
  EXPECT_NE(style.GetNPREdge(), nullptr);
  EXPECT_NE(style.GetThumbnail(), nullptr);
  const Style copy(style);
  EXPECT_TRUE(copy.Equals(style));
  // The copy owns a separate stroke object with equal content, so editing one style's strokes
  // cannot reach the other.
  EXPECT_NE(copy.GetNPREdge(), style.GetNPREdge());
  EXPECT_NE(copy.GetThumbnail(), nullptr);
}

TEST_F(Styles, XmlWithoutADescriptionStillGivesTheItems) {
  Style style;
  style.SetName("Sketch");
  style.SetItem(item::kEdgeColorMode, XmlVariant(int32_t{2}));
  // Key 1003 is not among the defaults, so reading it back shows that such items travel through
  // XML too.
  style.SetItem(1003, XmlVariant(quillo_ustring("kept")));
  std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(&style); });
  const size_t description = document.find(R"( desc="")");
  // Must stop the test here: erasing at npos would throw.
  ASSERT_NE(description, std::string::npos) << document;
  // Eight characters: the leading space, desc, the equals sign and two quotes.
  document.erase(description, 8);

  Style read;
  // The read reports failure for the missing attribute, yet the name and items are filled in, so
  // false does not mean an untouched object.
  EXPECT_FALSE(InRootOf(document)->ReadObject(&read)) << document;
  EXPECT_EQ(read.GetName(), "Sketch");
  EXPECT_EQ(read.GetItem(item::kEdgeColorMode).AsInt(), 2);
  EXPECT_EQ(read.GetItem(1003).GetString(), "kept");
  EXPECT_TRUE(read.ItemsEqual(style));
}

}  // namespace
