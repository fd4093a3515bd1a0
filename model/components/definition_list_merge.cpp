#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/section_plane.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

template <typename T>
const T* As(const CEntity* entity) {
  return entity->IsKindOf(&T::kClass) ? static_cast<const T*>(entity) : nullptr;
}

bool SamePosition(const CVertex* a, const CVertex* b) {
  return a && b && a->GetPosition().IsEqualWithin(b->GetPosition(), kTolerance);
}

}  // namespace

bool AreEntitiesGeometricallyEqual(const CEntity* a, const CEntity* b) {
  if (!a || !b || a->GetTypeName() != b->GetTypeName()) return false;
  if (const CVertex* vertex = As<CVertex>(a)) return SamePosition(vertex, As<CVertex>(b));
  if (const CEdge* edge = As<CEdge>(a)) {
    const CEdge* other = As<CEdge>(b);
    return other && SamePosition(edge->GetStartVertex(), other->GetStartVertex()) &&
           SamePosition(edge->GetEndVertex(), other->GetEndVertex());
  }
  if (const CFace* face = As<CFace>(a)) {
    const CFace* other = As<CFace>(b);
    return other && face->GetPlane().IsEqual(other->GetPlane(), /*same_orientation=*/false, kTolerance);
  }
  if (const CComponentInstance* instance = As<CComponentInstance>(a)) {
    const CComponentInstance* other = As<CComponentInstance>(b);
    if (!other) return false;
    const CTransformation between = instance->GetTransformation().Inverse() * other->GetTransformation();
    return between.IsIdentityWithinTolerance();
  }
  if (const CConstructionLine* line = As<CConstructionLine>(a)) {
    const CConstructionLine* other = As<CConstructionLine>(b);
    return other && line->GetLineRange().point.IsEqualWithin(other->GetLineRange().point, kTolerance) &&
           line->GetLineRange().direction.IsEqual(other->GetLineRange().direction, kTolerance);
  }
  if (const CConstructionPoint* point = As<CConstructionPoint>(a)) {
    const CConstructionPoint* other = As<CConstructionPoint>(b);
    return other && point->GetPosition().IsEqualWithin(other->GetPosition(), kTolerance);
  }
  if (const CSectionPlane* plane = As<CSectionPlane>(a)) {
    const CSectionPlane* other = As<CSectionPlane>(b);
    return other && plane->GetPlane().IsEqual(other->GetPlane(), /*same_orientation=*/false, kTolerance);
  }
  return false;
}
