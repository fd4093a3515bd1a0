/*
 * Takes over a view's drawing helper for stroke drawing and hands it back. BeginDraw() saves
 * blending, int state, depth test and lighting before it changes them, and EndDraw() restores from
 * those copies, so the two have to pair up; begun_ turns a repeated or unmatched call into a
 * no-op. The view is held by a plain pointer and must stay alive until Detach().
 */
#include "model/scenes/npr_edge_settings.h"

#include "model/annotations/drawing_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/style.h"
#include "model/scenes/view_definition.h"

namespace quillo {
namespace {

constexpr int32_t kOne = 1;
constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;

}  // namespace

// Defined here, where NPREdge is a complete type; the header only declares it, which is too little
// to destroy strokes_.
NPREdgeSettings::~NPREdgeSettings() = default;

void NPREdgeSettings::Attach(ITavikView& view) {
  view_ = &view;
  strokes_ = nullptr;
  saved_blend_ = false;
  saved_int_state_ = 0;
  saved_depth_test_ = false;
  saved_lighting_ = false;
  drawing_strokes_ = false;
  begun_ = false;
}

void NPREdgeSettings::Detach() {
  if (!view_) return;
  // Needs view_ to reach the helper, so it runs before the pointer is dropped.
  EndDraw();
  view_ = nullptr;
  strokes_ = nullptr;
  drawing_strokes_ = false;
}

void NPREdgeSettings::BeginDraw() {
  if (begun_ || !view_) return;
  IDrawingHelper* helper = view_->GetDrawingHelper();
  if (!helper) return;
  saved_blend_ = helper->GetBlend();
  saved_int_state_ = helper->GetIntState();
  saved_depth_test_ = helper->GetDepthTest();
  saved_lighting_ = helper->GetLighting();

  // Strokes are drawn in window pixels.
  helper->SetTexturing(true);
  helper->LoadIdentity(IDrawingHelper::kTexture);
  helper->PushMatrix(IDrawingHelper::kModelView);
  helper->LoadIdentity(IDrawingHelper::kModelView);
  helper->PushMatrix(IDrawingHelper::kProjection);
  helper->LoadIdentity(IDrawingHelper::kProjection);
  const CViewDefinition* definition = view_->GetCamera();
  const CViewDefinition::Viewport viewport = definition ? definition->GetViewport() : CViewDefinition::Viewport();
  // One unit is one pixel: a viewport at x 10 that is 800 wide spans 10 to 810.
  helper->Ortho(IDrawingHelper::kProjection, viewport.x, viewport.x + viewport.width, viewport.y,
                viewport.y + viewport.height, -1, 1);
  helper->SetDepthTest(false);
  helper->SetIntState(0);
  helper->SetBlend(true);
  helper->BlendFuncSeparate(kSourceAlpha, kOneMinusSourceAlpha, kSourceAlpha, kOne);
  helper->SetLighting(false);

  const CBxmStyle* style = view_->GetCurrentStyle();
  strokes_ = style ? style->GetStyle().GetNPREdge() : nullptr;
  if (strokes_) strokes_->CreateTextures(*helper);
  begun_ = true;
}

void NPREdgeSettings::EndDraw() {
  if (!begun_ || !view_) return;
  begun_ = false;
  IDrawingHelper* helper = view_->GetDrawingHelper();
  if (!helper) return;
  if (!saved_blend_) helper->SetBlend(false);
  if (saved_depth_test_) helper->SetDepthTest(true);
  if (saved_int_state_ != 0) helper->SetIntState(saved_int_state_);
  if (saved_lighting_) helper->SetLighting(true);
  helper->SetTexturing(false);
  // Popped in the reverse of the push order.
  helper->PopMatrix(IDrawingHelper::kProjection);
  helper->PopMatrix(IDrawingHelper::kModelView);
}

}  // namespace quillo
