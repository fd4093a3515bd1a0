/*
 * Holds a stored view's name and description and its link to a model, and keeps its registration
 * with the model's undo manager in step with that link. SetModel() registers when the class asks
 * for it, and removal and destruction unregister, with listened_to_ as the record of where the
 * scene is registered. The archive gets the name and description; the model is set from outside.
 */
#include "model/scenes/brixelon_page.h"

#include "model/document/brixelon_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/validity_check.h"
#include "model/scenes/page_list.h"
#include "quillo/mfc/archive.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CBrixelonPage::kClass =
    CRuntimeClass::Persistent<CBrixelonPage, CEntity>("CBrixelonPage", ClassSchemas::Always(1));

CBrixelonPage::CBrixelonPage(const quillo_ustring& name, const quillo_ustring& description)
    : name_(name), description_(description) {}

CBrixelonPage::CBrixelonPage(const CBrixelonPage& other)
    : CEntity(other),
      CDBListener(other),
      ITabInfo(other),
      name_(other.name_),
      description_(other.description_),
      model_(other.model_) {}

CBrixelonPage::~CBrixelonPage() { StopListening(); }

void CBrixelonPage::StopListening() {
  if (listened_to_) listened_to_->RemoveListener(this);
  listened_to_ = nullptr;
}

void CBrixelonPage::OnModelDestroyed(CBrixelonModel* model) {
  // The pointer is dropped without RemoveListener(), because a later StopListening() would
  // otherwise call into a manager that is gone.
  if (model == model_) listened_to_ = nullptr;
}

void CBrixelonPage::Swap(CEntity& other) {
  CEntity::Swap(other);
  // model_ and listened_to_ stay where they are. The manager knows its listener by address, so an
  // exchanged pointer would make each object unregister from the other's manager.
  auto& that = static_cast<CBrixelonPage&>(other);
  std::swap(name_, that.name_);
  std::swap(description_, that.description_);
}

void CBrixelonPage::SetModel(CBrixelonModel* model) {
  model_ = model;
  if (!ListensToModel() || !model) return;
  CUndoManager* manager = model->GetUndoManager();
  // OnRestore() sets the same model again, and this test keeps the scene from registering twice.
  if (!manager || manager == listened_to_) return;
  StopListening();
  manager->AddListener(this);
  listened_to_ = manager;
}

void CBrixelonPage::Activate(ITavikView* /*view*/) {
  if (!notifications_suppressed_) utils::PostNotification(kActivatePageNotification, this);
}

CPageList* CBrixelonPage::GetPageList(const CBrixelonPage* scene) {
  if (!scene) return nullptr;
  if (auto* list = DynamicDownCast<CPageList>(scene->GetParent())) return list;
  return scene->model_ ? scene->model_->GetPageList() : nullptr;
}

void CBrixelonPage::SelectInList(CBrixelonPage* scene) {
  if (CPageList* list = GetPageList(scene)) list->SetSelectedPage(scene);
}

int32_t CBrixelonPage::IndexInList(const CBrixelonPage* scene) {
  // A scene without a model gives -1 even when its parent is a list.
  if (!scene || !scene->model_) return -1;
  const CPageList* list = GetPageList(scene);
  return list ? list->IndexOf(scene) : -1;
}

bool CBrixelonPage::SuppressNotifications(bool suppress) { return std::exchange(notifications_suppressed_, suppress); }

void CBrixelonPage::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> name_ >> description_;
}

void CBrixelonPage::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << name_ << description_;
}

void CBrixelonPage::CheckValidity(ValidityCheck& check) { CEntity::CheckValidity(check); }
