#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/db_listener.h"
#include "model/entity/entity.h"
#include "model/scenes/animation.h"
#include "model/scenes/tab_info.h"
#include "quillo/utils/ustring.h"

class CPageList;

/// Posted with the scene, unless scene notifications are suppressed.
inline constexpr char kActivatePageNotification[] = "Activate Page";

/// A stored view of a model, with a name and a description. The scene list gives it its model and its parent.
class CBrixelonPage : public CEntity, public CDBListener, public ITabInfo {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CBrixelonPage() = default;
  CBrixelonPage(const quillo_ustring& name, const quillo_ustring& description);
  /// Takes name, description and model; the copy is registered nowhere.
  CBrixelonPage(const CBrixelonPage& other);
  CBrixelonPage& operator=(const CBrixelonPage&) = delete;
  /// Stops listening to the model's undo manager.
  ~CBrixelonPage() override;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CBrixelonPage>(*this); }
  /// Also exchanges name and description.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override { return model_; }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kBrixelonPage; }

  /// Makes the scene the model's; a scene that listens to its model registers with the model's undo manager.
  void SetModel(CBrixelonModel* model);
  const quillo_ustring& GetName() const { return name_; }
  const quillo_ustring& GetDescription() const { return description_; }
  void SetName(const quillo_ustring& name) { SetField(name_, name); }
  void SetDescription(const quillo_ustring& description) { SetField(description_, description); }

  /// Posts kActivatePageNotification.
  void Activate() { Activate(nullptr); }
  /// The view, which may be null, is the one that the scene is to show in.
  virtual void Activate(ITavikView* view);
  /// The animation that moves the view from the given scene into this one; none for a plain scene.
  virtual AnimationPtr CreateTransition(ITavikView* /*view*/, CBrixelonPage* /*from*/) { return nullptr; }
  virtual bool IsInSlideshow() const { return true; }
  /// Whether the scene registers as a listener of its model's undo manager.
  virtual bool ListensToModel() const { return false; }

  /// A scene listens only while it is in its model.
  void OnRemove() override { StopListening(); }
  void OnRestore() override { SetModel(model_); }
  /// The undo manager goes with its model.
  void OnModelDestroyed(CBrixelonModel* model) override;

  quillo_ustring GetTabName() override { return name_; }
  quillo_ustring GetTabTooltip() override { return description_.IsEmpty() ? name_ : description_; }

  /// The scene's parent when that is a scene list, else its model's; may be null.
  static CPageList* GetPageList(const CBrixelonPage* scene);
  static void SelectInList(CBrixelonPage* scene);
  /// -1 without a model or a list.
  static int32_t IndexInList(const CBrixelonPage* scene);

  /// Switches "Activate Page" and "Page Notification" off or on, and returns the former setting.
  static bool SuppressNotifications(bool suppress);
  static bool AreNotificationsSuppressed() { return notifications_suppressed_; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  static inline bool notifications_suppressed_ = false;

  void StopListening();

  quillo_ustring name_;
  quillo_ustring description_;
  CBrixelonModel* model_ = nullptr;
  /// The undo manager that the scene listens to.
  CUndoManager* listened_to_ = nullptr;
};
