#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/annotations/gl_font_request.h"
#include "model/entity/entity.h"

class ITavikView;

/// The proportions of a face, measured on a character one inch high.
struct FaceMetrics {
  /// Shares of the cell height.
  double ascent = 0.0;
  double internal_leading = 0.0;
  double external_leading = 0.0;
  double descent = 0.0;
  /// The cell height, in inches, of a character of 72 points.
  double cell_height = 0.0;
};

/// All zero when no installed font can stand in for the face.
FaceMetrics FontMetrics(const quillo_ustring& face);

/// A font of the model: a look, and optionally a fixed height in model units. Texts, dimensions and the two styles
/// count themselves as its users; when the last lets go, the font leaves its manager and erases itself.
class CBxFont : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CBxFont() = default;
  /// Copies all but the render mode, which starts at 0.
  CBxFont(const CBxFont& other);
  ~CBxFont() override = default;

  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CBxFont>(*this); }
  /// Exchanges the look, the model height and its flag, and the use count; not the render mode.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kFont; }

  // Uses

  virtual void AddRef();
  /// Letting go of the last use takes the font out of its manager and erases it.
  virtual void Release();
  virtual int32_t GetRefCount() const { return ref_count_; }
  virtual void SetRefCount(int32_t count);

  // The look

  quillo_ustring GetFaceName() const { return spec_.GetFaceName(); }
  const GLFontSpec& GetFontSpec() const { return spec_; }
  bool IsBold() const { return spec_.IsBold(); }
  bool IsItalic() const { return spec_.IsItalic(); }
  int32_t GetPointSize() const { return spec_.GetPointSize(); }
  bool IsHeightInModelUnits() const { return height_in_model_units_; }
  /// The fixed height of the font's text, in inches; only used when IsHeightInModelUnits().
  double GetModelHeight() const { return model_height_; }
  /// 0 text image, 1 outline as lines, 2 filled outline. Never stored.
  int32_t GetRenderMode() const { return render_mode_; }

  /// The case of the name counts.
  void SetFaceName(const quillo_ustring& face);
  void SetHeightInModelUnits(bool on);
  void SetModelHeight(double height);
  /// Records a change even when all is the same, and a second one when something differs.
  void SetAll(const GLFontSpec& spec, bool height_in_model_units, double model_height);
  /// Not recorded.
  void SetRenderMode(int32_t mode) { render_mode_ = mode; }

  // Sizes in a view

  /// The height of the font's text in model units at the point: the fixed height, else that of the point size on
  /// the screen; 0 without a view.
  double GetModelHeight(ITavikView* view, const CPoint3d& point) const;
  /// The point size to render with in the view.
  int32_t GetPixelHeight(ITavikView& view, const CPoint3d& point) const;

  // Text layout

  /// Annotation texts in files write a line break as a backslash followed by "n": each becomes a line break.
  static quillo_ustring WithLineBreaks(const quillo_ustring& text);

  /// Cuts the text into lines at each line break, after turning each backslash-n into one; an empty text gives one
  /// empty line. Gives the number of lines.
  static int SplitTextLines(const quillo_ustring& text, std::vector<quillo_ustring>& lines);
  static quillo_ustring JoinTextLines(const std::vector<quillo_ustring>& lines);

  /// The shift of a text box that spans `width` to the right and `height` upwards from its origin, so that the anchor
  /// lies at the point of the box that the alignment code (3 x row + column; 9 and 10 beside a leader) chooses.
  CVector3d GetAlignmentOffset(const CVector3d& width, const CVector3d& height, int32_t alignment,
                               int32_t line_count) const;

  /// The font's height in inches, 72 points to the inch.
  static constexpr double kDefaultModelHeight = 10.0;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  GLFontSpec spec_;
  bool height_in_model_units_ = false;
  double model_height_ = kDefaultModelHeight;
  int32_t ref_count_ = 0;
  int32_t render_mode_ = 0;
};
