/*
 * Keeps a style's two counted font pointers and its plain text settings, and writes and reads them
 * as an archive record. Fonts enter the slots through ReplaceFont, which adjusts the use counts,
 * while Swap exchanges the pointers and leaves the counts alone. Default fonts are made on demand:
 * the constructor tries, and the font getters try again while the leader slot is empty. Store and
 * Load must agree on field order, and Load fills in what lower schemas lack.
 */
#include "model/annotations/text_style.h"

#include <utility>

#include "model/annotations/bx_font.h"
#include "model/annotations/font_manager.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

namespace {

constexpr int32_t kSchemaWithLeaderColor = 2;
/// The only schema that describes the font in place of referring to it.
constexpr int32_t kSchemaWithInlineFont = 3;
constexpr int32_t kSchemaWithScreenText = 5;

constexpr char16_t kDefaultFace[] = u"Tahoma";
constexpr int32_t kDefaultPointSize = 12;
constexpr CColor kBlack{0, 0, 0, 255};

/// The font that a text style of the inline form describes, from the fonts of the style's model, or of the model
/// being read for a style of no model.
CBxFont* ReadInlineFont(CArchive& archive, const CBrixelonModel* model) {
  const quillo_ustring face = archive.ReadString();
  const int32_t point_size = archive.ReadInt();
  // The record holds bold before italic, while FindOrCreate takes italic first.
  const bool bold = archive.ReadBool();
  const bool italic = archive.ReadBool();
  // This string is not used, but it must be consumed or the fields that Load reads next would
  // start in the wrong place.
  archive.ReadString();
  CFontManager* fonts = model ? model->GetFontManager() : CFontManager::GetCurrent();
  return fonts ? fonts->FindOrCreate(face, italic, bold, point_size, 0, false, 1.0) : nullptr;
}

}  // namespace

constinit const CRuntimeClass CTextStyle::kClass =
    CRuntimeClass::Persistent<CTextStyle, CEntity>("CTextStyle", {5, 5, 5, 5, 5, 5, 5, 4, 4, 4});

CTextStyle::CTextStyle(CBrixelonModel* model) : model_(model) { EnsureFonts(); }

void CTextStyle::Erase() {
  NotifyChanged();
  CEntity::Erase();
}

void CTextStyle::Swap(CEntity& other) {
  CEntity::Swap(other);
  // The cast is unchecked, so the other entity must be a CTextStyle. The model pointer takes no
  // part in the exchange.
  ExchangeFields(static_cast<CTextStyle&>(other));
}

void CTextStyle::ExchangeFields(CTextStyle& other) {
  std::swap(leader_font_, other.leader_font_);
  std::swap(screen_font_, other.screen_font_);
  std::swap(arrow_type_, other.arrow_type_);
  std::swap(line_width_, other.line_width_);
  std::swap(hide_from_other_views_, other.hide_from_other_views_);
  std::swap(leader_type_, other.leader_type_);
  std::swap(spare_flag_, other.spare_flag_);
  std::swap(spare_value_, other.spare_value_);
  std::swap(leader_text_color_, other.leader_text_color_);
  std::swap(screen_text_color_, other.screen_text_color_);
}

CTextStyle* CTextStyle::GetCurrent() {
  CBrixelonModel* model = GetCurrentModel();
  return model ? model->GetTextStyle() : nullptr;
}

// Fonts

void CTextStyle::ReplaceFont(CBxFont*& slot, CBxFont* font) {
  // Setting the font already held leaves its count alone. Otherwise the slot changes first, then
  // the new font gains a use and the former one loses its own; either may be null.
  if (font == slot) return;
  CBxFont* former = std::exchange(slot, font);
  if (font) font->AddRef();
  if (former) former->Release();
}

CBxFont* CTextStyle::DefaultFont() const {
  CFontManager* fonts = model_ ? model_->GetFontManager() : nullptr;
  return fonts ? fonts->FindOrCreate(kDefaultFace, false, false, kDefaultPointSize, 0, false, 1.0) : nullptr;
}

void CTextStyle::EnsureFonts() {
  if (!leader_font_) ResetFonts();
}

void CTextStyle::ResetFonts() {
  CBxFont* font = DefaultFont();
  // Without a font manager both slots stay as they were.
  if (!font) return;
  ReplaceFont(leader_font_, font);
  ReplaceFont(screen_font_, font);
}

CBxFont* CTextStyle::GetLeaderFont() {
  EnsureFonts();
  return leader_font_;
}

CBxFont* CTextStyle::GetScreenFont() {
  EnsureFonts();
  return screen_font_;
}

void CTextStyle::SetFont(CBxFont* font, bool record_change) {
  // Returning here also skips the notification, so setting the same font again records no change.
  if (font == leader_font_) return;
  if (record_change) NotifyChanged();
  ReplaceFont(leader_font_, font);
}

void CTextStyle::SetSecondFont(CBxFont* font, bool record_change) {
  if (font == screen_font_) return;
  if (record_change) NotifyChanged();
  ReplaceFont(screen_font_, font);
}

// Record

void CTextStyle::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive.WriteObject(leader_font_);
  archive << leader_type_ << line_width_ << hide_from_other_views_ << arrow_type_ << spare_flag_ << leader_text_color_;
  // Older save versions end the record here; Load expects the two screen fields only from schema 5
  // on.
  if (!mfc::IsSaveVersionAtLeast6000()) return;
  archive << screen_text_color_;
  archive.WriteObject(screen_font_);
}

void CTextStyle::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CTextStyle>();
  CEntity::Load(archive);
  CBxFont* leader_font =
      schema == kSchemaWithInlineFont ? ReadInlineFont(archive, model_) : archive.ReadObject<CBxFont>();
  ReplaceFont(leader_font_, leader_font);
  archive >> leader_type_ >> line_width_ >> hide_from_other_views_ >> arrow_type_ >> spare_flag_;
  // Black stands in for schema 1, whose records carry no leader colour.
  leader_text_color_ = kBlack;
  if (schema >= kSchemaWithLeaderColor) archive >> leader_text_color_;
  if (schema >= kSchemaWithScreenText) {
    archive >> screen_text_color_;
    ReplaceFont(screen_font_, archive.ReadObject<CBxFont>());
  } else {
    // In schema 4, for instance, the record ends with the leader colour, so screen texts take over
    // the leader's colour and font. ReplaceFont counts a second use of that font for the screen
    // slot.
    screen_text_color_ = leader_text_color_;
    ReplaceFont(screen_font_, leader_font_);
  }
}
