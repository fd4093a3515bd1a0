#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/bounding_box3d.h"

/// Drawing elements by bounding box, to find those whose boxes meet a box. The bounds are set before the first
/// insertion; each element stays at the deepest node, at most ten levels down, whose octant wholly holds its box.
class CEntityBoxTree {
 public:
  CEntityBoxTree();
  CEntityBoxTree(const CEntityBoxTree&) = delete;
  CEntityBoxTree& operator=(const CEntityBoxTree&) = delete;
  ~CEntityBoxTree();

  static constexpr int kMaxDepth = 10;

  const CBoundingBox3d& GetBounds() const { return bounds_; }
  void SetBounds(const CBoundingBox3d& bounds) { bounds_ = bounds; }
  /// Always true.
  bool Insert(CDrawingElement* element);
  /// Adds the elements whose boxes meet the box within the tolerance, and gives the set's size; 0, with the set left
  /// alone, for an empty tree.
  int Query(const CBoundingBox3d& box, CEntitySet& set) const;
  /// Frees every node; the bounds stay.
  void Reset();

 private:
  struct Node;

  std::unique_ptr<Node> root_;
  CBoundingBox3d bounds_;
};
