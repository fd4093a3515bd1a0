#pragma once

#include "model/scenes/options_provider.h"

/// How scenes change into one another: whether a transition is shown, and how long it takes. Scenes read the current
/// instance through the class-wide accessors, which fall back on class-wide defaults while none is current.
class CPageOptions : public COptionsProvider {
 public:
  CPageOptions();
  CPageOptions(const CPageOptions& other);
  CPageOptions& operator=(const CPageOptions&) = delete;
  /// The current instance stops being current.
  ~CPageOptions() override;

  quillo_ustring GetName() const override { return u"PageOptions"; }
  int32_t GetKeyCount() const override { return 2; }
  quillo_ustring GetKeyName(int32_t index) const override;
  bool SetValue(const quillo_ustring& key, const CTypedValue& value) override;
  CTypedValue GetValue(const quillo_ustring& key) const override;
  bool IsKeyReadable(const quillo_ustring& /*key*/) const override { return true; }
  bool IsKeyWritable(const quillo_ustring& /*key*/) const override { return true; }
  /// Takes the class-wide defaults.
  void ResetToDefaults() override;
  std::unique_ptr<COptionsProvider> Clone() const override { return std::make_unique<CPageOptions>(*this); }
  void RegisterAsCurrent() override { current_ = this; }

  bool IsTransitionShown() const { return show_transition_; }
  double GetOwnTransitionTime() const { return transition_time_; }

  // The current instance's values, or else the class-wide defaults

  static CPageOptions* GetCurrent() { return current_; }
  static bool GetShowTransition();
  static double GetTransitionTime();
  static void SetShowTransition(bool show);
  /// Takes no time below 0.
  static void SetTransitionTime(double seconds);
  /// Makes the current instance's values the defaults, here and in the prototype.
  static void SaveCurrentAsDefaults();

 private:
  static inline CPageOptions* current_ = nullptr;
  static inline bool default_show_transition_ = true;
  static inline double default_transition_time_ = 1.5;

  bool show_transition_;
  double transition_time_;
};
