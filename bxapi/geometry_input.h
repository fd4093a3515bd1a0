#pragma once

// The geometry input: a caller's description of vertices, loops and faces in memory, which BXEntitiesFill builds into
// an entity list, and the loop input that the face family also reads alone. These records change no model; the
// geometry input watches the layers and materials that it names, which may be freed while the caller keeps it.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "brixelon/geometry_input.h"
#include "bxapi/handles.h"
#include "model/entity/erasure_signal.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/hash_tables.h"

class CEdge;
class CEntity;

namespace bxapi {

/// The states that the fill gives the edge at one position of a loop.
struct EdgeInputFlags {
  bool hidden = false;
  bool soft = false;
  bool smooth = false;
};

/// Edges first, first + 1, ..., last of a loop, in loop order, which form one curve. When last is below first the
/// range runs past the loop's last edge and continues from edge 0; when last is first - 1 it takes the whole loop.
struct CurveInputRecord {
  uint32_t first_edge = 0;
  uint32_t last_edge = 0;
};

/// Makes the range of a loop's edges one curve, the edges counted as they were made. An edge's former curve lets go of
/// it; a range that names an edge beyond the loop makes nothing.
void MakeCurve(std::span<CEdge* const> edges, const CurveInputRecord& range);

/// A loop given as indices into a list of points. Edge i runs from the point of the i-th index to the point of the
/// next one, the last edge back to the first, so a loop has as many edges as indices.
struct LoopInputRecord {
  std::vector<uint32_t> vertex_indices;
  std::vector<EdgeInputFlags> edge_flags;  // one per vertex index
  std::vector<CurveInputRecord> curves;

  uint32_t GetEdgeCount() const { return static_cast<uint32_t>(vertex_indices.size()); }
  bool HoldsIndex(uint32_t index) const;

  /// Exactly one EdgeInputFlags per vertex index.
  bool IsConsistent() const;

  /// What every consumer of a loop needs: at least three indices, consistent, and every index below the number of
  /// points that the indices point into.
  bool IsValid(size_t point_count) const;
};

/// What a loop input handle holds while the caller builds the loop. A long loop also keeps a set of its indices, so
/// that refusing a repeated index does not scan the loop; the set stays behind when the record moves into a face.
struct LoopInput : LoopInputRecord {
  /// Appends the index with default flags; false, adding nothing, when the loop holds it already.
  bool AddVertexIndex(uint32_t index);

 private:
  quillo::utils::FlatHashSet<uint32_t> long_loop_indices_;
};

/// How one side of a face is painted: the material, and the first `count` pairs of texture coordinates that position
/// its texture at the vertices of the matching indices. It has the fields of BXMaterialInput.
struct MaterialInputRecord {
  uint32_t count = 0;
  double uv[4][2] = {};
  uint32_t vertex_indices[4] = {};
  BXMaterialHandle material = nullptr;

  static constexpr uint32_t kMaxCoordinates = 4;

  /// A side without material is never examined; with one, at most four coordinates, each at an existing vertex.
  bool IsValid(size_t vertex_count) const;
};

/// The material inputs of both sides of a face.
struct FaceMaterialInputs {
  MaterialInputRecord front;
  MaterialInputRecord back;
};

/// What a face input names besides its loops; one bit each in FaceInputRecord::freed.
enum FaceReferent : uint8_t {
  kFaceLayer = 1,
  kFrontMaterial = 2,
  kBackMaterial = 4,
};

/// One face of a geometry input. Its layer and materials are given through the geometry input, which watches them.
struct FaceInputRecord {
  bool reverse = false;
  /// The referents that were freed after they were given, and so are null now: the fill refuses such a face until it
  /// is given them again.
  uint8_t freed = 0;
  BXLayerHandle layer = nullptr;  // not owned; the face keeps its layer when null
  LoopInputRecord outer_loop;
  std::vector<LoopInputRecord> inner_loops;
  /// Null while neither side was given a material input, as for most faces of a large input.
  std::unique_ptr<FaceMaterialInputs> materials;

  /// A side without an input has an empty record.
  const MaterialInputRecord& FrontMaterial() const { return materials ? materials->front : kNoMaterial; }
  const MaterialInputRecord& BackMaterial() const { return materials ? materials->back : kNoMaterial; }

  static const MaterialInputRecord kNoMaterial;
};

/// A caller's geometry input. It stays at one address, which its watcher keeps.
struct GeometryInputRecord {
  GeometryInputRecord() = default;
  GeometryInputRecord(const GeometryInputRecord&) = delete;
  GeometryInputRecord& operator=(const GeometryInputRecord&) = delete;

  std::vector<quillo::geometry::CPoint3d> vertices;
  /// A deque, so that adding a face never moves the others. Faces are only ever appended; their layers and materials
  /// are given through SetLayer and SetMaterialInput alone.
  std::deque<FaceInputRecord> faces;

  /// Puts the face on the layer (null for none), which must exist; it is watched from then on, and the face is no
  /// longer marked for a layer freed before.
  void SetLayer(uint32_t face_index, BXLayerHandle layer);
  /// Replaces the material input of one side of the face, as SetLayer does the layer.
  void SetMaterialInput(uint32_t face_index, bool front, const MaterialInputRecord& input);

  /// Whether the fill may build this input: at least two vertices, and every face with valid loops (at least three
  /// indices, one flag record each, every index below the vertex count) and valid material inputs.
  bool IsValid() const;

 private:
  /// One place where a face names a layer or a material.
  struct Use {
    uint32_t face_index;
    FaceReferent referent;
    auto operator<=>(const Use&) const = default;
  };
  /// The places that were given one referent. Some may name another since; `live` counts those that still name it.
  struct Uses {
    std::vector<Use> places;
    size_t live = 0;
  };

  /// The referent that the place names now; its address only, so that a referent being freed can be compared.
  const CEntity* NamedAt(const Use& use) const;
  /// Watches and indexes what the place is about to name, and lets go of what it names now; the place itself is left
  /// to the caller to change, which cannot fail. Throws with nothing changed.
  void Rename(const Use& use, const CEntity* named);
  /// Drops the places that no longer name the referent, and repeated ones.
  void Compact(const CEntity* referent, Uses& uses);
  /// A watched referent is being freed: every place that names it forgets it and is marked.
  void Forget(const CEntity* freed);

  /// Only looked up, never walked in its own order.
  quillo::utils::FlatHashMap<const CEntity*, Uses> uses_;
  /// Watches each referent of uses_.
  ErasureWatcher watcher_{[this](CEntity* freed) { Forget(freed); }};
};

}  // namespace bxapi

// clang-format off
template <> struct bxapi::HandleTarget<BXGeometryInputHandle> : bxapi::Target<bxapi::GeometryInputRecord> {};
template <> struct bxapi::HandleTarget<BXLoopInputHandle> : bxapi::Target<bxapi::LoopInput> {};
// clang-format on
