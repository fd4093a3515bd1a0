/*
 * Keeps the look, size and use count of a model font, and turns them into what drawing needs:
 * heights for a view, text cut into lines, and the shift that aligns a text box. Changes to the
 * look and the count go through NotifyChanged() before the fields are written. Users pair AddRef()
 * with Release(), and the last release takes the font out of its manager. Records are read in the
 * order they are written, and the validity check repairs a bad face or size.
 */
#include "model/annotations/bx_font.h"

#include <utility>

#include "model/annotations/font_manager.h"
#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "platform/font.h"
#include "platform/system_info.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/to_integer.h"

namespace {

/// Any class version but this one carries the model height.
constexpr int32_t kSchemaWithoutModelHeight = 0;
constexpr int32_t kMinPointSize = 1;
constexpr int32_t kMaxPointSize = 1000;
constexpr int32_t kRepairedPointSize = 10;
constexpr char16_t kRepairedFace[] = u"Tahoma";

/// The alignment codes beside a leader, which stand for the middle of the first line.
constexpr int32_t kBesideLeaderRight = 9;
constexpr int32_t kBesideLeaderLeft = 10;

constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kTwipsPerInch = 1440;

}  // namespace

FaceMetrics FontMetrics(const quillo_ustring& face) {
  // Measured in twips: a character one inch high is 1440 units, which keeps the shares finer than whole pixels would.
  platform::LogFont request;
  // A negative height asks for the height of the characters without internal leading, so the cell
  // can come out taller than 1440: a cell of 1800 units gives a cell height of 1.25.
  request.height = -kTwipsPerInch;
  request.character_set = platform::kDefaultCharacterSet;
  request.face_name = face.str();
  const std::unique_ptr<platform::Font> font = platform::Font::Create(request);
  if (!font) return {};
  const platform::TextMetrics metrics = font->GetTextMetrics();
  // The shares below divide by this height.
  if (metrics.height <= 0) return {};
  const double height = metrics.height;
  return {metrics.ascent / height, metrics.internal_leading / height, metrics.external_leading / height,
          metrics.descent / height, height / kTwipsPerInch};
}

constinit const CRuntimeClass CBxFont::kClass =
    CRuntimeClass::Persistent<CBxFont, CEntity>("CBxFont", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0});

CBxFont::CBxFont(const CBxFont& other)
    : CEntity(other),
      spec_(other.spec_),
      height_in_model_units_(other.height_in_model_units_),
      model_height_(other.model_height_),
      ref_count_(other.ref_count_) {}

void CBxFont::Erase() {
  NotifyChanged();
  CEntity::Erase();
}

void CBxFont::Swap(CEntity& other) {
  CEntity::Swap(other);
  // The cast is unchecked, so the other entity must be a CBxFont.
  auto& font = static_cast<CBxFont&>(other);
  std::swap(spec_, font.spec_);
  std::swap(height_in_model_units_, font.height_in_model_units_);
  std::swap(model_height_, font.model_height_);
  std::swap(ref_count_, font.ref_count_);
}

// Uses

void CBxFont::AddRef() {
  NotifyChanged();
  ++ref_count_;
}

void CBxFont::Release() {
  NotifyChanged();
  const int32_t former = ref_count_--;
  // Only the step from 1 to 0 erases the font. A release at 0 leaves -1, which CheckValidity()
  // reports.
  if (former != 1) return;
  // The manager lets go of the font before it is erased; a font whose parent is no manager is just
  // erased.
  if (auto* manager = DynamicDownCast<CFontManager>(GetParent())) manager->RemoveFont(this);
  Erase();
}

// Setting 0 here does not erase the font; only Release() does.
void CBxFont::SetRefCount(int32_t count) {
  NotifyChanged();
  ref_count_ = count;
}

// The look

void CBxFont::SetFaceName(const quillo_ustring& face) {
  if (spec_.GetFaceName() == face) return;
  NotifyChanged();
  // The spec is replaced as a whole, so the style and size have to be carried over.
  spec_ = GLFontSpec(face, spec_.IsBold(), spec_.IsItalic(), spec_.GetPointSize());
}

void CBxFont::SetHeightInModelUnits(bool on) { SetField(height_in_model_units_, on); }

void CBxFont::SetModelHeight(double height) { SetField(model_height_, height); }

void CBxFont::SetAll(const GLFontSpec& spec, bool height_in_model_units, double model_height) {
  NotifyChanged();
  if (spec == spec_ && height_in_model_units == height_in_model_units_ && model_height == model_height_) return;
  NotifyChanged();
  spec_ = spec;
  height_in_model_units_ = height_in_model_units;
  model_height_ = model_height;
}

// Sizes in a view

double CBxFont::GetModelHeight(ITavikView* view, const CPoint3d& point) const {
  if (height_in_model_units_) return model_height_;
  if (!view) return 0.0;
  // Whole-number arithmetic drops the fraction: 10 points at 96 dots per inch give 960 / 72 = 13
  // pixels.
  const int32_t pixels = GetPointSize() * platform::kScreenDpi / kPointsPerInch;
  return view->GetPixelSize(pixels, point);
}

int32_t CBxFont::GetPixelHeight(ITavikView& view, const CPoint3d& point) const {
  double size = GetPointSize();
  if (height_in_model_units_) {
    const double pixel = view.GetPixelSize(1.0, point);
    // The model height divided by the size of a pixel gives pixels, which then become points: a
    // height of 10 with pixels of 0.1 is 100 pixels, or 75 points at 96 dots per inch. A pixel
    // size of 0 gives 0 instead of a division by zero.
    size = pixel != 0.0 ? model_height_ / pixel * kPointsPerInch / platform::kScreenDpi : 0.0;
  }
  return utils::ToInt32(view.GetScreenScale() * size + 0.5);
}

// Text layout

quillo_ustring CBxFont::WithLineBreaks(const quillo_ustring& text) {
  const std::u16string_view units = text.View();
  std::u16string result;
  result.reserve(units.size());
  for (size_t index = 0; index < units.size(); ++index) {
    // A backslash at the end or before another character stays as it is. Backslashes do not escape
    // each other: two of them followed by "n" give one backslash and a line break.
    if (units[index] == u'\\' && index + 1 < units.size() && units[index + 1] == u'n') {
      result += u'\n';
      ++index;
    } else {
      result += units[index];
    }
  }
  return result;
}

int CBxFont::SplitTextLines(const quillo_ustring& text, std::vector<quillo_ustring>& lines) {
  lines.clear();
  const quillo_ustring units = WithLineBreaks(text);
  size_t start = 0;
  for (size_t end = units.Find(u'\n'); end != quillo_ustring::kNotFound; end = units.Find(u'\n', start)) {
    lines.push_back(units.Substring(start, end - start));
    start = end + 1;
  }
  // What follows the last break is a line too, even when empty, so a text ending in a break gives
  // an empty last line and the count is never below 1.
  lines.push_back(units.Substring(start));
  return static_cast<int>(lines.size());
}

quillo_ustring CBxFont::JoinTextLines(const std::vector<quillo_ustring>& lines) {
  std::u16string joined;
  for (size_t index = 0; index < lines.size(); ++index) {
    // Breaks go only between lines, so cutting the result again gives the same lines, provided
    // none of them holds a break or a backslash-n.
    if (index > 0) joined += u'\n';
    joined += lines[index].str();
  }
  return joined;
}

CVector3d CBxFont::GetAlignmentOffset(const CVector3d& width, const CVector3d& height, int32_t alignment,
                                      int32_t line_count) const {
  CVector3d offset;
  // The column is settled here and the row below. Code 4 takes off half of both sides, so a box of
  // 100 by 20 moves by -50 and -10. Codes 0, 3, 6 and 9 keep the left edge at the anchor.
  switch (alignment) {
    case 1:
    case 4:
    case 7:
      offset -= width * 0.5;
      break;
    case 2:
    case 5:
    case 8:
    case kBesideLeaderLeft:
      offset -= width;
      break;
    default:
      break;
  }
  // The box rises from its origin, so a higher chosen point moves the origin down.
  switch (alignment) {
    case 3:
    case 4:
    case 5:
      offset -= height * 0.5;
      break;
    case 6:
    case 7:
    case 8:
      offset -= height;
      break;
    case kBesideLeaderRight:
    case kBesideLeaderLeft: {
      if (line_count == 1) {
        offset -= height * 0.5;
        break;
      }
      // The middle of the first line, unless the font is too small to have lines at all.
      const double half_line = static_cast<int32_t>(GetPointSize() * 1.3333) != 0 ? 0.5 : 0.0;
      // The first line is the top one, so its middle lies half a line below the upper edge: with 4
      // lines the shift is 1 - 0.5 / 4 = 0.875 of the height. The line count must be at least 1,
      // as SplitTextLines() gives it.
      offset -= height * (1.0 - half_line / line_count);
      break;
    }
    default:
      break;
  }
  return offset;
}

// Record

void CBxFont::Store(CArchive& archive) const {
  CEntity::Store(archive);
  // Load() relies on this order, with italic before bold, although GLFontSpec takes bold first.
  // The use count is not among these values.
  archive << spec_.GetFaceName() << spec_.IsItalic() << spec_.IsBold() << spec_.GetPointSize();
  if (mfc::IsSaveVersionAtLeast6000()) archive << height_in_model_units_ << model_height_;
}

void CBxFont::Load(CArchive& archive) {
  CEntity::Load(archive);
  const quillo_ustring face = archive.ReadString();
  const bool italic = archive.ReadBool();
  const bool bold = archive.ReadBool();
  const int32_t point_size = archive.ReadInt();
  spec_ = GLFontSpec(face, bold, italic, point_size);
  // A record without these two values leaves the fields as they are, which in a new font means the
  // default height and the flag off.
  if (GetClassSchema<CBxFont>() != kSchemaWithoutModelHeight) {
    archive >> height_in_model_units_ >> model_height_;
  }
}

// Validity

void CBxFont::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // Nothing more is tested once the base class has found a fault, or when the check is lenient.
  if (!check.IsClean() || check.IsLenient()) return;
  if (!spec_.HasFaceName() && check.Repairs("The font face for %s is not valid", this)) SetFaceName(kRepairedFace);
  const int32_t size = GetPointSize();
  // Both limits are valid sizes. Repairs() is asked only for a size outside them, and the size
  // changes only when it returns true.
  if ((size < kMinPointSize || size > kMaxPointSize) && check.Repairs("The point size for %s is not valid", this)) {
    NotifyChanged();
    spec_ = GLFontSpec(spec_.GetFaceName(), spec_.IsBold(), spec_.IsItalic(), kRepairedPointSize);
  }
  // A negative count is only reported, not repaired.
  if (ref_count_ < 0) check.Fail(Validity::kInvalid, "The reference count for %s is not valid\n", this);
}
