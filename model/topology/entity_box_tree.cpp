/*
 * Sorts elements into an octree by comparing the corners of their boxes with the middle of each
 * node, and finds them again by descending only into octants near the query box. Octant bounds are
 * not stored but derived from bounds_ on the way down, so Insert() and Query() must start from the
 * same bounds, and those should cover the inserted boxes.
 */
#include "model/topology/entity_box_tree.h"

#include <array>

#include "model/entity/drawing_element.h"
#include "model/entity/entity_set.h"

struct CEntityBoxTree::Node {
  // Not owned. These boxes straddle a middle plane of the node, or the node is at the depth limit.
  std::vector<CDrawingElement*> elements;
  std::array<std::unique_ptr<Node>, 8> children;
};

namespace {

constexpr double kTolerance = geometry::Tolerance;

enum Axis : int { kAxisX = 4, kAxisY = 2, kAxisZ = 1 };

CPoint3d Middle(const CBoundingBox3d& bounds) {
  return CPoint3d(0.5 * (bounds.x.min + bounds.x.max), 0.5 * (bounds.y.min + bounds.y.max),
                  0.5 * (bounds.z.min + bounds.z.max));
}

/// Which halves a point lies above, by axis bit. A point on a middle plane counts as below it.
int CodeOf(const CPoint3d& point, const CPoint3d& middle) {
  return (point.x > middle.x ? kAxisX : 0) | (point.y > middle.y ? kAxisY : 0) | (point.z > middle.z ? kAxisZ : 0);
}

/// The bounds of the child with the code.
CBoundingBox3d ChildBounds(const CBoundingBox3d& bounds, int code) {
  // Bounds of 0 to 8 on each axis with code 5, which is x and z, give x 4 to 8, y 0 to 4 and z 4
  // to 8.
  const CPoint3d middle = Middle(bounds);
  CBoundingBox3d child = bounds;
  (code & kAxisX ? child.x.min : child.x.max) = middle.x;
  (code & kAxisY ? child.y.min : child.y.max) = middle.y;
  (code & kAxisZ ? child.z.min : child.z.max) = middle.z;
  return child;
}

}  // namespace

// Defined here because destroying root_ needs the complete Node.
CEntityBoxTree::CEntityBoxTree() = default;
CEntityBoxTree::~CEntityBoxTree() = default;

bool CEntityBoxTree::Insert(CDrawingElement* element) {
  const CBoundingBox3d box = element->GetBounds();
  CBoundingBox3d bounds = bounds_;
  std::unique_ptr<Node>* slot = &root_;
  for (int depth = 0;; ++depth) {
    // Created before the test that may end the descent, so the slot holds a node when the element
    // is added.
    if (!*slot) *slot = std::make_unique<Node>();
    const CPoint3d middle = Middle(bounds);
    const int low = CodeOf(CPoint3d(box.x.min, box.y.min, box.z.min), middle);
    const int high = CodeOf(CPoint3d(box.x.max, box.y.max, box.z.max), middle);
    // In bounds of 0 to 8, a box from 1 to 1.5 on each axis passes the middles 4 and 2 with code 0
    // and stops at middle 1, where the codes are 0 and 7; it stays at depth 2.
    if (low != high || depth == kMaxDepth) break;
    bounds = ChildBounds(bounds, low);
    slot = &(*slot)->children[low];
  }
  (*slot)->elements.push_back(element);
  return true;
}

int CEntityBoxTree::Query(const CBoundingBox3d& box, CEntitySet& set) const {
  if (!root_) return 0;
  struct Visit {
    const Node* node;
    CBoundingBox3d bounds;
  };
  std::vector<Visit> pending{{root_.get(), bounds_}};
  while (!pending.empty()) {
    // A copy, since pushing children may move the vector's storage.
    const Visit visit = pending.back();
    pending.pop_back();
    for (CDrawingElement* element : visit.node->elements) {
      if (element->GetBounds().IntersectsWithin(box, kTolerance)) set.Insert(element);
    }
    for (int code = 7; code >= 0; --code) {
      const Node* child = visit.node->children[code].get();
      if (!child) continue;
      const CBoundingBox3d child_bounds = ChildBounds(visit.bounds, code);
      // The same tolerance as for elements, or one just outside the query box could be lost with
      // its octant.
      if (child_bounds.IntersectsWithin(box, kTolerance)) pending.push_back({child, child_bounds});
    }
  }
  return set.GetCount();
}

void CEntityBoxTree::Reset() { root_.reset(); }
