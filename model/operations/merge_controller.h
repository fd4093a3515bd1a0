#pragma once

#include <cstdint>
#include <vector>

#include "model/entity/db_listener.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/ordered_set.h"
#include "quillo/geometry/bounding_box3d.h"

class CComponent;
class CComponentInstance;
class CDrawingElement;
class CEdge;
class CEdgeUse;
class CFace;
class COctree;
class CUndoManager;
class CVertex;
class IProgressReporter;

/// Posted when a merge found faces that will not show, with a HiddenMergeWarning.
inline constexpr char kWarnHiddenMerged[] = "Warn Hidden Merged";

struct HiddenMergeWarning {
  uint8_t face_hidden = 0;
  uint8_t layer_hidden = 0;
};

/// Makes new geometry one boundary representation with the geometry of a component that it lies against: vertices at
/// one place become one, edges are split where vertices lie on them or where they cross, edges between the same two
/// vertices become one, faces that coincide become one, curves are cut where other edges meet them, faces are found
/// for the new edges, and instances that stand on a face are glued to it. It serves one merge, inside the caller's
/// undo operation. Its sets watch the erasure signal, so whatever the merge erases leaves them, with recording on or
/// off; the new set is the caller's, and ends holding the new geometry as merged.
class CMergeController : public CDBListener {
 public:
  /// Registers with the current undo manager.
  CMergeController(CComponent* component, CEntitySet* new_set);
  CMergeController(const CMergeController&) = delete;
  CMergeController& operator=(const CMergeController&) = delete;
  ~CMergeController() override;

  /// True when faces were found or cut into others, a vertex was merged, or an instance was glued. The excluded
  /// entity is never a glue target.
  bool Merge(bool glue, bool free_faces, bool intersect, CEntity* excluded);
  /// The collection, the vertex merge with vertices moved onto the edges they split, the edge clean-up, the curve
  /// split and the plane refit; no crossings, faces or gluing.
  bool MergeVerticesOnly();

  /// Faces found for new edges also join the new set.
  void SetAddFoundFaces(bool add) { add_found_faces_ = add; }
  void SetFindFaces(bool find) { find_faces_ = find; }
  /// A cancelled reporter ends the merge by throwing the integer -1.
  void SetProgress(IProgressReporter* reporter, double scale);
  /// The caller's lists, in which erased entities become null while the merge runs.
  void SetWorkVectors(std::vector<CEdge*>* edges, std::vector<CFace*>* faces);
  int GetEmbeddedFaceCount() const { return embedded_faces_; }

  void OnEntityErased(CEntity* entity) override;
  void OnModelEvent(CBrixelonModel* model) override;

  /// The face or instance on which the instance stands: the bottom centre of its definition (with `centre`, else the
  /// bottom minimum corner) lies on it in the instance's glue plane. Null when none; paths that begin with an
  /// excluded entity do not count.
  static CEntity* FindGlueTarget(CComponentInstance* instance, const CComponent* component, const CEntitySet& excluded,
                                 bool centre);
  /// The faces that every one of the edges bounds; gives their number.
  static int FindFacesCommonToEdges(int count, CEdge* const* edges, std::vector<CFace*>& faces);

 private:
  void Watch(CEntity* entity);
  void Forget(CEntity* entity);
  void AddToNewSet(CEntity* entity);
  void CollectNewBounds();
  void CollectNearby();
  void IntersectNewEdges();
  bool MergeCoincidentVertices(bool project);
  bool SplitEdgesAtVertices(const COctree& octree, bool project);
  void CleanUpEdges();
  void EraseDegenerateEdge(CEdge* edge);
  void AbsorbCoincidentEdge(CEdge* edge);
  void SplitCurvesAtJunctions();
  void RefitFacesAtMergedVertices();
  void ResolveCoincidentFaces(CEdge* edge);
  /// Makes one face of two coincident faces along the edge, uses i and j of `uses`; a use that goes is nulled.
  void ResolveCoincidentPair(std::vector<CEdgeUse*>& uses, size_t i, size_t j);
  void CleanUpFaces();
  bool FindNewFaces(bool free_faces);
  bool GlueInstances(const std::vector<CComponentInstance*>& instances, CEntity* excluded);
  void BeginProgress(double percent, int count);
  void StepProgress();
  std::vector<CEdge*> EdgesOfNewSet() const;
  bool HasMergedVertices() const { return !merged_vertices_.IsEmpty(); }

  bool add_found_faces_ = false;
  bool find_faces_ = true;
  CComponent* component_;
  CEntitySet* new_set_;
  CBoundingBox3d new_bounds_;
  OrderedSet<CEntity*> nearby_;
  CBoundingBox3d nearby_bounds_;
  OrderedSet<CEntity*> kept_vertices_;
  OrderedSet<CEntity*> merged_vertices_;
  OrderedSet<CEntity*> touched_edges_;
  std::vector<CEdge*> edge_work_list_;
  int embedded_faces_ = 0;
  std::vector<CEdge*>* work_edges_ = nullptr;
  std::vector<CFace*>* work_faces_ = nullptr;
  IProgressReporter* progress_ = nullptr;
  double progress_scale_ = 1.0;
  /// Vertices made at crossings, which the merge erases when no edge took them up.
  std::vector<CVertex*> crossing_vertices_;
  CUndoManager* manager_;
  ErasureWatcher watcher_{[this](CEntity* entity) { Forget(entity); }};
};
