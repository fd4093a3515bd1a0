#include "brixelon/vertex.h"

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/tolerance.h"

using namespace bxapi;

namespace {

/// The checks and the shape of the vertex family's list getters: a capacity of 0 looks no further.
template <typename Item, typename Handle, typename Walk>
BXResult GetVertexList(BXVertexHandle vertex, uint32_t capacity, Handle* array, uint32_t* count, Walk walk) {
  if (!vertex) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    if (capacity == 0) {
      *count = 0;
      return;
    }
    WriteList(Collect<Item>(walk(*Unwrap(vertex))), capacity, array, count, SpareSlots::kLeft);
  });
}

template <typename Count>
BXResult GetVertexCount(BXVertexHandle vertex, uint32_t* count, Count count_of) {
  if (!vertex) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(count_of(*Unwrap(vertex))); });
}

/// Whether the vertex, moved to the position, still ends each of its edges apart from the other end: a load erases an
/// edge whose ends lie closer than the tolerance.
bool EndsItsEdgesApart(const CVertex& vertex, const CPoint3d& position) {
  for (const CEdge* edge : vertex.GetEdges()) {
    const CVertex* const other = edge ? edge->GetOtherVertex(&vertex) : nullptr;
    if (other && other != &vertex && other->GetPosition().IsEqualWithin(position, quillo::geometry::Tolerance)) {
      return false;
    }
  }
  return true;
}

/// Gives each face around the moved vertex whose vertices left its plane the plane that fits them, as the check of a
/// load mends it, so that the face that a save writes is the one that the load gives back. A face that no plane fits
/// is left to the load, which splits it into triangles.
void RefitFacesAround(const CVertex& vertex) {
  std::unique_ptr<CEnumFace> faces = vertex.NewFaceEnumerator();
  CFace* face = nullptr;
  while (faces->Next(face)) {
    if (face->AreVerticesOnPlane()) continue;
    CPlane3d fitted;
    if (face->ComputePlaneFromOuterLoop(&fitted, /*store=*/false) && face->IsPlanar(&fitted)) {
      face->ComputePlaneFromOuterLoop(nullptr, /*store=*/true);
    }
  }
}

}  // namespace

BXEntityHandle BXVertexToEntity(BXVertexHandle vertex) { return UpCast<BXEntityHandle>(vertex); }

BXVertexHandle BXVertexFromEntity(BXEntityHandle entity) {
  return DownCast<BXVertexHandle>(entity, EntityType::kVertex);
}

BXResult BXVertexGetPosition(BXVertexHandle vertex, BXPoint3d* position) {
  if (!vertex) return BX_RESULT_INVALID_OBJECT;
  if (!position) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *position = ToRecord(Unwrap(vertex)->GetPosition()); });
}

BXResult BXVertexSetPosition(BXVertexHandle vertex, const BXPoint3d* position) {
  if (!vertex) return BX_RESULT_INVALID_OBJECT;
  if (!position) return BX_RESULT_NULL_INPUT;
  const CPoint3d moved = FromRecord(*position);
  if (!moved.IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    CVertex* const object = Unwrap(vertex);
    if (!EndsItsEdgesApart(*object, moved)) return BX_RESULT_FAILED;
    object->SetPosition(moved);
    RefitFacesAround(*object);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXVertexGetNumEdges(BXVertexHandle vertex, uint32_t* count) {
  return GetVertexCount(vertex, count, [](const CVertex& object) { return object.GetEdgeCount(); });
}

BXResult BXVertexGetEdges(BXVertexHandle vertex, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count) {
  return GetVertexList<CEdge>(vertex, capacity, edges, count,
                              [](const CVertex& object) { return object.NewEdgeEnumerator(); });
}

BXResult BXVertexGetNumFaces(BXVertexHandle vertex, uint32_t* count) {
  return GetVertexCount(vertex, count, [](const CVertex& object) { return object.GetFaceCount(); });
}

BXResult BXVertexGetFaces(BXVertexHandle vertex, uint32_t capacity, BXFaceHandle faces[], uint32_t* count) {
  return GetVertexList<CFace>(vertex, capacity, faces, count,
                              [](const CVertex& object) { return object.NewFaceEnumerator(); });
}

BXResult BXVertexGetNumLoops(BXVertexHandle vertex, uint32_t* count) {
  return GetVertexCount(vertex, count, [](const CVertex& object) { return object.GetLoopCount(); });
}

BXResult BXVertexGetLoops(BXVertexHandle vertex, uint32_t capacity, BXLoopHandle loops[], uint32_t* count) {
  return GetVertexList<CLoop>(vertex, capacity, loops, count,
                              [](const CVertex& object) { return object.NewLoopEnumerator(); });
}
