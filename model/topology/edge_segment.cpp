/*
 * Keeps copies of an edge's two end positions, mapped through its own copy of an optional
 * transformation; once a vertex moves they are out of date until Refresh() runs.
 */
#include "model/topology/edge_segment.h"

#include "model/topology/edge.h"
#include "model/topology/vertex.h"

CEdgeSegment::CEdgeSegment(CEdge* edge, const CTransformation* transformation) : edge_(edge) {
  if (transformation) transformation_ = *transformation;
  Refresh();
}

void CEdgeSegment::Refresh() {
  const CVertex* start = edge_ ? edge_->GetStartVertex() : nullptr;
  const CVertex* end = edge_ ? edge_->GetEndVertex() : nullptr;
  // A missing edge or vertex yields a default point, which then goes through the transformation
  // like a real one.
  start_ = start ? start->GetPosition() : CPoint3d();
  end_ = end ? end->GetPosition() : CPoint3d();
  if (transformation_) {
    start_ = *transformation_ * start_;
    end_ = *transformation_ * end_;
  }
}

CBoundingBox3d CEdgeSegment::GetBounds() const {
  CBoundingBox3d box;
  box.Add(start_);
  box.Add(end_);
  return box;
}
