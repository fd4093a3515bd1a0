#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

class CComponent;
class CEdgeUse;
class CFace;

/// The averaged normals of the vertices where faces of one component meet across smooth edges. An edge use's normal
/// index names the normal of its start vertex: 0 not yet computed, -1 the face's own normal, i >= 1 element i - 1.
///
/// The cache is filled once. Edits made afterwards do not make it stale: uses made later keep index 0 and fall back
/// to their face's normal.
class CSmoothNormals {
 public:
  /// A use of a face around a vertex, leaving it, and whether that face runs like the face the fan started from.
  struct FanEntry {
    CEdgeUse* use = nullptr;
    bool same_side = true;

    bool operator==(const FanEntry&) const = default;
  };

  /// The most entries that the two walks round one vertex append together.
  static constexpr int kMaxFanEntries = 1000;

  /// Fills the cache from the component's faces that have a smooth edge; nothing while it is up to date.
  void ComputeForComponent(CComponent& component);
  /// The vertex normal with the use's face's unit normal as fallback.
  CVector3d GetNormal(const CEdgeUse* use) const;
  /// The cached normal of the use, turned to the fallback's side; the fallback when the use has none.
  CVector3d GetVertexNormal(const CEdgeUse* use, const CVector3d& fallback) const;
  /// Averages the faces round the use's start vertex into an index for each of their uses there.
  void ComputeAtUse(CEdgeUse* use, const CTransformation& transformation);
  /// Every use of the face whose index is still 0.
  void ProcessFace(CFace* face, const CTransformation& transformation);

  /// The fan round the use's start vertex, from one open end to the other, and the number of open ends (0 when it
  /// closes, 1 or 2).
  static int CollectFan(CEdgeUse* use, std::vector<FanEntry>& fan);
  /// Assigns the fan's indices; a zero average assigns none.
  void AverageFan(const std::vector<FanEntry>& fan, int open_ends, const CTransformation& transformation);

  int GetCount() const { return static_cast<int>(normals_.size()); }
  /// A zero vector outside the cache.
  CVector3d GetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= normals_.size()) return {};
    return normals_[static_cast<size_t>(index)];
  }
  /// Gives the new count.
  int AppendNormal(const CUnitVector3d& normal) {
    normals_.push_back(normal);
    return GetCount();
  }
  /// Drops the normals, so that the next request computes them again.
  void Empty() {
    normals_.clear();
    computed_ = false;
  }
  bool IsComputed() const { return computed_; }
  void SetComputed(bool computed) { computed_ = computed && !recompute_always_; }
  bool IsRecomputeAlways() const { return recompute_always_; }
  void SetRecomputeAlways(bool always) { recompute_always_ = always; }

 private:
  std::vector<CUnitVector3d> normals_;
  bool computed_ = false;
  bool recompute_always_ = false;
};
