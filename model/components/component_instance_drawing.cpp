/*
 * Draws a component instance by pushing its state and its transformation on the view and handing
 * the work to its definition. Scoped objects do the pushing, so the view's stacks unwind in
 * reverse order on early returns too. The simpler passes share one walker and differ just in the
 * definition method they call, while the full drawing adds selection box, stipples, winding and
 * axes. An instance that faces the camera gets a turned transformation, worked out for each draw
 * and not stored. The last part draws and picks the box, and draws the axes, of a definition open
 * for editing, using its edit transform.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "model/annotations/drawing_helper.h"
#include "model/components/component_behavior.h"
#include "model/components/component_cs.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace {

constexpr double kAlongAxis = 0.9999;
// Angles below this count as no turn, and the callers then return the transformation exactly as it
// was.
constexpr double kSmallestTurn = 0.001;

/// Whether the definition is open for editing: one that is edited does not turn.
bool IsBeingEdited(const CComponentDefinition* definition, ITavikView& view) {
  const CBrixelonModel* model = view.GetModel();
  if (!model) return false;
  // The whole active path is searched, not just its end, so a definition also counts as edited
  // while something nested in it is open. The match is by definition, so other instances of it
  // stop turning as well.
  const CInstancePath& path = model->GetActivePath();
  for (int index = 0; index < path.GetCount(); ++index) {
    const CComponentInstance* instance = path.GetInstanceAt(index);
    if (instance && instance->GetDefinition() == definition) return true;
  }
  return false;
}

}  // namespace

// The stored transformation is the answer for a missing definition, behavior or camera, and while
// the definition is edited. Otherwise the result depends on the view's current transformation, so
// call this before the instance's own transformation is pushed, as Draw and DrawWithDrawer do.
CTransformation CComponentInstance::GetDrawTransformation(ITavikView& view) const {
  const CComponentBehavior* behavior = definition_ ? definition_->GetBehavior() : nullptr;
  if (!behavior || !behavior->IsAlwaysFacingCamera() || IsBeingEdited(definition_, view)) return transformation_;
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return transformation_;
  return FaceTransformToward(camera->GetCamera().GetDirection(), view.GetTransformation());
}

// Turns the instance about its own z axis until its y axis, as the view shows it, points along the direction.
CTransformation CComponentInstance::FaceTransformToward(const CVector3d& direction,
                                                        const CTransformation& view_transformation) const {
  const CUnitVector3d z_axis = transformation_.GetZAxis();
  if (std::abs(direction.Dot(z_axis)) > kAlongAxis) return transformation_;
  CUnitVector3d y_axis = transformation_.GetYAxis();
  view_transformation.TransformUnitVector(y_axis);
  double angle = z_axis.AngleAround(y_axis, direction);
  if (std::abs(angle) < kSmallestTurn) return transformation_;
  if (view_transformation.IsMirrored()) angle = -angle;
  // The rotation stands on the left and pivots on the instance's origin, so it acts after the
  // stored transformation and leaves the origin where it is.
  return CTransformation::Rotation(transformation_.GetOrigin(), z_axis, angle) * transformation_;
}

// Adds a second turn to the camera-facing result, for behaviors that also have the second flag.
// While the definition is edited, the starting point is the plain stored transformation.
CTransformation CComponentInstance::GetDrawTransformationFacingDirection(ITavikView& view,
                                                                         const CVector3d& direction) const {
  const CTransformation drawn = GetDrawTransformation(view);
  const CComponentBehavior* behavior = definition_ ? definition_->GetBehavior() : nullptr;
  if (!behavior || !behavior->IsAlwaysFacingCamera() || !behavior->GetSecondFlag()) return drawn;
  const bool edited = IsBeingEdited(definition_, view);
  CTransformation turned = drawn;
  if (edited) turned = turned * definition_->GetEditTransform();
  CUnitVector3d y_axis = turned.GetYAxis();
  // Either end of the y axis may face the direction, so the nearer one is taken and the turn stays
  // within a quarter. With y at 170 degrees from the direction, -y is at 10 degrees, and the turn
  // is 10 degrees.
  if (y_axis.Dot(direction) < 0) y_axis = -y_axis;
  const CUnitVector3d z_axis = turned.GetZAxis();
  double angle = z_axis.AngleAround(y_axis, direction);
  if (turned.IsMirrored()) angle = -angle;
  if (std::abs(angle) < kSmallestTurn) return drawn;
  turned = turned * CTransformation::Rotation(CPoint3d(), z_axis, angle);
  // The edit transform was multiplied in before measuring, so its inverse takes it out again. The
  // early return above needs no such step, because it hands back the transformation from before
  // that product.
  if (edited) turned = turned * definition_->GetEditTransform().Inverse();
  return turned;
}

// The walker and the passes it runs

void CComponentInstance::PushMaterial(ITavikView& view) const {
  // Push and pop each ask for the material anew, so it must not be set or cleared between the two
  // calls, or the view's material stack gets out of step.
  if (CMaterial* material = GetMaterial()) view.PushMaterial(material);
}

void CComponentInstance::PopMaterial(ITavikView& view) const {
  if (GetMaterial()) view.PopMaterial();
}

void CComponentInstance::PushLayer(ITavikView& view) const {
  // On the default layer nothing is pushed, so the layer already in force on the view stays in
  // force. PopLayer repeats the same test, and both must give the same answer.
  if (!UsesDefaultLayer()) view.PushLayer(GetLayer());
}

void CComponentInstance::PopLayer(ITavikView& view) const {
  if (!UsesDefaultLayer()) view.PopLayer();
}

namespace {

/// Pushes the instance, its material and its layer on the view for as long as it lives, and pops them in reverse.
class InstanceState {
 public:
  InstanceState(CComponentInstance& instance, ITavikView& view, bool with_material)
      : instance_(instance), view_(view), with_material_(with_material) {
    view_.PushInstance(&instance_);
    if (with_material_) instance_.PushMaterial(view_);
    instance_.PushLayer(view_);
  }
  // A copy would pop the same entries a second time when it is destroyed.
  InstanceState(const InstanceState&) = delete;
  InstanceState& operator=(const InstanceState&) = delete;
  ~InstanceState() {
    instance_.PopLayer(view_);
    if (with_material_) instance_.PopMaterial(view_);
    view_.PopInstance();
  }

 private:
  CComponentInstance& instance_;
  ITavikView& view_;
  // Kept so that the destructor pops a material just when the constructor was told to push one.
  bool with_material_;
};

/// Pushes a transformation on the view for as long as it lives.
class TransformationPush {
 public:
  TransformationPush(ITavikView& view, const CTransformation& transformation, bool on_stack)
      : view_(view), on_stack_(on_stack) {
    view_.PushTransformation(transformation, on_stack_);
  }
  TransformationPush(const TransformationPush&) = delete;
  TransformationPush& operator=(const TransformationPush&) = delete;
  ~TransformationPush() { view_.PopTransformation(on_stack_); }

 private:
  ITavikView& view_;
  // The pop has to receive the same flag as the push.
  bool on_stack_;
};

// The pass is a template argument, so each alias below is a class of its own with the definition's
// method fixed at compile time. A new pass needs an alias and a short method that hands it to
// DrawWithDrawer.
template <void (CComponent::*Pass)(ITavikView&)>
class PassDrawer final : public CComponentInstance::Drawer {
 public:
  void Draw(CComponentInstance& instance, ITavikView& view) override {
    if (CComponentDefinition* definition = instance.GetDefinition()) (definition->*Pass)(view);
  }
};

using FaceDrawer = PassDrawer<&CComponent::DrawFacesRecursively>;
using EdgeDrawer = PassDrawer<&CComponent::DrawEdgesRecursively>;
using BackEdgeDrawer = PassDrawer<&CComponent::DrawBackEdges>;
using EdgeItemBufferDrawer = PassDrawer<&CComponent::DrawEdgesItemBuffer>;
using EdgeNPRDrawer = PassDrawer<&CComponent::DrawEdgesNPR>;
using AnnotationsDrawer = PassDrawer<&CComponent::DrawAnnotations>;

}  // namespace

// Visibility is tested before anything is pushed. The frame is declared after the state, so its
// transformation is popped first, and GetDrawTransformation is evaluated while the view does not
// yet hold this instance's transformation.
void CComponentInstance::DrawWithDrawer(Drawer& drawer, ITavikView& view, bool on_stack) {
  if (!IsDisplayed(&view)) return;
  const InstanceState state(*this, view, /*with_material=*/true);
  const TransformationPush frame(view, GetDrawTransformation(view), on_stack);
  drawer.Draw(*this, view);
}

void CComponentInstance::DrawFacesRecursively(ITavikView& view) {
  FaceDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

void CComponentInstance::DrawEdgesRecursively(ITavikView& view) {
  EdgeDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

void CComponentInstance::DrawBackEdges(ITavikView& view) {
  BackEdgeDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

void CComponentInstance::DrawEdgesItemBuffer(ITavikView& view) {
  EdgeItemBufferDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

void CComponentInstance::DrawEdgesNPR(ITavikView& view) {
  EdgeNPRDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

void CComponentInstance::DrawAnnotations(ITavikView& view) {
  AnnotationsDrawer drawer;
  DrawWithDrawer(drawer, view, true);
}

// The full drawing

namespace {

/// The share of the larger side of the viewport, per unit of the view's box factor, below which an instance is drawn
/// as its box.
constexpr double kBoxDrawShare = 0.05;
constexpr double kSelectionBoxPixels = 2;
constexpr double kSelectionBoxWidth = 2.0;
constexpr uint16_t kHiddenLineStipple = 0x3333;
constexpr int32_t kAxesSize = 25;
constexpr int32_t kLargeAxesSize = 50;
constexpr double kLargeAxesThickness = 1.0 / 30;
constexpr int32_t kEditAxesSize = 100;
constexpr double kEditBoxPixels = 30;
constexpr uint16_t kEditBoxStipple = 0x3333;
constexpr double kEditBoxWidth = 2.0;

/// The polygon stipple of hidden geometry: a grid of 8-pixel cells.
constexpr std::array<uint8_t, IDrawingHelper::kPolygonStippleSize> MakeHiddenGrid() {
  // Rows 0, 8, 16 and 24 are solid, and the other rows set one bit in each byte, which gives the
  // upright lines. The last index written is 31 * 4 + 3 = 127, so the array needs at least 128
  // bytes; with fewer, the constexpr evaluation below would not compile.
  std::array<uint8_t, IDrawingHelper::kPolygonStippleSize> grid{};
  for (size_t row = 0; row < 32; ++row) {
    for (size_t byte = 0; byte < 4; ++byte) grid[row * 4 + byte] = row % 8 == 0 ? 0xFF : 0x01;
  }
  return grid;
}
constexpr std::array<uint8_t, IDrawingHelper::kPolygonStippleSize> kHiddenGrid = MakeHiddenGrid();

/// Draws what follows with the hidden-geometry stipples, and puts back the stipples that were in force.
class HiddenStipples {
 public:
  explicit HiddenStipples(IDrawingHelper* helper) : helper_(helper) {
    if (!helper_) return;
    // The pattern is copied because setting the new one may overwrite what the pointer refers to.
    // A null pattern is remembered in had_polygon_, so that null is put back and not a block of
    // zeros.
    if (const uint8_t* pattern = helper_->GetPolygonStipple()) {
      std::copy_n(pattern, former_polygon_.size(), former_polygon_.begin());
      had_polygon_ = true;
    }
    former_line_ = helper_->GetLineStipple();
    helper_->SetPolygonStipple(kHiddenGrid.data());
    helper_->SetLineStipple(kHiddenLineStipple);
  }
  HiddenStipples(const HiddenStipples&) = delete;
  HiddenStipples& operator=(const HiddenStipples&) = delete;
  ~HiddenStipples() {
    if (!helper_) return;
    helper_->SetPolygonStipple(had_polygon_ ? former_polygon_.data() : nullptr);
    helper_->SetLineStipple(former_line_);
  }

 private:
  IDrawingHelper* helper_;
  std::array<uint8_t, IDrawingHelper::kPolygonStippleSize> former_polygon_{};
  bool had_polygon_ = false;
  uint16_t former_line_ = 0;
};

/// Sets the front-face winding from the view's current transformation, and puts the former one back.
class WindingFromView {
 public:
  WindingFromView(IDrawingHelper* helper, ITavikView& view) : helper_(helper) {
    if (!helper_) return;
    former_ = helper_->GetFrontFace();
    // Mirroring reverses the order in which a face's corners run on the screen, so clockwise faces
    // become the front ones. The transformation is read just once, here, so the instance's own
    // must already be pushed.
    helper_->SetFrontFace(view.GetTransformation().IsMirrored() ? IDrawingHelper::kClockwise
                                                                : IDrawingHelper::kCounterClockwise);
  }
  WindingFromView(const WindingFromView&) = delete;
  WindingFromView& operator=(const WindingFromView&) = delete;
  ~WindingFromView() {
    if (helper_) helper_->SetFrontFace(former_);
  }

 private:
  IDrawingHelper* helper_;
  int32_t former_ = IDrawingHelper::kCounterClockwise;
};

bool IsHiddenByContext(ITavikView& view, const CRenderingOptions* options) {
  // Without rendering options nothing counts as hidden. Draw uses the answer just to hold back the
  // selection box.
  if (!options) return false;
  const EditContextKind kind = view.GetEditContextKind();
  return (kind == EditContextKind::kOutside && options->GetInactiveHidden()) ||
         (kind == EditContextKind::kOtherInstances && options->GetInstanceHidden());
}

/// Whether the instance covers less of the screen than the view's box factor asks for a full drawing.
bool IsDrawnAsBox(const CComponentInstance& instance, ITavikView& view, int32_t factor) {
  const CBrixelonModel* model = view.GetModel();
  // The model's active path instance is exempt, whatever its size on the screen.
  if (model && model->GetActivePathInstance() == &instance) return false;
  const CBoundingBox3d bounds = instance.GetBounds();
  CBoundingBox3d screen;
  if (!bounds.IsEmpty()) {
    // A turned box can have its screen extreme at any corner, so all eight are projected; those
    // that fail to project are left out.
    for (int corner = 0; corner < 8; ++corner) {
      CPoint3d projected;
      if (view.ProjectToScreen(bounds.GetCorner(corner), projected)) screen.Add(projected);
    }
  }
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return false;
  const CViewDefinition::Viewport& viewport = camera->GetViewport();
  // A viewport of 1000 by 800 and a factor of 2 give 1000 * 2 * 0.05 = 100. An instance of 90 by
  // 60 is under the limit, but one of 120 by 10 is not, because both sides have to be smaller.
  const double limit = std::max(viewport.width, viewport.height) * static_cast<double>(factor) * kBoxDrawShare;
  // An empty range counts as zero, so an instance with empty bounds falls under any positive
  // limit.
  const double width = screen.x.IsEmpty() ? 0 : screen.x.GetLength();
  const double height = screen.y.IsEmpty() ? 0 : screen.y.GetLength();
  return width < limit && height < limit;
}

}  // namespace

void CComponentInstance::Draw(ITavikView& view) {
  if (!IsDisplayed(&view) || !definition_) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  const CRenderingOptions* options = view.GetRenderingOptions();
  const int32_t box_factor = view.GetBoxDrawFactor();
  if (box_factor != 0 && IsDrawnAsBox(*this, view, box_factor)) {
    ApplyDrawColor(view);
    // This shortcut uses the stored transformation, not the camera-facing one. It returns before
    // instance, material and layer are pushed, and without drawing axes.
    const TransformationPush frame(view, transformation_, true);
    view.DrawBox(definition_->GetBounds(), 1.0);
    return;
  }
  const InstanceState state(*this, view, /*with_material=*/true);
  {
    // The order of declarations matters: the winding reads the transformation pushed here. At the
    // end of the block the stipples go back first, then the winding, then the transformation.
    const TransformationPush frame(view, GetDrawTransformation(view), true);
    const WindingFromView winding(helper, view);
    // An optional lets the stipples change just for a hidden instance and still last to the end of
    // the block.
    std::optional<HiddenStipples> stipples;
    if (IsHiddenFlagSet()) stipples.emplace(helper);
    if (IsSelected() && !IsHiddenByContext(view, options)) {
      // The locked color wins over the highlight color. Without options the color already in force
      // is used.
      if (options) view.SetColor(IsLocked() ? options->GetLockedColor() : options->GetHighlightColor());
      definition_->DrawBoundingBox(view, kSelectionBoxPixels, kSelectionBoxWidth);
    }
    if (box_factor == 0) {
      definition_->Draw(view);
    } else if (!IsSelected()) {
      ApplyDrawColor(view);
      definition_->DrawBoundingBox(view, 0, 1.0);
    }
  }
  // The axes carry the instance's transformation themselves, so the block above had to pop it
  // first, or it would apply twice. Instance, material and layer are still pushed.
  DrawAxes(view);
}

void CComponentInstance::DrawAxes(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  const bool large = large_axes_;
  const bool wanted = (options && options->GetDisplayInstanceAxes()) || (large && IsSelected());
  if (!wanted || !view.IsDetailPass()) return;
  const CBrixelonModel* model = view.GetModel();
  // Axes appear just for instances directly inside the model's active entities, not for ones
  // nested deeper.
  if (!model || !GetParent() || model->GetActiveEntities() != GetParent()) return;
  // Declared before the axes, so that the temporary entity is both made and destroyed within the
  // guard's lifetime.
  const CUndoRecordingGuard unrecorded;
  CComponentCS axes(large ? kLargeAxesSize : kAxesSize, IsGlued(), /*depth_tested=*/!large, /*thick_lines=*/true,
                    large ? kLargeAxesThickness : CComponentCS::kDefaultThicknessFactor);
  axes.SetFromTransformation(transformation_);
  axes.SetSelected(IsSelected());
  axes.Draw(view);
}

// The box of a definition open for editing

void CComponentInstance::GetEditBox(CBoundingBox3d& box, ITavikView& view) const {
  // The caller must have pushed the definition's edit transform on the view, as DrawEditBox and
  // PickEditBox do, because the margin is measured through the view.
  box.SetEmpty();
  if (!definition_) return;
  definition_->GetAxesBounds(box);
  // The added point gives a definition of this kind a box even when its own bounds are empty.
  if (definition_->GetKind() == DefinitionKind::kComponent) box.Add(CPoint3d());
  // Converting 30 pixels to a length at the box's center keeps the margin about equally wide on
  // the screen at any zoom. An empty box has no center to measure at and stays empty.
  if (!box.IsEmpty()) box.InflateBy(view.GetPixelExtent(kEditBoxPixels, box.GetCenter()));
}

void CComponentInstance::DrawEditBox(ITavikView& view) const {
  if (view.GetDrawMode() == ViewDrawMode::kPick || !definition_) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  {
    const TransformationPush frame(view, definition_->GetEditTransform(), true);
    CBoundingBox3d box;
    GetEditBox(box, view);
    CPoint3d eye;
    if (const CViewDefinition* camera = view.GetCamera()) eye = camera->GetCamera().GetEye();
    // The box is in the definition's space, so the eye is brought there too before the hidden
    // edges are told from the visible ones.
    view.GetTransformation().Inverse().TransformPoint(eye);
    const bool lit = helper && helper->GetLighting();
    if (helper) {
      helper->SetLighting(false);
      helper->SetLineStipple(kEditBoxStipple);
    }
    view.DrawBoxWithHiddenEdges(box, eye, CColor(64, 64, 64, 255), CColor(192, 192, 192, 255), kEditBoxWidth);
    // Lighting comes back just if it was on; lit also implies a helper, so no null test is needed.
    if (lit) helper->SetLighting(true);
  }
  // The stipple ends at 0 and the color at black whatever they were before, so later drawing that
  // needs others must set them.
  if (helper) helper->SetLineStipple(0);
  view.SetColor(quillo::utils::kBlack);
}

bool CComponentInstance::PickEditBox(ITavikView& view, const CPoint2d& screen_point) const {
  if (!definition_) return false;
  const CTransformation& edit = definition_->GetEditTransform();
  CBoundingBox3d box;
  {
    const TransformationPush frame(view, edit, true);
    GetEditBox(box, view);
  }
  // The box is in the definition's space, so the ray is moved there by the inverse edit transform.
  // The range is open at both ends, which tests the whole line against the box.
  CLine3d ray = view.GetPickRay(screen_point);
  ray.Transform(edit.Inverse());
  CLineRange3d range(ray, /*unbounded_start=*/true, /*unbounded_end=*/true);
  return range.ClipToBox(box);
}

void CComponentInstance::DrawEditAxes(ITavikView& view) const {
  if (view.GetDrawMode() == ViewDrawMode::kPick || !definition_) return;
  if (definition_->GetKind() != DefinitionKind::kComponent) return;
  {
    const CUndoRecordingGuard unrecorded;
    CComponentCS axes(kEditAxesSize, IsGlued(), /*depth_tested=*/true, /*thick_lines=*/false,
                      CComponentCS::kDefaultThicknessFactor);
    // The axes receive the edit transform directly, so none is pushed on the view here.
    axes.SetFromTransformation(definition_->GetEditTransform());
    axes.Draw(view);
  }
  view.SetColor(quillo::utils::kBlack);
}
