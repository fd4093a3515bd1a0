/*
 * Builds, combines, inverts and applies affine maps stored as a linear part, a translation and a
 * separate uniform scale. The scale acts last, so combining and inverting have to correct the
 * translation for it. Factories set the rigid flag from what they know, Set measures it, and
 * reading a 16-number matrix clears it. The flag then picks how M is inverted: by transposing when
 * rigid, otherwise through the determinant. Scaling about a point and transforming planes use
 * Inverse, so they depend on that flag too.
 */
#include "quillo/geometry/transformation.h"

#include <algorithm>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/quaternion.h"

namespace quillo::geometry {
namespace {

using LinearPart = CTransformation::LinearPart;

/// A determinant or uniform scale below this cannot be inverted.
constexpr double kSingularLimit = 1e-15;

constexpr bool kRigid = true;
constexpr bool kNotRigid = false;

bool IsTooSmallToInvert(double value) { return std::abs(value) < kSingularLimit; }

bool AreClose(double a, double b) { return IsZero(a - b); }

LinearPart FromColumns(const CVector3d& x, const CVector3d& y, const CVector3d& z) {
  return {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
}

CTransformation AboutPoint(const CPoint3d& point, const CTransformation& about_origin) {
  const CTransformation to_point = CTransformation::Translation(point.AsVector());
  // Read from right to left. Doubling about (1, 0, 0) takes (3, 0, 0) to (2, 0, 0), then (4, 0,
  // 0), then (5, 0, 0).
  return to_point * about_origin * to_point.Inverse();
}

}  // namespace

CTransformation::CTransformation(const CVector3d& x_axis, const CVector3d& y_axis, const CVector3d& z_axis,
                                 const CPoint3d& origin)
    : CTransformation(FromColumns(x_axis, y_axis, z_axis), origin.AsVector(), 1, kRigid) {}

CTransformation::CTransformation(const CPoint3d& origin, const CVector3d& z_axis) {
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  CUnitVector3d::FromNormalized(z_axis).GetArbitraryAxes(x_axis, y_axis);
  *this = CTransformation(x_axis, y_axis, z_axis, origin);
}

CTransformation CTransformation::Translation(const CVector3d& offset) { return {kIdentityPart, offset, 1, kRigid}; }

CTransformation CTransformation::Rotation(const CPoint3d& point, const CVector3d& axis, double angle) {
  const auto [x, y, z] = axis;
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const double versine = 1 - cosine;
  const LinearPart linear = {
      x * x + (1 - x * x) * cosine, versine * x * y - z * sine,   versine * x * z + y * sine,
      versine * x * y + z * sine,   y * y + (1 - y * y) * cosine, versine * y * z - x * sine,
      versine * x * z - y * sine,   versine * y * z + x * sine,   z * z + (1 - z * z) * cosine,
  };
  CTransformation rotation(linear, {}, 1, kRigid);
  // The point has to stay fixed, so t is p - M·p. A quarter turn about z through (1, 0, 0) has M·p
  // = (0, 1, 0) and t = (1, -1, 0), which add up to the point again.
  rotation.translation_ = point.AsVector() - rotation.ApplyLinearPart(point.AsVector());
  return rotation;
}

// The factor goes into w, so M stays the identity and the map still counts as rigid. Scaling puts
// its factors into M and gives up the flag, even when they are equal.
CTransformation CTransformation::UniformScaling(double scale) { return {kIdentityPart, {}, scale, kRigid}; }

CTransformation CTransformation::Scaling(double x_scale, double y_scale, double z_scale) {
  return {LinearPart{x_scale, 0, 0, 0, y_scale, 0, 0, 0, z_scale}, {}, 1, kNotRigid};
}

CTransformation CTransformation::ScalingAboutPoint(const CPoint3d& point, double scale) {
  return AboutPoint(point, UniformScaling(scale));
}

CTransformation CTransformation::ScalingAboutPoint(const CPoint3d& point, double x_scale, double y_scale,
                                                   double z_scale) {
  return AboutPoint(point, Scaling(x_scale, y_scale, z_scale));
}

CTransformation CTransformation::Interpolate(const CTransformation& from, const CTransformation& to, double fraction) {
  if (AreClose(fraction, 0)) return from;
  if (AreClose(fraction, 1)) return to;

  CQuaternion from_rotation;
  CQuaternion to_rotation;
  from_rotation.SetFromMatrix(from);
  to_rotation.SetFromMatrix(to);

  CTransformation blend = to;
  blend.translation_.SetLinearCombination(1 - fraction, from.translation_, fraction, to.translation_);
  CQuaternion::Slerp(from_rotation, to_rotation, fraction).ToMatrix(blend);
  return blend;
}

void CTransformation::Set(const LinearPart& linear, const CVector3d& translation, double scale) {
  *this = {linear, translation, scale, kNotRigid};
  // Snapping comes before UpdateRigidFlag, whose test takes the identity flag at its word. A
  // diagonal of 1.0005 with nothing else off becomes the exact identity here.
  if (IsIdentityWithinTolerance()) SetIdentity();
  UpdateRigidFlag();
}

void CTransformation::ToMatrix4d(std::span<double, 16> elements) const {
  const auto write = [&](int row, const CVector3d& v, double last) {
    std::ranges::copy(std::array{v.x, v.y, v.z, last}, elements.begin() + ptrdiff_t{4} * row);
  };
  for (int axis = 0; axis < 3; ++axis) write(axis, GetColumn(axis), 0);
  // A row vector (p, 1) times this matrix ends in 1/w, and dividing by that multiplies by w. A
  // scale of 2 is thus stored as 0.5.
  write(3, translation_, 1 / scale_);
}

void CTransformation::ToMatrix4f(std::span<float, 16> elements) const {
  std::array<double, 16> precise;
  ToMatrix4d(precise);
  std::ranges::transform(precise, elements.begin(), [](double element) { return static_cast<float>(element); });
}

void CTransformation::SetFromMatrix4d(std::span<const double, 16> elements) {
  const auto read = [&](size_t row) {
    return CVector3d(elements[4 * row], elements[4 * row + 1], elements[4 * row + 2]);
  };
  *this = {FromColumns(read(0), read(1), read(2)), read(3), 1 / elements[15], kNotRigid};
}

void CTransformation::SetFromMatrix4f(std::span<const float, 16> elements) {
  std::array<double, 16> precise;
  std::ranges::copy(elements, precise.begin());
  SetFromMatrix4d(precise);
}

double CTransformation::GetZRotationAngle() const {
  const CUnitVector3d z_axis = GetZAxis();
  return z_axis.AngleAround(CTransformation(GetOrigin(), z_axis).GetXAxis(), GetXAxis());
}

bool CTransformation::IsEqual(const CTransformation& other) const {
  const CVector3d shift = translation_ - other.translation_;
  return IsZero(shift.x) && IsZero(shift.y) && IsZero(shift.z) && AreClose(scale_, other.scale_) &&
         std::ranges::equal(linear_, other.linear_, AreClose);
}

bool CTransformation::IsFinite() const {
  return std::ranges::all_of(linear_, IsFiniteNumber) && translation_.IsFinite() && IsFiniteNumber(scale_);
}

bool CTransformation::IsInvertible() const { return is_identity_ || (!IsTooSmallToInvert(scale_) && !IsSingular()); }

bool CTransformation::IsLinearPartIdentity() const { return std::ranges::equal(linear_, kIdentityPart, AreClose); }

bool CTransformation::IsOrthonormal() const {
  if (is_identity_) return true;
  for (int row = 0; row < 3; ++row) {
    // The rows are paired 0-1, 1-2 and 2-0. The lengths are compared squared: 1.0004 passes as
    // 1.0008, but 1.0006 fails as 1.0012.
    if (!AreClose(GetRow(row).SquaredLength(), 1) || !GetRow(row).IsPerpendicular(GetRow((row + 1) % 3))) return false;
  }
  return true;
}

bool CTransformation::IsMirrored() const { return GetXAxis().Cross(GetYAxis()).Dot(GetZAxis()) < 0; }

bool CTransformation::HasPerpendicularAxes() const {
  const CUnitVector3d x_axis = GetXAxis();
  const CUnitVector3d y_axis = GetYAxis();
  const CUnitVector3d z_axis = GetZAxis();
  return x_axis.IsPerpendicular(y_axis) && x_axis.IsPerpendicular(z_axis) && y_axis.IsPerpendicular(z_axis);
}

bool CTransformation::IsSingular() const {
  // The limit applies to the product of three scales: 1e-6 on each axis of M gives 1e-18 and is
  // singular, while the same factor in w can be inverted.
  return !is_rigid_ && IsTooSmallToInvert(CMatrix3d(linear_).GetDeterminant());
}

double CTransformation::TransformLine(CLine3d& line) const {
  if (is_identity_) return 1;
  // This must be computed before TransformPoint overwrites the point it starts from.
  const CPoint3d one_along = *this * (line.point + line.direction);
  TransformPoint(line.point);
  return line.direction.SetFromPointsAndNormalize(line.point, one_along);
}

CLine3d CTransformation::TransformedLine(const CLine3d& line) const {
  CLine3d image = line;
  TransformLine(image);
  return image;
}

void CTransformation::TransformBox(CBoundingBox3d& box) const {
  if (is_identity_ || box.IsEmpty()) return;

  // Each term of a coordinate takes its extremes on its own, so the eight corners need not be visited.
  CVector3d low = translation_;
  CVector3d high = translation_;
  for (int row = 0; row < 3; ++row) {
    for (int axis = 0; axis < 3; ++axis) {
      // A negative coefficient swaps the ends: -1 times the range 2 to 5 runs from -5 to -2.
      const double from_min = linear_[3 * row + axis] * box[axis].min;
      const double from_max = linear_[3 * row + axis] * box[axis].max;
      low[row] += std::min(from_min, from_max);
      high[row] += std::max(from_min, from_max);
    }
  }
  // The loop needed the old ranges until here. A negative w turns `low` into the higher corner, so
  // neither is assumed to be the minimum.
  box.SetEmpty();
  box.Add(CPoint3d(low * scale_));
  box.Add(CPoint3d(high * scale_));
}

CBoundingBox3d CTransformation::TransformedBox(const CBoundingBox3d& box) const {
  CBoundingBox3d image = box;
  TransformBox(image);
  return image;
}

void CTransformation::TransformPlane(CPlane3d& plane) const {
  if (is_identity_) return;
  TransformPlaneUnnormalized(plane);
  if (plane.GetNormal().SquaredLength() > kNegligibleSquare) plane.Set(plane.a, plane.b, plane.c, plane.d);
}

void CTransformation::TransformPlaneUnnormalized(CPlane3d& plane) const {
  if (is_identity_) return;
  const CTransformation inverse = Inverse();
  const CVector3d normal = plane.GetNormal();
  // Putting p = inverse(p') into n·p + d = 0 and dividing by the inverse's w gives these
  // coefficients. Under Scaling(2, 1, 1), x + y - 2 = 0 becomes 0.5x + y - 2 = 0, which holds for
  // (4, 0, 0), the image of (2, 0, 0).
  const CVector3d new_normal(normal.Dot(inverse.GetColumn(0)), normal.Dot(inverse.GetColumn(1)),
                             normal.Dot(inverse.GetColumn(2)));
  plane = CPlane3d(new_normal, normal.Dot(inverse.translation_) + plane.d / inverse.scale_);
}

CPlane3d CTransformation::TransformedPlane(const CPlane3d& plane) const {
  CPlane3d image = plane;
  TransformPlane(image);
  return image;
}

CTransformation CTransformation::operator*(const CTransformation& first) const {
  if (is_identity_) return first;
  // The combined scale multiplies the whole sum, but this translation must get only its own scale,
  // hence the division by first.scale_, which must not be 0. Translating by 6 after a scale of 2
  // stores t = 3 and w = 2, and takes 1 to (1 + 3)·2 = 8.
  return {FromColumns(ApplyLinearPart(first.GetColumn(0)), ApplyLinearPart(first.GetColumn(1)),
                      ApplyLinearPart(first.GetColumn(2))),
          ApplyLinearPart(first.translation_) + translation_ / first.scale_, scale_ * first.scale_,
          is_rigid_ && first.is_rigid_};
}

void CTransformation::Invert() {
  if (is_identity_ || IsTooSmallToInvert(scale_) || !InvertLinearPart()) return;
  // This needs the inverted M and the old w, so the order of the steps matters. From t = 3 and w =
  // 2 come t = -6 and w = 0.5, which take 8 back to 1.
  translation_ = -ApplyLinearPart(translation_) * scale_;
  scale_ = 1 / scale_;
}

// For a transformation that cannot be inverted the result is an unchanged copy, so ask
// IsInvertible where that can happen.
CTransformation CTransformation::Inverse() const {
  CTransformation inverse = *this;
  inverse.Invert();
  return inverse;
}

bool CTransformation::InvertLinearPart() {
  if (is_rigid_) {
    // The inverse of an orthonormal M is its transpose, which is orthonormal again, so the flag
    // stays true.
    linear_ = FromColumns(GetRow(0), GetRow(1), GetRow(2));
    return true;
  }
  CMatrix3d adjugate;
  const double determinant = CMatrix3d::Determinant(CMatrix3d(linear_), adjugate);
  if (IsTooSmallToInvert(determinant)) return false;
  for (int i = 0; i < 9; ++i) linear_[i] = adjugate[i] / determinant;
  return true;
}

void CTransformation::Orthonormalize() {
  if (IsLinearPartIdentity()) {
    SetLinearPartIdentity();
    return;
  }
  CUnitVector3d x_axis = GetXAxis();
  CUnitVector3d y_axis = GetYAxis();
  const CUnitVector3d z_axis = GetZAxis();
  // The z axis is kept and one other axis leads: x in a right-handed frame, y in a mirrored one.
  // The second product makes the leading axis perpendicular to z, and each assignment normalises.
  // With z = (0, 0, 1) and x = (1, 0, 0.1), y becomes (0, 1, 0) and then x (1, 0, 0).
  if (IsMirrored()) {
    x_axis = z_axis.Cross(y_axis);
    y_axis = x_axis.Cross(z_axis);
  } else {
    y_axis = z_axis.Cross(x_axis);
    x_axis = y_axis.Cross(z_axis);
  }
  linear_ = FromColumns(x_axis, y_axis, z_axis);
}

void CTransformation::OrthonormalizeIfRigid() {
  if (is_rigid_ && !is_identity_) Orthonormalize();
}

bool CTransformation::UpdateRigidFlag() {
  // The flag is set first because the next call reads it. IsOrthonormal lets small drift through,
  // and that drift is then removed.
  is_rigid_ = IsOrthonormal();
  OrthonormalizeIfRigid();
  return is_rigid_;
}

}  // namespace quillo::geometry
