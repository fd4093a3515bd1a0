/*
 * Checks a loop in stages and repairs what can be mended when the check allows it. The face and
 * first use come first, because the later stages follow those pointers without testing them again.
 * Then come the uses, and in a deep check the closure, the area and the edges. A stage that fails
 * ends the check, so each stage can build on what the earlier ones established.
 */
#include "model/components/component.h"
#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"

namespace {

/// An edge is checked once in a run, however many uses it has.
bool IncludeEdge(ValidityCheck& check, CEdge* edge) {
  // The edge runs in the same mode and writes to the same results as the loop's own check. A false
  // answer makes the callers give up their walk.
  return check.IncludeOnce(
      *edge, [&] { return ValidityCheck::Run(edge, &CEdge::kClass, check.GetMode(), check.GetResults()); });
}

bool IsEdge(const CEdge* edge) { return edge && edge->IsKindOf(&CEdge::kClass); }

}  // namespace

void CLoop::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  CheckFaceAndFirstUse(check);
  if (check.HasFailed()) return;
  CheckUses(check);
  if (check.HasFailed() || !check.IsDeep()) return;
  CheckClosureAndArea(check);
  if (check.HasFailed()) return;
  CheckEdges(check);
}

void CLoop::CheckFaceAndFirstUse(ValidityCheck& check) {
  if (!face_) return check.Fail(Validity::kFatal, "The face for %s is not a CFace\n", this);
  if (!face_->IsKindOf(&CFace::kClass)) {
    check.RecordValidityResult(face_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The face for %s is not a CFace\n", this);
  }
  // A loop is expected to have no parent of its own; it is reached through its face.
  if (!check.IsLenient() && CEntity::GetParent() && check.Repairs("The parent for %s is not NULL", this)) {
    NotifyChanged();
    SetParent(this, nullptr);
  }
  if (!first_use_ || !first_use_->IsKindOf(&CEdgeUse::kClass)) {
    check.RecordValidityResult(first_use_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The first edge use pointer for %s is not a CEdgeUse\n", this);
  }
  if (!check.IsDeep()) return;
  if (!check.IncludeShallow(first_use_)) return;
  if (first_use_->GetLoop() != this) {
    return check.Fail(Validity::kInvalid, "%s for %s has a bad first EdgeUse\n", this, face_);
  }
}

void CLoop::CheckUses(ValidityCheck& check) {
  CComponent* const component = face_->GetParentComponent();
  if (!check.IsLenient()) {
    // A polygon needs three edges at least. A count that reaches the cap is taken as a ring that
    // never returns to its first use.
    const int cap = GetCycleCap();
    const int count = GetEdgeUseCount();
    if (count < 3) return check.Fail(Validity::kInvalid, "%s for %s has too few edges\n", this, face_);
    if (count >= cap) {
      ValidityCheck::Report("%s for %s has too many edges\n", this, face_);
      return check.Fail(Validity::kInvalid, "\t This probably indicates a cycle within the list\n");
    }
  }
  int index = 0;
  const CEdgeUse* previous = nullptr;
  for (CEdgeUse* use : RingOf(this)) {
    if (!use->IsKindOf(&CEdgeUse::kClass)) {
      check.RecordValidityResult(use, Validity::kFatal);
      return check.Fail(Validity::kFatal, "An edge use for %s is not a CEdgeUse\n", this);
    }
    if (check.IsDeep()) {
      // The use runs without a results list, so a bad result is recorded here against the use. A
      // result below kInvalid is still raised, but the walk goes on.
      const Validity result = ValidityCheck::Run(use, &CEdgeUse::kClass, check.GetMode(), nullptr);
      if (result >= Validity::kInvalid) {
        check.RecordValidityResult(use, result);
        return check.Raise(result);
      }
      check.Raise(result);
      if (use->GetLoop() != this) {
        return check.Fail(Validity::kInvalid, "%s for %s has bad EdgeUse (%s)\n", this, face_, use);
      }
      // Each use must start where the one before it ended. The first use has no predecessor here;
      // its joint with the last one is tested in CheckClosureAndArea.
      if (previous && use->GetStartVertex() != previous->GetEndVertex()) {
        return check.Fail(Validity::kInvalid, "Edges are not connected in %s for %s\n", this, face_);
      }
      CEdge* const edge = use->GetEdge();
      // The kind is tested before the edge is dereferenced below.
      if (!IsEdge(edge)) {
        check.RecordValidityResult(edge, Validity::kFatal);
        return check.Fail(Validity::kFatal, "Edge %d in %s is not a CEdge\n", index, this);
      }
      if (!IncludeEdge(check, edge)) return;
      if (edge->GetParentComponent() != component &&
          check.Repairs("Edge parent for %s does not match Face parent in %s", edge, face_)) {
        edge->NotifyChanged();
        SetParent(edge, component);
      }
    }
    previous = use;
    ++index;
  }
}

void CLoop::CheckClosureAndArea(ValidityCheck& check) {
  const CEdgeUse* last = first_use_;
  // The last use is found along the next links, so the test does not lean on the back link of the
  // first use.
  for (CEdgeUse* use : RingOf(this)) last = use;
  if (first_use_->GetStartVertex() != last->GetEndVertex()) {
    return check.Fail(Validity::kInvalid, "%s for %s is not closed\n", this, face_);
  }
  if (check.IsLenient()) return;
  double area = 0;
  if (!HasNonZeroArea(face_->GetPlane().GetNormal(), &area)) {
    return check.Fail(Validity::kInvalid, "%s for %s has zero area\n", this, face_);
  }
  // An outer loop must have positive area about the face normal and an inner one negative. An
  // outer loop with area -6 gives false != true and is repaired. A lone loop is mended by turning
  // the plane, which leaves its ring alone; with several loops that would change the sign of the
  // others too, so this ring is reversed instead.
  if ((area > 0) != outer_ && check.Repairs("%s for %s is oriented wrong", this, face_)) {
    if (face_->GetLoopCount() == 1) {
      face_->FlipPlane();
    } else {
      Reverse();
    }
  }
}

void CLoop::CheckEdges(ValidityCheck& check) {
  CComponent* const component = face_->GetParentComponent();
  int index = 0;
  for (CEdgeUse* use : RingOf(this)) {
    CEdge* const edge = use->GetEdge();
    if (!IsEdge(edge)) {
      check.RecordValidityResult(edge, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Edge %d in %s is not a CEdge\n", index, this);
    }
    if (!IncludeEdge(check, edge)) return;
    // An edge without a parent is added to the face's component, provided there is one.
    if (!check.IsLenient() && !edge->GetParent() && component &&
        check.Repairs("%s is missing from this component (%s)", edge, face_)) {
      component->AddElement(edge);
    }
    ++index;
  }
}
