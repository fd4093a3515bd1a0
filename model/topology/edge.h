#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/drawing_element.h"
#include "model/topology/line_provider.h"

class CEnumEdgeUse;
class CEnumFace;
class CEnumLoop;
enum class CurveDirection : int32_t;

/// A straight segment between two vertices, each of which lists it once. It may belong to one curve, which counts a
/// reference for each of its edges, and it is the centre of a radial ring of edge uses, one for each loop side that
/// runs along it. The ring keeps the order in which uses joined it.
///
/// The editing operations keep vertex lists, rings, loops and curves consistent, record every entity before they
/// change it, and tell the entities attached to what they change through ReferenceEvent.
class CEdge : public CDrawingElement, public ILineProvider {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CEdge();
  /// Adds itself to each vertex that is not null, start first. `split_curves` splits a curve that runs through one.
  CEdge(CVertex* start, CVertex* end, bool split_curves);
  /// The same vertex, curve and use pointers as they are: nothing is told. For undo snapshots and the copier.
  CEdge(const CEdge& other);
  ~CEdge() override;

  /// Explodes its curve, leaves its vertices (erasing those left without edges), erases its uses, and ends as a
  /// drawing element.
  void Erase() override;
  /// Transforms nothing itself, since the vertices carry the geometry; empties the bounds of the faces around it.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kEdge; }
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  bool CanUseSelectionColors() const override { return false; }

  // Drawing and picking

  /// Draws the plain pass, and the styled one when the view styles edges and an edge effect is on.
  void Draw(ITavikView& view) override;
  /// Draws for one pass: bit 0 the plain lines, bit 1 the styled ones. An edge used by a face is left out when only
  /// free edges are shown.
  void DrawEdge(ITavikView& view, int32_t mode);
  /// Also needs both vertices. A selected edge is displayed; otherwise, in the shaded modes, edges are off unless
  /// they or the silhouettes are shown.
  bool IsDisplayed(ITavikView* view) const override;
  /// The view does not exclude it, its layer is shown and both vertices are set.
  bool IsVisibleInView(ITavikView& view) const;
  /// By the edge colour mode: the foreground colour, the view's colour for its direction, or the element's colour.
  CColor GetDrawColor(ITavikView& view) const override;
  /// A soft edge that is neither selected nor an outline cannot be picked while hidden geometry is not drawn.
  int Pick(IPickHelper& pick) override;
  /// Both distances are those of the point of the pick ray nearest the edge's line.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// The point of the segment nearest the ray, when it lies on the ray within the tolerance.
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  /// Whether the edge outlines what the view sees: it bounds fewer than two faces, or the faces on it are all seen
  /// from the same class of side.
  bool IsProfileEdge(ITavikView& view) const;
  bool IsSilhouetteFor(const CVector3d& direction) const;
  /// The start position and the unit direction to the end; the origin and +z when a vertex is missing.
  void GetLine(CPoint3d& point, CVector3d& direction) const override;

  // Vertices

  CVertex* GetStartVertex() const { return start_; }
  CVertex* GetEndVertex() const { return end_; }
  /// The end vertex when `vertex` is the start, else the start.
  CVertex* GetOtherVertex(const CVertex* vertex) const { return vertex == start_ ? end_ : start_; }
  CVertex* GetVertexByFlag(bool end) const { return end ? end_ : start_; }
  CVertex* GetOppositeVertexByFlag(bool end) const { return end ? start_ : end_; }
  bool UsesVertex(const CVertex* vertex) const { return vertex == start_ || vertex == end_; }
  /// This edge's start when it ends the other edge, else its end when that does; null when they share none.
  CVertex* GetCommonVertex(const CEdge* other) const;
  /// These leave the old vertex, erasing it when it has no edges left, and join the new one, which may be null.
  void SetStartVertex(CVertex* vertex, bool split_curves);
  void SetEndVertex(CVertex* vertex, bool split_curves);
  /// False when the old vertex is neither end.
  bool ReplaceVertex(CVertex* old_vertex, CVertex* new_vertex);
  /// Forgets the vertex at either end, recording nothing: for a vertex that is being erased.
  void ClearVertex(const CVertex* vertex);
  /// 0 when a vertex is missing.
  double GetLength() const;
  CPoint3d GetMidpoint() const;
  bool IsPointOnEdge(const CPoint3d& point) const;
  /// The direction in which the edge leaves the point: along an arc's tangent for an edge of a circular arc curve.
  CVector3d GetDirectionFrom(const CPoint3d& point) const;
  /// Whether the edge has no curve and one end where no other edge meets it.
  bool CanSetLength() const;
  /// Moves the free end, the end vertex when both are free, to the distance from the other. Gives the end vertex,
  /// whichever moved; null when no end is free.
  CVertex* SetLength(double length);

  // The curve

  CCurve* GetCurve() const { return curve_; }
  /// Records the change and tells the referrers; a new curve counts one more reference and takes the edge's parent.
  /// The old curve keeps its count: the caller releases it.
  void SetCurve(CCurve* curve);
  /// Sets no curve and releases the former one, unless it is erased already.
  void ReleaseCurve();
  /// Asks the curve once, then remembers.
  CurveDirection GetCurveDirection() const;
  /// Forgets the remembered direction, recording nothing.
  void ClearCurveDirection();
  bool IsReversedInCurve() const;
  /// The curve when it is a circular arc curve.
  CArcCurve* GetArcCurve() const;
  CEdge* GetCurveFirstEdge() const;
  CEdge* GetCurveLastEdge() const;
  bool IsFirstInCurve() const;
  bool IsLastInCurve() const;
  /// Appends the curve's edges in chain order, and gives their number; 0 without a curve.
  int GetCurveEdges(std::vector<CEdge*>& edges) const;
  /// Marks a curve to be measured by its edges.
  void SetCurveFlag();
  /// The snap point of the curve on this edge: 1 for an open curve's midpoint, 2 to 5 for quadrant point 0 to 3 of a
  /// closed one, 0 for none.
  int GetCurveSnapPoint(CPoint3d& point) const;
  /// Every edge of the curve leaves it, and the curve ends with its last reference.
  void ExplodeCurve();
  /// Leaves the curve, recording the change and telling the referrers. The curve's count is left to the caller.
  void LeaveCurve();

  // The radial ring and the faces

  CEdgeUse* GetFirstUse() const { return first_use_; }
  int GetUseCount() const;
  bool HasUses() const { return first_use_ != nullptr; }
  /// Records the change.
  void SetFirstUse(CEdgeUse* use);
  /// The first use from the first use on, in ring order, in the loop or the face.
  CEdgeUse* FindUseInLoop(const CLoop* loop) const;
  CEdgeUse* FindUseInFace(const CFace* face) const;
  CLoop* FindLoopInFace(const CFace* face) const;
  bool UsesLoop(const CLoop* loop) const { return FindUseInLoop(loop) != nullptr; }
  bool BoundsFace(const CFace* face) const { return FindUseInFace(face) != nullptr; }
  bool IsFirstUseInFace(const CFace* face) const;
  /// The first face of this edge, in ring order, that the other edge also bounds.
  CFace* FindCommonFace(const CEdge* other) const;
  /// The first use always counts, then each other use whose face lies in the plane, in either orientation.
  int CountUsesOnPlane(const CPlane3d& plane) const;
  /// The loop of the first use, in ring order, that is not an outer loop.
  CLoop* FindInnerLoop() const;
  /// Removes and erases the inner loops that run along the edge.
  void RemoveInnerLoops();
  /// Erases uses until the ring is empty.
  void EraseUses();

  /// Each of these belongs to the caller.
  std::unique_ptr<CEnumEdgeUse> NewEdgeUseEnumerator() const;
  std::unique_ptr<CEnumLoop> NewLoopEnumerator() const;
  std::unique_ptr<CEnumFace> NewFaceEnumerator() const;

  // Flags

  /// False when options are given and do not show soft edges; else the element's soft flag.
  bool IsSoft(const CRenderingOptions* options = nullptr) const;
  bool IsSmooth(const CRenderingOptions* options = nullptr) const;

  // Editing

  /// Cuts the edge at a vertex that is not one of its ends: this edge ends there, and the new edge, which runs on to
  /// the old end, joins the parent component and every loop beside this one. An edge that already joins the vertex to
  /// either end is absorbed into the half beside it and erased.
  CEdge* SplitAt(CVertex* vertex);
  /// Takes over the uses, curve place and visibility of another edge between the same two vertices, either way
  /// round, then divides or joins the loops of any face that now runs along this edge twice. The other edge is left,
  /// without uses, to the caller.
  void MergeCoincident(CEdge* other, CComponent* component);
  /// Erases the edge, merging the two coplanar faces on it into one, or dividing the loop that runs along it both
  /// ways; the other faces on it go. An edge that a face on a hidden layer needs stays, takes that layer, and the
  /// result is false. Else the result is that of taking the edge out of the component.
  bool EraseMergingFaces(CComponent* component, bool check_orientation, bool heal);
  /// EraseMergingFaces() with the orientation check and healing.
  bool EraseFromComponent(CComponent* component) override;
  /// Cuts the edge at a vertex strictly inside the segment, within the tolerance: this edge ends at the vertex, and the
  /// new edge, which runs on to the old end and is given to every loop beside this one, is returned. Null when the
  /// vertex is not inside. The new edge is not added to any component.
  CEdge* SplitAtPoint(CVertex* vertex);
  /// Cuts the edge into `count` equal parts, appending the new ones to `edges` when it is given. The edge of a circular
  /// arc curve rebuilds the whole arc into `count` arcs, and only when it is the curve's last edge.
  void Divide(int count, std::vector<CEdge*>* edges);
  /// Takes over the other edge, which continues this one through `vertex` (found when null), and erases it. False when
  /// the vertex has other edges, the edges belong to one curve, or to arcs of different circles.
  bool MergeCollinear(CEdge* other, CVertex* vertex, CComponent* component, bool heal);
  /// Two faces that the edge separates and that can become one, the one to keep first; or one face twice whose loop
  /// runs along the edge both ways. `check_orientation` refuses faces that face apart across the edge.
  bool FindMergeableFaces(CFace*& first, CFace*& second, bool check_orientation) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  /// The vertices and the curve.
  bool VisitDependents(DependentsWalk& walk) override;
  /// The curve follows the edge into its new parent.
  void OnParentSet(CEntity* parent) override;

 private:
  void InvalidateFaceBounds() const;
  void DrawEdgeLine(ITavikView& view, CPoint3d start, CPoint3d end, int32_t mode);
  /// The styled pass's choice of width and style, the ends extended; false when the edge is not drawn.
  bool ChooseStyledLine(ITavikView& view, CPoint3d& start, CPoint3d& end, double& width, int& style) const;
  void DrawEdgeSegment(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width, int style,
                       bool highlight, bool locked, bool in_selected_instance);
  void DrawStrokes(ITavikView& view, double width) const;
  void DrawEdgeEffects(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width);
  void DrawJitteredLine(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width);
  /// Moves each end that meets another edge at a corner outwards by the line extension.
  void ExtendEndpoints(ITavikView& view, CPoint3d& start, CPoint3d& end) const;
  /// One pass of MergeCoincident()'s repair of the faces that run along this edge twice; false when none does, or the
  /// edge has been erased.
  bool RepairFacesUsingTwice(CComponent* component);
  /// Leaves the vertex, erasing it when it has no edges left.
  void LeaveVertex(CVertex* vertex);
  void DivideStraight(int count, std::vector<CEdge*>* edges);
  void DivideArc(int count, std::vector<CEdge*>* edges);
  /// Erases an edge that no loop runs along: it leaves its curve and its vertices, which are healed, and then the
  /// component. The result is that of taking it out of the component.
  bool EraseWithoutFaces(CComponent* component, bool heal);
  void CheckVertices(ValidityCheck& check);
  bool CheckTopology(ValidityCheck& check);
  void CheckUses(ValidityCheck& check);

  CVertex* start_ = nullptr;
  CVertex* end_ = nullptr;
  CCurve* curve_ = nullptr;
  mutable CurveDirection curve_direction_{};
  CEdgeUse* first_use_ = nullptr;
};

/// Whether one plane fits the vertices of the outer loops of both faces.
bool AreFacesCoplanar(const CFace* first, const CFace* second);
