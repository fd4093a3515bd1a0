#pragma once

#include <cstdint>

#include "model/base_types.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/color.h"

class CBxmStyle;
class CCamera;
class CSectionPlaneStack;
class CViewDefinition;
class IAnnotationDrawer;
class CViewState;

namespace quillo {
class NPREdgeSettings;
}

/// What the view is drawing for.
enum class ViewDrawMode : int32_t { kNormal = 0, kPick = 1, kStyledStrokes = 2 };

/// Which part of a definition being edited an element belongs to, as GetEditContextKind() tells.
enum class EditContextKind : int32_t {
  kEdited = 0,
  kOtherInstances = 2,  ///< in other instances of the definition being edited
  kOutside = 3,         ///< outside the edited context
};

/// The bits of ITavikView::GetStyleFlags().
enum ViewStyleFlag : uint32_t {
  kViewAllowsTextures = 1u << 1,
  kViewDrawsAnnotations = 1u << 2,
  kViewStylesEdges = 1u << 7,
  kViewSortsTransparency = 1u << 8,
};

/// The answers of ITavikView::GetAnnotationMode() that change how dimensions and texts show.
enum AnnotationMode : int32_t {
  kAnnotationModeWholeLines = 3,  ///< dimension lines are never broken around their texts
  kAnnotationModeAllTexts = 4,    ///< every text shows, and screen texts are not picked
};

/// The view through which drawing elements draw and pick themselves, with its stack of transformations. A host
/// application supplies it; the library never makes one. Every push is matched by its pop in reverse order, also when a
/// walk stops early. The defaults draw nothing and answer as a view without a camera would: a host overrides what it
/// supports.
class ITavikView {
 public:
  virtual ~ITavikView() = default;

  // The main interface

  /// May be null.
  virtual IDrawingHelper* GetDrawingHelper() { return nullptr; }
  /// What dimensions and texts draw through; may be null.
  virtual IAnnotationDrawer* GetAnnotationDrawer() { return nullptr; }
  virtual CBrixelonModel* GetModel() { return nullptr; }
  /// The instances being drawn, outermost first; null or empty for none.
  virtual const CInstancePath* GetInstancePath() { return nullptr; }
  virtual const CViewState* GetViewState() { return nullptr; }
  /// The camera with the viewport's size; may be null.
  virtual const CViewDefinition* GetCamera() { return nullptr; }
  /// Takes a new camera for the view; a view without a camera ignores it.
  virtual void SetCamera(const CViewDefinition& /*camera*/) {}
  /// Asks the view to draw itself again.
  virtual void Invalidate() {}
  /// The ray through a point of the screen, in model coordinates.
  virtual CLine3d GetPickRay(const CPoint2d& /*screen_point*/) { return {}; }
  /// The model length of that many pixels at the point.
  virtual double GetPixelSize(double /*pixels*/, const CPoint3d& /*point*/) { return 0; }
  virtual double GetScreenScale() { return 1; }
  /// The model lengths of that many pixels at the point, along x, y and z.
  virtual CVector3d GetPixelExtent(double /*pixels*/, const CPoint3d& /*point*/) { return {}; }
  /// False when the point cannot be projected.
  virtual bool ProjectToScreen(const CPoint3d& /*point*/, CPoint3d& /*screen_point*/) { return false; }
  virtual int32_t GetPassKind() { return 0; }
  /// ViewStyleFlag bits.
  virtual uint32_t GetStyleFlags() { return 0; }
  virtual void BeginImagePass(int32_t /*kind*/) {}
  virtual void EndImagePass() {}
  /// Whether depth cue, jitter, line ends, instance axes and guide points are drawn.
  virtual bool IsDetailPass() { return false; }
  /// How large, in hundredths of the viewport, an instance must be to be drawn in full; 0 draws every one in full.
  virtual int32_t GetBoxDrawFactor() { return 0; }
  virtual bool UsesStrokeTextures() { return false; }
  virtual void DrawPoint(const CPoint3d& /*point*/, double /*size*/, CColor /*color*/) {}
  /// `wide` tells whether the width differs from 1.
  virtual void DrawStroke(const CPoint3d& /*start*/, const CPoint3d& /*end*/, bool /*wide*/) {}
  virtual void DrawLine(const CPoint3d& /*start*/, const CPoint3d& /*end*/, CColor /*color*/, double /*width*/,
                        uint16_t /*stipple*/) {}
  virtual void DrawSegment(const CPoint3d& /*start*/, const CPoint3d& /*end*/) {}
  virtual void DrawBoxWithHiddenEdges(const CBoundingBox3d& /*box*/, const CPoint3d& /*eye*/, CColor /*hidden*/,
                                      CColor /*visible*/, double /*width*/) {}
  virtual void DrawBox(const CBoundingBox3d& /*box*/, double /*width*/) {}
  /// `infinite_both_ways` for a line open at both ends; the colour 0 is the current one.
  virtual void DrawRay(const CLine3d& /*ray*/, uint16_t /*stipple*/, bool /*infinite_both_ways*/, CColor /*color*/,
                       double /*width*/) {}
  virtual void BeginOverlay() {}
  virtual void SetLineWidth(double /*width*/) {}
  /// False when the view does not light what follows.
  virtual bool SetLighting(bool /*on*/) { return false; }
  virtual void PushPolygonOffset(double /*factor*/, double /*units*/) {}
  virtual void PopPolygonOffset() {}
  virtual void SetColorRGBA(uint8_t /*red*/, uint8_t /*green*/, uint8_t /*blue*/, uint8_t /*alpha*/) {}
  virtual void SetColor(CColor /*color*/) {}
  /// The colour that SetColor() or SetColorRGBA() last gave.
  virtual CColor GetColor() { return {}; }
  virtual void ApplyMaterial(const CMaterial* /*material*/, bool /*front*/) {}
  /// `side` is 1028 for the front, 1029 for the back. False when the view declines, and the caller applies the
  /// material or the colour itself.
  virtual bool SetFaceSideColor(int32_t /*side*/, CColor /*color*/) { return false; }
  /// The material to use for a side; by default the one given.
  virtual const CMaterial* FilterMaterial(const CMaterial* material, bool /*front*/) { return material; }
  virtual void PushInstance(CComponentInstance* /*instance*/) {}
  virtual void PopInstance() {}
  virtual bool DeclinesTextures() { return false; }
  virtual CColor AdjustFaceColor(CColor color) { return color; }
  virtual bool IsExcluded(const CDrawingElement* /*element*/) { return false; }
  virtual EditContextKind GetEditContextKind() { return EditContextKind::kEdited; }
  virtual void SetFillMode(int32_t /*mode*/) {}
  /// Called last by an element's drawing, which returns the result.
  virtual int32_t FinishElement(CDrawingElement* /*element*/) { return 0; }
  /// The layer that stands for the default layer, or null.
  virtual CLayer* GetLayerOverride() { return nullptr; }
  /// Null takes the override away.
  virtual void SetLayerOverride(CLayer* /*layer*/) {}
  virtual void PushLayer(CLayer* /*layer*/) {}
  virtual void PopLayer() {}
  virtual void PushMaterial(CMaterial* /*material*/) {}
  virtual void PopMaterial() {}
  /// The material inherited from the instances being drawn, or null.
  virtual CMaterial* GetPushedMaterial() { return nullptr; }
  /// The options in force, or null.
  virtual CRenderingOptions* GetRenderingOptions() { return nullptr; }
  virtual CColor GetBlendColor() { return {}; }
  virtual CColor GetAxisColor(const CPoint3d& /*start*/, const CPoint3d& /*end*/) { return {}; }
  virtual void EnableFog(bool /*on*/) {}
  virtual bool IsEdgeItemPass() { return false; }
  virtual bool PicksAllFaces() { return false; }
  /// The colour that identifies the element in an item pass.
  virtual CColor GetItemColor(const CDrawingElement* /*element*/) { return {}; }
  virtual CColor GetFaceItemColor(const CDrawingElement* /*face*/) { return {}; }
  virtual ViewDrawMode GetDrawMode() { return ViewDrawMode::kNormal; }
  /// The styled-edge settings; null when the view has none.
  virtual quillo::NPREdgeSettings* GetNprEdgeSettings() { return nullptr; }
  virtual bool HasNprEdgeStyle() { return false; }
  /// The style whose strokes and watermarks the view shows; null for none.
  virtual CBxmStyle* GetCurrentStyle() { return nullptr; }

  // The picture and its frames

  /// The viewport's size in pixels.
  virtual void GetViewportSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
  }
  /// The extents of what shows, in the view's drawing units.
  virtual void GetVisibleExtents(double& left, double& right, double& bottom, double& top) {
    left = right = bottom = top = 0;
  }
  /// How many pixels one drawing unit takes.
  virtual double GetPixelsPerUnit() { return 1; }
  /// Told after a scene photo has made new textures.
  virtual void OnPhotoTexturesBuilt() {}
  /// In seconds, how long drawing the last frame took.
  virtual double GetLastDrawTime() { return 0; }
  /// In seconds, the time between the last two frames, which an animation takes for its first step.
  virtual double GetLastFrameTime() { return 0; }
  /// Asks the view to wait that many seconds before it draws the next frame.
  virtual void WaitBeforeNextFrame(double /*seconds*/) {}
  /// Gives the view a new camera, moving to it over that many seconds; 0 moves at once.
  virtual void SetViewCamera(const CCamera& /*camera*/, double /*seconds*/) {}

  // Annotations

  /// How dimensions and texts are shown: 3 never breaks a dimension line around its text, 4 shows every text
  /// whatever hides it and leaves screen texts out of picks; 0 otherwise.
  virtual int32_t GetAnnotationMode() { return 0; }
  /// Readies the view for an annotation, before its colour is set.
  virtual void PrepareAnnotation() {}
  /// Readies the view for the annotation's lines (`mode` 0) or its text, which lies against the plane unless it is
  /// null; in the coordinates being drawn.
  virtual void PrepareAnnotationDepth(int32_t /*mode*/, const CPlane3d* /*plane*/) {}
  /// The point, in the coordinates being drawn, of a window point whose z is its depth, as ProjectToScreen() gives
  /// it. False when the view cannot map it back.
  virtual bool UnprojectFromScreen(const CPoint3d& /*screen_point*/, CPoint3d& /*point*/) { return false; }
  /// The depth stored at a pixel of the window, in the units of ProjectToScreen()'s depth, which run from 0 at the
  /// near plane to 1 at the far one. False when the view cannot read its depths.
  virtual bool ReadDepth(int32_t /*x*/, int32_t /*y*/, double& /*depth*/) { return false; }

  // The transformation stack

  /// `on_stack` tells whether the view's stack of transformations takes it; the pop is given the same flag.
  virtual void PushTransformation(const CTransformation& /*transformation*/, bool /*on_stack*/) {}
  virtual void PopTransformation(bool /*on_stack*/) {}
  virtual bool HasTransformation() { return false; }
  /// The product of the pushed transformations.
  virtual CTransformation GetTransformation() { return {}; }
  virtual CTransformation GetInverseTransformation() { return {}; }
  /// In the coordinates being drawn.
  virtual CPoint3d GetLocalEyePoint() { return {}; }
  virtual CVector3d GetLocalViewDirection() { return {}; }
  /// Null when nothing is culled.
  virtual IGeomFilter* GetGeometryFilter() { return nullptr; }
  virtual void SuspendCulling(bool /*all*/) {}
  virtual void ResumeCulling() {}
  virtual void PushSectionPlane(CSectionPlane* /*plane*/) {}
  virtual void PopSectionPlane() {}
  /// The section planes in force; null when there are none.
  virtual CSectionPlaneStack* GetSectionPlaneStack() { return nullptr; }
};
