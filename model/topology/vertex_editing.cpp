#include <numbers>
#include <vector>

#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/proximity.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

/// The two arc curves that meet at a vertex from which an edge has gone, when the rest of the edges there are soft.
struct ArcPair {
  CEdge* first_edge = nullptr;
  CArcCurve* first = nullptr;
  CArcCurve* second = nullptr;
};

bool FindArcPair(const CShortArray<CEdge>& edges, ArcPair& pair) {
  int arcs = 0;
  for (CEdge* edge : edges) {
    CCurve* curve = edge ? edge->GetCurve() : nullptr;
    if (!curve || curve->GetType() != EntityType::kArcCurve) {
      if (edge && !edge->IsSoft()) return false;
      continue;
    }
    if (curve->GetReferenceCount() == 0) continue;
    auto* arc = static_cast<CArcCurve*>(curve);
    if (arcs == 0) {
      pair.first_edge = edge;
      pair.first = arc;
    } else if (arcs == 1) {
      pair.second = arc;
    }
    ++arcs;
  }
  return arcs == 2 && pair.first != pair.second;
}

/// The second circle's points at angles 0 and π/2 lie on the first, where the first measures them.
bool AreOnOneCircle(const CArc3d& first, const CArc3d& second) {
  if (!first.GetPlane().IsEqual(second.GetPlane(), false, kTolerance)) return false;
  if (!first.GetCenter().IsEqualWithin(second.GetCenter(), kTolerance)) return false;
  for (const double angle : {0.0, std::numbers::pi / 2}) {
    const CPoint3d point = second.PointAtAngle(angle);
    if (!point.IsEqualWithin(first.PointAtAngle(first.AngleOfPoint(point)), kTolerance)) return false;
  }
  return true;
}

/// Two arcs that turn the same way must meet end to start; turning opposite ways, start to start or end to end.
bool MeetEndToStart(const CVertex* vertex, const CArcCurve& first, const CArcCurve& second) {
  const bool first_starts = first.GetStartVertex() == vertex;
  const bool first_ends = first.GetEndVertex() == vertex;
  const bool second_starts = second.GetStartVertex() == vertex;
  const bool second_ends = second.GetEndVertex() == vertex;
  if (first.GetArc().GetPlane().IsEqual(second.GetArc().GetPlane(), true, kTolerance)) {
    return (first_starts && second_ends) || (first_ends && second_starts);
  }
  return (first_starts && second_starts) || (first_ends && second_ends);
}

/// Healing one vertex can merge edges whose far vertex heals in turn, as deep as a run of collinear edges is long.
/// Beyond a few levels the vertices wait in this list, and the outermost heal takes them up one after the other.
class DeferredHeals {
 public:
  static constexpr int kMaxDepth = 64;

  struct Entry {
    WatchedPtr<CVertex> vertex;
    CComponent* component;
  };

  static bool IsFull() { return depth_ >= kMaxDepth; }
  static bool IsOutermost() { return depth_ == 0; }
  static void Defer(CVertex* vertex, CComponent* component) { Pending().push_back({vertex, component}); }

  /// Counts one level of healing for its lifetime.
  class [[nodiscard]] Level {
   public:
    Level() { ++depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() { --depth_; }
  };

  static void RunPending() {
    if (draining_) return;
    const utils::ScopedValue<bool> draining(draining_, true);
    while (!Pending().empty()) {
      Entry entry = Pending().front();
      Pending().erase(Pending().begin());
      if (entry.vertex) entry.vertex->EraseOrHeal(entry.component, true);
    }
  }

 private:
  static std::vector<Entry>& Pending() {
    static std::vector<Entry> pending;
    return pending;
  }

  static inline int depth_ = 0;
  static inline bool draining_ = false;
};

}  // namespace

void CVertex::AddEdge(CEdge* edge, bool split_curves) {
  if (!HasRoomForEdges(this, 1)) mfc::ThrowMemoryException();
  NotifyChanged();
  CEdge* first = nullptr;
  CEdge* second = nullptr;
  if (split_curves && FindCurveEdgePair(first, second)) first->GetCurve()->SplitAtVertex(this, first, second);
  edges_.Append(edge);
}

void CVertex::RemoveEdge(CEdge* edge, bool merge_arcs) {
  NotifyChanged();
  edges_.Remove(edge);
  if (merge_arcs) MergeArcsAtThisVertex();
}

bool CVertex::MergeArcsAtThisVertex() {
  ArcPair pair;
  if (!FindArcPair(edges_, pair)) return false;
  if (!AreOnOneCircle(pair.first->GetArc(), pair.second->GetArc())) return false;
  if (!MeetEndToStart(this, *pair.first, *pair.second)) return false;

  CArcCurve* kept = pair.first;
  CArcCurve* merged = pair.second;
  kept->NotifyChanged();
  merged->NotifyChanged();
  std::vector<CEdge*> edges;
  merged->GetEdges(edges);
  // The merged curve is erased, and without recording freed, with its last reference.
  const KeepErasedAlive keep_erased;
  for (CEdge* edge : edges) {
    edge->SetCurve(kept);
    if (!merged->IsErased()) merged->Release();
  }
  kept->ResetEndsFrom(pair.first_edge);
  kept->Refit(true, false);
  return true;
}

void CVertex::MergeVertex(CVertex* other) {
  if (!other || other == this || !position_.IsEqualWithin(other->position_, kTolerance)) return;
  other->NotifyReferrers(ReferenceEvent::kMerged, this);
  NotifyChanged();
  if (!other->HasEdges()) {
    other->Erase();
    return;
  }
  // The other vertex is erased, and perhaps freed, as its last edge leaves it: the list is read beforehand.
  const std::vector<CEdge*> edges(other->edges_.begin(), other->edges_.end());
  for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge) {
    if ((*edge)->GetStartVertex() == other) {
      (*edge)->SetStartVertex(this, false);
    } else {
      (*edge)->SetEndVertex(this, false);
    }
  }
}

bool CVertex::EraseOrHeal(CComponent* component, bool merge_collinear) {
  NotifyChanged();
  if (!HasEdges()) {
    Erase();
    return true;
  }
  if (GetEdgeCount() != 2 || !merge_collinear) return false;
  CEdge* first = edges_[0];
  CEdge* second = edges_[1];
  const CVertex* first_end = first ? first->GetOtherVertex(this) : nullptr;
  const CVertex* second_end = second ? second->GetOtherVertex(this) : nullptr;
  if (!first_end || !second_end) return false;
  if (!geometry::IsPointOnSegment(first_end->GetPosition(), second_end->GetPosition(), position_, kTolerance)) {
    return false;
  }
  if (DeferredHeals::IsFull()) {
    DeferredHeals::Defer(this, component);
    return false;
  }
  const bool outermost = DeferredHeals::IsOutermost();
  bool merged = false;
  {
    const DeferredHeals::Level level;
    merged = first->MergeCollinear(second, this, component, true);
  }
  if (outermost) DeferredHeals::RunPending();
  return merged;
}

void CVertex::DetachEdgesFromCurves() {
  const KeepErasedAlive keep_erased;
  for (CEdge* edge : edges_) {
    if (edge) edge->ReleaseCurve();
  }
}
