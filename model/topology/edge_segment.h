#pragma once

#include <optional>

#include "model/base_types.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"

/// An edge with the positions of its two ends, in the coordinates that a transformation gives when one is given, for
/// the operations that intersect many edges.
class CEdgeSegment {
 public:
  CEdgeSegment(CEdge* edge, const CTransformation* transformation = nullptr);

  CEdge* GetEdge() const { return edge_; }
  const CPoint3d& GetStart() const { return start_; }
  const CPoint3d& GetEnd() const { return end_; }
  /// Takes the ends again from the edge's vertices, through the same transformation.
  void Refresh();
  CBoundingBox3d GetBounds() const;

 private:
  CEdge* edge_;
  std::optional<CTransformation> transformation_;
  CPoint3d start_;
  CPoint3d end_;
};
