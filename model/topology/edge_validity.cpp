#include "model/entity/validity_check.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/vertex.h"

namespace {

bool IsVertex(const CVertex* vertex) { return vertex->IsKindOf(&CVertex::kClass); }

/// Each edge checks both of its vertices and its curve; a clean result is remembered until something is found, so a
/// vertex of many edges is not checked once for each.
template <typename T>
bool IncludeShared(ValidityCheck& check, T* part, bool shallow) {
  return check.IncludeOnce(*part,
                           [&] { return Validate(part, check.GetMode(), shallow ? nullptr : check.GetResults()); });
}

/// Below this many edges a vertex's list is scanned; above it, each of its edges would scan it, and it is indexed once.
constexpr int kEdgesToIndex = 16;

/// The index of the vertex's edges for this run, or null where the list is short or the check keeps no results.
const VertexEdgeIndex* IndexOf(ValidityCheck& check, const CVertex* vertex) {
  if (vertex->GetEdgeCount() <= kEdgesToIndex) return nullptr;
  return check.IndexVertexEdges(*vertex, [vertex](VertexEdgeIndex& index) {
    const CShortArray<CEdge>& edges = vertex->GetEdges();
    for (int position = 0; position < edges.GetCount(); ++position) {
      const CEdge* edge = edges[position];
      if (!edge) continue;
      index.edges.insert(edge);
      index.toward[edge->GetOtherVertex(vertex)].push_back(position);
    }
  });
}

bool ListsEdge(ValidityCheck& check, const CVertex* vertex, const CEdge* edge) {
  const VertexEdgeIndex* index = IndexOf(check, vertex);
  if (!index) return vertex->HasEdge(edge);
  return index->edges.contains(edge);
}

/// The last edge in the start's list, other than the edge itself, whose other vertex is the edge's end.
CEdge* FindParallelEdge(ValidityCheck& check, const CEdge* edge, const CVertex* start, const CVertex* end) {
  const CShortArray<CEdge>& edges = start->GetEdges();
  if (const VertexEdgeIndex* index = IndexOf(check, start)) {
    const auto toward = index->toward.find(end);
    if (toward == index->toward.end()) return nullptr;
    for (auto position = toward->second.rbegin(); position != toward->second.rend(); ++position) {
      if (edges[*position] != edge) return edges[*position];
    }
    return nullptr;
  }
  for (int position = edges.GetCount() - 1; position >= 0; --position) {
    CEdge* other = edges[position];
    if (other && other != edge && other->GetOtherVertex(start) == end) return other;
  }
  return nullptr;
}

}  // namespace

void CEdge::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean()) return;
  CheckVertices(check);
  if (check.HasFailed()) return;
  if (!check.IsLenient() && !CheckTopology(check)) return;
  CheckUses(check);
}

void CEdge::CheckVertices(ValidityCheck& check) {
  if (!start_ || !end_) return check.Fail(Validity::kInvalid, "One of the vertices for %s is NULL.\n", this);
  if (!IsVertex(start_)) {
    check.RecordValidityResult(start_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The start vertex for %s is not a CVertex\n", this);
  }
  if (!IsVertex(end_)) {
    check.RecordValidityResult(end_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The end vertex for %s is not a CVertex\n", this);
  }
  if (check.IsDeep() && IncludeShared(check, start_, false)) IncludeShared(check, end_, false);
}

// False when the check has ended, by a failure or by the merging away of this edge.
bool CEdge::CheckTopology(ValidityCheck& check) {
  if (start_ == end_ || start_->GetPosition().IsEqualWithin(end_->GetPosition(), geometry::Tolerance)) {
    check.Fail(Validity::kInvalid, "The start and end vertices are identical for %s\n", this);
    return false;
  }
  for (CVertex* vertex : {start_, end_}) {
    if (!ListsEdge(check, vertex, this) && check.Repairs("%s is not referenced by %s", this, vertex))
      vertex->AddEdge(this, false);
  }
  if (curve_ && !curve_->IsKindOf(&CCurve::kClass)) {
    if (check.Repairs("The curve pointer for %s is not valid", this)) {
      NotifyChanged();
      curve_ = nullptr;
    }
  } else if (curve_ && check.IsDeep() && !IncludeShared(check, curve_, true)) {
    return false;
  }

  CEdge* const other = FindParallelEdge(check, this, start_, end_);
  if (!other || !check.Repairs("%s and %s connect the same 2 vertices", this, other)) return true;
  // The other edge takes over this one, which then goes: nothing of it is left to check.
  CComponent* const component = GetParentComponent();
  other->MergeCoincident(this, component);
  EraseMergingFaces(component, true, false);
  check.SetResult(Validity::kValid);
  return false;
}

void CEdge::CheckUses(ValidityCheck& check) {
  CEdgeUse* use = first_use_;
  while (use) {
    if (!use->IsKindOf(&CEdgeUse::kClass)) {
      check.RecordValidityResult(use, Validity::kFatal);
      return check.Fail(Validity::kFatal, "An edge use for %s is not a CEdgeUse\n", this);
    }
    if (check.IsDeep() && !check.Include(use)) return;
    if (use->GetEdge() != this) {
      check.RecordValidityResult(use, Validity::kInvalid);
      return check.Fail(Validity::kInvalid, "The edge use (%s) for %s is not valid\n", use, this);
    }
    use = use->GetPartner();
    if (use == first_use_) return;
  }
  // A ring that breaks off before it comes back.
  if (first_use_) {
    check.RecordValidityResult(use, Validity::kFatal);
    check.Fail(Validity::kFatal, "An edge use for %s is not a CEdgeUse\n", this);
  }
}
