/*
 * Finds the closed regions that a component's edges outline in one plane. A search clears the last
 * result, copies the edges lying in the plane, prunes chains with a free end, builds faces from
 * the rest, joins faces that share an edge, drops nested ones and erases the edges left without a
 * face. The steps share the lists of edges and faces and depend on that order. While a step walks
 * a list, removed entries turn null and keep their slot; compaction closes the gaps between steps.
 */
#include "model/topology/perimeter_finder.h"

#include <algorithm>
#include <memory>

#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/entity_container.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_recording.h"
#include "model/operations/face_finder.h"
#include "model/operations/face_point_classifier.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

/// The faces of a list, for a face finder to embed against.
class FaceListIterator : public IEntityIterator {
 public:
  // The list is held by value because the finder's own list of faces grows while an iterator made
  // from it is still in scope.
  explicit FaceListIterator(std::vector<CEntity*> faces) : faces_(std::move(faces)) {}
  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override {
    while (index_ < faces_.size()) {
      entity = faces_[index_++];
      if (entity && !entity->IsErased()) return true;
    }
    entity = nullptr;
    return false;
  }

 private:
  std::vector<CEntity*> faces_;
  size_t index_ = 0;
};

bool CutsOpenings(const CComponentInstance& instance) {
  const CComponentDefinition* const definition = instance.GetDefinition();
  const CComponentBehavior* const behavior = definition ? definition->GetBehavior() : nullptr;
  return behavior && behavior->GetCutsOpening();
}

/// By x, and by y where the x values are within the tolerance; z is not looked at. Not an ordering: the merge sort
/// below needs none.
int CompareMidpoints(const CEntity* a, const CEntity* b) {
  // Both entries are cast and read unchecked, so the list must hold live edges without nulls. With
  // t the tolerance and x values of 0, 0.8t and 1.6t, the first two compare by y, and so do the
  // last two, but the first and third compare by x: the answers need not form a consistent order.
  const CPoint3d first = static_cast<const CEdge*>(a)->GetMidpoint();
  const CPoint3d second = static_cast<const CEdge*>(b)->GetMidpoint();
  double difference = first.x - second.x;
  if (std::abs(difference) < kTolerance) difference = first.y - second.y;
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Sorts the range from begin up to but not including end; the scratch vector must reach at least
// to end. Five items split into two and three, since the middle is 0 + 5 / 2 = 2.
void MergeSort(std::vector<CEntity*>& items, std::vector<CEntity*>& scratch, size_t begin, size_t end) {
  if (end - begin < 2) return;
  const size_t middle = begin + (end - begin) / 2;
  MergeSort(items, scratch, begin, middle);
  MergeSort(items, scratch, middle, end);
  size_t left = begin;
  size_t right = middle;
  size_t out = begin;
  while (left < middle && right < end) {
    // The right item goes first when it is strictly smaller, so edges that compare equal keep the
    // order in which they were collected.
    scratch[out++] = CompareMidpoints(items[right], items[left]) < 0 ? items[right++] : items[left++];
  }
  while (left < middle) scratch[out++] = items[left++];
  while (right < end) scratch[out++] = items[right++];
  // The merged run must be back in the items before returning, since the caller's merge reads its
  // two halves from there.
  std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(begin), scratch.begin() + static_cast<std::ptrdiff_t>(end),
            items.begin() + static_cast<std::ptrdiff_t>(begin));
}

}  // namespace

CPlane3d GluePlaneOf(const CTransformation& frame) {
  const CUnitVector3d normal(frame.GetZAxis());
  const CPoint3d origin = frame.GetOrigin();
  // The constant is chosen so that the origin satisfies n · p + d = 0: with the normal (0,0,1) and
  // the origin (0,0,5), d is -5, and any point at height 5 gives 5 - 5 = 0.
  return CPlane3d(normal, -normal.Dot(origin.AsVector()));
}

CPerimeterFinder::~CPerimeterFinder() {
  // The guard has to be declared before the clearing, so that it covers the erasures.
  const ScopedUndoRecording recording(false);
  Clear();
}

int CPerimeterFinder::GetTotalFaceCount() const {
  // Depth first through the recorded instances, with a stack of its own. A definition holds one finder, so a finder
  // met again among those enclosing it is a definition placed inside itself, which adds nothing more.
  struct Level {
    const CPerimeterFinder* finder;
    // Index of the instance to visit next at this level. It advances before the instance is
    // examined, so one that is skipped is not tried again and the walk ends.
    size_t next = 0;
  };
  int total = GetFaceCount();
  std::vector<Level> path = {{this}};
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.finder->instances_.size()) {
      path.pop_back();
      continue;
    }
    const CComponentInstance* const instance = level.finder->instances_[level.next++];
    CComponentDefinition* const definition = instance ? instance->GetDefinition() : nullptr;
    const CPerimeterFinder* const finder = definition ? definition->GetPerimeterFinder() : nullptr;
    // Comparing with the enclosing finders alone lets repeated placements count each time: one
    // face here and two instances of a definition with two faces give 1 + 2 + 2 = 5.
    if (!finder || std::any_of(path.begin(), path.end(), [&](const Level& outer) { return outer.finder == finder; })) {
      continue;
    }
    total += finder->GetFaceCount();
    // The push may move the stack's storage, after which the reference to the current level must
    // not be used; the next pass takes a new one.
    path.push_back({finder});
  }
  return total;
}

CFace* CPerimeterFinder::GetFace(int index) const {
  if (index < 0 || index >= GetFaceCount()) return nullptr;
  return DynamicDownCast<CFace>(faces_[static_cast<size_t>(index)]);
}

CEdge* CPerimeterFinder::GetEdge(int index) const {
  if (index < 0 || index >= GetEdgeCount()) return nullptr;
  return DynamicDownCast<CEdge>(edges_[static_cast<size_t>(index)]);
}

int CPerimeterFinder::GetFaceEdgeUseCount(int index) const {
  const CFace* const face = GetFace(index);
  return face ? face->GetEdgeUseCount() : 0;
}

void CPerimeterFinder::GetFacePoints(int index, std::vector<CPoint3d>& points,
                                     const CTransformation& transformation) const {
  // The output is emptied before the face is looked up, so a bad index or a removed face gives no
  // points rather than old ones.
  points.clear();
  const CFace* const face = GetFace(index);
  if (!face) return;
  for (CEdgeUse* use : RingOf(face->GetOuterLoop()))
    points.push_back(transformation * VertexPosition(use->GetStartVertex()));
}

CEdge* CPerimeterFinder::GetSourceEdge(const CEdge* copy) const {
  const auto found = source_edges_.find(copy);
  return found == source_edges_.end() ? nullptr : found->second;
}

// The index holds until the next compaction, which shifts the entries behind a gap.
int CPerimeterFinder::FindEdgeIndex(const CEntity* edge) const {
  const auto found = std::find(edges_.begin(), edges_.end(), edge);
  return found == edges_.end() ? -1 : static_cast<int>(found - edges_.begin());
}

int CPerimeterFinder::FindFaceIndex(const CEntity* face) const {
  const auto found = std::find(faces_.begin(), faces_.end(), face);
  return found == faces_.end() ? -1 : static_cast<int>(found - faces_.begin());
}

// An edge that is not in the list is left alone, so passing one of the component's own edges
// erases nothing. The entry turns null instead of being taken out, because callers may be walking
// the list by index.
void CPerimeterFinder::RemoveEdge(CEdge* edge) {
  const int index = FindEdgeIndex(edge);
  if (index < 0) return;
  edges_[static_cast<size_t>(index)] = nullptr;
  source_edges_.erase(edge);
  edge->Erase();
}

void CPerimeterFinder::RemoveFace(CFace* face) {
  const int index = FindFaceIndex(face);
  if (index < 0) return;
  faces_[static_cast<size_t>(index)] = nullptr;
  face->Erase();
}

void CPerimeterFinder::Clear() {
  // A face erases its loops and their uses; the edges then go with the vertices that only they held.
  const KeepErasedAlive keep_erased;
  for (CEntity* face : faces_) {
    if (face && !face->IsErased()) face->Erase();
  }
  faces_.clear();
  for (CEntity* edge : edges_) {
    if (edge && !edge->IsErased()) edge->Erase();
  }
  edges_.clear();
  instances_.clear();
  source_edges_.clear();
}

void CPerimeterFinder::Find(const CComponent& component, const CTransformation& edit_transformation) {
  Clear();
  const CPlane3d plane = GluePlaneOf(edit_transformation);
  CollectInPlane(component, plane);
  BuildPerimeter(plane);
}

void CPerimeterFinder::CollectInPlane(const CComponent& component, const CPlane3d& plane) {
  // Maps each source vertex to its one copy for the length of this collection. Edges that met in
  // the component must meet in the copies too; with separate ends each copy would look dangling
  // and be pruned.
  utils::FlatHashMap<const CVertex*, CVertex*> copies;
  const std::unique_ptr<IEntityIterator> entities = component.NewIterator();
  for (CEntity* entity = nullptr; entities->Next(entity);) {
    if (auto* edge = DynamicDownCast<CEdge>(entity)) {
      const CVertex* const start = edge->GetStartVertex();
      const CVertex* const end = edge->GetEndVertex();
      // Both ends have to lie on the plane; an edge that merely touches or crosses it is left out.
      if (start && end && start->GetPosition().IsOnPlane(plane) && end->GetPosition().IsOnPlane(plane)) {
        AddEdgeCopy(edge, copies);
      }
    } else if (auto* instance = DynamicDownCast<CComponentInstance>(entity)) {
      // This test must come first: it rules out a null definition, which the next statement
      // dereferences.
      if (!CutsOpenings(*instance)) continue;
      // The definition's edit frame is carried by the instance's placement into this component's
      // coordinates, where the two glue planes can be compared.
      const CPlane3d placed =
          GluePlaneOf(instance->GetTransformation() * instance->GetDefinition()->GetEditTransform());
      if (placed.IsEqual(plane, false, kTolerance)) instances_.push_back(instance);
    }
  }
}

void CPerimeterFinder::AddEdgeCopy(CEdge* edge, utils::FlatHashMap<const CVertex*, CVertex*>& copies) {
  CVertex* ends[2] = {nullptr, nullptr};
  const CVertex* const sources[2] = {edge->GetStartVertex(), edge->GetEndVertex()};
  for (int index = 0; index < 2; ++index) {
    // A vertex not seen before gets a null entry, filled in through this reference. The reference
    // is taken anew for each end, as an insertion can move the map's entries. A square of four
    // edges asks eight times and makes four vertices.
    CVertex*& copy = copies[sources[index]];
    if (!copy) copy = new CVertex(sources[index]->GetPosition());
    ends[index] = copy;
  }
  auto* const copy = new CEdge(ends[0], ends[1], true);
  edges_.push_back(copy);
  source_edges_[copy] = edge;
}

void CPerimeterFinder::BuildPerimeter(const CPlane3d& plane) {
  // Later steps ask entities that earlier ones may have erased whether they are erased, so this
  // guard spans the whole build.
  const KeepErasedAlive keep_erased;
  SortEdgesByMidpoint();
  for (size_t index = 0; index < edges_.size(); ++index) {
    auto* const edge = static_cast<CEdge*>(edges_[index]);
    if (!edge || edge->IsErased()) continue;
    // A vertex with one edge is a free end, and an edge leading to it can bound no region. When
    // both ends are free, the first branch already removes the edge.
    if (edge->GetStartVertex()->GetEdgeCount() == 1) {
      RemoveDanglingChain(edge->GetStartVertex());
    } else if (edge->GetEndVertex()->GetEdgeCount() == 1) {
      RemoveDanglingChain(edge->GetEndVertex());
    }
  }
  // Pruning leaves null entries, so the list must be compacted before the test for emptiness means
  // anything.
  Compact();
  if (edges_.empty()) return;
  FindFacesOfUnusedEdges(plane);
  JoinAcrossSeams();
  RemoveNestedFaces();
  // Dropping inner loops and nested faces can leave edges without uses, so this clean-up has to
  // follow it.
  EraseUnusedEdges();
  Compact();
}

// Runs straight after the collection, while the list has no null entries. Sorting makes the search
// for faces start from edges by position instead of in the component's order.
void CPerimeterFinder::SortEdgesByMidpoint() {
  std::vector<CEntity*> scratch(edges_.size());
  MergeSort(edges_, scratch, 0, edges_.size());
}

void CPerimeterFinder::RemoveDanglingChain(CVertex* vertex) {
  // Each step reads the vertex beyond before the edge goes: erasing the edge can erase that vertex too.
  CEdge* edge = vertex->GetEdge(0);
  while (edge) {
    CVertex* const beyond = edge->GetOtherVertex(vertex);
    // The count still includes the edge about to go, so two means that exactly one other edge
    // remains to follow. At a fork of three the chain stops; once another branch there is pruned,
    // the count is two and that pruning carries on through the fork.
    const bool beyond_stays = beyond && beyond->GetEdgeCount() == 2;
    RemoveEdge(edge);
    if (!beyond_stays) return;
    vertex = beyond;
    edge = vertex->GetEdge(0);
  }
}

void CPerimeterFinder::FindFacesOfUnusedEdges(const CPlane3d& plane) {
  const CVector3d normal = plane.GetNormal();
  CEnumUnusedEdges unused(&edges_);
  for (CEdge* edge = nullptr; unused.Next(edge);) {
    // Made anew for each edge, so that the search also knows the faces found for the edges before
    // it.
    FaceListIterator faces(faces_);
    CFaceFinder finder(&faces, 0);
    finder.FindFaces(edge, false);
    for (int index = 0; index < finder.GetFaceCount(); ++index) {
      CFace* const face = finder.GetFace(index);
      // Faces must look against the plane's normal. With a plane normal of (0,0,1), a face with
      // that same normal is turned to (0,0,-1), and one already facing that way is kept as it is.
      if (CPoint3d(face->GetNormal()).IsEqual(CPoint3d(normal), kTolerance)) face->Reverse();
      faces_.push_back(face);
    }
    // The marks go back to zero on every copy, so that one search leaves none behind for the next.
    for (CEntity* entity : edges_) {
      if (auto* copy = static_cast<CEdge*>(entity)) copy->SetVisitMark(0);
    }
  }
}

// Two squares side by side have seven edges; joining across the shared one leaves a single face
// bounded by six.
void CPerimeterFinder::JoinAcrossSeams() {
  CEnumMultiUseEdges seams(&edges_);
  for (CEdge* edge = nullptr; seams.Next(edge);) {
    std::unique_ptr<CEnumFace> faces = edge->NewFaceEnumerator();
    CFace* first = nullptr;
    CFace* second = nullptr;
    if (!faces->Next(first) || !faces->Next(second) || !first || !second) continue;
    // The edge has the same face on both sides. Splitting there yields a further loop, which is
    // dropped if it stayed in the face and erased with its face if it got a new one, so that the
    // first face alone remains.
    if (first == second) {
      if (CLoop* split = first->SplitAtEdge(edge)) {
        if (split->GetFace() == first) {
          first->RemoveLoop(split, true);
        } else if (CFace* made = split->GetFace()) {
          made->Erase();
        }
      }
    } else {
      const CLoop* const matching = first->FindMatchingInnerLoops();
      // The first face survives the merge and the second is removed. If the matching loop belongs
      // to the second, the two trade places, so that face is the one that stays.
      if (matching && matching->GetFace() == second) std::swap(first, second);
      first->MergeWith(second, edge);
      RemoveFace(second);
    }
    // Taken before the clean-up below, which can itself erase the edge.
    const bool changed = edge->IsErased() || edge->GetUseCount() < 2;
    EraseUnusedEdges();
    // A seam that nothing could join is passed over, so that the walk ends.
    if (changed) seams.Reset();
  }
}

void CPerimeterFinder::RemoveNestedFaces() {
  // Inner loops go first, which leaves each face with its outer outline for the comparison that
  // follows.
  for (CEntity* entity : faces_) {
    if (auto* face = static_cast<CFace*>(entity)) face->RemoveInnerLoops();
  }
  for (size_t i = 0; i < faces_.size(); ++i) {
    // Removal leaves null entries and so keeps both indices valid. The inner walk stops as soon as
    // face i itself is gone. Each pair is tested both ways, since the order in the list does not
    // tell which face encloses the other.
    for (size_t j = i; j < faces_.size() && faces_[i]; ++j) {
      auto* const inner = static_cast<CFace*>(faces_[i]);
      auto* const other = static_cast<CFace*>(faces_[j]);
      if (!other) continue;
      if (IsFaceInsideFace(*inner, *other)) {
        RemoveFace(inner);
      } else if (IsFaceInsideFace(*other, *inner)) {
        RemoveFace(other);
      }
    }
  }
}

void CPerimeterFinder::EraseUnusedEdges() {
  // Bound by reference, so that the entry itself turns null while the list keeps its length. Edges
  // already erased are passed over and left to the compaction.
  for (CEntity*& entity : edges_) {
    auto* const edge = static_cast<CEdge*>(entity);
    if (!edge || edge->IsErased() || edge->HasUses()) continue;
    entity = nullptr;
    source_edges_.erase(edge);
    edge->Erase();
  }
}

// Keeps the order of the remaining entries but moves them up: of an edge, a null and an edge, the
// last goes from index 2 to 1. It must therefore not run during a walk by index.
void CPerimeterFinder::Compact() {
  std::erase_if(edges_,
                [](CEntity* entity) { return !entity || entity->IsErased() || !DynamicDownCast<CEdge>(entity); });
  std::erase_if(faces_,
                [](CEntity* entity) { return !entity || entity->IsErased() || !DynamicDownCast<CFace>(entity); });
}
