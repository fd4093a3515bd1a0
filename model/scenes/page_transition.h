#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/scenes/animation.h"
#include "model/scenes/camera.h"
#include "model/scenes/camera_path.h"
#include "model/scenes/high_res_timer.h"
#include "model/scenes/rendering_options_transition.h"
#include "model/scenes/shadow_info.h"
#include "quillo/utils/local_time.h"

class CSectionTransition;
class CViewPage;
class CWatermarkTransition;

/// The animated move from one scene into another. Over the transition time it carries the view's camera along a camera
/// path, the model's shadow time towards the scene's, the active sections towards the scene's, the view's rendering
/// options towards the scene's, and fades the watermarks from the old set to the new, as far as the scene remembers
/// each. The host steps it once per frame; each step moves the fraction t by the share of what remains that one more
/// frame takes of the remaining time, so the animation keeps to its time whatever the frame rate. It ends on the
/// scene's own camera, shadows and options.
class CPageTransition : public IAnimation {
 public:
  /// No frame counts as shorter than this, in seconds.
  static constexpr double kMinFrameTime = 0.04;

  /// Gives the scene's shadow settings the model's place, zone and north for good, so that only the time moves. A time
  /// that is not finite counts as 0, so that the first step finishes.
  CPageTransition(ITavikView* view, CViewPage* source, CViewPage* target, double seconds);
  ~CPageTransition() override;

  bool Step(ITavikView* view) override;
  /// Gives the section planes their own planes back, and lets go of the watermarks that the transition faded.
  void Stop() override;
  void Pause(bool pause) override;
  int32_t Release() override;

  /// Begins at t = 0; the first Step() or Interpolate() does it.
  void Start(ITavikView* view);
  /// Sets everything that moves to its state at t. A view without a model, or a model without shadow settings, ends
  /// this after the camera, so that nothing else moves in that frame.
  void Interpolate(double t, ITavikView* view);
  /// Puts everything into its final state, then stops.
  void Finish(ITavikView* view);
  /// Interpolate() at the current fraction.
  void Reapply(ITavikView* view) { Interpolate(fraction_, view); }
  /// Draws the fading watermarks of one section: the backgrounds, or else the overlays. True while not finished.
  bool DrawWatermarks(ITavikView* view, bool backgrounds);

  /// How many frames the whole transition takes at the frame time measured so far, or else the view's; the lowest
  /// 32-bit integer when that does not fit.
  int32_t GetFrameCount(ITavikView* view) const;
  /// The model's shadow time at t: whole days and whole seconds of the way, each taken by its share.
  CLocalTime ShadowTimeAt(double t) const;

  bool IsStarted() const { return started_; }
  bool IsFinished() const { return finished_; }
  bool IsPaused() const { return paused_; }
  /// The current fraction, from 0 to 1.
  double GetFraction() const { return fraction_; }
  int32_t GetStepCount() const { return frame_count_; }
  double GetPausedTime() const { return paused_time_; }
  double GetTransitionTime() const { return transition_time_; }
  CViewPage* GetSource() const { return source_; }
  CViewPage* GetTarget() const { return target_; }
  /// Null without a camera transition.
  const CCameraPath* GetCameraPath() const { return camera_path_.get(); }
  const CCamera& GetTargetCamera() const { return target_camera_; }
  bool HasShadowTransition() const { return shadow_transition_; }
  int32_t GetDaysToAdd() const { return days_to_add_; }
  int32_t GetSecondsToAdd() const { return seconds_to_add_; }
  const std::vector<std::unique_ptr<CSectionTransition>>& GetSectionTransitions() const { return section_transitions_; }
  const RenderingOptionsTransition* GetRenderingOptionsTransition() const { return options_transition_.get(); }
  const CWatermarkTransition* GetWatermarkTransition() const { return watermark_transition_.get(); }

 private:
  void SetUpShadows(ITavikView* view);
  void SetUpSections(ITavikView* view);
  void SetUpWatermarks(ITavikView* view);
  /// How far the shadow time moves: days between the dates, and seconds between the times of day.
  void MeasureShadowShift();
  /// The frame time measured so far, or else the view's, at least kMinFrameTime.
  double MeanFrameTime(ITavikView* view) const;
  void PostFrame(double progress) const;

  CViewPage* source_;
  CViewPage* target_;
  bool started_ = false;
  EntityPtr<CShadowInfo> start_shadows_;
  EntityPtr<CShadowInfo> target_shadows_;
  bool camera_transition_ = false;
  bool shadow_transition_ = false;
  double transition_time_;
  CHighResTimer step_timer_;
  CHighResTimer pause_timer_;
  double paused_time_ = 0;
  bool paused_ = false;
  int32_t frame_count_ = 0;
  bool finished_ = false;
  double fraction_ = 0;
  std::unique_ptr<CCameraPath> camera_path_;
  CCamera target_camera_;
  CLocalTime start_shadow_time_;
  int32_t seconds_to_add_ = 0;
  int32_t days_to_add_ = 0;
  std::vector<std::unique_ptr<CSectionTransition>> section_transitions_;
  std::unique_ptr<RenderingOptionsTransition> options_transition_;
  std::unique_ptr<CWatermarkTransition> watermark_transition_;
};
