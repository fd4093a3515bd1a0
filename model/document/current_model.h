#pragma once

#include <absl/functional/function_ref.h>

class CBackReferenceMap;
class CBrixelonModel;
class CUndoManager;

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

/// Makes a model, or none, the current one until the end of the scope. When the switch made the model's undo manager
/// the current one, and it still is, the former current undo manager comes back with the former model.
class [[nodiscard]] CurrentModelGuard {
 public:
  explicit CurrentModelGuard(CBrixelonModel* model);
  CurrentModelGuard(const CurrentModelGuard&) = delete;
  CurrentModelGuard& operator=(const CurrentModelGuard&) = delete;
  ~CurrentModelGuard();

  /// Switches back before the scope ends.
  void RestoreCurrentModel();

 private:
  CUndoManager* former_undo_manager_;
  CBrixelonModel* former_;
  CUndoManager* switched_undo_manager_;
};

// What entities need of the current model, so that they can do without its header.
bool HoldsNotifications(const CBrixelonModel& model);
CBackReferenceMap& BackReferencesOf(CBrixelonModel& model);
CBackReferenceMap* FindBackReferencesOf(const CBrixelonModel& model);
/// The back references of every model, for an entity that belongs to none: an element taken out of its component to
/// be erased is still listed in the map of the model that it left.
void ForEveryBackReferenceMap(absl::FunctionRef<void(CBackReferenceMap&)> visit);
