#include "brixelon/axes.h"

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/tavik_cs.h"

using namespace bxapi;

namespace {

struct UnitAxes {
  CUnitVector3d x, y, z;
};

/// Whether the three axes hold only finite numbers: a file keeps no others, and an axis of no number is never square
/// to the other two.
bool AxesHoldNumbers(const BXVector3d& x_axis, const BXVector3d& y_axis, const BXVector3d& z_axis) {
  return FromRecord(x_axis).IsFinite() && FromRecord(y_axis).IsFinite() && FromRecord(z_axis).IsFinite();
}

UnitAxes UnitAxesOf(const BXVector3d& x_axis, const BXVector3d& y_axis, const BXVector3d& z_axis) {
  return {CUnitVector3d(FromRecord(x_axis)), CUnitVector3d(FromRecord(y_axis)), CUnitVector3d(FromRecord(z_axis))};
}

/// Each axis is the cross product of the other two, either way round, so left-handed axes pass too.
bool ArePerpendicular(const UnitAxes& axes) {
  if (!axes.x.IsNonZero() || !axes.y.IsNonZero() || !axes.z.IsNonZero()) return false;
  return axes.x.Cross(axes.y).IsParallelUnit(axes.z) && axes.y.Cross(axes.z).IsParallelUnit(axes.x);
}

/// The axes of a model or a scene, which keeps them for its life.
bool IsHeldByOwner(const CTavikCS& axes) { return axes.GetParent() || axes.GetModel(); }

}  // namespace

BXEntityHandle BXAxesToEntity(BXAxesHandle axes) { return UpCast<BXEntityHandle>(axes); }

BXDrawingElementHandle BXAxesToDrawingElement(BXAxesHandle axes) { return UpCast<BXDrawingElementHandle>(axes); }

BXAxesHandle BXAxesFromEntity(BXEntityHandle entity) { return DownCast<BXAxesHandle>(entity, EntityType::kTavikCS); }

BXAxesHandle BXAxesFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXAxesHandle>(element, EntityType::kTavikCS);
}

BXResult BXAxesCreate(BXAxesHandle* axes) {
  if (const BXResult checked = CheckCreateOutput(axes)) return checked;
  return CatchAll([&] { *axes = Wrap<BXAxesHandle>(new CTavikCS); });
}

BXResult BXAxesCreateCustom(BXAxesHandle* axes, const BXPoint3d* origin, const BXVector3d* x_axis,
                            const BXVector3d* y_axis, const BXVector3d* z_axis) {
  if (const BXResult checked = CheckCreateOutput(axes)) return checked;
  if (!origin || !x_axis || !y_axis || !z_axis) return BX_RESULT_NULL_INPUT;
  if (!FromRecord(*origin).IsFinite() || !AxesHoldNumbers(*x_axis, *y_axis, *z_axis)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    const UnitAxes unit = UnitAxesOf(*x_axis, *y_axis, *z_axis);
    if (!ArePerpendicular(unit)) return BX_RESULT_FAILED;
    *axes = Wrap<BXAxesHandle>(new CTavikCS(FromRecord(*origin), unit.x, unit.y, unit.z));
    return BX_RESULT_SUCCESS;
  });
}

// Axes that a model or a scene hands out stay with it: erasing them would leave it holding freed axes.
BXResult BXAxesRelease(BXAxesHandle* axes) {
  if (const BXResult checked = CheckRelease(axes)) return checked;
  return CatchAll([&] {
    CTavikCS* object = Unwrap(*axes);
    if (IsHeldByOwner(*object)) return BX_RESULT_FAILED;
    // Axes of the caller's are of no model: erased with recording suspended, so that they are freed at once.
    EraseElement(*object);
    *axes = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXAxesGetOrigin(BXAxesHandle axes, BXPoint3d* origin) {
  if (!origin) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *origin = ToRecord(Unwrap(axes)->GetOrigin()); });
}

BXResult BXAxesSetOrigin(BXAxesHandle axes, const BXPoint3d* origin) {
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  if (!origin) return BX_RESULT_NULL_INPUT;
  // A load puts an origin of no number back at the model's origin.
  if (!FromRecord(*origin).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] { Unwrap(axes)->SetOrigin(FromRecord(*origin)); });
}

BXResult BXAxesGetXAxis(BXAxesHandle axes, BXVector3d* x_axis) {
  if (!x_axis) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *x_axis = ToRecord(Unwrap(axes)->GetXAxis()); });
}

BXResult BXAxesGetYAxis(BXAxesHandle axes, BXVector3d* y_axis) {
  if (!y_axis) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *y_axis = ToRecord(Unwrap(axes)->GetYAxis()); });
}

BXResult BXAxesGetZAxis(BXAxesHandle axes, BXVector3d* z_axis) {
  if (!z_axis) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *z_axis = ToRecord(Unwrap(axes)->GetZAxis()); });
}

BXResult BXAxesSetAxesVecs(BXAxesHandle axes, const BXVector3d* x_axis, const BXVector3d* y_axis,
                           const BXVector3d* z_axis) {
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  if (!x_axis || !y_axis || !z_axis) return BX_RESULT_NULL_INPUT;
  if (!AxesHoldNumbers(*x_axis, *y_axis, *z_axis)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    const UnitAxes unit = UnitAxesOf(*x_axis, *y_axis, *z_axis);
    if (!ArePerpendicular(unit)) return BX_RESULT_FAILED;
    CTavikCS* object = Unwrap(axes);
    object->SetXAxis(unit.x);
    object->SetYAxis(unit.y);
    object->SetZAxis(unit.z);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXAxesGetTransform(BXAxesHandle axes, BXTransformation* transformation) {
  if (!transformation) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *transformation = ToRecord(Unwrap(axes)->GetTransformation()); });
}

BXResult BXAxesGetPlane(BXAxesHandle axes, BXPlane3d* plane) {
  if (!plane) return BX_RESULT_NULL_OUTPUT;
  if (!axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *plane = ToRecord(Unwrap(axes)->GetPlane()); });
}
