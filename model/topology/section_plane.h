#pragma once

#include <array>
#include <memory>

#include "model/entity/drawing_element.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/plane3d.h"

class CSectionPlaneSlice;

/// A plane that cuts its component open while it is the component's active section plane: what lies behind it is
/// hidden and the cut through the geometry is drawn. The normal points to the side that stays visible. It is shown and
/// picked as a rectangle sized to the component, in the plane's own frame: the origin is the point of the plane
/// nearest the model origin and the z axis is the normal.
class CSectionPlane : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The plane z = 0, facing up, with an empty rectangle and no cut.
  CSectionPlane();
  /// Copies the drawing element and the plane; the copy has an empty rectangle and no cut.
  CSectionPlane(const CSectionPlane& other);
  ~CSectionPlane() override;

  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Also drops this plane's cut.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kSectionPlane; }
  /// Where the pick ray meets the plane: both distances are the same.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// The centre of the box, or the origin for an empty box, projected onto the plane.
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  /// Clears the model's active section plane first when it is this one.
  bool EraseFromComponent(CComponent* component) override;
  /// The rendering options' default cut colour, whatever the material.
  CColor GetDefaultColor(const CRenderingOptions& options) const override;

  const CPlane3d& GetPlane() const { return plane_; }
  /// Records the change and drops the cut when the plane differs, orientation included.
  void SetPlane(const CPlane3d& plane);
  /// As SetPlane(); then, when `post` is set, posts kSectionTransition with this plane, changed or not.
  void SetPlaneNotify(const CPlane3d& plane, CEntity* plane_entity, bool post);
  /// The frame whose xy plane is the section plane.
  CTransformation GetFrame() const;
  /// In the plane's own frame; empty until it is computed.
  const CBoundingBox2d& GetBoundsRectangle() const { return bounds_; }
  /// Projects the corners of the parent component's bounds into the plane's frame.
  void ComputeBounds();

  /// Whether the parent component names this plane as its active one.
  bool IsActive() const;
  /// Active, and the view displays section cuts.
  bool IsActiveIn(ITavikView& view) const;
  void Activate();
  void Deactivate();
  void ToggleActive();

  // Drawing and picking

  /// The rectangle with arrows at its corners, which face the visible side, and a translucent fill; nothing in the
  /// pick pass.
  void Draw(ITavikView& view) override;
  /// Also needs the view to show section planes, unless the plane is selected.
  bool IsDisplayed(ITavikView* view) const override;
  /// As a rectangle: hit kind 2 inside, 1 on a side. A plane that the helper refuses answers 2.
  int Pick(IPickHelper& pick) override;
  /// Grows a degenerate rectangle by about 100 pixels of the view, then each side by a tenth of the mean size.
  static CBoundingBox2d PadRectangle(const CTransformation& frame, const CBoundingBox2d& rectangle, ITavikView* view);
  /// Draws the cut through the component with the cut's width and colour, when the view shows cuts with edges.
  void DrawCut(ITavikView& view);
  /// Makes the cut for the view when there is none, or when an entity of the cut has been erased.
  void EnsureCut(ITavikView& view);
  /// The cut, made again with `rebuild`; null for a plane outside a component.
  CSectionPlaneSlice* GetCut(ITavikView& view, bool rebuild);

  /// The colour of the cut in the view; 0, which changes no colour, for a view without rendering options.
  CColor GetCutColor(ITavikView& view) const;

  CSectionPlaneSlice* GetCachedCut() const { return cached_cut_.get(); }
  void ClearCachedCut();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  CComponent* GetOwningComponent() const;
  /// In the plane's frame; the result of the view's FinishElement().
  int32_t DrawSymbol(ITavikView& view, bool active);

  CPlane3d plane_;
  CBoundingBox2d bounds_;
  std::unique_ptr<CSectionPlaneSlice> cached_cut_;
};

/// Picks a flat quadrilateral of the element as a face would be picked; in a crossing pick, offers its corners as the
/// section planes leave them and answers 1.
int PickQuadAsFace(IPickHelper& pick, CDrawingElement& element, const std::array<CPoint3d, 4>& quad);

/// Posted with the CSectionPlane.
inline constexpr char kSectionTransition[] = "Section Transition";
