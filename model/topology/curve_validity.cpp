/*
 * Checks that a curve and its chain of edges still agree, and repairs what it can. The strict
 * checks go from the end edges to the parent, the reference count and then the junctions, each
 * relying on what the earlier ones established. A lenient check skips these and goes on to the end
 * vertices. Most repairs give the curve up through Dissolve(), while a branched chain is re-formed
 * by SplitIntoChains().
 */
#include "model/entity/validity_check.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/utils/hash_tables.h"

// Looks only at vertices where the chain passes through, with exactly two of its edges among three
// or more. A hard edge there is bad if it belongs to another curve, or if it has no curve and its
// far vertex yields a pair whose first edge is on this curve.
bool CCurve::HasBadJunction(const CVertex* vertex) const {
  if (!vertex || vertex->GetEdgeCount() <= 2 || CountEdgesAt(vertex, nullptr) != 2) return false;
  for (int index = vertex->GetEdgeCount() - 1; index >= 0; --index) {
    const CEdge* edge = vertex->GetEdge(index);
    if (!edge || edge->GetCurve() == this || edge->IsSoft(nullptr)) continue;
    if (edge->GetCurve()) return true;
    CEdge* pair_first = nullptr;
    CEdge* pair_second = nullptr;
    const CVertex* other = edge->GetOtherVertex(vertex);
    if (other && other->FindCurveEdgePair(pair_first, pair_second) && pair_first->GetCurve() == this) return true;
  }
  return false;
}

// A repair that dissolves the curve ends the check at once: the curve is gone.
void CCurve::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;

  if (!check.IsLenient()) {
    const char* end_problem = nullptr;
    if (!first_edge_ || !last_edge_) {
      end_problem = "The start or end edge for %s is NULL";
    } else if (!first_edge_->IsKindOf<CEdge>() || !last_edge_->IsKindOf<CEdge>()) {
      end_problem = "The start or end edge for %s is not valid";
    } else if (first_edge_->GetCurve() != this || last_edge_->GetCurve() != this) {
      end_problem = "The start or end edge for %s is not on the curve";
    }
    // Returns even when the repair is declined, because the strict steps below dereference both
    // ends.
    if (end_problem) {
      if (check.Repairs(end_problem, this)) Dissolve();
      return;
    }
  }
  // An edge's own check may repair this curve away. Only the lenient check gets here without both ends, and finds a
  // missing one here, or at its vertex below.
  if (check.IsDeep() && (!check.Include(first_edge_) || IsErased() || !check.Include(last_edge_) || IsErased())) {
    return;
  }

  if (!check.IsLenient()) {
    CEntity* const edge_parent = first_edge_->GetParent();
    const char* parent_problem = nullptr;
    if (!GetParent()) {
      parent_problem = "Parent for %s is NULL";
    } else if (GetParent() != edge_parent) {
      parent_problem = "Parent for %s is different than edge parent";
    }
    if (parent_problem && check.Repairs(parent_problem, this)) SetParent(this, edge_parent);

    CVertex* const start = GetStartVertex();
    if ((!start || !GetEndVertex()) && check.Repairs("The start or end vertex for %s is NULL", this)) {
      return Dissolve();
    }

    EntitySetOf<CEdge> edges;
    const int count = CollectEdgesFrom(start, edges);
    // With a count of 5 but only 3 edges reachable from the start, the curve is dissolved, not
    // recounted.
    if (count < 1 || count != reference_count_) {
      if (check.Repairs("The reference count for %s is incorrect", this)) Dissolve();
      return;
    }

    utils::FlatHashSet<const CVertex*> examined;
    for (const CEdge* edge : edges) {
      for (const CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        if (!vertex || !examined.insert(vertex).second) continue;
        const bool branched = CountEdgesAt(vertex, nullptr) >= 3;
        if (!branched && !HasBadJunction(vertex)) continue;
        if (check.Repairs("The connectivity for %s is bad", this)) {
          // A bad junction has just two edges of this curve, which SplitIntoChains() accepts as
          // simple, so only a branch is split.
          if (branched) {
            std::vector<CCurve*> chains;
            SplitIntoChains(chains);
          } else {
            Dissolve();
          }
        }
        // Either repair takes the edges off this curve, so the walk cannot go on.
        return;
      }
    }
  }

  for (CVertex* vertex : {GetStartVertex(), GetEndVertex()}) {
    const Validity result = ValidityCheck::Run(vertex, &CVertex::kClass, check.GetMode(), nullptr);
    check.Raise(result);
    if (result >= Validity::kInvalid) return check.RecordValidityResult(vertex, result);
  }
}
