/*
 * Holds how dimensions look: font, colours, line and arrow settings, and when to hide them. The
 * font is reference counted, and ReplaceFont keeps the counts right whenever a style takes another
 * font; a default font is looked up on construction and again on demand. Store writes a fixed
 * order of fields, which Load follows while leaving out what older schemas lack. CheckValidity
 * puts unusable settings back to defaults, but treats a bad font as fatal.
 */
#include "model/annotations/dimension_style.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/annotations/bx_font.h"
#include "model/annotations/font_manager.h"
#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/validity_check.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"

namespace {

// Each constant is the first schema whose record has the named fields. A field that an older
// record lacks keeps the value the style had before loading.
constexpr int32_t kSchemaWithFont = 1;
constexpr int32_t kSchemaWithColors = 2;
constexpr int32_t kSchemaWithSpareValues = 3;
constexpr int32_t kSchemaWithTextPosition = 4;

constexpr char16_t kDefaultFace[] = u"Arial";
constexpr int32_t kDefaultPointSize = 12;
constexpr int32_t kLastArrowType = 4;
constexpr int32_t kLastTextPosition = 4;
constexpr int32_t kDefaultTextPosition = 1;
constexpr double kLargestHideOutOfPlaneValue = 0.999;

/// Display data of the style's model built with the former font is out of date. A style of no model goes by the
/// current model.
void DropCachedDisplayData(CBrixelonModel* model) {
  if (!model) model = GetCurrentModel();
  if (model && model->GetRootComponent()) model->GetRootComponent()->InvalidateCaches(nullptr);
}

}  // namespace

constinit const CRuntimeClass CDimensionStyle::kClass =
    CRuntimeClass::Persistent<CDimensionStyle, CEntity>("CDimensionStyle", ClassSchemas::Always(4));

// The model may have no font manager yet. The font then stays null, and GetFont tries again later.
CDimensionStyle::CDimensionStyle(CBrixelonModel* model) : model_(model) { EnsureFont(); }

void CDimensionStyle::Erase() {
  NotifyChanged();
  CEntity::Erase();
}

void CDimensionStyle::Swap(CEntity& other) {
  CEntity::Swap(other);
  ExchangeFields(static_cast<CDimensionStyle&>(other));
}

// The fonts trade places without AddRef or Release, since each style still holds one reference.
// model_ is not exchanged, so each style stays with its own model. A new setting has to be added
// here as well as to Store and Load.
void CDimensionStyle::ExchangeFields(CDimensionStyle& other) {
  std::swap(font_, other.font_);
  std::swap(font_type_, other.font_type_);
  std::swap(text_in_plane_, other.text_in_plane_);
  std::swap(text_flag_, other.text_flag_);
  std::swap(spare_value1_, other.spare_value1_);
  std::swap(spare_value2_, other.spare_value2_);
  std::swap(line_width_, other.line_width_);
  std::swap(arrow_type_, other.arrow_type_);
  std::swap(spare_value3_, other.spare_value3_);
  std::swap(mark_problems_, other.mark_problems_);
  std::swap(mark_color_, other.mark_color_);
  std::swap(show_prefix_, other.show_prefix_);
  std::swap(hide_out_of_plane_, other.hide_out_of_plane_);
  std::swap(hide_out_of_plane_value_, other.hide_out_of_plane_value_);
  std::swap(hide_small_, other.hide_small_);
  std::swap(min_screen_length_, other.min_screen_length_);
  std::swap(dimension_color_, other.dimension_color_);
  std::swap(spare_color_, other.spare_color_);
  std::swap(text_position_, other.text_position_);
}

CDimensionStyle* CDimensionStyle::GetCurrent() {
  CBrixelonModel* model = GetCurrentModel();
  return model ? model->GetDimensionStyle() : nullptr;
}

// The font

void CDimensionStyle::ReplaceFont(CBxFont* font) {
  if (font == font_) return;
  // font_ names the new font before the former one is released, so it never points at a font this
  // style has let go of.
  CBxFont* former = std::exchange(font_, font);
  if (font) font->AddRef();
  if (former) former->Release();
}

void CDimensionStyle::EnsureFont() {
  font_type_ = 0;
  // A style of no model borrows the current model's fonts. With no model or no manager the font is
  // left as it is, though the type is already reset.
  CBrixelonModel* model = model_ ? model_ : GetCurrentModel();
  CFontManager* fonts = model ? model->GetFontManager() : nullptr;
  if (!fonts) return;
  ReplaceFont(fonts->FindOrCreate(kDefaultFace, false, false, kDefaultPointSize, 0, false, 1.0));
}

// Can still return null when there is no model or font manager to supply the default.
CBxFont* CDimensionStyle::GetFont() {
  if (!font_) EnsureFont();
  return font_;
}

// A null font releases the present one; the next GetFont then looks up the default. Pass false for
// record_change to replace the font without reporting a change.
void CDimensionStyle::SetFont(CBxFont* font, bool record_change) {
  if (font == font_) return;
  if (record_change) NotifyChanged();
  ReplaceFont(font);
  // Letting go of the font, as the model does when it ends, changes nothing that is shown.
  if (font) DropCachedDisplayData(model_);
}

// Settings

void CDimensionStyle::SetMarkColor(CColor color) {
  // The change is reported while the field still holds its former value, here and in the setters
  // below.
  NotifyChanged();
  mark_color_ = color;
}

void CDimensionStyle::SetDimensionColor(CColor color) {
  NotifyChanged();
  dimension_color_ = color;
}

void CDimensionStyle::SetSpareColor(CColor color) {
  NotifyChanged();
  spare_color_ = color;
}

void CDimensionStyle::SetHideOutOfPlaneValue(double value) {
  // The result stays within a small positive bound and 0.999: -1 becomes the tolerance, 0.5 is
  // kept and 2 becomes 0.999.
  if (value < 0.0) value = geometry::Tolerance;
  hide_out_of_plane_value_ = std::min(value, kLargestHideOutOfPlaneValue);
}

// Record

void CDimensionStyle::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << font_type_;
  archive.WriteObject(font_);
  archive << text_in_plane_ << text_flag_;
  archive << spare_value1_ << spare_value2_ << line_width_ << arrow_type_ << spare_value3_;
  archive << mark_problems_ << mark_color_ << show_prefix_ << hide_out_of_plane_ << hide_out_of_plane_value_
          << hide_small_ << min_screen_length_;
  archive << dimension_color_ << spare_color_;
  archive << text_position_;
}

void CDimensionStyle::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CDimensionStyle>();
  CEntity::Load(archive);
  // The stored font type is read only to move past it. The style always takes 0, the one value
  // CheckValidity accepts.
  archive.ReadInt();
  font_type_ = 0;
  if (schema >= kSchemaWithFont) {
    CBxFont* font = archive.ReadObject<CBxFont>();
    if (font != font_) {
      // Takes the style's own reference to the font that was read and gives up the one to the
      // constructor's default.
      ReplaceFont(font);
      DropCachedDisplayData(model_);
    }
    // The style's font type is how its font is drawn.
    if (font_) font_->SetRenderMode(font_type_);
  }
  archive >> text_in_plane_ >> text_flag_;
  archive >> spare_value1_;
  // Reading a field the record lacks would shift all that follow. A schema 2 record goes from
  // spare_value1_ straight to the line width and arrow type, then on to the colours, and ends
  // without a text position.
  if (schema >= kSchemaWithSpareValues) archive >> spare_value2_;
  archive >> line_width_ >> arrow_type_;
  if (schema >= kSchemaWithSpareValues) archive >> spare_value3_;
  archive >> mark_problems_ >> mark_color_ >> show_prefix_ >> hide_out_of_plane_ >> hide_out_of_plane_value_ >>
      hide_small_ >> min_screen_length_;
  if (schema >= kSchemaWithColors) archive >> dimension_color_ >> spare_color_;
  if (schema >= kSchemaWithTextPosition) archive >> text_position_;
  // Older records do hold a line width, which had to be read above to keep the position, but its
  // value is replaced by 1.
  if (schema < kSchemaWithSpareValues) line_width_ = 1;
}

// Validity

void CDimensionStyle::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // Tests the member itself rather than calling GetFont, which would create a default font and
  // hide that it was missing.
  if (!font_ || !font_->IsKindOf(&CBxFont::kClass)) {
    check.RecordValidityResult(font_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The font for %s is not valid\n", this);
  }
  if (check.IsLenient()) return;
  if (font_type_ != 0) return check.Fail(Validity::kInvalid, "The font type for %s is not valid\n", this);
  // A repair is asked for only when the value is out of range: 0 to 4 pass, while 5 becomes 0 if
  // the check allows repairs. If it does not, the value stays and the checks below still run.
  if ((arrow_type_ < 0 || arrow_type_ > kLastArrowType) && check.Repairs("The arrow type for %s is not valid", this)) {
    NotifyChanged();
    arrow_type_ = 0;
  }
  // Catches NaN and the infinities.
  if (!std::isfinite(hide_out_of_plane_value_) && check.Repairs("The hide out of plane value for %s is bad", this)) {
    NotifyChanged();
    hide_out_of_plane_value_ = 0.0;
  }
  if ((text_position_ < 0 || text_position_ > kLastTextPosition) &&
      check.Repairs("The text position for dimension style %s is not valid", this)) {
    NotifyChanged();
    text_position_ = kDefaultTextPosition;
  }
}
