/*
 * Checks a face stage by stage and, in repair mode, mends what it can. The order matters: the
 * outer loop must pass before the loops are walked, the walk must pass before placement is
 * compared, and the plane is tested last, against the loops that remain. The loop and placement
 * checks share one list of loops to drop, which leave the face in a single later step. A face that
 * no plane fits is split into triangles in its component.
 */
#include <algorithm>
#include <vector>

#include "model/components/component.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "quillo/geometry/tolerance.h"

namespace {

/// The model tolerance: a triangle of less area is dropped.
constexpr double kTolerance = geometry::Tolerance;

bool IsListed(const std::vector<CLoop*>& loops, const CLoop* loop) {
  return std::find(loops.begin(), loops.end(), loop) != loops.end();
}

}  // namespace

void CFace::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean()) return;
  CheckOuterLoop(check);
  if (check.HasFailed()) return;
  // Loops are queued, not removed, while the checks run, so that the indexes in CheckLoops() stay
  // put and the placement test still sees the whole face.
  std::vector<CLoop*> to_remove;
  CheckLoops(check, to_remove);
  if (check.HasFailed()) return;
  if (!check.IsLenient()) {
    CheckLoopPlacement(check, to_remove);
    RemoveListedLoops(check, to_remove);
  }
  CheckBackMaterial(check);
  if (check.HasFailed()) return;
  // Counted after the removal above, which may have taken loops away since the outer loop was
  // found.
  if (loops_.GetCount() == 0) return check.Fail(Validity::kInvalid, "%s has no Loops\n", this);
  if (!plane_.IsValid()) return check.Fail(Validity::kInvalid, "The plane for %s is not valid\n", this);
  CheckPlane(check);
}

void CFace::CheckOuterLoop(ValidityCheck& check) {
  CLoop* const outer = GetOuterLoop();
  if (!outer) return check.Fail(Validity::kInvalid, "The outer loop for %s is not valid\n", this);
  // The kind is tested before IsOuter(), since an entity of another kind has no such flag to read.
  if (!outer->IsKindOf(&CLoop::kClass)) {
    check.RecordValidityResult(outer, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The outer loop for %s is not valid\n", this);
  }
  if (!outer->IsOuter()) {
    check.RecordValidityResult(outer, Validity::kInvalid);
    return check.Fail(Validity::kInvalid, "The outer loop for %s is not valid\n", this);
  }
}

void CFace::CheckLoops(ValidityCheck& check, std::vector<CLoop*>& to_remove) {
  for (int index = 0; index < loops_.GetCount(); ++index) {
    CLoop* const loop = GetLoop(index);
    if (!loop || !loop->IsKindOf(&CLoop::kClass)) {
      check.RecordValidityResult(loop, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Loop %d for %s is not a CLoop\n", index, this);
    }
    if (check.IsDeep()) {
      const Validity result = ValidityCheck::Run(loop, &CLoop::kClass, check.GetMode(), check.GetResults());
      // A bad loop at index 0 fails the whole face, while a bad inner loop can be queued and
      // dropped.
      if (result != Validity::kValid && index == 0) {
        return check.Fail(Validity::kInvalid, "Loop %d of %s is an invalid outer loop\n", index, this);
      }
      // Repairs() comes before IsListed(), so a loop held at two indexes is put to it twice yet
      // queued once.
      if (result != Validity::kValid && !check.IsLenient() &&
          check.Repairs("Loop %d of %s is an invalid inner loop", index, this) && !IsListed(to_remove, loop)) {
        to_remove.push_back(loop);
      }
    }
    if (!check.IsLenient() && loop->GetFace() != this) {
      ValidityCheck::Report("%s does not reference %s", loop, this);
      // The component erases a face that fails so in repair.
      if (check.ReportFixed()) return check.Raise(Validity::kInvalid);
    }
  }
}

void CFace::CheckLoopPlacement(ValidityCheck& check, std::vector<CLoop*>& to_remove) {
  std::vector<CLoop*> outside;
  std::vector<CLoop*> in_hole;
  std::vector<CLoop*> coincident;
  FindLoopPlacementProblems(outside, in_hole, coincident,
                            /*test_outside=*/false);
  for (CLoop* loop : in_hole) {
    // The list is asked first here, unlike in CheckLoops(): a loop already queued is not put to
    // Repairs() for a second reason.
    if (!IsListed(to_remove, loop) && check.Repairs("%s inside hole of %s", loop, this)) to_remove.push_back(loop);
  }
  for (CLoop* loop : coincident) {
    if (!IsListed(to_remove, loop) && check.Repairs("%s coincident with inner loop of %s", loop, this)) {
      to_remove.push_back(loop);
    }
  }
}

void CFace::RemoveListedLoops(ValidityCheck& check, const std::vector<CLoop*>& to_remove) {
  for (CLoop* loop : to_remove) {
    NotifyChanged();
    bounds_.SetEmpty();
    // A loop listed twice loses its later listing and stays; only another face's loop stays for that face.
    int last = -1;
    for (int index = 0; index < loops_.GetCount(); ++index) {
      if (GetLoop(index) == loop) last = index;
    }
    if (last < 0) continue;
    loops_.RemoveAt(last);
    // For A, B, B with B queued, index 2 goes and B survives at index 1, so it is not erased. For
    // A, B it has left the list and is erased if it names this face.
    if (!loops_.Contains(loop) && loop->GetFace() == this) loop->Erase();
  }
  // In repair this runs even when nothing was queued, and after the removal, so no work goes into
  // loops about to be erased.
  if (!check.IsRepairing()) return;
  for (int index = 0; index < loops_.GetCount(); ++index) {
    if (CLoop* loop = GetLoop(index)) loop->RemoveRepeatedEdges();
  }
}

void CFace::CheckBackMaterial(ValidityCheck& check) {
  if (!back_material_) return;
  if (!back_material_->IsKindOf(&CMaterial::kClass)) {
    if (check.Repairs("The back material for %s is not valid", this)) {
      NotifyChanged();
      back_material_ = nullptr;
      PaintChanged();
    }
    return;
  }
  if (check.IsDeep()) check.Include(back_material_);
}

void CFace::CheckPlane(ValidityCheck& check) {
  if (AreVerticesOnPlane()) return;
  ValidityCheck::Report("The plane equation for %s is not valid", this);
  CPlane3d fitted;
  // Outside repair the fit goes to the local plane alone, and the face keeps the plane it has.
  const bool fits = ComputePlaneFromOuterLoop(&fitted, check.IsRepairing());
  if (fits && IsPlanar(&fitted)) {
    // In repair mode the fitted plane is stored already.
    check.ReportFixed();
    return;
  }
  // A face that no plane fits is replaced, in its component, by planar triangles.
  if (!check.IsRepairing()) return check.Raise(Validity::kRepairable);
  // Fetched before the split, so that the erasing below goes through the component and reads
  // nothing of this face, which has been replaced by then.
  CComponent* const component = GetParentComponent();
  std::vector<CFace*> triangles;
  std::vector<CEdge*> edges;
  if (!SplitIntoTriangles(component, nullptr, triangles, edges, /*keep_glued=*/true)) {
    CheckValidity::AppendReportText(u"\n");
    return check.Raise(Validity::kInvalid);
  }
  check.ReportFixed();
  for (CFace* triangle : triangles) {
    // One of less area, or that no plane fits (as one whose corners lie so far out that the fit overflows), is erased:
    // a glued instance may have moved to it.
    if (triangle->GetArea() < kTolerance || !triangle->ComputePlaneFromOuterLoop(nullptr, /*store=*/true)) {
      component->EraseElement(triangle);
    }
  }
}
