#pragma once

#include <cstdint>
#include <memory>

#include "model/annotations/annotation_anchor.h"
#include "model/entity/drawing_element.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/ustring.h"

class CBxFont;
class CTextStyle;
class IAnnotationDrawer;
class IGLTextCache;
class ITavikView;

/// A text annotation, drawn facing the screen: screen text, placed by shares of the view's width and height, or a
/// leader text, attached to an anchor of the model with a leader line, an arrowhead and a short extension.
class CText : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  enum LeaderType : int32_t {
    kNoLeader = 0,
    /// The leader vector's x and y run along the camera's horizontal and vertical axes.
    kScreenLeader = 1,
    /// The leader vector is a vector of the model.
    kModelLeader = 2,
  };
  enum LeaderExtension : int32_t { kExtensionFromLeader = 0, kExtensionRight = 1, kExtensionLeft = 2 };

  CText();
  /// Screen text.
  CText(const quillo_ustring& text, double x_offset, double y_offset);
  /// Leader text; registers as a referrer of the anchor's entities when it has a leader.
  CText(const quillo_ustring& text, int32_t leader_type, const AnnotationAnchor& anchor, const CVector3d& leader_vector,
        bool face_side);
  /// Every field but the text cache; takes no font use and registers nowhere.
  CText(const CText& other);
  /// Frees the text cache through the current drawing helper.
  ~CText() override;

  /// Records the change, frees the text cache, lets go of the font's use, then erases the element.
  void Erase() override;
  void ApplyTransform(const CTransformation& transformation) override { ApplyTransform(transformation, 0, 2, nullptr); }
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CText>(*this); }
  void Swap(CEntity& other) override;
  void OnReferenceEvent(ReferenceEvent event, CEntity* referenced, void* extra) override;
  void OnRestore() override { RegisterWithAnchor(); }
  void OnRemove() override { UnregisterFromAnchor(); }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kText; }
  /// Nothing for screen text; the anchor, and for a model leader its end.
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  /// Frees the text cache's graphics, through the helper or else the current one.
  void InvalidateCaches(IDrawingHelper* helper) override;
  /// Renders through the view's annotation drawer.
  void Draw(ITavikView& view) override;
  /// -1 for screen text; else the distance from the pick ray's start to the nearest point of the leader.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// Also needs the option to display texts, what the anchor hangs on displayed, and a leader text's anchor in the
  /// viewport and not behind what the view has drawn.
  bool IsDisplayed(ITavikView* view) const override;
  /// The leader, then the text's box.
  int Pick(IPickHelper& pick) override;

  // Drawing

  /// Where a text goes in a view, in the coordinates of its component.
  struct Arrangement {
    CPoint3d attached;
    CPoint3d leader_end;
    CPoint3d extension_end;
    CPoint3d text_point;
    /// 9 beside the extension to the right, 10 to the left.
    int32_t alignment = 9;
    /// 0 lines aligned left, 2 right.
    int32_t line_alignment = 0;
  };
  Arrangement ArrangeText(ITavikView& view) const;
  /// Draws the text in the view's annotation pass, when it is displayed: its leader with the arrowhead and the
  /// extension, and the text; dashed when it hides from this view but the view shows hidden things.
  void Render(ITavikView& view, IAnnotationDrawer& drawer);
  /// Null until the text is first drawn.
  IGLTextCache* GetTextCache() const { return text_cache_.get(); }

  // Attachment

  virtual bool IsAttachedTo(const CEntity* entity) const { return anchor_.RefersTo(entity); }
  virtual void CollectAttached(CEntitySet& set, bool include) const { anchor_.CollectEntities(set, include); }
  virtual void RebindAttachment(CEntity* former, CEntity* replacement) { anchor_.Rebind(*this, former, replacement); }

  /// The box of AddToBounds() without a transformation; empty for screen text.
  virtual CBoundingBox3d GetOwnBounds() const;

  // Content and look

  virtual void SetText(const quillo_ustring& text) { SetField(text_, text); }
  virtual const quillo_ustring& GetText() const { return text_; }
  /// Moves the text's use to the font; records the change when asked.
  virtual void SetFont(CBxFont* font, bool record_change);
  virtual CBxFont* GetOwnFont() const { return font_; }
  /// The own font, else the current model's text style's first font, else null.
  virtual CBxFont* GetFont() const;
  /// Records only a change beyond the tolerance.
  virtual void SetOriginalViewDirection(const CUnitVector3d& direction);
  const CUnitVector3d& GetOriginalViewDirection() const { return original_view_direction_; }
  virtual void SetArrowType(int32_t type) { SetField(arrow_type_, type); }
  virtual int32_t GetArrowType() const { return arrow_type_; }
  virtual void SetLineWidth(int32_t width) { SetField(line_width_, width); }
  virtual int32_t GetLineWidth() const { return line_width_; }
  virtual void SetHideFromOtherViews(bool on) { SetField(hide_from_other_views_, on); }
  virtual bool GetHideFromOtherViews() const { return hide_from_other_views_; }
  void SetAuxFlag(bool on) { SetField(aux_flag_, on); }
  bool GetAuxFlag() const { return aux_flag_; }
  bool GetFaceSide() const { return face_side_; }
  double GetXOffset() const { return x_offset_; }
  double GetYOffset() const { return y_offset_; }
  int32_t GetLeaderExtension() const { return leader_extension_; }

  // The leader

  virtual int32_t GetLeaderType() const { return leader_type_; }
  /// Sets the type without converting the vector.
  void SetLeaderType(int32_t type) { SetField(leader_type_, type); }
  /// With a view, converts the vector into the new type's form and takes the camera's direction as the original
  /// one. Nothing for screen text or type 0.
  virtual void ConvertLeaderType(int32_t type, ITavikView* view);
  virtual bool HasLeader() const { return leader_type_ != kNoLeader; }
  /// Showing the leader resets the extension side; hiding it, with a view, freezes the side that it points to.
  virtual void SetShowLeader(bool show, ITavikView* view);
  virtual bool GetShowLeader() const { return show_leader_; }
  virtual void SetAnchor(const AnnotationAnchor& anchor, int32_t leader_type);
  const AnnotationAnchor& GetAnchor() const { return anchor_; }
  virtual CPoint3d GetAnchorPosition() const { return anchor_.GetPosition(); }
  /// The anchor's position plus the leader in model form; the origin for screen text.
  virtual CPoint3d GetLeaderEnd(ITavikView* view) const;
  /// The pixel of a screen text in the view's viewport; false when the view has no camera.
  virtual bool GetScreenPosition(ITavikView& view, int32_t& x, int32_t& y) const;
  /// Both record and assign only what differs.
  virtual void SetLeaderVector(const CVector3d& vector);
  virtual void SetOffsets(double x, double y);
  const CVector3d& GetStoredLeaderVector() const { return leader_vector_; }
  /// The leader as a model vector, and in the camera's axes; zero for screen text.
  CVector3d GetLeaderVector(ITavikView* view) const;
  CVector3d GetScreenLeaderVector(ITavikView* view) const;

  /// Moves the text: the anchor, and with mode 2 the leader's end with it; the view serves screen leaders.
  void ApplyTransform(const CTransformation& transformation, int32_t second, int32_t mode, ITavikView* view);
  /// Takes the style's arrow, line width, hiding rule, colour and font, and its leader type when the leader shows.
  void ApplyStyle(CTextStyle* style, ITavikView* view);

  /// For leader texts only: lets go of the entities outside the set, at once or, with `keep`, in the next file.
  void DetachLeaderOutsideSet(const CEntitySet& set, bool keep);
  /// The set has gone into the instance: an anchor on an entity of the set now reaches it through the instance.
  void DetachLeaderInsideSet(const CEntitySet& set, CComponentInstance* instance);
  /// An instance on the way to the anchor's entity has been exploded; the map, which may be null, gives the
  /// entities that replace those of its definition.
  void RebindLeaderAnchor(CComponentInstance* instance, const EntityMap<CEntity, CEntity*>* map);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  /// Registers a leader text as a referrer of its anchor's entities; a screen text registers nowhere.
  void RegisterWithAnchor();
  /// The reverse, for a leader text only: a screen text never heard of the entities, which may be gone.
  void UnregisterFromAnchor();
  void ReplaceFont(CBxFont* font);
  /// The conversions between a vector in the camera's axes and one of the model.
  static CVector3d ScreenToModel(const CVector3d& vector, ITavikView& view);
  static CVector3d ModelToScreen(const CVector3d& vector, ITavikView& view);

  quillo_ustring text_;
  double x_offset_ = 0.5;
  double y_offset_ = 0.5;
  mutable AnnotationAnchor anchor_;
  CVector3d leader_vector_;
  bool face_side_ = true;
  CUnitVector3d original_view_direction_{0.0, 0.0, 1.0};
  bool aux_flag_ = false;
  CBxFont* font_ = nullptr;
  int32_t arrow_type_ = 0;
  int32_t line_width_ = 1;
  bool hide_from_other_views_ = false;
  bool show_leader_ = true;
  int32_t leader_type_ = kNoLeader;
  int32_t leader_extension_ = kExtensionFromLeader;
  std::unique_ptr<IGLTextCache> text_cache_;
};
