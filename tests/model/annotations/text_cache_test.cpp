/*
 * Follows a text and a font request to pixels, textures or outline geometry. BxFontUtils measures
 * a text and hands a rendered image to a callback; the caches keep the result for the last text,
 * alignment and font and draw it later. The image cache needs a drawing helper during its update
 * because it creates textures there, while the outline caches update without one. A recording
 * helper stands in for the graphics device and logs textures, primitives and misuse. Sizes are
 * mostly compared with each other, since they depend on the font found.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/annotations/bx_font_outline.h"
#include "model/annotations/bx_font_utils.h"
#include "model/annotations/gl_font_request.h"
#include "model/annotations/gl_text_cache.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingDrawingHelper;
using Point = CBxFontOutline::Point;

/// Installed wherever the library's packages are; other faces fall back to it.
constexpr char16_t kFace[] = u"DejaVu Sans";

GLFontSpec Spec(int32_t size, bool italic = false) { return GLFontSpec(kFace, false, italic, size); }

// Image widths are multiples of four: 12 stays 12, and 13 becomes 16 / 4 * 4 = 16. Meant for
// values that are not negative.
int32_t RoundUpToFour(int32_t value) { return (value + 3) / 4 * 4; }

/// What the renderer hands over, with the share of dark pixels.
struct ImageReceiver : BxFontUtils::TextToImageCallback {
  void Receive(int32_t image_width, int32_t image_height, uint8_t* pixels, int32_t bits_per_pixel,
               int32_t bytes_per_row, double image_scale) override {
    ++calls;
    width = image_width;
    height = image_height;
    scale = image_scale;
    const int32_t bytes_per_pixel = bits_per_pixel / 8;
    for (int32_t row = 0; row < image_height; ++row) {
      for (int32_t column = 0; column < image_width; ++column) {
        // Rows lie bytes_per_row apart, which can be more than the pixels of a row take up. The
        // operands are widened before multiplying so that a large image cannot overflow 32 bits.
        const uint8_t* pixel =
            pixels + static_cast<ptrdiff_t>(row) * bytes_per_row + static_cast<ptrdiff_t>(column) * bytes_per_pixel;
        // Antialiased edges between the two limits can count as neither dark nor white, so the two
        // counts need not add up to the number of pixels.
        if (pixel[0] < 128) ++dark;
        if (pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) ++white;
      }
    }
  }

  int calls = 0;
  int32_t width = 0;
  int32_t height = 0;
  double scale = 0;
  int dark = 0;
  int white = 0;
};

// Collects each contour as a list of points. AddPoint relies on BeginContour having come first,
// because it appends to the last list.
struct ContourRecorder : CBxFontOutline::IDrawer {
  void BeginContour(const Point& point) override { contours.push_back({point}); }
  void AddPoint(const Point& point) override { contours.back().push_back(point); }
  // The closing point is not kept; SignedArea joins the last point to the first by itself.
  void EndContour(const Point& /*point*/) override {}

  /// Positive for a counter-clockwise contour.
  static double SignedArea(const std::vector<Point>& contour) {
    // Shoelace formula: each edge adds a cross product, and the sum is twice the area. The square
    // (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, so an area of 1; walked the other way
    // round it gives -1.
    double twice = 0;
    for (size_t index = 0; index < contour.size(); ++index) {
      const Point& a = contour[index];
      const Point& b = contour[(index + 1) % contour.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
  }

  std::vector<std::vector<Point>> contours;
};

TEST(TextRenderer, RendersBlackOnWhiteAndMeasuresLinesAndTheSlant) {
  ImageReceiver image;
  platform::Rect rectangle;
  ASSERT_TRUE(BxFontUtils::TextToImage(&rectangle, &image, Spec(12), u"Brixelon", 0));
  EXPECT_EQ(image.calls, 1);
  // The measured rectangle keeps the text's own width; only the image is padded to a multiple of
  // four.
  EXPECT_EQ(image.width, RoundUpToFour(rectangle.Width()));
  EXPECT_EQ(image.height, rectangle.Height());
  EXPECT_EQ(image.scale, 1.0);
  EXPECT_GT(image.dark, 20);
  EXPECT_GT(image.white, image.dark);

  // Escaped and plain line breaks both make a second line.
  platform::Rect one_line;
  platform::Rect escaped;
  platform::Rect plain;
  ASSERT_TRUE(BxFontUtils::MeasureText(u"A", 0, Spec(12), one_line));
  ASSERT_TRUE(BxFontUtils::MeasureText(u"A\\nB", 0, Spec(12), escaped));
  ASSERT_TRUE(BxFontUtils::MeasureText(u"A\r\nB", 0, Spec(12), plain));
  EXPECT_EQ(escaped.Height(), 2 * one_line.Height());
  EXPECT_EQ(plain, escaped);

  // Italic text grows by half the font's height, 16 pixels at 12 points.
  ImageReceiver slanted;
  ASSERT_TRUE(BxFontUtils::TextToImage(&rectangle, &slanted, Spec(12, true), u"l", 0));
  // The slant adds 16 / 2 = 8 pixels to the padded width, and the sum is padded again. The
  // rectangle does not include the slant.
  EXPECT_EQ(slanted.width, RoundUpToFour(RoundUpToFour(rectangle.Width()) + 8));
}

TEST(TextRenderer, NormalisesLineBreaksInThreeStepsOneAfterTheOther) {
  // Each backslash-n becomes a line feed; then each carriage return with line feed a line feed; then each line feed a
  // carriage return with line feed.
  const struct {
    std::u16string_view text;
    std::u16string_view laid_out;
  } cases[] = {
      {u"", u""},
      {u"AB", u"AB"},
      {u"A\\nB", u"A\r\nB"},
      {u"A\nB", u"A\r\nB"},
      {u"A\r\nB", u"A\r\nB"},
      {u"X\r\\nY", u"X\r\nY"},
      {u"X\r\r\\nY", u"X\r\r\nY"},
      {u"A\rB", u"A\rB"},
      {u"\\n\\n", u"\r\n\r\n"},
      {u"\\\\n", u"\\\r\n"},
      {u"\\r\\n", u"\\r\r\n"},
      {u"\r\\n\r\n", u"\r\n\r\n"},
      {u"A\\\r\nB", u"A\\\r\nB"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(BxFontUtils::NormalizeLineBreaks(quillo_ustring(each.text)).View(), each.laid_out)
        << quillo_ustring(each.text).ToUTF8();
  }

  // A carriage return before an escaped break makes one break: two lines.
  platform::Rect one_line;
  platform::Rect joined;
  ASSERT_TRUE(BxFontUtils::MeasureText(u"X", 0, Spec(12), one_line));
  ASSERT_TRUE(BxFontUtils::MeasureText(u"X\r\\nY", 0, Spec(12), joined));
  EXPECT_EQ(joined.Height(), 2 * one_line.Height());
}

TEST(TextRenderer, ReducesALongTextToTheLargestImageAndScalesItBack) {
  const std::u16string text(400, u'W');
  platform::Rect rectangle;
  ImageReceiver image;
  ASSERT_TRUE(BxFontUtils::TextToImage(&rectangle, &image, Spec(12), text, 0));
  const int32_t width = RoundUpToFour(rectangle.Width());
  // The test means something only if the text is wider than the limit, so this is asserted first.
  ASSERT_GT(width, BxFontUtils::kMaxImageSide);
  EXPECT_EQ(image.width, BxFontUtils::kMaxImageSide);
  // The scale is the factor that enlarges the image back to the text's size. A text four times too
  // wide would get scale 4 and an image of a quarter of its height, with the fraction cut off.
  EXPECT_DOUBLE_EQ(image.scale, static_cast<double>(width) / BxFontUtils::kMaxImageSide);
  EXPECT_EQ(image.height, static_cast<int32_t>(rectangle.Height() / image.scale));
  EXPECT_GT(image.dark, 0);
}

TEST(TextRenderer, RefusesWhatCannotBeRendered) {
  ImageReceiver image;
  // The rectangle starts out filled to show that a failed measurement clears it.
  platform::Rect rectangle{1, 2, 3, 4};
  EXPECT_FALSE(BxFontUtils::MeasureText(u"text", 0, Spec(0), rectangle));
  EXPECT_EQ(rectangle, platform::Rect());
  EXPECT_FALSE(BxFontUtils::TextToImage(nullptr, &image, Spec(12), u"", 0));
  EXPECT_EQ(image.calls, 0);

  const platform::LogFont bold = BxFontUtils::MakeLogFont(GLFontSpec(u"Arial", true, true, 12), 96);
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The negative sign asks for the
  // character height instead of the cell height.
  EXPECT_EQ(bold.height, -16);
  EXPECT_EQ(bold.weight, platform::kBoldFontWeight);
  EXPECT_TRUE(bold.italic);
  EXPECT_EQ(bold.quality, platform::FontQuality::kAntialiased);
  EXPECT_EQ(bold.face_name, u"Arial");
}

TEST(TextCache, RendersAgainOnlyWhenTheTextAlignmentOrFontChanges) {
  RecordingDrawingHelper helper;
  CGLTiledTextImageCache cache;
  // Tells whether an update rendered, by counting new textures; a tiled image may need several,
  // hence the comparison with "more than". The cache remembers the last call, so the checks below
  // depend on their order.
  const auto renders = [&](const char16_t* text, int32_t alignment, const GLFontSpec& spec) {
    const size_t before = helper.log.Count("CreateTexture");
    cache.Update(&helper, text, alignment, spec);
    return helper.log.Count("CreateTexture") > before;
  };
  EXPECT_TRUE(renders(u"Brixelon", 0, Spec(12)));
  EXPECT_TRUE(cache.IsValid());
  const int32_t width = cache.GetWidth();
  EXPECT_GT(width, 0);
  EXPECT_FALSE(renders(u"Brixelon", 0, Spec(12)));
  EXPECT_TRUE(renders(u"Brixelon", 0, Spec(24)));
  EXPECT_GT(cache.GetWidth(), width);
  // Rendering again must delete the textures it replaces, so the live ones are exactly those
  // created and not yet deleted.
  EXPECT_EQ(helper.live_textures.size(), helper.log.Count("CreateTexture") - helper.log.Count("DeleteTexture"));
  EXPECT_TRUE(renders(u"Brixelon", 1, Spec(24)));
  EXPECT_TRUE(renders(u"brixelon", 1, Spec(24)));

  // A change of the half-texel inset makes the next update render again.
  cache.SetHalfTexelInset(true, &helper);
  EXPECT_TRUE(helper.live_textures.empty());
  EXPECT_TRUE(renders(u"brixelon", 1, Spec(24)));
  EXPECT_TRUE(cache.GetImage().half_texel_inset);

  // An empty text frees the textures and draws nothing.
  cache.Update(&helper, u"", 0, Spec(24));
  EXPECT_TRUE(helper.live_textures.empty());
  EXPECT_EQ(cache.GetWidth(), 0);
  EXPECT_EQ(cache.GetText(), u"");
  EXPECT_EQ(cache.GetFontSpec(), Spec(24));

  // A font that measures nothing leaves the image invalid.
  CGLTiledTextImageCache unsized;
  unsized.Update(&helper, u"text", 0, Spec(0));
  EXPECT_EQ(unsized.GetWidth(), 0);
  EXPECT_TRUE(helper.Faults().empty()) << helper.Faults();
}

TEST(TextCache, AnOutlineMeasuresItsTextAndAnEmptyTextMeasuresNothing) {
  for (const int32_t kind : {IGLTextCache::kOutlineLines, IGLTextCache::kFilledOutline}) {
    const std::unique_ptr<IGLTextCache> cache = CreateTextCache(kind);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->GetKind(), kind);
    cache->Update(nullptr, u"Brixelon", 0, Spec(12));
    EXPECT_GT(cache->GetWidth(), 20);
    EXPECT_GT(cache->GetHeight(), 5);
    cache->Update(nullptr, u"", 0, Spec(12));
    EXPECT_EQ(cache->GetWidth(), 0);
    EXPECT_EQ(cache->GetHeight(), 0);
    // An empty text is a valid result of size zero, not a failed one.
    EXPECT_TRUE(cache->IsValid());
  }
  EXPECT_EQ(CreateTextCache(IGLTextCache::kTextImage)->GetKind(), IGLTextCache::kTextImage);
  EXPECT_FALSE(CreateTextCache(3));
  EXPECT_FALSE(CreateTextCache(-1));
}

TEST(TextCache, AFilledOKeepsItsHoleAndFacesTheViewer) {
  CGLFontFilledOutlineCache cache;
  cache.Update(nullptr, u"O", 0, Spec(72));
  ContourRecorder contours;
  // The contours are flattened with the caches' own flatness. The areas compared below agree to
  // one part in a million only if Draw cuts the curves in the same way.
  cache.GetOutline().Draw(&contours, CGLFontOutlineCacheBase::kFlatness);
  ASSERT_EQ(contours.contours.size(), 2u);
  std::vector<double> areas;
  for (const auto& contour : contours.contours) areas.push_back(std::abs(ContourRecorder::SignedArea(contour)));
  std::sort(areas.begin(), areas.end());
  // After sorting, the first area is the hole and the second the outer contour. The hole must be a
  // fair share of the whole, or filling it by mistake would hardly change the total.
  ASSERT_GT(areas[0], areas[1] * 0.2);

  RecordingDrawingHelper helper;
  cache.Draw(&helper);
  EXPECT_NEAR(helper.TriangleArea(), areas[1] - areas[0], (areas[1] - areas[0]) * 1e-6);
  // A cross product that points towards the viewer means a counter-clockwise triangle. Zero is
  // allowed for triangles without area.
  for (const auto& [a, b, c] : helper.Triangles()) EXPECT_GE((b - a).Cross(c - a).z, 0.0);
  EXPECT_TRUE(helper.Faults().empty()) << helper.Faults();
}

TEST(TextCache, AnOutlineOfLinesClosesEachContour) {
  CGLFontOutlineCache cache;
  cache.Update(nullptr, u"O", 0, Spec(72));
  RecordingDrawingHelper helper;
  cache.Draw(&helper);
  ASSERT_EQ(helper.primitives.size(), 2u);
  // A line strip does not close itself, so the first vertex has to be repeated at the end. More
  // than eight vertices show that the curve was really followed.
  for (const recording::Primitive& strip : helper.primitives) {
    EXPECT_EQ(strip.kind, RecordingDrawingHelper::kLineStrip);
    ASSERT_GT(strip.vertices.size(), 8u);
    EXPECT_EQ(strip.vertices.front(), strip.vertices.back());
  }
}

}  // namespace
