/*
 * Draws a component as the root of a scene, in the order in which its layers of drawing must build
 * up: faces, the photo on them, back edges, edges, then strokes and annotations. DrawScene reads
 * the pass and the draw mode from the view and picks the steps that apply. Small guard objects
 * change the state of the options, the helper and the view, and undo it when they go out of scope,
 * whichever way the function returns. The photo and back edge steps save and restore helper state
 * by hand.
 */
#include <array>
#include <cstdint>
#include <optional>

#include "model/annotations/drawing_helper.h"
#include "model/components/component.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/materials/background_image.h"
#include "model/scenes/npr_edge_settings.h"
#include "model/scenes/rendering_options.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;
constexpr int32_t kSortedTransparentPass = 2;
constexpr int32_t kShadowPass = 2;
// Runs of four set bits alternate with runs of four clear ones, which gives even dashes.
constexpr uint16_t kBackEdgeStipple = 0x0F0F;
/// The first spare flag of the options: the host suppresses the edges of the scene with it.
constexpr int kEdgesSuppressedFlag = 0;

/// Switches the Texture option off, without telling anybody, for as long as it lives.
class TextureOff {
 public:
  // Both the change and its undoing run under a notification blocker, so observers of the options
  // see neither.
  explicit TextureOff(CRenderingOptions* options) : options_(options) {
    if (!options_) return;
    const quillo::utils::CNotificationBlocker silent;
    was_on_ = options_->GetTexture();
    options_->SetTexture(false);
  }
  TextureOff(const TextureOff&) = delete;
  TextureOff& operator=(const TextureOff&) = delete;
  ~TextureOff() {
    if (!options_) return;
    const quillo::utils::CNotificationBlocker silent;
    options_->SetTexture(was_on_);
  }

 private:
  CRenderingOptions* options_;
  bool was_on_ = false;
};

/// Blends with source alpha while it lives, when asked to.
class AlphaBlending {
 public:
  // When blending is not wanted the helper is kept as null, which turns the destructor into a
  // no-op too.
  AlphaBlending(IDrawingHelper* helper, bool on) : helper_(on ? helper : nullptr) {
    if (!helper_) return;
    was_on_ = helper_->GetBlend();
    helper_->SetBlend(true);
    helper_->BlendFunc(kSourceAlpha, kOneMinusSourceAlpha);
  }
  AlphaBlending(const AlphaBlending&) = delete;
  AlphaBlending& operator=(const AlphaBlending&) = delete;
  ~AlphaBlending() {
    // Blending is switched off only if it was off before. The guard in DrawBackEdgePass can
    // therefore sit inside the one in DrawScene without ending the outer blending.
    if (helper_ && !was_on_) helper_->SetBlend(false);
  }

 private:
  IDrawingHelper* helper_;
  bool was_on_ = false;
};

/// Pushes a polygon offset while it lives, when asked to.
class OffsetPush {
 public:
  // The view is kept only when an offset was pushed, so pushes and pops stay paired.
  OffsetPush(ITavikView& view, bool on, double offset) : view_(on ? &view : nullptr) {
    if (view_) view_->PushPolygonOffset(offset, offset);
  }
  OffsetPush(const OffsetPush&) = delete;
  OffsetPush& operator=(const OffsetPush&) = delete;
  ~OffsetPush() {
    if (view_) view_->PopPolygonOffset();
  }

 private:
  ITavikView* view_;
};

}  // namespace

// In a detail pass that picks, for example, the photo step returns at once, the edges go to the
// item buffer instead of DrawEdgesRecursively, and no annotations are drawn.
void CComponent::DrawScene(ITavikView& view) {
  CRenderingOptions* options = view.GetRenderingOptions();
  IDrawingHelper* helper = view.GetDrawingHelper();
  const bool picking = view.GetDrawMode() == ViewDrawMode::kPick;
  const bool transparent =
      options && options->GetPassValue(CRenderingOptions::kTransparencyPass) == kSortedTransparentPass;
  const int32_t drawing_pass = options ? options->GetPassValue(CRenderingOptions::kDrawingPass) : 0;
  const bool edges_suppressed = options && options->GetSpareFlag(kEdgesSuppressedFlag);

  // An optional, because the guard must outlive the if statement and last to the end of the
  // function.
  std::optional<TextureOff> texture_off;
  if (picking) texture_off.emplace(options);
  const AlphaBlending blending(helper, transparent);
  // The offset stays pushed over Draw() and DrawPhotoOnFaces() alike. The photo step compares
  // depths for equality, so both must draw the faces with the same offset.
  const OffsetPush offset(view, !picking || view.IsEdgeItemPass(), 1.0);

  if (helper) helper->SetSceneFlag(true);
  Draw(view);
  DrawPhotoOnFaces(view);
  DrawBackEdgePass(view);
  // The edges follow the faces and the photo, which would otherwise be drawn over them.
  if (!edges_suppressed && view.IsDetailPass() && !picking && drawing_pass != kShadowPass) {
    DrawEdgesRecursively(view);
  }
  if (helper) helper->SetSceneFlag(false);

  if (edges_suppressed || !view.IsDetailPass()) {
    // Annotations are left to the passes that are not the sorted transparent one, so that they are
    // not drawn again there.
    if (!picking && !transparent) DrawAnnotations(view);
    return;
  }
  if (picking) {
    DrawEdgesItemBuffer(view);
    return;
  }
  // With an edge style set, the strokes are drawn here in the transparent pass alone.
  if (view.UsesStrokeTextures() && (!view.HasNprEdgeStyle() || transparent)) {
    if (quillo::NPREdgeSettings* strokes = view.GetNprEdgeSettings()) {
      strokes->SetDrawingStrokes(true);
      strokes->BeginDraw();
      DrawEdgesNPR(view);
      strokes->EndDraw();
      strokes->SetDrawingStrokes(false);
    }
  }
  if (!transparent) DrawAnnotations(view);
}

void CComponent::DrawBackEdgePass(ITavikView& view) {
  const CRenderingOptions* options = view.GetRenderingOptions();
  IDrawingHelper* helper = view.GetDrawingHelper();
  // The step needs both the back edge option and an edge pass; otherwise no state is touched.
  if (!options || !helper || !options->GetDrawBackEdges() || !options->IsEdgePassNeeded()) return;
  const bool lit = helper->GetLighting();
  const bool depth_tested = helper->GetDepthTest();
  const bool depth_written = helper->GetDepthWrite();
  const uint16_t stipple = helper->GetLineStipple();
  helper->SetLighting(false);
  // Without the depth test the edges behind faces show through, and without depth writes they do
  // not disturb what is drawn afterwards.
  helper->SetDepthTest(false);
  helper->SetDepthWrite(false);
  helper->SetLineWidth(1.0);
  helper->SetLineStipple(kBackEdgeStipple);
  {
    // The inner block ends the blending before the remaining state is put back.
    const AlphaBlending blending(helper, true);
    DrawBackEdges(view);
  }
  helper->SetLineStipple(stipple);
  helper->SetDepthWrite(depth_written);
  helper->SetDepthTest(depth_tested);
  helper->SetLighting(lit);
}

// Relies on the depth buffer that Draw() has just filled, so it must come after it. It works in
// two passes: the faces mark their visible pixels in the stencil, then the photo is drawn where a
// mark stands.
void CComponent::DrawPhotoOnFaces(ITavikView& view) {
  const CBrixelonModel* model = GetModel();
  const CRenderingOptions* options = model ? model->GetRenderingOptions() : nullptr;
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!options || !helper || view.GetDrawMode() == ViewDrawMode::kPick) return;
  if (options->GetPassValue(CRenderingOptions::kTransparencyPass) == kSortedTransparentPass) return;
  CBackgroundImage* photo = model->GetBackgroundImage();
  if (!options->GetPhotoOver() || !photo) return;

  // The state is read before the first change, so that the block at the end can restore it.
  const std::array<bool, 4> color_mask = helper->GetColorMask();
  const bool depth_written = helper->GetDepthWrite();
  const bool depth_tested = helper->GetDepthTest();
  const int32_t depth_func = helper->GetDepthFunc();
  const bool stencil_tested = helper->IsStencilTestEnabled();
  int32_t stencil_func = 0;
  int32_t stencil_reference = 0;
  uint32_t stencil_mask = 0;
  helper->GetStencilFunc(stencil_func, stencil_reference, stencil_mask);

  // Mark the pixels of the visible faces, then draw the photo on them alone.
  helper->SetColorMask({false, false, false, false});
  helper->SetDepthWrite(false);
  helper->SetDepthTest(true);
  // Equality lets through the fragments whose depth is already in the buffer, that is, the nearest
  // surfaces. Faces hidden behind others fail and leave no mark.
  helper->SetDepthFunc(IDrawingHelper::kEqual);
  helper->EnableStencilTest(true);
  helper->SetStencilFunc(IDrawingHelper::kAlways, 1, 1);
  // The stencil value is replaced by the reference 1 where the depth test passes, and kept where
  // it fails.
  helper->SetStencilOp(IDrawingHelper::kKeep, IDrawingHelper::kKeep, IDrawingHelper::kReplace);
  DrawFacesRecursively(view);
  helper->SetColorMask({true, true, true, true});
  // The photo now passes the stencil test where the mark is 1, and the keep operations leave the
  // marks unchanged while it draws.
  helper->SetStencilFunc(IDrawingHelper::kEqual, 1, 1);
  helper->SetStencilOp(IDrawingHelper::kKeep, IDrawingHelper::kKeep, IDrawingHelper::kKeep);
  photo->Draw(view, true, false, true);

  helper->SetStencilFunc(stencil_func, stencil_reference, stencil_mask);
  helper->EnableStencilTest(stencil_tested);
  helper->SetDepthFunc(depth_func);
  helper->SetDepthTest(depth_tested);
  helper->SetDepthWrite(depth_written);
  helper->SetColorMask(color_mask);
}
