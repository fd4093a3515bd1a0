#include "brixelon/curve.h"

#include <span>
#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/arc3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/hash_tables.h"

using namespace bxapi;

namespace {

/// How near two positions must be for one edge to continue another.
constexpr double kJoinTolerance = 0.001;

bool IsArcCurve(const CEntity* entity) { return entity && entity->GetType() == EntityType::kArcCurve; }

bool LiesAt(const CVertex* vertex, const CVertex* other) {
  return vertex && other && vertex->GetPosition().IsEqualWithin(other->GetPosition(), kJoinTolerance);
}

/// An edge may join a new curve when no face uses it and it has no curve yet; a curve of its own would otherwise be
/// left counting an edge that no longer names it.
bool IsFreeEdge(const CEdge& edge) { return edge.GetUseCount() == 0 && !edge.GetCurve(); }

/// Whether the edge has the owner of the chain's first edge: the same entity list, or, like it, none at all and
/// nothing else that holds it. A curve ends with its edges' owner, so it may not span two.
bool HasOwnerOf(const CEdge& edge, const CEdge& first) {
  if (edge.GetParent() != first.GetParent()) return false;
  return edge.GetParent() || (IsCallersOwn(edge) && IsCallersOwn(first));
}

/// The result of accepting the edges as one chain, each starting where the one before ends; nothing is changed.
BXResult CheckChain(std::span<CEdge* const> edges) {
  quillo::utils::FlatHashSet<const CEdge*> seen = {edges[0]};
  if (!IsFreeEdge(*edges[0])) return BX_RESULT_FAILED;
  for (size_t index = 1; index < edges.size(); ++index) {
    const CEdge* edge = edges[index];
    if (!edge) return BX_RESULT_INVALID_OBJECT;
    if (!IsFreeEdge(*edge) || !seen.insert(edge).second || !HasOwnerOf(*edge, *edges[0])) return BX_RESULT_FAILED;
    if (!LiesAt(edge->GetStartVertex(), edges[index - 1]->GetEndVertex())) return BX_RESULT_FAILED;
  }
  return BX_RESULT_SUCCESS;
}

/// Makes each edge end at the very vertex that starts the next, and closes the chain where its ends meet.
void JoinChain(std::span<CEdge* const> edges) {
  for (size_t index = 1; index < edges.size(); ++index) {
    CVertex* start = edges[index]->GetStartVertex();
    if (edges[index - 1]->GetEndVertex() != start) edges[index - 1]->SetEndVertex(start, /*split_curves=*/false);
  }
  // A single edge is never closed onto itself: it would begin and end at one vertex.
  CVertex* first_start = edges.front()->GetStartVertex();
  CEdge* last = edges.back();
  if (edges.size() > 1 && last->GetEndVertex() != first_start && LiesAt(first_start, last->GetEndVertex())) {
    last->SetEndVertex(first_start, /*split_curves=*/false);
  }
}

/// Erases every edge of the curve, which ends with its last edge; a curve without edges is erased itself. A curve of
/// no model is freed at once even while undo records: no undo history could ever bring it back.
void EraseCurveEdges(CCurve* curve) {
  const FreeingOutsideModels freeing(*curve);
  std::vector<CEdge*> edges;
  curve->GetEdges(edges);
  if (edges.empty()) {
    curve->Erase();
    return;
  }
  // The walk along the chain follows each edge's direction along the curve, which the geometry of a degenerate arc
  // cannot tell; the edges that hang together through their vertices are its edges all the same.
  EntitySetOf<CEdge> connected;
  curve->CollectEdgesFrom(edges.front()->GetStartVertex(), connected);
  curve->CollectEdgesFrom(edges.front()->GetEndVertex(), connected);
  quillo::utils::FlatHashSet<const CEdge*> listed(edges.begin(), edges.end());
  for (CEdge* edge : connected) {
    if (listed.insert(edge).second) edges.push_back(edge);
  }
  for (CEdge* edge : edges) EraseReleasedEdge(*edge);
}

/// The arc that BXArcCurveCreate describes, and its points: segments + 1 of them, at even steps of angle from start.
struct ArcLayout {
  CPoint3d center;
  CVector3d x_axis;
  CVector3d normal;
  double end_angle = 0;
  std::vector<CPoint3d> points;
};

ArcLayout LayOutArc(const CPoint3d& center, const CPoint3d& start, const CPoint3d& end, const CVector3d& normal,
                    uint32_t segments) {
  CUnitVector3d axis;
  axis.Set(normal);
  CUnitVector3d x_direction;
  x_direction.SetFromPoints(center, start);
  CUnitVector3d y_direction;
  y_direction.Set(axis.Cross(x_direction));
  const CVector3d to_start = start - center;
  const double radius = to_start.SquaredLength() > 1e-20 ? to_start.Length() : 0;

  CUnitVector3d end_direction;
  end_direction.SetFromPoints(center, end);
  const double sweep = axis.AngleAround(x_direction, end_direction);

  ArcLayout layout;
  layout.center = center;
  layout.x_axis = radius * CVector3d(x_direction);
  CUnitVector3d arc_normal;
  arc_normal.Set(x_direction.Cross(y_direction));
  layout.normal = arc_normal;
  layout.end_angle = sweep;
  layout.points.resize(static_cast<size_t>(segments) + 1);
  TessellateArc(center, x_direction, y_direction, radius, sweep, layout.points);
  return layout;
}

/// Vertices at the points, joined in order by new edges of the curve.
void BuildArcEdges(CArcCurve& arc, const std::vector<CPoint3d>& points) {
  auto* previous = new CVertex(points.front());
  for (size_t index = 1; index < points.size(); ++index) {
    auto* next = new CVertex(points[index]);
    auto* edge = new CEdge(previous, next, /*split_curves=*/true);
    edge->SetCurve(&arc);
    if (index == 1) arc.SetFirstEdge(edge);
    arc.SetLastEdge(edge);
    previous = next;
  }
}

template <typename Out, typename Read>
BXResult GetFromArc(BXArcCurveHandle arc, Out* out, Read read) {
  if (!out) return BX_RESULT_NULL_OUTPUT;
  if (!arc) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *out = read(Unwrap(arc)->GetArc()); });
}

}  // namespace

// Curves

BXEntityHandle BXCurveToEntity(BXCurveHandle curve) { return UpCast<BXEntityHandle>(curve); }

BXCurveHandle BXCurveFromEntity(BXEntityHandle entity) {
  return DownCast<BXCurveHandle>(entity, EntityType::kCurve, EntityType::kArcCurve);
}

BXResult BXCurveCreateWithEdges(BXCurveHandle* curve, const BXEdgeHandle edges[], uint32_t count) {
  if (const BXResult result = CheckCreateOutput(curve)) return result;
  if (!edges) return BX_RESULT_NULL_INPUT;
  if (count == 0) return BX_RESULT_OUT_OF_RANGE;
  if (!edges[0]) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    std::vector<CEdge*> chain(count);
    for (uint32_t index = 0; index < count; ++index) chain[index] = Unwrap(edges[index]);
    if (const BXResult result = CheckChain(chain)) return result;
    // Joining erases the vertices that the chain no longer uses: the edges' model takes them into its history, and
    // those of edges of no model are freed at once.
    const OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(chain.front()));
    JoinChain(chain);
    auto* made = new CCurve;
    made->SetFirstEdge(chain.front());
    made->SetLastEdge(chain.back());
    for (CEdge* edge : chain) edge->SetCurve(made);
    // A curve belongs where its edges are.
    if (CEntity* const list = chain.front()->GetParent()) CEntity::SetParent(made, list);
    *curve = Wrap<BXCurveHandle>(made);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXCurveRelease(BXCurveHandle* curve) {
  if (const BXResult result = CheckRelease(curve)) return result;
  return CatchAll([&] {
    EraseCurveEdges(Unwrap(*curve));
    *curve = nullptr;
  });
}

BXResult BXCurveGetType(BXCurveHandle curve, BXCurveType* type) {
  if (!curve) return BX_RESULT_INVALID_OBJECT;
  if (!type) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *type = IsArcCurve(Unwrap(curve)) ? BX_CURVE_TYPE_ARC : BX_CURVE_TYPE_SIMPLE; });
}

BXResult BXCurveGetNumEdges(BXCurveHandle curve, uint32_t* count) {
  if (!curve) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(std::max(Unwrap(curve)->GetReferenceCount(), 0)); });
}

BXResult BXCurveGetEdges(BXCurveHandle curve, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count) {
  if (!curve) return BX_RESULT_INVALID_OBJECT;
  if (!edges || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    std::vector<CEdge*> chain;
    Unwrap(curve)->GetEdges(chain);
    WriteList(chain, capacity, edges, count, SpareSlots::kCleared);
  });
}

// Arc curves

BXEntityHandle BXArcCurveToEntity(BXArcCurveHandle arc) { return UpCast<BXEntityHandle>(arc); }

BXCurveHandle BXArcCurveToCurve(BXArcCurveHandle arc) { return UpCast<BXCurveHandle>(arc); }

BXArcCurveHandle BXArcCurveFromEntity(BXEntityHandle entity) {
  return DownCast<BXArcCurveHandle>(entity, EntityType::kArcCurve);
}

BXArcCurveHandle BXArcCurveFromCurve(BXCurveHandle curve) {
  return DownCast<BXArcCurveHandle>(curve, EntityType::kArcCurve);
}

BXResult BXArcCurveCreate(BXArcCurveHandle* arc, const BXPoint3d* center, const BXPoint3d* start, const BXPoint3d* end,
                          const BXVector3d* normal, uint32_t segments) {
  if (const BXResult result = CheckCreateOutput(arc)) return result;
  if (!center || !start || !end || !normal) return BX_RESULT_NULL_INPUT;
  if (segments < 1) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    const ArcLayout layout =
        LayOutArc(FromRecord(*center), FromRecord(*start), FromRecord(*end), FromRecord(*normal), segments);
    // An arc that sweeps no angle, or has no radius, would be edges of no length, all at one point: their order along
    // the arc is the one thing that its geometry tells, so such a curve could not be walked.
    if (layout.end_angle == 0 || layout.x_axis == CVector3d()) return BX_RESULT_FAILED;
    const ScopedLooseElements loose;
    auto* made = new CArcCurve(layout.center, layout.x_axis, layout.normal, 0, layout.end_angle);
    BuildArcEdges(*made, layout.points);
    *arc = Wrap<BXArcCurveHandle>(made);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXArcCurveRelease(BXArcCurveHandle* arc) {
  if (const BXResult result = CheckRelease(arc)) return result;
  return CatchAll([&] {
    EraseCurveEdges(Unwrap(*arc));
    *arc = nullptr;
  });
}

BXResult BXArcCurveGetRadius(BXArcCurveHandle arc, double* radius) {
  return GetFromArc(arc, radius, [](const CArc3d& geometry) { return geometry.GetRadius(); });
}

BXResult BXArcCurveGetStartPoint(BXArcCurveHandle arc, BXPoint3d* point) {
  return GetFromArc(arc, point, [](const CArc3d& geometry) { return ToRecord(geometry.GetStartPoint()); });
}

BXResult BXArcCurveGetEndPoint(BXArcCurveHandle arc, BXPoint3d* point) {
  return GetFromArc(arc, point, [](const CArc3d& geometry) { return ToRecord(geometry.GetEndPoint()); });
}

BXResult BXArcCurveGetXAxis(BXArcCurveHandle arc, BXVector3d* axis) {
  return GetFromArc(arc, axis, [](const CArc3d& geometry) { return ToRecord(geometry.GetXAxis()); });
}

BXResult BXArcCurveGetYAxis(BXArcCurveHandle arc, BXVector3d* axis) {
  return GetFromArc(arc, axis, [](const CArc3d& geometry) { return ToRecord(geometry.GetYAxis()); });
}

BXResult BXArcCurveGetCenter(BXArcCurveHandle arc, BXPoint3d* center) {
  return GetFromArc(arc, center, [](const CArc3d& geometry) { return ToRecord(geometry.GetCenter()); });
}

BXResult BXArcCurveGetNormal(BXArcCurveHandle arc, BXVector3d* normal) {
  return GetFromArc(arc, normal, [](const CArc3d& geometry) { return ToRecord(geometry.GetNormal()); });
}

BXResult BXArcCurveGetStartAngle(BXArcCurveHandle arc, double* angle) {
  return GetFromArc(arc, angle, [](const CArc3d& geometry) { return geometry.GetStartAngle(); });
}

BXResult BXArcCurveGetEndAngle(BXArcCurveHandle arc, double* angle) {
  return GetFromArc(arc, angle, [](const CArc3d& geometry) { return geometry.GetEndAngle(); });
}

BXResult BXArcCurveGetIsFullCircle(BXArcCurveHandle arc, bool* full_circle) {
  return GetFromArc(arc, full_circle,
                    [](const CArc3d& geometry) { return geometry.IsFullCircle(/*accept_full_sweep=*/true); });
}
