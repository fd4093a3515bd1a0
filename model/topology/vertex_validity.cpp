#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/utils/hash_tables.h"

void CVertex::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  if (!check.IsLenient()) {
    if (CEntity::GetParent() && check.Repairs("The parent for %s is not NULL", this)) {
      NotifyChanged();
      SetParent(this, nullptr);
    }
    // Moved as any other move is, so that the faces' bounds and the octrees holding the vertex follow.
    if (!position_.IsFinite() && check.Repairs("The position for %s is not valid", this)) SetPosition(CPoint3d());
  }
  CheckEdgeList(check);
}

void CVertex::CheckEdgeList(ValidityCheck& check) {
  bool cleared = false;
  const auto clear = [&](int index) {
    if (!cleared) NotifyChanged();
    cleared = true;
    edges_[index] = nullptr;
  };

  for (int index = 0; index < edges_.GetCount(); ++index) {
    CEdge* edge = edges_[index];
    if (!edge || !edge->IsKindOf(&CEdge::kClass)) {
      check.RecordValidityResult(edge, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Edge %d attached to %s not a CEdge\n", index, this);
    }
    if (check.IsDeep() && !check.IsLenient() && !edge->UsesVertex(this) &&
        check.Repairs("%s references %s that does not use it", this, edge)) {
      clear(index);
    }
  }

  if (!check.IsLenient()) {
    // Pairs are compared only when a hash set has seen a repeat, so that a vertex of many edges costs no more.
    utils::FlatHashSet<const CEdge*> seen;
    bool repeated = false;
    for (const CEdge* edge : edges_) repeated |= edge && !seen.insert(edge).second;
    for (int first = 0; repeated && first < edges_.GetCount(); ++first) {
      for (int second = first + 1; edges_[first] && second < edges_.GetCount(); ++second) {
        if (edges_[second] == edges_[first] && check.Repairs("%s references %s more than once", this, edges_[first])) {
          clear(second);
        }
      }
    }
  }

  if (!cleared) return;
  CShortArray<CEdge> kept;
  kept.Swap(edges_);
  edges_.SetCapacity(kept.GetCapacity());
  for (CEdge* edge : kept) {
    if (edge) edges_.Append(edge);
  }
}
