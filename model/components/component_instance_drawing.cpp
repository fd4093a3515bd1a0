#include <cmath>
#include <numbers>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/unit_vector3d.h"

namespace {

constexpr double kAlongAxis = 0.9999;
constexpr double kSmallestTurn = 0.001;

/// Whether the definition is open for editing: one that is edited does not turn.
bool IsBeingEdited(const CComponentDefinition* definition, ITavikView& view) {
  const CBrixelonModel* model = view.GetModel();
  if (!model) return false;
  const CInstancePath& path = model->GetActivePath();
  for (int index = 0; index < path.GetCount(); ++index) {
    const CComponentInstance* instance = path.GetInstanceAt(index);
    if (instance && instance->GetDefinition() == definition) return true;
  }
  return false;
}

}  // namespace

CTransformation CComponentInstance::GetDrawTransformation(ITavikView& view) const {
  const CComponentBehavior* behavior = definition_ ? definition_->GetBehavior() : nullptr;
  if (!behavior || !behavior->IsAlwaysFacingCamera() || IsBeingEdited(definition_, view)) return transformation_;
  const CViewDefinition* camera = view.GetCamera();
  if (!camera) return transformation_;
  return FaceTransformToward(camera->GetCamera().GetDirection(), view.GetTransformation());
}

// Turns the instance about its own z axis until its y axis, as the view shows it, points along the direction.
CTransformation CComponentInstance::FaceTransformToward(const CVector3d& direction,
                                                        const CTransformation& view_transformation) const {
  const CUnitVector3d z_axis = transformation_.GetZAxis();
  if (std::abs(direction.Dot(z_axis)) > kAlongAxis) return transformation_;
  CUnitVector3d y_axis = transformation_.GetYAxis();
  view_transformation.TransformUnitVector(y_axis);
  double angle = z_axis.AngleAround(y_axis, direction);
  if (std::abs(angle) < kSmallestTurn) return transformation_;
  if (view_transformation.IsMirrored()) angle = -angle;
  return CTransformation::Rotation(transformation_.GetOrigin(), z_axis, angle) * transformation_;
}

// The walker and the passes it runs

void CComponentInstance::PushMaterial(ITavikView& view) const {
  if (CMaterial* material = GetMaterial()) view.PushMaterial(material);
}

void CComponentInstance::PopMaterial(ITavikView& view) const {
  if (GetMaterial()) view.PopMaterial();
}

void CComponentInstance::PushLayer(ITavikView& view) const {
  if (!UsesDefaultLayer()) view.PushLayer(GetLayer());
}

void CComponentInstance::PopLayer(ITavikView& view) const {
  if (!UsesDefaultLayer()) view.PopLayer();
}
