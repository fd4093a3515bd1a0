/*
 * Checks that a style keeps its items, stroke images, thumbnail and watermarks when it is written
 * and read back, both in a style file of its own and inside a model file. The fixture builds one
 * style from small generated pictures, and the tests compare what returns with it. Watermark lists
 * are also read while the model holds an equal watermark, which then takes the place of the entry.
 * The last test checks that the active style follows the watermarks of its own model alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/style.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/document_persister.h"
#include "quillo/imageutils/image_rep.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/model/current_package.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::Style;
using quillo::XmlVariant;
namespace item = style_item;

/// Kept as a JPEG, as a photo from a file would be.
CDib* Picture(int32_t width, CColor color) {
  auto image = std::make_unique<quillo::imageutils::ImageRep>();
  image->Create(width, 2, quillo::imageutils::PixelType::kRGB);
  for (int32_t x = 0; x < width; ++x) {
    // One colour throughout, so pictures differ only in width, and that is how the tests tell them
    // apart: 4 for B and 6 for W.
    for (int32_t y = 0; y < 2; ++y) image->SetPixelColor(x, y, color);
  }
  auto* dib = new CDib;
  dib->SetImageRep(std::move(image));
  return dib;
}

CWatermark* NewWatermark(const char* name, bool background, int32_t width) {
  auto* watermark = new CWatermark(name);
  watermark->SetBackground(background);
  // Path and time are fixed, so two calls with the same arguments give equal watermarks, which the
  // test of the held watermark relies on. The backslashes matter too, because that test checks
  // that no such separator reaches the package path.
  watermark->SetFileInfo(utils::Format("c:\\marks\\%s.jpg", quillo_ustring(name)), true, CLocalTime(1000));
  watermark->SetDib(Picture(width, CColor(10, 20, 30, 255)));
  return watermark;
}

/// One stroke of each of two lengths, half of each row opaque.
quillo::NPREdge* Strokes() {
  auto* strokes = new quillo::NPREdge;
  strokes->SetLengths({8, 16});
  strokes->SetPrototypeCount(1);
  std::vector<std::unique_ptr<CDib>> images;
  // Two lengths with one prototype each make two images, created in the order of the lengths.
  for (const int32_t width : {8, 16}) {
    auto image = std::make_unique<quillo::imageutils::ImageRep>();
    image->Create(width, 4, quillo::imageutils::PixelType::kRGBA);
    for (int32_t x = 0; x < width; ++x) {
      // Rows 0 and 1 are opaque, rows 2 and 3 fully transparent.
      for (int32_t y = 0; y < 4; ++y) image->SetPixelColor(x, y, CColor(0, 0, 0, y < 2 ? 255 : 0));
    }
    auto dib = std::make_unique<CDib>();
    dib->SetImageRep(std::move(image));
    images.push_back(std::move(dib));
  }
  strokes->SetImages(std::move(images));
  return strokes;
}

std::vector<int32_t> AlphaColumn(const CDib& image) {
  std::vector<int32_t> alphas;
  // One column is enough, as each row of the strokes has a single alpha. The strokes made above
  // give 255, 255, 0, 0.
  for (int32_t y = 0; y < image.GetHeight(); ++y) alphas.push_back(image.GetImageRep()->GetPixelColor(0, y).GetAlpha());
  return alphas;
}

class StylePackages : public ModelTest {
 protected:
  StylePackages() {
    style_.SetName("Ink");
    style_.SetDescription("strokes and marks");
    style_.SetItem(item::kStrokes, XmlVariant(Strokes()));
    // B is at 0, nothing at 1 and W at 2. The gap has to survive a round trip, or W would move to
    // another index.
    style_.SetItem(item::kWatermarks,
                   XmlVariant(new CWatermarkList({NewWatermark("B", true, 4), nullptr, NewWatermark("W", false, 6)})));
  }

  Style style_;
};

TEST_F(StylePackages, AStyleFileBringsBackTheItemsTheStrokesAndTheWatermarks) {
  // Guards the reading of the watermarks below, which goes on with a current manager in place.
  ASSERT_NE(CWatermarkManager::GetCurrentWatermarkManager(), nullptr);
  // The fixture sets only two items; the others are there in a new Style. An item added to Style
  // changes this number.
  EXPECT_EQ(style_.GetItems().size(), 48u);
  // Each test runs in a folder of its own.
  const quillo_ustring path = "ink.style";
  ASSERT_TRUE(style_.SaveToFile(path));

  Style read;
  ASSERT_TRUE(read.LoadFromFile(path, /*keep_work_folder=*/false));
  EXPECT_EQ(read.GetName(), "Ink");
  EXPECT_EQ(read.GetDescription(), "strokes and marks");
  EXPECT_TRUE(read.ItemsEqual(style_));
  ASSERT_NE(read.GetWatermarkList(), nullptr);
  ASSERT_EQ(read.GetWatermarkList()->GetCount(), 3);
  EXPECT_EQ(read.GetWatermarkList()->GetAt(1), nullptr);
  // The width of 6 shows that W, and not B, is at this index.
  EXPECT_EQ(read.GetWatermarkList()->GetAt(2)->GetDib()->GetWidth(), 6);
  ASSERT_NE(read.GetNPREdge(), nullptr);
  ASSERT_EQ(read.GetNPREdge()->GetHeldImageCount(), 2);
  EXPECT_EQ(AlphaColumn(*read.GetNPREdge()->GetImage(1)), AlphaColumn(*style_.GetNPREdge()->GetImage(1)));
}

TEST_F(StylePackages, TheThumbnailTravelsInThePackageAndCanBeReadAlone) {
  auto thumbnail = std::make_unique<quillo::imageutils::ImageRep>();
  // Width and height differ, so swapped sizes would be noticed.
  thumbnail->Create(5, 3, quillo::imageutils::PixelType::kRGB);
  style_.SetThumbnail(std::move(thumbnail));
  ASSERT_TRUE(style_.SaveToFile("thumb.style"));
  const auto alone = Style::LoadThumbnailFromPackage("thumb.style");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->GetWidth(), 5);
  Style read;
  ASSERT_TRUE(read.LoadFromFile("thumb.style", /*keep_work_folder=*/false));
  ASSERT_NE(read.GetThumbnail(), nullptr);
  EXPECT_EQ(read.GetThumbnail()->GetHeight(), 3);
  // A package that is not there gives null and no exception.
  EXPECT_EQ(Style::LoadThumbnailFromPackage("missing.style"), nullptr);
}

TEST_F(StylePackages, AListEntryEqualToAWatermarkOfTheModelIsThatWatermark) {
  // Has to exist before the list is written and until it is read, as the images travel through
  // this package.
  const CurrentPackage package(
      quillo::XmlDocumentType("doc", "document.xml", "d", quillo::XmlNamespace::kWatermarkList));
  CWatermarkManager& model_marks = *CWatermarkManager::GetCurrentWatermarkManager();
  CWatermark* held = NewWatermark("W", false, 6);
  model_marks.Add(held);
  // This W is a second object, equal to the held one but not the same.
  const CWatermarkList list({nullptr, NewWatermark("W", false, 6)});
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(&list); });

  // The image goes into the package under the bare name of its file, whichever separator that name used.
  EXPECT_THAT(document, testing::Not(testing::ContainsRegex(R"(path="[^"]*\\)")));

  CWatermarkList read;
  ASSERT_TRUE(InRootOf(document)->ReadObject(&read)) << document;
  ASSERT_EQ(read.GetCount(), 2);
  // Compares pointers: the entry must be the held object itself, not another equal copy.
  EXPECT_EQ(read.GetAt(1), held);

  std::string short_list = document;
  // The text count="2" is 9 characters long. Should the document stop containing it, find gives
  // npos and replace throws, so the test cannot pass on an unchanged document.
  short_list.replace(short_list.find(R"(count="2")"), 9, R"(count="3")");
  CWatermarkList partial;
  EXPECT_FALSE(InRootOf(short_list)->ReadObject(&partial));
  // The document promises three entries but has two. Reading reports failure, yet the two entries
  // already read stay in the list.
  EXPECT_EQ(partial.GetCount(), 2);
}

TEST_F(StylePackages, TheModelFileKeepsTheStyleWithItsStrokesAndWatermarks) {
  CBxmStyleManager* styles = model.GetStyleManager();
  ASSERT_NE(styles, nullptr);
  auto* style = new CBxmStyle;
  // The name is taken along with the items, which is why the style can be found as "Ink" after the
  // reload.
  style->GetStyle().Assign(style_);
  styles->AddStyle(style);
  const ModelPtr reloaded = SaveAndReload(model);
  CBxmStyle* read = reloaded->GetStyleManager()->FindByName("Ink");
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->GetStyle().ItemsEqual(style_));
  ASSERT_NE(read->GetStyle().GetNPREdge(), nullptr);
  EXPECT_EQ(AlphaColumn(*read->GetStyle().GetNPREdge()->GetImage(0)), AlphaColumn(*style_.GetNPREdge()->GetImage(0)));
  EXPECT_TRUE(PassesValidityCheck(*reloaded));
}

TEST_F(StylePackages, StylesAreKeptFrom6000OnAndOlderFilesGetTheDefaultSet) {
  auto* style = new CBxmStyle;
  style->SetName("Kept");
  model.GetStyleManager()->AddStyle(style);
  EXPECT_NE(SaveAndReload(model, 7000)->GetStyleManager()->FindByName("Kept"), nullptr);
  const ModelPtr old = SaveAndReload(model, 5000);
  EXPECT_EQ(old->GetStyleManager()->FindByName("Kept"), nullptr);
  // Version 5000 lies below the limit, so the file carries no styles, and the reloaded model
  // starts with a single default style that is also selected.
  EXPECT_EQ(old->GetStyleManager()->GetCount(), 1);
  EXPECT_NE(old->GetStyleManager()->GetSelectedStyle(), nullptr);
}

TEST_F(StylePackages, EachModelsActiveStyleFollowsOnlyItsOwnWatermarks) {
  const ModelPtr other = NewModel();
  CBxmStyleManager* other_styles = other->GetStyleManager();
  ASSERT_NE(other_styles, nullptr);
  // Only this model gets a watermark, although both exist, so any change in the other would come
  // from a notification crossing between them.
  model.GetWatermarkManager()->Add(NewWatermark("W", false, 6));
  EXPECT_TRUE(model.GetStyleManager()->IsActiveModified());
  ASSERT_NE(model.GetStyleManager()->GetActiveStyle()->GetStyle().GetWatermarkList(), nullptr);
  // One added watermark gives a list of two entries here, against 0 in the untouched model below.
  EXPECT_EQ(model.GetStyleManager()->GetActiveStyle()->GetStyle().GetWatermarkList()->GetCount(), 2);
  EXPECT_FALSE(other_styles->IsActiveModified());
  EXPECT_EQ(other_styles->GetActiveStyle()->GetStyle().GetWatermarkList()->GetCount(), 0);
}

}  // namespace
