#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "model/entity/drawing_element.h"
#include "model/topology/short_array.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/plane3d.h"

class CEnumEdge;
class CEnumEdgeUse;
class CEnumLoop;
class CEnumOpeningLoop;
class CEnumVertex;
class CSectionPlaneStack;
class PlaneLoopClipper;

/// How a texture lies on one side of a face: u and v are the two planes evaluated at a point, then carried by the
/// matrix when there is a placement.
struct TextureMapping {
  /// (u, v, q) of the point.
  CPoint3d MapPoint(const CPoint3d& point) const;

  bool has_placement = false;
  bool projective = false;
  geometry::CMatrix3d matrix;
  CPlane3d u_plane;
  CPlane3d v_plane;
};

/// A bounded piece of a plane: one outer loop and any number of holes, which the face owns, and a material for each
/// side. The normal (a, b, c) of the plane points to the front, about which the outer loop runs counter-clockwise.
class CFace : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// A loop count that a record may give; a larger one is bad data.
  static constexpr uint32_t kMaxStoredLoopCount = 99999;

  /// The plane z = 0, facing up, and no loops.
  CFace() = default;
  /// For undo snapshots: the same loops, whose face is not changed, and the back material without a further use.
  CFace(const CFace& other);
  /// The loop becomes loop 0. When it runs clockwise about the plane's normal the plane is reversed.
  CFace(const CPlane3d& plane, CLoop* outer);
  /// A new outer loop from edges in ring order, counter-clockwise about the plane's normal.
  CFace(int count, CEdge** edges, const CPlane3d& plane);
  /// The loops are left alone: Erase() ends them.
  ~CFace() override = default;

  /// Releases both materials and erases the loops.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CFace>(*this); }
  /// The loops' face pointers stay: each loop's own snapshot restores them.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kFace; }

  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  /// The cached box of the outer loop.
  CBoundingBox3d GetBounds() const override;
  bool PassesGeomFilter(IGeomFilter& filter) const override;
  /// In render mode 0 only a selected face is displayed.
  bool IsDisplayed(ITavikView* view) const override;
  /// Where the ray meets the plane, when that point lies in the face or on its boundary; the path stays as it is.
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  bool EraseFromComponent(CComponent* component) override;
  void CopyDisplayProperties(const CDrawingElement& other) override;

  // Drawing

  /// Where a side's material comes from.
  enum class SideMaterialKind : int32_t { kNone = 0, kOwn = 1, kLayer = 3, kView = 4 };

  /// Sets the side up, sends the polygon, and puts the state back; a selected face is then overlaid.
  void Draw(ITavikView& view) override;
  /// The material of a side (front when `front`): none in monochrome, the layer's when colouring by layer, else the
  /// side's own or the one the view inherits. The view's filter has the last word.
  virtual CMaterial* GetSideMaterial(ITavikView& view, bool front, SideMaterialKind* kind) const;
  /// The colour of a side with its alpha, as GetSideMaterialAndColor() but for half transparency in place of the
  /// transparency level.
  virtual CColor GetSideColor(ITavikView& view, bool front) const;
  CMaterial* GetSideMaterialAndColor(ITavikView& view, bool front, SideMaterialKind& kind, CColor& color) const;
  /// The material of the side the view sees.
  CMaterial* GetEffectiveMaterial(ITavikView& view) const override;
  /// The colour of the side the view sees.
  CColor GetDrawColor(ITavikView& view) const override;
  bool IsDrawnTransparent(ITavikView& view, bool front) const;
  bool HasTranslucentTexture(ITavikView& view, bool front) const;
  /// The side's own material has a texture object.
  bool HasSideTexture(bool front) const;
  bool CanCullBackFaces(ITavikView& view) const;
  /// The switch that lets back faces be culled; off until a host sets it.
  static bool IsCullingBackFaces();
  static void SetCullingBackFaces(bool on);
  bool UsesSmoothNormals(ITavikView& view) const;
  /// Sends the polygon: clipped by the section planes, as one convex primitive, or tessellated.
  void DrawGeometry(ITavikView& view, bool front);
  /// DrawGeometry() for a displayed face with loops whose plane the section planes do not hide.
  void DrawGeometryIfVisible(ITavikView& view, bool front);
  /// The side's material and colour and its draw state; the flags for RestoreDrawState().
  int32_t PrepareSideDrawing(ITavikView& view, bool front, CMaterial*& material) const;
  /// Undoes what the flags of a set-up say was changed.
  static void RestoreDrawState(IDrawingHelper& helper, int32_t flags, CMaterial* material);
  /// Sends the parts that a clipper kept, the first part's points in reverse order when `reversed`.
  static void DrawClippedPolygons(IDrawingHelper& helper, const PlaneLoopClipper& clipper, bool reversed);
  /// A point pick hits the inside, else a vertex or an edge; an area pick needs every corner of the outline, as the
  /// section planes leave it. 2 when the planes hide what would be picked.
  int Pick(IPickHelper& pick) override;
  /// The depth range, along the pick ray, of the part of the face inside the view's corners.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;

  // The plane and the back side

  const CPlane3d& GetPlane() const { return plane_; }
  CUnitVector3d GetNormal() const;
  void SetPlane(const CPlane3d& plane);
  /// Reverses the plane only.
  void FlipPlane();
  CMaterial* GetBackMaterial() const { return back_material_; }
  void SetBackMaterial(CMaterial* material);
  /// Both sides.
  void RepaintRead(const CMaterial& read, CMaterial& by) override;
  /// 1 when the normal is mostly along x, 2 when along y, else 0: the axis that CLoop::ClassifyPoint takes.
  int GetDominantAxis() const;
  /// Fits a plane to the outer loop. With `store` the face takes it, turned so that the outer loop runs
  /// counter-clockwise. The fitted plane, before that turn, goes to `plane` when given; false when the fit fails.
  bool ComputePlaneFromOuterLoop(CPlane3d* plane, bool store);
  /// Empties the cached box, which the next GetBounds() fills.
  void InvalidateBounds() { bounds_.SetEmpty(); }

  // Loops

  int GetLoopCount() const { return loops_.GetCount(); }
  /// Null outside the array.
  CLoop* GetLoop(int index) const;
  CLoop* GetOuterLoop() const { return GetLoop(0); }
  bool HasLoop(const CLoop* loop) const;
  /// Makes the loop loop 0. The loop it replaces loses this face and is no longer held; without loops it is
  /// appended.
  void SetOuterLoop(CLoop* loop);
  /// Erases every loop but the outer one.
  void RemoveInnerLoops();
  /// Takes the loop out of the array, then erases it or else clears its face.
  void RemoveLoop(CLoop* loop, bool erase);
  /// Appends a loop that already names this face, as a record or an edit does.
  void AppendLoop(CLoop* loop);
  int GetEdgeUseCount() const;
  CPoint3d GetOuterLoopStartPoint() const;
  /// CLoop::RemoveRepeatedEdges() on every loop; the last loop's answer.
  bool RemoveRepeatedEdges();

  // Enumerators, each belonging to the caller

  std::unique_ptr<CEnumLoop> NewLoopEnumerator() const;
  std::unique_ptr<CEnumEdgeUse> NewEdgeUseEnumerator() const;
  std::unique_ptr<CEnumEdge> NewEdgeEnumerator() const;
  std::unique_ptr<CEnumVertex> NewVertexEnumerator() const;
  /// The loops of the openings that glued components cut into the face; the view, when given, decides what is
  /// displayed.
  std::unique_ptr<CEnumOpeningLoop> NewOpeningLoopEnumerator(ITavikView* view = nullptr) const;

  // Geometric queries

  /// A PointInFace code: the outer loop's, then the holes', then, unless `ignore_openings`, the openings' (a point
  /// inside an opening is outside the face).
  int ClassifyPoint(const CPoint3d& point, double tolerance, bool ignore_openings = false) const;
  /// The outer loop less the holes and the openings; in the coordinates that the transformation gives, when one is
  /// given.
  double GetArea(const CTransformation* transformation = nullptr) const;
  /// Whether the face lies in the plane, which is the face's own when null. A triangle must also wind counter-
  /// clockwise about it.
  bool IsPlanar(const CPlane3d* plane = nullptr) const;
  /// Whether every vertex lies on the face's plane, within the tolerance; with a transformation, whether they would
  /// once it carried the face, its plane and its vertices.
  bool AreVerticesOnPlane(const CTransformation* transformation = nullptr) const;
  CEdge* FindCommonEdge(const CFace* other) const;
  /// The smoothed normal at the use when the parent component has them, else the face's normal.
  CVector3d GetVertexNormal(const CEdgeUse* use) const;
  /// From the line's start to the vertex, or to the point of the edge's line nearest the line. -1 for anything else.
  double GetDistanceToElement(const CLine3d& line, const CEntity* element) const;
  double GetMaxDistanceFromLine(const CEdge* edge) const;
  /// A loop of another face against this face: 0 when empty, 1 inside, 16 outside, 32 off the plane, 64 crossing.
  int ClassifyLoop(const CLoop* loop, bool outer_only, const CTransformation* transformation = nullptr) const;
  /// The hole of another face in this plane that has this face's outer boundary, or null.
  CLoop* FindMatchingInnerLoops() const;
  /// Loops that lie outside the outer loop (only with `test_outside`), inside a hole, or on a hole's outline.
  void FindLoopPlacementProblems(std::vector<CLoop*>& outside, std::vector<CLoop*>& in_hole,
                                 std::vector<CLoop*>& coincident, bool test_outside) const;
  bool HasLoopWithRepeatedVertex() const;
  /// Whether a soft edge of the face is shared with another face, unless hidden geometry is shown.
  bool HasSoftSharedEdge() const;
  /// Inserts this face and the faces joined to it, depth first through soft edges between two faces, into the set.
  /// Its size.
  int CollectSmoothSurface(CEntitySet& set);
  /// The parameters, in increasing order, that bound the intervals of a line in the face's plane that lie in the face:
  /// each two make one. The line is its origin and direction. False when it misses.
  bool IntersectLineParameters(const CLine3d& line, std::vector<double>& parameters) const;
  /// Whether the view sees the front of the face, which lies inside the instances of the path when one is given.
  bool IsFrontFacing(ITavikView& view, const CInstancePath* path = nullptr) const;
  /// The front side when `front`.
  void GetTextureMapping(bool front, TextureMapping& mapping) const;

  // Editing. Faces made here belong to no component until the caller adds them.

  /// Carries the plane and the texture placements; a mirroring turns the loops round. The vertices move by their own
  /// operation.
  void ApplyTransform(const CTransformation& transformation) override;
  /// Turns the face over: the plane, the flip bit and every loop. The referrers hear kReversed.
  void Reverse();
  /// Makes the loop a hole, clockwise about the normal. A loop of another face is copied, that face turned to this
  /// normal when it faces otherwise, and it takes this face's display properties and the glued components that lie on
  /// it. The new loop count.
  int AddInnerLoop(CLoop* loop);
  /// Replaces the face, in the component, by planar triangles: a ring of two convex loops alike by pairs across, a
  /// convex face by a fan from the fan vertex (or the corner nearest to it), anything else by its tessellation. The
  /// faces and edges made go into the lists; the diagonals are hidden. With `keep_glued` the glued components move to
  /// the triangle under them and openings are not cut out. False, with nothing changed, for a triangle, a face without
  /// loops and a face that tessellates into one polygon.
  bool SplitIntoTriangles(CComponent* component, CVertex* fan, std::vector<CFace*>& faces, std::vector<CEdge*>& edges,
                          bool keep_glued);
  /// Cuts off the part of the loop beyond a path of edges between two of its vertices, as a new face with this face's
  /// display properties, to which the holes and glued components on it move. The referrers hear kSplit. Null, with
  /// nothing changed, when the path does not split the loop.
  CFace* SplitWithLoop(int count, CEdge** edges, CLoop* loop);
  /// Divides the loop that runs along the edge twice. A new outer ring becomes a new face with this face's display
  /// properties, a new inner one a hole. The new loop, or null.
  CLoop* SplitAtEdge(CEdge* edge);
  /// Absorbs the neighbour across the edge: its area, holes, relationships, and its materials and layer where it is
  /// the larger. The other face keeps its emptied loop and is the caller's to erase; its referrers hear kMerged.
  void MergeWith(CFace* other, CEdge* shared);
  /// Joins the loops of the two uses across their edge, an outer loop surviving, and erases the other. The survivor.
  CLoop* MergeLoopsAcrossEdge(CEdgeUse* use, CEdgeUse* other_use);
  /// Joins two loops through edges from vertex a and vertex b, an outer loop surviving, and erases the other.
  bool JoinLoops(CVertex* vertex_a, CEdge* edge_a, CLoop* loop_a, CVertex* vertex_b, CEdge* edge_b, CLoop* loop_b);
  /// Joins every two loops that share an edge, divides a loop that then runs along an edge twice, and tidies.
  void MergeTouchingLoops();
  /// Erases holes outside the outer loop or inside another hole.
  void RemoveMisplacedLoops();
  /// Erases the holes that the validity check finds redundant: those inside another hole or repeating a hole's
  /// outline. Holes outside the outer loop stay, as they do for that check.
  void RemoveRedundantLoops();
  /// Hands the holes that lie outside this face's outer loop to the other face, unturned.
  void MoveOutsideLoopsTo(CFace* other);
  /// Hands the glued components that now lie on the other face to it.
  void ReassignGluedComponents(CFace* other);
  /// Takes the other's material on each side that has one, when this face is the smaller.
  void TakeMaterialsFrom(CFace* other);
  /// Takes the other's layer unless it is the default one, when this face has the default layer or is the smaller.
  void TakeLayerFrom(CFace* other);
  /// Copies one side's texture placement, giving the target texture coordinates when it has none.
  static void CopyTexturePlacement(CFace* target, const CFace* source, bool front);
  /// Every relationship of the other face names this face instead.
  void ReplaceInRelationshipsOf(CFace* other);
  /// Marks this face visited and turns each unvisited neighbour to run against it, pushing them.
  void OrientAdjacentFaces(std::vector<CFace*>& stack);
  /// Turns every face joined to this one, through edges, to run consistently with it.
  void OrientConnectedFaces();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  void LoadLoops(CArchive& archive);
  void LoadMaterials(CArchive& archive, int32_t schema);
  void ShareTransparentMaterialOfOldFile();
  void CheckOuterLoop(ValidityCheck& check);
  void CheckLoops(ValidityCheck& check, std::vector<CLoop*>& to_remove);
  void CheckLoopPlacement(ValidityCheck& check, std::vector<CLoop*>& to_remove);
  void RemoveListedLoops(ValidityCheck& check, const std::vector<CLoop*>& to_remove);
  void CheckBackMaterial(ValidityCheck& check);
  void CheckPlane(ValidityCheck& check);
  void FillBounds() const;
  CColor ComputeSideColor(ITavikView& view, bool front, const CMaterial* material, double model_alpha) const;
  int32_t SetUpDrawState(ITavikView& view, bool front, CMaterial* material, CColor color) const;
  int32_t SetUpTexturedState(ITavikView& view, bool front, CMaterial* material) const;
  /// Whether a matrix was pushed for the side's placement.
  bool SetTextureMatrix(IDrawingHelper& helper, bool front, CMaterial& material) const;
  void DrawSelectionOverlay(ITavikView& view);
  int PickByArea(IPickHelper& pick);
  int PickInterior(IPickHelper& pick);
  int PickBoundary(IPickHelper& pick);
  int PickClippedBoundary(IPickHelper& pick, const CSectionPlaneStack& stack, const PlaneLoopClipper& clipper);
  /// The first vertex at the point, else the first edge through it, else the face.
  CEntity* FindBoundaryPartAt(const CPoint3d& point);
  /// False when the planes leave the face uncut; otherwise what is left of it is drawn.
  bool DrawClippedBySections(ITavikView& view, const CSectionPlaneStack& stack);
  void SettleSplitLoop(CLoop* survivor, CLoop* split);
  void TakeOutLoop(CLoop* loop);
  /// Erases the holes that the validity check finds redundant, or else those that RemoveMisplacedLoops() names.
  void EraseLoopsOutOfPlace(bool redundant);

  CPlane3d plane_;
  CShortArray<CLoop> loops_;
  CMaterial* back_material_ = nullptr;
  mutable CBoundingBox3d bounds_;
};
