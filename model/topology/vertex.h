#pragma once

#include <memory>

#include "model/entity/entity.h"
#include "model/topology/short_array.h"
#include "quillo/geometry/point3d.h"

class CEnumEdge;
class CEnumFace;
class CEnumLoop;

/// A point at which edges end. It knows only its position and its edges, each listed once in the order in which it
/// arrived; loops and faces are found through the edges' uses. A vertex belongs to no entity list: it lives as long as
/// an edge ends at it, and the edge operations erase it when the last one leaves. The queries that name a null vertex
/// take one.
class CVertex : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CVertex() = default;
  explicit CVertex(const CPoint3d& position) : position_(position) {}
  /// The same position and edge pointers; the edges are not told. Empties the bounds of the faces around it.
  CVertex(const CVertex& other);

  /// Takes itself out of the ends of its edges, which keep their place in its list, and ends as an entity.
  void Erase() override;
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  /// Its own parent, which only a damaged model gives it, else that of the first edge with one.
  CEntity* GetParent() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kVertex; }

  const CPoint3d& GetPosition() const { return position_; }

  // The edges

  static int GetEdgeCount(const CVertex* vertex) { return vertex ? vertex->edges_.GetCount() : 0; }
  int GetEdgeCount() const { return edges_.GetCount(); }
  static bool HasEdges(const CVertex* vertex) { return GetEdgeCount(vertex) > 0; }
  bool HasEdges() const { return !edges_.IsEmpty(); }
  /// The index must lie below the count.
  CEdge* GetEdge(int index) const { return edges_.GetAt(index); }
  static CEdge* GetEdge(const CVertex* vertex, int index) { return vertex ? vertex->GetEdge(index) : nullptr; }
  const CShortArray<CEdge>& GetEdges() const { return edges_; }
  /// Whether the list can take `count` more edges. A null vertex can.
  static bool HasRoomForEdges(const CVertex* vertex, int count) {
    return GetEdgeCount(vertex) + count <= CShortArray<CEdge>::kMaxCount;
  }
  bool HasEdge(const CEdge* edge) const { return edges_.Contains(edge); }
  bool IsFirstEdge(const CEdge* edge) const { return !edges_.IsEmpty() && edges_[0] == edge; }
  bool IsEndOf(const CEdge* edge) const;
  /// The first edge of the list that ends at the other vertex.
  CEdge* FindEdgeTo(const CVertex* other) const;
  CEdge* GetFirstEdgeOtherThan(const CEdge* edge) const;

  // Loops and faces around it

  bool IsInFace(const CFace* face) const;
  /// The first use, by edge in list order, lying in the loop or the face.
  CEdgeUse* FindEdgeUseInLoop(const CLoop* loop) const;
  CEdgeUse* FindEdgeUseInFace(const CFace* face) const;
  /// The number of distinct loops and faces.
  int GetLoopCount() const;
  int GetFaceCount() const;
  /// Whether exactly two of the edges belong to curves, and both to the same one; those two.
  bool FindCurveEdgePair(CEdge*& first, CEdge*& second) const;
  /// The one direction in which the edges leave the vertex perpendicular to `direction`: false when none does, or
  /// when two such directions are not parallel.
  bool GetPerpendicularEdgeDirection(const CVector3d& direction, CVector3d& perpendicular) const;

  /// Each of these belongs to the caller.
  std::unique_ptr<CEnumEdge> NewEdgeEnumerator() const;
  std::unique_ptr<CEnumLoop> NewLoopEnumerator() const;
  std::unique_ptr<CEnumFace> NewFaceEnumerator() const;

  // Changes, each recorded first

  void SetPosition(const CPoint3d& position);
  /// Empties the cached bounds of every face that uses the vertex. Records nothing.
  void InvalidateFaceBounds() const;
  /// Empties the cached bounds of the entity list that holds the vertex's edges, and so those of the lists that place
  /// it. Records nothing.
  void InvalidateListBounds() const;
  /// Appends the edge. With `split_curves`, a curve that runs through the vertex is first split there, so that no
  /// vertex lies inside a curve once a third edge meets it. A full list throws the memory exception, and nothing
  /// changes.
  void AddEdge(CEdge* edge, bool split_curves);
  /// Takes out the edge; the order of the others stays. With `merge_arcs`, two arcs of one circle that now meet here
  /// alone (other edges being soft) become one curve.
  void RemoveEdge(CEdge* edge, bool merge_arcs);
  /// Takes over the edges of another vertex at the same position, within the tolerance, and erases it. Edges that now
  /// join the same two vertices are left for the caller to merge.
  void MergeVertex(CVertex* other);
  /// After an edge has left: erases the vertex when it has no edges, or, with `merge_collinear`, merges its two edges
  /// when it lies straight between their far ends. True when either happened.
  bool EraseOrHeal(CComponent* component, bool merge_collinear);
  /// Each edge of a curve leaves that curve, which lets go of one reference.
  void DetachEdgesFromCurves();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  friend class CEdge;

  bool MergeArcsAtThisVertex();
  void CheckEdgeList(ValidityCheck& check);

  CPoint3d position_;
  CShortArray<CEdge> edges_;
};
