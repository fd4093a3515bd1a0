/*
 * Checks NPREdge, a set of stroke images for several lengths with a number of prototypes each: its
 * settings, its choice of image and texture, and its XML and archive forms. The images stand in
 * one list, the prototypes of the first length before those of the next, so a length and a
 * prototype come down to an index. The list may be shorter than lengths times prototypes or hold
 * nulls, and such places give texture 0.
 */
#include "model/scenes/npr_edge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "model/materials/dib.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "tests/model/materials/recording_drawing_helper.h"
#include "tests/quillo/xml/xml_documents.h"
#include "tests/support/archive_bytes.h"

namespace {

using quillo::NPREdge;
using testing::HasSubstr;

/// A stroke image: opaque where the stroke is, clear elsewhere.
std::unique_ptr<CDib> Stroke(int32_t width) {
  auto image = std::make_unique<quillo::imageutils::ImageRep>();
  image->Create(width, 4, quillo::imageutils::PixelType::kRGBA);
  for (int32_t x = 0; x < width; ++x) {
    // Row 1 is opaque and the other three are clear, which gives the archive test an alpha to
    // bring back.
    for (int32_t y = 0; y < 4; ++y) image->SetPixelColor(x, y, CColor(0, 0, 0, y == 1 ? 255 : 0));
  }
  auto dib = std::make_unique<CDib>();
  dib->SetImageRep(std::move(image));
  return dib;
}

/// A set of the lengths with one prototype each.
std::unique_ptr<NPREdge> StrokeSet(std::vector<int32_t> lengths) {
  auto set = std::make_unique<NPREdge>();
  std::vector<std::unique_ptr<CDib>> images;
  // Runs before the lengths are moved away below; the images follow the order of the lengths.
  for (const int32_t length : lengths) images.push_back(Stroke(length));
  set->SetLengths(std::move(lengths));
  set->SetPrototypeCount(1);
  set->SetImages(std::move(images));
  return set;
}

TEST(StrokeSets, ANewSetWritesItsDefaults) {
  const NPREdge set;
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(&set); });
  EXPECT_THAT(document, HasSubstr(R"(dropoutLength="0.01" fadeFactor="1.5" width="16" useHalo="1" haloLength="6" )"
                                  R"(numProtos="0")"));
  EXPECT_THAT(document, HasSubstr("lengths"));
  EXPECT_THAT(document, HasSubstr("images"));
}

TEST(StrokeSets, PixelLengthsOfOlderDocumentsBecomeFractions) {
  const std::string document = Written([](quillo::IXMLOutput& output) {
    const NPREdge set;
    output.WriteObject(&set);
  });
  std::string old = document;
  // The older attributes count pixels, with 2200 for the whole: 22 / 2200 is 0.01. The fade factor
  // is the ratio of the two, 44 / 22 = 2.
  old.replace(old.find(R"(dropoutLength="0.01")"), 20, R"(minLength="22")");
  old.replace(old.find(R"(fadeFactor="1.5")"), 16, R"(fadeLength="44")");
  NPREdge read;
  // The set has no lengths, so it reads as incomplete; the settings come through all the same.
  EXPECT_FALSE(InRootOf(old)->ReadObject(&read)) << old;
  EXPECT_DOUBLE_EQ(read.GetDropoutLength(), 0.01);
  EXPECT_DOUBLE_EQ(read.GetFadeFactor(), 2.0);
}

TEST(StrokeSets, SettersRefuseValuesOutOfRange) {
  NPREdge set;
  // A refused value must leave the old one in place.
  EXPECT_FALSE(set.SetDropoutLength(1.5));
  EXPECT_FALSE(set.SetFadeFactor(0.5));
  EXPECT_FALSE(set.SetMinLengthPixels(-1));
  EXPECT_DOUBLE_EQ(set.GetDropoutLength(), 0.01);
  EXPECT_DOUBLE_EQ(set.GetFadeFactor(), 1.5);
  // A fade length is turned into a multiple of the dropout length: 0.05 / 0.01 = 5.
  EXPECT_TRUE(set.SetFadeLength(0.05));
  EXPECT_DOUBLE_EQ(set.GetFadeFactor(), 5.0);
}

TEST(StrokeSets, EqualityIgnoresTheImages) {
  const auto a = StrokeSet({10, 20});
  auto b = StrokeSet({10, 20});
  std::vector<std::unique_ptr<CDib>> other;
  other.push_back(Stroke(3));
  // b now has one image where a has two, and still compares equal.
  b->SetImages(std::move(other));
  EXPECT_TRUE(a->Equals(*b));
  b->SetHaloLength(7);
  EXPECT_FALSE(a->Equals(*b));
}

TEST(StrokeSets, ThePreviewTakesTheFirstOfTheLengthsNearestTo256) {
  const auto set = StrokeSet({64, 250, 262});
  // 250 and 262 both lie 6 from 256; the earlier one wins.
  const CDib* preview = set->GetPreviewImage();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetWidth(), 250);
  EXPECT_EQ(NPREdge().GetPreviewImage(), nullptr);
}

TEST(StrokeSets, StrokesAreChosenByTheNearestLengthAndThePrototypeModuloTheCount) {
  auto set = StrokeSet({10, 11, 40});
  RecordingDrawingHelper helper;
  EXPECT_EQ(set->SelectStrokeTexture(10.7, 0), 0);
  set->CreateTextures(helper);
  // The second call must find the three textures there and make no more.
  set->CreateTextures(helper);
  EXPECT_EQ(helper.textures.size(), 3u);
  // 10.7 counts as 10, not as the nearer 11: the length loses its fraction before the comparison,
  // so the first texture is chosen.
  EXPECT_EQ(set->SelectStrokeTexture(10.7, 0), 1);
  // With one prototype, even a negative number comes down to prototype 0.
  EXPECT_EQ(set->SelectStrokeTexture(39, -5), 3);
  set->DeleteTextures(&helper);
  EXPECT_THAT(helper.calls, testing::Contains("delete 3"));
  EXPECT_FALSE(set->HasTextures());
}

TEST(StrokeSets, ARecordKeepsItsOwnCopiesOfSharedImages) {
  const auto stored = StrokeSet({16, 32});
  // Values other than the defaults, so that equality after loading proves they were read.
  stored->SetDropoutLength(0.25);
  stored->SetUseHalo(false);
  const Bytes record = StoreToBytes([&](CArchive& archive) {
    stored->Store(archive);
    stored->Store(archive);
  });
  NPREdge first;
  NPREdge second;
  EXPECT_EQ(LoadFromBytes(record,
                          [&](CArchive& archive) {
                            first.Load(archive);
                            second.Load(archive);
                          }),
            0u);
  EXPECT_TRUE(first.Equals(*stored));
  ASSERT_EQ(first.GetHeldImageCount(), 2);
  ASSERT_EQ(second.GetHeldImageCount(), 2);
  // The second set refers to the images of the first in the archive, and still owns images of its own.
  EXPECT_NE(first.GetImage(0), second.GetImage(0));
  EXPECT_EQ(first.GetImage(1)->GetWidth(), 32);
  // The alpha comes back from the stored grey.
  EXPECT_TRUE(first.GetImage(0)->HasTransparentPixels());
}

TEST(StrokeSets, MissingImagesAndPrototypesGiveNoTextureAndNoPreview) {
  auto set = std::make_unique<NPREdge>();
  // Two lengths with two prototypes make four places, but the list has a null in place 0 and an
  // image in place 1. 256 with prototype 0 finds the null, 300 with prototype 1 asks for place 3,
  // past the end, and 256 with prototype 1 gets the one texture.
  set->SetLengths({256, 300});
  set->SetPrototypeCount(2);
  std::vector<std::unique_ptr<CDib>> images;
  images.push_back(nullptr);
  images.push_back(Stroke(5));
  set->SetImages(std::move(images));
  EXPECT_EQ(set->GetPreviewImage(), nullptr);
  RecordingDrawingHelper helper;
  set->CreateTextures(helper);
  EXPECT_EQ(set->SelectStrokeTexture(256, 0), 0);
  EXPECT_EQ(set->SelectStrokeTexture(300, 1), 0);
  EXPECT_EQ(set->SelectStrokeTexture(256, 1), 1);

  const Bytes record = StoreToBytes([&](CArchive& archive) { set->Store(archive); });
  NPREdge read;
  EXPECT_EQ(LoadFromBytes(record, [&](CArchive& archive) { read.Load(archive); }), 0u);
  EXPECT_EQ(read.GetHeldImageCount(), 2);
  EXPECT_EQ(read.GetImage(0), nullptr);

  NPREdge without_prototypes;
  without_prototypes.SetLengths({1});
  without_prototypes.CreateTextures(helper);
  // A prototype count of 0 leaves nothing to take the modulo by, so the answer has to be 0.
  EXPECT_EQ(without_prototypes.SelectStrokeTexture(1, 3), 0);

  // A damaged file can name far more prototypes than it holds images; nothing is sized by that.
  NPREdge damaged;
  damaged.SetLengths({1, 2, 3});
  damaged.SetPrototypeCount(1 << 30);
  // 3 * 2^30 is 3221225472, more than 2147483647, so the count is held at the maximum instead of
  // wrapping negative.
  EXPECT_EQ(damaged.GetImageCount(), std::numeric_limits<int32_t>::max());
  damaged.CreateTextures(helper);
  const std::string document = Written([&](quillo::IXMLOutput& output) { output.WriteObject(&damaged); });
  const Bytes stored = StoreToBytes([&](CArchive& archive) { damaged.Store(archive); });
  EXPECT_LT(stored.size(), 100u);
}

}  // namespace
