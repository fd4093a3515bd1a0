#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "model/entity/erasure_signal.h"
#include "model/scenes/brixelon_page.h"
#include "quillo/utils/ustring.h"

/// Walks the scenes of a list in their order.
using CPageListIterator = IndexedEntityIterator;

/// Posted with a PageNotification, unless scene notifications are suppressed.
inline constexpr char kPageNotification[] = "Page Notification";

enum class PageListCode : int32_t { kAdded = 0, kRemoved = 1, kMoved = 2, kSelected = 3, kCleared = 5 };

struct PageNotification {
  int32_t code;
  CBrixelonPage* scene;  ///< may be null
  int32_t reserved;
};

/// The model's scenes in their order, with the selected one. The list gives each scene its model and is its parent;
/// erasing the list erases the scenes. The selection is normally a member, but a file or Remove() can leave another.
class CPageList : public CEntity, public IEntityContainer {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CPageList() = default;
  explicit CPageList(CBrixelonModel* model) : model_(model) {}
  /// The same scenes, model and selection.
  CPageList(const CPageList& other);
  CPageList& operator=(const CPageList&) = delete;

  /// Clears the list, erasing its scenes.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CPageList>(*this); }
  /// Exchanges the scenes; selection and model stay.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override { return model_; }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kPageList; }

  // Editing, recorded and announced

  /// Before the scene at the index, or at the end for an index outside the list; gives the scene's index.
  int32_t InsertPage(CBrixelonPage* scene, int32_t index = -1);
  /// The scene, or null when it is not in the list.
  CBrixelonPage* RemovePage(CBrixelonPage* scene);
  /// Gives the scene's new index; -1 for an empty list.
  int32_t MovePage(CBrixelonPage* scene, int32_t index);
  /// Erases every scene.
  void Clear();
  /// Selects the scene when it is in the list, and none otherwise.
  void SetSelectedPage(CBrixelonPage* scene);
  /// Announces the whole list, as if it were new.
  void AnnounceAll();

  // The container: neither recorded nor announced

  int GetCount() const override { return static_cast<int>(pages_.size()); }
  bool IsEmpty() const override { return pages_.empty(); }
  bool Contains(const CEntity* entity) const override;
  /// Ignores an entity that is not a scene.
  void Add(CEntity* entity) override;
  bool Remove(CEntity* entity) override;
  /// Empties the list without erasing the scenes; announces it.
  void RemoveAll() override;
  CEntity* GetAt(int index) const override;
  std::unique_ptr<IEntityIterator> NewIterator() const override;
  std::unique_ptr<CPageListIterator> CreateIterator() const { return std::make_unique<CPageListIterator>(*this); }

  // Queries

  /// Null outside the list.
  CBrixelonPage* GetPage(int32_t index) const;
  const std::vector<CBrixelonPage*>& GetPages() const { return pages_; }
  /// Null while the list is empty or nothing is selected.
  CBrixelonPage* GetSelectedPage() const { return pages_.empty() ? nullptr : selected_.get(); }
  /// The first scene of this name, comparing UTF-16 units.
  CBrixelonPage* FindByName(const quillo_ustring& name) const;
  /// -1 when absent.
  int32_t IndexOf(const CBrixelonPage* scene) const;
  /// The template with a number in place of each "#" after its first character, or else after it, that no scene
  /// has for its name; the numbers start after the count.
  quillo_ustring GetUniqueName(const quillo_ustring& name_template) const;

  // The slideshow, of the scenes that take part in it

  double GetSlideshowDuration() const;
  /// The first scene after the given one, or the first of all for null; null when there is none.
  CBrixelonPage* GetNextSlideshowPage(const CBrixelonPage* scene) const;
  /// The scene that shows at the time, and how far the transition into the next one has come.
  CBrixelonPage* GetSlideshowPageAt(double time, double& fraction) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void Post(PageListCode code, CBrixelonPage* scene) const;
  void Adopt(CBrixelonPage* scene);

  std::vector<CBrixelonPage*> pages_;
  /// Watched, since it need not be a member.
  WatchedPtr<CBrixelonPage> selected_;
  CBrixelonModel* model_ = nullptr;
};
