#pragma once

#include "quillo/utils/ustring.h"

/// The host's progress display, which a caller may hand to long work. Nothing inside the library supplies one.
class IProgressReporter {
 public:
  virtual ~IProgressReporter() = default;
  virtual bool IsCancelled() = 0;
  virtual void SetPosition(double position) = 0;
  /// The amount of one step.
  virtual void SetProgress(double amount) = 0;
  virtual void Step() = 0;
  virtual void SetMessage(const quillo_ustring& message) = 0;
};
