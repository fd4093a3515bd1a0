#pragma once

class CBackReferenceMap;
class CBrixelonModel;

/// Posted with a ModelSwitch whenever the current model changes.
inline constexpr char kModelSwitchedNotification[] = "ModelSwitchedNotification";

struct ModelSwitch {
  CBrixelonModel* former;
  CBrixelonModel* current;
};

namespace document_detail {
inline CBrixelonModel* current_model = nullptr;
}  // namespace document_detail

/// The model that new and changing entities take to be theirs; may be null.
inline CBrixelonModel* GetCurrentModel() { return document_detail::current_model; }

/// Gives the former current model. The new one's undo manager, if it has one, becomes the current undo manager.
CBrixelonModel* SetCurrentModel(CBrixelonModel* model);

/// Makes a model, or none, the current one until the end of the scope.
class [[nodiscard]] CurrentModelGuard {
 public:
  explicit CurrentModelGuard(CBrixelonModel* model) : former_(SetCurrentModel(model)) {}
  CurrentModelGuard(const CurrentModelGuard&) = delete;
  CurrentModelGuard& operator=(const CurrentModelGuard&) = delete;
  ~CurrentModelGuard();

  /// Switches back before the scope ends.
  void RestoreCurrentModel() { SetCurrentModel(former_); }

 private:
  CBrixelonModel* former_;
};

// What entities need of the current model, so that they can do without its header.
bool HoldsNotifications(const CBrixelonModel& model);
CBackReferenceMap& BackReferencesOf(CBrixelonModel& model);
