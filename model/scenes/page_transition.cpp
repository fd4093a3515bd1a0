/*
 * Moves a view from its present state to a target scene over a given time: camera, shadow time,
 * section planes, rendering options and watermarks. The constructor captures the start and end of
 * the parts that the target uses. Step(), called for each frame, starts the clock if needed, turns
 * elapsed time into a fraction for Interpolate(), and ends with Finish(), which sets the end state
 * and calls Stop(); after that it answers false. Stop() alone does not bring camera, shadows or
 * options to their end. The model and its shadows are looked up again through the view, which may
 * lack them.
 */
#include "model/scenes/page_transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/materials/watermark_transition.h"
#include "model/scenes/view_definition.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_manager.h"
#include "model/topology/section_transition.h"
#include "quillo/utils/to_integer.h"

namespace {

using quillo::utils::kSecondsPerDay;

CBrixelonModel* ModelOf(ITavikView* view) { return view ? view->GetModel() : nullptr; }

CShadowInfo* ShadowsOf(ITavikView* view) {
  CBrixelonModel* model = ModelOf(view);
  return model ? model->GetShadowInfo() : nullptr;
}

CRenderingOptions* OptionsOf(ITavikView* view) { return view ? view->GetRenderingOptions() : nullptr; }

/// A copy that nothing records.
EntityPtr<CShadowInfo> CopyOf(const CShadowInfo& shadows) {
  const CUndoRecordingGuard unrecorded;
  return EntityPtr<CShadowInfo>(new CShadowInfo(shadows));
}

/// The moment of that date and time of day, in the calendar in which shadow settings keep their times.
CLocalTime At(int year, int month, int day, int hour, int minute, int second) {
  return CLocalTime::FromUTC(year, month, day, hour, minute, second);
}

}  // namespace

// The target must not be null. A time that is not finite counts as 0, which makes the first Step()
// finish at once.
CPageTransition::CPageTransition(ITavikView* view, CViewPage* source, CViewPage* target, double seconds)
    : source_(source), target_(target), transition_time_(std::isfinite(seconds) ? seconds : 0) {
  camera_transition_ = target_->Uses(kSceneCamera);
  const CViewDefinition* definition = view ? view->GetCamera() : nullptr;
  target_->GetCameraForView(target_camera_, view);
  if (camera_transition_) {
    const CCamera current = definition ? definition->GetCamera() : target_camera_;
    camera_path_ = CCameraPath::Create(current, target_camera_);
  }
  SetUpShadows(view);
  SetUpSections(view);
  if (target_->Uses(kSceneRenderingOptions) && target_->GetRenderingOptions()) {
    if (const CRenderingOptions* options = OptionsOf(view)) {
      options_transition_ = std::make_unique<RenderingOptionsTransition>(*options, *target_->GetRenderingOptions());
    }
  }
  SetUpWatermarks(view);
}

CPageTransition::~CPageTransition() {
  {
    const CUndoRecordingGuard unrecorded;
    start_shadows_.reset();
    target_shadows_.reset();
  }
  section_transitions_.clear();
  options_transition_.reset();
  watermark_transition_.reset();
}

void CPageTransition::SetUpShadows(ITavikView* view) {
  CShadowInfo* scene_shadows = target_->GetShadowInfo();
  const CShadowInfo* current = ShadowsOf(view);
  if (!target_->Uses(kSceneShadowInfo) || !scene_shadows || !current) return;
  // The scene takes over the model's place, time zone and north angle, so that Finish(), which
  // puts the whole of target_shadows_ into the model, brings in no other site. For this the copies
  // have to come after these calls.
  scene_shadows->SetLocation(current->GetCountry(), current->GetCity(), current->GetLongitude(),
                             current->GetLatitude());
  scene_shadows->SetTZOffset(current->GetTZOffset());
  scene_shadows->SetNorthAngle(current->GetNorthAngle());
  start_shadows_ = CopyOf(*current);
  target_shadows_ = CopyOf(*scene_shadows);
  shadow_transition_ = true;
}

void CPageTransition::SetUpSections(ITavikView* view) {
  if (!target_->Uses(kSceneSectionPlanes)) return;
  // The cuts move with the planes unless the scene's own options hide them.
  const CRenderingOptions* scene_options =
      target_->Uses(kSceneRenderingOptions) ? target_->GetRenderingOptions() : nullptr;
  const bool cuts_shown = scene_options ? scene_options->GetDisplaySectionCuts() : true;
  const CBrixelonModel* model = ModelOf(view);
  std::vector<CSectionPlane*> active = model ? model->CollectActiveSectionPlanes() : std::vector<CSectionPlane*>();
  section_transitions_ = CreateSectionTransitions(std::move(active), target_->GetSectionPlanes(), view, cuts_shown);
}

void CPageTransition::SetUpWatermarks(ITavikView* view) {
  if (!target_->IsStyleUnmodified()) return;
  const CBrixelonModel* model = ModelOf(view);
  const CWatermarkManager* manager = model ? model->GetWatermarkManager() : nullptr;
  const std::vector<CWatermark*> from = manager ? manager->GetWatermarks() : std::vector<CWatermark*>();
  std::vector<CWatermark*> to;
  if (target_->GetStyle() && target_->Uses(kSceneRenderingOptions)) {
    target_->GetStyleWatermarks(to);
  } else {
    // The scene brings no watermarks of its own, so the present ones are also the goal.
    to = from;
  }
  watermark_transition_ = CWatermarkTransition::Create(from, to);
}

// The life of the transition

void CPageTransition::Start(ITavikView* view) {
  started_ = true;
  finished_ = false;
  fraction_ = 0;
  PostFrame(0);
  if (shadow_transition_) {
    MeasureShadowShift();
    if (CShadowInfo* shadows = ShadowsOf(view)) shadows->SetShadowTime(start_shadow_time_);
  }
  // The clock starts after the set-up, so the work above does not use up transition time.
  step_timer_.Restart();
  paused_time_ = 0;
  paused_ = false;
}

void CPageTransition::MeasureShadowShift() {
  start_shadow_time_ = start_shadows_->GetShadowTime();
  const std::tm from = start_shadow_time_.ToTm();
  const std::tm to = target_shadows_->GetShadowTime().ToTm();
  // Both dates are put in the start's year, so a difference in years plays no part. Days are
  // counted from noon to noon, which keeps the time of day out of them.
  const int year = from.tm_year + 1900;
  const CLocalTime at_target_time_of_day = At(year, from.tm_mon + 1, from.tm_mday, to.tm_hour, to.tm_min, to.tm_sec);
  const int64_t seconds = at_target_time_of_day.GetSeconds() - start_shadow_time_.GetSeconds();
  const int64_t days = (At(year, to.tm_mon + 1, to.tm_mday, 12, 0, 0).GetSeconds() -
                        At(year, from.tm_mon + 1, from.tm_mday, 12, 0, 0).GetSeconds()) /
                       kSecondsPerDay;
  seconds_to_add_ = static_cast<int32_t>(seconds);
  days_to_add_ = static_cast<int32_t>(days);
  // Across midnight the shorter way is by the clock alone.
  if (days_to_add_ == 1 && seconds_to_add_ < 0) {
    // From 23:00 on 1 June to 01:00 on 2 June the raw values are 1 day and -22 hours; they become
    // 0 days and +2 hours, so the clock does not run back through the whole day.
    days_to_add_ = 0;
    seconds_to_add_ += static_cast<int32_t>(kSecondsPerDay);
  } else if (days_to_add_ == -1 && seconds_to_add_ > 0) {
    days_to_add_ = 0;
    seconds_to_add_ -= static_cast<int32_t>(kSecondsPerDay);
  }
}

CLocalTime CPageTransition::ShadowTimeAt(double t) const {
  // Days and seconds are made whole separately, so the date moves in full days while the time of
  // day moves by seconds. With 4 days and 7200 seconds, t = 0.5 gives 2 days plus 3600 seconds.
  const int64_t days = quillo::utils::ToInt64(days_to_add_ * t);
  const int64_t seconds = quillo::utils::ToInt64(seconds_to_add_ * t);
  return start_shadow_time_.AddSeconds(days * kSecondsPerDay + seconds);
}

void CPageTransition::Interpolate(double t, ITavikView* view) {
  if (!started_) Start(view);
  if (camera_path_ && view) {
    CCamera camera = target_camera_;
    camera_path_->Evaluate(t, camera);
    view->SetViewCamera(camera, 0.0);
  }
  CShadowInfo* shadows = ShadowsOf(view);
  // Without a model and its shadow info nothing below runs, not even the frame notification; the
  // camera has already moved by then.
  if (!shadows) return;
  if (shadow_transition_) shadows->SetShadowTime(ShadowTimeAt(t));
  for (const std::unique_ptr<CSectionTransition>& section : section_transitions_) {
    section->Interpolate(t);
    if (!ShadowsOf(view)) return;
  }
  if (options_transition_) {
    if (CRenderingOptions* options = OptionsOf(view)) options_transition_->Evaluate(t, *options);
  }
  if (watermark_transition_) watermark_transition_->SetBlend(t, view);
  PostFrame(t);
}

void CPageTransition::Finish(ITavikView* view) {
  if (camera_transition_ && view) view->SetViewCamera(target_camera_, 0.0);
  // Replaces the shadow settings as a whole, not just the time. Shadows found through the view
  // imply that ModelOf(view) is not null.
  if (shadow_transition_ && ShadowsOf(view)) ModelOf(view)->SetShadowInfo(*target_shadows_);
  if (options_transition_) {
    if (CRenderingOptions* options = OptionsOf(view)) options_transition_->Evaluate(1.0, *options);
  }
  PostFrame(1.0);
  Stop();
}

void CPageTransition::Stop() {
  if (finished_) return;
  // Set before the loop, so a nested call to Stop() returns at once and nothing is finished twice.
  finished_ = true;
  for (const std::unique_ptr<CSectionTransition>& section : section_transitions_) section->Finish();
  if (watermark_transition_) {
    watermark_transition_->Clear();
    watermark_transition_.reset();
  }
}

void CPageTransition::Pause(bool pause) {
  if (pause) {
    pause_timer_.Restart();
    paused_ = true;
  } else if (paused_) {
    // The pause is counted on resuming; Step() and MeanFrameTime() subtract it, so a pause of 2 s
    // does not move the transition on.
    paused_time_ += pause_timer_.Elapsed();
    paused_ = false;
  }
}

int32_t CPageTransition::Release() {
  delete this;
  return 0;
}

double CPageTransition::MeanFrameTime(ITavikView* view) const {
  double frame_time = 0.04;
  if (frame_count_ > 0) {
    frame_time = (step_timer_.Elapsed() - paused_time_) / frame_count_;
  } else if (view) {
    frame_time = view->GetLastFrameTime();
  }
  return std::max(frame_time, kMinFrameTime);
}

bool CPageTransition::Step(ITavikView* view) {
  if (finished_) return false;
  double elapsed = 0;
  double frame_time = 0;
  if (frame_count_ > 0) {
    elapsed = step_timer_.Elapsed() - paused_time_;
    frame_time = elapsed / frame_count_;
  } else {
    // Interpolate() or Reapply() may have started the transition already, and it starts once.
    if (!started_) Start(view);
    frame_time = view ? view->GetLastFrameTime() : 0;
  }
  frame_time = std::max(frame_time, kMinFrameTime);
  if (elapsed + frame_time - transition_time_ > -0.001) {
    Finish(view);
  } else {
    // Moves by the share of the remaining time that one mean frame takes, applied to the remaining
    // fraction, which evens out uneven frames. With 1 s and steady frames of 0.25 s this gives
    // 0.25, then 0.25 + 0.25 / 0.75 * 0.75 = 0.5, then 0.75, and the fourth call finishes. The
    // test above keeps the divisor larger than frame_time, so the share stays below 1.
    fraction_ += frame_time / (transition_time_ - elapsed) * (1 - fraction_);
    Interpolate(fraction_, view);
  }
  ++frame_count_;
  if (view) {
    const double draw_time = view->GetLastDrawTime();
    view->WaitBeforeNextFrame(frame_count_ > 1 && draw_time < kMinFrameTime ? kMinFrameTime - draw_time : 0);
  }
  return true;
}

int32_t CPageTransition::GetFrameCount(ITavikView* view) const {
  // A transition of 2 s at a mean of 0.04 s a frame gives 50 frames.
  return quillo::utils::ToInt32(std::round(transition_time_ / MeanFrameTime(view)));
}

bool CPageTransition::DrawWatermarks(ITavikView* view, bool backgrounds) {
  if (watermark_transition_) watermark_transition_->Draw(view, backgrounds);
  // Tells whether the transition is still running, not whether anything was drawn.
  return !finished_;
}

void CPageTransition::PostFrame(double progress) const { CViewPage::PostFrameNotification(source_, target_, progress); }
