#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/ustring.h"

class CBxFont;
class CDimensionStyle;
class CEntitySet;
class IAnnotationDrawer;
class IGLTextCache;
class ITavikView;

/// What a dimension shows: the measurement, or the dimension's own text, in which each "<>" stands for it.
struct DimensionText {
  quillo_ustring text;
  /// The own text holds no "<>", so the measurement is not shown at all.
  bool replaced = false;
};

/// Where a dimension's text goes, in the coordinates that its kind draws in, and how it is aligned there.
struct DimensionTextPlacement {
  CPoint3d point;
  /// The box's point at `point`: 3 x row + column.
  int32_t alignment = 4;
  /// How the lines align: 0 left, 1 centre, 2 right.
  int32_t line_alignment = 1;
  /// A linear dimension's text sits on its dimension line; a radial dimension's leader runs on to the text.
  bool on_line = false;
};

/// The base of linear and radial dimensions: a drawing element that shows a measured length with lines, arrowheads
/// and a text. It holds the own text, an optional font (null: the dimension style's), the text-in-plane flag and the
/// arrow type; the geometry, the measurement and the attachment to entities are the kinds' own.
class CDimension : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CDimension();
  /// Copies the text, the font (without taking a use), the text-in-plane flag and the arrow type.
  CDimension(const CDimension& other);
  /// Frees the text cache through the current drawing helper.
  ~CDimension() override;

  /// Records the change, frees the text cache, lets go of the own font's use, then erases the element.
  void Erase() override;
  /// Moves the geometry, as TransformGeometry() with mode 2 does.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override = 0;
  /// Exchanges the element part, the text, the font, the text-in-plane flag and the arrow type.
  void Swap(CEntity& other) override;
  /// The element's check, then that of the text cache.
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kDimension; }
  /// Frees the text cache's graphics, through the helper or else the current one.
  void InvalidateCaches(IDrawingHelper* helper) override;
  /// Renders through the view's annotation drawer.
  void Draw(ITavikView& view) override;
  /// Where the pick ray meets the dimension's plane.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// Also needs the option to display dimensions, and a plane that is not seen edge-on.
  bool IsDisplayed(ITavikView* view) const override;
  bool CanHaveMaterial() const override { return true; }
  /// The selection's colour; else the material's, or the style's mark colour for a dimension cut loose; else the
  /// style's dimension colour.
  CColor GetDrawColor(ITavikView& view) const override;

  // What the kinds answer

  virtual bool IsAttachedTo(const CEntity* /*entity*/) const { return false; }
  /// Adds the entities the dimension is attached to, when `include` is set.
  virtual void CollectAttached(CEntitySet& /*set*/, bool /*include*/) const {}
  virtual void RebindAttachment(CEntity* /*former*/, CEntity* /*replacement*/) {}
  /// Moves the dimension's own geometry; mode 2 moves it with the model.
  virtual void TransformGeometry(const CTransformation& /*transformation*/, int32_t /*second*/, int32_t /*mode*/) {}
  /// Takes the style's colour, font, text-in-plane flag and arrow type, recording each change. Takes null.
  virtual void ApplyStyle(CDimensionStyle* style);
  /// The plane z = 0 in the base.
  virtual CPlane3d GetPlane() const;
  /// The origin in the base.
  virtual CPoint3d GetReferencePoint() const;
  /// Lets go of the entities that are not in the set: at once, or with `keep` only in the next file written.
  virtual void DetachOutsideSet(const CEntitySet& /*set*/, bool /*keep*/) {}
  /// The set has gone into the instance, through which the dimension now reaches the entities of the set.
  virtual void DetachInsideSet(const CEntitySet& /*set*/, CComponentInstance* /*instance*/) {}
  /// An instance on the way to an attached entity has been exploded; the map gives the entities that replace those
  /// of its definition, and may be null.
  virtual void OnAttachedChanged(CComponentInstance* /*instance*/, const EntityMap<CEntity, CEntity*>* /*map*/) {}
  /// Whether the dimension is still bound to what it measures.
  virtual bool IsAttached() const { return true; }
  /// The formatted measurement as seen in the view; empty in the base.
  virtual quillo_ustring GetMeasurementText(ITavikView* /*view*/) const { return {}; }
  /// Where the text goes in the view; the middle of the origin in the base.
  virtual DimensionTextPlacement GetTextPlacement(ITavikView& /*view*/) const { return {}; }
  /// The lines, the arrowheads and the text; `solid` is false when the dimension is drawn dashed. Nothing in the base.
  virtual void DrawGeometry(IAnnotationDrawer& /*drawer*/, ITavikView& /*view*/, bool /*solid*/) {}

  /// Draws the dimension in the view's annotation pass, when it is displayed, the view has a camera and the style's
  /// rules show it: dashed where they would hide it but the view shows hidden things. The line width is 1 again
  /// afterwards.
  void Render(ITavikView& view, IAnnotationDrawer& drawer);
  /// The dimension's arrowhead at the point, its body along the direction, in the plane; sized by the text.
  void DrawArrowAt(IAnnotationDrawer& drawer, ITavikView& view, const CPlane3d& plane, const CPoint3d& point,
                   const CVector3d& direction) const;
  /// Null until the dimension is first drawn.
  IGLTextCache* GetTextCache() const { return text_cache_.get(); }

  // Own settings

  const quillo_ustring& GetText() const { return text_; }
  /// Posts kDimensionTextChanged when the text changes.
  void SetText(const quillo_ustring& text);
  /// Moves the dimension's use to the font; records the change when asked.
  void SetFont(CBxFont* font, bool record_change);
  /// The own font, else that of the dimension style of the model, or of the current model, made when missing.
  CBxFont* GetFont() const;
  CBxFont* GetOwnFont() const { return font_; }
  bool IsTextInPlane() const { return text_in_plane_; }
  void SetTextInPlane(bool on);
  int32_t GetArrowType() const { return arrow_type_; }
  void SetArrowType(int32_t type) { SetField(arrow_type_, type); }
  /// Draw even when the style's rules would hide the dimension; never stored.
  bool IsForcedDisplay() const { return force_display_; }
  void SetForceDisplay(bool on) { force_display_ = on; }

  /// The measurement, or the own text with each "<>" replaced by it.
  DimensionText GetDisplayText(ITavikView* view) const;
  /// The height of the text in model units at the point, through the own font or else the style's; 0 without either.
  double GetTextHeightAt(ITavikView* view, const CPoint3d& point) const;
  /// The measured length in pixels of the view; 0 in the base.
  virtual int32_t GetScreenLength(ITavikView& /*view*/) const { return 0; }
  /// The style of the dimension's model, else of the current model, else null.
  CDimensionStyle* GetStyle() const;
  /// The style's mark colour for a replaced measurement when the style marks problems; else 0, no override.
  CColor GetMarkColor(bool replaced) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

  /// Draws the displayed text at the placement, facing the screen unless it lies in the plane.
  void DrawText(IAnnotationDrawer& drawer, ITavikView& view, const DimensionTextPlacement& placement,
                const CPlane3d& plane, bool solid);
  /// The answer of a pick of the displayed text at the placement, in the coordinates of the pick's view. `pop` pops
  /// the transformation that the caller pushed on that view for it, whatever the answer.
  uint32_t PickText(IPickHelper& pick, ITavikView& view, const DimensionTextPlacement& placement, bool pop) const;

  /// A length in the current model's units; without the style's marking of problems, with no leading "~" or blank.
  quillo_ustring FormatMeasurement(double inches) const;

 private:
  /// Moves the use from the former font to this one, without recording.
  void ReplaceFont(CBxFont* font);

  quillo_ustring text_;
  CBxFont* font_ = nullptr;
  bool text_in_plane_ = false;
  int32_t arrow_type_ = 0;
  bool force_display_ = false;
  std::unique_ptr<IGLTextCache> text_cache_;
};

/// Posted with the dimension whose own text has changed.
inline constexpr char kDimensionTextChanged[] = "Dimension Text Changed";
