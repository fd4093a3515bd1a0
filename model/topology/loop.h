#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/entity/entity.h"

class CEnumEdge;
class CEnumEdgeUse;
class CEnumVertex;

namespace quillo::geometry {
class CPolygon2d;
}  // namespace quillo::geometry

/// Where a point lies against a loop or a face. The codes are bits, so that a mask accepts several: 7 takes a point on
/// the face with its boundary.
enum PointInFace : int {
  kNoLoops = 0,
  kInside = 1,
  kOnVertex = 2,
  kOnEdge = 4,
  kOutside = 16,
  kOffPlane = 32,
  /// Only a loop against a face: the loop crosses or touches the face's outer boundary.
  kCrossesBoundary = 64,
};

/// Receives the vertex positions of a loop, one by one; false stops the walk.
class CPointProc {
 public:
  virtual ~CPointProc() = default;
  virtual bool Visit(const CPoint3d& point) = 0;
};

/// Receives the edge uses of a loop, one by one; false stops the walk.
class CEdgeUseProc {
 public:
  virtual ~CEdgeUseProc() = default;
  virtual bool Visit(CEdgeUse* use) = 0;
};

/// Receives the edges of a loop, one for each use; false stops the walk.
class CEdgeProc {
 public:
  virtual ~CEdgeProc() = default;
  virtual bool Visit(CEdge* edge) = 0;
};

/// One closed boundary of a face: a ring of edge uses linked through their next and previous uses, each naming the
/// loop. The end vertex of every use is the start vertex of the next. An outer loop runs counter-clockwise about its
/// face's normal, a hole clockwise. The loop owns nothing but its entry into the ring; its parent is its face's.
class CLoop : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No face and no uses; outer and convex.
  CLoop() = default;
  /// The same face, entry and bytes: the uses are shared. For undo snapshots.
  CLoop(const CLoop& other);
  /// Takes over an existing ring, whose uses are given this loop. Outer and convex.
  CLoop(CEdgeUse* first, CFace* face);
  /// A ring of new uses that repeats the source's, for a face that adopts another face's loop as a hole. No face; an
  /// inner loop; convexity copied.
  explicit CLoop(CLoop* source);
  /// An outer loop of the face, from edges in ring order, turned to run counter-clockwise about the face's normal.
  CLoop(int count, CEdge** edges, CFace* face);
  /// A hole with no face yet, from edges in ring order, turned to run clockwise about the normal.
  CLoop(int count, CEdge** edges, const CVector3d& normal);
  /// An outer loop with no face, from edges in ring order, in the order given.
  CLoop(const CVector3d& normal, int count, CEdge** edges);

  /// Erases the uses of the ring that name this loop.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CLoop>(*this); }
  void Swap(CEntity& other) override;
  /// The loop's own parent when it has one, which only a damaged model gives it; else its face's.
  CEntity* GetParent() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kLoop; }

  CFace* GetFace() const { return face_; }
  CEdgeUse* GetFirstEdgeUse() const { return first_use_; }
  bool IsOuter() const { return outer_; }
  bool IsConvex() const { return convex_; }
  /// Puts back a convexity that a test recomputed.
  void SetConvex(bool convex) { convex_ = convex; }

  // Queries

  /// The uses of the ring, counted until the walk comes back to the first. A walk that goes on past the cap (the
  /// parent component's entity count, at least 10,000) stops at cap + 1. 0 for a null loop.
  static int GetEdgeUseCount(const CLoop* loop);
  int GetEdgeUseCount() const { return GetEdgeUseCount(this); }
  /// The number of uses of the ring however long it is, which the walks of the ring visit: GetEdgeUseCount() within
  /// the cap, and beyond it the uses met before the walk comes round to one of them again. 0 for a null loop.
  static int GetRingLength(const CLoop* loop);
  /// The signed area about the normal of the fan from the first vertex: positive for a counter-clockwise ring.
  double ComputeArea(const CVector3d& normal, const CTransformation* transformation = nullptr) const;
  bool HasPositiveWinding(const CVector3d& normal) const { return ComputeArea(normal) > 0; }
  /// Whether the signed area, written to `area` when asked for, is at least the squared tolerance in size.
  bool HasNonZeroArea(const CVector3d& normal, double* area = nullptr) const;
  /// A PointInFace code of 1, 2, 4 or 16, by the parity of crossings of a ray along the axis `axis` mod 3, in the
  /// plane of that axis and the next.
  int ClassifyPoint(const CPoint3d& point, double tolerance, int axis,
                    const CTransformation* transformation = nullptr) const;
  bool UsesEdge(const CEdge* edge) const;
  /// The first edge of this loop, in ring order, that also bounds the other.
  CEdge* FindCommonEdge(const CLoop* other) const;
  /// The first edge, in ring order, that the loop runs along twice.
  CEdge* FindEdgeUsedTwice() const;
  /// The first use, in ring order, that shares its edge with another loop of the same face, and that other use.
  bool FindUseSharedWithOtherLoop(CEdgeUse*& use, CEdgeUse*& partner) const;
  /// The uses that arrive at and leave the vertex; false when the ring does not pass it.
  bool FindUsesAtVertex(const CVertex* vertex, CEdgeUse*& incoming, CEdgeUse*& outgoing) const;
  /// Another face with an outer loop in the same plane that runs along every edge of this loop, or null.
  CFace* FindDuplicateFace() const;

  /// Each of these belongs to the caller.
  std::unique_ptr<CEnumEdgeUse> NewEdgeUseEnumerator() const;
  std::unique_ptr<CEnumEdge> NewEdgeEnumerator() const;
  std::unique_ptr<CEnumVertex> NewVertexEnumerator() const;

  /// The start vertex of each use in ring order, until a visit gives false. The last visit's answer; false when empty.
  bool ForEachVertexPosition(CPointProc& proc) const;
  bool ForEachEdgeUse(CEdgeUseProc& proc) const;
  bool ForEachEdge(CEdgeProc& proc) const;
  /// The start positions in ring order, into `points`, which has room for GetRingLength(). Gives that number.
  int GetVertexPositions(CPoint3d* points) const;
  /// The loop in the 2-D coordinates of the plane's canonical frame; the polygon remembers no more than that.
  void ProjectToPolygon2d(const CPlane3d& plane, geometry::CPolygon2d& polygon,
                          const CTransformation* transformation = nullptr) const;

  // Changes

  void SetFace(CFace* face);
  /// Only for edge uses as they enter and leave the ring.
  void SetFirstEdgeUse(CEdgeUse* use);
  void SetOuter(bool outer);
  void ClearConvex();
  /// Turns the ring round: every use swaps its neighbours and its direction.
  void Reverse();
  /// Reverses the loop unless its winding about the normal is as asked, then recomputes convexity.
  void SetOrientation(const CVector3d& normal, bool positive);
  /// Whether no corner turns against the others about the normal. A corner where the ring runs straight on counts as
  /// convex only when allowed; the products are compared with the tolerance as they stand.
  bool ComputeIsConvex(const CVector3d& normal, bool allow_straight);
  /// Exchanges the rings, each use going with its ring.
  void SwapEdgeUses(CLoop* other);
  /// Makes the ring from edges in ring order, each use turned to meet the next edge.
  void BuildFromEdges(int count, CEdge** edges, const CVector3d& normal);
  /// Removes zero-length edges and edges walked out and straight back, reporting each; true when it removed any.
  bool RemoveRepeatedEdges();
  /// Removes pairs of consecutive uses of one edge around the use; the number of pairs.
  int RemoveSpurs(CEdgeUse* use);
  /// New uses of the edges in order after the use, each turned to follow the one before. The last new use.
  CEdgeUse* InsertUsesAfter(CEdgeUse* use, int count, CEdge** edges);
  /// As InsertUsesAfter(), with the edges from last to first.
  CEdgeUse* InsertUsesReversedAfter(CEdgeUse* use, int count, CEdge** edges);
  /// New uses along the path from the vertex, which begins with the first edge and ends with the last, after the use.
  /// The walk stops when an edge comes round again. The last new use.
  CEdgeUse* InsertPathAfter(CEdgeUse* use, CVertex* vertex, CEdge* first, CEdge* last);
  /// Removes an edge that the loop runs along twice, and splits the ring there. The new loop, or null.
  CLoop* SplitAtEdge(CEdge* edge);
  /// Joins the other loop into this one across the run of edges both share around the edge. The other loop keeps the
  /// shared uses, and the caller erases it.
  void MergeAcrossEdge(CLoop* other, CEdge* edge);
  /// Cuts the ring with a path between two of its vertices. The new loop, or null.
  CLoop* SplitOffPath(int count, CEdge** edges);
  /// Bridges the other loop into this one along the path between vertex a and vertex b, both ways.
  bool JoinThroughEdges(CVertex* vertex_a, CEdge* edge_a, CVertex* vertex_b, CEdge* edge_b, CLoop* other);
  /// Replaces the run from first to last by the other run walked backwards. The new convexity.
  bool ReplaceEdgeUseRange(CEdgeUse* first, CEdgeUse* last, CEdgeUse* other_start, CEdgeUse* other_end);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  /// Runs a constructor's building of the ring; when it throws, erases the uses made so far and throws on.
  void BuildOrTakeBack(const std::function<void()>& build);
  void EraseUses();

  static constexpr int kMinCycleCap = 10000;

  /// The most uses a ring of this loop may have: GetEdgeUseCount() stops past it.
  int GetCycleCap() const;
  void LinkRingOfLoadedUses(CArchive& archive);
  void CheckRingOfOldRecord(CArchive& archive) const;
  void CheckFaceAndFirstUse(ValidityCheck& check);
  void CheckUses(ValidityCheck& check);
  void CheckClosureAndArea(ValidityCheck& check);
  void CheckEdges(ValidityCheck& check);
  void GiveUsesToThis();
  /// The face's normal; up for a loop without a face.
  CVector3d GetFaceNormal() const;
  CLoop* SettleSplit(CLoop* split, bool same_direction);
  CLoop* SettlePathSplit(CLoop* split);
  bool RemoveFirstRepeatedEdge();

  CFace* face_ = nullptr;
  CEdgeUse* first_use_ = nullptr;
  bool outer_ = true;
  bool convex_ = true;
};
