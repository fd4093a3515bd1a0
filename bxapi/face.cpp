/*
 * Answers the interface's calls on faces: conversions, release, topology, geometry, materials and
 * texture helpers. Most exported functions are thin: they check handles and outputs, then run a
 * lambda inside CatchAll, often through a shared helper for counts, lists or one side's material.
 * The count and list helpers take a callable that reads the face, so each getter supplies only its
 * source. Releasing a face and setting a material do more, since edges, operations and the model's
 * materials are involved, and the order of their steps matters.
 */
#include "brixelon/face.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/handles.h"
#include "bxapi/opening.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/document/brixelon_model.h"
#include "model/entity/relationship.h"
#include "model/materials/material.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/mesh_texture_coords.h"
#include "model/topology/opening.h"
#include "model/topology/vertex.h"

using namespace bxapi;

namespace {

/// The count getters of the family check their output first.
template <typename Count>
BXResult GetFaceCount(BXFaceHandle face, uint32_t* count, Count count_of) {
  if (!count) return BX_RESULT_NULL_OUTPUT;
  if (!face) return BX_RESULT_INVALID_OBJECT;
  // Negative counts become 0 before the cast, which would otherwise turn them into huge unsigned
  // numbers. The inner-loop getter relies on this: a face with no loops gives 0 - 1 = -1, reported
  // as 0.
  return CatchAll([&] { *count = static_cast<uint32_t>(std::max(count_of(*Unwrap(face)), 0)); });
}

/// The list getters of the family clear the slots beyond what they write.
template <typename Handle, typename Items>
BXResult GetFaceList(BXFaceHandle face, uint32_t capacity, Handle* array, uint32_t* count, Items items_of) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { WriteList(items_of(*Unwrap(face)), capacity, array, count, SpareSlots::kCleared); });
}

// Starts at index 1 because loop 0 is left out as the outer one. A face with three loops yields
// loops 1 and 2, which agrees with the count of GetLoopCount() - 1 reported by
// BXFaceGetNumInnerLoops.
std::vector<CLoop*> InnerLoopsOf(const CFace& face) {
  std::vector<CLoop*> loops;
  for (int index = 1; index < face.GetLoopCount(); ++index) loops.push_back(face.GetLoop(index));
  return loops;
}

/// The outlines that glued components cut into the face, in the face's coordinates.
std::vector<std::vector<CPoint3d>> OpeningOutlinesOf(const CFace& face, uint32_t most) {
  const std::unique_ptr<CEnumOpeningLoop> openings = face.NewOpeningLoopEnumerator();
  std::vector<std::vector<CPoint3d>> outlines;
  // The size is tested before Next, so no opening is fetched once `most` outlines are held, and a
  // `most` of 0 fetches none. The positions are copied out as the walk goes, so the result does
  // not depend on the enumerator, which ends with this function.
  for (COpeningLoop* opening = nullptr; outlines.size() < most && openings->Next(opening);) {
    outlines.push_back(opening->GetPositions());
  }
  return outlines;
}

// Asks the enumerator for its count without walking the openings; a negative count is taken as 0.
uint32_t OpeningCountOf(const CFace& face) {
  return static_cast<uint32_t>(std::max(face.NewOpeningLoopEnumerator()->GetCount(), 0));
}

/// The component instances, groups and images that the face drives, in the order of its relationships.
std::vector<CComponentInstance*> GluedInstancesOf(const CFace& face) {
  std::vector<CRelationship*> relationships;
  face.CollectRelationshipsAsDriver(relationships);
  std::vector<CComponentInstance*> instances;
  for (const CRelationship* relationship : relationships) {
    // A relationship can drive something other than an instance. The cast gives null for those and
    // they are skipped, so the result may be shorter than the list of relationships.
    if (auto* instance = DynamicDownCast<CComponentInstance>(relationship->GetDriven())) instances.push_back(instance);
  }
  return instances;
}

CMaterial* MaterialOfSide(const CFace& face, bool front) { return front ? face.GetMaterial() : face.GetBackMaterial(); }

BXResult GetSideMaterial(BXFaceHandle face, bool front, BXMaterialHandle* material) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!material) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CMaterial* found = MaterialOfSide(*Unwrap(face), front);
    // A side without a material is reported by the result code alone; `*material` is not written.
    if (!found) return BX_RESULT_NO_VALUE;
    *material = Wrap<BXMaterialHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult IsSideAffine(BXFaceHandle face, bool front, bool* affine) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!affine) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CFace& object = *Unwrap(face);
    // Affinity has a meaning only for a side that has a material. Without one, the output is still
    // set to false along with BX_RESULT_NO_VALUE, unlike in GetSideMaterial, which leaves its
    // output alone.
    if (!MaterialOfSide(object, front)) {
      *affine = false;
      return BX_RESULT_NO_VALUE;
    }
    TextureMapping mapping;
    // The mapping is read for the same side as the material; affine here means that this mapping
    // is not projective.
    object.GetTextureMapping(front, mapping);
    *affine = !mapping.projective;
    return BX_RESULT_SUCCESS;
  });
}

/// Erases the face. A face of no entity list also takes the edges that it alone used, and so their vertices: nothing
/// else holds them, and the caller has no way to release them. A face of a list leaves its edges in the list.
void EraseReleasedFace(CFace& face) {
  if (face.GetParentComponent()) {
    EraseElement(face);
    return;
  }
  // The edges must be gathered before the face is erased, as they are reached through the face.
  std::vector<CEdge*> edges = Collect<CEdge>(face.NewEdgeEnumerator());
  // std::unique drops only neighbouring repeats, so an edge that the walk returned more than once
  // has to be brought together by the sort. Sorting by serial also makes the order of erasure
  // independent of memory addresses. Without this step, a repeated edge could be touched again
  // after it was erased.
  std::sort(edges.begin(), edges.end(), [](const CEdge* a, const CEdge* b) { return a->GetSerial() < b->GetSerial(); });
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  face.Erase();
  for (CEdge* edge : edges) {
    // Tested after the face is gone, so any uses left belong to other faces. Take two square faces
    // of no list that share one edge: releasing the first erases its three other edges and keeps
    // the shared one, and releasing the second then erases all four of its edges.
    if (!edge->HasUses() && !edge->GetParentComponent()) EraseElement(*edge);
  }
  // Comes last, after both the face and its edges have been dealt with.
  FreeUnusedGivenUp();
}

/// Sets the side's material. One given to a face of a model joins the model's materials, under a name of its own.
BXResult SetSideMaterial(BXFaceHandle face, bool front, BXMaterialHandle material) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CFace& object = *Unwrap(face);
    // The handle is not checked for null, because a null material is passed on to the setters like
    // any other; only the adoption at the end is skipped for it.
    CMaterial* given = Unwrap(material);
    // A material that belongs elsewhere ends at another time, and would leave the face on a freed material.
    if (!MayRefer(Home::Of(object), given) || !MayPaintWith(given)) return BX_RESULT_FAILED;
    // Only a change of the front material is made through Repaint; the back material is set
    // directly.
    if (front) {
      Repaint(object, [&] { object.SetMaterial(given); });
    } else {
      object.SetBackMaterial(given);
    }
    NoteOutsideUse(object);
    FreeUnusedGivenUp();
    const CBrixelonModel* model = object.GetModel();
    const CComponent* root = model ? model->GetRootComponent() : nullptr;
    // Adoption follows the setting of the material and needs a model with a root component, whose
    // manager receives it. For a face outside a model the material is set and nothing is adopted.
    if (given && root) AdoptMaterial(root->GetMaterialManager(), given);
    return BX_RESULT_SUCCESS;
  });
}

/// A new helper for the face's sides, written over whatever the out holds.
BXResult MakeUVHelper(BXFaceHandle face, bool front, bool back, BXTextureWriterHandle writer, int32_t texture_id,
                      BXUVHelperHandle* helper) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!helper) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // Held by a unique_ptr until Setup has finished, so an exception there frees the helper and
    // leaves `*helper` as it was. After the release, the handle is what owns the new object.
    auto prepared = std::make_unique<CUVHelper>();
    prepared->Setup(Unwrap(face), front, back, Unwrap(writer), texture_id);
    *helper = Wrap<BXUVHelperHandle>(prepared.release());
  });
}

}  // namespace

// Conversions

BXEntityHandle BXFaceToEntity(BXFaceHandle face) { return UpCast<BXEntityHandle>(face); }

BXDrawingElementHandle BXFaceToDrawingElement(BXFaceHandle face) { return UpCast<BXDrawingElementHandle>(face); }

// The conversions down to a face go by the type code kFace, while those up to an entity or drawing
// element need no such test, as every face is both.
BXFaceHandle BXFaceFromEntity(BXEntityHandle entity) { return DownCast<BXFaceHandle>(entity, EntityType::kFace); }

BXFaceHandle BXFaceFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXFaceHandle>(element, EntityType::kFace);
}

// Release

BXResult BXFaceRelease(BXFaceHandle* face) {
  // The result of the check is passed on unchanged, and nothing is erased or opened before it
  // succeeds.
  if (const BXResult result = CheckRelease(face)) return result;
  return CatchAll([&] {
    CFace& object = *Unwrap(*face);
    // The undo manager is taken from the face while it still exists. The guard is declared before
    // the erasing, so it covers the face and any edges that go with it, and it ends only after the
    // handle has been cleared. If the erasing throws, the caller's handle is not cleared.
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(&object));
    EraseReleasedFace(object);
    *face = nullptr;
  });
}

// Topology

BXResult BXFaceGetNumEdges(BXFaceHandle face, uint32_t* count) {
  // The numbers of edges, edge uses and vertices all come from the edge-use count: a closed loop
  // has as many edge uses as corners, so a square face with one triangular hole gives 4 + 3 = 7
  // for each.
  return GetFaceCount(face, count, [](const CFace& object) { return object.GetEdgeUseCount(); });
}

BXResult BXFaceGetNumEdgeUses(BXFaceHandle face, uint32_t* count) {
  return GetFaceCount(face, count, [](const CFace& object) { return object.GetEdgeUseCount(); });
}

BXResult BXFaceGetNumVertices(BXFaceHandle face, uint32_t* count) {
  return GetFaceCount(face, count, [](const CFace& object) { return object.GetEdgeUseCount(); });
}

BXResult BXFaceGetEdges(BXFaceHandle face, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count) {
  return GetFaceList(face, capacity, edges, count,
                     [](const CFace& object) { return Collect<CEdge>(object.NewEdgeEnumerator()); });
}

BXResult BXFaceGetEdgeUses(BXFaceHandle face, uint32_t capacity, BXEdgeUseHandle edge_uses[], uint32_t* count) {
  return GetFaceList(face, capacity, edge_uses, count,
                     [](const CFace& object) { return Collect<CEdgeUse>(object.NewEdgeUseEnumerator()); });
}

BXResult BXFaceGetVertices(BXFaceHandle face, uint32_t capacity, BXVertexHandle vertices[], uint32_t* count) {
  return GetFaceList(face, capacity, vertices, count,
                     [](const CFace& object) { return Collect<CVertex>(object.NewVertexEnumerator()); });
}

BXResult BXFaceGetOuterLoop(BXFaceHandle face, BXLoopHandle* loop) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  // The output goes through CheckCreateOutput instead of the plain null test of the other getters,
  // and whatever code that gives is returned.
  if (const BXResult result = CheckCreateOutput(loop)) return result;
  return CatchAll([&] { *loop = Wrap<BXLoopHandle>(Unwrap(face)->GetOuterLoop()); });
}

BXResult BXFaceGetNumInnerLoops(BXFaceHandle face, uint32_t* count) {
  return GetFaceCount(face, count, [](const CFace& object) { return object.GetLoopCount() - 1; });
}

BXResult BXFaceGetInnerLoops(BXFaceHandle face, uint32_t capacity, BXLoopHandle loops[], uint32_t* count) {
  return GetFaceList(face, capacity, loops, count, InnerLoopsOf);
}

BXResult BXFaceGetNumAttachedDrawingElements(BXFaceHandle face, uint32_t* count) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  // Builds the same list as BXFaceGetAttachedDrawingElements and takes its size, so relationships
  // that drive something other than an instance are left out of the count as well.
  return CatchAll([&] { *count = static_cast<uint32_t>(GluedInstancesOf(*Unwrap(face)).size()); });
}

BXResult BXFaceGetAttachedDrawingElements(BXFaceHandle face, uint32_t capacity, BXDrawingElementHandle elements[],
                                          uint32_t* count) {
  return GetFaceList(face, capacity, elements, count, [](const CFace& object) {
    // The instances are copied into a vector of their base class, since the caller's array holds
    // drawing-element handles and the handles have to be made from pointers of that class.
    std::vector<CDrawingElement*> elements;
    for (CComponentInstance* instance : GluedInstancesOf(object)) elements.push_back(instance);
    return elements;
  });
}

BXResult BXFaceGetNumOpenings(BXFaceHandle face, uint32_t* count) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = OpeningCountOf(*Unwrap(face)); });
}

BXResult BXFaceGetOpenings(BXFaceHandle face, uint32_t capacity, BXOpeningHandle openings[], uint32_t* count) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!openings || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // All records are built before any slot of the caller is written. If an allocation throws
    // halfway, the records made so far are freed by their unique_ptrs, and neither the array nor
    // the count has changed.
    std::vector<std::unique_ptr<OpeningRecord>> records;
    for (const std::vector<CPoint3d>& outline : OpeningOutlinesOf(*Unwrap(face), capacity)) {
      auto& record = records.emplace_back(std::make_unique<OpeningRecord>());
      for (const CPoint3d& point : outline) record->points.push_back(ToRecord(point));
    }
    // Unlike the face's other lists, the slots beyond are left as they were.
    for (size_t index = 0; index < records.size(); ++index) {
      // Ownership of each record passes to its handle here. For a face with two openings and a
      // capacity of 5, slots 0 and 1 are written, slots 2 to 4 stay as they were, and the count is
      // 2. The count is the number written, not the number of openings that the face has.
      openings[index] = Wrap<BXOpeningHandle>(records[index].release());
    }
    *count = static_cast<uint32_t>(records.size());
  });
}

BXResult BXFaceIsComplex(BXFaceHandle face, bool* is_complex) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!is_complex) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *is_complex = false;
    // The output is already false at this point, so it holds a defined value even if reading the
    // loops or openings throws. A face counts as complex when it has an inner loop, or when an
    // opening is cut into it although it has only its outer loop.
    const CFace& object = *Unwrap(face);
    *is_complex = object.GetLoopCount() != 1 || OpeningCountOf(object) > 0;
  });
}

BXResult BXFaceReverse(BXFaceHandle face) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(face)->Reverse(); });
}

// Geometry

BXResult BXFaceGetPlane(BXFaceHandle face, BXPlane3d* plane) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!plane) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *plane = ToRecord(Unwrap(face)->GetPlane()); });
}

BXResult BXFaceGetNormal(BXFaceHandle face, BXVector3d* normal) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!normal) return BX_RESULT_NULL_OUTPUT;
  // The normal is taken from the face's plane, so it agrees with what BXFaceGetPlane reports.
  return CatchAll([&] { *normal = ToRecord(Unwrap(face)->GetPlane().GetNormal()); });
}

BXResult BXFaceGetArea(BXFaceHandle face, double* area) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!area) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *area = Unwrap(face)->GetArea(); });
}

BXResult BXFaceGetAreaWithTransform(BXFaceHandle face, const BXTransformation* transformation, double* area) {
  // The transformation is tested for null before the face, so a call with both null returns
  // BX_RESULT_NULL_INPUT.
  if (!transformation) return BX_RESULT_NULL_INPUT;
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (!area) return BX_RESULT_NULL_OUTPUT;
  // The values are checked before they are converted, so a transformation that fails the check
  // never reaches the area calculation and leaves `*area` untouched.
  if (!HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    const CTransformation carried = FromRecord(*transformation);
    *area = Unwrap(face)->GetArea(&carried);
  });
}

// Materials

BXResult BXFaceGetFrontMaterial(BXFaceHandle face, BXMaterialHandle* material) {
  return GetSideMaterial(face, /*front=*/true, material);
}

BXResult BXFaceGetBackMaterial(BXFaceHandle face, BXMaterialHandle* material) {
  return GetSideMaterial(face, /*front=*/false, material);
}

BXResult BXFaceSetFrontMaterial(BXFaceHandle face, BXMaterialHandle material) {
  return SetSideMaterial(face, /*front=*/true, material);
}

BXResult BXFaceSetBackMaterial(BXFaceHandle face, BXMaterialHandle material) {
  return SetSideMaterial(face, /*front=*/false, material);
}

BXResult BXFaceIsFrontMaterialAffine(BXFaceHandle face, bool* affine) {
  return IsSideAffine(face, /*front=*/true, affine);
}

BXResult BXFaceIsBackMaterialAffine(BXFaceHandle face, bool* affine) {
  return IsSideAffine(face, /*front=*/false, affine);
}

// Texture coordinates

BXResult BXFaceGetUVHelper(BXFaceHandle face, bool front, bool back, BXTextureWriterHandle writer,
                           BXUVHelperHandle* helper) {
  // Passes 0 as the texture id; apart from that, it does the same as the variant below that takes
  // the id from the caller.
  return MakeUVHelper(face, front, back, writer, 0, helper);
}

BXResult BXFaceGetUVHelperWithTextureHandle(BXFaceHandle face, bool front, bool back, BXTextureWriterHandle writer,
                                            int32_t texture_id, BXUVHelperHandle* helper) {
  return MakeUVHelper(face, front, back, writer, texture_id, helper);
}
