/*
 * Holds what a dimension keeps for itself, its text, font, text-in-plane flag and arrow type, and
 * turns it into what is shown. Without an own font the dimension style's is used, reached through
 * the dimension's model or else the current one. A change of font or flag frees the text cache,
 * whose graphics were made with the former setting. Load() must read the fields in the order in
 * which Store() writes them.
 */
#include "model/annotations/dimension.h"

#include <utility>

#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/gl_text_cache.h"
#include "model/annotations/length_formatter.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kSchemaWithFont = 1;
// GetDisplayText() cuts out exactly 2 characters for this mark, so a mark of another length needs
// that count changed too.
constexpr char16_t kMeasurementMark[] = u"<>";

}  // namespace

constinit const CRuntimeClass CDimension::kClass =
    CRuntimeClass::Persistent<CDimension, CDrawingElement>("CDimension", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0});

CDimension::CDimension() = default;

CDimension::CDimension(const CDimension& other)
    : CDrawingElement(other),
      text_(other.text_),
      font_(other.font_),
      text_in_plane_(other.text_in_plane_),
      arrow_type_(other.arrow_type_) {}

void CDimension::Erase() {
  NotifyChanged();
  InvalidateCaches(nullptr);
  // The member is null before the use is let go, so a second call finds no font to release.
  if (CBxFont* font = std::exchange(font_, nullptr)) font->Release();
  CDrawingElement::Erase();
}

void CDimension::ApplyTransform(const CTransformation& transformation) { TransformGeometry(transformation, 0, 2); }

void CDimension::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  // The cast is unchecked: the other entity must be a dimension as well.
  auto& dimension = static_cast<CDimension&>(other);
  std::swap(text_, dimension.text_);
  std::swap(font_, dimension.font_);
  std::swap(text_in_plane_, dimension.text_in_plane_);
  std::swap(arrow_type_, dimension.arrow_type_);
}

// Settings

void CDimension::SetText(const quillo_ustring& text) {
  if (!SetField(text_, text)) return;
  utils::PostNotification(kDimensionTextChanged, this);
}

void CDimension::ReplaceFont(CBxFont* font) {
  CBxFont* former = std::exchange(font_, font);
  // The new font gains its use before the former loses one; if both were the same font with a
  // single use, the other order would free it in between.
  if (font) font->AddRef();
  if (former) former->Release();
}

void CDimension::SetFont(CBxFont* font, bool record_change) {
  if (font == font_) return;
  if (record_change) NotifyChanged();
  ReplaceFont(font);
  InvalidateCaches(nullptr);
}

CBxFont* CDimension::GetFont() const {
  if (font_) return font_;
  CDimensionStyle* style = GetStyle();
  return style ? style->GetFont() : nullptr;
}

void CDimension::SetTextInPlane(bool on) {
  if (SetField(text_in_plane_, on)) InvalidateCaches(nullptr);
}

double CDimension::GetTextHeightAt(ITavikView* view, const CPoint3d& point) const {
  const CBxFont* font = GetFont();
  return font ? font->GetModelHeight(view, point) : 0.0;
}

CDimensionStyle* CDimension::GetStyle() const {
  CBrixelonModel* model = GetModel();
  if (!model) model = GetCurrentModel();
  return model ? model->GetDimensionStyle() : nullptr;
}

CColor CDimension::GetMarkColor(bool replaced) const {
  CDimensionStyle* style = GetStyle();
  return replaced && style && style->MarksProblems() ? style->GetMarkColor() : CColor();
}

DimensionText CDimension::GetDisplayText(ITavikView* view) const {
  const quillo_ustring measurement = GetMeasurementText(view);
  if (text_.IsEmpty()) return {measurement, false};
  std::u16string shown = text_.str();
  bool found = false;
  // The search goes on behind the inserted measurement, so a mark inside the measurement is not
  // replaced again. With the measurement 5', the text "<> to <>" becomes "5' to 5'", the second
  // search starting at index 2.
  for (size_t at = shown.find(kMeasurementMark); at != std::u16string::npos;
       at = shown.find(kMeasurementMark, at + measurement.GetLength())) {
    shown.replace(at, 2, measurement.str());
    found = true;
  }
  return {shown, !found};
}

void CDimension::ApplyStyle(CDimensionStyle* style) {
  if (!style) return;
  SetMaterialByColor(style->GetDimensionColor(), true);
  SetFont(style->GetFont(), true);
  SetTextInPlane(style->IsTextInPlane());
  SetArrowType(style->GetArrowType());
}

quillo_ustring CDimension::FormatMeasurement(double inches) const {
  // The units of the dimension's model, or of the current model for a dimension of no model.
  quillo_ustring text = LengthFormatter::FromModel(GetModel()).Format(inches);
  const CDimensionStyle* style = GetStyle();
  if (style && style->MarksProblems()) return text;
  // A null style strips the prefix too: "~ 4'" becomes "4'", and a text of nothing but these
  // characters becomes empty.
  const size_t start = text.FindFirstNotOf(u"~ ");
  return start == quillo_ustring::kNotFound ? quillo_ustring() : text.Substring(start);
}

CPlane3d CDimension::GetPlane() const { return CPlane3d(CVector3d(0.0, 0.0, 1.0), 0.0); }

CPoint3d CDimension::GetReferencePoint() const { return {}; }

// Record

void CDimension::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive << text_;
  // For older file versions the record ends after the text.
  if (!mfc::IsSaveVersionAtLeast6000()) return;
  archive.WriteObject(font_);
  archive << text_in_plane_ << arrow_type_;
}

void CDimension::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  text_ = CBxFont::WithLineBreaks(archive.ReadString());
  // A record of an older schema ends here; reading on would take bytes that belong to whatever
  // follows it.
  if (GetClassSchema<CDimension>() < kSchemaWithFont) return;
  CBxFont* font = archive.ReadObject<CBxFont>();
  if (font != font_) {
    ReplaceFont(font);
    InvalidateCaches(nullptr);
  }
  archive >> text_in_plane_ >> arrow_type_;
}
