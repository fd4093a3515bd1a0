/*
 * Cuts, joins and cleans rings of edge uses in place. The larger steps share a pattern: find the
 * uses involved, read their neighbours, relink them, set the entries and the loop that the uses
 * name, then settle winding and convexity. After a cut, SettleSplit() or SettlePathSplit() picks
 * the ring that this loop keeps and drops one that has collapsed. The face's list of loops is not
 * changed here, so that is left to the caller.
 */
#include <algorithm>
#include <vector>

#include "model/entity/validity_check.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/utils/hash_tables.h"

// With undo recording off an erased use is freed at once: every step below reads the neighbours it needs before it
// erases anything.

namespace {

// Sets both sides of one joint. The former neighbours keep their old links, so the caller must
// relink them too.
void Link(CEdgeUse* from, CEdgeUse* to) {
  from->SetNext(to);
  to->SetPrevious(from);
}

/// The uses from `first` to `last` in next order, both included; no more than `limit`.
std::vector<CEdgeUse*> CollectRun(CEdgeUse* first, const CEdgeUse* last, int limit) {
  std::vector<CEdgeUse*> run;
  for (CEdgeUse* use = first; use && static_cast<int>(run.size()) < limit; use = use->GetNext()) {
    run.push_back(use);
    if (use == last) break;
  }
  return run;
}

bool AreNear(const CVertex* a, const CVertex* b) {
  return VertexPosition(a).IsEqualWithin(VertexPosition(b), geometry::Tolerance);
}

}  // namespace

CVector3d CLoop::GetFaceNormal() const { return face_ ? face_->GetPlane().GetNormal() : CVector3d(0, 0, 1); }

// Each pass reads the ring afresh and ends after one removal: the uses it erased may be freed, and
// closing the gap can bring a new repeat together.
bool CLoop::RemoveRepeatedEdges() {
  bool removed = false;
  while (RemoveFirstRepeatedEdge()) removed = true;
  return removed;
}

// One pass: the first zero-length or repeated edge in ring order goes.
bool CLoop::RemoveFirstRepeatedEdge() {
  for (CEdgeUse* use : CollectRing(this)) {
    CEdge* const edge = use->GetEdge();
    CVertex* const start = use->GetStartVertex();
    CVertex* const end = use->GetEndVertex();
    if (start == end || AreNear(start, end)) {
      ValidityCheck::Report("zero length edge (%s) removed from %s\n", edge, this);
      // The two ends become one vertex, so that the neighbours still meet once the edge between
      // them is gone.
      if (start != end && start && end) start->MergeVertex(end);
      use->Erase();
      return true;
    }
    CEdgeUse* const previous = use->GetPrevious();
    if (previous == use || previous->GetEdge() != edge) continue;
    ValidityCheck::Report("Repeated edge (%s) removed from %s\n", edge, this);
    CEdgeUse* const following = use->GetNext();
    previous->Erase();
    use->Erase();
    if (following != use && following != previous) {
      // Read after the erasing, so this is the end of the use that now comes before. Two distinct
      // vertices within tolerance are merged to keep the ring joined.
      CVertex* const arriving = following->GetPrevious()->GetEndVertex();
      CVertex* const leaving = following->GetStartVertex();
      if (arriving != leaving && arriving && leaving && AreNear(arriving, leaving)) arriving->MergeVertex(leaving);
    }
    return true;
  }
  return false;
}

// Finds only pairs that touch the given use, then follows the gap outward. In a, b, c, c, b, d,
// starting at the second c, the c pair goes, the walk moves to the second b and that pair goes
// too, which gives 2; starting at a gives 0. The given use may itself be erased, so the caller
// must not read it afterwards.
int CLoop::RemoveSpurs(CEdgeUse* use) {
  int pairs = 0;
  CEdgeUse* u = use;
  while (u) {
    CEdgeUse* const previous = u->GetPrevious();
    CEdgeUse* const next = u->GetNext();
    if (previous->GetEdge() == u->GetEdge()) {
      u->Erase();
      if (previous != u) previous->Erase();
      ++pairs;
      // When the neighbour is one of the two erased uses, the ring is empty and the walk has
      // nowhere to go.
      u = (next == u || next == previous) ? nullptr : next;
      continue;
    }
    while (u && u->GetNext()->GetEdge() == u->GetEdge()) {
      CEdgeUse* const spur = u->GetNext();
      CEdgeUse* const before = u->GetPrevious();
      u->Erase();
      if (spur != u) spur->Erase();
      ++pairs;
      u = (before == u || before == spur) ? nullptr : before;
    }
    break;
  }
  return pairs;
}

CEdgeUse* CLoop::InsertUsesAfter(CEdgeUse* use, int count, CEdge** edges) {
  NotifyChanged();
  if (count < 1) return nullptr;
  CEdgeUse* previous = use;
  for (int i = 0; i < count; ++i) {
    // After a use that ends at B, an edge stored C-B is reversed and one stored B-C is not. The
    // use given must not be null when there are edges to insert.
    const bool reversed = edges[i]->GetEndVertex() == previous->GetEndVertex();
    previous = new CEdgeUse(edges[i], reversed, previous, this);
  }
  return previous;
}

CEdgeUse* CLoop::InsertUsesReversedAfter(CEdgeUse* use, int count, CEdge** edges) {
  std::vector<CEdge*> reversed(edges, edges + std::max(count, 0));
  std::reverse(reversed.begin(), reversed.end());
  return InsertUsesAfter(use, count, reversed.data());
}

CEdgeUse* CLoop::InsertPathAfter(CEdgeUse* use, CVertex* vertex, CEdge* first, CEdge* last) {
  NotifyChanged();
  utils::FlatHashSet<const CEdge*> walked;
  CEdgeUse* previous = use;
  CVertex* at = vertex;
  // The set of walked edges ends a path that never meets the last edge. Where several edges meet,
  // the first other one is taken, so the route is certain only through vertices of two edges.
  for (CEdge* edge = first; edge && walked.insert(edge).second;) {
    previous = new CEdgeUse(edge, edge->GetEndVertex() == at, previous, this);
    if (edge == last) break;
    at = edge->GetOtherVertex(at);
    edge = at ? at->GetFirstEdgeOtherThan(edge) : nullptr;
  }
  return previous;
}

CLoop* CLoop::SplitAtEdge(CEdge* edge) {
  NotifyChanged();
  CEdgeUse* const u = edge->FindUseInLoop(this);
  if (!u) return nullptr;
  CEdgeUse* u2 = nullptr;
  {
    std::unique_ptr<CEnumEdgeUse> partners = u->NewPartnerEnumerator();
    CEdgeUse* partner = nullptr;
    while (!u2 && partners->Next(partner)) {
      if (partner->GetLoop() == this) u2 = partner;
    }
  }
  if (!u2) return nullptr;
  CEdgeUse* const pu = u->GetPrevious();
  CEdgeUse* const nu = u->GetNext();
  CEdgeUse* const pu2 = u2->GetPrevious();
  CEdgeUse* const nu2 = u2->GetNext();
  const bool same_direction = u->IsReversed() == u2->IsReversed();
  CLoop* split = nullptr;
  // The ring is u, nu ... pu2, u2, nu2 ... pu. Exchanging the followers gives u, nu2 ... pu and
  // u2, nu ... pu2, each with one use of the edge.
  if (same_direction) {
    Link(u, nu2);
    Link(u2, nu);
    // The old entry may lie in the part split off, so it moves to a use that stays.
    SetFirstEdgeUse(u);
    split = new CLoop(u2, face_);
  } else {
    u->Erase();
    u2->Erase();
    // Neighbouring uses mean that the edge was a spur: taking it out leaves one ring, or none.
    if (u2 == pu) {
      if (u2 != nu) RemoveSpurs(nu);
      return nullptr;
    }
    if (u2 == nu) {
      RemoveSpurs(pu);
      return nullptr;
    }
    Link(pu, nu2);
    Link(pu2, nu);
    SetFirstEdgeUse(pu);
    split = new CLoop(pu2, face_);
  }
  RemoveSpurs(pu);
  split->RemoveSpurs(pu2);
  return SettleSplit(split, same_direction);
}

// Decides which of the two rings is the outer one after a split, or gives up the split when a ring has collapsed.
CLoop* CLoop::SettleSplit(CLoop* split, bool same_direction) {
  const int kept = GetEdgeUseCount();
  const int split_off = split->GetEdgeUseCount();
  if (kept > 2 && split_off > 2) {
    const CVector3d normal = GetFaceNormal();
    if (same_direction) {
      if (!split->HasPositiveWinding(normal)) split->Reverse();
      split->SetOuter(true);
    } else if (outer_ && !HasPositiveWinding(normal)) {
      // An outer loop keeps the counter-clockwise ring, so the rings change places when this one
      // came out as the hole.
      if (split->HasPositiveWinding(normal)) SwapEdgeUses(split);
      split->SetOuter(false);
    } else if (!split->HasPositiveWinding(normal)) {
      split->SetOuter(false);
    }
    ComputeIsConvex(normal, false);
    split->ComputeIsConvex(normal, false);
    return split;
  }
  // With 2 uses kept and 5 split off, this loop takes the 5, and the collapsed pair is erased with
  // the split loop.
  if (kept <= 2 && split_off > 2) SwapEdgeUses(split);
  split->Erase();
  return nullptr;
}

// The merged ring is the rest of this ring followed by the rest of the other; each shared run is closed into a ring of
// its own. When one loop is shared whole, the merged ring is the other's rest alone.
void CLoop::MergeAcrossEdge(CLoop* other, CEdge* edge) {
  NotifyChanged();
  CEdgeUse* p1 = edge->FindUseInLoop(this);
  CEdgeUse* p2 = edge->FindUseInLoop(other);
  if (!p1 || !p2) return;
  // The splice needs the loops to run opposite ways along the edge. The other is turned if they do
  // not, and turned back when nothing is left to merge.
  const bool reversed_other = p1->IsReversed() == p2->IsReversed();
  if (reversed_other) {
    other->Reverse();
    p2 = edge->FindUseInLoop(other);
  }
  CEdgeUse* r1 = nullptr;
  CEdgeUse* r2 = nullptr;
  const int shared = CEdgeUse::Splice(p1, p2, r1, r2);
  const bool this_rest = shared < GetEdgeUseCount();
  const bool other_rest = shared < other->GetEdgeUseCount();
  if (!this_rest && !other_rest) {
    if (reversed_other) other->Reverse();
    return;
  }
  // This ring runs p1 ... r1 along the shared run; the other, the opposite way, r2 ... p2.
  CEdgeUse* const before_this = p1->GetPrevious();
  CEdgeUse* const after_this = r1->GetNext();
  CEdgeUse* const before_other = r2->GetPrevious();
  CEdgeUse* const after_other = p2->GetNext();
  // Two squares that share one edge have 3 uses left each, and these links make one ring of 6.
  if (this_rest && other_rest) {
    Link(before_this, after_other);
    Link(before_other, after_this);
  } else if (this_rest) {
    Link(before_this, after_this);
  } else {
    Link(before_other, after_other);
  }
  // Closed off from the merged ring, this loop's shared uses can be erased without disturbing it.
  Link(r1, p1);
  Link(p2, r2);
  SetFirstEdgeUse(this_rest ? before_this : before_other);
  other->SetFirstEdgeUse(p2);
  GiveUsesToThis();
  other->GiveUsesToThis();
  for (CEdgeUse* use : CollectRun(p1, r1, shared)) use->Erase();
  ComputeIsConvex(GetFaceNormal(), false);
}

CLoop* CLoop::SplitOffPath(int count, CEdge** edges) {
  NotifyChanged();
  if (count < 1) return nullptr;
  CVertex* start = nullptr;
  CVertex* end = nullptr;
  if (count == 1) {
    start = edges[0]->GetStartVertex();
    end = edges[0]->GetEndVertex();
  } else {
    CVertex* const shared = edges[0]->GetCommonVertex(edges[1]);
    CVertex* const last_shared = edges[count - 1]->GetCommonVertex(edges[count - 2]);
    if (!shared || !last_shared) return nullptr;
    start = edges[0]->GetOtherVertex(shared);
    end = edges[count - 1]->GetOtherVertex(last_shared);
  }
  if (start == end) return nullptr;
  CEdgeUse* in_start = nullptr;
  CEdgeUse* out_start = nullptr;
  CEdgeUse* in_end = nullptr;
  CEdgeUse* out_end = nullptr;
  if (!FindUsesAtVertex(start, in_start, out_start) || !FindUsesAtVertex(end, in_end, out_end)) return nullptr;
  // For a square A, B, C, D cut from A to C, the links leave D-A, C-D and A-B, B-C. The path then
  // adds A-C to the first and C-A to the second, making two triangles.
  Link(in_start, out_end);
  Link(in_end, out_start);
  SetFirstEdgeUse(in_start);
  auto* const split = new CLoop(in_end, nullptr);
  InsertUsesAfter(in_start, count, edges);
  split->InsertUsesReversedAfter(in_end, count, edges);
  return SettlePathSplit(split);
}

CLoop* CLoop::SettlePathSplit(CLoop* split) {
  const CVector3d normal = GetFaceNormal();
  double kept_area = ComputeArea(normal);
  double split_area = split->ComputeArea(normal);
  if (std::abs(split_area) < geometry::Tolerance) {
    split->Erase();
    return nullptr;
  }
  if (std::abs(kept_area) < geometry::Tolerance) {
    SwapEdgeUses(split);
    split->Erase();
    return nullptr;
  }
  if (outer_) {
    if (kept_area < 0) Reverse();
  } else if (kept_area > 0) {
    SwapEdgeUses(split);
    // The areas follow their rings, since the test below must speak of the ring that the split
    // loop now holds.
    std::swap(kept_area, split_area);
  }
  if (split_area < 0) split->Reverse();
  ComputeIsConvex(normal, false);
  split->ComputeIsConvex(normal, false);
  return split;
}

bool CLoop::JoinThroughEdges(CVertex* vertex_a, CEdge* edge_a, CVertex* vertex_b, CEdge* edge_b, CLoop* other) {
  NotifyChanged();
  CEdgeUse* in_a = nullptr;
  CEdgeUse* out_a = nullptr;
  CEdgeUse* in_b = nullptr;
  CEdgeUse* out_b = nullptr;
  if (!FindUsesAtVertex(vertex_a, in_a, out_a) || !other->FindUsesAtVertex(vertex_b, in_b, out_b)) return false;
  CEdgeUse* const outward_end = InsertPathAfter(in_a, vertex_a, edge_a, edge_b);
  InsertPathAfter(outward_end, vertex_b, edge_b, edge_a);
  CEdgeUse* const return_start = outward_end->GetNext();
  // The other ring is read while still closed; after the links below, the walk would run on
  // through this one. Clearing its entry keeps a later erasing of the other loop away from these
  // uses.
  for (CEdgeUse* use : CollectRing(other)) use->SetLoop(this);
  other->SetFirstEdgeUse(nullptr);
  // The ring now runs out along the path, round the other ring and back: 4 uses and 3, joined over
  // a single edge, make 9.
  Link(outward_end, out_b);
  Link(in_b, return_start);
  convex_ = false;
  return true;
}

bool CLoop::ReplaceEdgeUseRange(CEdgeUse* first, CEdgeUse* last, CEdgeUse* other_start, CEdgeUse* other_end) {
  NotifyChanged();
  CEdgeUse* previous = first->GetPrevious();
  const std::vector<CEdgeUse*> run = CollectRun(first, last, GetEdgeUseCount());
  // Replacing the whole ring leaves nothing to insert after.
  if (std::find(run.begin(), run.end(), previous) != run.end()) previous = nullptr;
  for (CEdgeUse* use : run) use->Erase();
  // Bounds the walk should it not meet other_end. The source run must lie outside the run just
  // erased, since it is read only now.
  const int limit = CLoop::GetEdgeUseCount(other_start->GetLoop());
  CEdgeUse* source = other_start;
  for (int inserted = 0; source && inserted < limit; ++inserted) {
    previous = new CEdgeUse(source->GetEdge(), !source->IsReversed(), previous, this);
    if (source == other_end) break;
    source = source->GetPrevious();
  }
  if (face_) face_->InvalidateBounds();
  return ComputeIsConvex(GetFaceNormal(), false);
}
