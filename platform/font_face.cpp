/*
 * Finds the installed font nearest to a request through Fontconfig and opens it with FreeType at
 * the wanted size. Open() builds a face step by step and hands it out only when it is complete;
 * SetHeight() is part of that, because metrics and glyphs depend on the em size it sets. Metrics
 * are converted from the font's own units, while glyphs come as scaled outlines, changed to
 * imitate bold or italic where the font found lacks them.
 */
#include "platform/font_face.h"

#include <fontconfig/fontconfig.h>
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr int32_t kDefaultHeight = 16;
constexpr int32_t kLightestBoldWeight = 600;

struct FontconfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, FontconfigDeleter>;

/// A configuration of our own, which leaves the host's current one alone.
FcConfig* InstalledFonts() {
  // Loaded at the first call and kept until the process ends; a failed load is not tried again.
  static const std::unique_ptr<FcConfig, FontconfigDeleter> config(FcInitLoadConfigAndFonts());
  return config.get();
}

std::basic_string<FcChar8> ToUtf8(std::u16string_view text) {
  std::basic_string<FcChar8> utf8;
  while (!text.empty()) {
    FcChar8 bytes[FC_UTF8_MAX_LEN];
    // The call fills the buffer and gives its length before append() reads it.
    utf8.append(bytes, FcUcs4ToUtf8(TakeCharacter(text), bytes));
  }
  return utf8;
}

struct FontFile {
  std::string path;
  int index = 0;
};

std::optional<FontFile> FindNearestFont(const LogFont& request) {
  FcConfig* config = InstalledFonts();
  const Pattern wanted(FcPatternCreate());
  if (!config || !wanted) return std::nullopt;
  const int32_t weight = request.weight > 0 ? std::min(request.weight, 1000) : kNormalFontWeight;
  if (!request.face_name.empty()) FcPatternAddString(wanted.get(), FC_FAMILY, ToUtf8(request.face_name).c_str());
  // Fontconfig has a weight scale of its own, on which 400 is 80 and 700 is 200.
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(wanted.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
  FcPatternAddBool(wanted.get(), FC_OUTLINE, FcTrue);
  // Fontconfig expects both substitutions before a match: the configured rules first, then
  // defaults for what is still unset.
  FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());

  FcResult result = FcResultNoMatch;
  const Pattern found(FcFontMatch(config, wanted.get(), &result));
  FcChar8* path = nullptr;
  // The path belongs to the pattern, so it is copied into the result before the pattern goes.
  if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
  FontFile file{reinterpret_cast<const char*>(path)};
  // Tells apart the fonts of a collection in one file; stays 0 when the pattern names none.
  FcPatternGetInteger(found.get(), FC_INDEX, 0, &file.index);
  return file;
}

/// The table of metrics that most fonts have; null for the others.
const TT_OS2* GetMetricsTable(FT_Face face) { return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); }

}  // namespace

std::unique_ptr<Font::Face> Font::Face::Open(const LogFont& request) {
  const std::optional<FontFile> file = FindNearestFont(request);
  // Made before anything is opened, so that its destructor frees whatever a failing step leaves
  // behind.
  std::unique_ptr<Face> face(new Face);
  if (!file || FT_Init_FreeType(&face->library_) != 0 ||
      FT_New_Face(face->library_, file->path.c_str(), file->index, &face->face_) != 0 ||
      !face->SetHeight(request.height)) {
    return nullptr;
  }
  const FT_Long style = face->face_->style_flags;
  face->imitate_bold_ = request.weight >= kLightestBoldWeight && !(style & FT_STYLE_FLAG_BOLD);
  face->imitate_italic_ = request.italic && !(style & FT_STYLE_FLAG_ITALIC);
  face->antialiased_ = request.quality != FontQuality::kNotAntialiased;
  return face;
}

Font::Face::~Face() {
  // The library frees its face.
  if (library_) FT_Done_FreeType(library_);
}

bool Font::Face::SetHeight(int32_t height) {
  const Cell cell = GetCell();
  if (!FT_IS_SCALABLE(face_) || cell.ascent + cell.descent <= 0) return false;
  if (height == 0) height = kDefaultHeight;
  // With 2048 units to the em and a cell of 1900 + 500, a height of 24 gives an em of 24 * 2048 /
  // 2400 = 20 pixels, rounded.
  const FT_Long em = height < 0 ? -height : FT_MulDiv(height, face_->units_per_EM, cell.ascent + cell.descent);
  // A cell smaller than the em can push the result past the limit that Create() checked for the
  // height.
  em_pixels_ = static_cast<int32_t>(std::clamp<FT_Long>(em, 1, kMaxHeight));
  return FT_Set_Pixel_Sizes(face_, 0, em_pixels_) == 0;
}

Font::Face::Cell Font::Face::GetCell() const {
  const TT_OS2* table = GetMetricsTable(face_);
  if (table && table->usWinAscent != 0) return {table->usWinAscent, table->usWinDescent};
  // FreeType counts the descender upward, so it is negative below the base line and changes sign
  // here.
  return {face_->ascender, -face_->descender};
}

int32_t Font::Face::ToPixels(FT_Long font_units) const {
  return static_cast<int32_t>(FT_MulDiv(font_units, em_pixels_, face_->units_per_EM));
}

TextMetrics Font::Face::GetTextMetrics() const {
  const Cell cell = GetCell();
  TextMetrics metrics;
  metrics.ascent = ToPixels(cell.ascent);
  metrics.descent = ToPixels(cell.descent);
  // The sum of the rounded parts, so that they always add up. At an em of 20, the cell of 1900 +
  // 500 gives 19 + 5 = 24 and an internal leading of 4.
  metrics.height = metrics.ascent + metrics.descent;
  metrics.internal_leading = std::max(metrics.height - em_pixels_, 0);
  metrics.external_leading = std::max(ToPixels(face_->height - cell.ascent - cell.descent), 0);
  return metrics;
}

OutlineMetrics Font::Face::GetOutlineMetrics() const {
  const TextMetrics cell = GetTextMetrics();
  const TT_OS2* table = GetMetricsTable(face_);
  if (!table || table->sTypoAscender == 0) {
    // The cell stands in for missing typographic values, with its descent turned negative to match
    // them.
    return {cell.ascent, -cell.descent, cell.external_leading, cell.internal_leading};
  }
  return {ToPixels(table->sTypoAscender), ToPixels(table->sTypoDescender), ToPixels(table->sTypoLineGap),
          cell.internal_leading};
}

FT_GlyphSlot Font::Face::LoadGlyph(char32_t character) {
  // Embedded bitmaps are skipped because drawing and outlines both need curves.
  if (FT_Load_Char(face_, character, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return nullptr;
  FT_GlyphSlot glyph = face_->glyph;
  if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  if (imitate_bold_) FT_GlyphSlot_Embolden(glyph);
  if (imitate_italic_) FT_GlyphSlot_Oblique(glyph);
  // Rounded after the imitation of bold, which may widen the advance: 610 subpixels become 640, or
  // 10 pixels.
  for (FT_Pos* advance : {&glyph->advance.x, &glyph->advance.y}) {
    *advance = FT_MulDiv(*advance, 1, kSubpixels) * kSubpixels;
  }
  return glyph;
}

}  // namespace platform
