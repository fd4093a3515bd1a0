/*
 * Combines groups of faces into one result by union, intersection, subtraction or outer shell.
 * Each operand is made unique, moved into the editing coordinates and, when its faces fall into
 * several pieces, united first. A pair is then cut where its faces cross, exploded into the
 * result's definition, gathered into shell sets that are resolved there, and its coplanar faces
 * are merged. The result of one pair is the first operand of the next. The steps share result_ and
 * shell_sets_, so a nested operation needs an object of its own.
 */
#include "model/operations/bool_solid.h"

#include <algorithm>
#include <utility>

#include "model/annotations/dimension.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/back_reference_map.h"
#include "model/operations/component_controller.h"
#include "model/operations/entity_set_transformer.h"
#include "model/operations/face_shell.h"
#include "model/operations/merge_controller.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/entity_box_tree.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/utils/hash_tables.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;
// Ten times stricter than the general tolerance, because the intersection works with a face's
// plane in place of its vertices.
constexpr double kPlanarTolerance = kTolerance / 10;
// Masks the operation out of a code, so that the first pair and the later ones, which add
// kBooleanAfterFirstPair, reach the same case.
constexpr int32_t kCodeBits = 7;
constexpr int kFirstOperandMark = 4;
constexpr int kSecondOperandMark = 5;
constexpr int kUnvisited = 0;
constexpr int kVisited = 1;
constexpr char16_t kResultName[] = u"Result";
constexpr char16_t kTempInstanceName[] = u"TempInstance";

// Returns a snapshot, so callers may split, move or erase faces while they loop over it; those
// that erase or split check IsErased() for faces that went in the meantime. Faces inside nested
// instances are not included.
std::vector<CFace*> FacesOf(const CComponent& component) {
  std::vector<CFace*> faces;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(element));
  }
  return faces;
}

std::vector<CEdge*> EdgesOf(const CFace& face) {
  std::vector<CEdge*> edges;
  const std::unique_ptr<CEnumEdge> walk = face.NewEdgeEnumerator();
  // A missing enumerator gives an empty list.
  for (CEdge* edge = nullptr; walk && walk->Next(edge);) edges.push_back(edge);
  return edges;
}

std::vector<CFace*> FacesAround(const CEdge& edge) {
  std::vector<CFace*> faces;
  const std::unique_ptr<CEnumFace> walk = edge.NewFaceEnumerator();
  for (CFace* face = nullptr; walk && walk->Next(face);) faces.push_back(face);
  return faces;
}

bool IsInstanceLike(const CEntity* entity) { return entity && IsInstanceLikeType(entity->GetType()); }

/// Within the tolerance of the segment from a to b.
bool IsOnSegment(const CPoint3d& point, const CPoint3d& a, const CPoint3d& b) {
  const CVector3d along = b - a;
  const double length = along.Length();
  // A segment this short has no usable direction to divide by, so it is treated as the point a.
  if (length <= kTolerance) return point.IsEqualWithin(a, kTolerance);
  const CVector3d direction = along / length;
  const double t = direction.Dot(point - a);
  // The direction has unit length, so t is a distance along the segment: from (0,0,0) to (10,0,0),
  // the point (4,0,0) gives t = 4. Both ends are widened by the tolerance.
  if (t < -kTolerance || t > length + kTolerance) return false;
  return (a + t * direction - point).Length() <= kTolerance;
}

/// The parts of the line that lie in both faces, as point pairs, from the two sorted lists of bounds.
std::vector<std::pair<CPoint3d, CPoint3d>> CommonParts(const CLine3d& line, const std::vector<double>& first,
                                                       const std::vector<double>& second) {
  std::vector<std::pair<CPoint3d, CPoint3d>> parts;
  size_t i = 0;
  size_t j = 0;
  // The bounds come in pairs of entry and exit. With first {0, 4, 6, 10} and second {3, 7}, the
  // first step gives 3 to 4 and moves on in first, the next gives 6 to 7 and ends second. The
  // interval that ends sooner is left behind, since it can't meet anything further along.
  while (i + 1 < first.size() && j + 1 < second.size()) {
    const double low = std::max(first[i], second[j]);
    const double high = std::min(first[i + 1], second[j + 1]);
    // Intervals that only touch have low equal to high and give no part.
    if (low < high) parts.emplace_back(line.PointAt(low), line.PointAt(high));
    if (first[i + 1] < second[j + 1]) {
      i += 2;
    } else {
      j += 2;
    }
  }
  return parts;
}

// Each edge gets two new vertices of its own, even where it meets another new edge. The edge
// belongs to no component until MergeNewGeometry adds it.
CEdge* NewEdge(const CPoint3d& p, const CPoint3d& q) { return new CEdge(new CVertex(p), new CVertex(q), false); }

// Turns the common parts into new edges and tells whether it made one. With a second list the
// faces belong to different components, so each side gets its own edge unless its face already has
// the segment there. Without one both faces lie in the same component, and a single edge is made
// only if neither face has the segment.
bool AddCommonSegments(const CLine3d& line, const CFace* first, const CFace* second,
                       const std::vector<double>& first_ranges, const std::vector<double>& second_ranges,
                       std::vector<CEdge*>& first_edges, std::vector<CEdge*>* second_edges) {
  bool made = false;
  for (const auto& [p, q] : CommonParts(line, first_ranges, second_ranges)) {
    if ((q - p).Length() < kTolerance) continue;
    const bool first_has = FaceHasSegment(first, p, q);
    const bool second_has = FaceHasSegment(second, p, q);
    if (second_edges) {
      if (!first_has) first_edges.push_back(NewEdge(p, q));
      if (!second_has) second_edges->push_back(NewEdge(p, q));
      made = made || !first_has || !second_has;
    } else if (!first_has && !second_has) {
      first_edges.push_back(NewEdge(p, q));
      made = true;
    }
  }
  return made;
}

/// The operand's definition, which the preparation made its own.
CComponentDefinition* DefinitionOf(const CComponentInstance* instance) {
  return instance ? instance->GetDefinition() : nullptr;
}

/// The faces of an unvisited face's piece: every face around every edge of the piece.
void CollectConnectedFaces(CFace* seed, std::vector<CFace*>& piece) {
  // A face is marked as it is added, not when its turn comes, so a face reached over several edges
  // is listed once.
  seed->SetVisitMark(kVisited);
  piece.push_back(seed);
  // The list grows inside the loop and may move in memory, so it is walked by index; an iterator
  // or a reference into it would not survive push_back.
  for (size_t index = 0; index < piece.size(); ++index) {
    for (const CEdge* edge : EdgesOf(*piece[index])) {
      for (CFace* face : FacesAround(*edge)) {
        if (face->GetVisitMark() != kUnvisited) continue;
        face->SetVisitMark(kVisited);
        piece.push_back(face);
      }
    }
  }
}

/// The translation that takes the lowest corner of the instance's box to the origin.
CTransformation ToLowestCorner(const CComponentInstance& instance) {
  const CBoundingBox3d box = instance.GetBounds();
  // Without any extent there is no corner to move, so the result is the identity.
  if (box.IsEmpty()) return CTransformation();
  // A lowest corner at (3, 4, 0) gives a translation by (-3, -4, 0).
  return CTransformation::Translation(CPoint3d() - box.GetMin());
}

// A null definition and an identity are accepted and do nothing, so callers need not test for
// either.
void TransformDefinition(CComponentDefinition* definition, const CTransformation& transformation) {
  if (definition && !transformation.IsIdentity()) definition->ApplyTransform(transformation);
}

// Fails for fewer than two instances, for a null among them and for instances without a parent.
// The callers rely on this when they use the first entry unchecked and run at least one pair.
bool HaveOneParent(const std::vector<CComponentInstance*>& instances) {
  if (instances.size() < 2 || !instances.front()) return false;
  const CEntity* parent = instances.front()->GetParent();
  return parent && std::all_of(instances.begin(), instances.end(), [&](const CComponentInstance* instance) {
           return instance && instance->GetParent() == parent;
         });
}

/// The entry whose box has its lowest corner nearest to the point, which is emptied. Strictly nearer wins, so the first
/// of equals goes first.
CComponentInstance* TakeNearestByBoxMin(std::vector<CComponentInstance*>& pending, const CPoint3d& reference) {
  size_t nearest = pending.size();
  double best = 0;
  for (size_t index = 0; index < pending.size(); ++index) {
    if (!pending[index]) continue;
    const double distance = (pending[index]->GetBounds().GetMin() - reference).Length();
    if (nearest == pending.size() || distance < best) {
      nearest = index;
      best = distance;
    }
  }
  // The entry is set to null instead of being removed, so the indexes of the others hold and the
  // next call passes over it.
  return nearest == pending.size() ? nullptr : std::exchange(pending[nearest], nullptr);
}

}  // namespace

// The steps

bool FaceHasSegment(const CFace* face, const CPoint3d& p, const CPoint3d& q) {
  // Looks for the segment on the face's boundary, where it may be broken up by vertices in
  // between. From an edge use that starts at q it walks the loop forwards, then backwards, as long
  // as the vertices stay on the segment, and succeeds on reaching p. With q at 0, a vertex at 5
  // and p at 10, the second step finds p. Walking both ways makes the direction of the loop
  // irrelevant.
  if (!face) return false;
  const std::unique_ptr<CEnumEdgeUse> uses = face->NewEdgeUseEnumerator();
  for (CEdgeUse* start = nullptr; uses && uses->Next(start);) {
    if (!start->GetStartVertex()->GetPosition().IsEqualWithin(q, kTolerance)) continue;
    // The number of uses in the loop bounds both walks, so a loop that lies wholly within the
    // tolerance of the segment can't keep them circling.
    const int limit = CLoop::GetEdgeUseCount(start->GetLoop());
    CEdgeUse* use = start;
    for (int step = 0; use && step < limit && IsOnSegment(use->GetEndVertex()->GetPosition(), q, p); ++step) {
      if (use->GetEndVertex()->GetPosition().IsEqualWithin(p, kTolerance)) return true;
      use = use->GetNext();
    }
    // The previous use ends at q, so going backwards it is the start vertices that lead away from
    // q.
    use = start->GetPrevious();
    for (int step = 0; use && step < limit && IsOnSegment(use->GetStartVertex()->GetPosition(), q, p); ++step) {
      if (use->GetStartVertex()->GetPosition().IsEqualWithin(p, kTolerance)) return true;
      use = use->GetPrevious();
    }
    return false;
  }
  return false;
}

bool TriangulateNonPlanarFaces(CComponent* component) {
  bool split = false;
  // The list is taken before any split, so the triangles added to the component on the way are not
  // visited again.
  for (CFace* face : FacesOf(*component)) {
    if (face->IsErased()) continue;
    bool off_plane = false;
    const std::unique_ptr<CEnumVertex> vertices = face->NewVertexEnumerator();
    for (CVertex* vertex = nullptr; !off_plane && vertices && vertices->Next(vertex);) {
      off_plane = face->GetPlane().DistanceTo(vertex->GetPosition()) > kPlanarTolerance;
    }
    if (!off_plane) continue;
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    // The split stands before the || so that it runs for every face that needs it, even after an
    // earlier one has succeeded.
    split = face->SplitIntoTriangles(component, nullptr, faces, edges, /*keep_glued=*/true) || split;
  }
  return split;
}

bool IntersectFaces(CComponent* first, CComponent* second, std::vector<CEdge*>& first_edges,
                    std::vector<CEdge*>* second_edges) {
  // The same component on both sides means that its faces are intersected among themselves.
  const bool self = first == second;
  // This comes before the tree is filled and the faces are listed, because it replaces faces; the
  // lines below are computed from face planes, which must fit their vertices.
  TriangulateNonPlanarFaces(first);
  if (!self) TriangulateNonPlanarFaces(second);
  CEntityBoxTree tree;
  tree.SetBounds(second->GetBounds());
  for (CFace* face : FacesOf(*second)) tree.Insert(face);

  utils::FlatHashSet<const CFace*> done;
  bool made = false;
  for (CFace* face : FacesOf(*first)) {
    // Once a face has had its turn, later faces skip it, so each pair is tried once: three faces
    // give three pairs, not six.
    if (self) done.insert(face);
    const CBoundingBox3d box = face->GetBounds();
    CEntitySet found;
    tree.Query(box, found);
    for (CEntity* entity : found) {
      auto* other = static_cast<CFace*>(entity);
      if (other == face || (self && done.contains(other))) continue;
      // The tree only proposes candidates; this compares the two boxes themselves before the
      // costlier plane work.
      if (!box.IntersectsWithin(other->GetBounds(), kTolerance)) continue;
      CLine3d line;
      // Planes without a line in common, such as parallel ones, give no edge here.
      if (!line.SetFromPlanes(face->GetPlane(), other->GetPlane())) continue;
      std::vector<double> first_ranges;
      std::vector<double> second_ranges;
      if (!face->IntersectLineParameters(line, first_ranges) || first_ranges.empty()) continue;
      if (!other->IntersectLineParameters(line, second_ranges) || second_ranges.empty()) continue;
      // The edges are only collected, not added, so the faces and the tree stay unchanged while
      // the pairs are tried. The call stands before the || so that it is made for every pair.
      made = AddCommonSegments(line, face, other, first_ranges, second_ranges, first_edges, second_edges) || made;
    }
  }
  return made;
}

void MergeNewGeometry(CComponent* definition, const std::vector<CEdge*>& new_edges) {
  // The definition takes over the loose edges. They must be in it before the collecting below, or
  // the merge would not be given them.
  for (CEdge* edge : new_edges) definition->AddElement(edge);
  CEntitySet all;
  CollectEntities(definition, all);
  {
    CMergeController merge(definition, &all);
    merge.SetAddFoundFaces(true);
    // With intersect set, the merge works the new edges into the existing geometry, so the faces
    // have to be listed anew afterwards.
    merge.Merge(/*glue=*/false, /*free_faces=*/false, /*intersect=*/true, nullptr);
  }
  for (CFace* face : FacesOf(*definition)) {
    // A loop that passes twice through one vertex, like the outline of a figure eight, touches
    // itself; triangles replace such a face.
    if (face->IsErased() || !face->HasLoopWithRepeatedVertex()) continue;
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    face->SplitIntoTriangles(definition, nullptr, faces, edges, /*keep_glued=*/true);
  }
}

int SplitIntoPieces(CComponent* component, std::vector<std::vector<CFace*>>& pieces) {
  pieces.clear();
  const std::vector<CFace*> faces = FacesOf(*component);
  // Marks left by an earlier walk would hide faces, so all are reset before the first piece is
  // collected.
  for (CFace* face : faces) face->SetVisitMark(kUnvisited);
  for (CFace* face : faces) {
    if (face->GetVisitMark() != kUnvisited) continue;
    // The piece is built in place at the end of the list, and the list does not grow again until
    // it is complete.
    CollectConnectedFaces(face, pieces.emplace_back());
  }
  return static_cast<int>(pieces.size());
}

void MovePiece(const std::vector<CFace*>& piece, CComponentInstance* from, CComponentInstance* to) {
  CComponentDefinition* source = DefinitionOf(from);
  CComponentDefinition* target = DefinitionOf(to);
  if (!source || !target) return;
  // An edge between two faces of the piece is met twice; the set keeps it once, so it is moved
  // once.
  OrderedSet<CEdge*> edges;
  for (CFace* face : piece) {
    source->RemoveElement(face);
    target->AddElement(face);
    for (CEdge* edge : EdgesOf(*face)) edges.Insert(edge);
  }
  for (CEdge* edge : edges) {
    // Only edges that the source still holds are moved.
    if (!source->Contains(edge)) continue;
    source->RemoveElement(edge);
    target->AddElement(edge);
  }
}

// Cuts the ties between the definition's geometry and dimensions or texts that live elsewhere.
// Vertices are not among the definition's elements, so they are gathered from the ends of its
// edges; one shared by several edges is looked at more than once.
void DetachOutsideAnnotations(CBrixelonModel* model, CComponentDefinition* definition) {
  if (!model || !definition) return;
  CBackReferenceMap& references = model->GetBackReferenceMap();
  std::vector<CEntity*> inside;
  for (CDrawingElement* element : definition->GetElementSet()) inside.push_back(element);
  for (CDrawingElement* element : definition->GetElementSet()) {
    if (element->GetType() != EntityType::kEdge) continue;
    inside.push_back(static_cast<CEdge*>(element)->GetStartVertex());
    inside.push_back(static_cast<CEdge*>(element)->GetEndVertex());
  }
  const CEntitySet none;
  for (CEntity* entity : inside) {
    if (entity->GetParentComponent() != definition) continue;
    const std::unique_ptr<IEntityIterator> referrers = references.NewIterator(entity);
    if (!referrers) continue;
    // The referrers are collected first, because detaching one changes the references that the
    // iterator is walking.
    std::vector<CEntity*> outside;
    for (CEntity* referrer = nullptr; referrers->Next(referrer);) {
      if (referrer && referrer->GetParentComponent() != definition) outside.push_back(referrer);
    }
    for (CEntity* referrer : outside) {
      if (auto* dimension = DynamicDownCast<CDimension>(referrer)) {
        dimension->DetachOutsideSet(none, /*keep=*/false);
      } else if (auto* text = DynamicDownCast<CText>(referrer)) {
        text->DetachLeaderOutsideSet(none, /*keep=*/false);
      }
    }
  }
}

// Moves the set by the inverse, so that a container which is later given the transformation itself
// shows the set where it was.
void TransformSetInverse(const CTransformation& transformation, const CEntitySet& set) {
  if (transformation.IsIdentity()) return;
  EntitySetTransformer transformer(set);
  transformer.Transform(transformation.Inverse());
}

void KeepOnlyFacesAndEdges(CComponentInstance* instance) {
  CComponentDefinition* definition = DefinitionOf(instance);
  if (!definition) return;
  std::vector<CDrawingElement*> elements;
  // The elements are copied out, as erasing changes the definition's own set.
  definition->GetElements(elements);
  for (CDrawingElement* element : elements) {
    const EntityType type = element->GetType();
    if (type != EntityType::kFace && type != EntityType::kEdge) definition->EraseElement(element);
  }
}

void SetOperandMark(CComponent* component, int mark) {
  for (CFace* face : FacesOf(*component)) face->SetOperandMark(mark);
}

// Sets only the flip bit and leaves the face's plane and loops alone. SignedVolumeSum reads that
// bit, so toggling every face changes the sign of the sum.
void ToggleReversedBits(CComponent* component) {
  for (CFace* face : FacesOf(*component)) face->SetFlipBit(!face->GetFlipBit());
}

void ReverseAllFaces(CComponent* component) {
  for (CFace* face : FacesOf(*component)) face->Reverse();
}

// A third of area times plane offset is a face's share of the volume, as a pyramid with its tip at
// the origin. For a unit cube with one corner at the origin, three faces pass through the origin
// and give 0 while the others give 1 each in size, so the total is 1 in size. The sign tells which
// way the faces point, with flip bits counted.
double SignedVolumeSum(const CComponent* component) {
  double sum = 0;
  for (const CFace* face : FacesOf(*component)) {
    const double d = face->GetPlane().d;
    sum += face->GetArea() * (face->GetFlipBit() ? -d : d);
  }
  return sum / 3.0;
}

// Returns null when the parent is null, so callers can pass on the result of a failed cast
// unchecked. The new instance is already in the parent when it is returned.
CComponentInstance* CreateNamedGroup(CBrixelonModel* model, CComponent* parent, const quillo_ustring& name) {
  if (!model || !parent) return nullptr;
  CComponentDefinition* definition = model->CreateComponentDefinition(name, DefinitionKind::kGroup);
  if (!definition) return nullptr;
  CComponentInstance* instance = definition->CreateInstance();
  instance->SetName(name);
  parent->AddElement(instance);
  return instance;
}

// Adds to whatever the set holds and does not go into nested instances.
void CollectEntities(const CComponent* component, CEntitySet& set) {
  for (CDrawingElement* element : component->GetElementSet()) set.Insert(element);
}

// Orders the instances by how far the lowest corner of each box is from the lowest corner of all
// boxes together. Lowest corners at x = 0, 5 and 2 come out as 0, 2, 5. An entry that is not
// instance-like makes it fail before anything is appended to the list, which is not cleared first.
bool SortInstancesByDistance(IEntityIterator& iterator, std::vector<CComponentInstance*>& sorted) {
  std::vector<CComponentInstance*> pending;
  CBoundingBox3d all;
  iterator.Reset();
  for (CEntity* entity = nullptr; iterator.Next(entity);) {
    if (!IsInstanceLike(entity)) return false;
    auto* instance = static_cast<CComponentInstance*>(entity);
    pending.push_back(instance);
    all.Add(instance->GetBounds());
  }
  const CPoint3d reference = all.IsEmpty() ? CPoint3d() : all.GetMin();
  // Each call takes one entry, so as many calls as there are entries empty the list and none
  // returns null.
  for (size_t taken = 0; taken < pending.size(); ++taken) sorted.push_back(TakeNearestByBoxMin(pending, reference));
  return true;
}

// All or nothing: three unlocked groups give 3, but one loose edge or one locked group beside them
// gives 0.
int CountSolidInstancesIn(const CComponent* component) {
  if (!component || component->IsEmpty()) return 0;
  for (const CDrawingElement* element : component->GetElementSet()) {
    if (!IsInstanceLike(element) || !static_cast<const CComponentInstance*>(element)->CanModify(false)) return 0;
  }
  return component->GetCount();
}

int CountSolidInstancesInSelection(const CEntitySet& selection, bool single, const CComponentInstance* current,
                                   bool ignore_current_lock) {
  // One entity of another type makes the whole selection count as 0; the cast below depends on
  // this check.
  for (const CEntity* entity : selection) {
    if (!IsInstanceLike(entity)) return 0;
  }
  if (single) {
    if (selection.GetCount() != 1) return 0;
    // A single selected instance stands for its contents, so what is counted are the instances
    // inside it.
    return CountSolidInstancesIn(static_cast<const CComponentInstance*>(selection.GetFirst())->GetDefinition());
  }
  int count = 0;
  for (const CEntity* entity : selection) {
    const auto* instance = static_cast<const CComponentInstance*>(entity);
    // A locked instance is left out without spoiling the count: three instances with one locked
    // give 2. The lock can be ignored for the current instance only.
    if (instance->CanModify(ignore_current_lock && instance == current)) ++count;
  }
  return count;
}

// Unlike the count for a selection, this passes over entities of other types instead of answering
// 0.
int CountSolidInstancesInSet(const CEntitySet& set, bool single) {
  std::vector<const CComponentInstance*> instances;
  for (const CEntity* entity : set) {
    if (IsInstanceLike(entity)) instances.push_back(static_cast<const CComponentInstance*>(entity));
  }
  if (single) {
    if (instances.size() != 1) return 0;
    return CountSolidInstancesIn(instances.front()->GetDefinition());
  }
  return static_cast<int>(std::count_if(instances.begin(), instances.end(),
                                        [](const CComponentInstance* instance) { return instance->CanModify(false); }));
}

// The operation

CBoolSolid::CBoolSolid() = default;

CBoolSolid::~CBoolSolid() { DeleteShellSets(); }

CComponentInstance* CBoolSolid::Combine(CBrixelonModel* model, const quillo_ustring& name,
                                        const std::vector<CComponentInstance*>& instances, int32_t code,
                                        ITavikView* view) {
  prepared_.Clear();
  // Everything is checked before anything changes.
  if (!model || !HaveOneParent(instances)) return nullptr;
  for (size_t index = 0; index < instances.size(); ++index) {
    // In this operation the second operand may be locked; every other one must be modifiable.
    const bool ignore_lock = code == kBooleanIntersectionInFirstAxes && index == 1;
    if (!instances[index]->CanModify(ignore_lock)) return nullptr;
  }
  auto* parent = DynamicDownCast<CComponent>(instances.front()->GetParent());
  CComponentInstance* result = CreateNamedGroup(model, parent, name);
  if (!result) return nullptr;
  result_ = result->GetDefinition();
  const CTransformation active = model->GetActiveTransform();
  CTransformation final_transformation;
  if (code == kBooleanSubtraction || code == kBooleanIntersectionInFirstAxes) {
    // Read before PrepareOperand moves the operand's contents and so changes its placement.
    // Applied at the end, it puts the result into the first operand's own axes.
    final_transformation = instances.front()->GetTransformation().Inverse();
  }

  CComponentInstance* accumulated = PrepareOperand(view, model, active, instances.front());
  if (!accumulated) return nullptr;
  // Intersection strips the first operand too. Subtraction leaves the first operand's other
  // elements in place and strips only those after it, and union strips none.
  if (code == kBooleanIntersection) KeepOnlyFacesAndEdges(accumulated);
  for (size_t index = 1; index < instances.size(); ++index) {
    CComponentInstance* operand = PrepareOperand(view, model, active, instances[index]);
    if (!operand) return nullptr;
    const int32_t base = code & kCodeBits;
    if (base == kBooleanIntersection || base == kBooleanSubtraction || base == kBooleanIntersectionInFirstAxes) {
      KeepOnlyFacesAndEdges(operand);
    }
    // From the second pair on, the accumulated instance is the result group itself.
    accumulated = CombinePair(result, accumulated, operand, code, view);
    if (!accumulated) {
      RemoveDiscardedDefinitions(model);
      return nullptr;
    }
    // Tells CombinePair that its first operand already lies in the result and must not be exploded
    // again.
    code |= kBooleanAfterFirstPair;
  }
  // At least one pair has run by now, so the flag is set in these comparisons. The operations that
  // keep the first operand's axes were given their transformation above.
  if (code == (kBooleanIntersection | kBooleanAfterFirstPair) || code == (kBooleanUnion | kBooleanAfterFirstPair)) {
    final_transformation = ToLowestCorner(*result);
  }
  TransformDefinition(result_, final_transformation);
  RemoveDiscardedDefinitions(model);
  return accumulated;
}

CComponentInstance* CBoolSolid::PrepareOperand(ITavikView* view, CBrixelonModel* model, const CTransformation& active,
                                               CComponentInstance* instance) {
  if (!instance) return nullptr;
  // The steps below change the definition itself; if it were shared, the operand's other instances
  // would change with it.
  MakeInstanceUniqueForced(model, instance);
  CComponentDefinition* definition = instance->GetDefinition();
  if (!definition) return nullptr;
  // The definition's contents move into the editing coordinates, and its instances make up for it.
  TransformDefinition(definition, active.Inverse() * instance->GetTransformation());
  DetachOutsideAnnotations(model, definition);
  std::vector<std::vector<CFace*>> pieces;
  // A definition without faces gives no pieces and is left as it is; only two or more pieces are
  // united.
  if (SplitIntoPieces(definition, pieces) != 1 && !pieces.empty()) {
    instance = UnitePieces(pieces, view, model, instance);
    if (!instance) return nullptr;
    // Uniting returns another group, so the definition has to be read again.
    definition = instance->GetDefinition();
  }
  prepared_.Insert(definition);
  return instance;
}

// Puts the operand under the result first, so that exploding leaves its contents there, then
// removes the emptied instance.
void CBoolSolid::ExplodeInto(CComponentInstance* operand, ITavikView* view) {
  auto* parent = DynamicDownCast<CComponent>(operand->GetParent());
  if (parent) parent->RemoveElement(operand);
  result_->AddElement(operand);
  operand->Explode(view, nullptr, /*move=*/true, /*apply_layer=*/false);
  operand->EraseFromComponent(result_);
}

CComponentInstance* CBoolSolid::CombinePair(CComponentInstance* result, CComponentInstance* first,
                                            CComponentInstance* second, int32_t code, ITavikView* view) {
  if (!result || !first || !second || first->GetParent() != second->GetParent()) return nullptr;
  const bool first_pair = (code & kBooleanAfterFirstPair) == 0;
  result_ = result->GetDefinition();
  CComponentDefinition* first_definition = first->GetDefinition();
  CComponentDefinition* second_definition = second->GetDefinition();
  if (!result_ || !first_definition || !second_definition) return nullptr;
  if (code == kBooleanSubtraction) ReverseAllFaces(second_definition);

  std::vector<CEdge*> first_edges;
  std::vector<CEdge*> second_edges;
  // Both lists of edges are complete before either operand is changed, so both are cut along the
  // same segments.
  IntersectFaces(first_definition, second_definition, first_edges, &second_edges);
  MergeNewGeometry(first_definition, first_edges);
  MergeNewGeometry(second_definition, second_edges);
  // In later pairs the first operand is the result of an earlier pair, which is not oriented
  // again.
  if (first_pair) OrientFacesConsistently(first_definition);
  OrientFacesConsistently(second_definition);
  // Marked while the operands are still apart; once both are in the result, only the mark tells
  // whose face it is. Faces from earlier pairs are all marked as the first operand here.
  SetOperandMark(first_definition, kFirstOperandMark);
  SetOperandMark(second_definition, kSecondOperandMark);

  const double first_sum = SignedVolumeSum(first_definition);
  const double second_sum = SignedVolumeSum(second_definition);
  // Flip bits bring both operands to the signs that the operation needs. Sums of 8 and 1 stay as
  // they are for an intersection, become -8 and -1 for a union, and 8 and -1 for a subtraction.
  switch (code & kCodeBits) {
    case kBooleanIntersection:
    case kBooleanIntersectionInFirstAxes:
      if (first_sum < 0) ToggleReversedBits(first_definition);
      if (second_sum < 0) ToggleReversedBits(second_definition);
      break;
    case kBooleanUnion:
      if (first_sum >= 0) ToggleReversedBits(first_definition);
      if (second_sum >= 0) ToggleReversedBits(second_definition);
      break;
    case kBooleanSubtraction:
      if (first_sum < 0) ToggleReversedBits(first_definition);
      if (second_sum >= 0) ToggleReversedBits(second_definition);
      break;
    default:
      break;
  }

  // Later the first operand is the result group, which must not be exploded into itself.
  if (first_pair) ExplodeInto(first, view);
  ExplodeInto(second, view);
  // Reads the faces of the result, so both operands have to be in it by now.
  CollectShellSets();
  const bool subtract = (code & kCodeBits) == kBooleanSubtraction;
  for (const std::unique_ptr<CFaceShellSet>& set : shell_sets_) {
    if (!set->ResolveShells(subtract, result_)) return nullptr;
  }
  MergeResult();
  return result;
}

CComponentInstance* CBoolSolid::OuterShell(CBrixelonModel* model, const quillo_ustring& name,
                                           const std::vector<CComponentInstance*>& instances, ITavikView* view) {
  prepared_.Clear();
  if (!model || !HaveOneParent(instances)) return nullptr;
  for (const CComponentInstance* instance : instances) {
    if (!instance->CanModify(false)) return nullptr;
  }
  auto* parent = DynamicDownCast<CComponent>(instances.front()->GetParent());
  CComponentInstance* result = CreateNamedGroup(model, parent, name);
  if (!result) return nullptr;
  result_ = result->GetDefinition();
  const CTransformation active = model->GetActiveTransform();
  CComponentInstance* accumulated = PrepareOperand(view, model, active, instances.front());
  if (!accumulated) return nullptr;
  for (size_t index = 1; index < instances.size() && accumulated; ++index) {
    CComponentInstance* operand = PrepareOperand(view, model, active, instances[index]);
    if (!operand) return nullptr;
    // The first pair alone has a separate first operand to explode; after it the result group
    // takes that place.
    accumulated = OuterShellPair(result, accumulated, operand, index == 1, view);
  }
  // The transformation below is computed from the group's box, which must reflect the faces just
  // removed.
  result_->InvalidateBounds();
  TransformDefinition(result_, ToLowestCorner(*result));
  RemoveDiscardedDefinitions(model);
  return accumulated ? result : nullptr;
}

// Cuts and explodes the pair as CombinePair does, but needs no orientation, marks or flip bits,
// since it keeps what lies outside whichever operand it came from.
CComponentInstance* CBoolSolid::OuterShellPair(CComponentInstance* result, CComponentInstance* first,
                                               CComponentInstance* second, bool first_time, ITavikView* view) {
  if (!result || !first || !second || first->GetParent() != second->GetParent()) return nullptr;
  result_ = result->GetDefinition();
  CComponentDefinition* first_definition = first->GetDefinition();
  CComponentDefinition* second_definition = second->GetDefinition();
  if (!result_ || !first_definition || !second_definition) return nullptr;
  std::vector<CEdge*> first_edges;
  std::vector<CEdge*> second_edges;
  IntersectFaces(first_definition, second_definition, first_edges, &second_edges);
  MergeNewGeometry(first_definition, first_edges);
  MergeNewGeometry(second_definition, second_edges);
  if (first_time) ExplodeInto(first, view);
  ExplodeInto(second, view);
  CollectShellSets();
  for (const std::unique_ptr<CFaceShellSet>& set : shell_sets_) set->ExtractOuterShell(result_);
  MergeResult();
  return result;
}

CComponentInstance* CBoolSolid::OuterShellOfSelection(CBrixelonModel* model, const quillo_ustring& name,
                                                      CEntitySet& selection, ITavikView* view) {
  prepared_.Clear();
  if (!model || selection.IsEmpty()) return nullptr;
  auto* parent = DynamicDownCast<CComponent>(selection.GetFirst()->GetParent());
  CComponentInstance* group = CreateNamedGroup(model, parent, name);
  if (!group) return nullptr;
  result_ = group->GetDefinition();
  // Works on a copy, because the edges are inserted into the selection itself. They have to be in
  // it so that they are moved along with their faces.
  for (CEntity* entity : selection.ToVector()) {
    if (entity->GetType() != EntityType::kFace) continue;
    for (CEdge* edge : EdgesOf(*static_cast<CFace*>(entity))) selection.Insert(edge);
  }
  const CTransformation active = model->GetActiveTransform();
  // Undone by the transformation that the group gets at the end: with an active shift of 10 along
  // x, a vertex at 12 is stored at 2 and shows at 12 again.
  TransformSetInverse(active, selection);
  for (CEntity* entity : selection.ToVector()) {
    auto* element = DynamicDownCast<CDrawingElement>(entity);
    if (!element || element == group) continue;
    if (auto* from = DynamicDownCast<CComponent>(element->GetParent())) from->RemoveElement(element);
    result_->AddElement(element);
  }
  // Nested instances become plain geometry, level after level.
  for (bool found = true; found;) {
    found = false;
    std::vector<CDrawingElement*> elements;
    result_->GetElements(elements);
    for (CDrawingElement* element : elements) {
      if (!IsInstanceLike(element)) continue;
      auto* instance = static_cast<CComponentInstance*>(element);
      // Exploding moves the contents out, so a definition shared with other instances must be made
      // separate first.
      MakeInstanceUniqueForced(model, instance);
      instance->Explode(view, nullptr, /*move=*/true, /*apply_layer=*/false);
      instance->EraseFromComponent(result_);
      // The instance may have held further instances, which are now elements of the result, so
      // another pass is needed. The loop ends with the first pass that finds none.
      found = true;
    }
  }
  OuterShellSelf(group);
  result_->InvalidateBounds();
  group->SetTransformation(active);
  RemoveDiscardedDefinitions(model);
  return group;
}

CComponentInstance* CBoolSolid::OuterShellSelf(CComponentInstance* instance) {
  result_ = instance->GetDefinition();
  std::vector<CEdge*> edges;
  // Passing the definition twice and no second list intersects its faces among themselves, with
  // all new edges in one list.
  IntersectFaces(result_, result_, edges, nullptr);
  MergeNewGeometry(result_, edges);
  std::vector<CDrawingElement*> elements;
  result_->GetElements(elements);
  for (CDrawingElement* element : elements) {
    if (element->GetType() != EntityType::kEdge) continue;
    auto* edge = static_cast<CEdge*>(element);
    // Where more than two faces meet, the edge is a junction of sheets and not a smooth passage
    // between two faces, so it becomes a hard edge.
    if (edge->GetUseCount() > 2 && edge->IsSoft()) edge->SetSoftAndSmooth(false, false);
  }
  CollectShellSets();
  for (const std::unique_ptr<CFaceShellSet>& set : shell_sets_) set->ExtractOuterShell(result_);
  MergeResult();
  return instance;
}

// Turns an operand of separate pieces into one by uniting them pair by pair. The first piece stays
// in the instance and every other one moves to a temporary group; three pieces give two groups and
// two pairs, the second with kBooleanAfterFirstPair added.
CComponentInstance* CBoolSolid::UnitePieces(const std::vector<std::vector<CFace*>>& pieces, ITavikView* view,
                                            CBrixelonModel* model, CComponentInstance* instance) {
  if (pieces.size() < 2) return instance;
  auto* parent = DynamicDownCast<CComponent>(instance->GetParent());
  CComponentInstance* result = CreateNamedGroup(model, parent, kResultName);
  if (!result) return nullptr;
  std::vector<CComponentInstance*> parts{instance};
  for (size_t index = 1; index < pieces.size(); ++index) {
    CComponentInstance* part = CreateNamedGroup(model, parent, kTempInstanceName);
    if (!part) return nullptr;
    // The faces are moved without changing their coordinates, so the group needs the same
    // placement to keep them where they are.
    part->SetTransformation(instance->GetTransformation());
    MovePiece(pieces[index], instance, part);
    parts.push_back(part);
  }
  // A separate object, because CombinePair overwrites result_ and shell_sets_, which the operation
  // that is preparing this operand still uses.
  CBoolSolid local;
  CComponentInstance* accumulated = instance;
  int32_t code = kBooleanUnion;
  for (size_t index = 1; index < parts.size() && accumulated; ++index) {
    accumulated = local.CombinePair(result, accumulated, parts[index], code, view);
    code = kBooleanUnion | kBooleanAfterFirstPair;
  }
  return accumulated;
}

int CBoolSolid::CollectShellSets() {
  // The old sets refer to faces from before the last pair and are dropped before new ones are
  // built.
  DeleteShellSets();
  if (!result_) return 0;
  const std::vector<CFace*> faces = FacesOf(*result_);
  for (CFace* face : faces) face->SetVisitMark(kUnvisited);
  for (CFace* face : faces) {
    // Nothing here sets the visited mark itself; the shells mark the faces they take, so a face
    // starts a set only if no earlier set has reached it.
    if (face->IsErased() || face->GetVisitMark() != kUnvisited) continue;
    auto set = std::make_unique<CFaceShellSet>();
    auto shell = std::make_unique<CFaceShell>();
    shell->AddConnectedFaces(face);
    set->Add(std::move(shell));
    set->CollectShells(result_);
    shell_sets_.push_back(std::move(set));
  }
  return static_cast<int>(shell_sets_.size());
}

void CBoolSolid::DeleteShellSets() { shell_sets_.clear(); }

void CBoolSolid::RemoveDiscardedDefinitions(CBrixelonModel* model) {
  CDefinitionList* list = model ? model->GetDefinitionList() : nullptr;
  for (CComponentDefinition* definition : discarded_) {
    // A definition leaves the list before it is erased. Without a model there is no list, and it
    // is only erased.
    if (list) list->RemoveDefinition(definition);
    definition->Erase();
  }
  // Cleared so that a second call does not erase the same definitions again.
  discarded_.Clear();
}

void CBoolSolid::EraseFacesWithMark(int mark) {
  if (!result_) return;
  for (CFace* face : FacesOf(*result_)) {
    if (face->IsErased() || face->GetOperandMark() != mark) continue;
    // Read before the face is erased, while it can still name its edges.
    const std::vector<CEdge*> edges = EdgesOf(*face);
    result_->EraseElement(face);
    for (CEdge* edge : edges) {
      // An edge that another face still uses stays, and one erased along with a curve is passed
      // over.
      if (edge->IsErased() || edge->HasUses()) continue;
      // The curve is broken up first, so that it does not go on holding an erased edge.
      if (edge->GetCurve()) edge->ExplodeCurve();
      result_->EraseElement(edge);
    }
  }
}

// Joins coplanar neighbours that the cutting along intersection lines has left apart, in the
// result alone and not in nested components.
void CBoolSolid::MergeResult() {
  if (result_) result_->MergeCoplanarFaces(/*through_definition_list=*/false, /*recurse=*/false);
}
