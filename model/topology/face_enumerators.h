#pragma once

#include <memory>

#include "model/topology/enumerators.h"
#include "model/topology/short_array.h"

// The walks over a face's loops. Each reads the face's live loop array, which must outlive it and not change.

/// The loops in array order, the outer loop first.
class CEnumLoopArray : public CEnumLoop {
 public:
  explicit CEnumLoopArray(const CShortArray<CLoop>& loops) : loops_(loops) {}
  void Reset() override { index_ = 0; }
  bool Next(CLoop*& loop) override;

 private:
  const CShortArray<CLoop>& loops_;
  int index_ = 0;
};

/// The uses of every loop, loop by loop, each from its first use. A loop without uses ends one call of Next() with
/// false; the next call goes on with the following loop.
class CEnumEdgeUseFace : public CEnumEdgeUse {
 public:
  explicit CEnumEdgeUseFace(const CShortArray<CLoop>& loops) : loops_(loops) {}
  void Reset() override;
  bool NextInDirection(CEdgeUse*& use, bool /*forward*/) override { return Next(use); }
  bool Next(CEdgeUse*& use) override;

 private:
  CEnumLoopArray loops_;
  std::unique_ptr<CEnumEdgeUse> current_;
  bool done_ = false;
};

/// The edge of each use, in the order of CEnumEdgeUseFace: an edge used twice comes twice.
class CEnumEdgeFace : public CEnumEdge {
 public:
  explicit CEnumEdgeFace(const CShortArray<CLoop>& loops) : uses_(loops) {}
  void Reset() override { uses_.Reset(); }
  bool Next(CEdge*& edge) override;

 private:
  CEnumEdgeUseFace uses_;
};

/// The start vertex of each use, in the order of CEnumEdgeUseFace.
class CEnumVertexFace : public CEnumVertex {
 public:
  explicit CEnumVertexFace(const CShortArray<CLoop>& loops) : uses_(loops) {}
  void Reset() override { uses_.Reset(); }
  bool Next(CVertex*& vertex) override;

 private:
  CEnumEdgeUseFace uses_;
};
