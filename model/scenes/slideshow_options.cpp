/*
 * Keeps the looping flag and the scene time in each instance and once more as class-wide defaults.
 * The static accessors use the current instance if there is one and the defaults otherwise, so
 * callers need no null check. SetValue and GetValue reach the same two fields by key.
 */
#include "model/scenes/slideshow_options.h"

#include "model/document/options_manager.h"

namespace {

const quillo_ustring kLoopSlideshow(u"LoopSlideshow");
const quillo_ustring kSlideTime(u"SlideTime");

}  // namespace

CSlideshowOptions::CSlideshowOptions() : loop_slideshow_(default_loop_slideshow_), slide_time_(default_slide_time_) {}

// The copy never becomes current by itself; that takes RegisterAsCurrent().
CSlideshowOptions::CSlideshowOptions(const CSlideshowOptions& other)
    : COptionsProvider(other), loop_slideshow_(other.loop_slideshow_), slide_time_(other.slide_time_) {}

CSlideshowOptions::~CSlideshowOptions() {
  // Without this the static accessors would follow a dangling pointer. Destroying a clone that is
  // not current leaves the registration alone.
  if (current_ == this) current_ = nullptr;
}

quillo_ustring CSlideshowOptions::GetKeyName(int32_t index) const {
  if (index == 0) return kLoopSlideshow;
  if (index == 1) return kSlideTime;
  return {};
}

bool CSlideshowOptions::SetValue(const quillo_ustring& key, const CTypedValue& value) {
  if (key == kLoopSlideshow) {
    bool on = false;
    if (!ToFlag(value, on)) return false;
    loop_slideshow_ = on;
  } else if (key == kSlideTime) {
    double seconds = 0;
    if (!value.TryGetDouble(seconds)) return false;
    slide_time_ = seconds;
  } else {
    return false;
  }
  // An unknown key or a failed conversion has returned by now, so a notice always follows a stored
  // value.
  PostChanged(key);
  return true;
}

CTypedValue CSlideshowOptions::GetValue(const quillo_ustring& key) const {
  if (key == kLoopSlideshow) return CTypedValue(loop_slideshow_);
  if (key == kSlideTime) return CTypedValue(slide_time_);
  return {};
}

void CSlideshowOptions::ResetToDefaults() {
  loop_slideshow_ = default_loop_slideshow_;
  slide_time_ = default_slide_time_;
}

bool CSlideshowOptions::GetLoopSlideshow() { return current_ ? current_->loop_slideshow_ : default_loop_slideshow_; }

double CSlideshowOptions::GetSlideTime() { return current_ ? current_->slide_time_ : default_slide_time_; }

void CSlideshowOptions::SetLoopSlideshow(bool loop) {
  (current_ ? current_->loop_slideshow_ : default_loop_slideshow_) = loop;
}

void CSlideshowOptions::SetSlideTime(double seconds) {
  (current_ ? current_->slide_time_ : default_slide_time_) = seconds;
}

void CSlideshowOptions::SaveCurrentAsDefaults() {
  // With no current instance the setters have already written to the defaults.
  if (!current_) return;
  default_loop_slideshow_ = current_->loop_slideshow_;
  default_slide_time_ = current_->slide_time_;
  COptionsManager::CopyToGlobal(*current_);
}
