/*
 * Holds a use in two rings at once: the loop's, doubly linked through next_ and previous_, and the
 * edge's, singly linked through partner_, where leaving means walking round to find the
 * predecessor. A neighbour is told with NotifyChanged() before its link is overwritten, so that
 * its old state can still be recorded. Construction, Erase() and SetEdge() keep both sides of the
 * links in step, while the plain setters write one side only and leave the other to the caller.
 */
#include "model/topology/edge_use.h"

#include "model/entity/dependents_walk.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"

constinit const CRuntimeClass CEdgeUse::kClass =
    CRuntimeClass::Persistent<CEdgeUse, CEntity>("CEdgeUse", ClassSchemas::Always(1));

CEdgeUse::CEdgeUse() = default;

CEdgeUse::CEdgeUse(CEdge* edge, bool reversed, CEdgeUse* previous, CLoop* loop)
    : edge_(edge), loop_(loop), reversed_(reversed) {
  if (previous) {
    // If `previous` was alone, `next` is `previous` itself, and the two uses become each other's
    // next and previous.
    CEdgeUse* next = previous->next_ ? previous->next_ : previous;
    previous_ = previous;
    next_ = next;
    previous->NotifyChanged();
    previous->next_ = this;
    next->NotifyChanged();
    next->previous_ = this;
  }
  LinkIntoEdgeRing();
  if (loop_ && !loop_->GetFirstEdgeUse()) loop_->SetFirstEdgeUse(this);
}

// The neighbours go on pointing at `other`, so the copy holds the links without being a member of
// the rings. The normal index starts again at 0.
CEdgeUse::CEdgeUse(const CEdgeUse& other)
    : CEntity(other),
      edge_(other.edge_),
      loop_(other.loop_),
      previous_(other.previous_),
      next_(other.next_),
      partner_(other.partner_),
      reversed_(other.reversed_) {}

std::unique_ptr<CEntity> CEdgeUse::Clone() const { return std::make_unique<CEdgeUse>(*this); }

void CEdgeUse::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& use = static_cast<CEdgeUse&>(other);
  std::swap(edge_, use.edge_);
  std::swap(reversed_, use.reversed_);
  std::swap(loop_, use.loop_);
  std::swap(previous_, use.previous_);
  std::swap(next_, use.next_);
  std::swap(partner_, use.partner_);
  normal_index_ = 0;
}

void CEdgeUse::Erase() {
  // An erased use keeps its old previous_ and next_, so a second pass would overwrite links that
  // its former neighbours may have changed since.
  if (IsErased()) return;
  NotifyChanged();
  if (previous_ && previous_ != this) {
    previous_->NotifyChanged();
    previous_->next_ = next_;
  }
  if (next_ && next_ != this) {
    next_->NotifyChanged();
    next_->previous_ = previous_;
  }
  if (loop_ && loop_->GetFirstEdgeUse() == this) {
    // A use whose previous is itself was the last one, which leaves the loop without a first use.
    loop_->SetFirstEdgeUse(previous_ && previous_ != this ? previous_ : nullptr);
  }
  UnlinkFromEdgeRing();
  CEntity::Erase();
}

CEntity* CEdgeUse::GetParent() const {
  if (CEntity* parent = CEntity::GetParent()) return parent;
  if (CEntity* parent = edge_ ? edge_->GetParent() : nullptr) return parent;
  return loop_ ? loop_->GetParent() : nullptr;
}

bool CEdgeUse::VisitDependents(DependentsWalk& walk) {
  if (!CEntity::VisitDependents(walk)) return false;
  walk.Visit(edge_);
  walk.Visit(next_);
  return true;
}

CFace* CEdgeUse::GetFace() const { return loop_ ? loop_->GetFace() : nullptr; }

CVertex* CEdgeUse::GetStartVertex() const {
  if (!edge_) return nullptr;
  return reversed_ ? edge_->GetEndVertex() : edge_->GetStartVertex();
}

CVertex* CEdgeUse::GetEndVertex() const {
  if (!edge_) return nullptr;
  return reversed_ ? edge_->GetStartVertex() : edge_->GetEndVertex();
}

bool CEdgeUse::IsReversedInFace() const {
  const CFace* face = GetFace();
  // Two reversals cancel: a reversed use in a flipped face counts as not reversed.
  return reversed_ != (face && face->GetFlipBit());
}

void CEdgeUse::SetLoop(CLoop* loop) {
  NotifyChanged();
  loop_ = loop;
}

void CEdgeUse::SetPrevious(CEdgeUse* use) {
  NotifyChanged();
  previous_ = use;
}

void CEdgeUse::SetNext(CEdgeUse* use) {
  NotifyChanged();
  next_ = use;
}

void CEdgeUse::SetPartner(CEdgeUse* use) {
  NotifyChanged();
  partner_ = use;
}

void CEdgeUse::SetReversed(bool reversed) {
  NotifyChanged();
  reversed_ = reversed;
}

// The radial ring

CEdgeUse* CEdgeUse::FindRingPredecessor() const {
  // A damaged ring that never comes back is walked no further than its length can be.
  CEdgeUse* use = partner_;
  for (int steps = 0; use && use->partner_ != this; ++steps) {
    // Either a use that is its own partner or a cycle without this use would keep the walk going
    // for ever.
    if (use == use->partner_ || steps > 1 << 24) return nullptr;
    use = use->partner_;
  }
  return use;
}

// The use must not be in a ring already, as partner_ is overwritten. This use is not notified
// here, only the one before it.
void CEdgeUse::LinkIntoEdgeRing() {
  if (!edge_) return;
  CEdgeUse* first = edge_->GetFirstUse();
  if (!first) {
    partner_ = this;
    edge_->SetFirstUse(this);
    return;
  }
  CEdgeUse* last = first;
  while (last->partner_ && last->partner_ != first) last = last->partner_;
  last->NotifyChanged();
  last->partner_ = this;
  partner_ = first;
}

// Does not notify this use; Erase() and SetEdge() do so before they call it. Without a predecessor
// the edge's first use still moves on and this use still ends up alone.
void CEdgeUse::UnlinkFromEdgeRing() {
  if (partner_ && partner_ != this) {
    if (CEdgeUse* predecessor = FindRingPredecessor()) {
      predecessor->NotifyChanged();
      predecessor->partner_ = partner_;
    }
    if (edge_ && edge_->GetFirstUse() == this) edge_->SetFirstUse(partner_);
  } else if (edge_ && edge_->GetFirstUse() == this) {
    edge_->SetFirstUse(nullptr);
  }
  partner_ = this;
}

void CEdgeUse::SetEdge(CEdge* edge, bool reversed) {
  // The same edge ends the call before `reversed` is looked at, so a change of direction alone
  // needs SetReversed().
  if (edge == edge_) return;
  NotifyChanged();
  if (edge_) UnlinkFromEdgeRing();
  // Unlinking has to come first, since it reads edge_ to move the old edge's first use on.
  edge_ = edge;
  reversed_ = reversed;
  if (edge_) LinkIntoEdgeRing();
}

CEdgeUse* CEdgeUse::SplitForEdge(CEdge* new_edge) {
  NotifyChanged();
  // With an edge A-B cut at M, this use keeps A-M and the new one takes M-B. A forward loop runs
  // A, M, B, so the new use follows this one; a reversed loop runs B, M, A, so it goes in before
  // it.
  auto* use = reversed_ ? new CEdgeUse(new_edge, true, previous_, loop_) : new CEdgeUse(new_edge, false, this, loop_);
  if (CFace* face = GetFace()) loop_->ComputeIsConvex(face->GetNormal(), false);
  return use;
}

std::unique_ptr<CEnumEdgeUse> CEdgeUse::NewPartnerEnumerator() { return std::make_unique<CEnumEdgeUsePartners>(this); }

// Splice

namespace {

CEdge* EdgeOf(const CEdgeUse* use) { return use ? use->GetEdge() : nullptr; }

}  // namespace

// Walks back from the given edge to find the start of the run, then forward to find its end. If
// the loops share B, C and D and the call starts at C, p moves back to B, r moves on to D, and the
// result is 3. When the uses have opposite directions, the second loop is walked the other way
// round, so that the pairs compared stay side by side.
int CEdgeUse::Splice(CEdgeUse*& p, CEdgeUse*& q, CEdgeUse*& r, CEdgeUse*& s) {
  const bool opposite = p->IsReversed() != q->IsReversed();
  r = p;
  s = q;
  CEdgeUse* const first_stop = p->GetNext();
  CEdgeUse* const second_stop = opposite ? q->GetPrevious() : q->GetNext();
  if (p == p->GetNext()) return 1;

  int count = 1;
  while (q != second_stop) {
    CEdgeUse* d = p->GetPrevious();
    CEdgeUse* f = opposite ? q->GetNext() : q->GetPrevious();
    if (!d || !f || EdgeOf(d) != EdgeOf(f)) break;
    p = d;
    q = f;
    ++count;
    // Having come right round to the use after the starting one, the run covers the whole loop; r
    // and s stay on the starting pair as its last uses.
    if (p == first_stop) break;
  }
  if (p == first_stop || q == second_stop) return count;

  for (;;) {
    CEdgeUse* d = r->GetNext();
    CEdgeUse* f = opposite ? s->GetPrevious() : s->GetNext();
    // Reaching p again would count the first use of the run twice.
    if (!d || !f || d == p || EdgeOf(d) != EdgeOf(f)) break;
    r = d;
    s = f;
    ++count;
  }
  return count;
}
