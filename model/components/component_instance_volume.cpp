/*
 * Computes an instance's volume by summing, over the faces of its definition, placed area times
 * signed plane offset. On false the output keeps its old value.
 */
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/operations/face_shell.h"
#include "model/topology/face.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"

bool CComponentInstance::ComputeVolume(const CTransformation* extra, double& volume) const {
  CComponentDefinition* const definition = GetDefinition();
  if (!definition || !definition->IsManifoldSolid()) return false;
  // The flip bits read below decide each term's sign, so the faces must agree first.
  OrientFacesConsistently(definition);
  const CTransformation placement = extra ? *extra * GetTransformation() : GetTransformation();
  double sum = 0;
  for (const CDrawingElement* element : definition->GetElementSet()) {
    if (!element->IsKindOf(&CFace::kClass)) continue;
    const auto* const face = static_cast<const CFace*>(element);
    CPlane3d plane = face->GetPlane();
    placement.TransformPlane(plane);
    const double offset = face->GetFlipBit() ? -plane.d : plane.d;
    sum += face->GetArea(&placement) * offset;
  }
  // Each term is three times a pyramid with its apex at the origin.
  volume = sum / 3;
  return true;
}
