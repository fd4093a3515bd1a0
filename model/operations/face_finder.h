#pragma once

#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "model/entity/db_listener.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"

class CComponent;
class CEdge;
class CEdgeUse;
class CFace;
class CLoop;
class CVertex;
class IEntityIterator;

/// One step of a walked path: an edge, the way it is walked, and the uses of it in faces of the walk's plane on
/// either side of the path.
struct FaceFinderStep {
  CEdge* edge = nullptr;
  bool reversed = false;
  CEdgeUse* loop_side_use = nullptr;
  CEdgeUse* other_side_use = nullptr;
};

/// Makes faces out of edges. For an edge just drawn it splits the faces that the edge crosses, joins the loops it
/// connects, and closes the planar loops through it into faces, each oriented against its neighbours and cut into the
/// coplanar faces around or inside it. The faces it makes go to the caller, who adds them to a component.
class CFaceFinder : public CDBListener {
 public:
  /// Embeds into the faces of the component, the current model's root component when null.
  explicit CFaceFinder(CComponent* component);
  /// Embeds against the faces that the iterator gives.
  CFaceFinder(IEntityIterator* candidates, int unused);
  CFaceFinder(const CFaceFinder&) = delete;
  CFaceFinder& operator=(const CFaceFinder&) = delete;
  ~CFaceFinder() override;

  /// Finds or makes the faces that the edge bounds, collecting the new ones. With `only_inside` a new face survives
  /// only when it was cut into an existing face. True when the edge split something or any face has been found.
  bool FindFaces(CEdge* edge, bool only_inside);
  int GetFaceCount() const { return static_cast<int>(faces_.size()); }
  CFace* GetFace(int index) const { return faces_[static_cast<size_t>(index)]; }

  void OnEntityErased(CEntity* entity) override;

  /// Cuts the face into the coplanar faces that hold it, and the faces inside it into it, as holes. The number of
  /// faces it was cut into.
  int EmbedFaceAmong(CFace* face, IEntityIterator& candidates);
  int EmbedFaceInComponent(CFace* face, CComponent* component);
  /// A face on a closed set of edges in any order: 0 made, 1 no plane fits, 2 the edges make no ring, 3 fewer than
  /// three edges, 4 a face of the component already runs along them all. The caller's array is emptied.
  int MakeFaceFromEdges(int count, CEdge** edges, CFace*& face, CComponent* component);
  /// One walk in the plane from each end of the edge being processed, the second only when the first was ambiguous.
  int FindFaceInPlane(const CPlane3d& plane);
  bool SplitByChainAndAdd(CEdge* edge);
  void SetIncludeFoundFaces(bool include) { include_found_faces_ = include; }
  void SetEmbedNewFaces(bool embed) { embed_new_faces_ = embed; }

 private:
  enum class WalkEnd { kJunction, kFailed, kClosed };
  struct Junction;

  bool SplitByChain(CEdge* edge);
  bool ChainLiesInFace(const std::vector<CEdge*>& chain, CFace* face) const;
  int SearchLoops();
  void CollectCandidatePlanes(CEdge* edge, CVertex* vertex, std::vector<CPlane3d>& planes);
  void ResetWalk();
  CFace* WalkLoop(const CPlane3d& plane, CVertex* target, CVertex* from);
  WalkEnd WalkChain(const CPlane3d& plane, CEdge* edge, CVertex* from, CVertex*& reached, CFace*& face);
  bool AppendStep(CEdge* edge, CVertex* to, const CPlane3d& plane);
  void RegisterFaceUses(FaceFinderStep& step, const CPlane3d& plane);
  void CutPathBack(size_t count);
  CEdge* ChooseNextEdge(const CPlane3d& plane, CVertex* vertex, CEdge* arrived, int& alternative);
  CFace* CloseLoop(const CPlane3d& plane, CVertex* vertex);
  CFace* SplitFaceAlongPath();
  CFace* CreateFaceFromPath(const CPlane3d& plane);
  void OrientNewFace(CFace* face) const;
  CFace* FinishNewFace(CFace* face, bool is_new);
  int EmbedFace(CFace* face);
  void FilterNesting(CFace* face, std::vector<CFace*>& inner, std::vector<CFace*>& containers) const;
  CVertex* StepStart(const FaceFinderStep& step) const;
  CVertex* StepEnd(const FaceFinderStep& step) const;
  void Keep(CFace* face);

  bool include_found_faces_ = false;
  WatchedPtr<CEdge> edge_;
  CPoint3d start_position_;
  CPoint3d end_position_;
  CVertex* target_ = nullptr;
  std::vector<CFace*> faces_;
  uint32_t candidate_index_ = 0;
  double total_turn_ = 0;
  bool ambiguous_ = false;
  int32_t loop_side_uses_ = 0;
  int32_t other_side_uses_ = 0;
  std::vector<FaceFinderStep> steps_;
  bool embed_new_faces_ = true;
  bool u_turn_ = false;
  /// Set once a walk has closed a loop that it accepts, whatever comes of it.
  bool walk_done_ = false;
  bool only_inside_ = false;
  CComponent* container_ = nullptr;
  IEntityIterator* candidates_ = nullptr;
  EntitySetOf<CEdge> visited_;
  /// Found faces that are erased later leave the list.
  ErasureWatcher found_watcher_;
};
