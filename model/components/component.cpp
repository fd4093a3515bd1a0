/*
 * Keeps a component's element list and the data derived from it in step, and carries them through
 * adoption, undo snapshots, removal and erasure. Add() and Remove() are the common path for single
 * members: they update the sets, the parent and the bounds, and the journaled operations are built
 * on them. Bulk operations clear the sets directly, so each must also deal with the instance set,
 * the section planes and the owned objects itself. The definition list, relationship map and
 * managers are plain pointers that can be null once a component has given them up.
 */
#include "model/components/component.h"

#include <utility>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/entity/attribute_container.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/topology/smooth_normals.h"
#include "quillo/utils/scoped_value.h"

constinit const CRuntimeClass CComponent::kClass =
    CRuntimeClass::Persistent<CComponent, CDrawingElement>("CComponent", ClassSchemas::Always(11));

// Images are left out although they place a definition too, so code that looks for placed
// definitions cannot rely on the instance set alone; CollectDefinitions() walks the elements again
// for them.
bool IsInstanceOrAnnotationType(EntityType type) {
  switch (type) {
    case EntityType::kComponentInstance:
    case EntityType::kDimension:
    case EntityType::kDimensionLinear:
    case EntityType::kDimensionRadial:
    case EntityType::kGroup:
    case EntityType::kText:
      return true;
    default:
      return false;
  }
}

bool IsInstanceLikeType(EntityType type) {
  return type == EntityType::kComponentInstance || type == EntityType::kGroup || type == EntityType::kImage;
}

namespace {

// Null stands both for a null entity and for one that is no drawing element, so Add() and Remove()
// refuse both with one test.
CDrawingElement* AsDrawingElement(CEntity* entity) {
  return entity && entity->IsDrawingElement() ? static_cast<CDrawingElement*>(entity) : nullptr;
}

}  // namespace

// Construction

CComponent::CComponent() : relationships_(new CRelationshipMap), definitions_(new CDefinitionList) {
  SetParent(definitions_, this);
  CreateManagers();
}

// Members not named here take their initializers from the class, so a snapshot has empty sets and
// null pointers for the relationship map, definition list and managers.
CComponent::CComponent(const CComponent& other)
    : CDrawingElement(other), CDBListener(), active_section_plane_(other.active_section_plane_) {}

// The drawing element base starts at its defaults; the material is the one thing carried over from
// it, by PutMaterial() below. The instance set and section planes are rebuilt member by member
// instead of being copied.
CComponent::CComponent(CComponent& source, bool take)
    : pending_transform_(source.pending_transform_),
      relationships_(source.relationships_),
      definitions_(source.definitions_),
      material_manager_(source.material_manager_),
      layer_manager_(source.layer_manager_) {
  PutActiveSectionPlane(source.active_section_plane_);
  for (CDrawingElement* element : source.elements_) {
    elements_.Insert(element);
    AddToInstanceSet(element);
    NoteSectionPlaneAdded(*element);
    if (take) SetParent(element, this);
  }
  PutMaterial(source.GetMaterial());
  ReparentOwned();
  normals_ = source.ShareEdgeUseNormals();
  if (take) {
    // Emptied only after the walk above has read the elements. Nulling the pointers matters as
    // much: Erase() on the source would otherwise erase the definition list and relationship map
    // that now belong here.
    source.elements_.Clear();
    source.instances_and_annotations_.Clear();
    source.section_planes_.clear();
    source.relationships_ = nullptr;
    source.definitions_ = nullptr;
    source.material_manager_ = nullptr;
    source.layer_manager_ = nullptr;
    source.PutMaterial(nullptr);
    source.PutActiveSectionPlane(nullptr);
    source.normals_.reset();
    source.PostChanged();
  }
  InvalidateBounds();
}

CComponent::~CComponent() = default;

// Drops the old watch first, so that one plane at most is watched. The watcher is made on the
// first plane that is not null and then reused; it captures this component, which is why Swap()
// goes through here and does not exchange watchers.
void CComponent::PutActiveSectionPlane(CDrawingElement* plane) {
  if (active_plane_watch_) active_plane_watch_->UnwatchAll();
  active_section_plane_ = plane;
  if (!plane) return;
  if (!active_plane_watch_) {
    active_plane_watch_ = std::make_unique<ErasureWatcher>([this](CEntity* erased) {
      if (erased == active_section_plane_) active_section_plane_ = nullptr;
    });
  }
  active_plane_watch_->Watch(plane);
}

void CComponent::ReparentOwned() {
  if (definitions_) SetParent(definitions_, this);
  ReparentManagers();
}

std::unique_ptr<CEntity> CComponent::Clone() const { return std::make_unique<CComponent>(*this); }

// The other entity must be a CComponent, as the cast is unchecked. With plane A here and B in the
// snapshot, A is read first because PutActiveSectionPlane() overwrites it; then B becomes active
// and watched here, while the snapshot gets A as a plain pointer.
void CComponent::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  auto& snapshot = static_cast<CComponent&>(other);
  CDrawingElement* mine = active_section_plane_;
  PutActiveSectionPlane(snapshot.active_section_plane_);
  snapshot.active_section_plane_ = mine;
}

// Climbs parent by parent until a component with an owning model answers; null when the chain ends
// without one.
CBrixelonModel* CComponent::GetModel() const {
  if (owning_model_) return owning_model_;
  const CEntity* parent = GetParent();
  return parent ? parent->GetModel() : nullptr;
}

// Gives no range, but still sets both outputs to 0 so that they are defined for the caller.
bool CComponent::GetDistanceRange(IPickHelper& /*pick*/, double& nearest, double& farthest) {
  nearest = 0;
  farthest = 0;
  return false;
}

void CComponent::InvalidateCaches(IDrawingHelper* helper) {
  for (CDrawingElement* element : elements_) element->InvalidateCaches(helper);
  if (!definitions_) return;
  for (CComponentDefinition* definition : definitions_->GetDefinitions()) definition->InvalidateCaches(helper);
}

// The container

bool CComponent::Contains(const CEntity* entity) const {
  return entity && entity->IsDrawingElement() && elements_.Contains(static_cast<const CDrawingElement*>(entity));
}

// The section-plane list holds exactly the member planes, so no walk is needed.
bool CComponent::IsOnlySectionPlanes() const {
  // Two planes among two members give 2 == 2, true; one plane among three members gives false. An
  // empty component gives 0 == 0, which is also true.
  return static_cast<size_t>(elements_.GetCount()) == section_planes_.size();
}

void CComponent::AddToInstanceSet(CDrawingElement* element) {
  if (element && IsInstanceOrAnnotationType(element->GetType())) instances_and_annotations_.Insert(element);
}

void CComponent::RemoveFromInstanceSet(CDrawingElement* element) {
  if (element && IsInstanceOrAnnotationType(element->GetType())) instances_and_annotations_.Remove(element);
}

void CComponent::Add(CEntity* entity) {
  CDrawingElement* element = AsDrawingElement(entity);
  if (!element) return;
  // Read before the insertion, which changes the count that the test compares. The first element
  // of an empty component therefore marks the bounds stale instead of extending a box.
  const bool only_section_planes = IsOnlySectionPlanes();
  elements_.Insert(element);
  AddToInstanceSet(element);
  SetParent(element, this);
  if (only_section_planes) {
    InvalidateBounds();
  } else {
    ExtendBounds(*element);
  }
  NoteSectionPlaneAdded(*element);
  element->PostChanged();
}

bool CComponent::Remove(CEntity* entity) {
  CDrawingElement* element = AsDrawingElement(entity);
  if (!element) return false;
  // Comes before the removal, while a member still has its parent and its place in the set.
  element->PostChanged();
  const bool removed = elements_.Remove(element);
  if (removed) {
    RemoveFromInstanceSet(element);
    SetParent(element, nullptr);
    InvalidateBounds();
  }
  NoteSectionPlaneRemoved(*element);
  return removed;
}

// The owned objects are emptied but stay attached, unlike RemoveAll(false), which lets go of the
// pointers.
void CComponent::RemoveAll() {
  elements_.Clear();
  instances_and_annotations_.Clear();
  if (relationships_) relationships_->RemoveAll();
  if (definitions_) definitions_->RemoveAll();
  EmptyMaterialManager();
  section_planes_.clear();
  PostChanged();
}

void CComponent::RemoveAll(bool keep_owned) {
  elements_.Clear();
  instances_and_annotations_.Clear();
  section_planes_.clear();
  InvalidateBounds();
  PostChanged();
  if (keep_owned) return;
  relationships_ = nullptr;
  // The parent is cleared while the list can still be reached; the next line drops the pointer.
  if (definitions_) SetParent(definitions_, nullptr);
  definitions_ = nullptr;
  ForgetManagers();
  PutMaterial(nullptr);
  PutActiveSectionPlane(nullptr);
  draw_counter_ = 0;
  // A cache shared with the model that lent the managers stays with it.
  normals_.reset();
  unread_flag_ = false;
}

CDrawingElement* CComponent::GetAt(int index) const { return elements_.GetAt(index); }

std::unique_ptr<IEntityIterator> CComponent::NewIterator() const { return elements_.NewIterator(); }

void CComponent::GetElements(std::vector<CDrawingElement*>& elements) const {
  for (CDrawingElement* element : elements_) elements.push_back(element);
}

// Journaled element operations

CDrawingElement* CComponent::AddElement(CDrawingElement* element) {
  if (!element) return nullptr;
  JournalAddition(element, this);
  Add(element);
  return element;
}

void CComponent::AddElements(const std::vector<CEntity*>& elements) {
  // Holds what has been dealt with, including the edges that a face brings along. For face F, its
  // edge E and F again, F enters together with E, and the later two entries are skipped.
  CEntitySet handled;
  for (CEntity* entity : elements) {
    if (!entity || !handled.Insert(entity)) continue;
    if (entity->GetType() == EntityType::kRelationship) {
      if (relationships_) relationships_->AddRelationship(static_cast<CRelationship*>(entity));
      continue;
    }
    CDrawingElement* element = AsDrawingElement(entity);
    if (!element) continue;
    AddElement(element);
    if (element->GetType() == EntityType::kFace) AddEdgesOfFace(*element, handled);
  }
}

bool CComponent::RemoveElement(CDrawingElement* element) {
  // Only a removal that took place is journaled, so undo does not put back an element that was not
  // a member. Null is refused by Remove() as well.
  if (!Remove(element)) return false;
  JournalRemoval(element, this);
  return true;
}

bool CComponent::EraseElement(CDrawingElement* element) {
  if (!element) return false;
  element->EraseRelationships();
  // Recorded, so that undo brings the plane back as the active one.
  if (element == active_section_plane_) SetActiveSectionPlane(nullptr);
  const bool removed = RemoveElement(element);
  // Erasure comes last: the watch on the active plane clears the pointer without recording it, so
  // the recorded change has to be made beforehand.
  element->Erase();
  return removed;
}

void CComponent::EraseRelationship(CRelationship* relationship) {
  if (!relationship) return;
  // Taken out of the map before it is erased, so the map does not keep an erased relationship.
  if (relationships_) relationships_->Remove(relationship);
  relationship->Erase();
}

namespace {

/// Erases the component's relationships with an end that is missing or not its member; true when there was none.
bool PurgeOwnDanglingRelationships(CComponent& component) {
  CRelationshipMap* map = component.GetRelationshipMap();
  if (!map || map->IsEmpty()) return true;
  bool clean = true;
  // Walks the list from ToVector() and not the map itself, because EraseRelationship() removes
  // entries from the map inside the loop.
  for (CRelationship* relationship : map->ToVector()) {
    const CEntity* driving = relationship->GetDriving();
    const CEntity* driven = relationship->GetDriven();
    // Both ends must be direct members. An end inside a definition placed here has that definition
    // as its parent, so the relationship is erased.
    if (driving && driven && driving->GetParent() == &component && driven->GetParent() == &component) continue;
    component.EraseRelationship(relationship);
    clean = false;
  }
  return clean;
}

}  // namespace

bool CComponent::PurgeDanglingRelationships() {
  bool clean = PurgeOwnDanglingRelationships(*this);
  if (definitions_) {
    for (CComponentDefinition* definition : definitions_->GetDefinitions()) {
      // The call stands left of the && so that it runs for every definition; the other way round,
      // the first unclean result would skip the rest.
      clean = PurgeOwnDanglingRelationships(*definition) && clean;
    }
  }
  return clean;
}

// Erasure

// The members stay in the sets, so that undo finds them there; their deletion waits until the end.
void CComponent::Erase() {
  // Declared first and thus destroyed last, after the base class has finished its own erasure.
  const KeepErasedAlive keep;
  NotifyChanged();
  for (CDrawingElement* element : elements_) element->Erase();
  if (definitions_) definitions_->Erase();
  if (relationships_) relationships_->Erase();
  EraseManagers();
  EmptyEdgeUseNormals();
  PostChanged();
  CDrawingElement::Erase();
}

void CComponent::EraseOwnParts() {
  const KeepErasedAlive keep;
  // The exchange nulls the member before Erase() runs, so neither code reached from that erasure
  // nor a later Erase() of this component meets the list again. The relationship map is treated
  // alike.
  if (definitions_) std::exchange(definitions_, nullptr)->Erase();
  if (relationships_) std::exchange(relationships_, nullptr)->Erase();
  EraseManagers();
  material_manager_ = nullptr;
  layer_manager_ = nullptr;
}

// An erased member may take others with it, so none is deleted before the end.
void CComponent::EraseElements() {
  const KeepErasedAlive keep;
  NotifyChanged();
  instances_and_annotations_.Clear();
  // The slots keep their places until the walk is over.
  elements_.BeginIteration();
  // Destroyed before the guard declared above it, so the iteration ends while erased elements are
  // still kept, also when an exception leaves the function.
  const utils::ScopeExit end_walk([&] { elements_.EndIteration(); });
  const std::vector<CDrawingElement*>& slots = elements_.GetSlots();
  // Runs from the last slot to the first: three slots are visited as 2, 1, 0, and an empty list
  // not at all. Erasing a member can remove others, so the size is checked again for each slot and
  // null slots are passed over.
  for (size_t slot = slots.size(); slot-- > 0;) {
    if (slot >= slots.size()) continue;
    CDrawingElement* element = slots[slot];
    if (!element) continue;
    if (relationships_) relationships_->EraseRelationshipsOf(element);
    if (Remove(element)) JournalRemoval(element, this);
    element->Erase();
  }
  elements_.Clear();
  PutActiveSectionPlane(nullptr);
  InvalidateBounds();
}

// Does not journal the members, unlike EraseElements(). The definition list and relationship map
// are emptied but remain attached, so the component can be filled again.
void CComponent::EraseAll() {
  const KeepErasedAlive keep;
  NotifyChanged();
  for (CDrawingElement* element : elements_) element->Erase();
  elements_.Clear();
  instances_and_annotations_.Clear();
  PostChanged();
  InvalidateBounds();
  if (definitions_) definitions_->EraseDefinitions(/*empty_list=*/true);
  if (relationships_) relationships_->EraseAll(/*clear=*/true);
  ResetManagers();
  if (CAttributeContainer* attributes = GetAttributeContainer()) attributes->ReleaseAll();
  section_planes_.clear();
  PutActiveSectionPlane(nullptr);
  PutLayer(nullptr);
  PutMaterial(nullptr);
  draw_counter_ = 0;
  // Lets go of this component's share only; a component that shares the cache keeps its contents.
  // EmptyEdgeUseNormals(), used by Erase(), empties it for both.
  normals_.reset();
  unread_flag_ = false;
}

// The normals cache

CSmoothNormals& CComponent::GetEdgeUseNormals() {
  if (!normals_) normals_ = std::make_shared<CSmoothNormals>();
  return *normals_;
}

// Creates the cache first when there is none, so that both components hold the same object and do
// not each make their own later.
std::shared_ptr<CSmoothNormals> CComponent::ShareEdgeUseNormals() {
  GetEdgeUseNormals();
  return normals_;
}

void CComponent::EmptyEdgeUseNormals() {
  if (normals_) normals_->Empty();
}

// Definitions

// Definitions nest as deep as a file says, so the walk keeps its own stack of the components still to look into. A
// definition met before has given all it holds already; asking it again only costs time on shared nesting.
void CComponent::CollectDefinitions(CEntitySet& definitions, bool recursive) const {
  // The result set doubles as the visited mark, which also ends the walk on cyclic nesting. A
  // definition already in the set when the call starts is not looked into. If this component
  // places A twice and A places B, A is pushed once and the result is A and B; without `recursive`
  // it is A alone.
  std::vector<const CComponent*> pending{this};
  while (!pending.empty()) {
    const CComponent* component = pending.back();
    pending.pop_back();
    const auto collect = [&](CDrawingElement* element) {
      CComponentDefinition* definition = static_cast<CComponentInstance*>(element)->GetDefinition();
      if (definition && definitions.Insert(definition) && recursive) pending.push_back(definition);
    };
    for (CDrawingElement* element : component->instances_and_annotations_) {
      // The set also holds dimensions and texts, which the cast in collect() must not be given.
      if (IsInstanceLikeType(element->GetType())) collect(element);
    }
    for (CDrawingElement* element : component->elements_) {
      if (element->GetType() == EntityType::kImage) collect(element);
    }
  }
}

bool CComponent::CanContainDefinition(const CComponentDefinition* /*definition*/) const { return true; }

// The walk that compacts

CComponentEntityIterator::CComponentEntityIterator(const CComponent* component) : component_(component) { Compact(); }

void CComponentEntityIterator::Compact() const {
  if (component_) component_->GetElementSet().Compact();
}

void CComponentEntityIterator::Reset() {
  Compact();
  position_ = 0;
}

// Closing the gaps first lets the position index members directly: with slots A, null, B and
// position 1, the set becomes A, B and the step gives B. At the end the entity is null and the
// position stays.
bool CComponentEntityIterator::Next(CEntity*& entity) {
  Compact();
  entity = nullptr;
  if (!component_ || position_ >= component_->GetElementSet().GetSlots().size()) return false;
  entity = component_->GetElementSet().GetSlots()[position_++];
  return true;
}

CDrawingElement* CComponentEntityIterator::operator*() const {
  if (!component_) return nullptr;
  const std::vector<CDrawingElement*>& slots = component_->GetElementSet().GetSlots();
  return position_ < slots.size() ? slots[position_] : nullptr;
}
