/*
 * Holds two options, reached by key through the provider interface and by static accessors. Each
 * new instance starts from the class-wide defaults, and RegisterAsCurrent() picks the one that the
 * static methods read and write. While none is current they work on the defaults instead, so a
 * value set then becomes the starting value of later instances. SetValue() posts a change; the
 * static setters do not.
 */
#include "model/scenes/page_options.h"

#include <algorithm>

#include "model/document/options_manager.h"

namespace {

const quillo_ustring kShowTransition(u"ShowTransition");
const quillo_ustring kTransitionTime(u"TransitionTime");

}  // namespace

CPageOptions::CPageOptions() : show_transition_(default_show_transition_), transition_time_(default_transition_time_) {}

CPageOptions::CPageOptions(const CPageOptions& other)
    : COptionsProvider(other), show_transition_(other.show_transition_), transition_time_(other.transition_time_) {}

CPageOptions::~CPageOptions() {
  // Other instances, such as clones that were never registered, leave the pointer alone.
  if (current_ == this) current_ = nullptr;
}

quillo_ustring CPageOptions::GetKeyName(int32_t index) const {
  if (index == 0) return kShowTransition;
  if (index == 1) return kTransitionTime;
  return {};
}

bool CPageOptions::SetValue(const quillo_ustring& key, const CTypedValue& value) {
  if (key == kShowTransition) {
    bool on = false;
    // A failed conversion returns before anything is stored or posted.
    if (!ToFlag(value, on)) return false;
    show_transition_ = on;
  } else if (key == kTransitionTime) {
    double seconds = 0;
    if (!value.TryGetDouble(seconds)) return false;
    transition_time_ = seconds;
  } else {
    return false;
  }
  PostChanged(key);
  return true;
}

CTypedValue CPageOptions::GetValue(const quillo_ustring& key) const {
  if (key == kShowTransition) return CTypedValue(show_transition_);
  if (key == kTransitionTime) return CTypedValue(transition_time_);
  return {};
}

void CPageOptions::ResetToDefaults() {
  show_transition_ = default_show_transition_;
  transition_time_ = default_transition_time_;
}

bool CPageOptions::GetShowTransition() { return current_ ? current_->show_transition_ : default_show_transition_; }

double CPageOptions::GetTransitionTime() { return current_ ? current_->transition_time_ : default_transition_time_; }

void CPageOptions::SetShowTransition(bool show) {
  (current_ ? current_->show_transition_ : default_show_transition_) = show;
}

void CPageOptions::SetTransitionTime(double seconds) {
  (current_ ? current_->transition_time_ : default_transition_time_) = std::max(seconds, 0.0);
}

void CPageOptions::SaveCurrentAsDefaults() {
  if (!current_) return;
  // New instances and ResetToDefaults() read these defaults, so both follow the saved values from
  // here on.
  default_show_transition_ = current_->show_transition_;
  default_transition_time_ = current_->transition_time_;
  COptionsManager::CopyToGlobal(*current_);
}
