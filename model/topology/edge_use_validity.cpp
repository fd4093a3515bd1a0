/*
 * Checks that a use's links point at objects of the right class, going from edge and loop to
 * neighbours and partner and stopping at the first failure.
 */
#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/loop.h"

namespace {

bool IsUse(const CEdgeUse* use) { return use && use->IsKindOf(&CEdgeUse::kClass); }

}  // namespace

// Nothing of a use is repaired here: its loop and its edge mend what they can.
void CEdgeUse::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // A problem already found by the base check ends this one, before the links are followed.
  if (!check.IsClean()) return;
  if (!edge_ || !edge_->IsKindOf(&CEdge::kClass)) {
    check.RecordValidityResult(edge_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The edge for %s is not valid\n", this);
  }
  if (!loop_ || !loop_->IsKindOf(&CLoop::kClass)) {
    check.RecordValidityResult(loop_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The loop for %s is not valid\n", this);
  }
  for (CEdgeUse* neighbour : {previous_, next_}) {
    if (!IsUse(neighbour)) {
      check.RecordValidityResult(neighbour, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The previous or next edge use for %s is not valid\n", this);
    }
  }
  // Both neighbours have passed the class test by now, so the deep check can go into them; if
  // either is not included, the partner is left unchecked.
  if (check.IsDeep() && !(check.IncludeShallow(previous_) && check.IncludeShallow(next_))) return;
  if (!IsUse(partner_)) {
    check.RecordValidityResult(partner_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The partner for %s is not valid\n", this);
  }
  if (check.IsDeep()) check.IncludeShallow(partner_);
}
