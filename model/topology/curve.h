#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_set.h"

/// How an edge runs with respect to its curve. An edge caches the answer until its curve changes.
enum class CurveDirection : int32_t {
  kUnknown = 0,
  kAlong = 1,
  kAgainst = 2,
};

/// A chain of edges that stands for one line of the model: an arc, a circle or a run of segments that is handled as
/// one piece. The geometry stays in the edges and vertices; the curve names the two ends of the chain and counts its
/// edges. The chain is found by walking from vertex to vertex along the edges that name this curve, in the order of
/// each vertex's edge list. It is not a drawing element and belongs to no entity list: its parent is that of its edges.
///
/// A curve lives as long as an edge refers to it, and erases itself when the last one lets go (Release()).
class CCurve : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No ends, no edges, the flag clear.
  CCurve() = default;
  /// Copies the ends, count and flag as they are; the edges are not told.
  CCurve(const CCurve& other);

  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kCurve; }

  // The curve's own operations, with a plain curve's answers.

  /// Whether the edge runs along the chain or against it; kUnknown when the chain does not tell.
  virtual CurveDirection GetEdgeDirection(const CEdge* edge) const;
  /// A plain curve is closed only by geometry: its two end positions are within the tolerance.
  virtual bool IsClosed(bool by_geometry) const;
  /// The four points a quarter turn apart that a full circle offers for snapping.
  virtual bool GetQuadrantPoints(std::array<CPoint3d, 4>& points) const;
  /// Whether every face on the curve's edges lies in the curve's plane.
  virtual bool AreFacesInPlane() const;
  virtual bool IsOtherKind() const { return false; }
  /// Re-anchors the geometry on the present ends of the chain. `closed_marker` lets a closed chain be marked as a
  /// circle; `radius_from_start` takes the radius from the start vertex.
  virtual void Refit(bool /*closed_marker*/, bool /*radius_from_start*/) {}
  virtual void MoveMidpointTo(const CPoint3d& /*point*/) {}
  virtual void ResizeThrough(const CPoint3d& /*direction_point*/, const CPoint3d& /*target*/) {}
  /// Moves an end vertex of an open chain to `position`, turning and scaling the chain about its other end.
  /// `scratch` receives the moving end's former position.
  virtual void MoveVertexTo(CVertex* vertex, CPoint3d& scratch, const CPoint3d& position);
  /// The sum of the edge lengths in chain order.
  virtual double GetLength() const;
  virtual bool GetMidpoint(CPoint3d& /*point*/) const { return false; }
  virtual bool ContainsPoint(const CPoint3d& /*point*/) const { return false; }
  virtual bool IsArc() const { return false; }
  virtual CPlane3d GetPlane() const;
  /// The normal of the plane fitted through the vertex positions in chain order.
  virtual CVector3d GetNormal() const;
  /// A new curve of the same class without edges, with the same flag; it erases itself once its edges let go.
  virtual CCurve* NewSibling() const;

  // Ends, count and flag

  CEdge* GetFirstEdge() const { return first_edge_; }
  CEdge* GetLastEdge() const { return last_edge_; }
  /// These store the pointer and record nothing.
  void SetFirstEdge(CEdge* edge) { first_edge_ = edge; }
  void SetLastEdge(CEdge* edge) { last_edge_ = edge; }
  void ClearEnds() { first_edge_ = last_edge_ = nullptr; }
  /// The number of edges that name this curve.
  int32_t GetReferenceCount() const { return reference_count_; }
  /// Records nothing: for repairs that rebuild the count from the chain.
  void SetReferenceCount(int32_t count) { reference_count_ = count; }
  /// Set when the chain is to be measured and turned by its edges rather than by the curve's geometry.
  bool GetFlag() const { return flag_; }
  void SetFlag(bool flag) { SetField(flag_, flag); }
  /// CEdge::SetCurve() calls this for every edge that joins.
  void AddRef();
  /// Erases the curve when it lets go of its last edge. An edge that moves to another curve does not call this
  /// itself: its caller does.
  void Release();

  // Walking the chain. A broken chain ends each walk with what was found.

  /// The start of the first edge taken along the curve.
  CVertex* GetStartVertex() const;
  /// The end of the last edge taken along the curve; null without a last edge.
  CVertex* GetEndVertex() const;
  /// The first edge in the vertex's list, other than `edge`, that names this curve.
  CEdge* GetNextEdgeAt(const CEdge* edge, const CVertex* vertex) const;
  /// The one such edge; null when there are none or several.
  CEdge* GetOnlyNextEdgeAt(const CEdge* edge, const CVertex* vertex) const;
  /// Appends the edges in chain order, stopping at the last edge or at the first edge met twice; gives the size.
  int GetEdges(std::vector<CEdge*>& edges) const;
  /// Appends the vertices in chain order; a closed chain ends with its start again. Gives the size.
  int GetPoints(std::vector<CVertex*>& vertices) const;
  /// Every edge of the curve that can be reached from the vertex along the curve. Gives the set's size.
  int CollectEdgesFrom(CVertex* vertex, EntitySetOf<CEdge>& edges) const;
  /// The edges from the first to the last, stopping early at a branch.
  int CountEdgesToEnd() const;
  int CountEdgesAt(const CVertex* vertex, const CEdge* excluded) const;
  /// Whether the point is the curve's midpoint or one of its quadrant points.
  bool IsCharacteristicPoint(const CPoint3d& point) const;

  // Changing chains

  /// Finds both ends again by walking from an edge of the curve, then refits.
  void ResetEndsFrom(CEdge* edge);
  /// For the curve repair after loading: finds the ends of the chain through `edge`, and sets the count, and the
  /// parent when there is none, when the chain has `expected_count` edges. Gives that number, or 0 when the chain has
  /// another length.
  int RebuildEndsFromChain(CEdge* edge, int expected_count);
  /// A third edge is about to meet `vertex`, which lies inside the chain between `first` and `second`: a marked full
  /// circle restarts there, any other chain is cut in two.
  void SplitAtVertex(CVertex* vertex, CEdge* first, CEdge* second);
  /// Re-forms a curve whose edges no longer make one simple chain into new plain curves, which are appended to
  /// `curves`. False when the chain was simple.
  bool SplitIntoChains(std::vector<CCurve*>& curves);
  /// Splits at `vertex`, where `first` and `second` meet, with neither edge leaving the vertex for good.
  void SplitBetween(CVertex* vertex, CEdge* first, CEdge* second);
  /// Every edge of this curve in the component, its nested components and its definitions leaves the curve.
  void DetachEdgesIn(CComponent* component);
  /// The edges leave the curve and stay as free edges; the curve erases itself.
  void Dissolve();
  /// An arc curve in place of this curve when all its vertices lie on one circle, else this curve.
  CCurve* ConvertToArcCurve();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

  /// The vertex at which the edge begins along the curve, and the one at which it ends.
  CVertex* StartAlongCurve(const CEdge* edge) const;
  CVertex* EndAlongCurve(const CEdge* edge) const;
  /// The vertex positions in chain order.
  std::vector<CPoint3d> GetPointPositions() const;
  /// For a new curve: sets the flag without recording a change.
  void PutFlag(bool flag) { flag_ = flag; }

 private:
  bool HasBadJunction(const CVertex* vertex) const;

  CEdge* first_edge_ = nullptr;
  CEdge* last_edge_ = nullptr;
  int32_t reference_count_ = 0;
  bool flag_ = false;
};
