#include "model/topology/edge_use.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "quillo/mfc/archive.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// From this schema on the record lists its whole ring; before, each use names its neighbours.
constexpr int32_t kSchemaWithRing = 1;

}  // namespace

void CLoop::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << outer_ << convex_;
  for (CEdgeUse* use : RingOf(this)) archive.WriteObject(use);
  archive.WriteObject(nullptr);
}

void CLoop::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> outer_ >> convex_;
  first_use_ = nullptr;
  CEdgeUse* const first = archive.ReadObject<CEdgeUse>();
  // A use without an edge has no vertices for the passes that follow loading.
  if (first && (first->GetLoop() != this || !first->GetEdge())) archive.Fail();
  first_use_ = first;
  if (!first) return;
  if (GetClassSchema<CLoop>() >= kSchemaWithRing) {
    LinkRingOfLoadedUses(archive);
  } else {
    CheckRingOfOldRecord(archive);
  }
}

// The uses of an old record have linked themselves. Later passes walk the ring, so it must lead back to its first use
// through uses of this loop.
void CLoop::CheckRingOfOldRecord(CArchive& archive) const {
  utils::FlatHashSet<const CEdgeUse*> visited;
  const CEdgeUse* use = first_use_;
  do {
    const CEdgeUse* const next = use->GetNext();
    if (!next || next->GetPrevious() != use || next->GetLoop() != this || !next->GetEdge() ||
        !visited.insert(use).second) {
      archive.Fail();
    }
    use = next;
  } while (use != first_use_);
}

// The list ends with a null reference. A use can appear only once: a second listing would tie the ring in a knot that
// never leads back to the first use.
void CLoop::LinkRingOfLoadedUses(CArchive& archive) {
  CEdgeUse* previous = first_use_;
  while (CEdgeUse* use = archive.ReadObject<CEdgeUse>()) {
    if (use->GetLoop() != this || !use->GetEdge() || use == first_use_ || use->GetPrevious() != use) archive.Fail();
    previous->SetNext(use);
    use->SetPrevious(previous);
    previous = use;
  }
  previous->SetNext(first_use_);
  first_use_->SetPrevious(previous);
}
