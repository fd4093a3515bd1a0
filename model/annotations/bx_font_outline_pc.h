#pragma once

#include "model/annotations/bx_font_outline.h"

/// Builds outlines from the installed fonts, with the lowest point at y = 0. A font that cannot be made gives false
/// and changes nothing; an unreadable glyph gives false and is left out.
class CBxFontOutlinePC : public CBxFontOutline {
 public:
  bool BuildAtHeight(const quillo_ustring& text, platform::TextAlignment alignment, const GLFontSpec& spec,
                     double height) override;
  bool Build(const quillo_ustring& text, platform::TextAlignment alignment, const GLFontSpec& spec) override;
  /// The font's height counts as points.
  bool BuildFromLogFont(platform::LogFont log_font, const quillo_ustring& text, platform::TextAlignment alignment);

  /// Adds the glyph's contours with its origin at the pen. A curve of an unknown kind ends it early, with false.
  bool AddGlyph(const platform::GlyphOutline& glyph, const Point& pen);

 private:
  bool AddText(const platform::Font& font, const quillo_ustring& text, platform::TextAlignment alignment);
  /// Each line's points reach from the end of the one before it to its own.
  void AlignLines(std::span<const size_t> line_ends, platform::TextAlignment alignment);
};
