/*
 * Turns a face's loop array into streams of loops, edge uses, edges and start vertices; the edge
 * and vertex walks each own an edge use walk and map what it yields.
 */
#include "model/topology/face_enumerators.h"

#include "model/topology/edge_use.h"
#include "model/topology/loop.h"

bool CEnumLoopArray::Next(CLoop*& loop) {
  if (index_ >= loops_.GetCount()) {
    loop = nullptr;
    return false;
  }
  loop = loops_[index_++];
  return true;
}

void CEnumEdgeUseFace::Reset() {
  loops_.Reset();
  current_.reset();
  done_ = false;
}

bool CEnumEdgeUseFace::Next(CEdgeUse*& use) {
  use = nullptr;
  if (done_) return false;
  if (current_ && current_->Next(use)) return true;
  current_.reset();
  CLoop* loop = nullptr;
  while (loops_.Next(loop)) {
    if (!loop) continue;
    current_ = loop->NewEdgeUseEnumerator();
    if (current_->Next(use)) return true;
    current_.reset();
    return false;
  }
  // Running out of loops is what sets done_; after that each call gives false at once until
  // Reset().
  done_ = true;
  return false;
}

bool CEnumEdgeFace::Next(CEdge*& edge) {
  CEdgeUse* use = nullptr;
  const bool found = uses_.Next(use);
  edge = found ? use->GetEdge() : nullptr;
  return found;
}

bool CEnumVertexFace::Next(CVertex*& vertex) {
  CEdgeUse* use = nullptr;
  const bool found = uses_.Next(use);
  vertex = found ? use->GetStartVertex() : nullptr;
  return found;
}
