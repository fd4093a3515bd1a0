/*
 * Measures text and renders it to pixels, both through TextToImage. That function makes the font,
 * evens out the line breaks, measures, and reduces an image that is too large. Without a callback
 * it stops there; with one it draws into a kept bitmap and hands over the rows. The bitmap and the
 * pixel buffer are shared by all renderings, so the pixels a callback receives last until the next
 * one.
 */
#include "model/annotations/bx_font_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/annotations/gl_font_request.h"
#include "platform/system_info.h"

namespace BxFontUtils {
namespace {

constexpr int32_t kPointsPerInch = 72;

// Read when a font request is made, so a change does not reach text already rendered.
bool point_sizes_are_pixels = false;

/// Kept from one rendering to the next; they only grow.
struct RenderBuffers {
  std::unique_ptr<platform::Bitmap> bitmap;
  std::vector<uint8_t> pixels;
};

RenderBuffers& SharedBuffers() {
  static RenderBuffers buffers;
  return buffers;
}

// For values from zero up: 5 gives 8, and 8 stays 8.
int64_t RoundUpToFour(int64_t value) { return (value + 3) / 4 * 4; }

platform::TextAlignment ToAlignment(int32_t alignment) {
  // Values other than 1 and 2 count as left.
  switch (alignment) {
    case 1:
      return platform::TextAlignment::kCenter;
    case 2:
      return platform::TextAlignment::kRight;
    default:
      return platform::TextAlignment::kLeft;
  }
}

/// The kept bitmap, made anew with the requested size when it is narrower or lower; null when memory runs out.
platform::Bitmap* BitmapFor(int32_t width, int32_t height) {
  RenderBuffers& buffers = SharedBuffers();
  if (!buffers.bitmap || width > buffers.bitmap->GetWidth() || height > buffers.bitmap->GetHeight()) {
    buffers.bitmap = platform::Bitmap::CreateCompatible(width, height);
  }
  return buffers.bitmap.get();
}

}  // namespace

platform::LogFont MakeLogFont(const GLFontSpec& spec, int32_t resolution) {
  // At screen resolution the first choice cancels out, and a size of 16 gives a height of -16.
  // Otherwise the size counts as points, and at 96 dots per inch 12 of them give -16.
  const int32_t per_inch = point_sizes_are_pixels ? platform::kScreenDpi : kPointsPerInch;
  return {.height = -platform::MulDiv(spec.GetPointSize(), resolution, per_inch),
          .weight = spec.IsBold() ? platform::kBoldFontWeight : platform::kNormalFontWeight,
          .italic = spec.IsItalic(),
          .character_set = platform::kDefaultCharacterSet,
          .quality = IsAntialiased() ? platform::FontQuality::kAntialiased : platform::FontQuality::kNotAntialiased,
          .face_name = spec.GetFaceName().str()};
}

quillo_ustring NormalizeLineBreaks(const quillo_ustring& text) {
  quillo_ustring lines = text;
  // One step after the other: a carriage return before an escaped break joins the line feed that it becomes.
  lines.Replace(u"\\n", u"\n");
  // Pairs are reduced to single line feeds first, or the step below would give them a second
  // carriage return.
  lines.Replace(u"\r\n", u"\n");
  lines.Replace(u"\n", u"\r\n");
  return lines;
}

bool IsAntialiased() { return true; }

void SetPointSizesArePixels(bool on) { point_sizes_are_pixels = on; }

void FreeRenderBuffers() {
  RenderBuffers& buffers = SharedBuffers();
  buffers.bitmap.reset();
  buffers.pixels = {};
}

bool TextToImage(platform::Rect* rectangle, TextToImageCallback* callback, const GLFontSpec& spec,
                 const quillo_ustring& text, int32_t alignment) {
  if (spec.GetPointSize() <= 0) return false;
  const platform::LogFont request = MakeLogFont(spec, platform::kScreenDpi);
  const std::unique_ptr<platform::Font> font = platform::Font::Create(request);
  if (!font) return false;
  const quillo_ustring lines = NormalizeLineBreaks(text);

  platform::Rect measured = font->MeasureText(lines.View());
  const int64_t height = measured.Height();
  int64_t width = RoundUpToFour(measured.Width());
  // With a font height of 20, an italic text 100 wide grows by 10 and is rounded up from 110 to
  // 112.
  if (spec.IsItalic()) {
    // The slant reaches beyond the advances.
    width = RoundUpToFour(width + std::abs(request.height) / 2);
    if (alignment == 2) {
      // Right-aligned, the extra room goes to the left: in the same example, with a left edge of
      // 0, the rectangle runs from -12 to 100.
      measured = {static_cast<int32_t>(measured.right - width - measured.left), 0, measured.right - measured.left,
                  static_cast<int32_t>(height)};
    }
  }
  // Reported before the checks below, so it can be filled in even when the result is false.
  if (rectangle) *rectangle = measured;

  // Reduced to fit, then stretched back by the image's scale.
  double scale = 1.0;
  int64_t image_width = width;
  int64_t image_height = height;
  if (width > kMaxImageSide || height > kMaxImageSide) {
    const double ratio =
        std::max(static_cast<double>(width) / kMaxImageSide, static_cast<double>(height) / kMaxImageSide);
    scale = 1.0 / ratio;
    // The longer side is set to the limit itself and the other is scaled. With a limit of 1000,
    // 4000 by 500 becomes 1000 by 125 at scale 0.25. A very long, low text can end up with a
    // height of 0 and is refused below.
    if (width >= height) {
      image_width = kMaxImageSide;
      image_height = static_cast<int64_t>(static_cast<double>(height) * scale);
    } else {
      image_height = kMaxImageSide;
      image_width = static_cast<int64_t>(static_cast<double>(width) * scale);
    }
  }
  if (image_width <= 0 || image_height <= 0) return false;
  // Measuring ends here, before the shared buffers are touched.
  if (!callback) return true;

  platform::Bitmap* bitmap = BitmapFor(static_cast<int32_t>(image_width), static_cast<int32_t>(image_height));
  if (!bitmap) return false;
  // Wipes what an earlier text left in the kept bitmap.
  bitmap->Fill(platform::kWhiteColorRef);
  // The box is that of the text before any reduction, which the drawing applies to text and box alike.
  const platform::Rect box{0, 0, static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)),
                           static_cast<int32_t>(height)};
  font->DrawText(*bitmap, lines.View(), box, ToAlignment(alignment), scale);

  std::vector<uint8_t>& pixels = SharedBuffers().pixels;
  // The bitmap can be larger than the image, so the row length and the space needed come from the
  // bitmap. A receiver must step by that row length and not by the image's width.
  const size_t bytes_per_row = bitmap->GetBytesPerRow();
  const size_t needed = bytes_per_row * static_cast<size_t>(bitmap->GetHeight());
  if (pixels.size() < needed) pixels.resize(needed);
  bitmap->ReadRows(pixels.data(), platform::RowOrder::kTopDown);
  // The last argument undoes the reduction: an image drawn at 0.25 is passed on with 4.
  callback->Receive(static_cast<int32_t>(image_width), static_cast<int32_t>(image_height), pixels.data(),
                    bitmap->GetBitsPerPixel(), static_cast<int32_t>(bytes_per_row), 1.0 / scale);
  return true;
}

bool RenderTextToImage(const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec,
                       TextToImageCallback& callback) {
  return TextToImage(nullptr, &callback, spec, text, alignment);
}

bool MeasureText(const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec, platform::Rect& rectangle) {
  // Cleared first, so a failure before measuring leaves an empty rectangle and no old values.
  rectangle = {};
  return TextToImage(&rectangle, nullptr, spec, text, alignment);
}

}  // namespace BxFontUtils
