#pragma once

#include "model/scenes/options_provider.h"

/// How the slideshow plays: whether it loops, and how long each scene is shown. Scenes read the current instance
/// through the class-wide accessors, which fall back on class-wide defaults while none is current.
class CSlideshowOptions : public COptionsProvider {
 public:
  CSlideshowOptions();
  CSlideshowOptions(const CSlideshowOptions& other);
  CSlideshowOptions& operator=(const CSlideshowOptions&) = delete;
  /// The current instance stops being current.
  ~CSlideshowOptions() override;

  quillo_ustring GetName() const override { return u"SlideshowOptions"; }
  int32_t GetKeyCount() const override { return 2; }
  quillo_ustring GetKeyName(int32_t index) const override;
  bool SetValue(const quillo_ustring& key, const CTypedValue& value) override;
  CTypedValue GetValue(const quillo_ustring& key) const override;
  bool IsKeyReadable(const quillo_ustring& /*key*/) const override { return true; }
  bool IsKeyWritable(const quillo_ustring& /*key*/) const override { return true; }
  /// Takes the class-wide defaults.
  void ResetToDefaults() override;
  std::unique_ptr<COptionsProvider> Clone() const override { return std::make_unique<CSlideshowOptions>(*this); }
  void RegisterAsCurrent() override { current_ = this; }

  bool IsLooping() const { return loop_slideshow_; }
  double GetOwnSlideTime() const { return slide_time_; }

  // The current instance's values, or else the class-wide defaults

  static CSlideshowOptions* GetCurrent() { return current_; }
  static bool GetLoopSlideshow();
  static double GetSlideTime();
  static void SetLoopSlideshow(bool loop);
  static void SetSlideTime(double seconds);
  /// Makes the current instance's values the defaults, here and in the prototype.
  static void SaveCurrentAsDefaults();

 private:
  static inline CSlideshowOptions* current_ = nullptr;
  static inline bool default_loop_slideshow_ = true;
  static inline double default_slide_time_ = 1.0;

  bool loop_slideshow_;
  double slide_time_;
};
