#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/components/layer.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"

/// The layers of a component, in the order of their creation or loading. The first is the default layer. It keeps the
/// current layer, which new drawing elements take, gives layers unique names and new layers colours from a palette in
/// turn, and posts kLayerChanged for each change while its notifications are on.
///
/// The journaled operations (AddLayer(), CopyLayerFrom(), DeleteLayer(), AddLayerJournaled(), RemoveLayerJournaled(),
/// PurgeUnusedLayers()) tell the recording undo operation of each addition and removal; the container's own Add() and
/// Remove() do not.
class CLayerManager : public CEntity, public IEntityContainer, public quillo::IObserver {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Empty, with notifications off.
  CLayerManager();
  /// An undo snapshot: the current layer and the notifications switch, and no layers.
  CLayerManager(const CLayerManager& other);
  /// Erases no layer.
  ~CLayerManager() override;

  /// Erases every layer, then the entity.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CLayerManager>(*this); }
  /// Exchanges the current layer.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kLayerManager; }

  // The container

  int GetCount() const override { return static_cast<int>(layers_.size()); }
  bool IsEmpty() const override { return layers_.empty(); }
  /// True for a layer of the list.
  bool Contains(const CEntity* entity) const override;
  /// Makes the layer's name unique, becomes its parent and appends it, unless it is listed already.
  void Add(CEntity* entity) override;
  /// Takes the layer off the list without erasing it, and chooses another current layer when it was current.
  bool Remove(CEntity* entity) override;
  /// Erases every layer and leaves no current layer.
  void RemoveAll() override;
  /// Null for an index outside the list.
  CLayer* GetAt(int index) const override;
  CLayer* GetAtChecked(int index) const { return GetAt(index); }
  std::unique_ptr<IEntityIterator> NewIterator() const override;
  auto begin() const { return layers_.begin(); }
  auto end() const { return layers_.end(); }

  /// The layer manager of the current model, or null.
  static CLayerManager* GetCurrent();

  // The current layer

  CLayer* GetCurrentLayer() const { return current_; }
  bool IsCurrentLayer(const CLayer* layer) const { return current_ == layer; }
  /// The default layer's name without a current layer.
  quillo_ustring GetCurrentLayerName() const;
  /// False for a layer that is not listed.
  bool SetCurrentLayer(CLayer* layer);

  // Queries

  /// The first layer, or null.
  CLayer* GetDefaultLayer() const { return GetAt(0); }
  static bool IsDefaultLayerOrNone(const CLayer* layer) { return CLayer::IsDefaultLayer(layer); }
  /// The first layer whose display name equals the text, ignoring case.
  CLayer* FindLayerByName(const quillo_ustring& name) const;
  CLayer* GetLayerByName(const quillo_ustring& name) const { return FindLayerByName(name); }
  bool IsNameUnused(const quillo_ustring& name) const;
  bool IsMaterialNameUsedByLayer(const quillo_ustring& name) const;
  /// The default layer when it is visible, else the first visible layer, or null.
  CLayer* GetFirstVisibleLayer() const;
  /// Whether an element of the component, at any depth, lies on the layer. Elements on the default layer never count.
  static bool IsLayerUsed(const CLayer* layer, const CComponent& component);
  /// Puts every element of the component, at any depth, that lies on the layer onto the default layer, recorded, so
  /// that none refers to the layer when it is erased; so too the drawing axes that the component's model holds outside
  /// its lists.
  static void MoveElementsToDefaultLayer(const CLayer* layer, CComponent& component);

  /// The name itself when no layer bears it, else the first free one of the name followed by 0, 1, 2 ...
  quillo_ustring GetUniqueName(const quillo_ustring& wanted) const;
  /// The first free one of the base followed by 1, 2, 3 ...
  quillo_ustring GetNewLayerName(const quillo_ustring& base) const;

  // Changing the list

  /// A new layer with the name and the next palette colour; null when the name is used.
  CLayer* AddLayer(const quillo_ustring& name);
  /// Adds "Layer0" and makes it current, without a notification.
  CLayer* CreateDefaultLayer();
  void EnsureDefaultLayer();
  /// The listed layer of the same name, or else a copy of the layer of another model. Null for null and the default
  /// layer.
  CLayer* CopyLayerFrom(const CLayer* layer);
  /// Takes the layer off the list and erases it. False for null, the default layer and a layer that is not listed.
  bool DeleteLayer(CLayer* layer);
  void AddLayerJournaled(CLayer* layer);
  bool RemoveLayerJournaled(CLayer* layer);
  /// Keeps the first layer, which becomes current without a notification, and takes the rest off the list, parentless;
  /// each is erased then, unless `keep` takes it over (gives true).
  void KeepFirstLayerOnly(const std::function<bool(CLayer&)>& keep = {});
  /// Takes every layer but the first off the list without erasing them, and makes the first current.
  void KeepOnlyDefaultLayer();
  /// Becomes the parent of every layer.
  void AdoptLayers();
  /// Erases every layer and leaves no current layer; the change of the manager is recorded.
  void Clear();
  /// Removes and erases the layers that nothing in the model uses, except the default layer. Gives their number.
  int PurgeUnusedLayers(CBrixelonModel& model);

  // Layer properties, through the manager

  /// Hiding the current layer first makes the first visible layer current, and fails when there is none other.
  bool SetLayerHidden(CLayer* layer, bool hidden);
  /// False for the default layer, a layer that is not listed and a name that another layer bears.
  bool RenameLayer(CLayer* layer, const quillo_ustring& name);
  /// Lets the textures of the colour materials give up their graphics textures; with null they are only marked.
  void UpdateLayerTextures(IDrawingHelper* helper);

  // Loading

  /// A layer reference just read from a file, or the listed layer that stands in for it. A file can name as current
  /// layer a layer that its manager does not list; that layer is dropped when the file has been read, and readers of
  /// layer references pass what they read through this.
  static CLayer* ResolveLoadedLayer(CLayer* layer);
  /// A stray that goes, also with a failed load that frees it before the archive is done, stands for nothing after.
  static void ForgetStrayLayer(const CLayer* layer);

  /// Keeps the index of names in step; a layer calls it whenever its name changes.
  void OnLayerRenamed(const CLayer& layer, const quillo_ustring& former_name);

  // Notifications

  bool IsPostingNotifications() const { return posting_; }
  void SetPostingNotifications(bool on) { posting_ = on; }
  /// Reacts to transparency changes of the rendering options.
  void OnNotification(const char* name, void* argument) override;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void Post(LayerChangeCode code, CLayer* layer);
  void Journal(CLayer* layer, bool added);
  int IndexOf(const CEntity* entity) const;
  /// Makes the layer a member under the name it has.
  void Admit(CLayer* layer);
  void List(CLayer* layer);
  void Unlist(int index);
  void UnlistAll();
  void CountName(const quillo_ustring& name, int32_t change);
  void EraseAllLayers();
  void LoadCurrentLayer(CArchive& archive, int32_t schema, int32_t count, quillo_ustring& current_name);
  void ResolveStrayCurrentLayer(CArchive& archive, CLayer* stray, bool made_here);
  void RepairDefaultLayerName();
  /// The first layer whose display name equals the name by the rule under which a file kept its layers' names apart
  /// (utils::IsEqualIgnoringAsciiCase()), or null; so a file loads with the names and the current layer it had.
  CLayer* FindLayerByStoredName(const quillo_ustring& name) const;

  std::vector<CLayer*> layers_;
  /// The listed layers, and how many bear each name ignoring case, so that lookups and unique names do not scan.
  utils::FlatHashSet<const CEntity*> members_;
  utils::FlatHashMap<std::u16string, int32_t> name_counts_;
  /// By wanted name, folded: the number at which GetUniqueName() last found a free name. Every lower number was taken
  /// then, and stays taken until a name leaves the counts, which forgets all of these.
  mutable utils::FlatHashMap<std::u16string, int> unique_name_starts_;
  CLayer* current_ = nullptr;
  int32_t palette_index_ = 0;
  bool posting_ = false;
  quillo::utils::ObserverRegistration registration_{this};
};
