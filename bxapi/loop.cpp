/*
 * Answers questions about one loop through handles and output pointers. The getters test their
 * arguments first and return an error code before the loop is touched; the reading itself runs
 * inside CatchAll. The vertex, edge and edge use lists share GetLoopList and differ only in the
 * enumerator they pass, while plain values go through GetFromLoop. The number of edge uses ties
 * the calls together: it is both the reported vertex count and the upper limit of the lists.
 */
#include "brixelon/loop.h"

#include <algorithm>

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"

using namespace bxapi;

namespace {

/// The shape of the loop family's list getters: at most as many items as the loop has edge uses, and the slots
/// beyond what is written left as they were.
template <typename Item, typename Handle, typename Walk>
BXResult GetLoopList(BXLoopHandle loop, uint32_t capacity, Handle* array, uint32_t* count, Walk walk) {
  if (!loop) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // The array must be non-null even for a capacity of zero, as it is tested above. The loop is
    // not walked then.
    if (capacity == 0) {
      *count = 0;
      return;
    }
    const CLoop& object = *Unwrap(loop);
    // A negative count has to become 0 before the cast: -1 would turn into 4294967295 and lift the
    // limit. With a capacity of 10 and 4 edge uses, at most 4 items are written.
    const auto uses = static_cast<uint32_t>(std::max(object.GetEdgeUseCount(), 0));
    WriteList(Collect<Item>(walk(object)), std::min(capacity, uses), array, count, SpareSlots::kLeft);
  });
}

// The output is assigned after read returns, so an exception from it leaves the caller's value as
// it was.
template <typename Out, typename Read>
BXResult GetFromLoop(BXLoopHandle loop, Out* out, Read read) {
  if (!loop) return BX_RESULT_INVALID_OBJECT;
  if (!out) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *out = read(*Unwrap(loop)); });
}

}  // namespace

BXEntityHandle BXLoopToEntity(BXLoopHandle loop) { return UpCast<BXEntityHandle>(loop); }

BXLoopHandle BXLoopFromEntity(BXEntityHandle entity) { return DownCast<BXLoopHandle>(entity, EntityType::kLoop); }

// Gives the same number that limits GetLoopList, so an array of this size is large enough for each
// of the three lists.
BXResult BXLoopGetNumVertices(BXLoopHandle loop, uint32_t* count) {
  return GetFromLoop(loop, count,
                     [](const CLoop& object) { return static_cast<uint32_t>(std::max(object.GetEdgeUseCount(), 0)); });
}

BXResult BXLoopGetVertices(BXLoopHandle loop, uint32_t capacity, BXVertexHandle vertices[], uint32_t* count) {
  return GetLoopList<CVertex>(loop, capacity, vertices, count,
                              [](const CLoop& object) { return object.NewVertexEnumerator(); });
}

BXResult BXLoopGetEdges(BXLoopHandle loop, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count) {
  return GetLoopList<CEdge>(loop, capacity, edges, count,
                            [](const CLoop& object) { return object.NewEdgeEnumerator(); });
}

BXResult BXLoopGetEdgeUses(BXLoopHandle loop, uint32_t capacity, BXEdgeUseHandle edge_uses[], uint32_t* count) {
  return GetLoopList<CEdgeUse>(loop, capacity, edge_uses, count,
                               [](const CLoop& object) { return object.NewEdgeUseEnumerator(); });
}

BXResult BXLoopGetWinding(BXLoopHandle loop, const BXVector3d* direction, BXLoopWinding* winding) {
  if (!loop) return BX_RESULT_INVALID_OBJECT;
  if (!direction) return BX_RESULT_NULL_INPUT;
  if (!winding) return BX_RESULT_NULL_OUTPUT;
  // There are two answers only: whatever HasPositiveWinding does not confirm is reported as
  // clockwise.
  return CatchAll([&] {
    *winding = Unwrap(loop)->HasPositiveWinding(FromRecord(*direction)) ? BX_LOOP_WINDING_COUNTER_CLOCKWISE
                                                                        : BX_LOOP_WINDING_CLOCKWISE;
  });
}

BXResult BXLoopIsEdgeReversed(BXLoopHandle loop, BXEdgeHandle edge, bool* reversed) {
  if (!loop || !edge) return BX_RESULT_INVALID_OBJECT;
  if (!reversed) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // The direction belongs to the edge's use in this loop, not to the edge itself. An edge that
    // the loop does not use gives BX_RESULT_FAILED and leaves the output unwritten.
    const CEdgeUse* use = Unwrap(edge)->FindUseInLoop(Unwrap(loop));
    if (!use) return BX_RESULT_FAILED;
    *reversed = use->IsReversed();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXLoopGetFace(BXLoopHandle loop, BXFaceHandle* face) {
  if (!loop) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult result = CheckCreateOutput(face)) return result;
  return CatchAll([&] { *face = Wrap<BXFaceHandle>(Unwrap(loop)->GetFace()); });
}

BXResult BXLoopIsConvex(BXLoopHandle loop, bool* convex) {
  return GetFromLoop(loop, convex, [](const CLoop& object) { return object.IsConvex(); });
}

BXResult BXLoopIsOuterLoop(BXLoopHandle loop, bool* outer) {
  return GetFromLoop(loop, outer, [](const CLoop& object) { return object.IsOuter(); });
}
