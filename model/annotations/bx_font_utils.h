#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/font.h"

class GLFontSpec;
class quillo_ustring;

/// Text turned into pixels by the installed fonts: black text on white, lines aligned between the sides of the text's
/// box, at most kMaxImageSide pixels either way. A larger text is rendered reduced, and the scale that stretches it
/// back comes with the pixels.
namespace BxFontUtils {

inline constexpr int32_t kMaxImageSide = 2048;

/// Receives the rendered pixels, rows from the top, blue first. `scale` is the drawing size of one pixel.
class TextToImageCallback {
 public:
  virtual ~TextToImageCallback() = default;
  virtual void Receive(int32_t width, int32_t height, uint8_t* pixels, int32_t bits_per_pixel, int32_t bytes_per_row,
                       double scale) = 0;
};

/// The renderer. `alignment` is 0 left, 1 centre, 2 right. `rectangle`, unless null, receives the text's rectangle
/// in pixels of the font's size; without a callback the text is only measured. False for a point size not above 0,
/// a font that cannot be made, a text that measures 0 either way, and pixels that cannot be read.
bool TextToImage(platform::Rect* rectangle, TextToImageCallback* callback, const GLFontSpec& spec,
                 const quillo_ustring& text, int32_t alignment);
bool RenderTextToImage(const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec,
                       TextToImageCallback& callback);
/// The rectangle is zero unless the text can be measured.
bool MeasureText(const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec, platform::Rect& rectangle);

/// The request for the font that the description names, at a vertical resolution in dots per inch.
platform::LogFont MakeLogFont(const GLFontSpec& spec, int32_t resolution);

/// The text as the renderer lays it out: each backslash followed by "n" becomes a line feed, then each carriage return
/// followed by a line feed becomes a line feed, and then each line feed becomes a carriage return and a line feed.
quillo_ustring NormalizeLineBreaks(const quillo_ustring& text);

/// Whether texts are rendered antialiased, which they always are.
bool IsAntialiased();
/// From then on, point sizes count as pixels.
void SetPointSizesArePixels(bool on);
/// Frees the bitmap and pixel buffer that every rendering shares; the next rendering makes new ones.
void FreeRenderBuffers();

}  // namespace BxFontUtils
