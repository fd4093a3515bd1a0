// Making faces and holes from loop inputs.

#include <cmath>
#include <vector>

#include "brixelon/face.h"
#include "bxapi/catch_all.h"
#include "bxapi/geometry_input.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/component.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/tolerance.h"

using namespace bxapi;

namespace {

/// The edges made for a loop input, in loop order, and the position at which each starts.
struct LoopEdges {
  std::vector<CEdge*> edges;
  std::vector<CPoint3d> corners;

  int GetCount() const { return static_cast<int>(edges.size()); }

  /// Erases the edges, which takes their vertices and curves with them.
  void Erase() {
    for (CEdge* edge : edges) edge->Erase();
    edges.clear();
  }
};

/// A loop input that the face family can build: every index below the number of indices, so that a loop of n
/// indices uses the points 0 to n - 1.
bool IsBuildable(const LoopInputRecord& loop) { return loop.IsValid(loop.GetEdgeCount()); }

/// Whether two points that follow each other in the loop, the last and the first among them, lie within the
/// tolerance: the edge between them would have no length, and a load erases such an edge with the loop it bounds.
bool HasEdgeOfNoLength(const BXPoint3d* points, const LoopInputRecord& loop) {
  const size_t count = loop.vertex_indices.size();
  for (size_t position = 0; position < count; ++position) {
    const CPoint3d from = FromRecord(points[loop.vertex_indices[position]]);
    const CPoint3d to = FromRecord(points[loop.vertex_indices[(position + 1) % count]]);
    if (from.IsEqualWithin(to, geometry::Tolerance)) return true;
  }
  return false;
}

/// One new vertex for every index, at the point of that index.
std::vector<CVertex*> MakeVertices(const BXPoint3d* points, const LoopInputRecord& loop) {
  std::vector<CVertex*> vertices(loop.GetEdgeCount(), nullptr);
  for (const uint32_t index : loop.vertex_indices) vertices[index] = new CVertex(FromRecord(points[index]));
  return vertices;
}

/// Edge i runs from the vertex of the i-th index to that of the next one, with the flags of position i.
LoopEdges MakeEdges(const std::vector<CVertex*>& vertices, const LoopInputRecord& loop) {
  LoopEdges made;
  const size_t count = loop.vertex_indices.size();
  for (size_t position = 0; position < count; ++position) {
    CVertex* from = vertices[loop.vertex_indices[position]];
    CVertex* to = vertices[loop.vertex_indices[(position + 1) % count]];
    if (!from || !to || from == to) continue;
    CEdge* edge = from->FindEdgeTo(to);
    if (!edge) edge = new CEdge(from, to, /*split_curves=*/true);
    const EdgeInputFlags& flags = loop.edge_flags[position];
    edge->SetHidden(flags.hidden);
    edge->SetSoft(flags.soft);
    edge->SetSmooth(flags.smooth);
    made.edges.push_back(edge);
    made.corners.push_back(from->GetPosition());
  }
  return made;
}

/// Vertices, edges and curves for the loop input, the vertices that got no edge destroyed again.
LoopEdges BuildLoopEdges(const BXPoint3d* points, const LoopInputRecord& loop) {
  const std::vector<CVertex*> vertices = MakeVertices(points, loop);
  LoopEdges made = MakeEdges(vertices, loop);
  for (const CurveInputRecord& range : loop.curves) MakeCurve(made.edges, range);
  for (CVertex* vertex : vertices) {
    if (vertex && !vertex->HasEdges()) vertex->Erase();
  }
  return made;
}

/// The signed area about the normal of the polygon of the corners, by the fan from the first, as a loop of these
/// edges would compute it.
double SignedArea(const std::vector<CPoint3d>& corners, const CVector3d& normal) {
  double twice_area = 0;
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    twice_area += (corners[i] - corners[0]).Cross(corners[i + 1] - corners[0]).Dot(normal);
  }
  return twice_area / 2;
}

bool HasArea(const std::vector<CPoint3d>& corners, const CVector3d& normal) {
  return std::abs(SignedArea(corners, normal)) >= geometry::SquaredTolerance;
}

/// A face over the loop input's points, or null, with nothing left behind, when no plane fits them or the loop has no
/// area.
CFace* BuildFace(const BXPoint3d* points, const LoopInputRecord& loop) {
  LoopEdges made = BuildLoopEdges(points, loop);
  CPlane3d plane;
  if (!plane.FitToPoints(made.corners) || !HasArea(made.corners, plane.GetNormal())) {
    made.Erase();
    return nullptr;
  }
  return new CFace(made.GetCount(), made.edges.data(), plane);
}

/// Adds a hole over the loop input's points, in the face's plane; false, with nothing left behind, when the loop has
/// no area. The new edges join the face's entity list.
bool BuildHole(CFace& face, const BXPoint3d* points, const LoopInputRecord& loop) {
  LoopEdges made = BuildLoopEdges(points, loop);
  const CVector3d normal = face.GetPlane().GetNormal();
  auto* hole = new CLoop(made.GetCount(), made.edges.data(), normal);
  if (!hole->HasNonZeroArea(normal)) {
    hole->Erase();
    made.Erase();
    return false;
  }
  if (CComponent* component = face.GetParentComponent()) {
    for (CEdge* edge : made.edges) component->AddElement(edge);
  }
  face.AddInnerLoop(hole);
  return true;
}

/// The checks of step 1 of making a face, shared by both create exports.
BXResult CheckFaceOutput(const BXFaceHandle* face, const LoopInputRecord& loop) {
  if (const BXResult result = CheckCreateOutput(face)) return result;
  if (!IsBuildable(loop)) return BX_RESULT_INVALID_OBJECT;
  return BX_RESULT_SUCCESS;
}

BXResult CreateFace(BXFaceHandle* face, const BXPoint3d* points, const LoopInputRecord& loop) {
  if (const BXResult result = CheckFaceOutput(face, loop)) return result;
  if (HasEdgeOfNoLength(points, loop)) return BX_RESULT_FAILED;
  return CatchAll([&] {
    OperationGuard guard(OperationCode::kCreateFace, kNoModelsHistory);
    CFace* made = BuildFace(points, loop);
    if (!made) return BX_RESULT_FAILED;
    *face = Wrap<BXFaceHandle>(made);
    return BX_RESULT_SUCCESS;
  });
}

}  // namespace

BXResult BXFaceCreate(BXFaceHandle* face, const BXPoint3d points[], BXLoopInputHandle* loop_input) {
  if (!points || !loop_input) return BX_RESULT_NULL_INPUT;
  if (!*loop_input) return BX_RESULT_INVALID_OBJECT;
  const BXResult result = CreateFace(face, points, *Unwrap(*loop_input));
  if (result == BX_RESULT_SUCCESS) DeleteAndClear(loop_input);
  return result;
}

BXResult BXFaceCreateSimple(BXFaceHandle* face, const BXPoint3d points[], uint32_t count) {
  if (!points) return BX_RESULT_NULL_INPUT;
  // Building the loop is work of the call too: a long one may exhaust memory.
  return CatchAll([&] {
    // A loop through the points in their order, without flags or curves.
    LoopInputRecord loop;
    if (count >= 3) {
      loop.vertex_indices.resize(count);
      for (uint32_t index = 0; index < count; ++index) loop.vertex_indices[index] = index;
      loop.edge_flags.resize(count);
    }
    return CreateFace(face, points, loop);
  });
}

BXResult BXFaceAddInnerLoop(BXFaceHandle face, const BXPoint3d points[], BXLoopInputHandle* loop_input) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!points || !loop_input) return BX_RESULT_NULL_INPUT;
  if (!*loop_input || !IsBuildable(*Unwrap(*loop_input))) return BX_RESULT_INVALID_OBJECT;
  if (HasEdgeOfNoLength(points, *Unwrap(*loop_input))) return BX_RESULT_FAILED;
  return CatchAll([&] {
    CFace& object = *Unwrap(face);
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(&object));
    if (!BuildHole(object, points, *Unwrap(*loop_input))) return BX_RESULT_FAILED;
    DeleteAndClear(loop_input);
    return BX_RESULT_SUCCESS;
  });
}
