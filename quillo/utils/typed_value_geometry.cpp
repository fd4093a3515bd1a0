#include <algorithm>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/typed_value.h"

namespace quillo::utils {
namespace {

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using Coordinates = CRefCountedArrayData<double>;

constexpr size_t kMatrixSize = 16;

template <typename Triple>
Triple ToTriple(const std::vector<double>& coordinates) {
  return Triple(coordinates[0], coordinates[1], coordinates[2]);
}

}  // namespace

void CTypedValue::SetPoint(const CPoint3d& point) { SetCoordinates(ValueType::kPoint, {point.x, point.y, point.z}); }

void CTypedValue::SetVector(const CVector3d& vector) {
  SetCoordinates(ValueType::kVector, {vector.x, vector.y, vector.z});
}

void CTypedValue::SetUnitVector(const CUnitVector3d& vector) {
  SetCoordinates(ValueType::kUnitVector, {vector.x, vector.y, vector.z});
}

void CTypedValue::SetTransformation(const CTransformation& transformation) {
  std::vector<double> matrix(kMatrixSize);
  transformation.ToMatrix4d(std::span(matrix).first<kMatrixSize>());
  SetCoordinates(ValueType::kTransformation, std::move(matrix));
}

bool CTypedValue::TryGetPoint(CPoint3d& out) const {
  if (type_ != ValueType::kPoint) return false;
  out = ToTriple<CPoint3d>(GetCoordinates());
  return true;
}

bool CTypedValue::TryGetVector(CVector3d& out) const {
  if (type_ != ValueType::kVector) return false;
  out = ToTriple<CVector3d>(GetCoordinates());
  return true;
}

bool CTypedValue::TryGetUnitVector(CUnitVector3d& out) const {
  if (type_ != ValueType::kUnitVector) return false;
  out = ToTriple<CUnitVector3d>(GetCoordinates());
  return true;
}

bool CTypedValue::TryGetTransformation(CTransformation& out) const {
  if (type_ != ValueType::kTransformation) return false;
  out.SetFromMatrix4d(std::span(GetCoordinates()).first<kMatrixSize>());
  return true;
}

bool CTypedValue::HasGeometry() const {
  const std::span<const CTypedValue> elements = GetElements();
  return IsGeometryType(type_) ||
         std::any_of(elements.begin(), elements.end(), [](const CTypedValue& each) { return each.HasGeometry(); });
}

bool CTypedValue::Transform(const CTransformation& transformation) {
  if (type_ == ValueType::kArray) {
    bool had_geometry = false;
    for (CTypedValue& element : GetWritableElements()) had_geometry |= element.Transform(transformation);
    return had_geometry;
  }
  if (CPoint3d point; TryGetPoint(point)) {
    SetPoint(transformation * point);
  } else if (CVector3d vector; TryGetVector(vector)) {
    SetVector(transformation * vector);
  } else if (CUnitVector3d direction; TryGetUnitVector(direction)) {
    transformation.TransformUnitVector(direction);
    SetUnitVector(direction);
  } else if (CTransformation stored; TryGetTransformation(stored)) {
    SetTransformation(transformation * stored);
  }
  return IsGeometryType(type_);
}

void CTypedValue::SetCoordinates(ValueType type, std::vector<double> coordinates) {
  Reset(type, {.payload = new Coordinates(std::move(coordinates))});
}

const std::vector<double>& CTypedValue::GetCoordinates() const {
  return static_cast<const Coordinates*>(value_.payload)->GetElements();
}

}  // namespace quillo::utils
