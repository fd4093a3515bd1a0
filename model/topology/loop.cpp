/*
 * Builds, turns, walks and counts the closed ring of edge uses that bounds a face. The loop holds
 * one entry into the ring while the uses name their loop, so code that moves a ring must set both.
 * The constructors that make new uses run under BuildOrTakeBack(), and those for a face's outline
 * or a hole then turn the ring to the winding needed. The counts allow for damaged links that
 * never lead back to the first use.
 */
#include "model/topology/loop.h"

#include <absl/container/inlined_vector.h>

#include <functional>
#include <vector>

#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/dependents_walk.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"

constinit const CRuntimeClass CLoop::kClass =
    CRuntimeClass::Persistent<CLoop, CEntity>("CLoop", ClassSchemas::Always(1));

CLoop::CLoop(const CLoop& other)
    : CEntity(other), face_(other.face_), first_use_(other.first_use_), outer_(other.outer_), convex_(other.convex_) {}

CLoop::CLoop(CEdgeUse* first, CFace* face) : face_(face), first_use_(first) { GiveUsesToThis(); }

CLoop::CLoop(CLoop* source) : outer_(false), convex_(source->convex_) {
  BuildOrTakeBack([&] {
    CEdgeUse* previous = nullptr;
    for (CEdgeUse* use : RingOf(source)) previous = new CEdgeUse(use->GetEdge(), use->IsReversed(), previous, this);
  });
}

CLoop::CLoop(int count, CEdge** edges, CFace* face) : face_(face) {
  const CVector3d normal = face ? face->GetPlane().GetNormal() : CVector3d(0, 0, 1);
  BuildOrTakeBack([&] {
    BuildFromEdges(count, edges, normal);
    // The convexity found in BuildFromEdges() still holds after Reverse(), which flips the sign of
    // all turns together. A zero area counts as not positive, so such a ring is turned here but
    // left as built in the hole constructor below.
    if (!HasPositiveWinding(normal)) Reverse();
  });
}

CLoop::CLoop(int count, CEdge** edges, const CVector3d& normal) : outer_(false), convex_(false) {
  BuildOrTakeBack([&] {
    BuildFromEdges(count, edges, normal);
    if (HasPositiveWinding(normal)) Reverse();
  });
}

CLoop::CLoop(const CVector3d& normal, int count, CEdge** edges) {
  BuildOrTakeBack([&] { BuildFromEdges(count, edges, normal); });
}

void CLoop::BuildOrTakeBack(const std::function<void()>& build) {
  try {
    build();
  } catch (...) {
    // A constructor that throws runs no destructor: the edges must not keep uses of a loop that never was.
    EraseUses();
    throw;
  }
}

void CLoop::GiveUsesToThis() {
  for (CEdgeUse* use : RingOf(this)) use->SetLoop(this);
}

void CLoop::Erase() {
  NotifyChanged();
  EraseUses();
  CEntity::Erase();
}

// Stops at a use that names another loop. A snapshot from the copy constructor shares the
// original's uses, so it would give up its entry and leave the ring whole.
void CLoop::EraseUses() {
  // Each erased use moves the entry on, to null after the last.
  while (first_use_ && first_use_->GetLoop() == this) {
    CEdgeUse* const use = first_use_;
    use->Erase();
    // A use that could not leave the ring would hold the walk for ever.
    if (first_use_ == use) first_use_ = nullptr;
  }
  first_use_ = nullptr;
}

void CLoop::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& loop = static_cast<CLoop&>(other);
  std::swap(face_, loop.face_);
  std::swap(first_use_, loop.first_use_);
  std::swap(outer_, loop.outer_);
  std::swap(convex_, loop.convex_);
}

CEntity* CLoop::GetParent() const {
  if (CEntity* parent = CEntity::GetParent()) return parent;
  return face_ ? face_->GetParent() : nullptr;
}

bool CLoop::VisitDependents(DependentsWalk& walk) {
  if (!CEntity::VisitDependents(walk)) return false;
  walk.Visit(first_use_);
  return true;
}

// Changes

void CLoop::SetFace(CFace* face) {
  NotifyChanged();
  face_ = face;
}

void CLoop::SetFirstEdgeUse(CEdgeUse* use) {
  NotifyChanged();
  first_use_ = use;
}

void CLoop::SetOuter(bool outer) {
  NotifyChanged();
  outer_ = outer;
}

void CLoop::ClearConvex() {
  NotifyChanged();
  convex_ = false;
}

// The entry stays at the same use, now walked from its other end: A-B, B-C, C-A becomes B-A, A-C,
// C-B. Neither the outer nor the convex flag is touched.
void CLoop::Reverse() {
  NotifyChanged();
  // The ring is read whole first: each step changes the links that the walk follows.
  const std::vector<CEdgeUse*> uses = CollectRing(this);
  for (CEdgeUse* use : uses) {
    CEdgeUse* const next = use->GetNext();
    use->SetNext(use->GetPrevious());
    use->SetPrevious(next);
    use->SetReversed(!use->IsReversed());
  }
}

void CLoop::SetOrientation(const CVector3d& normal, bool positive) {
  if ((ComputeArea(normal) > 0) != positive) Reverse();
  ComputeIsConvex(normal, false);
}

// Flags and faces stay with the loop objects, so a convex flag may describe the other ring until
// the caller recomputes it. The uses must be renamed, because EraseUses() erases only those that
// name its loop.
void CLoop::SwapEdgeUses(CLoop* other) {
  NotifyChanged();
  other->NotifyChanged();
  std::swap(first_use_, other->first_use_);
  GiveUsesToThis();
  other->GiveUsesToThis();
}

void CLoop::BuildFromEdges(int count, CEdge** edges, const CVector3d& normal) {
  CEdgeUse* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    CEdge* const edge = edges[i];
    const CEdge* const following = edges[(i + 1) % count];
    // An edge is reversed when its stored end does not touch the next edge. Before B-C, an edge
    // stored A-B runs forward and one stored B-A is reversed. The index wraps, so the last edge is
    // turned to meet the first.
    const bool reversed = !following->UsesVertex(edge->GetEndVertex());
    previous = new CEdgeUse(edge, reversed, previous, this);
  }
  ComputeIsConvex(normal, false);
}

bool CLoop::ComputeIsConvex(const CVector3d& normal, bool allow_straight) {
  NotifyChanged();
  convex_ = true;
  // Most loops are small: their corners stay off the heap.
  absl::InlinedVector<CPoint3d, 8> points;
  for (CEdgeUse* use : RingOf(this)) points.push_back(VertexPosition(use->GetStartVertex()));
  const size_t n = points.size();
  if (n < 2) return convex_;
  CVector3d d = points[1] - points[0];
  double remembered = 0;
  // The turns at P1 ... Pn-1, then at P0, which closes the ring.
  for (size_t k = 1; k <= n && convex_; ++k) {
    const CPoint3d& corner = points[k % n];
    const CVector3d e = points[(k + 1) % n] - corner;
    // For a unit square about (0, 0, 1) this is 1 at all four corners, or -1 when the ring runs
    // clockwise; both are convex, as only a change of sign counts. It is not divided by the edge
    // lengths, so a corner between very short edges can pass for straight.
    const double m = d.Cross(e).Dot(normal);
    if (std::abs(m) < geometry::Tolerance) {
      // No turn means straight on or straight back. Straight back is never convex; straight on, as
      // at the middle of a square's side, is convex only when allowed.
      if (d.Dot(e) <= -geometry::Tolerance || !allow_straight) convex_ = false;
    } else if (std::abs(remembered) < geometry::Tolerance) {
      remembered = m;
    } else if (!geometry::HaveSameSign(m, remembered)) {
      convex_ = false;
    }
    d = e;
  }
  return convex_;
}

// Enumerators and walks

std::unique_ptr<CEnumEdgeUse> CLoop::NewEdgeUseEnumerator() const {
  return std::make_unique<CEnumEdgeUseLoop>(const_cast<CLoop*>(this));
}

std::unique_ptr<CEnumEdge> CLoop::NewEdgeEnumerator() const {
  return std::make_unique<CEnumEdgeLoop>(const_cast<CLoop*>(this));
}

std::unique_ptr<CEnumVertex> CLoop::NewVertexEnumerator() const {
  if (!first_use_) return std::make_unique<CEnumVertex>();
  return std::make_unique<CEnumVertexLoop>(const_cast<CLoop*>(this));
}

bool CLoop::ForEachVertexPosition(CPointProc& proc) const {
  bool result = false;
  for (CEdgeUse* use : RingOf(this)) {
    result = proc.Visit(VertexPosition(use->GetStartVertex()));
    if (!result) break;
  }
  return result;
}

bool CLoop::ForEachEdgeUse(CEdgeUseProc& proc) const {
  bool result = false;
  for (CEdgeUse* use : RingOf(this)) {
    result = proc.Visit(use);
    if (!result) break;
  }
  return result;
}

bool CLoop::ForEachEdge(CEdgeProc& proc) const {
  bool result = false;
  for (CEdgeUse* use : RingOf(this)) {
    result = proc.Visit(use->GetEdge());
    if (!result) break;
  }
  return result;
}

int CLoop::GetVertexPositions(CPoint3d* points) const {
  int written = 0;
  for (CEdgeUse* use : RingOf(this)) points[written++] = VertexPosition(use->GetStartVertex());
  return written;
}

// Counting

int CLoop::GetCycleCap() const {
  // A loop with neither component nor parent is measured by the current model's root component. A
  // component of 300 entities, or none, gives the floor of 10,000; one of 25,000 gives 25,000.
  const CComponent* component = GetParentComponent();
  if (!component && !GetParent()) {
    if (const CBrixelonModel* model = GetCurrentModel()) component = model->GetRootComponent();
  }
  const int count = component ? component->GetCount() : 0;
  return std::max(count, kMinCycleCap);
}

// Past the cap, which a long loop of no component reaches, the ring may still be whole; or it may lead round to a use
// other than the first. Floyd's search finds where the walk first comes round again: the uses before that point and
// those of the round are all that next links reach.
int CLoop::GetRingLength(const CLoop* loop) {
  const int count = GetEdgeUseCount(loop);
  // The first test also covers a null loop, whose count is 0, before the second reads the loop.
  if (count <= kMinCycleCap || count <= loop->GetCycleCap()) return count;
  const CEdgeUse* const first = loop->first_use_;
  const auto next = [](const CEdgeUse* use) { return use->GetNext(); };
  const CEdgeUse* slow = first;
  const CEdgeUse* fast = first;
  do {
    if (!next(fast) || !next(next(fast))) {
      // The links end: the walk meets no use twice.
      int length = 1;
      for (const CEdgeUse* use = first; next(use); use = next(use)) ++length;
      return length;
    }
    slow = next(slow);
    fast = next(next(fast));
  } while (slow != fast);
  int lead = 0;
  // Stepping at one pace from the first use and from the meeting point, the two meet where the
  // round begins. For A, B, C, D and back to B, the search above met at D; one step brings both to
  // B, so lead is 1, round is 3 and the length 4.
  for (slow = first; slow != fast; slow = next(slow), fast = next(fast)) ++lead;
  int round = 1;
  for (fast = next(slow); fast != slow; fast = next(fast)) ++round;
  return lead + round;
}

int CLoop::GetEdgeUseCount(const CLoop* loop) {
  if (!loop || !loop->first_use_) return 0;
  const int cap = loop->GetCycleCap();
  const CEdgeUse* const first = loop->first_use_;
  const CEdgeUse* use = first;
  int count = 0;
  while (true) {
    ++count;
    const CEdgeUse* const next = use->GetNext();
    // With a cap of 10,000, links that never lead back to the first use give 10,001, which tells
    // GetRingLength() to search on. A missing link or a use linked to itself ends the count early.
    if (!next || next == use || next == first || count > cap) break;
    use = next;
  }
  return count;
}
