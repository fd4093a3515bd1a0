#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"

class CBxFont;

/// The model's rules for dimensions: what new ones take (font, arrow, text in the plane, colour) and how all are
/// shown. One per model, owned by it; it holds one use of its font.
class CDimensionStyle : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// With a model (or, without one, the current model) the style takes its "Arial" font at once.
  explicit CDimensionStyle(CBrixelonModel* model = nullptr);
  /// An undo snapshot; takes no font use.
  CDimensionStyle(const CDimensionStyle& other) = default;
  ~CDimensionStyle() override = default;

  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CDimensionStyle>(*this); }
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override { return model_; }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kDimensionStyle; }

  /// The current model's style, or null.
  static CDimensionStyle* GetCurrent();

  /// Resets the font type and takes "Arial", 12 points, from the font manager of the model (or the current model).
  void EnsureFont();
  /// Makes the font first when there is none.
  CBxFont* GetFont();
  CBxFont* GetFontIfAny() const { return font_; }
  /// Moves the style's use to the font, and makes the model drop its cached display data.
  void SetFont(CBxFont* font, bool record_change);

  int32_t GetFontType() const { return font_type_; }
  bool IsTextInPlane() const { return text_in_plane_; }
  bool GetTextFlag() const { return text_flag_; }
  int32_t GetSpareValue1() const { return spare_value1_; }
  int32_t GetSpareValue2() const { return spare_value2_; }
  int32_t GetLineWidth() const { return line_width_; }
  int32_t GetArrowType() const { return arrow_type_; }
  int32_t GetSpareValue3() const { return spare_value3_; }
  bool MarksProblems() const { return mark_problems_; }
  CColor GetMarkColor() const { return mark_color_; }
  bool ShowsPrefix() const { return show_prefix_; }
  bool HidesOutOfPlane() const { return hide_out_of_plane_; }
  double GetHideOutOfPlaneValue() const { return hide_out_of_plane_value_; }
  bool HidesSmall() const { return hide_small_; }
  double GetMinScreenLength() const { return min_screen_length_; }
  CColor GetDimensionColor() const { return dimension_color_; }
  CColor GetSpareColor() const { return spare_color_; }
  int32_t GetTextPosition() const { return text_position_; }

  void SetTextInPlane(bool on) { SetField(text_in_plane_, on); }
  void SetTextFlag(bool on) { SetField(text_flag_, on); }
  void SetLineWidth(int32_t width) { SetField(line_width_, width); }
  void SetArrowType(int32_t type) { SetField(arrow_type_, type); }
  void SetSpareValue2(int32_t value) { SetField(spare_value2_, value); }
  void SetSpareValue3(int32_t value) { SetField(spare_value3_, value); }
  void SetMarkProblems(bool on) { SetField(mark_problems_, on); }
  void SetShowPrefix(bool on) { SetField(show_prefix_, on); }
  void SetHideOutOfPlane(bool on) { SetField(hide_out_of_plane_, on); }
  void SetHideSmall(bool on) { SetField(hide_small_, on); }
  void SetMinScreenLength(double length) { SetField(min_screen_length_, length); }
  void SetTextPosition(int32_t position) { SetField(text_position_, position); }
  /// These three record the change even when the colour is the same.
  void SetMarkColor(CColor color);
  void SetDimensionColor(CColor color);
  void SetSpareColor(CColor color);
  /// Takes a negative value as 0.001 and keeps the value at most 0.999; not recorded.
  void SetHideOutOfPlaneValue(double value);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ExchangeFields(CDimensionStyle& other);
  /// Moves the style's use from its font to another, without recording.
  void ReplaceFont(CBxFont* font);

  CBrixelonModel* model_ = nullptr;
  CBxFont* font_ = nullptr;
  int32_t font_type_ = 0;
  bool text_in_plane_ = false;
  bool text_flag_ = true;
  int32_t spare_value1_ = 5;
  int32_t spare_value2_ = 10;
  int32_t line_width_ = 1;
  int32_t arrow_type_ = 3;
  int32_t spare_value3_ = 10;
  bool mark_problems_ = false;
  CColor mark_color_{255, 0, 0, 255};
  bool show_prefix_ = true;
  bool hide_out_of_plane_ = false;
  double hide_out_of_plane_value_ = 0.6;
  bool hide_small_ = false;
  double min_screen_length_ = 10.0;
  CColor dimension_color_{64, 64, 64, 255};
  CColor spare_color_{0, 0, 0, 0};
  int32_t text_position_ = 1;
};
