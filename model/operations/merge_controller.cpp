/*
 * Joins a set of new entities to the geometry around them: vertices at one place become one, edges
 * are split where vertices lie on them, doubled edges and overlapping faces are resolved, and then
 * new faces are looked for and instances glued. The order of the steps matters, since each works
 * on sets that earlier ones filled: the bounds of the new set select nearby_, merging fills
 * merged_vertices_, and these lead to touched_edges_ and to the faces to repair. Erasing one
 * entity can take others with it, so the steps walk copies, test IsLive() before each use, and
 * rely on Forget() to drop erased entities from the shared sets.
 */
#include "model/operations/merge_controller.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/operations/face_finder.h"
#include "model/operations/geometry_finder.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/entity_box_tree.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/segment_intersection.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/progress_reporter.h"

namespace {

using quillo::geometry::IntersectSegments;
using quillo::geometry::kInsideFirst;
using quillo::geometry::kInsideSecond;

constexpr double kTolerance = geometry::Tolerance;
/// The most a point may lie off an edge's line, squared, and still be on the edge.
constexpr double kOnLineSquared = 1e-6;
// Marks set on a face that stays after a coincidence. Their values equal kSharedSameFacing and
// kSharedOppositeFacing of CFaceShell.
constexpr int kSameSideMark = 3;
constexpr int kOppositeSideMark = 6;
// Thrown as a plain int, so a handler has to catch int.
constexpr int kCancelled = -1;

// Like the two casts below, gives null for a null entity as well as for one of another type, so
// that callers need to test just the result.
CVertex* AsVertex(CEntity* entity) {
  return entity && entity->GetType() == EntityType::kVertex ? static_cast<CVertex*>(entity) : nullptr;
}

CEdge* AsEdge(CEntity* entity) {
  return entity && entity->GetType() == EntityType::kEdge ? static_cast<CEdge*>(entity) : nullptr;
}

CFace* AsFace(CEntity* entity) {
  return entity && entity->GetType() == EntityType::kFace ? static_cast<CFace*>(entity) : nullptr;
}

// This reads the entity itself, so its storage must still exist. The KeepErasedAlive object in the
// two merge functions sees to that while they run.
bool IsLive(const CEntity* entity) { return entity && !entity->IsErased(); }

/// By address alone, since the entity may be half destroyed. Every entity class has CEntity as its first base.
template <typename T>
void NullOut(std::vector<T*>& list, const CEntity* entity) {
  const void* address = entity;
  // The slot is set to null instead of being removed, so that loops walking the list by index keep
  // their place.
  std::replace_if(
      list.begin(), list.end(), [&](const T* member) { return static_cast<const void*>(member) == address; }, nullptr);
}

/// The members that are still there, in order, so that the walk may change the set.
std::vector<CEntity*> LiveMembers(const OrderedSet<CEntity*>& set) {
  std::vector<CEntity*> members;
  for (CEntity* member : set) {
    if (IsLive(member)) members.push_back(member);
  }
  return members;
}

// Gives a copy, because merging vertices and erasing edges change the vertex's own list while
// callers are still walking.
std::vector<CEdge*> EdgesAt(const CVertex& vertex) {
  std::vector<CEdge*> edges;
  edges.reserve(static_cast<size_t>(vertex.GetEdgeCount()));
  for (int index = 0; index < vertex.GetEdgeCount(); ++index) edges.push_back(vertex.GetEdge(index));
  return edges;
}

// The uses of an edge are linked through GetPartner(), as a ring or as a chain that ends in null.
// The walk stops on return to the first use, and after 65536 uses at the latest, should the links
// never lead back. An edge without faces gives an empty list.
std::vector<CEdgeUse*> UsesOf(const CEdge& edge) {
  std::vector<CEdgeUse*> uses;
  CEdgeUse* const first = edge.GetFirstUse();
  for (CEdgeUse* use = first; use; use = use->GetPartner()) {
    uses.push_back(use);
    if (use->GetPartner() == first || uses.size() > 65535) break;
  }
  return uses;
}

std::vector<CVertex*> VerticesOf(const CFace& face) {
  std::vector<CVertex*> vertices;
  const std::unique_ptr<CEnumVertex> walk = face.NewVertexEnumerator();
  for (CVertex* vertex = nullptr; walk && walk->Next(vertex);) vertices.push_back(vertex);
  return vertices;
}

std::vector<CEdge*> EdgesOf(const CFace& face) {
  std::vector<CEdge*> edges;
  const std::unique_ptr<CEnumEdge> walk = face.NewEdgeEnumerator();
  for (CEdge* edge = nullptr; walk && walk->Next(edge);) edges.push_back(edge);
  return edges;
}

/// The uses from `from` to `to` along the loop, both included.
std::vector<CEdgeUse*> Chain(CEdgeUse* from, CEdgeUse* to, int limit) {
  std::vector<CEdgeUse*> chain;
  // Callers pass the loop's use count as the limit, so a walk that does not meet `to` ends after
  // one full turn.
  for (CEdgeUse* use = from; use && static_cast<int>(chain.size()) < limit; use = use->GetNext()) {
    chain.push_back(use);
    if (use == to) break;
  }
  return chain;
}

/// Whether the chain of uses lies inside the face: every vertex strictly between its ends, or for a single use the
/// midpoint of its edge.
bool ChainLiesInside(const std::vector<CEdgeUse*>& chain, const CFace& face) {
  constexpr int kInside = 1;
  if (chain.empty()) return false;
  // A single use has no vertex between its ends, so the middle of its edge stands for it.
  if (chain.size() == 1) {
    const CEdge* edge = chain.front()->GetEdge();
    const CPoint3d middle = edge->GetStartVertex()->GetPosition() +
                            0.5 * (edge->GetEndVertex()->GetPosition() - edge->GetStartVertex()->GetPosition());
    return face.ClassifyPoint(middle, kTolerance, /*ignore_openings=*/true) == kInside;
  }
  // The first use's start is an end of the chain and is left out. For three uses A-B, B-C and C-D,
  // the points tested are B and C. A point on the face's boundary fails like one outside.
  for (size_t index = 1; index < chain.size(); ++index) {
    const CPoint3d& point = chain[index]->GetStartVertex()->GetPosition();
    if (face.ClassifyPoint(point, kTolerance, /*ignore_openings=*/true) != kInside) return false;
  }
  return true;
}

}  // namespace

CMergeController::CMergeController(CComponent* component, CEntitySet* new_set)
    : component_(component), new_set_(new_set), manager_(GetCurrentUndoManager()) {
  // The manager is remembered so that the destructor leaves the same one that was joined here,
  // whichever is current by then.
  CUndoManager::AddListener(manager_, this);
  if (new_set_) {
    for (CEntity* entity : *new_set_) Watch(entity);
  }
}

CMergeController::~CMergeController() { CUndoManager::RemoveListener(manager_, this); }

void CMergeController::SetProgress(IProgressReporter* reporter, double scale) {
  progress_ = reporter;
  progress_scale_ = scale;
}

void CMergeController::SetWorkVectors(std::vector<CEdge*>* edges, std::vector<CFace*>* faces) {
  work_edges_ = edges;
  work_faces_ = faces;
}

// The working sets

void CMergeController::Watch(CEntity* entity) { watcher_.Watch(entity); }

// The handler may read the address and the serial only.
void CMergeController::Forget(CEntity* entity) {
  // Sets lose the entity outright, while the lists keep a null in its place. This may be called
  // while a step is walking one of those lists.
  if (new_set_) new_set_->Remove(entity);
  nearby_.Remove(entity);
  kept_vertices_.Remove(entity);
  merged_vertices_.Remove(entity);
  touched_edges_.Remove(entity);
  NullOut(edge_work_list_, entity);
  if (work_edges_) NullOut(*work_edges_, entity);
  if (work_faces_) NullOut(*work_faces_, entity);
}

void CMergeController::OnEntityErased(CEntity* entity) { Forget(entity); }

void CMergeController::OnModelEvent(CBrixelonModel* /*model*/) {
  if (new_set_) new_set_->Clear();
  merged_vertices_.Clear();
}

void CMergeController::AddToNewSet(CEntity* entity) {
  // Null and erased entities are passed over, so callers need not test first. The set and the
  // watch go together: without the watch, the entity would stay in the set after its erasure.
  if (!new_set_ || !IsLive(entity)) return;
  new_set_->Insert(entity);
  Watch(entity);
}

std::vector<CEdge*> CMergeController::EdgesOfNewSet() const {
  std::vector<CEdge*> edges;
  if (!new_set_) return edges;
  for (CEntity* entity : *new_set_) {
    if (CEdge* edge = AsEdge(entity); IsLive(edge)) edges.push_back(edge);
  }
  return edges;
}

// Progress

void CMergeController::BeginProgress(double percent, int count) {
  if (!progress_ || count <= 0) return;
  // Shares out `percent` of the scale over the expected steps: with a scale of 1, 70 percent and
  // 35 steps, each step is worth 70 / 3500 = 0.02, and all of them make 0.7. The test above keeps
  // a count of zero out of the division.
  progress_->SetProgress(progress_scale_ * percent / (count * 100.0));
}

void CMergeController::StepProgress() {
  if (!progress_) return;
  // The throw leaves the whole merge from any depth, passing through the steps in progress; model
  // changes made up to then are not taken back here.
  if (progress_->IsCancelled()) throw kCancelled;
  progress_->Step();
}

// The whole merge

bool CMergeController::Merge(bool glue, bool free_faces, bool intersect, CEntity* excluded) {
  if (!component_ || !new_set_) return false;
  // What the merge erases stays allocated until it ends, so that its lists can ask IsErased().
  const KeepErasedAlive keep_erased;
  // The bounds have to be there first, since CollectNearby() selects by them.
  CollectNewBounds();
  CollectNearby();
  // Crossings come before the vertex merge: they are added as loose vertices, and the merge then
  // splits both edges at them.
  if (intersect) IntersectNewEdges();

  std::vector<CComponentInstance*> instances;
  if (glue) {
    // Picked out before merging starts to change the set; GlueInstances() passes over those erased
    // in the meantime.
    for (CEntity* entity : *new_set_) {
      if (IsInstanceLikeType(entity->GetType())) instances.push_back(static_cast<CComponentInstance*>(entity));
    }
  }

  embedded_faces_ = 0;
  const bool merged = MergeCoincidentVertices(/*project=*/false);
  // This also gathers touched_edges_, on which the resolving below and FindNewFaces() depend.
  if (merged) CleanUpEdges();
  SplitCurvesAtJunctions();
  if (HasMergedVertices()) {
    // Coincident faces are recognised by comparing their planes, so the planes must first follow
    // the vertices that merging changed.
    RefitFacesAtMergedVertices();
    for (CEntity* edge : LiveMembers(touched_edges_)) ResolveCoincidentFaces(static_cast<CEdge*>(edge));
  }
  CleanUpFaces();
  const bool found = find_faces_ && FindNewFaces(free_faces);
  const bool glued = glue && !instances.empty() && GlueInstances(instances, excluded);
  if (intersect) {
    // The second pass covers the edges of the new set, including the pieces cut off on the way.
    // The count is put back afterwards, so what this pass embeds is left out of embedded_faces_.
    const int embedded = embedded_faces_;
    for (CEdge* edge : EdgesOfNewSet()) ResolveCoincidentFaces(edge);
    embedded_faces_ = embedded;
  }
  for (CVertex* vertex : crossing_vertices_) {
    // A crossing that ended up as the corner of no edge would remain as a stray vertex.
    if (IsLive(vertex) && !CVertex::HasEdges(vertex)) vertex->Erase();
  }
  return found || merged || glued;
}

// Runs the first half of Merge() and moves vertices onto the edges they split. Crossings,
// overlapping faces, new faces and gluing are left alone, and the result tells whether vertices
// were merged or edges split.
bool CMergeController::MergeVerticesOnly() {
  if (!component_ || !new_set_) return false;
  const KeepErasedAlive keep_erased;
  CollectNewBounds();
  CollectNearby();
  embedded_faces_ = 0;
  const bool merged = MergeCoincidentVertices(/*project=*/true);
  if (merged) CleanUpEdges();
  SplitCurvesAtJunctions();
  if (HasMergedVertices()) RefitFacesAtMergedVertices();
  return merged;
}

// Collecting

void CMergeController::CollectNewBounds() {
  new_bounds_.SetEmpty();
  std::vector<CEdge*> around_faces;
  for (CEntity* entity : new_set_->ToVector()) {
    if (const CVertex* vertex = AsVertex(entity)) {
      new_bounds_.Add(vertex->GetPosition());
      continue;
    }
    auto* element = DynamicDownCast<CDrawingElement>(entity);
    if (!element) continue;
    element->AddToBounds(new_bounds_);
    const CFace* face = AsFace(entity);
    if (!face) continue;
    // A new face brings in all edges at its corners, also those that do not bound it, because they
    // too may have to be merged, split or searched for faces.
    for (const CVertex* vertex : VerticesOf(*face)) {
      for (CEdge* edge : EdgesAt(*vertex)) {
        edge->AddToBounds(new_bounds_);
        around_faces.push_back(edge);
      }
    }
  }
  for (CEdge* edge : around_faces) AddToNewSet(edge);
  // Widened so that a neighbour lying within the tolerance, without quite touching the box, is
  // still selected.
  new_bounds_.Inflate(kTolerance);
}

void CMergeController::CollectNearby() {
  nearby_bounds_.SetEmpty();
  std::vector<CDrawingElement*> members;
  component_->GetElements(members);
  for (CDrawingElement* member : members) {
    const CBoundingBox3d bounds = member->GetBounds();
    // Elements of the new set that already belong to the component can pass this test too, so
    // nearby_ may hold new and old elements side by side.
    if (bounds.IsEmpty() || !bounds.Intersects(new_bounds_)) continue;
    nearby_.Insert(member);
    Watch(member);
    // The whole box of the member is added, not just the part near the new entities, so
    // nearby_bounds_ can reach well beyond new_bounds_.
    nearby_bounds_.Add(bounds);
  }
}

// Crossings

void CMergeController::IntersectNewEdges() {
  CEntityBoxTree tree;
  tree.SetBounds(nearby_bounds_);
  for (CEntity* member : LiveMembers(nearby_)) {
    if (CEdge* edge = AsEdge(member)) tree.Insert(edge);
  }
  const auto extent = [&](int axis) { return nearby_bounds_.IsEmpty() ? 0.0 : nearby_bounds_[axis].GetLength(); };
  // An edge is queried in thirds when its box covers more than a ninth of the nearby area in one
  // of the three projections. With a nearby box of 30 by 30, the limit is 100: an edge rising over
  // 15 by 15 covers 225 and is split up, and its three boxes of 5 by 5 cover just 75.
  const double xy_threshold = extent(0) * extent(1) / 9;
  const double xz_threshold = extent(0) * extent(2) / 9;
  const double yz_threshold = extent(1) * extent(2) / 9;

  utils::FlatHashSet<const CEdge*> done;
  for (CEdge* edge : EdgesOfNewSet()) {
    // Marked before the query, so that a pair of new edges is tested once, at the turn of the one
    // that comes first.
    done.insert(edge);
    const CPoint3d& start = edge->GetStartVertex()->GetPosition();
    const CPoint3d& end = edge->GetEndVertex()->GetPosition();
    CBoundingBox3d box = edge->GetBounds();
    box.Inflate(kTolerance);
    const double x = box.x.GetLength();
    const double y = box.y.GetLength();
    const double z = box.z.GetLength();
    // A set, so that an edge met by two of the three boxes is still tested once.
    CEntitySet candidates;
    if (x * y > xy_threshold || x * z > xz_threshold || y * z > yz_threshold) {
      // A long slanted edge would meet most of the tree with its whole box.
      for (int third = 0; third < 3; ++third) {
        CBoundingBox3d part;
        part.Add(start + (third / 3.0) * (end - start));
        part.Add(start + ((third + 1) / 3.0) * (end - start));
        part.Inflate(kTolerance);
        tree.Query(part, candidates);
      }
    } else {
      tree.Query(box, candidates);
    }
    for (CEntity* candidate : candidates) {
      CEdge* other = AsEdge(candidate);
      if (!IsLive(other) || other == edge || done.contains(other)) continue;
      CPoint3d crossing;
      const int contact = IntersectSegments(crossing, start, end, other->GetStartVertex()->GetPosition(),
                                            other->GetEndVertex()->GetPosition());
      // Just crossings inside both segments need a new vertex. Where one edge ends on another, the
      // vertex is already there, and SplitEdgesAtVertices() cuts the other edge at it.
      if (contact != (kInsideFirst | kInsideSecond)) continue;
      crossing_vertices_.push_back(new CVertex(crossing));
    }
  }
  // As members of the new set, the crossings go into the octree like other vertices, so several at
  // one place become one.
  for (CVertex* vertex : crossing_vertices_) AddToNewSet(vertex);
}

// Vertices

bool CMergeController::MergeCoincidentVertices(bool project) {
  COctree octree;
  bool merged = false;
  const auto absorb = [&](CVertex* vertex, bool is_new) {
    if (!IsLive(vertex)) return;
    // The vertex that holds a place first is handed back for later ones there. Getting the same
    // vertex back means there was nothing to merge.
    CVertex* placed = octree.FindOrInsertVertex(vertex);
    if (placed == vertex) {
      if (is_new) kept_vertices_.Insert(vertex);
      return;
    }
    placed->MergeVertex(vertex);
    merged_vertices_.Insert(placed);
    Watch(placed);
    merged = true;
  };
  // Nearby edges go first, so that where a loose new vertex falls on one of their corners, it is
  // the corner that stays.
  for (CEntity* member : LiveMembers(nearby_)) {
    if (CEdge* edge = AsEdge(member); IsLive(edge)) {
      absorb(edge->GetStartVertex(), false);
      // Merging the start may have erased the edge, so it is tested again before its end is read.
      if (IsLive(edge)) absorb(edge->GetEndVertex(), false);
    }
  }
  for (CEntity* entity : new_set_->ToVector()) {
    // The walk goes over a copy, so members that merging has erased or dropped from the set since
    // must be skipped.
    if (!new_set_->Contains(entity) || !IsLive(entity)) continue;
    if (CVertex* vertex = AsVertex(entity)) {
      absorb(vertex, true);
    } else if (CEdge* edge = AsEdge(entity)) {
      absorb(edge->GetStartVertex(), true);
      if (IsLive(edge)) absorb(edge->GetEndVertex(), true);
    }
  }
  for (CEntity* vertex : kept_vertices_) Watch(vertex);
  // The call stands on the left so that edges are split even when vertices were merged already;
  // the other way round, `||` would skip it.
  return SplitEdgesAtVertices(octree, project) || merged;
}

bool CMergeController::SplitEdgesAtVertices(const COctree& octree, bool project) {
  BeginProgress(70, component_->GetCount());
  bool split = false;
  std::vector<CVertex*> inside;
  // Pieces cut off join the set and are walked in their turn.
  for (CEntity* member : nearby_) {
    CEdge* edge = AsEdge(member);
    if (!IsLive(edge)) continue;
    StepProgress();
    CBoundingBox3d box = edge->GetBounds();
    box.Inflate(kTolerance);
    // The edge's own two ends lie in its box, so fewer than three vertices means there is none to
    // split at.
    if (octree.CollectVerticesInBox(box, inside) < 3) continue;
    CPoint3d start = edge->GetStartVertex()->GetPosition();
    CVector3d direction = edge->GetEndVertex()->GetPosition() - start;
    double length = direction.Length();
    // Edges without length are skipped, as the division below needs one; CleanUpEdges() deals with
    // those at merged vertices.
    if (length <= 0) continue;
    direction = direction / length;
    for (CVertex* vertex : inside) {
      if (!IsLive(edge)) break;
      if (!IsLive(vertex) || vertex == edge->GetStartVertex() || vertex == edge->GetEndVertex()) continue;
      const CVector3d offset = vertex->GetPosition() - start;
      const double along = direction.Dot(offset);
      // The direction has length 1, so the cross product's squared length is the squared distance
      // from the line. On an edge from (0,0,0) to (10,0,0), a vertex at (4,0.0005,0) gives 2.5e-7
      // and splits it, while one at (4,0.002,0) gives 4e-6 and does not. Vertices within the
      // tolerance of an end are left out, since a split there would produce a degenerate piece.
      if (direction.Cross(offset).SquaredLength() >= kOnLineSquared || along < kTolerance ||
          along > length - kTolerance) {
        continue;
      }
      // Without the projection, the two pieces meet at a vertex slightly off the old line and make
      // a faint bend.
      if (project) vertex->SetPosition(start + along * direction);
      CEdge* piece = edge->SplitAt(vertex);
      merged_vertices_.Insert(vertex);
      Watch(vertex);
      split = true;
      if (IsLive(piece)) {
        // A piece of a new edge is new as well, so that faces are looked for along it too.
        if (new_set_->Contains(edge)) AddToNewSet(piece);
        nearby_.Insert(piece);
        Watch(piece);
      }
      if (!IsLive(edge)) break;
      // The edge has become shorter, so the remaining vertices are measured against what is left
      // of it. Those that fall on the piece cut off are found when the walk reaches that piece in
      // nearby_.
      start = edge->GetStartVertex()->GetPosition();
      direction = edge->GetEndVertex()->GetPosition() - start;
      length = direction.Length();
      if (length <= 0) break;
      direction = direction / length;
    }
  }
  return split;
}

// Edges

void CMergeController::CleanUpEdges() {
  // Works in three passes over the edges at merged vertices: those shrunk to nothing are erased,
  // curves that lost their first edge get their ends back, and doubled edges are reduced to one.
  touched_edges_.Clear();
  for (CEntity* vertex : LiveMembers(merged_vertices_)) {
    for (CEdge* edge : EdgesAt(*static_cast<CVertex*>(vertex))) {
      touched_edges_.Insert(edge);
      Watch(edge);
    }
  }
  std::vector<CEdge*> kept;
  for (CEntity* member : LiveMembers(touched_edges_)) {
    auto* edge = static_cast<CEdge*>(member);
    const bool degenerate =
        edge->GetStartVertex() == edge->GetEndVertex() ||
        edge->GetStartVertex()->GetPosition().IsEqualWithin(edge->GetEndVertex()->GetPosition(), kTolerance);
    if (degenerate) {
      EraseDegenerateEdge(edge);
    } else {
      kept.push_back(edge);
    }
  }
  // Done after all degenerate edges are gone, because EraseDegenerateEdge() may leave a curve
  // without its first edge, and a neighbour picked earlier might itself have been erased.
  for (CEdge* edge : kept) {
    CCurve* curve = IsLive(edge) ? edge->GetCurve() : nullptr;
    if (curve && !IsLive(curve->GetFirstEdge())) curve->ResetEndsFrom(edge);
  }
  // The live members are read afresh, which leaves out the edges erased above.
  for (CEntity* member : LiveMembers(touched_edges_)) AbsorbCoincidentEdge(static_cast<CEdge*>(member));
}

void CMergeController::EraseDegenerateEdge(CEdge* edge) {
  new_set_->Remove(edge);
  // Other holders still need the curve, so the edge gives up its share, and the curve's end
  // pointers must not go on naming an edge about to be erased. CleanUpEdges() later fills the ends
  // from a remaining edge.
  if (CCurve* curve = edge->GetCurve(); curve && curve->GetReferenceCount() > 1) {
    edge->LeaveCurve();
    curve->Release();
    if (curve->GetFirstEdge() == edge) curve->SetFirstEdge(nullptr);
    if (curve->GetLastEdge() == edge) curve->SetLastEdge(nullptr);
  }
  // Gathered before the erasure, because afterwards the edge can no longer lead to its loops. A
  // loop that uses the edge twice is listed once.
  std::vector<CLoop*> loops;
  for (CEdgeUse* use : UsesOf(*edge)) {
    if (CLoop* loop = use->GetLoop(); loop && std::find(loops.begin(), loops.end(), loop) == loops.end()) {
      loops.push_back(loop);
    }
  }
  ErasureWatcher loops_watch([&](CEntity* erased) { NullOut(loops, erased); });
  for (CLoop* loop : loops) loops_watch.Watch(loop);
  component_->EraseElement(edge);
  for (CLoop* loop : loops) {
    // Fewer than three uses cannot enclose an area. A triangle that lost one side is left with
    // two: as an outer loop it takes the whole face with it, as an opening it is removed by
    // itself.
    if (!IsLive(loop) || loop->GetEdgeUseCount() >= 3) continue;
    CFace* face = loop->GetFace();
    if (!IsLive(face)) continue;
    if (loop->IsOuter()) {
      new_set_->Remove(face);
      component_->EraseElement(face);
    } else {
      face->RemoveLoop(loop, /*erase=*/true);
    }
  }
}

void CMergeController::AbsorbCoincidentEdge(CEdge* edge) {
  if (!IsLive(edge)) return;
  CVertex* start = edge->GetStartVertex();
  CVertex* end = edge->GetEndVertex();
  for (CEdge* survivor : EdgesAt(*start)) {
    // Any other live edge between the same two vertices will do, whichever way it runs. The first
    // one found takes over and ends the search.
    if (survivor == edge || !IsLive(survivor) || survivor->GetOtherVertex(start) != end) continue;
    CCurve* curve = edge->GetCurve();
    if (curve && !survivor->GetCurve()) {
      // The survivor takes the edge's place in its curve.
      const bool was_first = curve->GetFirstEdge() == edge;
      const bool was_last = curve->GetLastEdge() == edge;
      edge->LeaveCurve();
      survivor->SetCurve(curve);
      curve->Release();
      if (was_first) curve->SetFirstEdge(survivor);
      if (was_last) curve->SetLastEdge(survivor);
      curve->Refit(/*closed_marker=*/false, /*radius_from_start=*/false);
    } else if (curve) {
      // The survivor belongs to a curve already and cannot take a second one, so the edge's curve
      // is broken up.
      edge->ExplodeCurve();
    }
    // Both are read before the merge, which may erase the edge. Of the two edges, the harder and
    // the more visible appearance wins: a soft, hidden survivor that absorbs a hard, visible edge
    // becomes hard and visible.
    const bool soft = edge->IsSoft();
    const bool visible = !edge->IsHiddenFlagSet();
    survivor->MergeCoincident(edge, component_);
    if (IsLive(survivor)) {
      if (!soft) survivor->SetSoftAndSmooth(false, false);
      if (visible) survivor->SetHidden(false);
    }
    new_set_->Remove(edge);
    // The merge may have erased the edge already; it is erased here just when it is still there.
    if (IsLive(edge)) component_->EraseElement(edge);
    return;
  }
}

// Curves

void CMergeController::SplitCurvesAtJunctions() {
  OrderedSet<CCurve*> gathered;
  for (CEntity* member : LiveMembers(nearby_)) {
    const CEdge* edge = AsEdge(member);
    if (!edge) continue;
    for (const CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      // Curves are gathered from all edges at the ends of a nearby edge, so a curve that merely
      // touches the changed area is examined too.
      for (const CEdge* at : EdgesAt(*vertex)) {
        if (at->GetCurve()) gathered.Insert(at->GetCurve());
      }
    }
  }
  std::vector<CCurve*> stack;
  gathered.CopyMembersTo(stack);
  // Splitting one curve may erase another that still waits on the stack; its slot becomes null and
  // is skipped when popped.
  ErasureWatcher curves_watch([&](CEntity* erased) { NullOut(stack, erased); });
  for (CCurve* curve : stack) curves_watch.Watch(curve);

  // An edge outside the curve makes a junction unless it is soft, or it is a lone bridge to another curve's middle.
  const auto counts = [](const CEdge* other, const CVertex* vertex, const CCurve* curve) {
    if (other->IsSoft()) return false;
    if (other->GetUseCount() > 2 || other->GetCurve()) return true;
    const CVertex* far = other->GetOtherVertex(vertex);
    const CCurve* far_curve = nullptr;
    int far_curve_edges = 0;
    for (const CEdge* at : EdgesAt(*far)) {
      if (!at->GetCurve()) continue;
      if (far_curve && at->GetCurve() != far_curve) return true;
      far_curve = at->GetCurve();
      ++far_curve_edges;
    }
    // Two edges of one other curve at the far vertex mean that the edge ends in that curve's
    // middle, and then it makes no junction. With one such edge, the vertex is the curve's end,
    // and the junction counts.
    return !(far_curve && far_curve != curve && far_curve_edges == 2);
  };

  while (!stack.empty()) {
    CCurve* curve = stack.back();
    stack.pop_back();
    if (!IsLive(curve)) continue;
    std::vector<CVertex*> points;
    std::vector<CEdge*> edges;
    curve->GetPoints(points);
    curve->GetEdges(edges);
    // Point `index` lies between edges index - 1 and index, so a curve of four edges is tested at
    // points 1 to 3; its two ends need no split.
    for (size_t index = 1; index < edges.size(); ++index) {
      CVertex* vertex = points[index];
      // Two edges at an inner point are the curve's own neighbours, so nothing else arrives there.
      if (vertex->GetEdgeCount() <= 2) continue;
      const std::vector<CEdge*> at = EdgesAt(*vertex);
      const bool junction = std::any_of(at.begin(), at.end(), [&](const CEdge* other) {
        return other->GetCurve() != curve && counts(other, vertex, curve);
      });
      if (!junction) continue;
      CEdge* after = edges[index];
      curve->SplitAtVertex(vertex, after, edges[index - 1]);
      // Each turn splits at the first junction found. Both halves go back on the stack, as further
      // junctions may remain in them, and the lists of points and edges no longer fit once the
      // curve is split.
      for (CCurve* piece : {curve, after->GetCurve()}) {
        if (!IsLive(piece)) continue;
        stack.push_back(piece);
        curves_watch.Watch(piece);
      }
      break;
    }
  }
}

// Faces

void CMergeController::RefitFacesAtMergedVertices() {
  // Gathered in a set first, so that a face reached through several vertices and edges is fitted
  // once.
  OrderedSet<CFace*> faces;
  for (CEntity* vertex : LiveMembers(merged_vertices_)) {
    for (const CEdge* edge : EdgesAt(*static_cast<CVertex*>(vertex))) {
      for (const CEdgeUse* use : UsesOf(*edge)) faces.Insert(use->GetFace());
    }
  }
  for (CFace* face : faces) {
    // A use without a face puts null into the set, and this test drops it.
    if (IsLive(face)) face->ComputePlaneFromOuterLoop(nullptr, /*store=*/true);
  }
}

namespace {

/// Whether the faces of two uses of one edge are two faces in one plane that meet along the edge from the same side,
/// so that one covers the other there.
bool FacesCoincideAlong(const CEdgeUse& first, const CEdgeUse& second) {
  const CFace* face_i = first.GetFace();
  const CFace* face_j = second.GetFace();
  if (!IsLive(face_i) || !IsLive(face_j) || face_i == face_j ||
      !face_i->GetPlane().IsEqual(face_j->GetPlane(), /*same_orientation=*/false, kTolerance)) {
    return false;
  }
  // Neighbours side by side with equal normals run along their common edge in opposite directions.
  // The square from x = 0 to 1 goes up the edge at x = 1, the one from 1 to 2 goes down it, and
  // they do not coincide. If both go up, they lie on the same side and overlap. With opposed
  // normals, the rule is reversed.
  const bool same_way = first.IsReversed() == second.IsReversed();
  const bool normals_agree = face_i->GetNormal().Dot(face_j->GetNormal()) >= 0;
  return same_way == normals_agree;
}

}  // namespace

void CMergeController::ResolveCoincidentFaces(CEdge* edge) {
  if (!IsLive(edge) || edge->GetUseCount() < 2) return;
  std::vector<CEdgeUse*> uses = UsesOf(*edge);
  ErasureWatcher uses_watch([&](CEntity* erased) { NullOut(uses, erased); });
  for (CEdgeUse* use : uses) uses_watch.Watch(use);

  for (size_t i = 0; i < uses.size(); ++i) {
    // Resolving a pair may set either slot to null, so slot i is tested again before each further
    // partner, and slot j inside.
    for (size_t j = i + 1; j < uses.size() && uses[i]; ++j) {
      if (uses[j] && FacesCoincideAlong(*uses[i], *uses[j])) ResolveCoincidentPair(uses, i, j);
    }
  }
}

void CMergeController::ResolveCoincidentPair(std::vector<CEdgeUse*>& uses, size_t i, size_t j) {
  // When one of the two faces is not new, it is taken as the first, so that a new face is fitted
  // to an existing one and not the other way round.
  const bool i_is_first = !new_set_->Contains(uses[i]->GetFace());
  size_t first_index = i_is_first ? i : j;
  size_t second_index = i_is_first ? j : i;
  CEdgeUse* u1 = uses[first_index];
  CEdgeUse* u2 = uses[second_index];
  CFace* f1 = u1->GetFace();
  CFace* f2 = u2->GetFace();
  CLoop* l1 = u1->GetLoop();
  CLoop* l2 = u2->GetLoop();
  // Taken before the second face is turned below, so that the mark records how the two faced each
  // other beforehand.
  const int mark = u1->IsReversedInFace() == u2->IsReversedInFace() ? kSameSideMark : kOppositeSideMark;
  const bool reversed = u1->IsReversed() != u2->IsReversed();
  // Both loops must run the same way along the edge, as the run of shared edges is followed
  // through the two of them together.
  if (reversed) f2->Reverse();

  CEdgeUse* a1 = u1;
  CEdgeUse* a2 = u2;
  CEdgeUse* z1 = nullptr;
  CEdgeUse* z2 = nullptr;
  // Extends the shared edge to the whole run of edges that the two loops have in common.
  // Afterwards a1 and a2 stand at the start of the run, z1 and z2 at its end, and the result is
  // the number of edges in it.
  const int run = CEdgeUse::Splice(a1, a2, z1, z2);
  const int count1 = l1->GetEdgeUseCount();
  const int count2 = l2->GetEdgeUseCount();
  const auto count_embedded = [&](const CFace* face) {
    if (new_set_->Contains(face)) ++embedded_faces_;
  };

  if (run == count1) {
    // The first face is covered by the second along all of its boundary.
    new_set_->Remove(f1);
    f1->EraseFromComponent(component_);
    // The slot is emptied so that ResolveCoincidentFaces() does not compare the erased face again.
    uses[first_index] = nullptr;
    if (reversed) f2->Reverse();
    f2->SetOperandMark(mark);
    count_embedded(f2);
  } else if (run == count2) {
    new_set_->Remove(f2);
    f2->EraseFromComponent(component_);
    uses[second_index] = nullptr;
    f1->SetOperandMark(mark);
    count_embedded(f1);
  } else {
    // What remains of each loop outside the shared run: with a run of 2, a loop of 4 uses leaves 2
    // and a loop of 6 leaves 4.
    const std::vector<CEdgeUse*> rest1 = Chain(z1->GetNext(), a1->GetPrevious(), count1);
    const std::vector<CEdgeUse*> rest2 = Chain(z2->GetNext(), a2->GetPrevious(), count2);
    // The first face then covers a part of the second, which is cut out of it. Take a 2 by 2
    // square in the corner of a 4 by 4 one whose two sides are split there: they share two edges,
    // the small square's corner (2,2) lies inside the large one, and the large one becomes an L
    // around it.
    if (ChainLiesInside(rest1, *f2)) {
      // The second face's boundary now goes around the first.
      l2->ReplaceEdgeUseRange(a2, z2, a1->GetPrevious(), z1->GetNext());
      f1->SetOperandMark(mark);
      // The range that held this use has been replaced in its loop, so it must not be compared any
      // more.
      uses[second_index] = nullptr;
      f2->InvalidateBounds();
      if (reversed) {
        f1->Reverse();
        f2->Reverse();
      }
      count_embedded(f1);
      count_embedded(f2);
    } else if (ChainLiesInside(rest2, *f1)) {
      // The mirrored case: the second face covers a part of the first, whose boundary is led
      // around it.
      l1->ReplaceEdgeUseRange(a1, z1, a2->GetPrevious(), z2->GetNext());
      f2->SetOperandMark(mark);
      uses[first_index] = nullptr;
      f1->InvalidateBounds();
      count_embedded(f1);
      count_embedded(f2);
    } else if (reversed) {
      // The faces overlap just in part, or their remaining boundaries touch. Neither is changed,
      // so the second is turned back to how it was.
      f2->Reverse();
    }
  }
}

void CMergeController::CleanUpFaces() {
  OrderedSet<CFace*> faces;
  for (CEntity* entity : new_set_->ToVector()) {
    if (CFace* face = AsFace(entity); IsLive(face)) {
      faces.Insert(face);
      for (const CEdge* edge : EdgesOf(*face)) {
        for (const CEdgeUse* use : UsesOf(*edge)) {
          CFace* other = use->GetFace();
          // Neighbours in the face's own plane are included, as merging may have altered their
          // loops along with those of the new face.
          if (other && other->GetPlane().IsEqual(face->GetPlane(), /*same_orientation=*/false, kTolerance)) {
            faces.Insert(other);
          }
        }
      }
    }
  }
  for (const CEdge* edge : EdgesOfNewSet()) {
    for (const CEdgeUse* use : UsesOf(*edge)) faces.Insert(use->GetFace());
  }
  std::vector<CFace*> walk;
  faces.CopyMembersTo(walk);
  for (CFace* face : walk) {
    // Removing loops from one face may erase another that is still to come, so each is tested at
    // its turn.
    if (IsLive(face)) face->RemoveRedundantLoops();
  }
}

bool CMergeController::FindNewFaces(bool free_faces) {
  const std::vector<CEdge*> new_edges = EdgesOfNewSet();
  // Sets the size of a progress step and nothing else; the searches below do not depend on it.
  const int count = HasMergedVertices() ? static_cast<int>(new_set_->GetCount()) + touched_edges_.GetCount()
                                        : 2 * new_set_->GetCount();
  BeginProgress(30, count);
  CFaceFinder finder(component_);
  if (!HasMergedVertices()) {
    for (CEdge* edge : new_edges) {
      // Without merged vertices, new faces can arise just along new edges, and those that already
      // bound a face are passed over.
      if (IsLive(edge) && !edge->HasUses()) finder.FindFaces(edge, !free_faces);
      StepProgress();
    }
  } else {
    edge_work_list_.clear();
    // The list is a member so that Forget() can empty slots while the finder runs; hence the walk
    // by index and the test at each turn.
    for (CEntity* edge : LiveMembers(touched_edges_)) edge_work_list_.push_back(static_cast<CEdge*>(edge));
    for (size_t index = 0; index < edge_work_list_.size(); ++index) {
      CEdge* edge = edge_work_list_[index];
      // Merging can close a boundary through old edges as well, so touched edges without a face
      // are searched too. Those that have one are searched again when they are new.
      if (IsLive(edge) && (!edge->HasUses() || new_set_->Contains(edge))) finder.FindFaces(edge, !free_faces);
      StepProgress();
    }
  }

  HiddenMergeWarning warning;
  bool found = false;
  for (int index = 0; index < finder.GetFaceCount(); ++index) {
    CFace* face = finder.GetFace(index);
    if (!IsLive(face)) continue;
    found = true;
    component_->AddElement(face);
    // In the new set, the found faces take part in the embedding below; in nearby_, they are also
    // candidates for other faces.
    if (add_found_faces_) {
      AddToNewSet(face);
      nearby_.Insert(face);
      Watch(face);
    }
    if (face->IsHiddenFlagSet()) warning.face_hidden = 1;
    if (face->IsLayerHidden(nullptr)) warning.layer_hidden = 1;
  }
  // One notification covers all the found faces, however many of them are hidden.
  if (warning.face_hidden || warning.layer_hidden) utils::PostNotification(kWarnHiddenMerged, &warning);

  bool embedded = false;
  for (CEntity* entity : new_set_->ToVector()) {
    CFace* face = AsFace(entity);
    // Embedding one face may erase others or drop them from the set while the copy is being
    // walked. Each face gets a fresh iterator, since the previous one has moved on.
    if (!IsLive(face) || !new_set_->Contains(face)) continue;
    const std::unique_ptr<IEntityIterator> candidates = nearby_.NewIterator();
    if (finder.EmbedFaceAmong(face, *candidates) > 0) {
      ++embedded_faces_;
      embedded = true;
    }
  }
  return found || embedded;
}

// Gluing

bool CMergeController::GlueInstances(const std::vector<CComponentInstance*>& instances, CEntity* excluded) {
  CEntitySet excluded_set;
  if (excluded) excluded_set.Insert(excluded);
  CRelationshipMap* relationships = component_->GetRelationshipMap();
  bool glued = false;
  for (CComponentInstance* instance : instances) {
    if (!IsLive(instance)) continue;
    const CComponentDefinition* definition = instance->GetDefinition();
    const CComponentBehavior* behavior = definition ? definition->GetBehavior() : nullptr;
    if (!behavior || !behavior->HasSnapTo()) continue;
    std::vector<CRelationship*> driven;
    // An instance already driven by a relationship keeps it and is not glued a second time.
    if (instance->CollectRelationshipsAsDriven(driven) > 0) continue;
    CEntity* target = FindGlueTarget(instance, component_, excluded_set, /*centre=*/true);
    if (!target || !relationships) continue;
    auto* relationship = new CRelationship(target, instance);
    if (relationships->AddRelationship(relationship)) {
      glued = true;
    } else {
      // A relationship that the map does not take would otherwise be left over, attached to
      // nothing.
      relationship->Erase();
    }
  }
  return glued;
}

CEntity* CMergeController::FindGlueTarget(CComponentInstance* instance, const CComponent* component,
                                          const CEntitySet& excluded, bool centre) {
  if (!instance || !component || !instance->GetDefinition()) return nullptr;
  const CTransformation& transformation = instance->GetTransformation();
  // An instance is glued by the plane z = 0 of its definition, which is carried into the
  // component's coordinates here.
  const CPlane3d glue_plane = transformation.TransformedPlane(CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
  const CBoundingBox3d bounds = instance->GetDefinition()->GetBounds();
  CPoint3d reference = centre ? bounds.GetCenter() : bounds.GetMin();
  // Puts the point on the glue plane: for bounds from (0,0,0) to (4,2,3), the centre (2,1,1.5)
  // becomes (2,1,0) before it is transformed.
  reference.z = 0;
  reference = transformation * reference;

  std::vector<CInstancePath> hits;
  CGeometryFinder::FindAtPoint(component, reference, hits);
  for (const CInstancePath& path : hits) {
    // The front of the path is the outermost entity, so excluding an instance also excludes
    // everything nested inside it.
    if (path.IsEmpty() || excluded.Contains(path.Front())) continue;
    const CFace* face = AsFace(path.Back());
    if (!face) continue;
    // The face's plane is given in the coordinates of the definition that holds it, so the path's
    // transformation has to bring it out before the comparison.
    const CPlane3d plane = path.GetTransformation().TransformedPlane(face->GetPlane());
    if (!plane.IsEqual(glue_plane, /*same_orientation=*/false, kTolerance)) continue;
    // A face inside an instance stands for the outermost instance on its path; a face lying
    // directly in the component is returned itself.
    if (CComponentInstance* first = path.GetInstanceAt(0)) return first;
    return path.Back();
  }
  return nullptr;
}

int CMergeController::FindFacesCommonToEdges(int count, CEdge* const* edges, std::vector<CFace*>& faces) {
  faces.clear();
  if (count <= 0 || !edges || !edges[0]) return 0;
  // A face common to all the edges must also use the first one, so its faces are the only
  // candidates.
  for (const CEdgeUse* use : UsesOf(*edges[0])) {
    CFace* face = use->GetFace();
    // A face may use the same edge twice and is still to be listed once.
    if (!face || std::find(faces.begin(), faces.end(), face) != faces.end()) continue;
    // With a single edge, the range is empty and all its faces pass. A null among the further
    // edges leaves no common face.
    const bool common =
        std::all_of(edges + 1, edges + count, [&](const CEdge* edge) { return edge && edge->BoundsFace(face); });
    if (common) faces.push_back(face);
  }
  return static_cast<int>(faces.size());
}
