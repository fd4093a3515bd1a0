/*
 * Finds or makes the faces that a given edge bounds, by cutting a face along the chain of edges
 * through it or by walking planar loops that start with it. FindFaces tries the cut first, then
 * collects candidate planes from the neighbouring edges and walks each plane, backtracking at
 * junctions. A closed path is matched with a face already there, used to split one, or turned into
 * a new face, which is then nested among its coplanar neighbours as hole or container. The walk
 * methods share the path, its turn and its side counters, so ResetWalk has to run before each
 * walk. An undo listener clears `edge_` when the edge is erased, and the searches stop on that.
 */
#include "model/operations/face_finder.h"

#include <algorithm>
#include <cmath>

#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/operations/face_point_classifier.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/utils/scoped_value.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;
constexpr double kAreaTolerance = geometry::SquaredTolerance;
// In radians: two directions at a junction that differ by no more than this count as a tie, and
// ChooseNextEdge offers them one after the other.
constexpr double kTieTolerance = 1e-10;
constexpr double kPi = geometry::kPi;

bool IsOnPlane(const CVertex* vertex, const CPlane3d& plane) {
  return std::abs(plane.Evaluate(vertex->GetPosition())) < kTolerance;
}

/// The angle from the first direction to the second, 0 to π, negative when it turns clockwise about the normal.
double SignedTurn(const CUnitVector3d& from, const CUnitVector3d& to, const CVector3d& normal) {
  // AngleTo has no sign, so the cross product supplies it. About (0,0,1), going from (1,0,0) to
  // (0,1,0) gives +π/2 and to (0,-1,0) gives -π/2. An exact reversal has a zero cross product and
  // stays +π.
  const double angle = from.AngleTo(to);
  return from.Cross(to).Dot(normal) < 0 ? -angle : angle;
}

bool SameNormal(const CVector3d& a, const CVector3d& b) { return a.IsEqual(b, kTolerance); }

std::vector<CEdgeUse*> OtherUsesOf(CEdgeUse* use) {
  std::vector<CEdgeUse*> others;
  std::unique_ptr<CEnumEdgeUse> partners = use->NewPartnerEnumerator();
  for (CEdgeUse* partner = nullptr; partners->Next(partner);) {
    if (partner != use) others.push_back(partner);
  }
  return others;
}

std::vector<CEdgeUse*> UsesOfEdge(const CEdge* edge) {
  std::vector<CEdgeUse*> uses;
  CEnumEdgeUseEdge ring(edge);
  for (CEdgeUse* use = nullptr; ring.Next(use);) uses.push_back(use);
  return uses;
}

/// Takes out a use that runs straight back over the use before it, together with the stretch it doubles: the shorter
/// of the two edges decides where the longer one is split. False when no two uses join the same vertices then.
bool RemoveSpike(CEdgeUse* spike, CComponent* component) {
  CEdgeUse* const before = spike->GetPrevious();
  if (CFace* face = spike->GetFace()) face->InvalidateBounds();
  // The path runs from x to y over `before` and from y back to z over `spike`. When x and z are
  // the same vertex, the two uses already cover the same stretch and nothing needs splitting.
  CVertex* const x = before->GetStartVertex();
  CVertex* const y = before->GetEndVertex();
  CVertex* const z = spike->GetEndVertex();
  CEdgeUse* first = before;
  CEdgeUse* second = spike;
  if (x != z) {
    // If x to y measures 5 and y to z measures 2, the edge of `before` is split at z into lengths
    // 3 and 2. The piece of 2 is then the partner of the spike, and the piece of 3 stays in the
    // loop.
    const bool spike_is_shorter =
        y->GetPosition().DistanceTo(z->GetPosition()) < x->GetPosition().DistanceTo(y->GetPosition());
    CEdge* piece = nullptr;
    if (spike_is_shorter) {
      piece = before->GetEdge()->SplitAtPoint(z);
      // The spike, and the piece of the edge before it that runs from its end back to its start.
      first = spike;
      second = spike->GetPrevious();
    } else {
      piece = spike->GetEdge()->SplitAtPoint(x);
      // The use before the spike, and the piece of the spike's edge that runs back over it.
      second = before->GetNext();
    }
    // When the new piece is the edge of `second`, it is merged into the kept edge below, so it
    // does not enter the component here.
    if (piece && component && piece != second->GetEdge()) component->AddElement(piece);
  }
  // The two uses must be distinct and run between the same vertices in opposite directions.
  // Erasing any other pair would open the loop.
  if (first == second || first->GetStartVertex() != second->GetEndVertex() ||
      first->GetEndVertex() != second->GetStartVertex()) {
    return false;
  }
  CEdge* const kept = first->GetEdge();
  CEdge* const merged = second->GetEdge();
  first->Erase();
  second->Erase();
  // `kept` and `merged` are the same edge when the loop runs out and back over a single edge.
  // Otherwise the merged edge leaves the component only if no use is left on it, because other
  // faces may still need it.
  if (kept != merged) {
    kept->MergeCoincident(merged, component);
    if (!merged->HasUses() && !merged->IsErased() && component) merged->EraseFromComponent(component);
  }
  return true;
}

/// Removes the spikes of the face's outer loop; false when two uses or fewer are left.
bool RemoveLoopSpikes(CFace* face, CComponent* component) {
  for (bool found = true; found;) {
    found = false;
    CLoop* const loop = face->GetOuterLoop();
    if (!loop || loop->GetEdgeUseCount() <= 2) return false;
    // The ring is a list taken before any change. A removal erases uses in it, so the loop breaks
    // off after each one and collects the ring again.
    for (CEdgeUse* use : CollectRing(loop)) {
      CEdgeUse* const before = use->GetPrevious();
      const CPoint3d start = before->GetStartVertex()->GetPosition();
      const CPoint3d middle = use->GetStartVertex()->GetPosition();
      const CPoint3d end = use->GetEndVertex()->GetPosition();
      // A negative product means a turn of more than 90 degrees. Only then is it worth testing
      // whether the three points lie nearly on one line, which tells a spike from a sharp corner.
      if (CUnitVector3d(middle - start).Dot(CUnitVector3d(end - middle)) >= 0) continue;
      if (!geometry::IsPointNearLineThrough(start, middle, end, kTolerance)) continue;
      // A spike that cannot be taken out would be found again and again.
      if (!RemoveSpike(use, component)) return false;
      face->InvalidateBounds();
      found = true;
      break;
    }
  }
  const CLoop* const loop = face->GetOuterLoop();
  return loop && loop->GetEdgeUseCount() > 2;
}

/// Puts a face that lies in the plane of `face`, shares no edge with it and lies inside it, turned its way, into
/// `inner`, or one that holds it into `containers`.
void SortCoplanarFace(CFace* face, const CPlane3d& plane, const CBoundingBox3d& bounds,
                      const FacePointClassifier& classifier, CFace* candidate, std::vector<CFace*>& inner,
                      std::vector<CFace*>& containers) {
  if (candidate == face || candidate->IsErased()) return;
  // Comparing boxes is cheap and comes before the plane test and the classifier, which is built
  // only for candidates that pass both.
  if (!candidate->GetBounds().IntersectsWithin(bounds, kTolerance)) return;
  if (candidate->GetLoopCount() == 0 || !candidate->GetLoop(0)->GetFirstEdgeUse()) return;
  // Planes with opposite normals pass this comparison too, which is why an inner candidate may
  // have to be reversed further down. Faces that share an edge are neighbours, not nested, and are
  // left out.
  if (!candidate->GetPlane().IsEqual(plane, false, kTolerance) || candidate->FindCommonEdge(face)) return;
  const FacePointClassifier other(candidate);
  int relation = classifier.ClassifyAgainst(other, false);
  // A touching or overlapping result does not settle the nesting, so the question is put again
  // with the outer loops alone.
  if (relation == FacePointClassifier::kTouching || relation == FacePointClassifier::kOverlapping) {
    relation = classifier.ClassifyAgainst(other, true);
  }
  if (relation == FacePointClassifier::kOtherInside) {
    if (candidate->GetPlane().GetNormal().Dot(plane.GetNormal()) < 0) candidate->Reverse();
    inner.push_back(candidate);
  } else if (relation == FacePointClassifier::kThisInside) {
    containers.push_back(candidate);
  }
}

/// Moves each hole of the container that lies inside the face into the face, counting it in `holes`, or drops it when
/// a face of its own fills it. True, at the first hole around the face, when the face lies in that hole.
bool TakeHolesInside(CFace& container, CFace* face, FacePointClassifier& classifier, int& holes) {
  FacePointClassifier container_classifier(&container);
  std::vector<CLoop*> loops;
  // Loop 0 is the outer loop, so the holes start at 1. They are copied first because RemoveLoop
  // changes the container's list during the pass.
  for (int index = 1; index < container.GetLoopCount(); ++index) loops.push_back(container.GetLoop(index));
  for (CLoop* loop : loops) {
    const int place = classifier.ClassifyFaceLoop(container_classifier, *loop, true);
    if (place == FacePointClassifier::kLoopInside) {
      if (loop->FindDuplicateFace()) {
        container.RemoveLoop(loop, true);
      } else {
        // The loop is taken out of the container before the face receives it. Both classifiers are
        // then recomputed, since each describes a face whose loops have just changed.
        container.RemoveLoop(loop, false);
        face->AddInnerLoop(loop);
        ++holes;
        classifier.Recompute();
      }
      container_classifier.Recompute();
    } else if (place == FacePointClassifier::kLoopAround) {
      return true;
    }
  }
  return false;
}

}  // namespace

// A point the walk can return to. `step_count` and `turn` hold the path length and the summed turn
// before an edge was chosen here. `alternative` is the number of the next tied edge to try, or -1
// when none is left.
struct CFaceFinder::Junction {
  CVertex* vertex;
  CEdge* arrived;
  int alternative;
  size_t step_count;
  double turn;
};

// Without a component the root component of the current model is used. With no model either, the
// container stays null and EmbedFace leaves faces as they are. The watcher removes an erased face
// from `faces_`, so the list does not keep pointers to erased faces.
CFaceFinder::CFaceFinder(CComponent* component)
    : container_(component), found_watcher_([this](CEntity* erased) { std::erase(faces_, erased); }) {
  if (!container_) {
    if (CBrixelonModel* model = GetCurrentModel()) container_ = model->GetRootComponent();
  }
}

// EmbedFace prefers these candidates to a component. Having them also makes CreateFaceFromPath
// leave out the removal of spikes.
CFaceFinder::CFaceFinder(IEntityIterator* candidates, int /*unused*/)
    : candidates_(candidates), found_watcher_([this](CEntity* erased) { std::erase(faces_, erased); }) {}

CFaceFinder::~CFaceFinder() = default;

// Splitting, merging or embedding may erase the edge being processed. FindFaces, SearchLoops and
// FindFaceInPlane test `edge_` before they go on, so clearing it here ends the search.
void CFaceFinder::OnEntityErased(CEntity* entity) {
  if (entity == edge_.get()) edge_ = nullptr;
}

// Both the chain split and the loop search report their faces through this method. Adding to
// `faces_` without the watch would leave a dangling entry once the face is erased.
void CFaceFinder::Keep(CFace* face) {
  faces_.push_back(face);
  found_watcher_.Watch(face);
}

// Gives the vertex where the walk enters the edge. For an edge from A to B, a reversed step starts
// at B and ends at A.
CVertex* CFaceFinder::StepStart(const FaceFinderStep& step) const {
  return step.reversed ? step.edge->GetEndVertex() : step.edge->GetStartVertex();
}

CVertex* CFaceFinder::StepEnd(const FaceFinderStep& step) const {
  return step.reversed ? step.edge->GetStartVertex() : step.edge->GetEndVertex();
}

bool CFaceFinder::FindFaces(CEdge* edge, bool only_inside) {
  only_inside_ = only_inside;
  edge_ = edge;
  // A loop through the edge has to leave both of its ends by another edge, so a loose end rules
  // out a face from the start.
  if (!edge || CVertex::GetEdgeCount(edge->GetStartVertex()) < 2 || CVertex::GetEdgeCount(edge->GetEndVertex()) < 2) {
    return false;
  }
  start_position_ = edge->GetStartVertex()->GetPosition();
  end_position_ = edge->GetEndVertex()->GetPosition();
  if (start_position_.IsEqualWithin(end_position_, kTolerance)) return false;
  const KeepErasedAlive keep_erased;
  CUndoManager* const undo = GetCurrentUndoManager();
  if (undo) undo->AddListener(this);
  // Takes the listener off again on every way out of the function. Otherwise the undo manager
  // would go on calling this finder afterwards.
  const utils::ScopeExit stop_listening([&] {
    if (undo) undo->RemoveListener(this);
  });
  const bool split = SplitByChain(edge);
  // After a split the search goes on only if both ends have at least four edges. An edge drawn
  // across a face usually meets two boundary edges at each end, which makes three, and the split
  // is then the whole result.
  if (edge_ && !edge_->IsErased() &&
      (!split || (edge_->GetStartVertex()->GetEdgeCount() > 3 && edge_->GetEndVertex()->GetEdgeCount() > 3))) {
    SearchLoops();
  }
  return split || !faces_.empty();
}

bool CFaceFinder::SplitByChainAndAdd(CEdge* edge) {
  const bool split = SplitByChain(edge);
  // The whole of `faces_` is gone through, so faces found by earlier calls that still have no
  // parent are added too. Those that have a parent stay where they are.
  if (split && container_) {
    for (CFace* face : faces_) {
      if (!face->GetParentComponent()) container_->AddElement(face);
    }
  }
  return split;
}

// The split step

bool CFaceFinder::SplitByChain(CEdge* edge) {
  // Walks outwards from both ends of the edge, through vertices with exactly two edges, to the
  // first vertices q and p that are something else. Only there can the chain meet the boundary of
  // a face it divides.
  CVertex* const q_start = edge->GetStartVertex();
  CVertex* const p_start = edge->GetEndVertex();
  // A chain through vertices of two edges; the cap ends a walk round a ring that misses the other end.
  const size_t cap = 100000;
  std::vector<CEdge*> q_side;
  CVertex* q = q_start;
  CEdge* q_edge = edge;
  while (q->GetEdgeCount() == 2 && q != p_start && q_side.size() < cap) {
    q_edge = q->GetFirstEdgeOtherThan(q_edge);
    if (!q_edge) break;
    q_side.push_back(q_edge);
    q = q_edge->GetOtherVertex(q);
  }
  std::vector<CEdge*> p_side;
  CVertex* p = p_start;
  CEdge* p_edge = edge;
  while (p->GetEdgeCount() == 2 && p != q && p_side.size() < cap) {
    p_edge = p->GetFirstEdgeOtherThan(p_edge);
    if (!p_edge) break;
    p_side.push_back(p_edge);
    p = p_edge->GetOtherVertex(p);
  }
  // A chain with a loose end closes nothing, yet the answer is true with no face kept. FindFaces
  // then skips the loop search, because the end that the chain was followed from has just two
  // edges.
  if (q->GetEdgeCount() == 1 || p->GetEdgeCount() == 1) return true;
  // Both walks ended at one vertex, so the chain is a ring or hangs from a single point and has no
  // two ends to cut between. The loop search takes over.
  if (q == p) return false;
  // The chain from q to p.
  std::vector<CEdge*> chain(q_side.rbegin(), q_side.rend());
  // `q_side` was gathered moving away from the edge, so it goes in backwards. With q_side = {e2,
  // e1} and p_side = {e4}, the chain around edge e3 reads e1, e2, e3, e4.
  chain.push_back(edge);
  chain.insert(chain.end(), p_side.begin(), p_side.end());

  std::vector<CLoop*> loops;
  CEnumLoopVertex through(q);
  for (CLoop* loop = nullptr; through.Next(loop);) loops.push_back(loop);
  for (CLoop* loop : loops) {
    CFace* const face = loop->GetFace();
    if (!face) continue;
    CEdgeUse* const use = p->FindEdgeUseInFace(face);
    if (!use || !ChainLiesInFace(chain, face)) continue;
    // If both ends lie on the same loop, the chain cuts the face in two. If they lie on different
    // loops, such as the outline and a hole, it is a bridge that makes one loop of them, and no
    // face is added.
    if (use->GetLoop() == loop) {
      if (CFace* split = face->SplitWithLoop(static_cast<int>(chain.size()), chain.data(), loop)) {
        if (embed_new_faces_) EmbedFace(split);
        Keep(split);
      }
    } else {
      face->JoinLoops(q, chain.front(), loop, p, chain.back(), use->GetLoop());
    }
    // Only the first face that holds the chain is handled. The answer is true even when the split
    // returned no face or two loops were merely joined.
    return true;
  }
  return false;
}

bool CFaceFinder::ChainLiesInFace(const std::vector<CEdge*>& chain, CFace* face) const {
  const FacePointClassifier classifier(face);
  // A single edge has no vertex between its ends to test, so its midpoint stands in. An edge that
  // already bounds the face is refused because it cannot cut it again.
  if (chain.size() == 1) {
    return !chain.front()->BoundsFace(face) && classifier.ClassifyPoint(chain.front()->GetMidpoint()) == 1;
  }
  // Only the vertices between two chain edges are tested. The outer ends lie on the boundary of
  // the face and would not count as inside.
  for (size_t index = 0; index + 1 < chain.size(); ++index) {
    CVertex* const between = chain[index]->GetCommonVertex(chain[index + 1]);
    if (!between || !IsOnPlane(between, face->GetPlane())) return false;
    if (classifier.ClassifyPoint(between->GetPosition()) != 1) return false;
  }
  return true;
}

// The loop search

int CFaceFinder::SearchLoops() {
  // The plane search marks edges in the same set as the walks, so it needs an empty one. Looking
  // from the end vertex alone is enough, since a loop through the edge has to pass on from there.
  visited_.Clear();
  std::vector<CPlane3d> planes;
  CollectCandidatePlanes(edge_, edge_->GetEndVertex(), planes);
  int found = 0;
  for (const CPlane3d& plane : planes) {
    // Building or embedding a face for an earlier plane may have erased the edge.
    if (!edge_) break;
    found += FindFaceInPlane(plane);
  }
  return found;
}

int CFaceFinder::FindFaceInPlane(const CPlane3d& plane) {
  if (!edge_) return 0;
  int found = 0;
  ResetWalk();
  if (WalkLoop(plane, edge_->GetStartVertex(), edge_->GetStartVertex())) ++found;
  // The first walk covers one side of the edge. The second starts from the other end and so covers
  // the other side. It is needed only if the first had a real choice of direction, because
  // CloseLoop turns an unambiguous clockwise path round by itself.
  if (ambiguous_ && edge_) {
    ResetWalk();
    if (WalkLoop(plane, edge_->GetEndVertex(), edge_->GetEndVertex())) ++found;
  }
  return found;
}

void CFaceFinder::CollectCandidatePlanes(CEdge* edge, CVertex* vertex, std::vector<CPlane3d>& planes) {
  struct Frame {
    CEdge* arrived;
    CVertex* vertex;
    int index;
  };
  // Searches depth first with its own stack. A neighbour off the line of the edge fixes a plane
  // and is not followed further, while one on that line fixes none, so the search moves on past
  // it.
  CEdge* const processed = edge_;
  CVertex* const start = processed->GetStartVertex();
  CVertex* const end = processed->GetEndVertex();
  std::vector<Frame> stack = {{edge, vertex, 0}};
  visited_.Insert(edge);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.index >= frame.vertex->GetEdgeCount()) {
      stack.pop_back();
      continue;
    }
    CEdge* const other = frame.vertex->GetEdge(frame.index++);
    if (!other || other == frame.arrived || other == processed || visited_.Contains(other)) continue;
    CVertex* const far = other->GetOtherVertex(frame.vertex);
    if (!far || far == start || far == end) continue;
    // For an edge from (0,0,0) to (2,0,0) and a far vertex (2,3,0) the product is (0,0,6), which
    // normalizes to (0,0,1). A far vertex at (5,0,0) gives a zero vector, which cannot be
    // normalized.
    CVector3d normal = (end_position_ - start_position_).Cross(far->GetPosition() - start_position_);
    if (normal.NormalizeStrict()) {
      const CPlane3d plane(normal, -normal.Dot(start_position_.AsVector()));
      const bool known = std::any_of(planes.begin(), planes.end(),
                                     [&](const CPlane3d& seen) { return seen.IsEqual(plane, false, kTolerance); });
      if (!known) planes.push_back(plane);
      continue;
    }
    // Along the edge's line: look beyond, unless the edge doubles back.
    const CVertex* const behind = frame.arrived->GetOtherVertex(frame.vertex);
    const CVector3d ahead = far->GetPosition() - frame.vertex->GetPosition();
    if ((frame.vertex->GetPosition() - behind->GetPosition()).Dot(ahead) >= kTolerance) {
      visited_.Insert(other);
      // The push may move the frames in memory, so `frame` must not be used after it.
      stack.push_back({other, far, 0});
    }
  }
}

void CFaceFinder::ResetWalk() {
  visited_.Clear();
  steps_.clear();
  total_turn_ = 0;
  ambiguous_ = false;
  u_turn_ = false;
  loop_side_uses_ = 0;
  other_side_uses_ = 0;
}

// The walk, with a stack of the junctions where it chose among edges in place of a recursion per junction.
CFace* CFaceFinder::WalkLoop(const CPlane3d& plane, CVertex* target, CVertex* from) {
  // kDescend follows a chain to the next junction, kChoose picks an edge there, and kReturn hands
  // a result back or goes back to the latest junction. The walk ends on a face, on an accepted
  // loop or when no junctions are left.
  enum class Mode { kDescend, kChoose, kReturn };
  target_ = target;
  // CloseLoop sets this once a loop passes its tests, even if no face comes of it. The remaining
  // alternatives are then not tried.
  walk_done_ = false;
  std::vector<Junction> junctions;
  CEdge* edge = edge_;
  CFace* result = nullptr;
  bool done = false;
  Mode mode = Mode::kDescend;
  while (true) {
    if (mode == Mode::kDescend) {
      CVertex* reached = nullptr;
      CFace* face = nullptr;
      const WalkEnd end = WalkChain(plane, edge, from, reached, face);
      if (end == WalkEnd::kJunction) {
        junctions.push_back({reached, steps_.back().edge, 0, steps_.size(), total_turn_});
        mode = Mode::kChoose;
      } else {
        done = walk_done_;
        result = face;
        mode = Mode::kReturn;
      }
    } else if (mode == Mode::kChoose) {
      Junction& junction = junctions.back();
      CEdge* const chosen = ChooseNextEdge(plane, junction.vertex, junction.arrived, junction.alternative);
      const bool on_path = chosen && std::any_of(steps_.begin(), steps_.end(),
                                                 [&](const FaceFinderStep& step) { return step.edge == chosen; });
      // An edge is taken at most once in a walk, which keeps the backtracking finite. If the
      // chosen edge is used up or already on the path, the junction is given up and the walk
      // returns to the one before.
      if (chosen && visited_.Insert(chosen) && !on_path) {
        edge = chosen;
        from = junction.vertex;
        mode = Mode::kDescend;
      } else {
        result = nullptr;
        junctions.pop_back();
        mode = Mode::kReturn;
      }
    } else {
      if (junctions.empty() || done || result) return result;
      Junction& junction = junctions.back();
      if (junction.alternative == -1) {
        junctions.pop_back();
        result = nullptr;
        continue;
      }
      // Path and turn have to go back together, because ChooseNextEdge has already added the angle
      // of the failed choice. The visited edges stay marked.
      CutPathBack(junction.step_count);
      total_turn_ = junction.turn;
      mode = Mode::kChoose;
    }
  }
}

// Adds steps through vertices of two edges until the target or a junction is reached, and fails
// where the chain leaves the plane. It sums only the turns inside the chain. ChooseNextEdge adds
// those at junctions and CloseLoop the last one, so each corner counts once.
CFaceFinder::WalkEnd CFaceFinder::WalkChain(const CPlane3d& plane, CEdge* edge, CVertex* from, CVertex*& reached,
                                            CFace*& face) {
  const CVector3d normal = plane.GetNormal();
  CVertex* previous = from;
  CVertex* vertex = edge->GetOtherVertex(from);
  if (!AppendStep(edge, vertex, plane)) return WalkEnd::kFailed;
  // The target is tested first, so the loop closes there however many edges meet at it.
  while (vertex != target_ && vertex->GetEdgeCount() == 2) {
    CEdge* const next = vertex->GetFirstEdgeOtherThan(edge);
    if (!next) return WalkEnd::kFailed;
    CVertex* const far = next->GetOtherVertex(vertex);
    if (!far || !IsOnPlane(far, plane) || !AppendStep(next, far, plane)) return WalkEnd::kFailed;
    total_turn_ += SignedTurn(CUnitVector3d(previous->GetPosition(), vertex->GetPosition()),
                              CUnitVector3d(vertex->GetPosition(), far->GetPosition()), normal);
    previous = vertex;
    vertex = far;
    edge = next;
  }
  reached = vertex;
  if (vertex != target_) return WalkEnd::kJunction;
  face = CloseLoop(plane, vertex);
  return WalkEnd::kClosed;
}

bool CFaceFinder::AppendStep(CEdge* edge, CVertex* to, const CPlane3d& plane) {
  FaceFinderStep step;
  step.edge = edge;
  step.reversed = to == edge->GetStartVertex();
  // A step has to start where the last one ended, which the area sum and the building of the loop
  // rely on.
  if (!steps_.empty() && StepStart(step) != StepEnd(steps_.back())) return false;
  RegisterFaceUses(step, plane);
  steps_.push_back(step);
  return true;
}

void CFaceFinder::RegisterFaceUses(FaceFinderStep& step, const CPlane3d& plane) {
  for (CEdgeUse* use : UsesOfEdge(step.edge)) {
    const CFace* const face = use->GetFace();
    if (!face || !face->GetPlane().IsEqual(plane, false, kTolerance)) continue;
    // Tells on which side of the step a coplanar face lies. A use that runs with the step belongs
    // to the side the loop would fill, provided the normals agree. An opposite normal swaps the
    // sides.
    bool same = use->IsReversed() == step.reversed;
    if (face->GetPlane().GetNormal().Dot(plane.GetNormal()) < 0) same = !same;
    if (same) {
      // Only the first use on each side is counted. Neither counter can thus exceed the number of
      // steps, and CutPathBack can undo a step exactly.
      if (!step.loop_side_use) {
        step.loop_side_use = use;
        ++loop_side_uses_;
      }
    } else if (!step.other_side_use) {
      step.other_side_use = use;
      ++other_side_uses_;
    }
  }
}

// Removes steps together with their share of the counters. The turn is not touched, so the caller
// restores it.
void CFaceFinder::CutPathBack(size_t count) {
  while (steps_.size() > count) {
    const FaceFinderStep& step = steps_.back();
    if (step.loop_side_use) --loop_side_uses_;
    if (step.other_side_use) --other_side_uses_;
    steps_.pop_back();
  }
}

CEdge* CFaceFinder::ChooseNextEdge(const CPlane3d& plane, CVertex* vertex, CEdge* arrived, int& alternative) {
  if (vertex->GetEdgeCount() < 2) return nullptr;
  const CVector3d normal = plane.GetNormal();
  const CVertex* const came_from = arrived->GetOtherVertex(vertex);
  const CUnitVector3d incoming(came_from->GetPosition(), vertex->GetPosition());
  double best = -kPi;
  double smallest = kPi;
  int ties = -1;
  CEdge* chosen = nullptr;
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    CEdge* const candidate = vertex->GetEdge(index);
    if (!candidate || candidate == arrived) continue;
    const CVertex* const far = candidate->GetOtherVertex(vertex);
    if (!far || far == vertex || !IsOnPlane(far, plane)) continue;
    if (far->GetPosition().IsEqualWithin(came_from->GetPosition(), kTolerance)) continue;
    const CUnitVector3d outgoing(vertex->GetPosition(), far->GetPosition());
    double angle = incoming.AngleTo(outgoing);
    // An edge that leads straight back is no way on. The check before it likewise passes over an
    // edge whose far end coincides with the vertex the walk came from.
    if (std::abs(std::abs(angle) - kPi) <= kTolerance) continue;
    if (incoming.Cross(outgoing).Dot(normal) < 0) angle = -angle;
    if (ties < 0 || std::abs(angle - best) > kTieTolerance) {
      // The greatest turn to the left wins, which keeps the loop as tight as possible: between
      // +π/2 and -π/2 the first is taken.
      if (angle > best) {
        chosen = candidate;
        best = angle;
        ties = 0;
      }
    } else if (++ties == alternative) {
      chosen = candidate;
    }
    smallest = std::min(smallest, angle);
  }
  if (chosen) total_turn_ += best;
  // Records that edges in clearly different directions were on offer. It is also set when no
  // candidate qualified, since `best` and `smallest` then still hold -π and π.
  if (std::abs(best - smallest) > kTolerance) ambiguous_ = true;
  // With three tied edges, successive calls get 0, 1 and 2 and choose the first, second and third.
  // The value left behind is 1, then 2, then -1. A lone candidate gives -1 at once.
  alternative = ties <= alternative ? -1 : alternative + 1;
  return chosen;
}

CFace* CFaceFinder::CloseLoop(const CPlane3d& plane, CVertex* vertex) {
  if (steps_.size() < 3) return nullptr;
  const CVector3d normal = plane.GetNormal();
  const CPoint3d origin = StepStart(steps_.front())->GetPosition();
  // Sums the signed triangles seen from the first vertex. For a square of side 2 they are 2, 2 and
  // 0, the last one being flat because the path ends at the origin, so the area is 4.
  double area = 0;
  for (size_t index = 0; index + 1 < steps_.size(); ++index) {
    const CVector3d a = StepEnd(steps_[index])->GetPosition() - origin;
    const CVector3d b = StepEnd(steps_[index + 1])->GetPosition() - origin;
    area += 0.5 * a.Cross(b).Dot(normal);
  }
  if (std::abs(area) < kAreaTolerance) return nullptr;
  const FaceFinderStep& last = steps_.back();
  const FaceFinderStep& first = steps_.front();
  const CUnitVector3d arriving(StepStart(last)->GetPosition(), vertex->GetPosition());
  const CUnitVector3d leaving(StepStart(first)->GetPosition(), StepEnd(first)->GetPosition());
  const double closing = SignedTurn(arriving, leaving, normal);
  if (std::abs(std::abs(closing) - kPi) <= kTolerance) u_turn_ = true;
  total_turn_ += closing;
  // A simple closed loop turns through one full circle, as a square does with four times π/2. A
  // figure of eight comes to 0 and is refused.
  if (std::abs(std::abs(total_turn_) - 2 * kPi) > kTolerance) return nullptr;
  // A negative turn means the path ran clockwise. After a real choice it is refused, since the
  // edges were picked for the other side. Otherwise order, directions and sides are all flipped
  // together, so the code below can rely on a counterclockwise path.
  if (total_turn_ < 0) {
    if (ambiguous_) return nullptr;
    total_turn_ = -total_turn_;
    std::swap(loop_side_uses_, other_side_uses_);
    std::reverse(steps_.begin(), steps_.end());
    for (FaceFinderStep& step : steps_) {
      step.reversed = !step.reversed;
      std::swap(step.loop_side_use, step.other_side_use);
    }
  }
  walk_done_ = true;
  const int32_t count = static_cast<int32_t>(steps_.size());
  // Every step already has a coplanar face on the inner side, so the loop is taken as filled and
  // that face is returned without entering `faces_`. It is embedded only when no coplanar face
  // borders it from outside.
  if (loop_side_uses_ == count) {
    CFace* const existing = steps_.front().loop_side_use->GetFace();
    if (other_side_uses_ == 0) EmbedFace(existing);
    return existing;
  }
  const bool is_new = loop_side_uses_ == 0;
  CFace* face = nullptr;
  if (is_new) {
    face = CreateFaceFromPath(plane);
  } else {
    // Some steps, but not all, have a face on the inner side, so the path cuts through that face.
    // Embedding is switched off before FinishNewFace, which then keeps the split part without
    // nesting it.
    face = SplitFaceAlongPath();
    if (face) embed_new_faces_ = false;
  }
  if (!face) return nullptr;
  return FinishNewFace(face, is_new);
}

CFace* CFaceFinder::SplitFaceAlongPath() {
  const size_t count = steps_.size();
  CLoop* loop = nullptr;
  CFace* face = nullptr;
  size_t start = count;
  bool seen = false;
  // Round the path, twice at most, to the first step without a use that follows one with a use.
  for (size_t index = 0; index < 2 * count && start == count; ++index) {
    const FaceFinderStep& step = steps_[index % count];
    if (step.loop_side_use) {
      loop = step.loop_side_use->GetLoop();
      face = step.loop_side_use->GetFace();
      seen = true;
    } else if (seen) {
      start = index % count;
    }
  }
  if (start == count || !face || loop != face->GetOuterLoop()) return nullptr;
  std::vector<CEdge*> path;
  // With six steps of which four have a use, the cut can be at most two edges long. The limit also
  // keeps the loop from running round the path again.
  const size_t limit = count - static_cast<size_t>(loop_side_uses_);
  size_t index = start;
  while (path.size() < limit && !steps_[index].loop_side_use) {
    path.push_back(steps_[index].edge);
    index = (index + 1) % count;
  }
  // The cut has to end on the same face it started from, or there is nothing to divide.
  const CEdgeUse* const after = steps_[index].loop_side_use;
  if (!after || after->GetFace() != face) return nullptr;
  return face->SplitWithLoop(static_cast<int>(path.size()), path.data(), loop);
}

CFace* CFaceFinder::CreateFaceFromPath(const CPlane3d& plane) {
  if (steps_.size() < 3) return nullptr;
  auto* const loop = new CLoop();
  CEdgeUse* previous = nullptr;
  // Each use is linked behind the previous one, so the order of the steps becomes the order of the
  // loop.
  for (const FaceFinderStep& step : steps_) previous = new CEdgeUse(step.edge, step.reversed, previous, loop);
  loop->ComputeIsConvex(plane.GetNormal(), false);
  if (!loop->HasPositiveWinding(plane.GetNormal())) loop->Reverse();
  auto* const face = new CFace(plane, loop);
  face->ComputePlaneFromOuterLoop(nullptr, true);
  // A path that doubles back at its closing corner may contain spikes. If they cannot be removed,
  // or too few uses remain to enclose an area, the face is erased again.
  if (u_turn_ && !candidates_ && !RemoveLoopSpikes(face, container_)) {
    face->Erase();
    return nullptr;
  }
  OrientNewFace(face);
  return face;
}

void CFaceFinder::OrientNewFace(CFace* face) const {
  struct NeighbourFaceRecord {
    CEdgeUse* use;
    CEdgeUse* partner;
    bool coplanar;
  };
  // Turns the new face to suit its surroundings. The first rule that applies decides: a coplanar
  // neighbour, then one across an edge with just two uses, then the average normal of all
  // neighbours. Each neighbouring face is recorded once, however many edges it shares.
  std::vector<NeighbourFaceRecord> neighbours;
  for (CEdgeUse* use : CollectRing(face->GetOuterLoop())) {
    for (CEdgeUse* partner : OtherUsesOf(use)) {
      CFace* const other = partner->GetFace();
      if (!other || other == face) continue;
      const bool known = std::any_of(neighbours.begin(), neighbours.end(),
                                     [&](const NeighbourFaceRecord& n) { return n.partner->GetFace() == other; });
      if (!known) neighbours.push_back({use, partner, other->GetPlane().IsEqual(face->GetPlane(), false, kTolerance)});
    }
  }
  const CVector3d normal = face->GetPlane().GetNormal();
  if (neighbours.empty()) {
    // A free-standing face on the plane z = 0 is turned to face down. The plane comparison accepts
    // both directions, so the normal has to be checked as well.
    if (face->GetPlane().IsEqual(CPlane3d(0, 0, 1, 0), false, kTolerance) && SameNormal(normal, {0, 0, 1})) {
      face->Reverse();
    }
    return;
  }
  for (const NeighbourFaceRecord& neighbour : neighbours) {
    if (!neighbour.coplanar) continue;
    if (!SameNormal(normal, neighbour.partner->GetFace()->GetPlane().GetNormal())) face->Reverse();
    return;
  }
  for (const NeighbourFaceRecord& neighbour : neighbours) {
    if (neighbour.use->GetEdge()->GetUseCount() != 2) continue;
    const CVector3d other = neighbour.partner->GetFace()->GetPlane().GetNormal();
    if (SameNormal(normal, other)) return;
    // Two faces with matching orientation run along their shared edge in opposite directions. Uses
    // that run the same way therefore mean that the new face is inside out.
    if (SameNormal(normal, -other) || neighbour.use->IsReversed() == neighbour.partner->IsReversed()) face->Reverse();
    return;
  }
  CVector3d sum;
  for (const NeighbourFaceRecord& neighbour : neighbours) sum += neighbour.partner->GetFace()->GetPlane().GetNormal();
  const CVector3d average = sum * (1.0 / static_cast<double>(neighbours.size()));
  if (normal.Dot(average) < 0) face->Reverse();
}

CFace* CFaceFinder::FinishNewFace(CFace* face, bool is_new) {
  const int cut_into = embed_new_faces_ ? EmbedFace(face) : 0;
  // With `only_inside_` a newly made face survives only if it cut a hole into at least one other
  // face. A part split off an existing face is exempt.
  if (is_new && only_inside_ && cut_into == 0) {
    face->Erase();
    return nullptr;
  }
  Keep(face);
  return face;
}

// Embedding

int CFaceFinder::EmbedFace(CFace* face) {
  if (candidates_) return EmbedFaceAmong(face, *candidates_);
  if (container_) return EmbedFaceInComponent(face, container_);
  return 0;
}

int CFaceFinder::EmbedFaceInComponent(CFace* face, CComponent* component) {
  const std::unique_ptr<IEntityIterator> entities = component->NewIterator();
  return EmbedFaceAmong(face, *entities);
}

int CFaceFinder::EmbedFaceAmong(CFace* face, IEntityIterator& candidates) {
  candidates.Reset();
  candidate_index_ = 0;
  FacePointClassifier classifier(face);
  const CPlane3d plane = face->GetPlane();
  const CBoundingBox3d bounds = face->GetBounds();
  // Delivers the faces of the iterator first and then, if asked to, those found so far, which need
  // not belong to the component yet.
  const auto next_candidate = [&]() -> CFace* {
    for (CEntity* entity = nullptr; candidates.Next(entity);) {
      if (entity && entity->GetType() == EntityType::kFace) return static_cast<CFace*>(entity);
    }
    if (include_found_faces_ && candidate_index_ < faces_.size()) return faces_[candidate_index_++];
    return nullptr;
  };
  std::vector<CFace*> inner;
  std::vector<CFace*> containers;
  for (CFace* candidate = next_candidate(); candidate; candidate = next_candidate()) {
    SortCoplanarFace(face, plane, bounds, classifier, candidate, inner, containers);
  }
  if (!containers.empty() && containers.front()->GetPlane().GetNormal().Dot(face->GetPlane().GetNormal()) < 0) {
    face->Reverse();
  }
  FilterNesting(face, inner, containers);
  int holes = 0;
  for (CFace* hole : inner) {
    face->AddInnerLoop(hole->GetOuterLoop());
    ++holes;
  }
  // The classifier was built before the face had holes, and the containers' loops must be judged
  // against its present shape.
  if (holes > 0 && !containers.empty()) classifier.Recompute();
  int cut_into = 0;
  for (CFace* container : containers) {
    // True means the face lies within a hole of this container, so there is no material to cut and
    // the container is passed over.
    if (container->GetLoopCount() > 1 && TakeHolesInside(*container, face, classifier, holes)) continue;
    container->AddInnerLoop(face->GetOuterLoop());
    ++cut_into;
  }
  if (holes > 1) face->MergeTouchingLoops();
  return cut_into;
}

void CFaceFinder::FilterNesting(CFace* face, std::vector<CFace*>& inner, std::vector<CFace*>& containers) const {
  const auto relation = [](const CFace* a, const CFace* b, bool outer_only) {
    const FacePointClassifier first(a);
    const FacePointClassifier second(b);
    return first.ClassifyAgainst(second, outer_only);
  };
  if (inner.size() >= 2) {
    std::vector<CFace*> fillers;
    for (const CFace* hole : inner) {
      for (int index = 0; index < hole->GetLoopCount(); ++index) {
        if (CFace* filler = hole->GetLoop(index)->FindDuplicateFace()) fillers.push_back(filler);
      }
    }
    for (const CFace* filler : fillers) std::erase(inner, filler);
    // Keeps only the outermost of nested faces. If a face holds one of width 6 and that holds one
    // of width 2, only the 6 becomes a hole. When entry i is removed its successor moves into its
    // place, so j starts over from there.
    for (size_t i = 0; i < inner.size(); ++i) {
      for (size_t j = i + 1; j < inner.size();) {
        const int place = relation(inner[i], inner[j], true);
        if (place == FacePointClassifier::kOtherInside) {
          inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(j));
        } else if (place == FacePointClassifier::kThisInside) {
          inner.erase(inner.begin() + static_cast<std::ptrdiff_t>(i));
          j = i + 1;
          if (i >= inner.size()) break;
        } else {
          ++j;
        }
      }
    }
  }
  if (containers.size() >= 2) {
    std::vector<CFace*> matched;
    for (const CFace* container : containers) {
      if (const CLoop* hole = container->FindMatchingInnerLoops()) matched.push_back(hole->GetFace());
    }
    for (const CFace* other : matched) std::erase(containers, other);
  }
  // Runs over a copy because entries are erased from `containers` on the way.
  const std::vector<CFace*> all_containers = containers;
  for (CFace* container : all_containers) {
    if (container->GetLoopCount() <= 1 || inner.empty()) continue;
    // This time the holes count too. A face that lies in a hole of the container is apart from it,
    // although the outer loop surrounds it.
    if (relation(container, face, false) == FacePointClassifier::kApart) {
      std::erase(containers, container);
      continue;
    }
    std::erase_if(inner,
                  [&](const CFace* hole) { return relation(container, hole, false) == FacePointClassifier::kApart; });
  }
}

int CFaceFinder::MakeFaceFromEdges(int count, CEdge** edges, CFace*& face, CComponent* component) {
  face = nullptr;
  // Returns 0 for a new face, 1 if the points fit no plane, 2 if the edges do not close, 3 for
  // fewer than three edges, and 4 with the existing face if all edges share one in `component`.
  if (count < 3) return 3;
  const std::vector<CEdge*> given(edges, edges + count);
  CFace* const common = given[0]->FindCommonFace(given[1]);
  const bool all_share = common && common->GetParentComponent() == component &&
                         std::all_of(given.begin() + 1, given.end(),
                                     [&](const CEdge* edge) { return given[0]->FindCommonFace(edge) == common; });
  if (all_share) {
    face = common;
    return 4;
  }
  edge_ = given[0];
  std::vector<CEdge*> ring = {given[0]};
  // Entries of the caller's array are set to null as they are used, so no edge is taken twice. The
  // array stays changed even when the call fails later.
  edges[0] = nullptr;
  CVertex* const first_start = given[0]->GetStartVertex();
  CVertex* current = given[0]->GetEndVertex();
  std::vector<CPoint3d> positions = {current->GetPosition()};
  // The edges may come in any order: AB, CD, BC, DA is followed as AB, BC, CD, DA. The walk ends
  // on returning to the first vertex, and edges not used by then stay in the array.
  while (current != first_start) {
    CEdge* next = nullptr;
    for (int index = 0; index < count && !next; ++index) {
      if (edges[index] && edges[index]->UsesVertex(current)) {
        next = edges[index];
        edges[index] = nullptr;
      }
    }
    if (!next) return 2;
    ring.push_back(next);
    current = next->GetOtherVertex(current);
    positions.push_back(current->GetPosition());
  }
  CPlane3d plane(0, 0, 1, 0);
  if (!plane.FitToPoints(positions)) return 1;
  face = new CFace(static_cast<int>(ring.size()), ring.data(), plane);
  // A component given here takes precedence over the candidates and the container that EmbedFace
  // would use.
  if (component) {
    EmbedFaceInComponent(face, component);
  } else {
    EmbedFace(face);
  }
  OrientNewFace(face);
  return 0;
}
