#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/document/current_model.h"
#include "tests/support/model/model_test.h"

/// What is current while a model's objects are used: the model itself, as a host with one model has it, another
/// model, or none, as after the release of the model that was current.
enum class CurrentWhileUsed { kTheModel, kAnotherModel, kNoModel };

inline const CurrentWhileUsed kEveryCurrent[] = {CurrentWhileUsed::kTheModel, CurrentWhileUsed::kAnotherModel,
                                                 CurrentWhileUsed::kNoModel};

inline std::string NameOf(const testing::TestParamInfo<CurrentWhileUsed>& info) {
  switch (info.param) {
    case CurrentWhileUsed::kTheModel:
      return "TheModelCurrent";
    case CurrentWhileUsed::kAnotherModel:
      return "AnotherModelCurrent";
    case CurrentWhileUsed::kNoModel:
      return "NoModelCurrent";
  }
  return "Unknown";
}

/// Makes the chosen one current in place of `model` until the end of the scope, or until Restore().
class ScopedCurrentWhileUsed {
 public:
  ScopedCurrentWhileUsed(CurrentWhileUsed current, CBrixelonModel& model) {
    if (current == CurrentWhileUsed::kAnotherModel) other_ = NewModel();
    guard_.emplace(current == CurrentWhileUsed::kTheModel ? &model : other_.get());
  }

  /// Makes the former current model current again.
  void Restore() { guard_.reset(); }

 private:
  ModelPtr other_;
  std::optional<CurrentModelGuard> guard_;
};
