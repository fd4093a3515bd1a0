/*
 * Collects a caller's vertices, loops and faces in memory, and turns a range of loop edges into a
 * curve. A loop is filled through its own handle, then moved into a face of the geometry input,
 * which deletes and clears that handle. Null handles and face positions are refused at once,
 * whereas vertex indices are tested against the vertex list only by the IsValid methods, so faces
 * may be added before their vertices. Layers and materials pass through Rename, which indexes the
 * places naming each entity so that Forget can null them when it is freed.
 */
#include "bxapi/geometry_input.h"

#include <algorithm>
#include <memory>

#include "brixelon/geometry_input.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/entity/entity.h"
#include "model/materials/material.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "quillo/utils/scoped_value.h"

namespace bxapi {

void MakeCurve(std::span<CEdge* const> edges, const CurveInputRecord& range) {
  const auto n = static_cast<int64_t>(edges.size());
  // An empty span returns here too, since no index is below 0, so the modulo below never divides
  // by zero.
  if (range.first_edge >= n || range.last_edge >= n) return;
  // Signed 64-bit arithmetic lets a wrapping range go negative before n corrects it. In a loop of
  // 5 edges, first 3 and last 0 give k = -2, then 3, and the modulo visits edges 3, 4 and 0.
  int64_t k = static_cast<int64_t>(range.last_edge) - range.first_edge + 1;
  if (k <= 0) k += n;  // runs past the last edge; last = first - 1 takes the whole loop
  auto* const curve = new CCurve;
  curve->SetFirstEdge(edges[range.first_edge]);
  curve->SetLastEdge(edges[range.last_edge]);
  for (int64_t j = 0; j < k; ++j) {
    CEdge* const edge = edges[static_cast<size_t>((range.first_edge + j) % n)];
    CCurve* const former = edge->GetCurve();
    if (former == curve) continue;  // a collapsed loop can hold an edge twice
    edge->SetCurve(curve);
    if (former) former->Release();
  }
  curve->SetFlag(true);
}

bool LoopInputRecord::HoldsIndex(uint32_t index) const {
  return std::ranges::find(vertex_indices, index) != vertex_indices.end();
}

bool LoopInput::AddVertexIndex(uint32_t index) {
  // Below this a scan costs less than the set.
  constexpr size_t kScannedLength = 32;
  // The 33rd index is the first to use the set: with 32 held, the set is filled from the loop, and
  // the new index then goes into both. From there on the set must mirror vertex_indices, or a
  // repeat would be accepted.
  if (vertex_indices.size() < kScannedLength) {
    if (HoldsIndex(index)) return false;
  } else {
    if (long_loop_indices_.empty()) long_loop_indices_.insert(vertex_indices.begin(), vertex_indices.end());
    if (long_loop_indices_.contains(index)) return false;
  }
  vertex_indices.push_back(index);
  edge_flags.emplace_back();
  if (!long_loop_indices_.empty()) long_loop_indices_.insert(index);
  return true;
}

const MaterialInputRecord FaceInputRecord::kNoMaterial;

bool LoopInputRecord::IsConsistent() const { return edge_flags.size() == vertex_indices.size(); }

bool LoopInputRecord::IsValid(size_t point_count) const {
  return vertex_indices.size() >= 3 && IsConsistent() &&
         std::ranges::all_of(vertex_indices, [&](uint32_t index) { return index < point_count; });
}

bool MaterialInputRecord::IsValid(size_t vertex_count) const {
  if (!material) return true;
  // Must precede the scan: the array holds four indices, so a count of 5 would read past its end.
  if (count > kMaxCoordinates) return false;
  return std::all_of(vertex_indices, vertex_indices + count, [&](uint32_t index) { return index < vertex_count; });
}

// One vertex count serves outer loops, inner loops and materials; with 4 vertices, an index of 4
// in a single loop refuses the whole input. An input without faces passes, as all_of over nothing
// is true.
bool GeometryInputRecord::IsValid() const {
  if (vertices.size() < 2) return false;
  const size_t vertex_count = vertices.size();
  return std::ranges::all_of(faces, [&](const FaceInputRecord& face) {
    return face.outer_loop.IsValid(vertex_count) &&
           std::ranges::all_of(face.inner_loops,
                               [&](const LoopInputRecord& loop) { return loop.IsValid(vertex_count); }) &&
           face.FrontMaterial().IsValid(vertex_count) && face.BackMaterial().IsValid(vertex_count);
  });
}

namespace {

/// The entity part of an entity's handle, which is the handle's own address: nothing is read.
const CEntity* EntityAt(const void* handle) { return static_cast<const CEntity*>(handle); }

}  // namespace

void GeometryInputRecord::SetLayer(uint32_t face_index, BXLayerHandle layer) {
  // A missing face makes at throw before anything changes. Rename must then run ahead of the
  // assignment, because it reads the old layer from the face in order to let go of it.
  FaceInputRecord& face = faces.at(face_index);
  Rename({face_index, kFaceLayer}, EntityAt(layer));
  face.layer = layer;
  face.freed &= ~kFaceLayer;
}

void GeometryInputRecord::SetMaterialInput(uint32_t face_index, bool front, const MaterialInputRecord& input) {
  FaceInputRecord& face = faces.at(face_index);
  const FaceReferent referent = front ? kFrontMaterial : kBackMaterial;
  // Made before Rename, so that a failed allocation leaves the index of uses untouched; the
  // assignments after Rename cannot throw.
  if (!face.materials) face.materials = std::make_unique<FaceMaterialInputs>();
  Rename({face_index, referent}, EntityAt(input.material));
  (front ? face.materials->front : face.materials->back) = input;
  face.freed &= ~referent;
}

const CEntity* GeometryInputRecord::NamedAt(const Use& use) const {
  const FaceInputRecord& face = faces[use.face_index];
  switch (use.referent) {
    case kFaceLayer:
      return EntityAt(face.layer);
    case kFrontMaterial:
      return EntityAt(face.FrontMaterial().material);
    case kBackMaterial:
      return EntityAt(face.BackMaterial().material);
  }
  return nullptr;
}

// Takes hold of the new referent completely before letting go of the former one, since the first
// half can throw and the former must stay watched if it does.
void GeometryInputRecord::Rename(const Use& use, const CEntity* named) {
  const CEntity* const former = NamedAt(use);
  // Naming the same referent again changes no count; the caller still overwrites the rest of the
  // input, such as texture coordinates.
  if (named == former) return;
  if (named) {
    const auto emplaced = uses_.try_emplace(named);
    const bool added = emplaced.second;
    // An entry made here goes again when what follows throws.
    quillo::utils::ScopeExit take_back([&] {
      if (added) uses_.erase(named);
    });
    Uses& uses = emplaced.first->second;
    // Bounds the stale places: with 4 live uses, compaction runs once 16 places have gathered. It
    // must come before push_back, since the face still names its former referent here and Compact
    // would drop the new place as stale.
    if (uses.places.size() >= 2 * uses.live + 8) Compact(named, uses);
    uses.places.push_back(use);
    watcher_.Watch(named);
    ++uses.live;
    take_back.Cancel();
  }
  if (!former) return;
  const auto entry = uses_.find(former);
  // While other places still name the former referent, it stays watched and this place merely
  // lingers in its list as stale. Only the step from 1 live use to 0 goes on to remove the entry.
  if (entry == uses_.end() || --entry->second.live > 0) return;
  watcher_.Unwatch(former);
  uses_.erase(entry);
}

// Repeats arise when one place is given A, then B, then A again while another face keeps A's entry
// alive: the list then holds that place twice, though live counts it once. Sorting brings the
// equal places together for unique.
void GeometryInputRecord::Compact(const CEntity* referent, Uses& uses) {
  std::erase_if(uses.places, [&](const Use& use) { return NamedAt(use) != referent; });
  std::sort(uses.places.begin(), uses.places.end());
  uses.places.erase(std::unique(uses.places.begin(), uses.places.end()), uses.places.end());
}

void GeometryInputRecord::Forget(const CEntity* freed) {
  const auto entry = uses_.find(freed);
  if (entry == uses_.end()) return;
  for (const Use& use : entry->second.places) {
    // Skips places that name something else by now, and the second copy of a repeated place, whose
    // pointer the first copy has already nulled.
    if (NamedAt(use) != freed) continue;
    FaceInputRecord& face = faces[use.face_index];
    if (use.referent == kFaceLayer) {
      face.layer = nullptr;
    } else {
      (use.referent == kFrontMaterial ? face.materials->front : face.materials->back).material = nullptr;
    }
    face.freed |= use.referent;
  }
  uses_.erase(entry);
}

namespace {

MaterialInputRecord ToRecord(const BXMaterialInput& input) {
  MaterialInputRecord record;
  record.count = input.num_uv_coords;
  // Copies all four slots whatever the count says, so a count of 5 reads nothing out of bounds
  // here; MaterialInputRecord::IsValid refuses it later if a material is set.
  for (uint32_t i = 0; i < MaterialInputRecord::kMaxCoordinates; ++i) {
    record.uv[i][0] = input.uv_coords[i][0];
    record.uv[i][1] = input.uv_coords[i][1];
    record.vertex_indices[i] = input.vertex_indices[i];
  }
  record.material = input.material;
  return record;
}

// The shared shape of the edge flag setters.
template <typename Set>
BXResult SetEdgeFlag(BXLoopInputHandle loop_input, uint32_t edge_index, Set set) {
  if (!loop_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    LoopInputRecord& loop = *Unwrap(loop_input);
    // The flags are bounded separately, since AddVertexIndex appends the index first, and a
    // failure to append its flags leaves fewer flags than indices.
    if (edge_index >= loop.GetEdgeCount() || edge_index >= loop.edge_flags.size()) return BX_RESULT_OUT_OF_RANGE;
    set(loop.edge_flags[edge_index]);
    return BX_RESULT_SUCCESS;
  });
}

// The shared shape of the material input setters.
BXResult SetMaterialInput(BXGeometryInputHandle geometry_input, uint32_t face_index, const BXMaterialInput* input,
                          bool front) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!input) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    GeometryInputRecord& record = *Unwrap(geometry_input);
    if (face_index >= record.faces.size()) return BX_RESULT_OUT_OF_RANGE;
    // Tested before the record changes, so a refused material leaves the side's earlier input in
    // place.
    if (!MayPaintWith(Unwrap(input->material))) return BX_RESULT_FAILED;
    record.SetMaterialInput(face_index, front, ToRecord(*input));
    return BX_RESULT_SUCCESS;
  });
}

}  // namespace

}  // namespace bxapi

using namespace bxapi;

BXResult BXGeometryInputCreate(BXGeometryInputHandle* out) {
  if (const BXResult checked = CheckCreateOutput(out)) return checked;
  return CatchAll([&] { *out = Wrap<BXGeometryInputHandle>(new GeometryInputRecord); });
}

BXResult BXGeometryInputRelease(BXGeometryInputHandle* geometry_input) { return bxapi::DeleteReleased(geometry_input); }

BXResult BXGeometryInputAddVertex(BXGeometryInputHandle geometry_input, const BXPoint3d* point) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!point) return BX_RESULT_NULL_INPUT;
  // A face through a vertex of no number would be erased by the load of the file that the fill's model saves.
  if (!FromRecord(*point).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] { Unwrap(geometry_input)->vertices.push_back(FromRecord(*point)); });
}

BXResult BXGeometryInputSetVertices(BXGeometryInputHandle geometry_input, uint32_t count, const BXPoint3d points[]) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!points) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    // Filled aside and moved in at the end, so that a point that is not finite or a failed
    // allocation leaves the earlier vertices as they were.
    std::vector<quillo::geometry::CPoint3d> vertices;
    vertices.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      vertices.push_back(FromRecord(points[i]));
      if (!vertices.back().IsFinite()) return BX_RESULT_OUT_OF_RANGE;
    }
    Unwrap(geometry_input)->vertices = std::move(vertices);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXLoopInputCreate(BXLoopInputHandle* out) {
  if (const BXResult checked = CheckCreateOutput(out)) return checked;
  return CatchAll([&] { *out = Wrap<BXLoopInputHandle>(new LoopInput); });
}

BXResult BXLoopInputRelease(BXLoopInputHandle* loop_input) { return DeleteReleased(loop_input); }

BXResult BXLoopInputAddVertexIndex(BXLoopInputHandle loop_input, uint32_t vertex_index) {
  if (!loop_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll(
      [&] { return Unwrap(loop_input)->AddVertexIndex(vertex_index) ? BX_RESULT_SUCCESS : BX_RESULT_INVALID_OBJECT; });
}

BXResult BXLoopInputEdgeSetHidden(BXLoopInputHandle loop_input, uint32_t edge_index, bool hidden) {
  return SetEdgeFlag(loop_input, edge_index, [&](EdgeInputFlags& flags) { flags.hidden = hidden; });
}

BXResult BXLoopInputEdgeSetSoft(BXLoopInputHandle loop_input, uint32_t edge_index, bool soft) {
  return SetEdgeFlag(loop_input, edge_index, [&](EdgeInputFlags& flags) { flags.soft = soft; });
}

BXResult BXLoopInputEdgeSetSmooth(BXLoopInputHandle loop_input, uint32_t edge_index, bool smooth) {
  return SetEdgeFlag(loop_input, edge_index, [&](EdgeInputFlags& flags) { flags.smooth = smooth; });
}

BXResult BXLoopInputAddCurve(BXLoopInputHandle loop_input, uint32_t first_edge, uint32_t last_edge) {
  if (!loop_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    LoopInputRecord& loop = *Unwrap(loop_input);
    // The bounds are those of the loop as built so far, so its indices must be added before the
    // curve. last_edge may be below first_edge, which MakeCurve reads as a range running past the
    // loop's end.
    if (first_edge >= loop.GetEdgeCount() || last_edge >= loop.GetEdgeCount()) return BX_RESULT_OUT_OF_RANGE;
    loop.curves.push_back({first_edge, last_edge});
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXGeometryInputAddFace(BXGeometryInputHandle geometry_input, BXLoopInputHandle* outer_loop,
                                uint32_t* face_index) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!outer_loop) return BX_RESULT_NULL_INPUT;
  if (!*outer_loop) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    GeometryInputRecord& record = *Unwrap(geometry_input);
    // Appended before the loop is taken, so that if this allocation fails the caller keeps both
    // the handle and an intact loop.
    FaceInputRecord& face = record.faces.emplace_back();
    face.outer_loop = std::move(*Unwrap(*outer_loop));
    if (face_index) *face_index = static_cast<uint32_t>(record.faces.size() - 1);
    DeleteAndClear(outer_loop);
  });
}

BXResult BXGeometryInputFaceSetReverse(BXGeometryInputHandle geometry_input, uint32_t face_index, bool reverse) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    GeometryInputRecord& record = *Unwrap(geometry_input);
    if (face_index >= record.faces.size()) return BX_RESULT_OUT_OF_RANGE;
    record.faces[face_index].reverse = reverse;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXGeometryInputFaceSetLayer(BXGeometryInputHandle geometry_input, uint32_t face_index, BXLayerHandle layer) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    GeometryInputRecord& record = *Unwrap(geometry_input);
    if (face_index >= record.faces.size()) return BX_RESULT_OUT_OF_RANGE;
    record.SetLayer(face_index, layer);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXGeometryInputFaceAddInnerLoop(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                         BXLoopInputHandle* loop_input) {
  if (!geometry_input) return BX_RESULT_INVALID_OBJECT;
  if (!loop_input) return BX_RESULT_NULL_INPUT;
  if (!*loop_input) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    GeometryInputRecord& record = *Unwrap(geometry_input);
    if (face_index >= record.faces.size()) return BX_RESULT_OUT_OF_RANGE;
    record.faces[face_index].inner_loops.push_back(std::move(*Unwrap(*loop_input)));
    // Reached only once the loop is stored; after a refused face index the caller still holds the
    // loop and can pass it again.
    DeleteAndClear(loop_input);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXGeometryInputFaceSetFrontMaterial(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                             const BXMaterialInput* material_input) {
  return SetMaterialInput(geometry_input, face_index, material_input, /*front=*/true);
}

BXResult BXGeometryInputFaceSetBackMaterial(BXGeometryInputHandle geometry_input, uint32_t face_index,
                                            const BXMaterialInput* material_input) {
  return SetMaterialInput(geometry_input, face_index, material_input, /*front=*/false);
}
