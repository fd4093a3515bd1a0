#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "platform/font.h"

namespace platform {

/// The FreeType side of a Font; for the font layer's own files only.
class Font::Face {
 public:
  /// Null when no font can be found and opened.
  static std::unique_ptr<Face> Open(const LogFont& request);
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face();

  TextMetrics GetTextMetrics() const;
  OutlineMetrics GetOutlineMetrics() const;
  bool IsAntialiased() const { return antialiased_; }

  /// An unhinted outline with an advance of whole pixels, valid until the next call; null when it is unreadable.
  FT_GlyphSlot LoadGlyph(char32_t character);

 private:
  /// In font units, both counted away from the base line.
  struct Cell {
    FT_Long ascent;
    FT_Long descent;
  };

  Face() = default;
  bool SetHeight(int32_t height);
  Cell GetCell() const;
  int32_t ToPixels(FT_Long font_units) const;

  // Each face has a library of its own, so that fonts share no state.
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int32_t em_pixels_ = 0;
  bool imitate_bold_ = false;
  bool imitate_italic_ = false;
  bool antialiased_ = true;
};

/// FreeType counts lengths in 64ths of a pixel.
inline constexpr FT_Pos kSubpixels = 64;

}  // namespace platform
