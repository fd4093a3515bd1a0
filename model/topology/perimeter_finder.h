#pragma once

#include <vector>

#include "model/base_types.h"
#include "quillo/utils/hash_tables.h"

class CComponent;
class CComponentInstance;
class CEdge;
class CEntity;
class CFace;
class CVertex;

/// The faces that the edges of a component lying in its glue plane enclose: what a component that cuts openings cuts
/// into the face it is glued to. The finder works on copies of those edges and builds faces of its own from them,
/// each with its outer loop only and facing against the glue plane's normal, so the component itself is untouched.
/// It also keeps the instances inside that lie in the same glue plane and cut openings themselves.
class CPerimeterFinder {
 public:
  CPerimeterFinder() = default;
  CPerimeterFinder(const CPerimeterFinder&) = delete;
  CPerimeterFinder& operator=(const CPerimeterFinder&) = delete;
  /// Erases the copies with recording suspended.
  virtual ~CPerimeterFinder();

  /// Forgets what was found, then finds the perimeter in the glue plane of the frame: its XY plane.
  void Find(const CComponent& component, const CTransformation& edit_transformation);

  int GetFaceCount() const { return static_cast<int>(faces_.size()); }
  /// Null for an entry that is gone.
  CFace* GetFace(int index) const;
  int GetFaceEdgeUseCount(int index) const;
  /// The corners of face i's outer loop in ring order, each carried by the transformation.
  void GetFacePoints(int index, std::vector<CPoint3d>& points, const CTransformation& transformation) const;
  int GetInstanceCount() const { return static_cast<int>(instances_.size()); }
  CComponentInstance* GetInstance(int index) const { return instances_[static_cast<size_t>(index)]; }
  /// The faces found here and, through the recorded instances, in the perimeters of their definitions.
  int GetTotalFaceCount() const;
  int GetEdgeCount() const { return static_cast<int>(edges_.size()); }
  CEdge* GetEdge(int index) const;
  /// The component's edge that the copy was made from, or null.
  CEdge* GetSourceEdge(const CEdge* copy) const;
  /// -1 when absent.
  int FindEdgeIndex(const CEntity* edge) const;
  int FindFaceIndex(const CEntity* face) const;
  /// These erase an entity of the finder and leave its entry null.
  void RemoveEdge(CEdge* edge);
  void RemoveFace(CFace* face);
  /// Erases every copy and forgets the instances and the sources.
  void Clear();

 private:
  void CollectInPlane(const CComponent& component, const CPlane3d& plane);
  void AddEdgeCopy(CEdge* edge, utils::FlatHashMap<const CVertex*, CVertex*>& copies);
  void BuildPerimeter(const CPlane3d& plane);
  void SortEdgesByMidpoint();
  void RemoveDanglingChain(CVertex* vertex);
  void FindFacesOfUnusedEdges(const CPlane3d& plane);
  void JoinAcrossSeams();
  void RemoveNestedFaces();
  void EraseUnusedEdges();
  void Compact();

  std::vector<CEntity*> edges_;
  std::vector<CEntity*> faces_;
  std::vector<CComponentInstance*> instances_;
  utils::FlatHashMap<const CEdge*, CEdge*> source_edges_;
};

/// The glue plane of a frame: its XY plane, facing along its z axis.
CPlane3d GluePlaneOf(const CTransformation& frame);
