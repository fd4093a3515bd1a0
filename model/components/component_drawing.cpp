/*
 * Draws what a component contains, in separate walks over its elements for faces, edges,
 * annotations and section planes. Draw tests the bounds, pushes the component's active section
 * plane, runs an opaque or a transparent pass as the options say, and draws the section planes
 * once the cut is popped. Nested instances are drawn through their own methods while that plane is
 * still pushed. Edges and annotations have entry points of their own, which Draw does not call.
 * Scoped guards undo the changes to culling, stencil test, lighting and section planes.
 */
#include <memory>
#include <optional>
#include <vector>

#include "model/annotations/drawing_helper.h"
#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/transparency_sorter.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/section_plane.h"
#include "model/topology/smooth_normals.h"
#include "quillo/geometry/geom_filter.h"
#include "quillo/utils/color.h"

namespace {

// DrawEdges also compares with this value to tell edges that are neither hidden nor soft, and sets
// it again when it is done.
constexpr uint16_t kSolid = 0;
constexpr uint16_t kHiddenStipple = 0x3333;
constexpr uint16_t kSoftStipple = 0x0F0F;
constexpr double kBackEdgeAlpha = 0.25;
/// The pass in which the view picks by drawing.
constexpr int32_t kPickPass = 1;
/// The drawing pass in which shadows are drawn through the stencil.
constexpr int32_t kShadowPass = 2;
/// The transparency-pass value of the sorted transparent pass.
constexpr int32_t kSortedTransparentPass = 2;
/// The edge drawing modes: the faint back edges, the selection and styled strokes, and the plain and styled passes.
constexpr int32_t kEdgeModeBack = 1;
constexpr int32_t kEdgeModeStyled = 2;
constexpr int32_t kEdgeModeBoth = 3;

// Without options the value is 0, which is neither the pick nor the shadow pass and sends Draw to
// the opaque pass.
int32_t PassValue(const CRenderingOptions* options, int index) { return options ? options->GetPassValue(index) : 0; }

bool IsPickPass(ITavikView& view) { return view.GetDrawMode() == ViewDrawMode::kPick; }

/// Whether the view's edit context hides the geometry: inactive geometry outside the edited context, or other
/// instances of the definition being edited.
bool IsHiddenByContext(ITavikView& view, const CRenderingOptions* options) {
  if (!options) return false;
  const EditContextKind kind = view.GetEditContextKind();
  return (kind == EditContextKind::kOutside && options->GetInactiveHidden()) ||
         (kind == EditContextKind::kOtherInstances && options->GetInstanceHidden());
}

/// A member on another layer is skipped when that layer is hidden; one on the default layer when the layer that stands
/// for it is: the view's override, else the default layer of the model's root.
bool IsOnHiddenLayer(const CDrawingElement& element, ITavikView& view) {
  const CLayer* layer = element.GetOwnLayer();
  if (layer && !CLayer::IsDefaultLayer(layer)) return layer->IsHidden();
  layer = view.GetLayerOverride();
  if (!layer) {
    const CBrixelonModel* model = view.GetModel();
    const CComponent* root = model ? model->GetRootComponent() : nullptr;
    const CLayerManager* layers = root ? root->GetLayerManager() : nullptr;
    layer = layers ? layers->GetDefaultLayer() : nullptr;
  }
  // If no override, model, root or manager supplies a layer, the element counts as visible.
  return layer && layer->IsHidden();
}

bool IsInstanceLike(const CDrawingElement& element) { return IsInstanceLikeType(element.GetType()); }

/// Instances and groups, which carry their definition's edges; images draw none.
bool IsInstanceOrGroup(const CDrawingElement& element) {
  const EntityType type = element.GetType();
  return type == EntityType::kComponentInstance || type == EntityType::kGroup;
}

/// Switches the stencil test off for what follows when it is on, and back on at the end.
class StencilPause {
 public:
  // helper_ is set only when the test was really on, so a pause inside another pause, or one with
  // the test already off, does not switch it on at its end.
  StencilPause(IDrawingHelper* helper, bool pause) {
    if (pause && helper && helper->IsStencilTestEnabled()) {
      helper_ = helper;
      helper_->EnableStencilTest(false);
    }
  }
  StencilPause(const StencilPause&) = delete;
  StencilPause& operator=(const StencilPause&) = delete;
  ~StencilPause() {
    if (helper_) helper_->EnableStencilTest(true);
  }

 private:
  IDrawingHelper* helper_ = nullptr;
};

/// Pushes the component's active section plane on the view for as long as it lives, when the plane is its own and the
/// options, if any, display section cuts.
class ActivePlanePush {
 public:
  ActivePlanePush(ITavikView& view, const CComponent& component)
      : view_(view), plane_(component.GetActiveSectionPlane(view.GetRenderingOptions())) {
    if (plane_) view_.PushSectionPlane(plane_);
  }
  ActivePlanePush(const ActivePlanePush&) = delete;
  ActivePlanePush& operator=(const ActivePlanePush&) = delete;
  // The plane found at construction decides, not a second query, so each push gets exactly one pop
  // even if the active plane changes while drawing.
  ~ActivePlanePush() {
    if (plane_) view_.PopSectionPlane();
  }

 private:
  ITavikView& view_;
  CSectionPlane* plane_;
};

/// Resumes culling at the end when IsCulled() suspended it.
class CullingResume {
 public:
  // Only the result -1 of IsCulled means that culling was suspended; 0 and 1 leave nothing to
  // resume.
  CullingResume(ITavikView& view, int culled) : view_(view), resume_(culled < 0) {}
  CullingResume(const CullingResume&) = delete;
  CullingResume& operator=(const CullingResume&) = delete;
  ~CullingResume() {
    if (resume_) view_.ResumeCulling();
  }

 private:
  ITavikView& view_;
  bool resume_;
};

/// The selection colour for an edge of a component that is drawn as selected: the locked colour inside a locked
/// instance (or, with `locked_component`, a locked component), else the highlight colour.
CColor SelectionColor(const CRenderingOptions* options, bool locked) {
  // Without options the result is a default-constructed colour.
  if (!options) return {};
  return locked ? options->GetLockedColor() : options->GetHighlightColor();
}

CEdge& AsEdge(CDrawingElement& element) { return static_cast<CEdge&>(element); }

/// Whether the component lies in a selected instance while hidden geometry is shown.
bool IsDrawnAsSelected(const CComponent& component, ITavikView& view) {
  return CRenderingOptions::IsShowingHiddenGeometry() && component.IsInSelectedInstance(view);
}

/// Switches the helper's lighting off for as long as it lives.
class LightingOff {
 public:
  // The state is read in the initialiser list, before the body switches lighting off. was_on_ can
  // be true only with a helper, so the destructor needs no null test.
  explicit LightingOff(IDrawingHelper* helper) : helper_(helper), was_on_(helper && helper->GetLighting()) {
    if (helper_) helper_->SetLighting(false);
  }
  LightingOff(const LightingOff&) = delete;
  LightingOff& operator=(const LightingOff&) = delete;
  ~LightingOff() {
    if (was_on_) helper_->SetLighting(true);
  }

 private:
  IDrawingHelper* helper_;
  bool was_on_;
};

}  // namespace

// Three results: 0 when the bounds lie outside the filter and nothing needs drawing, 1 when the
// elements must still be tested one by one, and -1 when the box is fully inside. With -1 culling
// has already been suspended, so the caller must resume it, which CullingResume does.
int CComponent::IsCulled(ITavikView& view) const {
  IGeomFilter* filter = view.GetGeometryFilter();
  if (!filter) return 1;
  RecomputeBoundsIfStale();
  // Such a component is not ruled out by its box, and culling stays on for its elements.
  if (has_construction_lines_or_text_) return 1;
  bool fully_inside = false;
  if (!filter->ClassifyBox(bounds_, fully_inside)) return 0;
  if (!fully_inside) return 1;
  view.SuspendCulling(false);
  return -1;
}

void CComponent::Draw(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  // This comes before the cull test, so the normals are computed even when the component turns out
  // to be culled.
  GetEdgeUseNormals().ComputeForComponent(*this);
  const int culled = IsCulled(view);
  if (culled == 0) return;
  // Declared outside the block below, so culling stays suspended until the section planes have
  // been drawn too.
  const CullingResume resume(view, culled);
  {
    // The block ends the push before DrawSectionPlanes, which would otherwise draw the planes with
    // the component's own cut still in force.
    const ActivePlanePush plane(view, *this);
    if (PassValue(options, CRenderingOptions::kTransparencyPass) == kSortedTransparentPass) {
      DrawTransparentPass(view);
    } else {
      DrawOpaquePass(view);
    }
  }
  DrawSectionPlanes(view);
}

void CComponent::DrawOpaquePass(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  // Fog stays on for the rest of the pass: the host switches it off when the pass ends.
  if (options && options->GetDisplayFog() && !IsPickPass(view)) view.EnableFog(true);
  DrawFaces(view, /*transparent=*/false, /*sorter=*/nullptr);
  DrawOtherElements(view);
}

// Covers faces and instance-like elements; the other element types are drawn in the opaque pass or
// by walks of their own. With a sorter both kinds are queued and handed over together at the end;
// without one they are drawn at once, faces first.
void CComponent::DrawTransparentPass(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  int32_t sort_type = options ? options->GetTransparencySort() : 0;
  // A view whose style does not ask for sorting overrides the sort type in the options.
  if ((view.GetStyleFlags() & kViewSortsTransparency) == 0) sort_type = 0;
  // An upper bound for the sorter, since faces that DrawFaces later skips are counted as well:
  // outside picking, three faces, one of them opaque, and two instances give 5, though at most 4
  // are queued.
  draw_counter_ = 0;
  if (sort_type != 0) {
    for (const CDrawingElement* element : elements_) {
      const EntityType type = element->GetType();
      if (type == EntityType::kFace || IsInstanceLikeType(type)) ++draw_counter_;
    }
  }
  std::optional<CTransparencySorter> sorter;
  if (sort_type != 0 && draw_counter_ != 0) {
    sorter.emplace();
    sorter->SetStrategy(sort_type, static_cast<int32_t>(draw_counter_), view);
  }
  CTransparencySorter* const sorting = sorter ? &*sorter : nullptr;
  DrawFaces(view, /*transparent=*/true, sorting);
  for (CDrawingElement* element : elements_) {
    if (!IsInstanceLike(*element)) continue;
    if (sorting) {
      sorting->AddFace(nullptr, element);
    } else {
      element->Draw(view);
    }
  }
  // Runs before Draw pops the section plane, so the queued elements are still subject to it.
  if (sorting) sorting->Sort(view);
}

void CComponent::DrawFaces(ITavikView& view, bool transparent, CTransparencySorter* sorter) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  // Render mode 0 draws no faces here, while DrawEdges still draws edges in that mode.
  if ((options && options->GetRenderMode() == 0) || IsHiddenByContext(view, options)) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  const bool shadow_pass = PassValue(options, CRenderingOptions::kDrawingPass) == kShadowPass;
  // Without options, hidden faces are left out.
  const bool draws_hidden = options && options->GetDrawHidden();
  for (CDrawingElement* element : elements_) {
    if (element->GetType() != EntityType::kFace) continue;
    auto& face = static_cast<CFace&>(*element);
    if (IsOnHiddenLayer(face, view)) continue;
    if (face.IsHiddenFlagSet() && !draws_hidden) continue;
    // Made anew for each face, so the test is back on before the next one. In the shadow pass a
    // face that receives no shadows is handled with the test off.
    const StencilPause stencil(helper, shadow_pass && !face.ReceivesShadows());
    // The side turned to the view decides the pass, so a face can change pass as the view moves.
    // Outside picking this puts a face in just one of the two passes; a view that picks all faces
    // takes it in either.
    if (transparent != face.IsDrawnTransparent(view, face.IsFrontFacing(view)) &&
        !(IsPickPass(view) && view.PicksAllFaces())) {
      continue;
    }
    if (sorter) {
      sorter->AddFace(&face, nullptr);
    } else {
      face.Draw(view);
    }
  }
}

// Draws what no other walk covers, and reaches nested instances, groups and images through their
// own Draw.
void CComponent::DrawOtherElements(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  IDrawingHelper* helper = view.GetDrawingHelper();
  IGeomFilter* filter = view.GetGeometryFilter();
  const bool shadow_pass = PassValue(options, CRenderingOptions::kDrawingPass) == kShadowPass;
  for (CDrawingElement* element : elements_) {
    // Faces, edges and section planes are left to DrawFaces, the edge walks and DrawSectionPlanes,
    // and text and linear or radial dimensions to DrawAnnotations. An element type that is not
    // listed is drawn here, so a new type with a walk of its own must be added or it is drawn
    // twice.
    switch (element->GetType()) {
      case EntityType::kDimension:
      case EntityType::kDimensionLinear:
      case EntityType::kDimensionRadial:
      case EntityType::kEdge:
      case EntityType::kFace:
      case EntityType::kSectionPlane:
      case EntityType::kText:
        continue;
      default:
        break;
    }
    if (filter && !element->PassesGeomFilter(*filter)) continue;
    bool receives_shadows = element->ReceivesShadows();
    if (element->GetType() == EntityType::kComponentInstance) {
      const CComponentDefinition* definition = static_cast<CComponentInstance*>(element)->GetDefinition();
      const CComponentBehavior* behavior = definition ? definition->GetBehavior() : nullptr;
      // An instance that turns to the camera is treated as receiving no shadows, whatever its own
      // setting, so the shadow pass draws it with the stencil test off.
      if (behavior && behavior->IsAlwaysFacingCamera()) receives_shadows = false;
    }
    const StencilPause stencil(helper, shadow_pass && !receives_shadows);
    element->Draw(view);
  }
}

// Draws the component's own edges only, and pushes no section plane: DrawEdgesRecursively does
// that and goes on to the nested instances.
void CComponent::DrawEdges(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  if (IsHiddenByContext(view, options)) return;
  const uint32_t style_flags = view.GetStyleFlags();
  const bool styles_edges = (style_flags & kViewStylesEdges) != 0;
  if (options) {
    const bool edge_effects = styles_edges && options->HasEdgeEffects(kEdgeEffectSilhouettes);
    const int32_t render_mode = options->GetRenderMode();
    // Edges switched off are still drawn for silhouette effects or in render modes 0 and 1. With
    // display mode 0 and no effects, render mode 2 returns here and render mode 1 goes on.
    if (options->GetEdgeDisplayMode() == 0 && !edge_effects && render_mode != 0 && render_mode != 1) return;
  }
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  const LightingOff lighting(helper);
  const bool draws_hidden = options && options->GetDrawHidden();
  const bool as_selected = IsDrawnAsSelected(*this, view);
  const bool in_locked = as_selected && IsInLockedInstance(view);
  // In this mode solid edges are passed over below, which leaves only those with a hidden or soft
  // stipple.
  const bool skips_solid = view.UsesStrokeTextures() && view.GetDrawMode() == ViewDrawMode::kStyledStrokes;
  const bool highlights_selected = view.GetEditContextKind() == EditContextKind::kOtherInstances && !IsPickPass(view);
  for (CDrawingElement* element : elements_) {
    if (element->GetType() != EntityType::kEdge) continue;
    CEdge& edge = AsEdge(*element);
    if (IsOnHiddenLayer(edge, view)) continue;
    uint16_t stipple = kSolid;
    if (edge.IsHiddenFlagSet()) {
      if (!draws_hidden) continue;
      stipple = kHiddenStipple;
    }
    // The soft test comes second and wins: an edge both hidden and soft gets the soft stipple when
    // hidden geometry is drawn. When it is not, a soft edge is skipped, unless the view styles
    // edges, and then it stays solid.
    if (edge.IsSoft(options)) {
      if (draws_hidden) {
        stipple = kSoftStipple;
      } else if (!styles_edges) {
        continue;
      }
    }
    if (skips_solid && stipple == kSolid) continue;
    view.SetColor(as_selected ? SelectionColor(options, in_locked) : edge.GetDrawColor(view));
    helper->SetLineStipple(stipple);
    helper->SetLineWidth(1.0);
    edge.DrawEdge(view, kEdgeModeBoth);
    if (highlights_selected && edge.IsSelected()) {
      // The highlight repeats an edge at the depth it has just been drawn at, which a strict
      // less-than test would reject. The strict test is put back for the next edge.
      helper->SetDepthFunc(IDrawingHelper::kLessOrEqual);
      if (options) view.SetColor(options->GetHighlightColor());
      edge.DrawEdge(view, kEdgeModeStyled);
      helper->SetDepthFunc(IDrawingHelper::kLess);
    }
  }
  // Stipple and width are put back for whatever is drawn next; the returns above come before
  // either was changed. The view's colour stays that of the last edge.
  helper->SetLineStipple(kSolid);
  helper->SetLineWidth(1.0);
}

// Draws opaque faces only, with no sorter, and goes down into images as well as instances and
// groups.
void CComponent::DrawFacesRecursively(ITavikView& view) {
  const ActivePlanePush plane(view, *this);
  DrawFaces(view, /*transparent=*/false, /*sorter=*/nullptr);
  for (CDrawingElement* element : elements_) {
    if (IsInstanceLike(*element)) static_cast<CComponentInstance*>(element)->DrawFacesRecursively(view);
  }
}

void CComponent::DrawEdgesRecursively(ITavikView& view) {
  // Stays pushed during the recursion, so the cuts of enclosing components add up on the way down.
  const ActivePlanePush plane(view, *this);
  DrawEdges(view);
  for (CDrawingElement* element : elements_) {
    if (IsInstanceOrGroup(*element)) static_cast<CComponentInstance*>(element)->DrawEdgesRecursively(view);
  }
}

void CComponent::DrawBackEdges(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  // Returning here leaves out the edges of nested instances as well.
  if (IsHiddenByContext(view, options)) return;
  const ActivePlanePush plane(view, *this);
  const bool as_selected = IsDrawnAsSelected(*this, view);
  const bool in_locked = as_selected && IsInLockedInstance(view);
  for (CDrawingElement* element : elements_) {
    if (element->GetType() != EntityType::kEdge) continue;
    CEdge& edge = AsEdge(*element);
    CColor color;
    // A selected enclosing instance comes before the edge's own selection, and that before the
    // edge's normal colour.
    if (as_selected) {
      color = SelectionColor(options, in_locked);
    } else if (edge.IsSelected() && options) {
      color = options->GetHighlightColor();
    } else {
      color = edge.GetDrawColor(view);
    }
    // Set after the choice, so selected and plain back edges are equally faint.
    color.SetAlpha(kBackEdgeAlpha);
    view.SetColor(color);
    edge.DrawEdge(view, kEdgeModeBack);
  }
  // The component's own edges first, then those of its instances and groups.
  for (CDrawingElement* element : elements_) {
    if (IsInstanceOrGroup(*element)) static_cast<CComponentInstance*>(element)->DrawBackEdges(view);
  }
}

void CComponent::DrawEdgesItemBuffer(ITavikView& view) {
  if (!view.IsEdgeItemPass()) return;
  const CRenderingOptions* options = view.GetRenderingOptions();
  const ActivePlanePush plane(view, *this);
  // Reused for each curve and cleared before it is refilled, so it holds the edges of one curve at
  // a time.
  std::vector<CEdge*> curve_edges;
  for (CDrawingElement* element : elements_) {
    if (element->GetType() == EntityType::kEdge) {
      if (IsHiddenByContext(view, options)) break;
      CEdge& edge = AsEdge(*element);
      // Asked for before the hidden test, so the request is made for hidden edges too, as in
      // DrawEdgesNPR.
      const CColor color = view.GetItemColor(&edge);
      if (edge.IsHiddenFlagSet()) continue;
      view.SetColor(color);
      // A curve of four edges is drawn once, when the walk meets its first edge, with all four in
      // that edge's colour; the other three draw nothing on their own turn.
      CCurve* curve = edge.GetCurve();
      if (!curve) {
        edge.DrawEdge(view, kEdgeModeStyled);
      } else if (curve->GetFirstEdge() == &edge) {
        // The whole curve is one item, drawn through its first edge.
        curve_edges.clear();
        curve->GetEdges(curve_edges);
        for (CEdge* curve_edge : curve_edges) curve_edge->DrawEdge(view, kEdgeModeStyled);
      }
    } else if (IsInstanceOrGroup(*element)) {
      static_cast<CComponentInstance*>(element)->DrawEdgesItemBuffer(view);
    }
  }
}

void CComponent::DrawEdgesNPR(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  const ActivePlanePush plane(view, *this);
  const bool as_selected = IsDrawnAsSelected(*this, view);
  for (CDrawingElement* element : elements_) {
    if (element->GetType() == EntityType::kEdge) {
      if (IsHiddenByContext(view, options)) break;
      CEdge& edge = AsEdge(*element);
      // The colour is not used here; only the call matters, and it comes before the hidden test as
      // in DrawEdgesItemBuffer.
      view.GetItemColor(&edge);
      if (edge.IsHiddenFlagSet()) continue;
      if (edge.IsSelected() || as_selected) {
        // The component's own lock counts here, besides that of an enclosing instance; DrawEdges
        // looks only at the latter.
        view.SetColor(SelectionColor(options, IsLocked() || IsInLockedInstance(view)));
      } else {
        view.SetColor(edge.GetDrawColor(view));
      }
      edge.DrawEdge(view, kEdgeModeStyled);
    } else if (IsInstanceOrGroup(*element)) {
      static_cast<CComponentInstance*>(element)->DrawEdgesNPR(view);
    }
  }
}

void CComponent::DrawAnnotations(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  if (instances_and_annotations_.IsEmpty()) return;
  // Only both settings off end the walk. With one of them on, text and dimensions alike are passed
  // to their own Draw.
  if (options && !options->GetDisplayText() && !options->GetDisplayDims()) return;
  if (PassValue(options, CRenderingOptions::kDrawingPass) == 1) return;
  if ((view.GetStyleFlags() & kViewDrawsAnnotations) == 0) return;
  // Annotations are drawn apart from Draw, so the cull test and its matching resume are needed
  // again here.
  const int culled = IsCulled(view);
  if (culled == 0) return;
  const CullingResume resume(view, culled);
  const ActivePlanePush plane(view, *this);
  IGeomFilter* filter = view.GetGeometryFilter();
  view.BeginOverlay();
  for (CDrawingElement* element : instances_and_annotations_) {
    if (filter && !element->PassesGeomFilter(*filter)) continue;
    switch (element->GetType()) {
      case EntityType::kComponentInstance:
      case EntityType::kGroup: {
        auto* instance = static_cast<CComponentInstance*>(element);
        const CComponentDefinition* definition = instance->GetDefinition();
        if (definition && !definition->GetInstanceSet().IsEmpty()) instance->DrawAnnotations(view);
        break;
      }
      case EntityType::kDimensionLinear:
      case EntityType::kDimensionRadial:
      case EntityType::kText:
        element->Draw(view);
        break;
      default:
        break;
    }
  }
}

// The cut of the active plane is drawn in every pass, the planes themselves in every pass but the
// pick pass.
void CComponent::DrawSectionPlanes(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  view.BeginOverlay();
  if (CSectionPlane* active = GetActiveSectionPlane(options)) active->DrawCut(view);
  const int32_t pass = PassValue(options, CRenderingOptions::kDrawingPass);
  if (section_planes_.empty() || pass == kPickPass) return;
  // In the shadow pass the planes are drawn with the stencil test off, so the shadow stencil does
  // not affect them.
  const StencilPause stencil(view.GetDrawingHelper(), pass == kShadowPass);
  view.PushPolygonOffset(3.0, 3.0);
  // A plane that erases itself while drawing must not shift the walk.
  const std::vector<CSectionPlane*> planes = section_planes_;
  // Only the pointers are copied, so a plane that leaves the list during the walk still gets its
  // turn.
  for (CSectionPlane* plane : planes) plane->Draw(view);
  view.PopPolygonOffset();
}

void CComponent::DrawBoundingBox(ITavikView& view, double pixels, double line_width) {
  if (IsPickPass(view)) return;
  RecomputeBoundsIfStale();
  // A copy, so the margin added below does not reach the stored bounds.
  CBoundingBox3d box = bounds_;
  if (pixels > 0 && !box.IsEmpty()) {
    // The pixel margin is converted once, at the centre of the box, and that one size is used for
    // the whole box.
    const CVector3d extent = view.GetPixelExtent(pixels, box.GetCenter());
    for (int axis = 0; axis < 3; ++axis) {
      // An axis without a range is left alone, since there is nothing to widen.
      if (!box[axis].IsEmpty()) box[axis].Inflate(extent[axis]);
    }
  }
  const LightingOff lighting(view.GetDrawingHelper());
  view.DrawBox(box, line_width);
}
