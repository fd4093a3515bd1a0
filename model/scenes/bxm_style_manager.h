#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"

class CBxmStyle;
class CViewPage;
class CWatermark;
class CWatermarkManager;
enum class StyleEvent : int32_t;

/// Posted by the host with a pointer to the integer 0 when an animation begins and to 2 when it ends.
inline constexpr char kAnimationNotification[] = "Animation Notification";

/// The model's styles, in the order of their addition, and which of them the user selected. The active style is a
/// private working copy of the selected one that follows every change of the model's rendering options and
/// watermarks, so that the manager can tell whether the display still matches the selected style.
class CBxmStyleManager : public CEntity, public IEntityContainer, public quillo::IObserver {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No model and no styles; listens to the changes that it captures.
  CBxmStyleManager();
  /// Builds the default style set, with posting off.
  explicit CBxmStyleManager(CBrixelonModel* model);
  /// The entity part and the selected style, for undo; it listens to nothing.
  CBxmStyleManager(const CBxmStyleManager& other);
  CBxmStyleManager& operator=(const CBxmStyleManager&) = delete;
  /// Erases no style: that is the work of Erase().
  ~CBxmStyleManager() override;

  /// EraseAll(), then the entity's own erase.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CBxmStyleManager>(*this); }
  /// Exchanges the entity part and the selected style.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override { return model_; }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kStyleManager; }
  /// Erases every style and the active style. Announces kAllErased first for the current model's manager.
  virtual void EraseAll();
  /// Rebuilds the style set from the model's rendering options and scenes.
  virtual void ResetToDefaultStyle();

  // The container

  int GetCount() const override { return static_cast<int>(styles_.size()); }
  bool IsEmpty() const override { return styles_.empty(); }
  bool Contains(const CEntity* entity) const override;
  /// Becomes the parent; announces kAdded for a style not held yet.
  void Add(CEntity* entity) override;
  /// Announces kRemoved and clears the parent. A removed selected style is no longer selected.
  bool Remove(CEntity* entity) override;
  /// Announces kRemoved for each style and erases it.
  void RemoveAll() override;
  /// Not supported: always null.
  CEntity* GetAt(int /*index*/) const override { return nullptr; }
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  const std::vector<CBxmStyle*>& GetStyles() const { return styles_; }
  bool HasStyle(const CBxmStyle* style) const;
  void ReparentStyles();
  /// Remove(), journaled while undo records.
  bool RemoveStyleRecorded(CBxmStyle* style);

  // Styles

  /// Names the style uniquely, journals its addition and adds it.
  void AddStyle(CBxmStyle* style);
  /// The base without its trailing digits, followed by the first number from 1 that no style's name has.
  quillo_ustring UniqueName(const quillo_ustring& base) const;
  quillo_ustring UniqueTemporaryName() const { return UniqueName(u"*"); }
  quillo_ustring UniqueNameFor(const CBxmStyle& style) const;
  /// Ignoring case; null for an empty name.
  CBxmStyle* FindByName(const quillo_ustring& name) const;
  CBxmStyle* FindByGuid(const utils::Guid& guid) const;
  CBxmStyle* FindSameItems(const CBxmStyle& style) const;
  /// Equal items and description, and a name equal once trailing digits are removed.
  CBxmStyle* FindIdentical(const CBxmStyle& style) const;
  CBxmStyle* GetAnyOtherThan(const CBxmStyle* style) const;

  CBxmStyle* GetSelectedStyle() const { return selected_; }
  CBxmStyle* GetActiveStyle() const { return active_; }
  /// Whether the active style differs from the selected one.
  bool IsActiveModified() const { return active_modified_; }
  /// For the model, which keeps the flag across the reading of its watermarks.
  void SetActiveModified(bool modified) { active_modified_ = modified; }
  /// Whether rendering-option changes are not being captured.
  bool IsSuspended() const { return suspended_; }
  /// A copy owned by the caller, or null.
  std::unique_ptr<CBxmStyle> CloneActiveStyle() const;
  void DiscardActiveStyle();
  /// Deletes the textures of the active style's strokes, through the current helper when none is given.
  void ReleaseNPRTextures(IDrawingHelper* helper);

  /// The current model's; null without one.
  static CBxmStyleManager* GetActiveManager();
  /// While set, no style notification is posted. Gives the former value.
  static bool SetStyleNotificationsSuppressed(bool suppressed);
  static bool AreStyleNotificationsSuppressed() { return notifications_suppressed_; }

  // Selection and application

  /// A new active style copied from the style, applied to the model with `apply`. Null selects none.
  void SelectStyle(CBxmStyle* style, bool apply);
  /// The style whose name sorts first ignoring case.
  void SelectFirstStyleByName();
  /// SelectStyle() without applying, then with `apply` the style goes to the scene, which refers to it.
  void SelectStyleForScene(CBxmStyle* style, CViewPage* scene, bool apply);
  /// The active style becomes a copy of the style, applied to the model.
  void SetActiveFrom(CBxmStyle* style);
  /// The selected style takes the active style's contents, and so do the options of the scenes that refer to it.
  void UpdateSelectedStyle();
  /// Sets the options item by item; with a manager the watermarks too. Nothing is captured meanwhile.
  void ApplyStyleToRenderingOptions(const CBxmStyle& style, CRenderingOptions& options, CWatermarkManager* watermarks);
  /// With `with_watermarks` the model's watermarks take the style's too; with `set_style` the scene refers to it.
  void ApplyStyleToScene(CBxmStyle& style, CViewPage& scene, bool set_style, bool with_watermarks);
  /// Then announces the model's options as changed as a whole.
  void ApplyToModel(const CBxmStyle& style, CBrixelonModel* model);
  /// A new style holding the options and the watermarks of the manager, if any, without a name and without strokes.
  static EntityPtr<CBxmStyle> CaptureStyle(const CRenderingOptions& options, const CWatermarkManager* watermarks);

  // Purging

  void ComputeUseCounts();
  bool HasUnusedStyles();
  int32_t CountUsedStyles();
  /// Removes, journals and erases the styles that nothing uses. The selected style is always used.
  void PurgeUnused();

  void OnNotification(const char* name, void* argument) override;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  /// A style read from a file clashes only with a name that equals its own by utils::IsEqualIgnoringAsciiCase(), the
  /// rule under which the file kept its names apart.
  void AddStyle(CBxmStyle* style, bool read);
  void RegisterObservers();
  void Post(CBxmStyle* style, StyleEvent code) const;
  bool CaptureOptionChange(int32_t id, CRenderingOptions* options);
  bool CaptureWatermarkChange(int32_t kind, CWatermark* watermark);
  void SelectDefault(const quillo_ustring& base_name);
  void CaptureSceneStyles(const quillo_ustring& base_name);
  /// The model's scenes, in their order.
  std::vector<CViewPage*> GetScenes() const;
  CWatermarkManager* GetModelWatermarks() const;

  static inline bool notifications_suppressed_ = false;

  std::vector<CBxmStyle*> styles_;
  utils::FlatHashSet<const CBxmStyle*> members_;
  CBxmStyle* selected_ = nullptr;
  CBxmStyle* active_ = nullptr;
  bool active_modified_ = false;
  bool suspended_ = false;
  CBrixelonModel* model_ = nullptr;
  quillo::utils::ObserverRegistration registration_{this};
};

/// Walks a style manager's styles.
class CBxmStyleIterator : public IEntityIterator {
 public:
  explicit CBxmStyleIterator(const CBxmStyleManager& manager) : manager_(manager) {}

  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override;

 private:
  const CBxmStyleManager& manager_;
  size_t index_ = 0;
};
