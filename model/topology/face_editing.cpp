/*
 * Edits the loops and orientation of faces: it transforms and reverses them, adds, splits, merges
 * and drops loops, and turns connected faces to agree with each other. The outer loop is kept at
 * index 0 of loops_ and winds positively about the plane's normal, while holes wind the other way.
 * Edits report themselves through NotifyChanged() before they touch the loops, and empty bounds_
 * when the old bounds no longer hold. When a face is divided or merged, its holes, glued
 * components, materials and layer are settled as well.
 */
#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer.h"
#include "model/entity/entity_set.h"
#include "model/entity/relationship.h"
#include "model/materials/face_texture_coords.h"
#include "model/operations/face_point_classifier.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/opening.h"
#include "quillo/geometry/polygon2d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// The visit mark of an orientation walk.
constexpr int kOrientedMark = 1;

geometry::CPolygon2d ProjectLoop(const CLoop& loop, const CPlane3d& plane) {
  geometry::CPolygon2d polygon;
  loop.ProjectToPolygon2d(plane, polygon);
  return polygon;
}

/// The faces of the other uses of the use's edge, in ring order, with those uses.
std::vector<CEdgeUse*> OtherUsesOf(CEdgeUse* use) {
  std::vector<CEdgeUse*> others;
  std::unique_ptr<CEnumEdgeUse> partners = use->NewPartnerEnumerator();
  CEdgeUse* partner = nullptr;
  while (partners->Next(partner)) {
    if (partner != use) others.push_back(partner);
  }
  return others;
}

// Copying the uses first lets the orientation walks reverse faces as they go, without following a
// ring that is being changed.
std::vector<CEdgeUse*> UsesOf(const CFace& face) {
  std::vector<CEdgeUse*> uses;
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (CEdgeUse* use : RingOf(face.GetLoop(index))) uses.push_back(use);
  }
  return uses;
}

}  // namespace

void CFace::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  if (CFaceTextureCoords* coords = CFaceTextureCoords::FindOnEntity(this)) {
    // The placements are worked out against the plane as it was, so this has to come before the
    // plane itself is transformed.
    coords->TransformPlacements(transformation, plane_);
  }
  transformation.TransformPlane(plane_);
  // A mirror turns the winding of the loops over against the normal, so they are reversed to keep
  // the outline positive and the holes negative.
  if (transformation.IsMirrored()) {
    for (int index = 0; index < loops_.GetCount(); ++index) {
      if (CLoop* loop = GetLoop(index)) loop->Reverse();
    }
  }
  bounds_.SetEmpty();
}

// The plane and the loops must turn together, because winding is judged against the normal.
// Referrers are told last, when the face is consistent again.
void CFace::Reverse() {
  NotifyChanged();
  plane_.Reverse();
  SetFlipBit(!GetFlipBit());
  for (int index = 0; index < loops_.GetCount(); ++index) {
    if (CLoop* loop = GetLoop(index)) loop->Reverse();
  }
  NotifyReferrers(ReferenceEvent::kReversed, this);
}

// Makes the loop a hole and returns the new number of loops. A loop that still belongs to another
// face is copied, and that face keeps the original; a loop without a face is taken as it is.
int CFace::AddInnerLoop(CLoop* loop) {
  NotifyChanged();
  CFace* const former = loop->GetFace() != this ? loop->GetFace() : nullptr;
  if (former) {
    loop = new CLoop(loop);
    // A face that fills the hole should look the same way as the face around it, so it is reversed
    // if the normals are not equal.
    if (!(former->plane_.GetNormal() == plane_.GetNormal())) former->Reverse();
  }
  loop->SetFace(this);
  if (loop->HasPositiveWinding(plane_.GetNormal())) loop->Reverse();
  loop->SetOuter(false);
  loops_.Append(loop);
  bounds_.SetEmpty();
  if (former) {
    former->CopyDisplayProperties(*this);
    ReassignGluedComponents(former);
  }
  return loops_.GetCount();
}

CFace* CFace::SplitWithLoop(int count, CEdge** edges, CLoop* loop) {
  NotifyChanged();
  // Asked before the split changes the loop. Only a divided outline can leave holes outside it, so
  // dividing a hole moves no other loops.
  const bool was_outer = loop == GetOuterLoop();
  CLoop* const split = loop->SplitOffPath(count, edges);
  if (!split) return nullptr;
  auto* const face = new CFace(plane_, split);
  ComputePlaneFromOuterLoop(nullptr, true);
  face->ComputePlaneFromOuterLoop(nullptr, true);
  if (was_outer) MoveOutsideLoopsTo(face);
  ReassignGluedComponents(face);
  face->CopyDisplayProperties(*this);
  NotifyReferrers(ReferenceEvent::kSplit, face);
  bounds_.SetEmpty();
  return face;
}

// An outer piece becomes a face of its own and takes the holes and glued components that belong to
// it; any other piece becomes a hole of this face. The result is null when the edge is null or its
// loop cannot be divided there.
CLoop* CFace::SplitAtEdge(CEdge* edge) {
  CLoop* const loop = edge ? edge->FindLoopInFace(this) : nullptr;
  CLoop* const split = loop ? loop->SplitAtEdge(edge) : nullptr;
  if (!split) return nullptr;
  if (split->IsOuter()) {
    auto* const face = new CFace(plane_, split);
    MoveOutsideLoopsTo(face);
    ReassignGluedComponents(face);
    face->CopyDisplayProperties(*this);
  } else {
    AddInnerLoop(split);
  }
  return split;
}

// Materials and layer are settled first, because they go by the areas of the two faces and the
// merge changes this one's. The other face is not erased here; its referrers are told that this
// face has taken its place.
void CFace::MergeWith(CFace* other, CEdge* shared) {
  NotifyChanged();
  TakeMaterialsFrom(other);
  TakeLayerFrom(other);
  ReplaceInRelationshipsOf(other);
  CLoop* const mine = shared->FindLoopInFace(this);
  CLoop* const theirs = shared->FindLoopInFace(other);
  if (mine && theirs) mine->MergeAcrossEdge(theirs, shared);
  std::vector<CLoop*> holes;
  for (int index = other->GetLoopCount() - 1; index >= 0; --index) {
    CLoop* const loop = other->GetLoop(index);
    if (loop && loop != theirs && !loop->IsOuter()) holes.push_back(loop);
  }
  if (!holes.empty()) {
    other->NotifyChanged();
    for (CLoop* hole : holes) {
      other->loops_.Remove(hole);
      other->bounds_.SetEmpty();
      // With its face cleared, the hole itself is taken by AddInnerLoop(), which would otherwise
      // add a copy of it.
      hole->SetFace(nullptr);
      AddInnerLoop(hole);
    }
  }
  ComputePlaneFromOuterLoop(nullptr, true);
  other->NotifyReferrers(ReferenceEvent::kMerged, this);
}

// On each side the larger face's material wins, but only where this face already has one. A
// painted face of area 4 merged with one of area 9 takes the other's material, even if that is
// null, while a bare side stays bare.
void CFace::TakeMaterialsFrom(CFace* other) {
  if (GetMaterial() && GetArea() < other->GetArea()) {
    SetMaterial(other->GetMaterial());
    CopyTexturePlacement(this, other, true);
  }
  if (back_material_ && GetArea() < other->GetArea()) {
    SetBackMaterial(other->back_material_);
    CopyTexturePlacement(this, other, false);
  }
}

void CFace::TakeLayerFrom(CFace* other) {
  CLayer* const layer = other->GetLayer();
  if (CLayer::IsDefaultLayer(layer)) return;
  // The other's layer is known here not to be the default. It replaces a default layer whatever
  // the areas, but another layer only if the other face is larger.
  if (CLayer::IsDefaultLayer(GetLayer()) || GetArea() < other->GetArea()) SetLayer(layer);
}

void CFace::CopyTexturePlacement(CFace* target, const CFace* source, bool front) {
  const CFaceTextureCoords* const from = CFaceTextureCoords::FindOnEntity(source);
  if (!from || from->IsEmpty()) return;
  CFaceTextureCoords* to = CFaceTextureCoords::FindOnEntity(target);
  if (!to) {
    to = new CFaceTextureCoords();
    target->AddAttribute(to);
  }
  to->SetPlacement(front, from->GetPlacement(front));
}

void CFace::ReplaceInRelationshipsOf(CFace* other) { other->ReplaceInRelationships(this); }

CLoop* CFace::MergeLoopsAcrossEdge(CEdgeUse* use, CEdgeUse* other_use) {
  CLoop* survivor = use->GetLoop();
  CLoop* absorbed = other_use->GetLoop();
  // The outline has to survive, whichever argument it came in by, or the face would lose its outer
  // loop.
  if (!survivor->IsOuter() && absorbed->IsOuter()) std::swap(survivor, absorbed);
  survivor->MergeAcrossEdge(absorbed, use->GetEdge());
  NotifyChanged();
  TakeOutLoop(absorbed);
  absorbed->Erase();
  return survivor;
}

bool CFace::JoinLoops(CVertex* vertex_a, CEdge* edge_a, CLoop* loop_a, CVertex* vertex_b, CEdge* edge_b,
                      CLoop* loop_b) {
  NotifyChanged();
  // The first loop survives unless only the second is the outline. The arguments then change
  // places as whole sets, so that each vertex and edge stays with its own loop.
  const bool b_survives = !loop_a->IsOuter() && loop_b->IsOuter();
  CLoop* const absorbed = b_survives ? loop_a : loop_b;
  const bool joined = b_survives ? loop_b->JoinThroughEdges(vertex_b, edge_b, vertex_a, edge_a, loop_a)
                                 : loop_a->JoinThroughEdges(vertex_a, edge_a, vertex_b, edge_b, loop_b);
  if (!joined) return false;
  NotifyChanged();
  TakeOutLoop(absorbed);
  absorbed->Erase();
  return true;
}

void CFace::TakeOutLoop(CLoop* loop) {
  loops_.Remove(loop);
  bounds_.SetEmpty();
}

// Merges one pair of loops at a time and starts the search afresh, since a merge changes both the
// list and the rings. Misplaced loops are swept out once at the end.
void CFace::MergeTouchingLoops() {
  bool merged = false;
  while (loops_.GetCount() > 1) {
    CEdgeUse* use = nullptr;
    CEdgeUse* partner = nullptr;
    bool found = false;
    for (int index = 0; index < loops_.GetCount() && !found; ++index) {
      const CLoop* const loop = GetLoop(index);
      // Neighbouring faces use the same edges, so the partner counts only if its loop is another
      // one of this face.
      found = loop && loop->FindUseSharedWithOtherLoop(use, partner) && partner->GetLoop() != loop &&
              HasLoop(partner->GetLoop());
    }
    if (!found) break;
    CLoop* const survivor = MergeLoopsAcrossEdge(use, partner);
    merged = true;
    if (CEdge* twice = survivor->FindEdgeUsedTwice()) {
      if (CLoop* split = survivor->SplitAtEdge(twice)) SettleSplitLoop(survivor, split);
    }
  }
  if (merged) RemoveMisplacedLoops();
}

// A merged loop that ran along an edge twice has been divided there: the part inside the other is a hole of the face
// when the outer loop holds it, and nothing otherwise.
void CFace::SettleSplitLoop(CLoop* survivor, CLoop* split) {
  const geometry::CPolygon2d survivor_polygon = ProjectLoop(*survivor, plane_);
  const geometry::CPolygon2d split_polygon = ProjectLoop(*split, plane_);
  const bool survivor_is_outer = survivor == GetOuterLoop();
  // If the survivor is a 10 by 10 outline and the ring a 2 by 2 square within it, the ring becomes
  // a hole. If the survivor is itself a hole, the ring lies in empty space and is erased.
  if (survivor_polygon.ContainsPolygon(split_polygon, false)) {
    if (survivor_is_outer) {
      AddInnerLoop(split);
    } else {
      split->Erase();
    }
    return;
  }
  if (!split_polygon.ContainsPolygon(survivor_polygon, false)) {
    // Unrelated to the survivor, the ring bounds nothing of this face.
    split->Erase();
    return;
  }
  if (survivor_is_outer) {
    // The ring around the outer loop takes its place, so that the face keeps an outer loop.
    NotifyChanged();
    // The ring is written over the survivor in the outline's slot, not appended, and the survivor
    // is erased only after the list has let go of it.
    loops_[0] = split;
    split->SetFace(this);
    split->SetOuter(true);
    if (!split->HasPositiveWinding(plane_.GetNormal())) split->Reverse();
    bounds_.SetEmpty();
    survivor->Erase();
    return;
  }
  if (split->IsOuter()) {
    split->Erase();
    return;
  }
  NotifyChanged();
  TakeOutLoop(survivor);
  survivor->Erase();
  if (loops_.GetCount() == 0) {
    AppendLoop(split);
    split->SetOuter(true);
  } else {
    AddInnerLoop(split);
  }
}

void CFace::RemoveMisplacedLoops() { EraseLoopsOutOfPlace(/*redundant=*/false); }

void CFace::RemoveRedundantLoops() { EraseLoopsOutOfPlace(/*redundant=*/true); }

// The plain sweep drops loops outside the outline and loops inside a hole. The redundant one skips
// the outside test and drops loops inside a hole and coincident ones.
void CFace::EraseLoopsOutOfPlace(bool redundant) {
  std::vector<CLoop*> outside;
  std::vector<CLoop*> in_hole;
  std::vector<CLoop*> coincident;
  FindLoopPlacementProblems(outside, in_hole, coincident, /*test_outside=*/!redundant);
  utils::FlatHashSet<const CLoop*> removed;
  for (const std::vector<CLoop*>* list : {redundant ? &in_hole : &outside, redundant ? &coincident : &in_hole}) {
    for (CLoop* loop : *list) {
      // A loop may be reported more than once, and the set keeps it from being erased twice. It
      // compares addresses only, so an erased loop is not read again.
      if (!removed.insert(loop).second || !HasLoop(loop)) continue;
      NotifyChanged();
      TakeOutLoop(loop);
      // A loop that the array listed twice keeps its other listing, and so stays whole.
      if (!HasLoop(loop)) loop->Erase();
    }
  }
}

void CFace::MoveOutsideLoopsTo(CFace* other) {
  if (loops_.GetCount() < 2) return;
  const FacePointClassifier classifier(this);
  std::vector<bool> outside(static_cast<size_t>(loops_.GetCount()), false);
  for (int index = 1; index < loops_.GetCount(); ++index) {
    const CLoop* const loop = GetLoop(index);
    if (!loop || loop->IsOuter()) continue;
    for (CEdgeUse* use : RingOf(loop)) {
      // One corner outside is enough to move the hole. A corner on the outline decides nothing, so
      // the next one is tried.
      if (classifier.ClassifyPointInOuterLoop(VertexPosition(use->GetStartVertex())) == geometry::kOutsidePolygon) {
        outside[static_cast<size_t>(index)] = true;
        break;
      }
    }
  }
  bool recorded = false;
  // Going backwards keeps the remaining indices valid: with loops 1 and 3 marked, 3 is removed
  // first and 1 stays where it was.
  for (int index = loops_.GetCount() - 1; index >= 1; --index) {
    if (!outside[static_cast<size_t>(index)]) continue;
    if (!recorded) {
      NotifyChanged();
      other->NotifyChanged();
      recorded = true;
    }
    CLoop* const loop = GetLoop(index);
    loops_.RemoveAt(index);
    loop->SetFace(other);
    other->loops_.Append(loop);
  }
  if (recorded) {
    bounds_.SetEmpty();
    other->bounds_.SetEmpty();
  }
}

void CFace::ReassignGluedComponents(CFace* other) {
  std::vector<CRelationship*> relationships;
  if (CollectRelationshipsAsDriver(relationships) == 0) return;
  const CLoop* const this_outer = GetOuterLoop();
  const CLoop* const other_outer = other->GetOuterLoop();
  if (!this_outer || !other_outer) return;
  const geometry::CPolygon2d this_polygon = ProjectLoop(*this_outer, plane_);
  const geometry::CPolygon2d other_polygon = ProjectLoop(*other_outer, plane_);
  // When the other outline lies within this one, being inside this polygon does not settle where
  // an opening belongs, so the other polygon has to be tested too.
  const bool other_within_this = this_polygon.ContainsPolygon(other_polygon, /*allow_boundary=*/true);
  const auto lies_in_other = [&](const CPoint3d& point) {
    return other_polygon.ClassifyPoint(plane_.PointTo2d(point)) == geometry::kInsidePolygon;
  };
  for (CRelationship* relationship : relationships) {
    // A cutting component goes with the face that its opening lies in, else with the one that holds its centre.
    COpening opening;
    if (COpening::AttachIfCutting(relationship, nullptr, opening)) {
      const bool inside_this = opening.IsInsidePolygon(this_polygon);
      if (inside_this && !other_within_this) continue;
      if (opening.IsInsidePolygon(other_polygon)) {
        relationship->SetDriving(other);
        continue;
      }
      // Only an opening that lies in neither outline goes by its centre.
      if (inside_this) continue;
      CTransformation placement;
      opening.GetTransformation(placement);
      CPoint3d centre;
      opening.GetDefinition()->GetBoundsCenter(centre);
      // The centre is in the definition's own coordinates and has to be placed before it can be
      // compared with the outline.
      if (lies_in_other(placement * centre)) relationship->SetDriving(other);
      continue;
    }
    const auto* const instance = DynamicDownCast<CComponentInstance>(relationship->GetDriven());
    if (instance && lies_in_other(instance->GetBounds().GetCenter())) relationship->SetDriving(other);
  }
}

void CFace::OrientAdjacentFaces(std::vector<CFace*>& stack) {
  SetVisitMark(kOrientedMark);
  for (CEdgeUse* use : UsesOf(*this)) {
    CEdge* const edge = use->GetEdge();
    if (!edge || edge->GetUseCount() < 2) continue;
    for (CEdgeUse* partner : OtherUsesOf(use)) {
      CFace* const face = partner->GetFace();
      if (!face || face->GetVisitMark() == kOrientedMark) continue;
      // Two faces agree when they run along their common edge in opposite directions, so equal
      // directions mean that the neighbour has to turn.
      if (partner->IsReversed() == use->IsReversed()) face->Reverse();
      face->SetVisitMark(kOrientedMark);
      stack.push_back(face);
    }
  }
}

// Starts at this face, which keeps its orientation, and turns each connected face to agree with
// the one it was first reached from. It keeps its own visited set and leaves the visit marks
// alone.
void CFace::OrientConnectedFaces() {
  CEntitySet visited;
  std::vector<CFace*> stack = {this};
  visited.Insert(this);
  while (!stack.empty()) {
    CFace* const face = stack.back();
    stack.pop_back();
    const CUnitVector3d normal = face->GetNormal();
    std::vector<CFace*> first_group;
    std::vector<CFace*> second_group;
    for (CEdgeUse* use : UsesOf(*face)) {
      const std::vector<CEdgeUse*> others = OtherUsesOf(use);
      if (others.empty()) continue;
      const CFace* preferred = nullptr;
      if (others.size() >= 2) {
        double smallest = geometry::kTwoPi;
        for (const CEdgeUse* other : others) {
          const CFace* const candidate = other->GetFace();
          if (!candidate) continue;
          CVector3d candidate_normal = candidate->GetPlane().GetNormal();
          // The candidate may not have been turned yet, so its normal is brought to the near side
          // before measuring: one at 170 degrees counts as 10. The smallest angle marks the face
          // that best continues this one.
          if (candidate_normal.Dot(normal) < 0) candidate_normal = -candidate_normal;
          const double angle = normal.AngleTo(CUnitVector3d(candidate_normal));
          if (angle < smallest) {
            smallest = angle;
            preferred = candidate;
          }
        }
      }
      for (CEdgeUse* other : others) {
        CFace* const neighbour = other->GetFace();
        if (!neighbour || visited.Contains(neighbour)) continue;
        // Recorded when it is queued, not when it is popped, so that a face reached over two edges
        // is turned only once.
        visited.Insert(neighbour);
        if (other->IsReversed() == use->IsReversed()) neighbour->Reverse();
        (!preferred || preferred == neighbour ? first_group : second_group).push_back(neighbour);
      }
    }
    // The stack gives back the last entry first, so the preferred faces go on last and are walked
    // before the side branches.
    stack.insert(stack.end(), second_group.begin(), second_group.end());
    stack.insert(stack.end(), first_group.begin(), first_group.end());
  }
}
