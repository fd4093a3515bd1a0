/*
 * Cleans up edges and face directions in a component. One part erases edges whose two faces can
 * become one, taking each edge out of the set before it is erased, while the watcher drops members
 * that vanish as a side effect. The other part spreads one facing across neighbouring faces like a
 * flood fill. The two functions that take just a component gather its edges or faces and pass them
 * on as a set.
 */
#include "model/operations/edge_erase_set.h"

#include <vector>

#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"

namespace {

/// The component's members of one class.
template <typename T>
CEntitySet MembersOf(CComponent* component) {
  // The members are gathered into a set of their own, so the caller can erase from the component
  // while it works through them.
  CEntitySet members;
  if (!component) return members;
  std::vector<CDrawingElement*> elements;
  component->GetElements(elements);
  for (CDrawingElement* element : elements) {
    if (element && element->IsKindOf(&T::kClass)) members.Insert(element);
  }
  return members;
}

}  // namespace

bool CEdgeEraseSet::Add(CEdge* edge) {
  // Insert() refuses null and duplicates, so an edge is watched once per membership.
  if (!Insert(edge)) return false;
  watcher_.Watch(edge);
  return true;
}

void CEdgeEraseSet::OnEntityErased(CEntity* entity) { Remove(entity); }

void CEdgeEraseSet::EraseMergeableEdges() {
  // Each round searches again from the start, because a merge can erase other members or change
  // which faces are mergeable. The vector is a fresh snapshot, and it is dropped before anything
  // is erased.
  for (;;) {
    CEdge* chosen = nullptr;
    for (CEntity* entity : ToVector()) {
      auto* const edge = static_cast<CEdge*>(entity);
      CFace* first = nullptr;
      CFace* second = nullptr;
      if (edge->FindMergeableFaces(first, second, false)) {
        chosen = edge;
        break;
      }
    }
    if (!chosen) return;
    // The edge leaves the set before it goes, so a failed erase cannot bring it back round.
    Remove(chosen);
    watcher_.Unwatch(chosen);
    // Only the chosen edge goes: the collinear edges left at its ends stay apart.
    if (!chosen->EraseMergingFaces(component_, /*check_orientation=*/false, /*heal=*/false)) return;
  }
}

void EraseRedundantEdges(CComponent* component, const CEntitySet& set) {
  CEdgeEraseSet erase_set(component);
  for (CEntity* entity : set) {
    if (!entity->IsKindOf(&CEdge::kClass)) continue;
    auto* const edge = static_cast<CEdge*>(entity);
    // An edge with one use borders a single face, and one with three or more joins several, so
    // neither parts exactly two faces. The count of two also makes sure that there is a first use
    // to follow.
    if (edge->GetUseCount() != 2) continue;
    CEdgeUse* const use = edge->GetFirstUse();
    CFace* const first = use->GetFace();
    CFace* const second = use->GetPartner() ? use->GetPartner()->GetFace() : nullptr;
    if (!first || !second) continue;
    if (!first->GetPlane().IsEqual(second->GetPlane(), false, 0.001)) continue;
    // Coinciding planes are not enough: two faces in one plane whose normals point opposite ways
    // keep the edge between them.
    if (!(first->GetPlane().GetNormal() == second->GetPlane().GetNormal())) continue;
    if (first->GetMaterial() != second->GetMaterial()) continue;
    erase_set.Add(edge);
  }
  // The loop asks the set anew each time and keeps no iterator, since erasing one edge may take
  // others out through the watcher.
  while (!erase_set.IsEmpty()) {
    CEntity* const edge = erase_set.GetFirst();
    // Taken out first: with recording on an erased edge lives on in the operation, and would be met again.
    erase_set.Remove(edge);
    static_cast<CEdge*>(edge)->EraseFromComponent(component);
  }
}

void HealComponentEdges(CComponent* component) { EraseRedundantEdges(component, MembersOf<CEdge>(component)); }

void OrientFaceSetConsistently(const CEntitySet& set) {
  EntitySetOf<CFace> pending;
  for (CEntity* entity : set) {
    if (entity->IsKindOf(&CFace::kClass)) pending.Insert(static_cast<CFace*>(entity));
  }
  EntitySetOf<CFace> queue;
  // Pending holds the faces not reached yet, and the queue holds those reached whose own
  // neighbours are still to be checked. A face leaves pending when it is reached, so it is turned
  // at most once.
  CFace* face = pending.GetFirst();
  if (face) pending.Remove(face);
  while (face) {
    std::vector<CFace*> flips;
    const std::unique_ptr<CEnumEdgeUse> uses = face->NewEdgeUseEnumerator();
    for (CEdgeUse* use = nullptr; uses->Next(use);) {
      CEdgeUse* const other = use->GetPartner();
      // The partner must point back. An edge with one use fails this, and so does one where the
      // partners form a longer ring, so facing does not spread across either.
      if (!other || other == use || other->GetPartner() != use) continue;
      CFace* const neighbour = other->GetFace();
      if (!neighbour || !pending.Contains(neighbour)) continue;
      // Two faces that agree run along their common edge in opposite directions. Equal flags
      // therefore mean that the neighbour faces the other way: false and false calls for a turn,
      // false and true does not.
      if (use->IsReversed() == other->IsReversed()) flips.push_back(neighbour);
      queue.Insert(neighbour);
      pending.Remove(neighbour);
    }
    // The turning waits until the enumeration is over, yet comes before the next face is taken, so
    // a neighbour's uses are compared in their corrected direction.
    for (CFace* flip : flips) flip->Reverse();
    // An empty queue means that the connected piece is done, and the next pending face starts
    // another with its facing kept.
    EntitySetOf<CFace>& source = queue.IsEmpty() ? pending : queue;
    face = source.GetFirst();
    if (face) source.Remove(face);
  }
}

void OrientComponentFaceSet(CComponent* component) { OrientFaceSetConsistently(MembersOf<CFace>(component)); }
