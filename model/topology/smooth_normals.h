#pragma once

#include <cstddef>
#include <vector>

#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

/// The averaged normals of the vertices where faces of one component meet across smooth edges. An edge use's normal
/// index i (from 1) names element i - 1.
class CSmoothNormals {
 public:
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
  void SetRecomputeAlways(bool always) { recompute_always_ = always; }

 private:
  std::vector<CUnitVector3d> normals_;
  bool computed_ = false;
  bool recompute_always_ = false;
};
