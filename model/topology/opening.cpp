/*
 * Works out the outlines that glued component instances cut into a face, afresh on each request,
 * from the relationships that tie them to it. An enumerator does the whole collection in its
 * constructor: it follows a relationship to its instance, goes down through the instances recorded
 * in the definition's perimeter finder, multiplies the transformations on the way and adds a loop
 * for each perimeter face that has an outer loop. Walking it then reads that fixed list. The loops
 * point into the finders' own faces, so an enumerator must be dropped before such a perimeter is
 * found anew.
 */
#include "model/topology/opening.h"

#include <algorithm>
#include <cmath>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/perimeter_finder.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/polygon2d.h"

namespace {

// A null definition, or one without a behavior, cuts nothing. A true answer therefore also proves
// that the definition is not null, which the collection below relies on.
bool CutsOpenings(const CComponentDefinition* definition) {
  const CComponentBehavior* const behavior = definition ? definition->GetBehavior() : nullptr;
  return behavior && behavior->GetCutsOpening();
}

CComponentInstance* DrivenInstance(const CRelationship* relationship) {
  return relationship ? DynamicDownCast<CComponentInstance>(relationship->GetDriven()) : nullptr;
}

CFace* DrivingFace(const CRelationship* relationship) {
  return relationship ? DynamicDownCast<CFace>(relationship->GetDriving()) : nullptr;
}

}  // namespace

// COpening

bool COpening::AttachIfCutting(CRelationship* relationship, ITavikView* view, COpening& opening) {
  if (!DrivingFace(relationship)) return false;
  const CComponentInstance* const instance = DrivenInstance(relationship);
  if (!instance || !instance->IsDisplayed(view) || !CutsOpenings(instance->GetDefinition())) return false;
  opening.relationship_ = relationship;
  return true;
}

CFace* COpening::GetFace() const { return DrivingFace(relationship_); }

CComponentInstance* COpening::GetInstance() const { return DrivenInstance(relationship_); }

CComponentDefinition* COpening::GetDefinition() const {
  const CComponentInstance* const instance = GetInstance();
  return instance ? instance->GetDefinition() : nullptr;
}

CPerimeterFinder* COpening::GetPerimeterFinder() const {
  CComponentDefinition* const definition = GetDefinition();
  return definition ? definition->GetPerimeterFinder() : nullptr;
}

// This is the placement of the glued instance alone; a loop from an instance nested in it carries
// the product of the placements down to it instead.
void COpening::GetTransformation(CTransformation& transformation) const {
  const CComponentInstance* const instance = GetInstance();
  transformation = instance ? instance->GetTransformation() : CTransformation();
}

bool COpening::IsInsidePolygon(const geometry::CPolygon2d& polygon) const {
  // The loops are collected without a view, so the hidden flag of an instance is not looked at
  // here.
  CEnumOpeningLoopFace loops(relationship_, nullptr);
  for (int index = 0; index < loops.GetCount(); ++index) {
    if (!loops.GetAt(index)->IsInsidePolygon(polygon)) return false;
  }
  return true;
}

// COpeningLoop

bool COpeningLoop::IsInsidePolygon(const geometry::CPolygon2d& polygon) const {
  const CFace* const face = GetFace();
  if (!face || !loop_) return false;
  geometry::CPolygon2d projected;
  // The loop is stored in the definition's coordinates and the polygon in the frame of the face's
  // plane, so the transformation has to go into the projection for the two to be comparable.
  loop_->ProjectToPolygon2d(face->GetPlane(), projected, &transformation_);
  return polygon.ContainsPolygon(projected, /*allow_boundary=*/false);
}

std::vector<CPoint3d> COpeningLoop::GetPositions() const {
  std::vector<CPoint3d> positions;
  // Each use gives its start alone, so a loop of four uses yields four positions and the first is
  // not repeated at the end.
  for (const CEdgeUse* use : RingOf(loop_))
    positions.push_back(transformation_ * VertexPosition(use->GetStartVertex()));
  return positions;
}

void COpeningLoop::GetPoints(std::vector<double>& values, bool with_normals) const {
  const CFace* const face = GetFace();
  // Without a face the z axis stands in, so that the layout holds: four corners give 24 numbers
  // with normals and 12 without.
  const CVector3d normal = face ? CVector3d(face->GetNormal()) : CVector3d(0, 0, 1);
  values.clear();
  for (const CPoint3d& position : GetPositions()) {
    values.insert(values.end(), {position.x, position.y, position.z});
    if (with_normals) values.insert(values.end(), {normal.x, normal.y, normal.z});
  }
}

double COpeningLoop::GetArea(const CTransformation* transformation) const {
  const CFace* const face = GetFace();
  if (!face || !loop_) return 0;
  CPlane3d plane = face->GetPlane();
  CTransformation placement = transformation_;
  if (transformation) {
    // The plane has to move together with the loop, or the area would be measured against a normal
    // that no longer fits it. In the product below the loop's own transformation acts first.
    transformation->TransformPlane(plane);
    placement = *transformation * transformation_;
  }
  // Taking the absolute value makes the result independent of the way the loop runs. The minus
  // lets openings be added to a face's area: 10 with an opening of 2 gives 10 + (-2) = 8.
  return -std::abs(loop_->ComputeArea(plane.GetNormal(), &placement));
}

// A mirror reverses the way a loop runs about its normal, hence the inversion. Normals (0,0,1) and
// (0,0,-1) have the product -1 and disagree, but count as agreeing under a mirror. Perpendicular
// normals, with product 0, count as disagreeing before the inversion.
bool IsSameOrientation(const CVector3d& a, const CVector3d& b, const CTransformation& transformation) {
  const bool agree = a.Dot(b) > 0;
  return transformation.IsMirrored() ? !agree : agree;
}

// CEnumOpeningLoopFace

CEnumOpeningLoopFace::CEnumOpeningLoopFace(CFace* face, ITavikView* view) : face_(face) {
  if (!face_) return;
  const CVector3d normal(face_->GetNormal());
  std::vector<CRelationship*> relationships;
  face_->CollectRelationshipsAsDriver(relationships);
  // Two loops for each relationship is an estimate that nested instances can exceed. Pointers into
  // the vector are handed out after the constructor has finished, so growth during the collection
  // invalidates none.
  loops_.reserve(2 * relationships.size());
  for (CRelationship* relationship : relationships) CollectFromRelationship(view, relationship, normal);
}

CEnumOpeningLoopFace::CEnumOpeningLoopFace(CRelationship* relationship, ITavikView* view)
    : face_(DrivingFace(relationship)) {
  if (!face_) return;
  loops_.reserve(2);
  CollectFromRelationship(view, relationship, CVector3d(face_->GetNormal()));
}

std::unique_ptr<CEnumOpeningLoopFace> CEnumOpeningLoopFace::Create(CFace* face, ITavikView* view) {
  return std::make_unique<CEnumOpeningLoopFace>(face, view);
}

std::unique_ptr<CEnumOpeningLoopFace> CEnumOpeningLoopFace::CreateForRelationship(CRelationship* relationship,
                                                                                  ITavikView* view) {
  return std::make_unique<CEnumOpeningLoopFace>(relationship, view);
}

void CEnumOpeningLoopFace::CollectFromRelationship(ITavikView* view, CRelationship* relationship,
                                                   const CVector3d& face_normal) {
  std::vector<const CComponentDefinition*> enclosing;
  CollectFromInstance(view, relationship, DrivenInstance(relationship), CTransformation(), face_normal, enclosing);
}

void CEnumOpeningLoopFace::CollectFromInstance(ITavikView* view, CRelationship* relationship,
                                               CComponentInstance* instance, const CTransformation& transformation,
                                               const CVector3d& face_normal,
                                               std::vector<const CComponentDefinition*>& enclosing) {
  if (!instance || !instance->IsDisplayed(view)) return;
  // The hidden flag counts when there is a view; without one a flagged instance still cuts if it
  // passes the test above.
  if (view && instance->IsHiddenFlagSet()) return;
  CComponentDefinition* const definition = instance->GetDefinition();
  if (!CutsOpenings(definition)) return;
  // The search covers the definitions on the current path, not all those met so far: a definition
  // placed twice side by side cuts twice, while one placed inside itself ends the descent.
  if (std::find(enclosing.begin(), enclosing.end(), definition) != enclosing.end()) return;
  // The instance's own placement acts first, then those around it: a shift by 2 inside a shift by
  // 10 comes to 12.
  const CTransformation placement = transformation * instance->GetTransformation();
  CPerimeterFinder* const finder = definition->GetPerimeterFinder();
  for (int index = 0; index < finder->GetFaceCount(); ++index) {
    const CFace* const perimeter_face = finder->GetFace(index);
    if (!perimeter_face || !perimeter_face->GetOuterLoop()) continue;
    CPlane3d plane = perimeter_face->GetPlane();
    placement.TransformPlane(plane);
    loops_.emplace_back(relationship, placement, ::IsSameOrientation(plane.GetNormal(), face_normal, placement),
                        perimeter_face->GetOuterLoop());
  }
  enclosing.push_back(definition);
  for (int index = 0; index < finder->GetInstanceCount(); ++index) {
    CollectFromInstance(view, relationship, finder->GetInstance(index), placement, face_normal, enclosing);
  }
  // Leaving the definition on the path would make a later sibling of the same definition look
  // nested and lose its loops.
  enclosing.pop_back();
}

bool CEnumOpeningLoopFace::Next(COpeningLoop*& loop) {
  // At the end the index stays put, so further calls keep giving false until a reset.
  if (index_ >= loops_.size()) {
    loop = nullptr;
    return false;
  }
  loop = &loops_[index_++];
  return true;
}

int CEnumOpeningLoopFace::GetTotalEdgeUseCount() const {
  int total = 0;
  for (const COpeningLoop& loop : loops_) total += CLoop::GetEdgeUseCount(loop.GetLoop());
  return total;
}

// CFace

std::unique_ptr<CEnumOpeningLoop> CFace::NewOpeningLoopEnumerator(ITavikView* view) const {
  // The enumerator keeps a non-const face to hand on through its getter. Its list is a snapshot,
  // so a change to the face's relationships calls for a new enumerator.
  return CEnumOpeningLoopFace::Create(const_cast<CFace*>(this), view);
}
