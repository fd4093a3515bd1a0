#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/components/component.h"
#include "model/components/instance_list.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

class CComponentBehavior;
class CPerimeterFinder;
class CThumbnail;

/// What a definition is for. Nothing else is valid.
enum class DefinitionKind : int32_t { kComponent = 0, kGroup = 1, kImage = 2 };

/// Posted, synchronously, with a ComponentNotification* whenever something that listeners of definitions care about
/// changes.
inline constexpr char kComponentNotification[] = "Component Notification";

enum class ComponentNotificationCode : int32_t {
  kDefinitionAdded = 0,
  /// Erased, or removed from a definition list.
  kDefinitionRemoved = 1,
  kDefinitionChanged = 2,
  /// By an undo or a redo.
  kKindChanged = 3,
  kInstanceAdded = 4,
  kInstanceRemoved = 5,
};

struct ComponentNotification {
  ComponentNotificationCode code;
  CComponentDefinition* definition;
  /// The instance for the instance codes, else null.
  CComponentInstance* instance;
};

/// Reads the three forms of GUID text; false, with the GUID unchanged, when the text is none of them.
bool ParseGuidString(const quillo_ustring& text, utils::Guid& guid);

/// The name that a definition without one is given, before it is made unique.
inline constexpr char16_t kDefaultDefinitionName[] = u"Component";

/// A named entity list that is not drawn where it lives but placed by instances, groups or images, each with its own
/// transformation. Its definition list keeps its name unique. The instance list is the only link to the instances, and
/// every instance is in the list of exactly the definition it names: AddInstance(), RemoveInstance(),
/// CreateInstance(), MoveInstancesTo() and ClearInstances() keep both sides in step.
class CComponentDefinition : public CComponent {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// A component with its own managers, a default behaviour and no thumbnail, stamped now.
  CComponentDefinition();
  /// Takes over the source component's contents and its attribute dictionaries.
  explicit CComponentDefinition(CComponent& source);
  /// The undo snapshot, which shares the thumbnail and has no behaviour.
  CComponentDefinition(const CComponentDefinition& other);
  /// Neither the behaviour nor the thumbnail: only Erase() ends those.
  ~CComponentDefinition() override;

  /// A definition with a fresh GUID, the time of now and a new thumbnail, in no definition list yet. An empty name
  /// posts nothing.
  static CComponentDefinition* Create(const quillo_ustring& name, DefinitionKind kind = DefinitionKind::kComponent);
  static void PostNotification(ComponentNotificationCode code, CComponentDefinition* definition,
                               CComponentInstance* instance = nullptr);

  /// Posts kDefinitionRemoved and erases the behaviour and the thumbnail. The instances are their owners'.
  void Erase() override;
  /// Also erases the behaviour and the thumbnail.
  void EraseOwnParts() override;
  /// Moves the elements and the insertion point, and gives each instance the inverse, so that placed geometry stays.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  /// Exchanges all but the behaviour, and posts kKindChanged or kDefinitionChanged.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kComponentDefinition; }
  /// Invalidates the faces that the instances are glued to.
  void InvalidateDependents() override;
  /// False for itself, and for a definition that holds this one at any depth.
  bool CanContainDefinition(const CComponentDefinition* definition) const override;
  /// Tells the parents of the instances, unless the bounds were stale already.
  void InvalidateBounds() override;
  /// Also grows the axes bounds, and tells the parents of the instances.
  void ExtendBounds(const CDrawingElement& element) override;
  /// Whether the component may hold an instance of this definition.
  virtual bool CanBePlacedIn(const CComponent& component) const;

  // Identity

  const utils::Guid& GetGuid() const { return guid_; }
  void SetGuid(const utils::Guid& guid);
  void NewGuid();
  /// As "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x"; cut to the buffer, which always ends in a null.
  void FormatGuid(char* buffer, size_t size) const;

  // Names, path, time and flags

  const quillo_ustring& GetName() const { return name_; }
  /// Posts kDefinitionChanged when the name changes. The definition list makes names unique, not this.
  void SetName(const quillo_ustring& name);
  const quillo_ustring& GetDescription() const { return description_; }
  void SetDescription(const quillo_ustring& description);
  /// Empty for a definition that was never loaded from or saved as a file of its own.
  const quillo_ustring& GetPath() const { return path_; }
  bool IsInternal() const { return path_.IsEmpty(); }
  /// A change of letter case alone is ignored.
  void SetPath(const quillo_ustring& path);
  /// Seconds since 1970. Files keep the low 32 bits.
  int64_t GetTimeStamp() const { return time_stamp_; }
  void SetTimeStamp(int64_t time);
  void TouchTimeStamp();
  bool HaveAxesChanged() const { return axes_changed_; }
  void SetAxesChanged(bool changed);
  DefinitionKind GetKind() const { return kind_; }
  void SetKind(DefinitionKind kind);
  bool IsGroupDefinition() const { return kind_ == DefinitionKind::kGroup; }
  bool IsImageDefinition() const { return kind_ == DefinitionKind::kImage; }
  /// Never null after Create() or a load.
  CComponentBehavior* GetBehavior() const { return behavior_; }

  // Thumbnail

  CThumbnail* GetThumbnail() const { return thumbnail_; }
  /// Erases the former thumbnail and becomes the new one's parent.
  void SetThumbnail(CThumbnail* thumbnail);
  /// Resets the camera and drops the picture.
  void RefreshThumbnail();
  bool IsThumbnailStale() const { return thumbnail_stale_; }
  void SetThumbnailStale(bool stale) { thumbnail_stale_ = stale; }

  /// The model's drawing axes from before an instance of this definition was opened for editing; not saved.
  const CTransformation& GetAxesBeforeEditing() const { return axes_before_editing_; }
  void SetAxesBeforeEditing(const CTransformation& axes) { axes_before_editing_ = axes; }

  // The perimeter that openings follow

  /// The faces that the definition's edges in its glue plane enclose, found on first use with recording suspended and
  /// kept, so that asking again costs nothing, until InvalidatePerimeter() or a change of what they are found from:
  /// the members, their edges and vertices, the instances among them with what makes those cut, or the edit
  /// transformation. A kept perimeter that a change has made stale stays allocated until it is asked for again.
  CPerimeterFinder* GetPerimeterFinder();
  /// Drops the kept perimeter; what the instances are glued to must recompute their openings.
  void InvalidatePerimeter();
  /// Marks stale the kept perimeters that a change of the entity, about to happen or just made, may alter. Every
  /// announced change comes here; it costs a look at the entity's type and parent.
  static void NotePerimeterSourceChanged(const CEntity& entity);
  /// The edit transformation or the behaviour has changed: this perimeter, and those of the definitions that hold
  /// instances of this one, are stale.
  void NotePlacementsChanged();

  // Dictionaries

  bool IsHiddenInBrowser() const;
  /// May be null.
  CAttributeNamed* GetGeoReference() const;
  bool UsesGeoReferencing() const;
  /// The parent when it is a definition list, else that of the model's root; null without a model.
  CDefinitionList* GetOwningDefinitionList() const;

  // Insertion point

  const CPoint3d& GetInsertionPoint() const { return insertion_point_; }
  /// With `snap` and a behaviour that snaps to faces, the point is dropped to z = 0 first. Changes within 0.001 are
  /// ignored.
  void SetInsertionPoint(const CPoint3d& point, bool snap);
  void ResetInsertionPoint();
  /// The centre of the bounds at z = 0.
  void CenterInsertionPoint();

  // Instances, in order of addition

  const InstanceList& GetInstances() const { return instances_; }
  int GetInstanceCount() const { return static_cast<int>(instances_.size()); }
  /// The index must be below the count.
  CComponentInstance* GetInstance(int index) const { return instances_[static_cast<size_t>(index)]; }
  bool HasInstance(const CComponentInstance* instance) const;
  /// No duplicate test.
  void AddInstance(CComponentInstance* instance);
  /// Records a change even when the instance is not listed.
  void RemoveInstance(CComponentInstance* instance);
  /// An instance, group or image, by the kind, without a parent yet.
  CComponentInstance* CreateInstance();
  /// Hands every instance to the other definition; posts kInstanceAdded for each there, and nothing here. The boxes of
  /// the lists that place the instances are emptied, since they now hold the other's elements.
  void MoveInstancesTo(CComponentDefinition& other);
  /// Leaves every instance without a definition, and empties the boxes of the lists that placed them; posts nothing.
  void ClearInstances();
  int CountInstancesIn(const CComponent* component) const;
  /// How many times the definition appears in the model's root, through every nesting.
  int CountPlacements() const;
  void CollectInstanceParents(CEntitySet& parents, bool recursive) const;
  /// Whether an instance lies in the definition, or with `follow_nesting` in one that is placed there at any depth.
  bool HasInstanceInside(const CComponentDefinition* definition, bool follow_nesting) const;
  /// Every instance lies in a definition that has a file, or that itself passes this test.
  bool AllPlacementsInFileDefinitions() const;

  // Comparison

  /// Whether every edge, face and instance of this definition has a counterpart at the same place in `other`; what
  /// only `other` holds is not looked at. Quick mode stops at the first difference. Marking mode walks everything,
  /// puts each examined element on a new visible layer named after this definition with "_same" or "_diff", and
  /// appends to the report, when given, a line per unmatched element and a count per kind. Without a model there is
  /// no layer manager: marking mode then only reports.
  bool CompareWith(const CComponentDefinition& other, bool marking, quillo_ustring* report);
  /// Whether the loop of `b` runs through the same end positions as that of `a`, from the two given uses on, and
  /// closes where `a`'s does.
  static bool LoopsMatchFrom(const CEdgeUse* b, const CEdgeUse* a);
  /// Appends a report line for the entity when a report is given, the header first into an empty report; then shows
  /// the entity and puts it on the layer.
  static void MarkComparedEntity(CLayer* layer, const quillo_ustring& header, quillo_ustring* report,
                                 CDrawingElement* entity);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  void AddToAxesBounds(const CDrawingElement& element) const override;

 private:
  void NoteRenamed(const quillo_ustring& former);
  void ListInstance(CComponentInstance* instance);
  void UnlistInstanceAt(size_t position);
  void ClearInstanceList();
  void AttachNewThumbnail();
  void EraseThumbnail();
  void LoadDefinitionPart(CArchive& archive, int32_t schema);
  void InvalidateInstanceParents();
  /// Records the change, stores the point and nothing more.
  void PutInsertionPoint(const CPoint3d& point);
  void CheckInstances(ValidityCheck& check);
  void CheckParts(ValidityCheck& check);
  void MoveStrayLayerAndMaterialToInstances(ValidityCheck& check);

  utils::Guid guid_{};
  quillo_ustring name_;
  quillo_ustring description_;
  quillo_ustring path_;
  int64_t time_stamp_;
  bool axes_changed_ = false;
  CPoint3d insertion_point_;
  InstanceList instances_;
  /// How often each instance is listed, so that a definition with many instances answers HasInstance() at once.
  utils::FlatHashMap<const CComponentInstance*, int32_t> listed_instances_;
  CComponentBehavior* behavior_ = nullptr;
  DefinitionKind kind_ = DefinitionKind::kComponent;
  CThumbnail* thumbnail_ = nullptr;
  bool thumbnail_stale_ = false;
  CTransformation axes_before_editing_;
  /// Never saved, and empty in a snapshot.
  std::unique_ptr<CPerimeterFinder> perimeter_;
  /// Set by a change of what the kept perimeter was found from; marking it changes nothing that is saved.
  mutable bool perimeter_stale_ = false;
};
