/*
 * Keeps an origin and three axis vectors as a drawing element, and derives from them the frames
 * and planes that callers work in. The setters, MoveAndRotate() and ApplyTransform() call
 * NotifyChanged() before they overwrite a member, so the old values are still in place when it
 * runs. Load() reads the values in the order in which Store() writes them and falls back to
 * Reset() when they cannot be used. CheckValidity() repairs the origin and each axis on its own.
 */
#include "model/components/tavik_cs.h"

#include <cmath>

#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"

namespace {

constexpr double kUnitLengthTolerance = 1e-6;
constexpr double kAngleTolerance = 0.001;

// The tolerance applies to the squared length, so the length itself may be off by about half as
// much: 1.0000004 passes, 1.000001 does not.
bool IsUnitAxis(const CVector3d& axis) {
  return axis.IsFinite() && std::abs(axis.SquaredLength() - 1) <= kUnitLengthTolerance;
}

// An exact comparison is enough, because ReadAxis() leaves a zero vector exactly zero.
bool IsZero(const CVector3d& vector) { return vector.x == 0 && vector.y == 0 && vector.z == 0; }

CPoint3d ReadPoint(CArchive& archive) {
  const double x = archive.ReadDouble();
  const double y = archive.ReadDouble();
  const double z = archive.ReadDouble();
  return {x, y, z};
}

/// Normalised as it is read; a zero vector stays zero.
CUnitVector3d ReadAxis(CArchive& archive) {
  const CPoint3d read = ReadPoint(archive);
  return CUnitVector3d(read.x, read.y, read.z);
}

void WriteVector(CArchive& archive, const CVector3d& vector) {
  archive.WriteDouble(vector.x);
  archive.WriteDouble(vector.y);
  archive.WriteDouble(vector.z);
}

}  // namespace

// The schema is 0 in every case, so Load() has a single layout to read: the base part, then twelve
// doubles for the origin, X, Y and Z.
constinit const CRuntimeClass CTavikCS::kClass =
    CRuntimeClass::Persistent<CTavikCS, CDrawingElement>("CTavikCS", ClassSchemas::Always(0));

CTavikCS::CTavikCS() { PutLayer(nullptr); }

CTavikCS::CTavikCS(const CPoint3d& origin, const CUnitVector3d& x_axis, const CUnitVector3d& y_axis,
                   const CUnitVector3d& z_axis)
    : origin_(origin), x_axis_(x_axis), y_axis_(y_axis), z_axis_(z_axis) {}

CTavikCS::CTavikCS(const CTavikCS& other)
    : CDrawingElement(other),
      origin_(other.origin_),
      x_axis_(other.x_axis_),
      y_axis_(other.y_axis_),
      z_axis_(other.z_axis_) {
  // owning_model_ is not in the list above and starts null, so a copy looks for its model through
  // the base class.
  PutMaterial(nullptr);
}

CBrixelonModel* CTavikCS::GetModel() const { return owning_model_ ? owning_model_ : CDrawingElement::GetModel(); }

bool CTavikCS::IsHidden(ITavikView* /*view*/) const { return IsHiddenFlagSet(); }

const CUnitVector3d& CTavikCS::GetAxis(int index) const {
  if (index == 1) return y_axis_;
  if (index == 2) return z_axis_;
  return x_axis_;
}

void CTavikCS::CopyAxes(const CTavikCS& other) {
  origin_ = other.origin_;
  x_axis_ = other.x_axis_;
  y_axis_ = other.y_axis_;
  z_axis_ = other.z_axis_;
}

void CTavikCS::Set(const CPoint3d& origin, const CUnitVector3d& x_axis, const CUnitVector3d& y_axis,
                   const CUnitVector3d& z_axis) {
  NotifyChanged();
  origin_ = origin;
  x_axis_ = x_axis;
  y_axis_ = y_axis;
  z_axis_ = z_axis;
}

void CTavikCS::SetOrigin(const CPoint3d& origin) {
  NotifyChanged();
  origin_ = origin;
}

void CTavikCS::SetXAxis(const CUnitVector3d& axis) {
  NotifyChanged();
  x_axis_ = axis;
}

void CTavikCS::SetYAxis(const CUnitVector3d& axis) {
  NotifyChanged();
  y_axis_ = axis;
}

void CTavikCS::SetZAxis(const CUnitVector3d& axis) {
  NotifyChanged();
  z_axis_ = axis;
}

void CTavikCS::Reset() { Set({}, geometry::kXAxis, geometry::kYAxis, geometry::kZAxis); }

CTransformation CTavikCS::GetTransformation() const { return GetTransformationAt(origin_); }

CTransformation CTavikCS::GetTransformationAt(const CPoint3d& origin) const {
  return CTransformation(x_axis_, y_axis_, z_axis_, origin);
}

// Unlike ApplyTransform(), this also takes a mirrored transformation.
void CTavikCS::SetFromTransformation(const CTransformation& transformation) {
  Set(transformation.GetOrigin(), transformation.GetXAxis(), transformation.GetYAxis(), transformation.GetZAxis());
}

// The constant is minus the origin's distance along the normal: a Z axis of (0, 0, 1) and an
// origin of (1, 2, 5) give -5.
CPlane3d CTavikCS::GetPlane() const { return CPlane3d(z_axis_, -z_axis_.Dot(origin_.AsVector())); }

CTransformation CTavikCS::GetPlaneFrame(const CVector3d& normal, const CPoint3d& origin) const {
  const bool parallel = normal.IsParallelUnit(z_axis_);
  // Crossing with a parallel vector would give zero, hence the switch to the Y axis. With the
  // default axes, a normal along Z gives Y x Z = X, and a normal along X gives Z x X = Y.
  const CVector3d x_axis = (parallel ? y_axis_ : z_axis_).Cross(normal);
  return CTransformation(x_axis, normal.Cross(x_axis), normal, origin);
}

void CTavikCS::MoveAndRotate(double dx, double dy, double dz, double rx, double ry, double rz) {
  NotifyChanged();
  // The shift uses the axes as they are before any turn, and the turns below then pivot on the
  // moved origin.
  origin_ = origin_ + x_axis_ * dx + y_axis_ * dy + z_axis_ * dz;
  const auto turn = [&](const CUnitVector3d& axis, double angle, CUnitVector3d& first, CUnitVector3d& second) {
    if (std::abs(angle) < kAngleTolerance) return;
    const CTransformation rotation = CTransformation::Rotation(origin_, axis, angle);
    first = CUnitVector3d(rotation * static_cast<const CVector3d&>(first));
    second = CUnitVector3d(rotation * static_cast<const CVector3d&>(second));
  };
  // Each turn starts from the result of the one before, so the order matters: after a quarter turn
  // about X, ry turns about a Y axis that lies along the old Z line.
  turn(x_axis_, rx, y_axis_, z_axis_);
  turn(y_axis_, ry, x_axis_, z_axis_);
  turn(z_axis_, rz, x_axis_, y_axis_);
}

void CTavikCS::ApplyTransform(const CTransformation& transformation) {
  // Anything that scales or mirrors is ignored without a notification, which keeps the axes'
  // lengths and handedness.
  if (!transformation.IsOrthonormal() || transformation.IsMirrored()) return;
  NotifyChanged();
  origin_ = transformation * origin_;
  x_axis_ = CUnitVector3d(transformation * static_cast<const CVector3d&>(x_axis_));
  y_axis_ = CUnitVector3d(transformation * static_cast<const CVector3d&>(y_axis_));
  z_axis_ = CUnitVector3d(transformation * static_cast<const CVector3d&>(z_axis_));
}

void CTavikCS::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  // The other entity must be a CTavikCS, as the cast is unchecked. owning_model_ is not exchanged
  // here, since it belongs to the object and not to its axes.
  auto& axes = static_cast<CTavikCS&>(other);
  std::swap(origin_, axes.origin_);
  std::swap(x_axis_, axes.x_axis_);
  std::swap(y_axis_, axes.y_axis_);
  std::swap(z_axis_, axes.z_axis_);
}

void CTavikCS::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  WriteVector(archive, origin_.AsVector());
  for (const CUnitVector3d* axis : {&x_axis_, &y_axis_, &z_axis_}) WriteVector(archive, *axis);
}

// A broken drawing-element part leaves the axes at their defaults rather than failing the model.
void CTavikCS::Load(CArchive& archive) {
  const bool element_read = !mfc::RunGuarded([&] { CDrawingElement::Load(archive); });
  // Read even after a failed base part; the check below then discards the values.
  origin_ = ReadPoint(archive);
  x_axis_ = ReadAxis(archive);
  y_axis_ = ReadAxis(archive);
  z_axis_ = ReadAxis(archive);
  if (!element_read || IsZero(x_axis_) || IsZero(y_axis_) || IsZero(z_axis_)) Reset();
  // The base part may have brought in a material, which axes cannot have; its use is released
  // before the pointer is dropped.
  if (CMaterial* material = GetMaterial()) {
    material->ReleaseUse(/*notify=*/true);
    PutMaterial(nullptr);
  }
  PutLayer(nullptr);
}

void CTavikCS::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  // The axes are examined only when the base check found nothing and the check is not lenient.
  if (!check.IsClean() || check.IsLenient()) return;
  if (!origin_.IsFinite() && check.Repairs("The origin for %s is not valid", this)) SetOrigin({});
  if (!IsUnitAxis(x_axis_) && check.Repairs("The X axis for %s is not valid", this)) SetXAxis(geometry::kXAxis);
  if (!IsUnitAxis(y_axis_) && check.Repairs("The Y axis for %s is not valid", this)) SetYAxis(geometry::kYAxis);
  if (!IsUnitAxis(z_axis_) && check.Repairs("The Z axis for %s is not valid", this)) SetZAxis(geometry::kZAxis);
}
