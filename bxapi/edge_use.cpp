/*
 * Lets a caller walk the topology around an edge use: to its edge, loop and face, to the uses
 * before and after it, and to its partners, and read the normals at its two ends. The getters with
 * a single output go through GetFromEdgeUse, which makes the checks and writes what a small reader
 * returns. BXEdgeUseGetPartners fills two outputs and so makes its own checks. Nothing here
 * creates, changes or releases a use.
 */
#include "brixelon/edge_use.h"

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"

using namespace bxapi;

namespace {

/// The checks of every getter of the family, then the value.
template <typename Out, typename Read>
BXResult GetFromEdgeUse(BXEdgeUseHandle edge_use, Out* out, Read read) {
  if (!edge_use) return BX_RESULT_INVALID_OBJECT;
  if (!out) return BX_RESULT_NULL_OUTPUT;
  // The use is passed as non-const because the reader in BXEdgeUseGetNumPartners needs it so for
  // its enumerator; the other readers take it as const.
  return CatchAll([&] { *out = read(*Unwrap(edge_use)); });
}

/// The normal of the use's face at the use's start vertex: the entity list's smoothed normal when it has one for the
/// use, else the face's. A face in no entity list has only its own.
CVector3d NormalAtStartOf(const CEdgeUse& use) {
  const CFace* face = use.GetFace();
  // A use without a face yields a default vector rather than an error, so callers that need a
  // direction should look at the vector's length.
  if (!face) return {};
  CComponent* component = use.GetParentComponent();
  if (!component) return face->GetNormal();
  // The lookup goes by the use and not by the vertex, so faces that meet at one vertex can each
  // have a different normal there.
  return component->GetEdgeUseNormals().GetNormal(&use);
}

}  // namespace

BXEntityHandle BXEdgeUseToEntity(BXEdgeUseHandle edge_use) { return UpCast<BXEntityHandle>(edge_use); }

BXEdgeUseHandle BXEdgeUseFromEntity(BXEntityHandle entity) {
  return DownCast<BXEdgeUseHandle>(entity, EntityType::kEdgeUse);
}

BXResult BXEdgeUseGetEdge(BXEdgeUseHandle edge_use, BXEdgeHandle* edge) {
  return GetFromEdgeUse(edge_use, edge, [](const CEdgeUse& use) { return Wrap<BXEdgeHandle>(use.GetEdge()); });
}

BXResult BXEdgeUseGetLoop(BXEdgeUseHandle edge_use, BXLoopHandle* loop) {
  return GetFromEdgeUse(edge_use, loop, [](const CEdgeUse& use) { return Wrap<BXLoopHandle>(use.GetLoop()); });
}

BXResult BXEdgeUseGetFace(BXEdgeUseHandle edge_use, BXFaceHandle* face) {
  return GetFromEdgeUse(edge_use, face, [](const CEdgeUse& use) { return Wrap<BXFaceHandle>(use.GetFace()); });
}

BXResult BXEdgeUseGetNumPartners(BXEdgeUseHandle edge_use, uint32_t* count) {
  return GetFromEdgeUse(edge_use, count, [](CEdgeUse& use) {
    // Counts by collecting the same enumeration that BXEdgeUseGetPartners lists, so an array of
    // this size holds all partners as long as the topology does not change between the two calls.
    return static_cast<uint32_t>(Collect<CEdgeUse>(use.NewPartnerEnumerator()).size());
  });
}

BXResult BXEdgeUseGetPartners(BXEdgeUseHandle edge_use, uint32_t capacity, BXEdgeUseHandle partners[],
                              uint32_t* count) {
  if (!edge_use) return BX_RESULT_INVALID_OBJECT;
  if (!partners || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // No room means a count of zero, not the number of partners there are, and the walk is
    // skipped. The array pointer must still not be null, since that check comes first.
    if (capacity == 0) {
      *count = 0;
      return;
    }
    WriteList(Collect<CEdgeUse>(Unwrap(edge_use)->NewPartnerEnumerator()), capacity, partners, count,
              SpareSlots::kLeft);
  });
}

BXResult BXEdgeUseIsReversed(BXEdgeUseHandle edge_use, bool* reversed) {
  return GetFromEdgeUse(edge_use, reversed, [](const CEdgeUse& use) { return use.IsReversed(); });
}

BXResult BXEdgeUseGetPrevious(BXEdgeUseHandle edge_use, BXEdgeUseHandle* previous) {
  return GetFromEdgeUse(edge_use, previous,
                        [](const CEdgeUse& use) { return Wrap<BXEdgeUseHandle>(use.GetPrevious()); });
}

BXResult BXEdgeUseGetNext(BXEdgeUseHandle edge_use, BXEdgeUseHandle* next) {
  return GetFromEdgeUse(edge_use, next, [](const CEdgeUse& use) { return Wrap<BXEdgeUseHandle>(use.GetNext()); });
}

BXResult BXEdgeUseGetStartVertex(BXEdgeUseHandle edge_use, BXVertexHandle* vertex) {
  // The use is asked, not its edge: this is the vertex at which NormalAtStartOf gives the normal.
  return GetFromEdgeUse(edge_use, vertex,
                        [](const CEdgeUse& use) { return Wrap<BXVertexHandle>(use.GetStartVertex()); });
}

BXResult BXEdgeUseGetEndVertex(BXEdgeUseHandle edge_use, BXVertexHandle* vertex) {
  return GetFromEdgeUse(edge_use, vertex, [](const CEdgeUse& use) { return Wrap<BXVertexHandle>(use.GetEndVertex()); });
}

BXResult BXEdgeUseGetStartVertexNormal(BXEdgeUseHandle edge_use, BXVector3d* normal) {
  return GetFromEdgeUse(edge_use, normal, [](const CEdgeUse& use) { return ToRecord(NormalAtStartOf(use)); });
}

BXResult BXEdgeUseGetEndVertexNormal(BXEdgeUseHandle edge_use, BXVector3d* normal) {
  // The next use in the loop starts where this one ends, so its start normal is this one's end
  // normal. In a triangle with uses A to B, B to C and C to A, the end of the first is B, and the
  // normal is read from the use B to C.
  return GetFromEdgeUse(edge_use, normal,
                        [](const CEdgeUse& use) { return ToRecord(NormalAtStartOf(*use.GetNext())); });
}
