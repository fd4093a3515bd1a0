/*
 * Keeps private copies of two sets of rendering options and writes their weighted mix into a third
 * set. The constructor makes the copies, Evaluate wraps them in a Blender and hands it one getter
 * after another, and each result goes out through the matching setter. Once Release has dropped
 * the copies, Evaluate leaves its argument untouched.
 */
#include "model/scenes/rendering_options_transition.h"

#include "model/entity/undo_recording.h"
#include "quillo/utils/color.h"
#include "quillo/utils/to_integer.h"

namespace {

/// Blends one value of both sides at t; the target side weighs t.
struct Blender {
  // References only, so a Blender must not outlive the two copies it reads.
  const CRenderingOptions& source;
  const CRenderingOptions& target;
  double t;

  template <typename Getter>
  CColor Color(Getter get) const {
    // The target goes in first because t is the weight of the target side.
    CColor blended;
    return CColor::Interpolate(blended, (target.*get)(), (source.*get)(), t);
  }
  template <typename Getter>
  double Number(Getter get) const {
    // With 10 at the source, 30 at the target and t = 0.25 this gives 7.5 + 7.5 = 15.
    return t * (target.*get)() + (1 - t) * (source.*get)();
  }
  template <typename Getter>
  bool Both(Getter get) const {
    return (source.*get)() && (target.*get)();
  }
};

}  // namespace

RenderingOptionsTransition::RenderingOptionsTransition(const CRenderingOptions& source,
                                                       const CRenderingOptions& target) {
  // Declared first so that it covers the allocations as well as both Assign calls.
  const CUndoRecordingGuard unrecorded;
  source_.reset(new CRenderingOptions);
  source_->Assign(source);
  target_.reset(new CRenderingOptions);
  target_->Assign(target);
}

void RenderingOptionsTransition::Release() {
  // Must exist before the resets, which destroy the copies.
  const CUndoRecordingGuard unrecorded;
  source_.reset();
  target_.reset();
}

void RenderingOptionsTransition::Evaluate(double t, CRenderingOptions& options) const {
  // After Release the pointers are null and the references below would have nothing to bind to.
  if (!source_ || !target_) return;
  using T = CRenderingOptions;
  const Blender blend{*source_, *target_, t};
  options.SetBackgroundColor(blend.Color(&T::GetBackgroundColor));
  options.SetFaceFrontColor(blend.Color(&T::GetFaceFrontColor));
  options.SetFaceBackColor(blend.Color(&T::GetFaceBackColor));
  options.SetForegroundColor(blend.Color(&T::GetForegroundColor));
  options.SetSectionActiveColor(blend.Color(&T::GetSectionActiveColor));
  options.SetSectionDefaultCutColor(blend.Color(&T::GetSectionDefaultCutColor));
  options.SetSectionInactiveColor(blend.Color(&T::GetSectionInactiveColor));
  options.SetTranslucentColor(blend.Color(&T::GetTranslucentColor));
  options.SetConstructionColor(blend.Color(&T::GetConstructionColor));
  // When either side has the horizon off, the options keep the sky and horizon colours they
  // already had; the switch itself is not written here.
  if (blend.Both(&T::GetDrawHorizon)) {
    options.SetSkyColor(blend.Color(&T::GetSkyColor));
    // One side with a stored colour is enough. If both still hold the default-constructed colour,
    // the horizon colour is not set at all.
    if (source_->GetStoredHorizonColor() != CColor() || target_->GetStoredHorizonColor() != CColor()) {
      options.SetHorizonColor(blend.Color(&T::GetHorizonColor));
    }
  }
  if (blend.Both(&T::GetDrawGround)) {
    options.SetGroundColor(blend.Color(&T::GetGroundColor));
    // The blend is a double while the setter takes a whole number.
    options.SetGroundTransparency(quillo::utils::ToInt32(blend.Number(&T::GetGroundTransparency)));
  }
  if (blend.Both(&T::GetDisplayFog)) {
    options.SetFogStartDist(blend.Number(&T::GetFogStartDist));
    options.SetFogEndDist(blend.Number(&T::GetFogEndDist));
    options.SetFogColor(blend.Color(&T::GetEffectiveFogColor));
  }
  if (blend.Both(&T::GetPhotoBehind)) options.SetPhotoBehindOpacity(blend.Number(&T::GetPhotoBehindOpacity));
  if (blend.Both(&T::GetPhotoOver)) options.SetPhotoOverOpacity(blend.Number(&T::GetPhotoOverOpacity));
}
