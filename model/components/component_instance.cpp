/*
 * Keeps an instance's link to its definition and its placement, and derives bounds, glue plane and
 * the stored record from them. The methods that edit the placement compute a new transformation
 * and hand it to ChangeTransformation(), which notifies, stores, runs the hook and invalidates
 * what depends on it. Swap() and Load() bypass that path and write the fields directly. Most
 * queries accept a null definition and then give an empty or neutral answer.
 */
#include "model/components/component_instance.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/entity/relationship.h"
#include "model/materials/material.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/geom_filter.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

constinit const CRuntimeClass CComponentInstance::kClass =
    CRuntimeClass::Persistent<CComponentInstance, CDrawingElement>("CComponentInstance",
                                                                   {5, 5, 5, 4, 4, 4, 4, 4, 3, 3});

namespace {

// Compared with a dot product: for unit vectors it means a direction within about 0.06 degrees of
// lying in the plane.
constexpr double kParallelTolerance = 0.001;

CVector3d Normalized(CVector3d vector) {
  vector.NormalizeStrict();
  return vector;
}

/// The frame from the axes and the origin, after a scaling by the factors.
CTransformation FrameWithScales(const CVector3d& x_axis, const CVector3d& y_axis, const CVector3d& z_axis,
                                const CPoint3d& origin, const CVector3d& scales) {
  return CTransformation(x_axis, y_axis, z_axis, origin) * CTransformation::Scaling(scales.x, scales.y, scales.z);
}

/// The point where the line through `point` along `direction` meets the plane; false when it runs parallel to it.
bool IntersectLineWithPlane(const CPoint3d& point, const CVector3d& direction, const CPlane3d& plane,
                            CPoint3d& crossing) {
  // The direction need not be a unit vector, because dividing by this cancels its length. For the
  // plane z = 0, the point (0, 0, 5) and the direction (0, 0, -1), it is -1, the quotient is -5
  // and the crossing is (0, 0, 0).
  const double along = plane.GetNormal().Dot(direction);
  if (std::abs(along) < 1e-12) return false;
  crossing = point - (plane.Evaluate(point) / along) * direction;
  return true;
}

}  // namespace

void WidenForFaceCamera(CBoundingBox3d& box) {
  if (box.IsEmpty()) return;
  // The farthest corner from the z axis sets the radius of the turn. With x from -3 to 1 and y
  // from 0 to 4 the reaches are 3 and 4, so the box grows to -5..5 in both; z stays, as a turn
  // about z does not change it.
  const double x_reach = std::max(std::abs(box.x.min), box.x.max);
  const double y_reach = std::max(std::abs(box.y.min), box.y.max);
  const double reach = std::sqrt(x_reach * x_reach + y_reach * y_reach);
  const double z_min = box.z.min;
  const double z_max = box.z.max;
  box.Add(CPoint3d(-reach, -reach, z_min));
  box.Add(CPoint3d(reach, reach, z_max));
}

CComponentInstance::CComponentInstance() {
  PutMaterial(nullptr);
  utils::CreateGuid(guid_);
}

// The GUID is copied, not created anew, so a clone carries the same one as its source.
CComponentInstance::CComponentInstance(const CComponentInstance& other)
    : CDrawingElement(other),
      definition_(other.definition_),
      transformation_(other.transformation_),
      name_(other.name_),
      guid_(other.guid_) {}

CComponentInstance::~CComponentInstance() = default;

std::unique_ptr<CEntity> CComponentInstance::Clone() const { return std::make_unique<CComponentInstance>(*this); }

void CComponentInstance::Erase() {
  if (definition_) definition_->RemoveInstance(this);
  CDrawingElement::Erase();
}

void CComponentInstance::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  auto& snapshot = static_cast<CComponentInstance&>(other);
  std::swap(definition_, snapshot.definition_);
  std::swap(transformation_, snapshot.transformation_);
  std::swap(name_, snapshot.name_);
  std::swap(guid_, snapshot.guid_);
  // The swap does not go through ChangeTransformation(), so the parent's box has to be invalidated
  // here.
  InvalidateParentBounds();
}

bool CComponentInstance::GetDistanceRange(IPickHelper& /*pick*/, double& nearest, double& farthest) {
  nearest = 0;
  farthest = 0;
  return false;
}

bool CComponentInstance::CanModify(bool ignore_lock) const {
  if (!ignore_lock && IsLocked()) return false;
  // Ignoring the lock does not lift the other conditions: a null definition, or one with
  // instances, groups or images inside, is still refused.
  return definition_ && definition_->IsManifoldSolid();
}

bool CComponentInstance::IsOnlyInstance() const { return definition_ && definition_->GetInstanceCount() == 1; }

void CComponentInstance::SetDefinition(CComponentDefinition* definition) { SetField(definition_, definition); }

// The transformation

void CComponentInstance::ChangeTransformation(const CTransformation& transformation) {
  // Comes before the assignment, so that whatever is recorded still sees the old transformation.
  NotifyChanged();
  transformation_ = transformation;
  OnTransformationChanged();
  InvalidateDependents();
  InvalidateParentBounds();
}

void CComponentInstance::InvalidateParentBounds() {
  CEntity* parent = GetParent();
  // The kind test guards the downcast; a parent that is no component has no box to invalidate
  // here.
  if (parent && parent->IsKindOf(&CComponent::kClass)) static_cast<CComponent*>(parent)->InvalidateBounds();
}

// An override that adjusts the matrix must use PutTransformation(); ChangeTransformation() would
// call back into this hook without end.
void CComponentInstance::OnTransformationChanged() { transformation_.OrthonormalizeIfRigid(); }

void CComponentInstance::SetTransformation(const CTransformation& transformation) {
  ChangeTransformation(transformation);
}

void CComponentInstance::ApplyTransform(const CTransformation& transformation) {
  ChangeTransformation(transformation * transformation_);
}

void CComponentInstance::Orthogonalize() {
  const CVector3d scales = transformation_.GetScales();
  const CVector3d x_axis = Normalized(transformation_.GetColumn(0));
  const CVector3d y_axis = Normalized(transformation_.GetColumn(1));
  CVector3d new_y;
  CVector3d new_z;
  // Swapping the factors of both cross products keeps a mirrored frame left-handed. With x = (1,
  // 0, 0) and y = (0, 1, 0), the mirrored branch gives z = (0, 0, -1) and again y = (0, 1, 0); the
  // other branch would turn z over.
  if (!transformation_.IsMirrored()) {
    new_z = Normalized(x_axis.Cross(y_axis));
    new_y = Normalized(new_z.Cross(x_axis));
  } else {
    new_z = Normalized(y_axis.Cross(x_axis));
    new_y = Normalized(x_axis.Cross(new_z));
  }
  ChangeTransformation(FrameWithScales(x_axis, new_y, new_z, transformation_.GetOrigin(), scales));
}

void CComponentInstance::RemoveScalingAndMirroring() {
  CVector3d x_axis = Normalized(transformation_.GetColumn(0));
  const CVector3d y_axis = Normalized(transformation_.GetColumn(1));
  const CVector3d z_axis = Normalized(transformation_.GetColumn(2));
  // Reversing one axis is enough to undo the mirroring; y and z keep their directions.
  if (transformation_.IsMirrored()) x_axis = -x_axis;
  ChangeTransformation(CTransformation(x_axis, y_axis, z_axis, transformation_.GetOrigin()));
}

void CComponentInstance::SetScale(double x, double y, double z) {
  const CVector3d scales = transformation_.GetScales();
  // The factors are absolute, so the present scales are divided out first: an instance at scale 2
  // given 3 ends at 3, not 6. Both scalings stand on the right, in the definition's coordinates,
  // which leaves the origin in place.
  const CTransformation undo_scales = CTransformation::Scaling(scales.x, scales.y, scales.z).Inverse();
  ChangeTransformation(transformation_ * undo_scales * CTransformation::Scaling(x, y, z));
}

bool CComponentInstance::ProjectOntoPlane(const CVector3d& direction, const CPlane3d& plane_a,
                                          const CPlane3d& plane_b) {
  // True here means that nothing had to be done: the instance stays where it is when the direction
  // runs along plane A.
  if (std::abs(direction.Dot(plane_a.GetNormal())) < kParallelTolerance) return true;
  const CPoint3d origin = transformation_.GetOrigin();
  CPoint3d new_origin;
  if (!IntersectLineWithPlane(origin, direction, plane_b, new_origin)) return false;
  CVector3d z_axis = Normalized(plane_b.GetNormal());
  // Keeps the instance on the same side: if its z pointed against A's normal, the new z points
  // against B's.
  if (transformation_.GetColumn(2).Dot(plane_a.GetNormal()) < 0) z_axis = -z_axis;
  const CVector3d x_axis = Normalized(transformation_.GetColumn(0));
  const CVector3d y_axis = Normalized(transformation_.GetColumn(1));
  CPoint3d x_end;
  CPoint3d y_end;
  // Projects the tips of the unit axes along the direction; their offsets from the new origin are
  // the projected axes. The transformation is still unchanged if this fails.
  if (!IntersectLineWithPlane(new_origin + x_axis, direction, plane_b, x_end) ||
      !IntersectLineWithPlane(new_origin + y_axis, direction, plane_b, y_end)) {
    return false;
  }
  const CVector3d projected_x = Normalized(x_end - new_origin);
  const CVector3d projected_y = Normalized(y_end - new_origin);
  CVector3d new_x;
  CVector3d new_y;
  // Each dot product is the cosine of the angle an axis turned through. The axis that turned less
  // is kept, x on a tie, and the other is rebuilt at right angles to it, since a slanting
  // projection can skew the pair. Cosines of 1 for x and 0.7 for y keep x.
  if (projected_y.Dot(y_axis) <= projected_x.Dot(x_axis)) {
    new_x = projected_x;
    new_y = Normalized(z_axis.Cross(new_x));
  } else {
    new_y = projected_y;
    new_x = Normalized(new_y.Cross(z_axis));
  }
  ChangeTransformation(FrameWithScales(new_x, new_y, z_axis, new_origin, transformation_.GetScales()));
  return true;
}

// Name

void CComponentInstance::SetName(const quillo_ustring& name) { SetField(name_, name.Trimmed()); }

// Bounds and filtering

CBoundingBox3d CComponentInstance::GetDefinitionBox() const {
  if (!definition_) return {};
  CBoundingBox3d box = definition_->GetBounds();
  const CComponentBehavior* behavior = definition_->GetBehavior();
  if (behavior && behavior->IsAlwaysFacingCamera()) WidenForFaceCamera(box);
  return box;
}

// Passes the combined transformation down to the definition. Widening for the camera happens in
// the other overload, through GetDefinitionBox().
void CComponentInstance::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  if (definition_) definition_->AddToBounds(transformation * transformation_, box);
}

void CComponentInstance::AddToBounds(CBoundingBox3d& box) const {
  if (!definition_) return;
  box.Add(transformation_.TransformedBox(GetDefinitionBox()));
}

CBoundingBox3d CComponentInstance::GetBounds() const {
  CBoundingBox3d box;
  AddToBounds(box);
  return box;
}

bool CComponentInstance::PassesGeomFilter(IGeomFilter& filter) const {
  // Without a definition, or with construction lines or text in it, the instance passes untested,
  // as its box is not consulted.
  if (!definition_ || definition_->HasConstructionLinesOrText()) return true;
  CBoundingBox3d box = definition_->GetBounds();
  if (definition_->HasSectionPlanes()) {
    // A box of 30 by 40 by 0 has a diagonal of 50, so each axis is inflated by 5 and the flat one
    // gains thickness. This precedes the widening for the camera, so that the turned reach
    // includes the growth.
    const double growth = box.GetDiagonal() / 10;
    for (int axis = 0; axis < 3; ++axis) {
      if (!box[axis].IsEmpty()) box[axis].Inflate(growth);
    }
  }
  const CComponentBehavior* behavior = definition_->GetBehavior();
  if (behavior && behavior->IsAlwaysFacingCamera()) WidenForFaceCamera(box);
  return filter.AcceptsBox(transformation_.TransformedBox(box));
}

// Gluing

bool CComponentInstance::IsGlued() const {
  std::vector<CRelationship*> glue;
  return CollectRelationshipsAsDriven(glue) > 0;
}

bool CComponentInstance::GetGluePlane(CPlane3d& plane, CEntity*& glued_to) const {
  std::vector<CRelationship*> glue;
  if (CollectRelationshipsAsDriven(glue) == 0) {
    plane = CPlane3d(CVector3d(0, 0, 1), 0);
    glued_to = nullptr;
    return false;
  }
  glued_to = glue.front()->GetDriving();
  const CPoint3d origin = transformation_.GetOrigin();
  const CVector3d z_axis = Normalized(transformation_.GetColumn(2));
  // The constant makes the plane's equation zero at the origin: a z axis of (0, 0, 1) and an
  // origin of (2, 3, 7) give -7.
  plane = CPlane3d(z_axis, -z_axis.Dot(origin.AsVector()));
  return true;
}

void CComponentInstance::InvalidateDependents() {
  std::vector<CRelationship*> glue;
  CollectRelationshipsAsDriven(glue);
  // Goes through all the relationships that drive the instance, while GetGluePlane() looks at the
  // first alone.
  for (CRelationship* relationship : glue) {
    CEntity* driving = relationship->GetDriving();
    if (driving && driving->IsDrawingElement()) static_cast<CDrawingElement*>(driving)->Invalidate();
  }
}

// The record

void CComponentInstance::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive.WriteObject(definition_);
  archive << transformation_;
  // Fields are written in the order in which Load() reads them; an older save version leaves out
  // the later ones.
  if (mfc::IsSaveVersionAtLeast5000()) archive << name_;
  if (mfc::IsSaveVersionAtLeast14000()) archive << guid_;
}

void CComponentInstance::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  const int32_t schema = GetClassSchema<CComponentInstance>();
  definition_ = nullptr;
  // The link is made through AddInstance(), which also has the definition to enter the instance in
  // its list; without a definition in the record it stays null.
  if (auto* definition = archive.ReadObject<CComponentDefinition>()) definition->AddInstance(this);
  archive >> transformation_;
  // Read and dropped to keep the archive in step. Schema 1 thus reads two integers, this one and
  // the material flag, schema 2 the flag alone, and schema 3 neither.
  if (schema < 2) archive.ReadInt();
  if (schema == 1 || schema == 2) {
    if (archive.ReadInt() != 0) LoadOldMaterial(archive);
  }
  if (schema >= 4) archive >> name_;
  if (schema >= 5) archive >> guid_;
}

void CComponentInstance::LoadOldMaterial(CArchive& archive) { PutMaterial(archive.ReadObject<CMaterial>()); }
