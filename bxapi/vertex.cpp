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
  return CatchAll([&] { Unwrap(vertex)->SetPosition(FromRecord(*position)); });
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
