#pragma once

#include <absl/functional/function_ref.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/base_types.h"
#include "model/entity/entity_type.h"
#include "model/entity/undo_recording.h"
#include "quillo/utils/scoped_value.h"

class CBackReferenceMap;
class DependentsWalk;

/// Both are posted with the address of the CEntity.
inline constexpr char kEntityChanged[] = "EntityChanged";
inline constexpr char kEntityDeleted[] = "EntityDeleted";

/// What happened to an entity that others refer to. The comments say what comes with the event.
enum class ReferenceEvent : int32_t {
  kErased = 2,
  kMerged = 3,        ///< the entity that takes its place
  kSplit = 4,         ///< the entity that was split off it
  kCurveChanged = 5,  ///< the edge's new CCurve, or null
  kTriangulated = 6,  ///< a std::vector<CFace*> of the new faces
  kReversed = 7,
};

/// What undo or redo has done with an entity.
enum class EntityHook : int32_t { kRestore = 1, kRemove = 2 };

/// The base of every persistent object of a model. It has an id, a parent and attributes, calls NotifyChanged() before
/// each change, and ends by Erase().
class CEntity : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Reports the new entity to the recording operation, then takes the next id.
  CEntity();
  /// A copy shares the attribute container, has the id 0 and no parent, and is reported to nobody.
  CEntity(const CEntity& other);
  CEntity& operator=(const CEntity&) = delete;
  /// Leaves the attribute container alone: only Erase() ends that.
  ~CEntity() override;

  /// Calls Load() or Store().
  void Serialize(CArchive& archive) final;
  /// Erases the attributes and tells the referrers. With recording off the entity is then deleted; with recording on
  /// the open operation takes it over, and without one it stays allocated. It is not taken out of its container.
  virtual void Erase();
  virtual CUndoOperation* GetUndoOperation() const { return GetOpenUndoOperation(); }
  /// Adds the entity, with all that must move or be copied with it. False when the entity itself was not added.
  bool CollectDependents(CEntitySet& set);
  virtual void ApplyTransform(const CTransformation& /*transformation*/) {}
  /// A copy that serves as an undo snapshot; null for a class that keeps none.
  virtual std::unique_ptr<CEntity> Clone() const { return nullptr; }
  /// Exchanges the persistent state with a snapshot, which is of the same class.
  virtual void Swap(CEntity& other);
  virtual quillo_ustring GetClassName() const;
  /// The class name without its leading "C".
  virtual quillo_ustring GetTypeName() const;
  virtual CBrixelonModel* GetModel() const;
  virtual CEntity* GetParent() const { return parent_; }
  /// The nearest ancestor that is a component or a definition.
  virtual CComponent* GetParentComponent() const;
  /// Something happened to an entity that this one refers to.
  virtual void OnReferenceEvent(ReferenceEvent /*event*/, CEntity* /*referenced*/, void* /*extra*/) {}
  virtual void RunHook(EntityHook hook);
  /// Undo or redo has brought the entity back into the model.
  virtual void OnRestore() {}
  /// The entity is leaving the model, by Erase(), undo or redo.
  virtual void OnRemove() {}
  /// The class's own tests, after those of its base. Run it through Validate(); see ValidityCheck.
  virtual void CheckValidity(ValidityCheck& check);
  virtual bool IsDrawingElement() const { return false; }
  virtual EntityType GetType() const { return EntityType::kEntity; }

  // Identity

  /// Positive for an entity of a model, 0 for a copy, and negated while an undo operation holds the entity.
  int32_t GetId() const { return id_; }
  /// Rises with each entity made in the process and never changes, so sets and maps are ordered by it.
  uint64_t GetSerial() const { return serial_; }
  /// The serial that the next entity made will have.
  static uint64_t GetNextSerial() { return next_serial_; }
  /// Whether an undo operation ever took a record that names the entity.
  bool WasRecorded() const { return recorded_; }
  void AssignNewId();
  void NegateId();
  /// Only for when no other model exists, whose ids would be given out again.
  static void ResetIdCounter() { next_id_ = 1; }
  static bool IsAssigningIds() { return assigning_ids_; }
  static void SetAssigningIds(bool on) { assigning_ids_ = on; }

  /// Leaves new entities without an id, when asked to, until the end of the scope.
  class [[nodiscard]] SuspendIdAssignment : utils::ScopedValue<bool> {
   public:
    explicit SuspendIdAssignment(bool suspend = true) : ScopedValue(assigning_ids_, assigning_ids_ && !suspend) {}
  };

  /// "CVertex (12)", for messages. Takes null.
  static quillo_ustring Describe(const CEntity* entity);

  // Changes and lifetime

  /// Comes before every change of a persistent field: tells the recording operation, then posts kEntityChanged.
  void NotifyChanged(bool keep_snapshot = true) {
    if (IsUndoRecording()) RecordChange(keep_snapshot);
    PostChanged();
  }
  /// Posts kEntityChanged, unless the current model holds notifications. Either way, the kept perimeters of the
  /// definitions that the change concerns are marked stale.
  void PostChanged();
  /// Posts kEntityDeleted, unless recording is on.
  void PostDeleted();

  /// Whether the entity has left its model. To ask after a step that may have erased it, hold a KeepErasedAlive.
  bool IsErased() const { return life_ != Life::kInModel; }
  /// Whether its record is being read. A file can refer to such an entity from within that record.
  bool IsLoading() const { return loading_; }
  /// Deletes the entity, at once or when the last KeepErasedAlive ends, with none of the steps of Erase(). The open
  /// operation of the current manager forgets it, and that manager's committed operations are given up when they may
  /// name it (CUndoManager::NoteFreedBehindHistory()). Takes null.
  static void Destroy(CEntity* entity);
  /// Destroy() for an entity that nothing erased, such as a part of one freed whole or what a read left to nobody: the
  /// attribute container that it made its own goes with it, releasing its attributes to their other holders. An
  /// erased entity leaves its container to the erasure. Takes null.
  static void DestroyUnerased(CEntity* entity);

  // The ownership tree

  static void SetParent(CEntity* entity, CEntity* parent) {
    entity->parent_ = parent;
    if (parent) entity->OnParentSet(parent);
  }
  static CEntity* GetRoot(CEntity* entity);
  /// No entity is its own descendant or ancestor.
  bool IsDescendantOf(const CEntity* other) const;
  bool IsAncestorOf(const CEntity* other) const { return other && other->IsDescendantOf(this); }
  /// The nearest of `first` and its ancestors that is an ancestor of `second`, or null.
  static CEntity* FindCommonAncestor(CEntity* first, const CEntity* second);

  // Attributes

  /// Null while the entity has no attributes.
  CAttributeContainer* GetAttributeContainer() const { return attributes_; }
  /// Lets go of the container without freeing it: for a copy that is to live beside its source, which shares it, and
  /// for freeing what a failed load made.
  void ForgetSharedAttributes() { attributes_ = nullptr; }
  /// Lets go of the container, and frees it, releasing its attributes, when this entity made it its own and nothing
  /// erased it. Records nothing.
  void FreeOwnAttributes();
  /// Gives the attribute's new reference count; 0 when the container is full.
  int32_t AddAttribute(CAttribute* attribute);
  /// Erases the container with its last attribute.
  void RemoveAttribute(CAttribute* attribute);
  /// These give the first that matches; null for a null entity.
  static CAttribute* FindAttributeByType(const CEntity* entity, EntityType type);
  static CAttribute* FindAttribute(const CEntity* entity, EntityType type, const quillo_ustring& name);
  /// Adds the attributes of the other entity, which may be null: the same objects, or clones of them.
  void CopyAttributesFrom(const CEntity* other, bool share);
  /// After CopyAttributesFrom() with sharing, leaves this entity as the only holder.
  void TakeAttributesFrom(CEntity* other);

  // Back references, which the entity's own model keeps, and relationships, which the parent component keeps

  /// Lists the referrer in the map of the entity's model, or of the current one for an entity of no model.
  void AddReferrer(CEntity* referrer);
  /// These and the walk of dependents ask no map for an entity that no map ever listed, and every model's map for one
  /// that a map did list: an entity of no model, such as an element taken out of its component to be erased, is still
  /// listed in the map of the model that it left.
  void RemoveReferrer(CEntity* referrer);
  void NotifyReferrers(ReferenceEvent event, void* extra = nullptr);
  /// These append from the maps of the unbroken line of components above the entity, and give the number appended.
  int CollectRelationshipsAsDriver(std::vector<CRelationship*>& relationships) const;
  int CollectRelationshipsAsDriven(std::vector<CRelationship*>& relationships) const;
  void EraseRelationships();
  void ReplaceInRelationships(CEntity* other);

 protected:
  /// An override begins with its base's record.
  virtual void Load(CArchive& archive);
  virtual void Store(CArchive& archive) const;

  /// One step of CollectDependents(). An override gives false when its base does, and else names its parts to the walk.
  virtual bool VisitDependents(DependentsWalk& walk);

  /// The entity has been given a parent that is not null.
  virtual void OnParentSet(CEntity* /*parent*/) {}

  /// The usual setter: announces and makes the change only when the value differs, and tells whether it did.
  template <typename T>
  bool SetField(T& field, std::type_identity_t<T> value) {
    if (field == value) return false;
    NotifyChanged();
    field = std::move(value);
    return true;
  }

 private:
  friend class CUndoOperation;
  friend class CBackReferenceMap;
  friend class DependentsWalk;
  friend class ErasureWatcher;

  enum class Life : uint8_t {
    kInModel,
    kAbandoned,  ///< erased with no operation to take it, so it can be erased again
    kGone,       ///< being erased, held by an operation, or waiting for its deletion
  };

  void RecordChange(bool keep_snapshot);
  void EraseAttributes();
  void SignalErasure();
  void AdoptLoadedAttributes(CArchive& archive, CAttributeContainer& container, bool read_before);
  void VisitDrivenEntities(DependentsWalk& walk);
  void VisitReferrers(DependentsWalk& walk);
  /// The maps that may list the entity's referrers; see RemoveReferrer().
  void ForEveryMapThatMayListReferrers(absl::FunctionRef<void(CBackReferenceMap&)> visit) const;

  static inline int32_t next_id_ = 1;
  static inline uint64_t next_serial_ = 1;
  static inline bool assigning_ids_ = true;

  CAttributeContainer* attributes_ = nullptr;
  CEntity* parent_ = nullptr;
  const uint64_t serial_ = next_serial_++;
  int32_t id_ = 0;
  // One byte, so that a derived class's small fields fit in behind it.
  Life life_ : 2 = Life::kInModel;
  bool loading_ : 1 = false;
  mutable bool watched_ : 1 = false;
  mutable bool recorded_ : 1 = false;
  /// Set by the first back-reference map that lists the entity, and kept: its referrers may be in some map.
  bool listed_as_referenced_ : 1 = false;
};

struct EntityEraser {
  void operator()(CEntity* entity) const { entity->Erase(); }
};

/// Holds an entity that is not in a model yet, and erases it unless it is released.
template <typename T>
using EntityPtr = std::unique_ptr<T, EntityEraser>;
