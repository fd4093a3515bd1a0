#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "quillo/utils/color.h"

class CBxFont;

/// The model's defaults for texts: a font for leader texts and one for screen texts ("Tahoma", 12 points), colours,
/// arrow, line width and leader type. One per model, owned by it; it holds one use of each of its fonts.
class CTextStyle : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// With a model the style takes its fonts at once; the factory makes one without, whose fonts wait for a model.
  explicit CTextStyle(CBrixelonModel* model = nullptr);
  /// An undo snapshot; takes no font use.
  CTextStyle(const CTextStyle& other) = default;
  ~CTextStyle() override = default;

  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CTextStyle>(*this); }
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override { return model_; }
  EntityType GetType() const override { return EntityType::kTextStyle; }

  /// The current model's style, or null.
  static CTextStyle* GetCurrent();

  /// Makes both fonts "Tahoma", 12 points, when there is no leader font yet.
  void EnsureFonts();
  /// Makes both fonts "Tahoma", 12 points, whatever they were.
  void ResetFonts();
  /// Both make the fonts first when there is no leader font.
  CBxFont* GetLeaderFont();
  CBxFont* GetScreenFont();
  CBxFont* GetLeaderFontIfAny() const { return leader_font_; }
  CBxFont* GetScreenFontIfAny() const { return screen_font_; }
  /// Replace the leader or the screen font, moving one use.
  void SetFont(CBxFont* font, bool record_change);
  void SetSecondFont(CBxFont* font, bool record_change);

  virtual void SetArrowType(int32_t type) { SetField(arrow_type_, type); }
  virtual int32_t GetArrowType() const { return arrow_type_; }
  virtual void SetLineWidth(int32_t width) { SetField(line_width_, width); }
  virtual int32_t GetLineWidth() const { return line_width_; }
  virtual void SetHideFromOtherViews(bool on) { SetField(hide_from_other_views_, on); }
  virtual bool GetHideFromOtherViews() const { return hide_from_other_views_; }
  virtual void SetLeaderType(int32_t type) { SetField(leader_type_, type); }
  virtual int32_t GetLeaderType() const { return leader_type_; }
  virtual void SetSpareFlag(bool on) { SetField(spare_flag_, on); }
  virtual bool GetSpareFlag() const { return spare_flag_; }
  virtual void SetLeaderTextColor(CColor color) { SetField(leader_text_color_, color); }
  virtual CColor GetLeaderTextColor() const { return leader_text_color_; }
  virtual void SetScreenTextColor(CColor color) { SetField(screen_text_color_, color); }
  virtual CColor GetScreenTextColor() const { return screen_text_color_; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ExchangeFields(CTextStyle& other);
  void ReplaceFont(CBxFont*& slot, CBxFont* font);
  /// "Tahoma", 12 points, from the font manager of the model; null without one.
  CBxFont* DefaultFont() const;

  CBrixelonModel* model_ = nullptr;
  CBxFont* leader_font_ = nullptr;
  CBxFont* screen_font_ = nullptr;
  int32_t arrow_type_ = 3;
  int32_t line_width_ = 1;
  bool hide_from_other_views_ = false;
  int32_t leader_type_ = 2;
  bool spare_flag_ = true;
  int32_t spare_value_ = 0;
  CColor leader_text_color_{0, 0, 0, 255};
  CColor screen_text_color_{0, 0, 0, 255};
};
