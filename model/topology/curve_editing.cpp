#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/arc3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/hash_tables.h"

using geometry::DifferByAtMost;
using geometry::Tolerance;

namespace {

/// Whether an edge at a vertex makes a hard junction there: it belongs to no curve or another, and is not soft.
bool IsHardEdgeOffCurve(const CEdge* edge, const CCurve* curve) {
  return edge && edge->GetCurve() != curve && !edge->IsSoft(nullptr);
}

bool HasHardEdgeOffCurve(const CVertex* vertex, const CCurve* curve) {
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    if (IsHardEdgeOffCurve(vertex->GetEdge(index), curve)) return true;
  }
  return false;
}

/// Moves one end of the edge, the one at `from`, to `to`.
void MoveEdgeEnd(CEdge* edge, CVertex* from, CVertex* to, bool split_curves) {
  if (edge->GetStartVertex() == from) {
    edge->SetStartVertex(to, split_curves);
  } else {
    edge->SetEndVertex(to, split_curves);
  }
}

}  // namespace

void CCurve::ResetEndsFrom(CEdge* edge) {
  NotifyChanged();
  CVertex* vertex = StartAlongCurve(edge);
  CVertex* const far_end = EndAlongCurve(edge);
  ClearEnds();

  CEdge* junction = nullptr;
  CEdge* current = edge;
  utils::FlatHashSet<const CEdge*> walked = {edge};
  bool closed = false;
  while (vertex) {
    if (!junction && vertex->GetEdgeCount() != 2 && HasHardEdgeOffCurve(vertex, this)) junction = current;
    if (vertex == far_end) {
      closed = true;
      break;
    }
    CEdge* next = GetNextEdgeAt(current, vertex);
    // A chain that returns to an edge met before has no end this way.
    if (!next || !walked.insert(next).second) break;
    current = next;
    vertex = next->GetOtherVertex(vertex);
  }

  if (closed) {
    first_edge_ = junction ? junction : edge;
    last_edge_ = GetNextEdgeAt(first_edge_, StartAlongCurve(first_edge_));
  } else {
    first_edge_ = current;
    current = edge;
    vertex = far_end;
    for (CEdge* next; (next = GetNextEdgeAt(current, vertex)) && walked.insert(next).second;) {
      current = next;
      vertex = next->GetOtherVertex(vertex);
    }
    last_edge_ = current;
  }
  Refit(/*closed_marker=*/true, /*radius_from_start=*/false);
}

int CCurve::RebuildEndsFromChain(CEdge* edge, int expected_count) {
  ClearEnds();
  if (!edge) return 0;
  CVertex* vertex = StartAlongCurve(edge);
  CVertex* const far_end = EndAlongCurve(edge);
  int count = 1;
  CEdge* branch = nullptr;
  CEdge* current = edge;
  bool closed = false;
  while (vertex) {
    if (!branch && vertex->GetEdgeCount() != 2 && HasHardEdgeOffCurve(vertex, this)) branch = current;
    if (vertex == far_end) {
      closed = true;
      break;
    }
    CEdge* next = GetOnlyNextEdgeAt(current, vertex);
    if (!next) break;
    if (++count > expected_count) return 0;
    current = next;
    vertex = next->GetOtherVertex(vertex);
  }

  if (closed) {
    first_edge_ = branch ? branch : edge;
    last_edge_ = GetOnlyNextEdgeAt(first_edge_, StartAlongCurve(first_edge_));
  } else {
    first_edge_ = current;
    current = edge;
    vertex = far_end;
    for (CEdge* next; (next = GetOnlyNextEdgeAt(current, vertex));) {
      if (++count > expected_count) return 0;
      current = next;
      vertex = next->GetOtherVertex(vertex);
    }
    last_edge_ = current;
  }
  if (count != expected_count) return 0;
  reference_count_ = expected_count;
  // No record holds the parent, which is that of the edges.
  if (!GetParent()) SetParent(this, first_edge_->GetParent());
  return expected_count;
}

void CCurve::SplitAtVertex(CVertex* vertex, CEdge* first, CEdge* second) {
  if (!vertex || !first || !second || first->GetCurve() != this || second->GetCurve() != this) return;
  NotifyChanged();
  if (IsClosed(/*by_geometry=*/true)) {
    if (IsClosed(/*by_geometry=*/false)) {
      // A marked circle has no ends to cut: it only starts again here.
      const bool first_leaves = StartAlongCurve(first) == vertex;
      first_edge_ = first_leaves ? first : second;
      last_edge_ = first_leaves ? second : first;
      Refit(/*closed_marker=*/false, /*radius_from_start=*/false);
      return;
    }
    if (GetStartVertex() == vertex) return;
  }

  // The part that stays keeps its orientation, which only the whole chain can tell.
  second->GetCurveDirection();
  // The edges from `first` onwards move to a new curve. Releasing them may erase this curve.
  const KeepErasedAlive keep_erased;
  CCurve* const split_off = NewSibling();
  CEdge* current = first;
  CVertex* far_vertex = first->GetOtherVertex(vertex);
  while (current) {
    const bool is_end = current == first_edge_ || current == last_edge_;
    const bool is_last_reference = reference_count_ == 1;
    NotifyChanged();
    Release();
    current->SetCurve(split_off);
    if (is_end || is_last_reference) break;
    current = GetNextEdgeAt(current, far_vertex);
    if (current) far_vertex = current->GetOtherVertex(far_vertex);
  }

  if (!IsErased() && reference_count_ > 0) {
    ResetEndsFrom(second);
    Refit(/*closed_marker=*/false, /*radius_from_start=*/false);
  }
  split_off->ResetEndsFrom(first);
  split_off->Refit(/*closed_marker=*/false, /*radius_from_start=*/false);
}

bool CCurve::SplitIntoChains(std::vector<CCurve*>& curves) {
  if (!first_edge_) return false;
  EntitySetOf<CEdge> edges;
  const int count = CollectEdgesFrom(first_edge_->GetStartVertex(), edges);

  bool broken = false;
  const CEdge* ends[2] = {nullptr, nullptr};
  int end_count = 0;
  for (CEdge* edge : edges) {
    for (const CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      const int at_vertex = CountEdgesAt(vertex, nullptr);
      if (at_vertex == 2) continue;
      if (at_vertex == 1 && end_count < 2) {
        ends[end_count++] = edge;
      } else {
        broken = true;
      }
    }
  }
  const bool ends_match =
      (ends[0] == first_edge_ && ends[1] == last_edge_) || (ends[0] == last_edge_ && ends[1] == first_edge_);
  if (!broken && (end_count == 0 || (end_count == 2 && ends_match))) {
    SetField(reference_count_, count);
    return false;
  }

  // Releasing the edges erases this curve with the last of them; it stays readable until the end.
  const KeepErasedAlive keep_erased;
  while (!edges.IsEmpty()) {
    CEdge* const seed = edges.GetFirst();
    // Back to an end of the seed's chain, or round to the seed again.
    CEdge* end = seed;
    CVertex* vertex = seed->GetStartVertex();
    for (CEdge* previous; CountEdgesAt(vertex, end) == 1 && (previous = GetNextEdgeAt(end, vertex)) != seed;) {
      end = previous;
      vertex = previous->GetOtherVertex(vertex);
    }

    auto* chain = new CCurve;
    curves.push_back(chain);
    chain->first_edge_ = end;
    end->ClearCurveDirection();
    CEdge* current = end;
    CVertex* far_vertex = end->GetOtherVertex(vertex);
    while (true) {
      if (!IsErased()) {
        NotifyChanged();
        Release();
      }
      current->SetCurve(chain);
      edges.Remove(current);
      chain->last_edge_ = current;
      if (!far_vertex || far_vertex->GetEdgeCount() != 2) break;
      CEdge* next = far_vertex->GetEdge(far_vertex->GetEdge(1) == current ? 0 : 1);
      if (next->GetCurve() != this) break;
      current = next;
      far_vertex = next->GetOtherVertex(far_vertex);
    }
    chain->last_edge_->ClearCurveDirection();
  }
  // A count above the number of edges keeps the curve, but its ends have moved on.
  if (!IsErased()) {
    NotifyChanged();
    ClearEnds();
  }
  return true;
}

void CCurve::SplitBetween(CVertex* vertex, CEdge* first, CEdge* second) {
  if (!vertex || !first || !second) return;
  // Without other edges the vertex would be erased on the way; and with none, nothing else can be walked there.
  if (vertex->GetEdgeCount() <= 2) return SplitAtVertex(vertex, first, second);
  auto* temporary = new CVertex(vertex->GetPosition());
  MoveEdgeEnd(first, vertex, temporary, /*split_curves=*/false);
  MoveEdgeEnd(second, vertex, temporary, /*split_curves=*/false);
  SplitAtVertex(temporary, first, second);
  // The temporary vertex is erased when the second edge leaves it.
  MoveEdgeEnd(first, temporary, vertex, /*split_curves=*/true);
  MoveEdgeEnd(second, temporary, vertex, /*split_curves=*/true);
}

void CCurve::DetachEdgesIn(CComponent* component) {
  if (!component) return;
  // Each component's elements, then the definitions of its list, depth first. A definition that contains itself is
  // searched once.
  struct Frame {
    std::vector<CEntity*> items;
    size_t next = 0;
  };
  utils::FlatHashSet<const CComponent*> searched;
  std::vector<Frame> stack;
  const auto enter = [&](CComponent* entered) {
    if (!searched.insert(entered).second) return;
    Frame frame;
    std::vector<CDrawingElement*> elements;
    entered->GetElements(elements);
    frame.items.assign(elements.begin(), elements.end());
    if (CDefinitionList* definitions = entered->GetDefinitionList()) {
      for (int index = 0; index < definitions->GetCount(); ++index) frame.items.push_back(definitions->GetAt(index));
    }
    stack.push_back(std::move(frame));
  };

  enter(component);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.items.size()) {
      stack.pop_back();
      continue;
    }
    CEntity* item = frame.items[frame.next++];
    if (!item) continue;
    if (auto* edge = DynamicDownCast<CEdge>(item)) {
      if (edge->GetCurve() != this) continue;
      edge->NotifyChanged();
      edge->SetCurve(nullptr);
    } else if (auto* nested = DynamicDownCast<CComponent>(item)) {
      enter(nested);
    }
  }
}

// A curve without a component searches the whole model of its first edge, or the current model when that edge has
// none.
void CCurve::Dissolve() {
  CComponent* component = GetParentComponent();
  if (!component) {
    CBrixelonModel* model = first_edge_ && first_edge_->IsKindOf<CEdge>() ? first_edge_->GetModel() : nullptr;
    if (!model) model = GetCurrentModel();
    if (model) component = model->GetRootComponent();
  }
  DetachEdgesIn(component);
  // An edge of the chain that lies outside the component would otherwise go on naming the erased curve.
  for (CEdge* end : {first_edge_, last_edge_}) {
    if (!end || !end->IsKindOf<CEdge>() || end->GetCurve() != this) continue;
    EntitySetOf<CEdge> stray;
    CollectEdgesFrom(end->GetStartVertex(), stray);
    CollectEdgesFrom(end->GetEndVertex(), stray);
    for (CEdge* edge : stray) {
      edge->NotifyChanged();
      edge->SetCurve(nullptr);
    }
  }
  NotifyChanged();
  reference_count_ = 0;
  Erase();
}

void CCurve::MoveVertexTo(CVertex* vertex, CPoint3d& scratch, const CPoint3d& position) {
  if (!vertex || IsClosed(/*by_geometry=*/true)) return;
  std::vector<CVertex*> vertices;
  GetPoints(vertices);
  if (vertices.empty()) return;
  std::vector<CPoint3d> positions;
  positions.reserve(vertices.size());
  for (const CVertex* each : vertices) positions.push_back(each->GetPosition());

  CVector3d normal = GetPlane().GetNormal();
  if (!IsArc()) {
    CPlane3d fitted(0, 0, 1, 0);
    fitted.FitToPoints(positions);
    if (fitted.GetNormal().IsNonZero() && fitted.GetNormal().IsFinite()) normal = fitted.GetNormal();
  }

  const CPoint3d fixed = vertex == GetStartVertex() ? positions.back() : positions.front();
  const CPoint3d moving = vertex->GetPosition();
  scratch = moving;
  const double old_length = (moving - fixed).Length();
  const double new_length = (position - fixed).Length();
  if (old_length == 0) return;
  const CUnitVector3d x_axis(moving - fixed);
  const double scale = new_length / old_length;

  if (normal.IsNonZero()) {
    const CVector3d source_y = normal.Cross(x_axis);
    if (!source_y.IsNonZero()) return;
    const CUnitVector3d source_y_axis(source_y);
    const CUnitVector3d source_z_axis(x_axis.Cross(source_y_axis));
    if (new_length == 0) return;
    const CUnitVector3d target_x_axis(position - fixed);
    CVector3d target_y = source_z_axis.Cross(target_x_axis);
    if (!target_y.IsNonZero()) target_y = source_y_axis;
    const CUnitVector3d target_y_axis(target_y);
    const CUnitVector3d target_z_axis(target_x_axis.Cross(target_y_axis));
    const CTransformation source(x_axis, source_y_axis, source_z_axis, fixed);
    const CTransformation target(target_x_axis, target_y_axis, target_z_axis, fixed);
    const CTransformation transformation = target * CTransformation::UniformScaling(scale) * source.Inverse();
    NotifyChanged();
    ApplyTransform(transformation);
    utils::FlatHashSet<const CVertex*> moved;
    for (CVertex* each : vertices) {
      if (moved.insert(each).second) each->SetPosition(transformation * each->GetPosition());
    }
    return;
  }

  const CUnitVector3d direction(position - fixed);
  utils::FlatHashSet<const CVertex*> moved;
  for (CVertex* each : vertices) {
    if (!moved.insert(each).second) continue;
    const double distance = (each->GetPosition() - fixed).Length();
    each->SetPosition(fixed.Offset(distance * scale, direction));
  }
}

CCurve* CCurve::ConvertToArcCurve() {
  std::vector<CVertex*> vertices;
  GetPoints(vertices);
  if (vertices.size() < 3) return this;
  std::vector<CPoint3d> positions;
  positions.reserve(vertices.size());
  for (const CVertex* vertex : vertices) positions.push_back(vertex->GetPosition());
  const CPoint3d& middle = positions[positions.size() / 2];
  // Points in a line give no circle.
  if (CCircle3d through; !through.SetThroughPoints(positions.front(), middle, positions.back())) return this;
  const CArc3d circle(positions.front(), middle, positions.back());
  const bool on_circle = std::ranges::all_of(positions, [&](const CPoint3d& position) {
    return circle.GetPlane().DistanceTo(position) <= Tolerance &&
           DifferByAtMost(position.DistanceTo(circle.GetCenter()), circle.GetRadius(), Tolerance);
  });
  if (!on_circle) return this;

  std::vector<CEdge*> edges;
  GetEdges(edges);
  auto* arc = new CArcCurve(circle.GetCenter(), circle.GetXAxis(), circle.GetNormal(), circle.GetStartAngle(),
                            circle.GetEndAngle());
  const KeepErasedAlive keep_erased;
  for (CEdge* edge : edges) {
    if (!IsErased()) Release();
    edge->SetCurve(arc);
  }
  arc->SetFirstEdge(edges.front());
  arc->SetLastEdge(edges.back());
  return arc;
}
