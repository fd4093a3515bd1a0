#pragma once

// The walks of the topology. Each enumerator yields typed elements through Next(), which gives false and null once the
// walk is over, and starts again after Reset(). Unless it says otherwise an enumerator reads the live topology, which
// must not change during the walk.

#include <cstddef>
#include <vector>

#include "model/base_types.h"
#include "model/entity/entity_container.h"
#include "model/entity/entity_set.h"

class CEnumVertex {
 public:
  virtual ~CEnumVertex() = default;
  virtual void Reset() {}
  /// The empty walk: false at once.
  virtual bool Next(CVertex*& vertex) {
    vertex = nullptr;
    return false;
  }
};

class CEnumEdge {
 public:
  virtual ~CEnumEdge() = default;
  virtual void Reset() = 0;
  virtual bool Next(CEdge*& edge) = 0;
};

class CEnumEdgeUse {
 public:
  virtual ~CEnumEdgeUse() = default;
  virtual void Reset() = 0;
  /// Along the next links when `forward`, else along the previous ones. A walk without direction ignores the flag.
  virtual bool NextInDirection(CEdgeUse*& use, bool forward) = 0;
  virtual bool Next(CEdgeUse*& use) = 0;
};

class CEnumLoop {
 public:
  virtual ~CEnumLoop() = default;
  virtual void Reset() = 0;
  virtual bool Next(CLoop*& loop) = 0;
};

class CEnumFace {
 public:
  virtual ~CEnumFace() = default;
  virtual void Reset() = 0;
  virtual bool Next(CFace*& face) = 0;
};

/// The base of the walks round a ring of uses: the use yielded last, and whether the walk is over.
class CEnumEdgeUseRing : public CEnumEdgeUse {
 public:
  void Reset() override {
    current_ = nullptr;
    done_ = false;
  }

 protected:
  /// Yields `next`; null ends the walk.
  bool Yield(CEdgeUse* next, CEdgeUse*& use);

  CEdgeUse* current_ = nullptr;
  bool done_ = false;
};

/// The base of the walks that yield one element of each use that a walk of uses, `Uses`, yields.
template <typename Base, typename Uses>
class CEnumThroughUses : public Base {
 public:
  template <typename Source>
  explicit CEnumThroughUses(Source source) : uses_(source) {}
  void Reset() override { uses_.Reset(); }

 protected:
  Uses uses_;
};

// From a vertex

/// The vertex's edges, read from its list by index at each call.
class CEnumEdgeArray : public CEnumEdge {
 public:
  explicit CEnumEdgeArray(const CVertex* vertex) : vertex_(vertex) {}
  void Reset() override { index_ = 0; }
  bool Next(CEdge*& edge) override;

 private:
  const CVertex* vertex_;
  int index_ = 0;
};

/// The distinct loops around a vertex, taken when the enumerator is made: its edges in list order, and the uses of each
/// in ring order.
class CEnumLoopVertex : public CEnumLoop {
 public:
  explicit CEnumLoopVertex(const CVertex* vertex);
  void Reset() override { index_ = 0; }
  bool Next(CLoop*& loop) override;
  int GetCount() const { return static_cast<int>(loops_.size()); }

 private:
  std::vector<CLoop*> loops_;
  size_t index_ = 0;
};

/// The distinct faces of the loops of CEnumLoopVertex, taken when the enumerator is made.
class CEnumFaceVertex : public CEnumFace {
 public:
  explicit CEnumFaceVertex(const CVertex* vertex);
  void Reset() override { index_ = 0; }
  bool Next(CFace*& face) override;
  int GetCount() const { return static_cast<int>(faces_.size()); }

 private:
  std::vector<CFace*> faces_;
  size_t index_ = 0;
};

/// The members of a set in its order; a member that is not a vertex comes as null, and the walk goes on. The set must
/// outlive the enumerator and stay unchanged.
class CEnumVertexSet : public CEnumVertex {
 public:
  explicit CEnumVertexSet(const CEntitySet& set) : set_(set), position_(set.begin()) {}
  void Reset() override { position_ = set_.begin(); }
  bool Next(CVertex*& vertex) override;

 private:
  const CEntitySet& set_;
  CEntitySet::Iterator position_;
};

// From an edge

/// The uses of an edge's radial ring from the first use that it had when the enumerator was made. The ring has one
/// direction, so NextInDirection() is Next().
class CEnumEdgeUseEdge : public CEnumEdgeUseRing {
 public:
  explicit CEnumEdgeUseEdge(const CEdge* edge);
  bool NextInDirection(CEdgeUse*& use, bool /*forward*/) override { return Next(use); }
  bool Next(CEdgeUse*& use) override;

 private:
  CEdgeUse* first_;
};

/// The loop of each use of the ring; a loop used twice comes twice.
class CEnumLoopEdge : public CEnumThroughUses<CEnumLoop, CEnumEdgeUseEdge> {
 public:
  using CEnumThroughUses::CEnumThroughUses;
  bool Next(CLoop*& loop) override;
};

/// The face of each use of the ring, which may repeat and may be null.
class CEnumFaceEdge : public CEnumThroughUses<CEnumFace, CEnumEdgeUseEdge> {
 public:
  using CEnumThroughUses::CEnumThroughUses;
  bool Next(CFace*& face) override;
};

// From an edge use

/// The other uses of the use's edge, in ring order after it. Without direction, like the ring.
class CEnumEdgeUsePartners : public CEnumEdgeUseRing {
 public:
  explicit CEnumEdgeUsePartners(CEdgeUse* use) : start_(use) {}
  bool NextInDirection(CEdgeUse*& use, bool /*forward*/) override { return Next(use); }
  bool Next(CEdgeUse*& use) override;

 private:
  CEdgeUse* start_;
};

// From a loop

/// The uses of a loop from its first use, along the next links or, backwards, the previous ones.
class CEnumEdgeUseLoop : public CEnumEdgeUseRing {
 public:
  explicit CEnumEdgeUseLoop(const CLoop* loop) : loop_(loop) {}
  bool NextInDirection(CEdgeUse*& use, bool forward) override;
  bool Next(CEdgeUse*& use) override { return NextInDirection(use, true); }

 private:
  const CLoop* loop_;
};

/// The start vertex of each use of the loop.
class CEnumVertexLoop : public CEnumThroughUses<CEnumVertex, CEnumEdgeUseLoop> {
 public:
  using CEnumThroughUses::CEnumThroughUses;
  bool Next(CVertex*& vertex) override;
};

/// The edge of each use of the loop; an edge used twice comes twice.
class CEnumEdgeLoop : public CEnumThroughUses<CEnumEdge, CEnumEdgeUseLoop> {
 public:
  using CEnumThroughUses::CEnumThroughUses;
  bool Next(CEdge*& edge) override;
};

// Filters over lists that their owner may change between calls: the size and the elements are read at every call.

/// The base of the filters over a list of entities: the list, and the index of the entry to read next.
class CEdgeListFilter {
 public:
  explicit CEdgeListFilter(const std::vector<CEntity*>* list) : list_(list) {}
  virtual ~CEdgeListFilter() = default;
  virtual void Reset() { index_ = 0; }
  virtual bool Next(CEdge*& edge) = 0;

 protected:
  /// The next entry that is an edge, or null at the end of the list; other entries, null among them, are skipped.
  CEdge* NextListedEdge();

 private:
  const std::vector<CEntity*>* list_;
  int index_ = 0;
};

/// The edges of the list without uses; other entries, null among them, are skipped.
class CEnumUnusedEdges : public CEdgeListFilter {
 public:
  using CEdgeListFilter::CEdgeListFilter;
  bool Next(CEdge*& edge) override;
};

/// The edges of the list with exactly two uses. The walk ends at the first edge with more, and stays ended until
/// Reset().
class CEnumMultiUseEdges : public CEdgeListFilter {
 public:
  using CEdgeListFilter::CEdgeListFilter;
  void Reset() override {
    CEdgeListFilter::Reset();
    ended_ = false;
  }
  bool Next(CEdge*& edge) override;

 private:
  bool ended_ = false;
};

/// Every entry of a list of faces as it stands, null entries included.
class CIterateFaces : public IEntityIterator {
 public:
  explicit CIterateFaces(const std::vector<CFace*>* list) : list_(list) {}
  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override;

 private:
  const std::vector<CFace*>* list_;
  int index_ = 0;
};

/// The positions of the vertices that the walk yields, against one plane. The plane is set only for kOnPlane.
enum class VertexPlaneFit : int {
  kOnPlane = 0,
  kTooFewPoints = 1,  ///< the walk ended before three points that make a plane
  kNoPlane = 2,
  kOffPlane = 3,  ///< a later vertex lies off the plane of the first three
};
VertexPlaneFit GetPlaneOfVertices(CEnumVertex& vertices, CPlane3d& plane);
