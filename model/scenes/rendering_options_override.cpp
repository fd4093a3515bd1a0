/*
 * Gives a model a temporary display for drawing and takes it back in the destructor. The
 * constructor copies the options before it changes them, then applies the flags in a fixed order.
 * Both ends switch undo recording off, but only the constructor blocks notifications, so the
 * restoring Assign announces the settings that change back.
 */
#include "model/scenes/rendering_options_override.h"

#include "model/document/brixelon_model.h"
#include "model/entity/selection_set.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr CColor kWhite(255, 255, 255, 255);
constexpr CColor kBlack(0, 0, 0, 255);

void PlainEdges(CRenderingOptions& options) {
  options.SetEdgeType(0);
  options.SetJitterEdges(false);
  options.SetDrawSilhouettes(false);
  options.SetExtendLines(false);
  options.SetDrawDepthQue(false);
  options.SetDrawLineEnds(false);
  options.SetDrawProfilesOnly(false);
  options.SetDrawHorizon(false);
  options.SetDrawGround(false);
  options.SetBackgroundColor(kWhite);
  options.SetForegroundColor(kBlack);
  options.SetDisplayWatermarks(false);
}

}  // namespace

RenderingOptionsOverride::RenderingOptionsOverride(CBrixelonModel* model, int32_t flags) : model_(model) {
  if (!model_ || !model_->GetRenderingOptions() || !model_->GetShadowInfo()) {
    // A null model_ marks the object as inert: the destructor returns at once, without touching
    // the empty saved_ or posting anything.
    model_ = nullptr;
    return;
  }
  const ScopedUndoRecording recording(false);
  const utils::CNotificationBlocker blocker;
  CShadowInfo& shadows = *model_->GetShadowInfo();
  CRenderingOptions& options = *model_->GetRenderingOptions();
  display_shadows_ = shadows.GetDisplayShadows();
  display_north_ = shadows.GetDisplayNorth();
  shadows.SetDisplayNorth(false);
  // The copy has no owner, so filling it announces nothing. It must be complete before the first
  // option changes below.
  saved_.reset(new CRenderingOptions);
  saved_->Assign(options);
  if (!(flags & kOverrideKeepAxes)) options.SetDisplayTavikAxes(false);
  // Comes after the hiding step, so showing the axes wins when both apply.
  if (flags & kOverrideShowAxes) options.SetDisplayTavikAxes(true);
  if (!(flags & kOverrideKeepSelection)) {
    options.SetDisplayInstanceAxes(false);
    options.SetShowViewName(false);
    options.SetDisplayFlag(2, false);
    model_->GetSelection().SetSelectedMarks(false);
  }
  if (flags & kOverridePlainEdges) PlainEdges(options);
  if (flags & kOverrideNoShadows) shadows.SetDisplayShadowsRaw(false);
  if (flags & kOverrideNoAnnotations) {
    options.SetDisplayText(false);
    options.SetDisplayDims(false);
  }
  // Compares the effective background: if that is already white, the foreground keeps its colour
  // too.
  if ((flags & kOverrideWhiteBackground) && options.GetBackgroundColor() != kWhite) {
    options.SetBackgroundColor(kWhite);
    options.SetForegroundColor(kBlack);
  }
  if (flags & kOverrideNoWatermarks) options.SetDisplayWatermarks(false);
  if (flags & kOverrideMarkSpare) options.SetSpareFlag(1, true);
}

RenderingOptionsOverride::~RenderingOptionsOverride() {
  if (!model_) return;
  {
    const ScopedUndoRecording recording(false);
    CShadowInfo& shadows = *model_->GetShadowInfo();
    shadows.SetDisplayNorth(display_north_);
    shadows.SetDisplayShadowsRaw(display_shadows_);
    model_->GetRenderingOptions()->Assign(*saved_);
    model_->GetSelection().SetSelectedMarks(true);
  }
  // Posted after the inner scope has closed, so receivers find the settings already restored.
  utils::PostNotification(kDisplayOverrideRestoreNotification, model_);
}
