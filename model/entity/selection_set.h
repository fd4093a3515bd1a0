#pragma once

#include <cstdint>
#include <vector>

#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "quillo/utils/notification_center.h"

class CSelectionSet;

enum class SelectionEvent : int32_t { kAdded = 0, kRemoved = 1, kCleared = 2, kManyChanged = 3 };

class ISelectionListener {
 public:
  virtual ~ISelectionListener() = default;
  /// The entity is null for kCleared and kManyChanged.
  virtual void OnSelectionChanged(CSelectionSet& selection, SelectionEvent event, CEntity* entity) = 0;
};

enum class SelectMode : int32_t { kRemove = -1, kToggle = 0, kAdd = 1 };

enum class WholeShape : int32_t { kSingleEntity = 0, kCurve = 1, kFace = 2 };

/// What a selection holds: the code of an EntityType, or one of these.
enum class SelectionKind : int32_t {
  kNothing = -1,
  kWholeFace = 51,
  kInstancesAndGroups = 2005,
  kSolidInstances = 2006,
  kSolidGroups = 2007,
};

/// The selection of a model. With `mark` or `unmark` an operation keeps a drawing element's selected flag in step.
/// An entity that is erased leaves the selection without an event.
class CSelectionSet : public CEntitySet, public quillo::IObserver {
 public:
  CSelectionSet();
  /// Copies all but the listeners.
  CSelectionSet(const CSelectionSet& other);
  CSelectionSet& operator=(const CSelectionSet&) = delete;

  /// A listener is registered once, and is not owned.
  void AddListener(ISelectionListener* listener);
  void RemoveListener(ISelectionListener* listener);
  void RemoveAllListeners() { listeners_.clear(); }

  /// True when the entity is new.
  bool Add(CEntity* entity, bool mark);
  /// True when the entity was selected.
  bool Remove(CEntity* entity, bool unmark);
  /// True when the entity is selected now.
  bool Toggle(CEntity* entity, bool mark);
  bool Select(CEntity* entity, SelectMode mode, bool mark);
  /// Takes out the oldest entity, and gives it if it is a drawing element.
  CDrawingElement* RemoveFirst();
  void Clear(bool unmark);
  /// Changes the flags alone.
  void SetSelectedMarks(bool selected);
  void RemoveOnLayer(const CLayer* layer);
  /// Empties `other` without an event, and adds those instances of the definition that are selected here.
  void CopyInstancesTo(const CComponentDefinition* definition, CSelectionSet* other) const;

  /// Events are held back until this is called. With `flush`, one kManyChanged stands in for those.
  void EnableNotifications(bool flush);
  /// Holds events back; the release sends one kManyChanged for them.
  void SetHeld(bool held);

  /// These two count from the last removal, and may be null.
  CEntity* GetFirstAdded() const { return first_added_; }
  CEntity* GetLastAdded() const { return last_added_; }

  bool HasLocked() const;
  /// False for an empty selection.
  bool AllLocked() const;
  CEntitySet GetLocked() const;
  CEntitySet GetUnlocked() const;
  /// False for null.
  bool ContainsAllInstances(const CComponentDefinition* definition) const;
  /// Whether the selection is one entity, one whole curve or one whole face.
  bool GetWholeShape(WholeShape& shape) const;
  /// False for an empty selection and for a mixture without a name.
  bool GetSelectionKind(SelectionKind& kind) const;

  /// Deselects the section planes when their display is switched.
  void OnNotification(const char* name, void* argument) override;

 private:
  bool InsertMember(CEntity* entity);
  bool RemoveMember(const CEntity* entity);
  void ClearMembers();
  void ForgetErased(const CEntity* entity);
  template <typename Predicate>
  void RemoveWhere(Predicate matches);
  void Send(SelectionEvent event, CEntity* entity = nullptr);
  void UpdateLockedState() const;
  /// Step 4 of GetSelectionKind(): several entities that are no whole shape.
  bool ClassifyMixture(SelectionKind& kind) const;

  std::vector<ISelectionListener*> listeners_;
  CEntity* last_added_ = nullptr;
  CEntity* first_added_ = nullptr;
  bool notifying_ = false;
  bool pending_ = false;
  bool held_ = false;
  /// Both are false while they are not known.
  mutable bool has_locked_ = false;
  mutable bool has_unlocked_ = false;
  ErasureWatcher watcher_{[this](CEntity* entity) { ForgetErased(entity); }};
  utils::ObserverRegistration registration_;
};
