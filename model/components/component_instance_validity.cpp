#include <cmath>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/entity/validity_check.h"
#include "model/topology/face.h"
#include "quillo/geometry/plane3d.h"

namespace {

constexpr double kGlueTolerance = 0.001;

CVector3d Normalized(CVector3d vector) {
  vector.NormalizeStrict();
  return vector;
}

bool IsParallelWithin(const CVector3d& a, const CVector3d& b) {
  auto same = [](const CVector3d& u, const CVector3d& v) {
    return std::abs(u.x - v.x) < kGlueTolerance && std::abs(u.y - v.y) < kGlueTolerance &&
           std::abs(u.z - v.z) < kGlueTolerance;
  };
  return same(a, b) || same(a, -b);
}

CDefinitionList* ModelDefinitionList(const CEntity& entity) {
  const CBrixelonModel* model = entity.GetModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetDefinitionList() : nullptr;
}

}  // namespace

void CComponentInstance::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean()) return;
  // An instance whose definition was erased is left without one and places nothing; a file keeps it as it stands.
  if (definition_ && !definition_->IsKindOf(&CComponentDefinition::kClass)) {
    check.RecordValidityResult(definition_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The definition for %s is not valid\n", this);
  }
  if (check.IsLenient()) return;
  if (definition_) {
    CheckDefinitionLinks(check);
    if (check.HasFailed()) return;
  }
  if (!transformation_.IsFinite()) {
    return check.Fail(Validity::kInvalid, "The transformation for %s is not valid\n", this);
  }
  CheckGlue(check);
  CheckRedundantGlue(check);
}

void CComponentInstance::CheckDefinitionLinks(ValidityCheck& check) {
  if (!definition_->HasInstance(this) && check.Repairs("The entity %s was not found in %s", this, definition_)) {
    NotifyChanged();
    CComponentDefinition* definition = definition_;
    definition_ = nullptr;
    definition->AddInstance(this);
  }
  CDefinitionList* list = ModelDefinitionList(*this);
  if (!list || list->Contains(definition_)) return;
  if (!check.Repairs("The definition for %s is not in the definition list\n", this)) return;
  NotifyChanged();
  const quillo_ustring& name = definition_->GetName();
  if (name.IsEmpty() || !list->IsNameUnused(name, definition_)) definition_->SetName(list->GetUniqueName(name));
  // A definition has one list: one that a definition's own list held, as what was placed in it outside a model, leaves
  // that list, which would otherwise write it a second time and make the file one that no load takes.
  if (auto* const former = DynamicDownCast<CDefinitionList>(definition_->GetParent())) {
    former->RemoveDefinition(definition_);
  }
  list->AddDefinition(definition_, /*announce=*/false);
  check.Include(definition_);
}

// An instance glued to a face lies in the face's plane with its z axis along the face's normal.
void CComponentInstance::CheckGlue(ValidityCheck& check) {
  const std::optional<CTransformation> mended = GlueRepairOf(transformation_);
  if (mended && check.Repairs("Glued %s not on or parallel to glue plane.", this)) SetTransformation(*mended);
}

// The origin projected onto the face's plane, the z axis along its normal on the side that the instance's faces, the
// scales kept.
std::optional<CTransformation> CComponentInstance::GlueRepairOf(const CTransformation& placement) const {
  const CBrixelonModel* model = GetModel();
  if (model && !model->GetActivePath().IsEmpty()) return std::nullopt;
  CPlane3d glue_plane;
  CEntity* glued_to = nullptr;
  if (!GetGluePlane(glue_plane, glued_to) || !glued_to || glued_to->GetType() != EntityType::kFace) {
    return std::nullopt;
  }
  const CPlane3d& face_plane = static_cast<CFace*>(glued_to)->GetPlane();
  const CPoint3d origin = placement.GetOrigin();
  const CVector3d x_axis = Normalized(placement.GetColumn(0));
  const CVector3d y_axis = Normalized(placement.GetColumn(1));
  const CVector3d z_axis = Normalized(placement.GetColumn(2));
  const CVector3d face_normal = Normalized(face_plane.GetNormal());
  if (IsParallelWithin(face_normal, z_axis) && face_plane.DistanceTo(origin) < kGlueTolerance) return std::nullopt;
  const CPoint3d new_origin = face_plane.ProjectPoint(origin);
  const CVector3d new_z = face_normal.Dot(z_axis) > 0 ? face_normal : -face_normal;
  CVector3d new_y = new_z.Cross(x_axis);
  CVector3d new_x;
  if (new_y.SquaredLength() > 0) {
    new_y = Normalized(new_y);
    new_x = Normalized(new_y.Cross(new_z));
  } else {
    new_x = Normalized(y_axis.Cross(new_z));
    new_y = Normalized(new_z.Cross(new_x));
  }
  const CVector3d scales = placement.GetScales();
  const CTransformation mended =
      CTransformation(new_x, new_y, new_z, new_origin) * CTransformation::Scaling(scales.x, scales.y, scales.z);
  // Axes of no length, or so long that their products overflow, give a frame of what is no number, which would make
  // the instance one that the next check erases: such a placement is left as it is.
  if (!mended.IsFinite()) return std::nullopt;
  return mended;
}

void CComponentInstance::CheckRedundantGlue(ValidityCheck& check) {
  std::vector<CRelationship*> glue;
  if (CollectRelationshipsAsDriven(glue) < 2) return;
  CEntity* parent = GetParent();
  CRelationshipMap* map = parent && parent->IsKindOf(&CComponent::kClass)
                              ? static_cast<CComponent*>(parent)->GetRelationshipMap()
                              : nullptr;
  for (size_t index = 1; index < glue.size(); ++index) {
    CRelationship* redundant = glue[index];
    if (!check.Repairs("Detected redundant %s on %s", redundant, this)) continue;
    if (map && map->RemoveRelationship(redundant)) redundant->Erase();
  }
}
