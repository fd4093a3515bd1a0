#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"
#include "quillo/utils/ustring.h"

class CBxFont;
class CDimensionStyle;
class CEntitySet;
class ITavikView;

/// What a dimension shows: the measurement, or the dimension's own text, in which each "<>" stands for it.
struct DimensionText {
  quillo_ustring text;
  /// The own text holds no "<>", so the measurement is not shown at all.
  bool replaced = false;
};

/// The base of linear and radial dimensions: a drawing element that shows a measured length with lines, arrowheads
/// and a text. It holds the own text, an optional font (null: the dimension style's), the text-in-plane flag and the
/// arrow type; the geometry, the measurement and the attachment to entities are the kinds' own.
class CDimension : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CDimension() = default;
  /// Copies the text, the font (without taking a use), the text-in-plane flag and the arrow type.
  CDimension(const CDimension& other);
  ~CDimension() override = default;

  /// Records the change, lets go of the own font's use, then erases the element.
  void Erase() override;
  /// Moves the geometry, as TransformGeometry() with mode 2 does.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override = 0;
  /// Exchanges the element part, the text, the font, the text-in-plane flag and the arrow type.
  void Swap(CEntity& other) override;
  EntityType GetType() const override { return EntityType::kDimension; }
  bool CanHaveMaterial() const override { return true; }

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
};

/// Posted with the dimension whose own text has changed.
inline constexpr char kDimensionTextChanged[] = "Dimension Text Changed";
