/*
 * Keeps the plane, the loop array and the back material of a face in step while it is edited. Slot
 * 0 of the array is the outer loop and the holes follow, so code that changes loops must keep that
 * order. The editing methods call NotifyChanged() before they touch a field, then empty the cached
 * box where the plane or the loops were replaced. Loops point back to their face, so the methods
 * that add or drop one also set or clear that pointer. SetBackMaterial() moves the material's use
 * count, while Swap() only trades pointers.
 */
#include "model/topology/face.h"

#include <algorithm>
#include <vector>

#include "model/entity/dependents_walk.h"
#include "model/materials/material.h"
#include "model/topology/enumerators.h"
#include "model/topology/face_enumerators.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "quillo/utils/hash_tables.h"

// Initialised at compile time, so code run by another file's static initialisers already finds it
// complete.
constinit const CRuntimeClass CFace::kClass =
    CRuntimeClass::Persistent<CFace, CDrawingElement>("CFace", ClassSchemas::Always(3));

namespace {

void AddUseOf(CMaterial* material, bool notify) {
  if (material) material->AddUse(notify);
}

void ReleaseUseOf(CMaterial* material, bool notify) {
  if (material) material->ReleaseUse(notify);
}

}  // namespace

CFace::CFace(const CFace& other)
    : CDrawingElement(other), plane_(other.plane_), loops_(other.loops_), back_material_(other.back_material_) {}

CFace::CFace(const CPlane3d& plane, CLoop* outer) : plane_(plane) {
  loops_.Append(outer);
  outer->SetFace(this);
  // The plane gives way, not the loop: with z = 0 facing up and a loop that runs clockwise seen
  // from above, the plane ends facing down and the loop's uses keep their order.
  if (!outer->HasPositiveWinding(plane_.GetNormal())) plane_.Reverse();
}

CFace::CFace(int count, CEdge** edges, const CPlane3d& plane) : plane_(plane) {
  // Room first: a loop that could not be kept would be left in its edges.
  loops_.Reserve(1);
  loops_.Append(new CLoop(count, edges, this));
}

void CFace::Erase() {
  NotifyChanged();
  ReleaseUseOf(back_material_, true);
  // A damaged face can list a loop twice, or a loop of another face: it erases
  // only its own, each once.
  utils::FlatHashSet<const CLoop*> erased;
  for (int index = 0; index < loops_.GetCount(); ++index) {
    CLoop* const loop = GetLoop(index);
    // The slot is cleared before the loop is erased, so the array does not hold a pointer to a
    // loop that may be gone.
    loops_[index] = nullptr;
    // A loop erased a moment ago may be freed already: the set is asked before the loop.
    if (!loop || erased.contains(loop) || loop->GetFace() != this) continue;
    erased.insert(loop);
    loop->Erase();
  }
  loops_.SetCapacity(0);
  // Gives up the front material.
  CDrawingElement::Erase();
}

// Both boxes are emptied, not exchanged, and refill on demand. The back materials change hands
// without AddUse() or ReleaseUse(), since the two faces together still hold the same pointers.
void CFace::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  auto& face = static_cast<CFace&>(other);
  bounds_.SetEmpty();
  face.bounds_.SetEmpty();
  std::swap(plane_, face.plane_);
  std::swap(loops_, face.loops_);
  std::swap(back_material_, face.back_material_);
  PaintChanged();
  face.PaintChanged();
}

bool CFace::VisitDependents(DependentsWalk& walk) {
  if (!CDrawingElement::VisitDependents(walk)) return false;
  for (int index = 0; index < loops_.GetCount(); ++index) walk.Visit(GetLoop(index));
  return true;
}

bool CFace::EraseFromComponent(CComponent* component) { return CDrawingElement::EraseFromComponent(component); }

void CFace::CopyDisplayProperties(const CDrawingElement& other) {
  CDrawingElement::CopyDisplayProperties(other);
  // An element of another type has no back side to copy, so the cast below is reached only for a
  // face.
  if (other.GetType() != EntityType::kFace) return;
  CMaterial* const back = static_cast<const CFace&>(other).back_material_;
  if (back != back_material_) SetBackMaterial(back);
}

// The plane and the back side

CUnitVector3d CFace::GetNormal() const { return CUnitVector3d(plane_.GetNormal()); }

void CFace::SetPlane(const CPlane3d& plane) {
  NotifyChanged();
  plane_ = plane;
  bounds_.SetEmpty();
}

// The box stays valid here, because reversing the normal moves no point of the face.
void CFace::FlipPlane() {
  NotifyChanged();
  plane_.Reverse();
}

void CFace::SetBackMaterial(CMaterial* material) {
  // Besides saving work, this keeps the release below from giving up the last use of a material
  // that is about to be taken again.
  if (material == back_material_) return;
  NotifyChanged();
  ReleaseUseOf(back_material_, true);
  back_material_ = material;
  AddUseOf(back_material_, true);
  PaintChanged();
}

// Ties go to x, then y: a normal of (0.6, 0, 0.8) gives 0, (0, -1, 0) gives 2, and (0.5, 0.5, 0)
// gives 1.
int CFace::GetDominantAxis() const {
  const double x = std::abs(plane_.a);
  const double y = std::abs(plane_.b);
  const double z = std::abs(plane_.c);
  if (x >= y && x >= z) return 1;
  return y >= z ? 2 : 0;
}

bool CFace::ComputePlaneFromOuterLoop(CPlane3d* plane, bool store) {
  CLoop* const outer = GetOuterLoop();
  if (!outer) return false;
  std::vector<CPoint3d> points;
  for (CEdgeUse* use : RingOf(outer)) points.push_back(VertexPosition(use->GetStartVertex()));
  // A ring of two uses gives two points and stops here, with `plane` left unwritten.
  if (points.size() < 3) return false;
  CPlane3d fitted = plane_;
  const bool fits = fitted.FitToPoints(points);
  if (store) {
    if (fits) {
      NotifyChanged();
      plane_ = fitted;
      bounds_.SetEmpty();
    }
    // Runs after a failed fit too: the face then keeps its old plane, which may still be reversed
    // to suit the winding, and the result is false.
    if (!outer->HasPositiveWinding(plane_.GetNormal())) {
      NotifyChanged();
      plane_.Reverse();
    }
    bounds_.SetEmpty();
  }
  if (plane) *plane = fitted;
  return fits;
}

// Loops

CLoop* CFace::GetLoop(int index) const {
  // The range check is what makes GetOuterLoop() null for a face without loops.
  if (index < 0 || index >= loops_.GetCount()) return nullptr;
  return loops_[index];
}

bool CFace::HasLoop(const CLoop* loop) const { return loops_.Contains(loop); }

void CFace::SetOuterLoop(CLoop* loop) {
  if (loops_.GetCount() > 0 && GetLoop(0) == loop) return;
  NotifyChanged();
  bounds_.SetEmpty();
  // A hole that becomes the outer loop leaves its own slot, so that the array lists it once.
  loops_.Remove(loop);
  if (loops_.GetCount() == 0) {
    loops_.Append(loop);
  } else {
    CLoop* const replaced = GetLoop(0);
    loops_[0] = loop;
    // The replaced loop is detached but not erased, so it is the caller's from here. With loops A
    // and B, making B the outer one first leaves A alone, then puts B in its slot and clears A's
    // face.
    if (replaced) replaced->SetFace(nullptr);
  }
  loop->SetFace(this);
}

void CFace::RemoveInnerLoops() {
  if (loops_.GetCount() < 2) return;
  NotifyChanged();
  // As in Erase(): only loops of this face go, each once, and the set is asked before a loop that may be freed. A
  // second listing of the outer loop only leaves the array.
  utils::FlatHashSet<const CLoop*> erased = {GetLoop(0)};
  while (loops_.GetCount() > 1) {
    CLoop* const loop = GetLoop(loops_.GetCount() - 1);
    // The entry goes before any test, so each pass shortens the array and null or repeated entries
    // cannot stall the loop.
    loops_.RemoveAt(loops_.GetCount() - 1);
    if (!loop || erased.contains(loop) || loop->GetFace() != this) continue;
    erased.insert(loop);
    loop->Erase();
  }
  bounds_.SetEmpty();
}

// The loop must not be null. It leaves the array before it is erased, so the face no longer lists
// it by then.
void CFace::RemoveLoop(CLoop* loop, bool erase) {
  NotifyChanged();
  loops_.Remove(loop);
  bounds_.SetEmpty();
  if (erase) {
    loop->Erase();
  } else {
    loop->SetFace(nullptr);
  }
}

void CFace::AppendLoop(CLoop* loop) {
  NotifyChanged();
  loops_.Append(loop);
  loop->SetFace(this);
  bounds_.SetEmpty();
}

// Counts uses, not distinct edges: an outer loop of 4 and a hole of 3 give 7, and an edge that a
// loop runs along twice counts twice.
int CFace::GetEdgeUseCount() const {
  int count = 0;
  for (int index = 0; index < loops_.GetCount(); ++index) count += CLoop::GetEdgeUseCount(GetLoop(index));
  return count;
}

// Without an outer loop, or with one that has no uses, the result is a default point, which a
// caller cannot tell from a real vertex there.
CPoint3d CFace::GetOuterLoopStartPoint() const {
  const CLoop* const outer = GetOuterLoop();
  const CEdgeUse* const first = outer ? outer->GetFirstEdgeUse() : nullptr;
  return first ? VertexPosition(first->GetStartVertex()) : CPoint3d();
}

bool CFace::RemoveRepeatedEdges() {
  bool result = false;
  for (int index = 0; index < loops_.GetCount(); ++index) {
    if (CLoop* loop = GetLoop(index)) result = loop->RemoveRepeatedEdges();
  }
  return result;
}

// Enumerators

std::unique_ptr<CEnumLoop> CFace::NewLoopEnumerator() const { return std::make_unique<CEnumLoopArray>(loops_); }

std::unique_ptr<CEnumEdgeUse> CFace::NewEdgeUseEnumerator() const { return std::make_unique<CEnumEdgeUseFace>(loops_); }

std::unique_ptr<CEnumEdge> CFace::NewEdgeEnumerator() const { return std::make_unique<CEnumEdgeFace>(loops_); }

std::unique_ptr<CEnumVertex> CFace::NewVertexEnumerator() const { return std::make_unique<CEnumVertexFace>(loops_); }
