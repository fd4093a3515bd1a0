/*
 * Holds the selected entities, tells listeners of changes and classifies what is selected.
 * Membership changes go through InsertMember, RemoveMember and ClearMembers, which keep the
 * erasure watcher and the cached locked state in step; the public operations add the flags and the
 * events. Send calls the listeners or, while notifications are off or held, only sets pending_,
 * which EnableNotifications and SetHeld can later turn into one kManyChanged. GetSelectionKind
 * tries a single entity first, then GetWholeShape, then ClassifyMixture.
 */
#include "model/entity/selection_set.h"

#include <algorithm>
#include <cstring>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer.h"
#include "model/entity/drawing_element.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop_ring.h"

namespace {

constexpr char kRenderingOptionsChange[] = "Rendering Options Change";
/// The rendering options' code for a change of the display of section planes.
constexpr int32_t kSectionPlaneDisplayChanged = 26;

// Gives null for null and for an entity that is no drawing element, so the static_cast runs only
// after the type test.
CDrawingElement* AsDrawingElement(CEntity* entity) {
  return entity && entity->IsDrawingElement() ? static_cast<CDrawingElement*>(entity) : nullptr;
}

void Mark(CEntity* entity, bool selected) {
  if (CDrawingElement* element = AsDrawingElement(entity)) element->SetSelected(selected);
}

// An entity that is no drawing element has no lock and counts as unlocked, here and in the queries
// built on this.
bool IsLockedElement(CEntity* entity) {
  const CDrawingElement* element = AsDrawingElement(entity);
  return element && element->IsLocked();
}

// Null for anything but an edge, and also for an edge that belongs to no curve.
CCurve* CurveOf(const CEntity* entity) {
  const auto* edge = entity && entity->GetType() == EntityType::kEdge ? static_cast<const CEdge*>(entity) : nullptr;
  return edge ? edge->GetCurve() : nullptr;
}

/// 1 for a circular arc, else 9: an elliptical arc counts as a plain curve.
int32_t CurveKind(const CCurve& curve) {
  const bool circular = curve.GetType() == EntityType::kArcCurve && static_cast<const CArcCurve&>(curve).IsCircular();
  return static_cast<int32_t>(circular ? EntityType::kArcCurve : EntityType::kCurve);
}

/// What a face is made of: its loops, their edge uses, and the edges and vertices of those; not the face itself, nor
/// the curves, attributes and referrers that collecting its dependents would add.
CEntitySet FaceParts(const CFace& face) {
  // A set, so an edge or vertex met more than once is held once. A face with one triangular loop
  // gives 1 loop, 3 uses, 3 edges and 3 vertices, 10 parts in all.
  CEntitySet parts;
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    CLoop* const loop = face.GetLoop(index);
    if (!loop) continue;
    parts.Insert(loop);
    for (CEdgeUse* use : RingOf(loop)) {
      parts.Insert(use);
      if (CEdge* const edge = use->GetEdge()) {
        parts.Insert(edge);
        if (CVertex* const start = edge->GetStartVertex()) parts.Insert(start);
        if (CVertex* const end = edge->GetEndVertex()) parts.Insert(end);
      }
    }
  }
  return parts;
}

/// An instance or a group whose definition is a solid.
bool PlacesSolid(const CEntity* entity) {
  const auto* instance = DynamicDownCast<CComponentInstance>(entity);
  const CComponentDefinition* definition = instance ? instance->GetDefinition() : nullptr;
  return definition && definition->IsManifoldSolid();
}

int32_t TypeCodeOf(const CEntity* entity) { return static_cast<int32_t>(entity->GetType()); }

}  // namespace

// Since notifying_ starts out false, events only set pending_ until EnableNotifications is called.
CSelectionSet::CSelectionSet() : registration_(this, kRenderingOptionsChange) {}

// The copy takes over the members and the state of events, but registers itself for the
// notification and starts without listeners.
CSelectionSet::CSelectionSet(const CSelectionSet& other)
    : CEntitySet(other),
      IObserver(),
      last_added_(other.last_added_),
      first_added_(other.first_added_),
      notifying_(other.notifying_),
      pending_(other.pending_),
      held_(other.held_),
      has_locked_(other.has_locked_),
      has_unlocked_(other.has_unlocked_),
      registration_(this, kRenderingOptionsChange) {
  // The copy's watcher starts out watching nothing, so the copied members must be registered with
  // it. Otherwise an erased entity would stay in the copy as a dangling pointer.
  for (CEntity* entity : *this) watcher_.Watch(entity);
}

void CSelectionSet::AddListener(ISelectionListener* listener) {
  // Null and a listener already present are ignored, so one RemoveListener undoes any number of
  // calls.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void CSelectionSet::RemoveListener(ISelectionListener* listener) {
  const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found != listeners_.end()) listeners_.erase(found);
}

// Membership

bool CSelectionSet::InsertMember(CEntity* entity) {
  // Stops for an entity already held, so it is watched once and the cached locked state survives.
  if (!Insert(entity)) return false;
  watcher_.Watch(entity);
  has_locked_ = has_unlocked_ = false;
  return true;
}

bool CSelectionSet::RemoveMember(const CEntity* entity) {
  // The counterpart of InsertMember: it unwatches only what was really a member. Resetting both
  // flags makes UpdateLockedState look at the members again.
  if (!CEntitySet::Remove(entity)) return false;
  watcher_.Unwatch(entity);
  has_locked_ = has_unlocked_ = false;
  return true;
}

void CSelectionSet::ClearMembers() {
  CEntitySet::Clear();
  watcher_.UnwatchAll();
  has_locked_ = has_unlocked_ = false;
}

// Neither an event nor a mark: the entity is gone.
void CSelectionSet::ForgetErased(const CEntity* entity) {
  // Called by watcher_ on erasure. The first and last added are cleared one by one, and only if
  // they are the erased entity, whereas a removal event resets both.
  CEntitySet::Remove(entity);
  if (last_added_ == entity) last_added_ = nullptr;
  if (first_added_ == entity) first_added_ = nullptr;
  has_locked_ = has_unlocked_ = false;
}

// With `mark`, an entity that is selected already still gets its flag set, but it causes no event
// and no change notice. Null gives false.
bool CSelectionSet::Add(CEntity* entity, bool mark) {
  if (!entity) return false;
  const bool added = InsertMember(entity);
  if (mark) Mark(entity, true);
  if (added) {
    entity->PostChanged();
    Send(SelectionEvent::kAdded, entity);
  }
  return added;
}

// With `unmark`, the flag is cleared even when the entity was not a member. The event goes out
// only after a real removal, when the set no longer holds the entity.
bool CSelectionSet::Remove(CEntity* entity, bool unmark) {
  if (!entity) return false;
  const bool removed = RemoveMember(entity);
  if (unmark) Mark(entity, false);
  if (removed) {
    entity->PostChanged();
    Send(SelectionEvent::kRemoved, entity);
  }
  return removed;
}

bool CSelectionSet::Toggle(CEntity* entity, bool mark) {
  if (!entity) return false;
  // Settled before membership changes, because the flag, the event and the result all follow from
  // it.
  const bool now_selected = !Contains(entity);
  if (now_selected) {
    InsertMember(entity);
  } else {
    RemoveMember(entity);
  }
  if (mark) Mark(entity, now_selected);
  entity->PostChanged();
  Send(now_selected ? SelectionEvent::kAdded : SelectionEvent::kRemoved, entity);
  return now_selected;
}

bool CSelectionSet::Select(CEntity* entity, SelectMode mode, bool mark) {
  switch (mode) {
    case SelectMode::kRemove:
      return Remove(entity, mark);
    case SelectMode::kToggle:
      return Toggle(entity, mark);
    case SelectMode::kAdd:
      return Add(entity, mark);
  }
  // Reached only by a value that is none of the enumerators.
  return false;
}

// A null result means either that the selection was empty or that the entity taken out was no
// drawing element, so null alone does not tell a caller that nothing is left.
CDrawingElement* CSelectionSet::RemoveFirst() {
  CEntity* first = GetFirst();
  if (!first) return nullptr;
  RemoveMember(first);
  CDrawingElement* element = AsDrawingElement(first);
  if (element) {
    element->SetSelected(false);
    Send(SelectionEvent::kRemoved, element);
  }
  first->PostChanged();
  return element;
}

void CSelectionSet::Clear(bool unmark) {
  // Clearing an empty selection sends no event.
  if (IsEmpty()) return;
  if (unmark) {
    // Walks a copy, so the loop does not depend on the set staying unchanged during PostChanged.
    for (CEntity* entity : ToVector()) {
      Mark(entity, false);
      entity->PostChanged();
    }
  }
  // The members go before the event, so listeners find the selection empty.
  ClearMembers();
  Send(SelectionEvent::kCleared);
}

// Membership stays as it is and no event is sent; each entity still gets a change notice.
void CSelectionSet::SetSelectedMarks(bool selected) {
  for (CEntity* entity : ToVector()) {
    Mark(entity, selected);
    entity->PostChanged();
  }
}

// Removes and unmarks the members that match. With notifications off, each Remove only sets
// pending_: three matches lead to one kManyChanged at the end, and if there is no match and
// nothing was pending, none is sent.
template <typename Predicate>
void CSelectionSet::RemoveWhere(Predicate matches) {
  // One event stands for all the removals.
  notifying_ = false;
  // Runs when the function is left, after the loop. While the selection is held, the flush sets
  // pending_ again and the event waits for SetHeld(false).
  const utils::ScopeExit enable([this] { EnableNotifications(/*flush=*/true); });
  // A copy is needed here because Remove changes the set during the walk.
  for (CEntity* entity : ToVector()) {
    if (matches(entity)) Remove(entity, /*unmark=*/true);
  }
}

void CSelectionSet::RemoveOnLayer(const CLayer* layer) {
  // Members that are no drawing elements have no layer and stay selected.
  RemoveWhere([&](CEntity* entity) {
    const CDrawingElement* element = AsDrawingElement(entity);
    return element && element->GetLayer() == layer;
  });
}

void CSelectionSet::CopyInstancesTo(const CComponentDefinition* definition, CSelectionSet* other) const {
  if (!definition || !other) return;
  // ClearMembers leaves the first and last added alone, so they are reset separately; otherwise
  // they could name entities no longer in `other`.
  other->ClearMembers();
  other->last_added_ = other->first_added_ = nullptr;
  for (CComponentInstance* instance : definition->GetInstances()) {
    // Each instance added sends its own kAdded from `other`. The selected flags are not touched.
    if (Contains(instance)) other->Add(instance, /*mark=*/false);
  }
}

// Events

void CSelectionSet::Send(SelectionEvent event, CEntity* entity) {
  // A suppressed event is not queued: its kind and entity are dropped, and pending_ records only
  // that something happened.
  if (!notifying_ || held_) {
    pending_ = true;
  } else {
    // By index, since a listener may remove itself or others.
    for (size_t index = 0; index < listeners_.size(); ++index)
      listeners_[index]->OnSelectionChanged(*this, event, entity);
  }
  // Runs for suppressed events as well. Adding A and then B gives first A and last B; removing B
  // sets both to null; adding C makes C both. A kManyChanged without an entity leaves them alone,
  // so a flush does not lose them.
  if (event == SelectionEvent::kAdded && entity) {
    last_added_ = entity;
    if (!first_added_) first_added_ = entity;
  } else if (event != SelectionEvent::kManyChanged || entity) {
    last_added_ = first_added_ = nullptr;
  }
}

void CSelectionSet::EnableNotifications(bool flush) {
  notifying_ = true;
  // Cleared before Send, which may set it again when the selection is held. Without `flush`, the
  // pending change is forgotten and listeners never hear of it.
  const bool was_pending = std::exchange(pending_, false);
  if (was_pending && flush) Send(SelectionEvent::kManyChanged);
}

void CSelectionSet::SetHeld(bool held) {
  held_ = held;
  // If notifications are still off at the release, pending_ stays set and EnableNotifications
  // deals with it.
  if (held || !pending_ || !notifying_) return;
  pending_ = false;
  Send(SelectionEvent::kManyChanged);
}

void CSelectionSet::OnNotification(const char* name, void* argument) {
  // For this notification the argument must point to at least four bytes that begin with the
  // change code. Copying them with memcpy puts no demand on the alignment of the pointer.
  if (!argument || std::strcmp(name, kRenderingOptionsChange) != 0) return;
  int32_t code = 0;
  std::memcpy(&code, argument, sizeof code);
  if (code != kSectionPlaneDisplayChanged) return;
  RemoveWhere([](const CEntity* entity) { return entity->GetType() == EntityType::kSectionPlane; });
}

// The locked state

void CSelectionSet::UpdateLockedState() const {
  // Both flags false means not known, and any member sets one of them, so a scan is repeated only
  // after a reset. An empty selection leaves both false.
  if (has_locked_ || has_unlocked_ || IsEmpty()) return;
  for (CEntity* entity : *this) {
    if (IsLockedElement(entity)) {
      has_locked_ = true;
    } else {
      has_unlocked_ = true;
    }
    // Once both kinds are seen, further members cannot change the answer.
    if (has_locked_ && has_unlocked_) return;
  }
}

bool CSelectionSet::HasLocked() const {
  UpdateLockedState();
  return has_locked_;
}

bool CSelectionSet::AllLocked() const {
  UpdateLockedState();
  return has_locked_ && !has_unlocked_;
}

CEntitySet CSelectionSet::GetLocked() const {
  CEntitySet locked;
  for (CEntity* entity : *this) {
    if (IsLockedElement(entity)) locked.Insert(entity);
  }
  return locked;
}

CEntitySet CSelectionSet::GetUnlocked() const {
  CEntitySet unlocked;
  for (CEntity* entity : *this) {
    if (!IsLockedElement(entity)) unlocked.Insert(entity);
  }
  return unlocked;
}

bool CSelectionSet::ContainsAllInstances(const CComponentDefinition* definition) const {
  if (!definition) return false;
  const auto& instances = definition->GetInstances();
  // True for a definition without instances, as all_of is for an empty range.
  return std::all_of(instances.begin(), instances.end(), [&](const CEntity* instance) { return Contains(instance); });
}

// Classification

bool CSelectionSet::GetWholeShape(WholeShape& shape) const {
  if (IsEmpty()) return false;
  if (GetCount() == 1) {
    // One edge of a curve is reported as a curve, even if the curve has other edges that are not
    // selected.
    shape = CurveOf(GetFirst()) ? WholeShape::kCurve : WholeShape::kSingleEntity;
    return true;
  }
  // Vertices are counted apart, and the first member of another type decides which shape is
  // tested. A selection of vertices alone is no shape.
  int vertices = 0;
  CEntity* first_other = nullptr;
  for (CEntity* entity : *this) {
    if (entity->GetType() == EntityType::kVertex) {
      ++vertices;
    } else if (!first_other) {
      first_other = entity;
    }
  }
  if (!first_other) return false;
  const auto holds_all = [&](const auto& members) {
    return std::all_of(members.begin(), members.end(), [&](const CEntity* member) { return Contains(member); });
  };
  if (const CCurve* curve = CurveOf(first_other)) {
    std::vector<CEdge*> edges;
    curve->GetEdges(edges);
    // The count rules out foreign members and holds_all rules out missing edges. A curve of 4
    // edges selected with 2 vertices gives 4 + 2 = 6 members; a face besides makes 7, and the test
    // fails.
    if (static_cast<int>(edges.size()) + vertices != GetCount() || !holds_all(edges)) return false;
    shape = WholeShape::kCurve;
    return true;
  }
  if (first_other->GetType() == EntityType::kFace) {
    const CEntitySet collection = FaceParts(static_cast<const CFace&>(*first_other));
    if (collection.GetCount() + vertices != GetCount() || !holds_all(collection)) return false;
    shape = WholeShape::kFace;
    return true;
  }
  return false;
}

bool CSelectionSet::GetSelectionKind(SelectionKind& kind) const {
  // SelectionKind has a fixed underlying type, so it can carry an EntityType code for which it has
  // no enumerator.
  const auto code = [](int32_t value) { return static_cast<SelectionKind>(value); };
  if (IsEmpty()) {
    // The kind is written although the result is false, so a caller that ignores the result still
    // reads kNothing.
    kind = SelectionKind::kNothing;
    return false;
  }
  CEntity* first = GetFirst();
  if (GetCount() == 1) {
    if (const CCurve* curve = CurveOf(first)) {
      kind = code(CurveKind(*curve));
    } else if (first->GetType() == EntityType::kComponentInstance && PlacesSolid(first)) {
      kind = SelectionKind::kSolidInstances;
    } else if (first->GetType() == EntityType::kGroup && PlacesSolid(first)) {
      kind = SelectionKind::kSolidGroups;
    } else {
      kind = code(TypeCodeOf(first));
    }
    return true;
  }
  WholeShape shape = WholeShape::kSingleEntity;
  if (GetWholeShape(shape)) {
    if (shape == WholeShape::kFace) {
      kind = SelectionKind::kWholeFace;
      return true;
    }
    if (const CCurve* curve = CurveOf(first); shape == WholeShape::kCurve && curve) {
      kind = code(CurveKind(*curve));
      return true;
    }
  }
  return ClassifyMixture(kind);
}

// Needs a selection that is not empty, since the first member is dereferenced at once. On a false
// result, `kind` still holds the type of that member.
bool CSelectionSet::ClassifyMixture(SelectionKind& kind) const {
  const EntityType first_type = GetFirst()->GetType();
  kind = static_cast<SelectionKind>(first_type);
  bool same_type = true;
  bool instances_and_groups = true;
  bool dimensions = true;
  bool all_place_solids = true;
  // Each flag starts true and falls at the first member that breaks it, so a single pass settles
  // all four.
  for (const CEntity* entity : *this) {
    const EntityType type = entity->GetType();
    same_type = same_type && type == first_type;
    instances_and_groups =
        instances_and_groups && (type == EntityType::kComponentInstance || type == EntityType::kGroup);
    dimensions = dimensions && (type == EntityType::kDimensionLinear || type == EntityType::kDimensionRadial);
    all_place_solids = all_place_solids && PlacesSolid(entity);
  }
  // Comes before the test for instances and groups, which a selection of groups alone would pass
  // too. Two groups give kSolidGroups if both place solids, and the plain group type if only one
  // does.
  if (same_type) {
    if (first_type == EntityType::kComponentInstance && all_place_solids) kind = SelectionKind::kSolidInstances;
    if (first_type == EntityType::kGroup && all_place_solids) kind = SelectionKind::kSolidGroups;
    return true;
  }
  if (instances_and_groups) {
    kind = SelectionKind::kInstancesAndGroups;
    return true;
  }
  // Reached only when linear and radial dimensions are mixed, since one sort alone has returned
  // above. An edge with a face passes none of the tests and gives false.
  if (dimensions) {
    kind = static_cast<SelectionKind>(EntityType::kDimension);
    return true;
  }
  return false;
}
