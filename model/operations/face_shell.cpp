/*
 * Groups faces into shells joined over edges with fewer than three uses, orients them and decides
 * which shells stay in a component. Edges with three or more uses are junctions: they bound the
 * shells, and CollectShells() crosses them to reach further shells from those already in the set.
 * ExtractOuterShell() merges the shells met from the outside and erases the rest, while
 * ResolveShells() classifies each shell and erases the rejected ones; both empty the set.
 * Orientation is held in the faces' flip bits, and visit marks on the faces keep a walk from
 * taking one twice.
 */
#include "model/operations/face_shell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"

namespace {

// The mark lives on the face and outlasts the pass that set it, so a walk has to start from
// cleared marks or deliberately build on earlier ones.
bool IsMarked(const CFace* face) { return face->GetVisitMark() != 0; }
void Mark(CFace* face) { face->SetVisitMark(1); }

/// The uses of the edge in ring order, from its first use.
std::vector<CEdgeUse*> UsesOf(const CEdge* edge) {
  std::vector<CEdgeUse*> uses;
  CEdgeUse* const first = edge ? edge->GetFirstUse() : nullptr;
  for (CEdgeUse* use = first; use; use = use->GetPartner()) {
    uses.push_back(use);
    // The partners may form a ring or end in null. The cap keeps a damaged ring that never returns
    // to its first use from looping forever.
    if (use->GetPartner() == first || uses.size() > 1000000) break;
  }
  return uses;
}

std::vector<CEdge*> EdgesOf(const CFace* face) {
  std::vector<CEdge*> edges;
  const std::unique_ptr<CEnumEdge> enumerator = face->NewEdgeEnumerator();
  for (CEdge* edge = nullptr; enumerator->Next(edge);) edges.push_back(edge);
  return edges;
}

std::vector<CEdgeUse*> EdgeUsesOf(const CFace* face) {
  std::vector<CEdgeUse*> uses;
  const std::unique_ptr<CEnumEdgeUse> enumerator = face->NewEdgeUseEnumerator();
  for (CEdgeUse* use = nullptr; enumerator->Next(use);) uses.push_back(use);
  return uses;
}

/// The normal with which the face counts after an orientation pass.
CVector3d EffectiveNormal(const CFace* face) {
  const CVector3d normal = face->GetPlane().GetNormal();
  return face->GetFlipBit() ? -normal : normal;
}

}  // namespace

// Floods each connected group of faces from its first face, which keeps its own direction, and
// settles every neighbour relative to the face it was reached from. Only flip bits change, not the
// planes or loops.
void OrientFacesConsistently(CComponent* component) {
  if (!component) return;
  std::vector<CDrawingElement*> elements;
  component->GetElements(elements);
  std::vector<CFace*> faces;
  for (CDrawingElement* element : elements) {
    if (element->IsKindOf(&CFace::kClass)) faces.push_back(static_cast<CFace*>(element));
  }
  for (CFace* face : faces) face->SetVisitMark(0);
  for (CFace* start : faces) {
    if (IsMarked(start)) continue;
    Mark(start);
    start->SetFlipBit(false);
    std::vector<CFace*> work{start};
    for (size_t index = 0; index < work.size(); ++index) {
      CFace* const face = work[index];
      for (CEdge* edge : EdgesOf(face)) {
        CEdgeUse* const first = edge->GetFirstUse();
        CEdgeUse* const partner = first ? first->GetPartner() : nullptr;
        if (!first || !partner) continue;
        // Looks no further than the first two uses of an edge. If both belong to this face, the
        // neighbour is the face itself, which is already marked.
        CFace* const neighbour = first->GetFace() != face ? first->GetFace() : partner->GetFace();
        if (!neighbour || IsMarked(neighbour)) continue;
        Mark(neighbour);
        work.push_back(neighbour);
        // Two faces agree when their uses run along the shared edge in opposite directions. Uses
        // running the same way call for a flip relative to this face, so next to a face already
        // flipped the neighbour stays unflipped: true != true gives false.
        neighbour->SetFlipBit(face->GetFlipBit() != (first->IsReversed() == partner->IsReversed()));
      }
    }
  }
}

// Grows faces_ while walking it, so the list doubles as the work queue. Marks are not cleared
// here: they must be clear before the first shell is filled, and must then stay set so that later
// shells do not take the same faces.
int CFaceShell::AddConnectedFaces(CFace* seed) {
  if (!seed) return static_cast<int>(faces_.size());
  faces_.push_back(seed);
  Mark(seed);
  for (size_t index = 0; index < faces_.size(); ++index) {
    for (CEdgeUse* use : EdgeUsesOf(faces_[index])) {
      CVertex* const start = use->GetStartVertex();
      if (start && (!top_vertex_ || start->GetPosition().z > top_vertex_->GetPosition().z)) top_vertex_ = start;
      CEdge* const edge = use->GetEdge();
      // The walk stops at a junction and records this face's use of it, leaving the faces beyond
      // to other shells unless they are reached another way round.
      if (edge->GetUseCount() >= 3) {
        junctions_.push_back(use);
        continue;
      }
      for (CEdgeUse* other : UsesOf(edge)) {
        CFace* const face = other->GetFace();
        if (face && !IsMarked(face)) {
          Mark(face);
          faces_.push_back(face);
          break;
        }
      }
    }
  }
  return static_cast<int>(faces_.size());
}

bool CFaceShell::HasJunctionOn(const CEdgeUse* use) const {
  return std::any_of(junctions_.begin(), junctions_.end(),
                     [&](const CEdgeUse* junction) { return junction->GetEdge() == use->GetEdge(); });
}

void CFaceShell::OrientFaces() {
  if (faces_.empty()) return;
  // The marks are still set from collecting the shell and would otherwise end the walk at its
  // first face.
  for (CFace* face : faces_) face->SetVisitMark(0);
  faces_.front()->SetFlipBit(false);
  Mark(faces_.front());
  std::vector<CFace*> work{faces_.front()};
  for (size_t index = 0; index < work.size(); ++index) {
    CFace* const face = work[index];
    for (CEdge* edge : EdgesOf(face)) {
      const bool junction = std::any_of(junctions_.begin(), junctions_.end(),
                                        [&](const CEdgeUse* use) { return use->GetEdge() == edge; });
      if (junction) continue;
      CEdgeUse* own = nullptr;
      CEdgeUse* other = nullptr;
      for (CEdgeUse* use : UsesOf(edge)) {
        if (use->GetFace() == face) {
          if (!own) own = use;
        } else if (!other) {
          other = use;
        }
        if (own && other) break;
      }
      if (!own || !other) continue;
      CFace* const neighbour = other->GetFace();
      if (!neighbour || IsMarked(neighbour)) continue;
      // The neighbour's direction is taken without its flip bit, which is only being decided here,
      // while this face's bit is already settled. Equal directions mean that the neighbour has to
      // be flipped.
      neighbour->SetFlipBit(other->IsReversed() == own->IsReversedInFace());
      Mark(neighbour);
      work.push_back(neighbour);
    }
  }
}

// Adds up the signed pyramids from the origin to each face, a third of area times plane offset,
// which gives a volume when the faces close up. A cube of side 2 around the origin has six faces
// of area 4 with offsets of size 1, so 6 * 4 * 1 / 3 = 8 in size; reversing all flip bits changes
// the sign.
double CFaceShell::ComputeVolume() const {
  double sum = 0;
  for (const CFace* face : faces_) {
    const double d = face->GetPlane().d;
    sum += face->GetArea() * (face->GetFlipBit() ? -d : d);
  }
  return sum / 3.0;
}

int32_t CFaceShell::Classify(bool flag) {
  // The first face speaks for the whole shell, and a shared mark is itself used as the code.
  const int mark = faces_.empty() ? 0 : faces_.front()->GetOperandMark();
  if (mark == kSharedSameFacing || mark == kSharedOppositeFacing) {
    code_ = mark;
  } else if (!junctions_.empty()) {
    double best = 0;
    for (const CEdgeUse* junction : junctions_) {
      const double side = BoundaryEdgeSide(junction);
      // The side scales with edge length, so the strongest junction decides and weak, nearly flat
      // ones are outvoted. With -0.2 and 0.6 the shell is kept; anything beyond 1 in size ends the
      // search.
      if (std::abs(side) > std::abs(best)) best = side;
      if (std::abs(best) > 1.0) break;
    }
    code_ = best < 0 ? kDiscard : kKeep;
  } else {
    const double volume = ComputeVolume();
    // Without junctions the sign of the volume decides, and `flag` selects which sign is
    // discarded. A volume of exactly zero is kept either way.
    code_ = (flag ? volume < 0 : volume > 0) ? kDiscard : kKeep;
  }
  return code_;
}

// Takes over the faces and joins the junction lists. An edge found in both lists is now inside the
// merged shell and drops out of both: junctions on a, b, c and on b, d leave a, c, d.
void CFaceShell::Absorb(CFaceShell& other, bool flip) {
  for (CFace* face : other.faces_) {
    if (flip) face->SetFlipBit(!face->GetFlipBit());
    faces_.push_back(face);
  }
  other.faces_.clear();
  std::vector<CEdgeUse*> kept;
  for (CEdgeUse* junction : junctions_) {
    if (!other.RemoveJunction(junction)) kept.push_back(junction);
  }
  junctions_ = std::move(kept);
  junctions_.insert(junctions_.end(), other.junctions_.begin(), other.junctions_.end());
  other.junctions_.clear();
}

void CFaceShell::EraseFaces(CComponent* component) {
  for (CFace* face : faces_) {
    if (face->IsErased()) continue;
    std::vector<CEdge*> loose;
    // The edges are gathered while the face still has them. One shared by two faces of the shell
    // is not loose at the first, but becomes so at the second once the first has given up its use.
    for (CEdge* edge : EdgesOf(face)) {
      if (edge->GetUseCount() < 2) loose.push_back(edge);
    }
    face->EraseFromComponent(component);
    for (CEdge* edge : loose) {
      if (edge->IsErased()) continue;
      if (edge->GetCurve()) edge->ExplodeCurve();
      edge->EraseMergingFaces(component, false, false);
    }
  }
}

void CFaceShell::ReverseAll() {
  for (CFace* face : faces_) face->SetFlipBit(!face->GetFlipBit());
}

// Matches by edge, not by use, because two shells meeting at a junction hold different uses of the
// same edge. One entry goes at a time.
bool CFaceShell::RemoveJunction(const CEdgeUse* use) {
  const auto found = std::find_if(junctions_.begin(), junctions_.end(),
                                  [&](const CEdgeUse* junction) { return junction->GetEdge() == use->GetEdge(); });
  if (found == junctions_.end()) return false;
  junctions_.erase(found);
  return true;
}

void CFaceShell::Clear() {
  faces_.clear();
  junctions_.clear();
}

// Measures on which side of the nearest face of another operand this face lies. The result is
// negative when the direction across the edge runs against that face's normal: with a normal of
// (0, 0, 1) and an across of (0, 0, -2) it is -2, which Classify() reads as discard. Without a
// usable neighbour it is 0, which counts as keep.
double CFaceShell::BoundaryEdgeSide(const CEdgeUse* use) {
  const CFace* const face = use->GetFace();
  if (!face) return 0;
  const int kind = face->GetOperandMark();
  CVector3d normal = face->GetPlane().GetNormal();
  const CVector3d along = use->GetEndVertex()->GetPosition() - use->GetStartVertex()->GetPosition();
  // Computed before the normal is flipped, so that it depends on the plane and the use alone and
  // not on the flip bit.
  const CVector3d across = normal.Cross(along);
  if (face->GetFlipBit()) normal = -normal;
  double best = -1;
  double result = 0;
  const bool reversed = use->IsReversedInFace();
  for (const CEdgeUse* other : UsesOf(use->GetEdge())) {
    const CFace* const neighbour = other == use ? nullptr : other->GetFace();
    if (!neighbour || neighbour->GetOperandMark() == kind) continue;
    CVector3d g = EffectiveNormal(neighbour);
    bool other_reversed = other->IsReversedInFace();
    if (neighbour->GetOperandMark() == kSharedOppositeFacing && other_reversed != reversed) {
      // Turning the normal and the direction together leaves the alignment below unchanged and
      // reverses only the sign of the result.
      g = -g;
      other_reversed = !other_reversed;
    }
    const CVector3d candidate = g;
    if (other_reversed != reversed) g = -g;
    const double alignment = g.Dot(normal);
    if (alignment > best) {
      best = alignment;
      result = candidate.Dot(across);
    }
  }
  return result;
}

// Fills the gap with the last shell, so the order changes and any index held by a caller,
// outermost_ included, may no longer fit.
std::unique_ptr<CFaceShell> CFaceShellSet::TakeOut(size_t index) {
  std::unique_ptr<CFaceShell> shell = std::move(shells_[index]);
  shells_[index] = std::move(shells_.back());
  shells_.pop_back();
  return shell;
}

// Needs at least one filled shell in the set to start from. New shells are appended to the list
// being walked, so their junctions are followed in turn.
bool CFaceShellSet::CollectShells(CComponent* /*component*/) {
  for (size_t index = 0; index < shells_.size(); ++index) {
    const std::vector<CEdgeUse*> junctions = shells_[index]->GetJunctions();
    for (const CEdgeUse* junction : junctions) {
      for (CEdgeUse* other : UsesOf(junction->GetEdge())) {
        CFace* const face = other == junction ? nullptr : other->GetFace();
        if (!face || IsMarked(face)) continue;
        Mark(face);
        auto shell = std::make_unique<CFaceShell>();
        shell->AddConnectedFaces(face);
        shells_.push_back(std::move(shell));
      }
    }
  }
  return true;
}

void CFaceShellSet::OrientAll() {
  for (const std::unique_ptr<CFaceShell>& shell : shells_) {
    shell->OrientFaces();
    CVertex* const top = shell->GetTopVertex();
    if (!top) continue;
    CFace* key = nullptr;
    const std::unique_ptr<CEnumFace> enumerator = top->NewFaceEnumerator();
    for (CFace* face = nullptr; enumerator->Next(face);) {
      const std::vector<CFace*>& faces = shell->GetFaces();
      if (std::find(faces.begin(), faces.end(), face) == faces.end()) continue;
      // Keeps the shell's flattest face at its highest vertex, the one whose up or down direction
      // is the clearest.
      if (!key || std::abs(face->GetPlane().c) > std::abs(key->GetPlane().c)) key = face;
    }
    shell->SetKeyFace(key);
  }
  outermost_ = 0;
  if (shells_.empty()) return;
  auto height = [](const CFaceShell& shell) {
    return shell.GetTopVertex() ? shell.GetTopVertex()->GetPosition().z : -1e300;
  };
  auto flatness = [](const CFaceShell& shell) {
    return shell.GetKeyFace() ? std::abs(shell.GetKeyFace()->GetPlane().c) : -1.0;
  };
  for (size_t index = 1; index < shells_.size(); ++index) {
    const CFaceShell& chosen = *shells_[static_cast<size_t>(outermost_)];
    const CFaceShell& shell = *shells_[index];
    // Heights within 0.001 count as equal, and the flatter key face then wins. A shell without a
    // top vertex ranks below any ordinary height.
    const bool replaces = std::abs(height(shell) - height(chosen)) < 0.001 ? flatness(shell) > flatness(chosen)
                                                                           : height(shell) > height(chosen);
    if (replaces) outermost_ = static_cast<int>(index);
  }
  CFaceShell& outer = *shells_[static_cast<size_t>(outermost_)];
  const CFace* const key = outer.GetKeyFace();
  // Nothing of the outermost shell lies above its top, so its key face has to point up. With c =
  // -1 and no flip the shell is reversed; with c = -1 and the flip bit set it already points up.
  if (key && ((key->GetPlane().c < 0) != key->GetFlipBit())) outer.ReverseAll();
}

void CFaceShellSet::ExtractOuterShell(CComponent* component) {
  OrientAll();
  if (shells_.empty()) return;
  const std::unique_ptr<CFaceShell> outer = TakeOut(static_cast<size_t>(outermost_));
  while (!outer->GetJunctions().empty()) {
    CEdgeUse* const use = outer->GetJunctions().back();
    // Taken off before the search, so each round uses up one junction. Absorbing adds junctions
    // only from a shell that leaves the set, which lets the loop end.
    outer->RemoveLastJunction();
    const CFace* const face = use->GetFace();
    CVector3d normal = face->GetPlane().GetNormal();
    const CVector3d along = use->GetEndVertex()->GetPosition() - use->GetStartVertex()->GetPosition();
    CVector3d side = normal.Cross(along);
    const double length = side.Length();
    if (length > 0) side = side * (1.0 / length);
    const bool reversed = use->IsReversedInFace();
    if (face->GetFlipBit()) normal = -normal;
    CEdgeUse* kept = nullptr;
    double smallest = 0;
    for (CEdgeUse* other : UsesOf(use->GetEdge())) {
      if (other == use || !other->GetFace()) continue;
      CVector3d g = other->GetFace()->GetPlane().GetNormal();
      if (reversed != other->IsReversed()) g = -g;
      // The angle about the edge from this face, turning towards the side its normal points to.
      // The smallest one is the first face met from outside: neighbours at 90 and -90 degrees
      // become 90 and 270, and the first is kept.
      double angle = std::atan2((-g).Dot(side), g.Dot(normal));
      if (angle < 0) angle += 2 * std::numbers::pi;
      if (!kept || angle < smallest) {
        kept = other;
        smallest = angle;
      }
    }
    if (!kept) continue;
    // Uses running the same way mean that the two shells disagree in orientation, so the absorbed
    // one is turned.
    const bool flip = kept->IsReversedInFace() == reversed;
    for (size_t index = 0; index < shells_.size(); ++index) {
      const std::vector<CEdgeUse*>& junctions = shells_[index]->GetJunctions();
      if (std::find(junctions.begin(), junctions.end(), kept) == junctions.end()) continue;
      const std::unique_ptr<CFaceShell> absorbed = TakeOut(index);
      // The matching entry of the outer shell is already gone, so this one has to go by hand;
      // Absorb() pairs off the remaining ones.
      absorbed->RemoveJunction(kept);
      outer->Absorb(*absorbed, flip);
      break;
    }
  }
  // Shells that were never absorbed are not part of the outer skin. The faces of the outer shell
  // stay in the model, with their orientation left in the flip bits.
  for (const std::unique_ptr<CFaceShell>& shell : shells_) shell->EraseFaces(component);
  DeleteAll();
}

bool CFaceShellSet::ResolveShells(bool flag, CComponent* component) {
  // All shells are classified before any is erased, because BoundaryEdgeSide() reads faces of
  // other shells across the junctions.
  std::vector<CFaceShell*> doomed;
  for (const std::unique_ptr<CFaceShell>& shell : shells_) {
    const int32_t code = shell->Classify(flag);
    if (code == CFaceShell::kDiscard || code == CFaceShell::kSharedOppositeFacing) doomed.push_back(shell.get());
  }
  for (CFaceShell* shell : doomed) shell->EraseFaces(component);
  DeleteAll();
  return true;
}

// Drops the shells only; their faces in the model are not touched.
void CFaceShellSet::DeleteAll() {
  shells_.clear();
  shells_.shrink_to_fit();
  outermost_ = 0;
}
