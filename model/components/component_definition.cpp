/*
 * Carries a definition's own data and its list of instances, and passes changes in its contents on
 * to the places where those instances lie. Most methods call NotifyChanged() before they write,
 * and those that post a notification mostly do so after the new state is in place. Two walks
 * recur. Going up, an instance's parent may itself be a definition, whose own instances lead
 * further; going down, CollectDefinitions() gathers what a definition holds. Definitions can share
 * holders, so the upward walks remember what they have met, which also ends them on a loop.
 */
#include "model/components/component_definition.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "model/components/component_behavior.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/perimeter_finder.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"

constinit const CRuntimeClass CComponentDefinition::kClass =
    CRuntimeClass::Persistent<CComponentDefinition, CComponent>("CComponentDefinition", ClassSchemas::Always(10));

namespace {

constexpr double kInsertionPointTolerance = 0.001;
constexpr char16_t kHideInBrowserKey[] = u"_hideinbrowser";
constexpr char16_t kUsesGeoReferencingKey[] = u"UsesGeoReferencing";

// A null dictionary reads as false, and so does a value for which TryGetBool() fails, so a caller
// cannot tell an absent flag from one that is off.
bool ReadBoolean(const CAttributeNamed* dictionary, const quillo_ustring& key) {
  bool value = false;
  return dictionary && dictionary->GetValue(key).TryGetBool(value) && value;
}

}  // namespace

void CComponentDefinition::PostNotification(ComponentNotificationCode code, CComponentDefinition* definition,
                                            CComponentInstance* instance) {
  // The struct lives in this stack frame, so a listener must copy what it needs and not keep the
  // pointer after it returns.
  ComponentNotification notification{code, definition, instance};
  utils::PostNotification(kComponentNotification, &notification);
}

// Construction

CComponentDefinition::CComponentDefinition() : time_stamp_(utils::GetTime()) {
  try {
    behavior_ = new CComponentBehavior(nullptr);
    SetParent(behavior_, this);
    // A definition lies on no layer of its own.
    PutLayer(nullptr);
  } catch (...) {
    // No destructor frees what the constructors made: the parts go with an erasure.
    EraseOwnParts();
    throw;
  }
}

// The GUID, name, path, kind and thumbnail keep their defaults here; unlike Create(), this makes
// neither a fresh GUID nor a thumbnail.
CComponentDefinition::CComponentDefinition(CComponent& source)
    : CComponent(source, /*take=*/true), time_stamp_(utils::GetTime()), behavior_(new CComponentBehavior(nullptr)) {
  SetParent(behavior_, this);
  PutLayer(nullptr);
  CopyAttributesFrom(&source, /*share=*/true);
  TakeAttributesFrom(&source);
}

// Instance and thumbnail pointers are copied as they are, which works because the destructor frees
// neither. Members missing from this list start at their defaults. A new field that undo must
// restore has to be added both here and in Swap().
CComponentDefinition::CComponentDefinition(const CComponentDefinition& other)
    : CComponent(other),
      guid_(other.guid_),
      name_(other.name_),
      description_(other.description_),
      path_(other.path_),
      time_stamp_(other.time_stamp_),
      axes_changed_(other.axes_changed_),
      insertion_point_(other.insertion_point_),
      instances_(other.instances_),
      listed_instances_(other.listed_instances_),
      kind_(other.kind_),
      thumbnail_(other.thumbnail_) {}

CComponentDefinition::~CComponentDefinition() = default;

// The name is set first, while the definition has no parent and its GUID is still null.
// NoteRenamed() therefore reaches no list, and a listener to the kDefinitionChanged that a
// non-empty name posts sees a definition without its final kind, GUID or thumbnail.
CComponentDefinition* CComponentDefinition::Create(const quillo_ustring& name, DefinitionKind kind) {
  auto* definition = new CComponentDefinition;
  definition->SetName(name);
  if (kind != DefinitionKind::kComponent) definition->SetKind(kind);
  definition->NewGuid();
  definition->TouchTimeStamp();
  definition->AttachNewThumbnail();
  return definition;
}

std::unique_ptr<CEntity> CComponentDefinition::Clone() const { return std::make_unique<CComponentDefinition>(*this); }

// The thumbnail's stale mark, the axes from before editing and the kept perimeter are not
// exchanged either; they stay with this object.
void CComponentDefinition::Swap(CEntity& other) {
  CComponent::Swap(other);
  auto& snapshot = static_cast<CComponentDefinition&>(other);
  const bool kind_differed = kind_ != snapshot.kind_;
  std::swap(guid_, snapshot.guid_);
  std::swap(path_, snapshot.path_);
  std::swap(time_stamp_, snapshot.time_stamp_);
  std::swap(axes_changed_, snapshot.axes_changed_);
  instances_.swap(snapshot.instances_);
  listed_instances_.swap(snapshot.listed_instances_);
  std::swap(name_, snapshot.name_);
  std::swap(description_, snapshot.description_);
  std::swap(insertion_point_, snapshot.insertion_point_);
  std::swap(kind_, snapshot.kind_);
  std::swap(thumbnail_, snapshot.thumbnail_);
  // After the exchange the snapshot holds the former name, which the definition list needs along
  // with the new one.
  if (snapshot.name_ != name_) NoteRenamed(snapshot.name_);
  // At most one of the two codes is posted. A change of kind wins, even without a GUID; any other
  // exchange is announced only once the definition has a GUID.
  if (kind_differed) {
    PostNotification(ComponentNotificationCode::kKindChanged, this);
  } else if (!utils::IsNullGuid(guid_)) {
    PostNotification(ComponentNotificationCode::kDefinitionChanged, this);
  }
}

void CComponentDefinition::Erase() {
  NotifyChanged();
  // Posted before anything is erased, so that listeners can still read the behaviour, the
  // thumbnail and the contents.
  PostNotification(ComponentNotificationCode::kDefinitionRemoved, this);
  if (behavior_) behavior_->Erase();
  EraseThumbnail();
  CComponent::Erase();
}

void CComponentDefinition::EraseOwnParts() {
  // Keeps what is erased below readable until this method returns, since the parts are erased one
  // after another.
  const KeepErasedAlive keep;
  // The member is cleared before the erasure runs, so code reached from it finds no behaviour, and
  // a second call skips this step.
  if (behavior_) std::exchange(behavior_, nullptr)->Erase();
  EraseThumbnail();
  thumbnail_ = nullptr;
  CComponent::EraseOwnParts();
}

// Identity

void CComponentDefinition::SetGuid(const utils::Guid& guid) {
  NotifyChanged();
  guid_ = guid;
}

void CComponentDefinition::NewGuid() {
  NotifyChanged();
  utils::CreateGuid(guid_);
}

// The full text is 36 characters, so 37 bytes hold it with its null. A buffer of 10 gets the eight
// digits of Data1, the first hyphen and the null. A null buffer or a size of 0 writes nothing.
void CComponentDefinition::FormatGuid(char* buffer, size_t size) const {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid_.Data1, guid_.Data2, guid_.Data3,
                guid_.Data4[0], guid_.Data4[1], guid_.Data4[2], guid_.Data4[3], guid_.Data4[4], guid_.Data4[5],
                guid_.Data4[6], guid_.Data4[7]);
}

bool ParseGuidString(const quillo_ustring& text, utils::Guid& guid) { return utils::ParseGuid(text, guid); }

// Names, path, time and flags

void CComponentDefinition::SetName(const quillo_ustring& name) {
  if (name_ == name) return;
  NotifyChanged();
  // The former name is kept because name_ already holds the new one when the list is told. The
  // list hears of it before the listeners do.
  const quillo_ustring former = std::exchange(name_, name);
  NoteRenamed(former);
  PostNotification(ComponentNotificationCode::kDefinitionChanged, this);
}

// Does nothing for a definition whose parent is not a definition list, such as one fresh from
// Create().
void CComponentDefinition::NoteRenamed(const quillo_ustring& former) {
  CEntity* parent = GetParent();
  if (parent && parent->IsKindOf(&CDefinitionList::kClass)) {
    static_cast<CDefinitionList*>(parent)->OnDefinitionRenamed(*this, former);
  }
}

void CComponentDefinition::SetDescription(const quillo_ustring& description) { SetField(description_, description); }

void CComponentDefinition::SetPath(const quillo_ustring& path) {
  if (path_.CompareNoCase(path.View()) == 0) return;
  NotifyChanged();
  path_ = path;
}

void CComponentDefinition::SetTimeStamp(int64_t time) {
  NotifyChanged();
  time_stamp_ = time;
}

void CComponentDefinition::TouchTimeStamp() { SetTimeStamp(utils::GetTime()); }

void CComponentDefinition::SetAxesChanged(bool changed) { SetField(axes_changed_, changed); }

void CComponentDefinition::SetKind(DefinitionKind kind) { SetField(kind_, kind); }

// Dictionaries

bool CComponentDefinition::IsHiddenInBrowser() const {
  const CAttributeContainer* attributes = GetAttributeContainer();
  return attributes && ReadBoolean(attributes->FindDictionary(kDynamicAttributesDictionary), kHideInBrowserKey);
}

CAttributeNamed* CComponentDefinition::GetGeoReference() const {
  const CAttributeContainer* attributes = GetAttributeContainer();
  return attributes ? attributes->GetGeoReference() : nullptr;
}

bool CComponentDefinition::UsesGeoReferencing() const { return ReadBoolean(GetGeoReference(), kUsesGeoReferencingKey); }

CDefinitionList* CComponentDefinition::GetOwningDefinitionList() const {
  CEntity* parent = GetParent();
  if (parent && parent->IsKindOf(&CDefinitionList::kClass)) return static_cast<CDefinitionList*>(parent);
  const CBrixelonModel* model = GetModel();
  if (!model || !model->GetRootComponent()) return nullptr;
  return model->GetRootComponent()->GetDefinitionList();
}

// Insertion point

void CComponentDefinition::PutInsertionPoint(const CPoint3d& point) {
  // The comparison is with the stored point, so small steps do not get lost for good: from x = 0 a
  // request for 0.0006 is ignored, but a following one for 0.0012 is stored.
  if (point.IsEqualWithin(insertion_point_, kInsertionPointTolerance)) return;
  NotifyChanged();
  insertion_point_ = point;
}

void CComponentDefinition::SetInsertionPoint(const CPoint3d& point, bool snap) {
  CPoint3d placed = point;
  // With snapping, (3, 4, 5) is stored as (3, 4, 0). Without a behaviour, z is kept.
  if (snap && behavior_ && behavior_->HasSnapTo()) placed.z = 0;
  PutInsertionPoint(placed);
}

void CComponentDefinition::ResetInsertionPoint() { PutInsertionPoint(CPoint3d()); }

void CComponentDefinition::CenterInsertionPoint() {
  CPoint3d center;
  GetBoundsCenter(center);
  center.z = 0;
  PutInsertionPoint(center);
}

// Instances

void CComponentDefinition::ListInstance(CComponentInstance* instance) {
  // The list and the count map must change together: each count is the number of times that the
  // instance stands in the list.
  instances_.push_back(instance);
  ++listed_instances_[instance];
}

void CComponentDefinition::UnlistInstanceAt(size_t position) {
  // The count is looked up before the list entry goes, because afterwards the position names
  // another instance or none. An instance listed twice drops from 2 to 1 and is still found by
  // HasInstance(); the next removal erases its count.
  const auto count = listed_instances_.find(instances_[position]);
  if (count != listed_instances_.end() && --count->second <= 0) listed_instances_.erase(count);
  instances_.erase(position);
}

void CComponentDefinition::ClearInstanceList() {
  instances_.clear();
  listed_instances_.clear();
}

bool CComponentDefinition::HasInstance(const CComponentInstance* instance) const {
  return listed_instances_.contains(instance);
}

// An instance that another definition lists must be taken off that list first, or both would list
// it while it names only this one. Adding the same instance twice lists it twice.
void CComponentDefinition::AddInstance(CComponentInstance* instance) {
  if (!instance) return;
  NotifyChanged();
  ListInstance(instance);
  instance->SetDefinition(this);
  PostNotification(ComponentNotificationCode::kInstanceAdded, this, instance);
}

void CComponentDefinition::RemoveInstance(CComponentInstance* instance) {
  NotifyChanged();
  // Besides sparing the search, this guarantees that the find below hits, so the position handed
  // on is valid.
  if (!HasInstance(instance)) return;
  // Only the first listing goes; an instance that was added twice stays listed once.
  UnlistInstanceAt(static_cast<size_t>(std::find(instances_.begin(), instances_.end(), instance) - instances_.begin()));
  instance->SetDefinition(nullptr);
  PostNotification(ComponentNotificationCode::kInstanceRemoved, this, instance);
}

// A kind outside the three makes a plain instance, as the validity check would make the kind 0.
CComponentInstance* CComponentDefinition::CreateInstance() {
  CComponentInstance* instance = nullptr;
  switch (kind_) {
    case DefinitionKind::kGroup:
      instance = new CGroup;
      break;
    case DefinitionKind::kImage:
      instance = new CImage;
      break;
    default:
      instance = new CComponentInstance;
      break;
  }
  // Listeners to kInstanceAdded see the new instance before the caller has given it a parent.
  AddInstance(instance);
  return instance;
}

void CComponentDefinition::MoveInstancesTo(CComponentDefinition& other) {
  // Moving to itself would append to the list being walked, and then clear it.
  if (&other == this) return;
  NotifyChanged();
  for (CComponentInstance* instance : instances_) {
    instance->SetDefinition(nullptr);
    // Inside the loop, so the other definition records a change only when there is an instance to
    // take.
    other.NotifyChanged();
    other.ListInstance(instance);
    instance->SetDefinition(&other);
    PostNotification(ComponentNotificationCode::kInstanceAdded, &other, instance);
  }
  // Emptied only after the walk, which reads this list. Until then a listener can find a moved
  // instance in both lists.
  ClearInstanceList();
  // Both calls go to the other definition because its list now holds the instances; this one's is
  // empty and would reach none.
  other.InvalidateDependents();
  other.InvalidateInstanceParents();
}

void CComponentDefinition::ClearInstances() {
  NotifyChanged();
  // What the definition's elements added to the boxes of the lists that place it goes with them.
  InvalidateInstanceParents();
  // This has to come before the list is emptied, since the list is the only way from here to the
  // instances.
  for (CComponentInstance* instance : instances_) instance->SetDefinition(nullptr);
  ClearInstanceList();
}

// Looks at direct parents only. A null component counts the instances that have no parent.
int CComponentDefinition::CountInstancesIn(const CComponent* component) const {
  return static_cast<int>(std::count_if(instances_.begin(), instances_.end(), [&](const CComponentInstance* instance) {
    return instance->GetParent() == component;
  }));
}

namespace {

// Null both for no entity and for one that is not a definition, such as a plain component.
const CComponentDefinition* AsDefinition(const CEntity* entity) {
  return entity && entity->IsKindOf(&CComponentDefinition::kClass) ? static_cast<const CComponentDefinition*>(entity)
                                                                   : nullptr;
}

bool IsComponent(const CEntity* entity) { return entity && entity->IsKindOf(&CComponent::kClass); }

}  // namespace

// Shared nesting makes the plain recursion exponential, so each definition is counted once. A definition that holds
// itself at any depth counts no placements through that loop. Counts wrap at 32 bits.
int CComponentDefinition::CountPlacements() const {
  utils::FlatHashMap<const CComponentDefinition*, uint32_t> counted;
  utils::FlatHashSet<const CComponentDefinition*> expanding;
  std::vector<std::pair<const CComponentDefinition*, bool>> stack{{this, false}};
  while (!stack.empty()) {
    // Taken by value, since pop_back() destroys the entry it came from.
    auto [definition, expanded] = stack.back();
    stack.pop_back();
    if (counted.contains(definition)) continue;
    if (!expanded) {
      if (!expanding.insert(definition).second) continue;
      // Pushed again beneath its holders, so that its second turn comes when they have been
      // counted. A holder that is still being expanded lies on a loop and is not pushed.
      stack.push_back({definition, true});
      for (const CComponentInstance* instance : definition->instances_) {
        const CComponentDefinition* holder = AsDefinition(instance->GetParent());
        if (holder && !counted.contains(holder) && !expanding.contains(holder)) stack.push_back({holder, false});
      }
      continue;
    }
    // Adds up the holders' counts: placed twice in a definition that itself stands three times in
    // the root, this one gets 3 + 3 = 6. An instance whose parent is no component adds nothing,
    // and neither does a holder without a count, which is one on a loop.
    uint32_t count = 0;
    for (const CComponentInstance* instance : definition->instances_) {
      const CEntity* parent = instance->GetParent();
      if (!IsComponent(parent)) continue;
      const CComponentDefinition* holder = AsDefinition(parent);
      if (!holder) {
        ++count;
      } else if (const auto known = counted.find(holder); known != counted.end()) {
        count += known->second;
      }
    }
    counted[definition] = count;
  }
  return static_cast<int>(counted[this]);
}

void CComponentDefinition::CollectInstanceParents(CEntitySet& parents, bool recursive) const {
  std::vector<const CComponentDefinition*> pending{this};
  while (!pending.empty()) {
    const CComponentDefinition* definition = pending.back();
    pending.pop_back();
    for (const CComponentInstance* instance : definition->instances_) {
      CEntity* parent = instance->GetParent();
      // Insert() doubles as the visited mark, which ends loops and keeps shared holders from being
      // walked twice. A parent already in the set on entry is not followed, so a complete
      // recursive result needs a set that starts empty.
      if (!parent || !parents.Insert(parent)) continue;
      if (!recursive) continue;
      if (const CComponentDefinition* holder = AsDefinition(parent)) pending.push_back(holder);
    }
  }
}

bool CComponentDefinition::HasInstanceInside(const CComponentDefinition* definition, bool follow_nesting) const {
  if (!definition) return false;
  for (const CComponentInstance* instance : instances_) {
    if (instance->GetParent() == definition) return true;
  }
  // The direct parents are tried first because they need no set. If this lies in B and B lies in
  // C, asking about C gives false without nesting and true with it.
  if (!follow_nesting) return false;
  CEntitySet parents;
  CollectInstanceParents(parents, /*recursive=*/true);
  return parents.Contains(definition);
}

bool CComponentDefinition::AllPlacementsInFileDefinitions() const {
  // Memoised, since shared nesting would repeat the walk below each definition.
  utils::FlatHashMap<const CComponentDefinition*, bool> known;
  std::vector<const CComponentDefinition*> visiting;
  // The lambda receives itself as a parameter because it cannot name itself in its own body.
  auto passes = [&](auto& self, const CComponentDefinition& definition) -> bool {
    if (const auto found = known.find(&definition); found != known.end()) return found->second;
    // Meeting a definition that is still being visited means a loop, which counts as a failure and
    // stops the recursion.
    if (std::find(visiting.begin(), visiting.end(), &definition) != visiting.end()) return false;
    // Without this test the loop below would have nothing to check, and a definition placed
    // nowhere would pass.
    if (definition.instances_.empty()) return known[&definition] = false;
    visiting.push_back(&definition);
    bool result = true;
    for (const CComponentInstance* instance : definition.instances_) {
      const CComponentDefinition* holder = AsDefinition(instance->GetParent());
      // A holder with a path passes at once, whatever its own placements are. An instance whose
      // parent is no definition, such as one in the root, fails the whole test.
      if (!holder || (holder->IsInternal() && !self(self, *holder))) {
        result = false;
        break;
      }
    }
    visiting.pop_back();
    return known[&definition] = result;
  };
  return passes(passes, *this);
}

bool CComponentDefinition::CanContainDefinition(const CComponentDefinition* definition) const {
  if (!definition || definition == this) return false;
  // Gathers the candidate and everything inside it. If a leg lies in a chair, asking the leg to
  // contain the chair finds the leg in this set and is refused.
  CEntitySet nested;
  definition->CollectDefinitions(nested, /*recursive=*/true);
  // The cast only serves the set's element type; the set is used for lookups and changes nothing
  // in the definition.
  nested.Insert(const_cast<CComponentDefinition*>(definition));
  if (nested.Contains(this)) return false;
  // The same question asked from below: if something that holds this definition is the candidate
  // or lies inside it, placing the candidate here would close a loop.
  CEntitySet holders;
  CollectInstanceParents(holders, /*recursive=*/true);
  for (CEntity* holder : holders) {
    if (nested.Contains(holder)) return false;
  }
  return true;
}

bool CComponentDefinition::CanBePlacedIn(const CComponent& component) const {
  return component.CanContainDefinition(this);
}

// Bounds and dependents

void CComponentDefinition::InvalidateBounds() {
  // This also ends the walk up through nested definitions: the box is marked stale before the
  // parents are told, so a definition reached again by another path stops here.
  if (!AreBoundsValid()) return;
  CComponent::InvalidateBounds();
  InvalidateInstanceParents();
}

void CComponentDefinition::ExtendBounds(const CDrawingElement& element) {
  CComponent::ExtendBounds(element);
  AddToAxesBounds(element);
  // The parents' boxes are invalidated, not grown, because the element appears in them through
  // each instance's own transformation.
  InvalidateInstanceParents();
}

void CComponentDefinition::AddToAxesBounds(const CDrawingElement& element) const {
  // Grows the cached box in the axes of the edit transformation, hence the inverse. Being a cache,
  // it can change in a const method.
  element.AddToBounds(GetEditTransform().Inverse(), GetCachedAxesBounds());
}

void CComponentDefinition::InvalidateInstanceParents() {
  for (CComponentInstance* instance : instances_) {
    CEntity* parent = instance->GetParent();
    if (IsComponent(parent)) static_cast<CComponent*>(parent)->InvalidateBounds();
  }
}

void CComponentDefinition::InvalidateDependents() {
  for (CComponentInstance* instance : instances_) instance->InvalidateDependents();
}

void CComponentDefinition::ApplyTransform(const CTransformation& transformation) {
  if (transformation.IsIdentity()) return;
  NotifyChanged();
  CComponent::ApplyTransform(transformation);
  SetInsertionPoint(transformation * insertion_point_, /*snap=*/true);
  const CTransformation inverse = transformation.Inverse();
  // The inverse goes on the right, so it acts on the definition's coordinates before the
  // instance's own placement. Moved by 5 along x, an element at 1 goes to 6; an instance shifted
  // by 10 becomes one shifted by 5, and the element still appears at 11.
  for (CComponentInstance* instance : instances_) instance->SetTransformation(instance->GetTransformation() * inverse);
}
