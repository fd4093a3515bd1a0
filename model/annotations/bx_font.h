#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/annotations/gl_font_request.h"
#include "model/entity/entity.h"

class IDrawingHelper;
class IGLTextCache;
class IPickHelper;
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
  /// lies at the point of the box that the alignment code chooses: 3 x row + column, with column 0 left, 1 centre,
  /// 2 right and row 0 the lower edge, 1 the middle, 2 the upper edge; 9 and 10 the middle of the first line, at the
  /// left or the right end.
  CVector3d GetAlignmentOffset(const CVector3d& width, const CVector3d& height, int32_t alignment,
                               int32_t line_count) const;

  // Text caches

  /// Brings the cache up to date for the text at the font's pixel height at the point; `alignment` aligns the lines
  /// (0 left, 1 centre, 2 right).
  void UpdateTextCache(IGLTextCache& cache, IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment,
                       ITavikView& view, const CPoint3d& point) const;
  /// Through the view's drawing helper.
  void UpdateTextCacheForView(IGLTextCache& cache, const quillo_ustring& text, int32_t alignment, ITavikView& view,
                              const CPoint3d& point) const;
  /// The given cache when it is of the font's render mode; otherwise a new one, the given one being released through
  /// the current drawing helper and deleted. Null for an unknown render mode.
  std::unique_ptr<IGLTextCache> GetTextCache(std::unique_ptr<IGLTextCache> cache) const;

  // Measures, in pixels of the view

  /// The box from (0, 0) to the text's width and height at the font's pixel height at the point, a point for a text
  /// that cannot be measured; empty when that height is not positive.
  CBoundingBox2d GetTextPixelBounds(ITavikView& view, const quillo_ustring& text, const CPoint3d& point) const;
  CBoundingBox2d GetLinesPixelBounds(ITavikView& view, const std::vector<quillo_ustring>& lines,
                                     const CPoint3d& point) const;
  /// The corners of the text's box facing the screen, placed at the anchor by the alignment code.
  CBoundingBox3d GetTextBounds(ITavikView& view, const quillo_ustring& text, const CPoint3d& anchor,
                               int32_t alignment) const;

  // Placing text

  /// Negates the scales of text in the x-y plane at the anchor so that it reads from the front: the y scale when the
  /// plane is seen from behind, both when the text would run leftwards (or, nearly upright, downwards).
  static void FlipForReadability(ITavikView& view, const CPoint3d& anchor, double& x_scale, double& y_scale);
  /// Moves the anchor of a text box spanning `width` and `height` towards the eye until no corner lies behind the
  /// plane, but not nearer than just beyond the near distance. Model coordinates. False when the box's line of sight
  /// misses the plane.
  static bool KeepTextInFront(ITavikView& view, const CPlane3d& plane, const CVector3d& width, const CVector3d& height,
                              CPoint3d& anchor);
  /// Pushes two transformations on the view, the inverse of the current one and then the frame from the text's
  /// pixels, placed at the anchor by the alignment code; in the frame one unit is one pixel and the text runs from
  /// the origin along x and y. Facing text faces the screen and, with a plane, is kept in front of it; other text
  /// lies in the x-y plane of the coordinates being drawn, turned to read from the front when `readable` is set.
  /// `width_vector` and `height_vector` receive the sides of the text's box in model coordinates, and `frame`, unless
  /// null, the frame. False, with nothing left pushed, when no frame can be made.
  bool PushTextFrame(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                     bool facing, const CPlane3d* plane, bool readable, double width, double height,
                     CVector3d& width_vector, CVector3d& height_vector, CTransformation* frame = nullptr) const;

  // Drawing and picking

  /// Draws the text through the cache, or through a passing one without it: the frame of its box with `draw_box`,
  /// the text in the colour (unless null) with `draw_text`. `line_alignment` aligns the lines. Nothing happens, and the
  /// cache is left as it is, when the view has no drawing helper.
  void DrawTextWithCache(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                         int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text, bool facing,
                         const CPlane3d* plane, bool readable, IGLTextCache* cache) const;
  /// Text in the x-y plane of the coordinates being drawn.
  void DrawPlaneText(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                     int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text, bool readable,
                     IGLTextCache* cache) const;
  /// Text that faces the screen, kept in front of the plane unless it is null.
  void DrawFacingText(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                      int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text, const CPlane3d* plane,
                      IGLTextCache* cache) const;
  /// Tests the text's box with the pick's quadrilateral test, placed through the pick's view; 0 without a view or a
  /// frame. `pop` pops one more transformation of the view, which the caller pushed.
  uint32_t PickText(IPickHelper& pick, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                    bool facing, bool readable, bool pop) const;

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
