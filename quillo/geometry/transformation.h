#pragma once

#include <array>
#include <span>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CBoundingBox3d;
class CLine3d;
class CPlane3d;

/// An affine transformation, p' = (M·p + t)·w, with a linear part M, a translation t and a uniform scale w.
///
/// Two flags let the common cases skip work. Both are promises, not measurements: with the identity flag the numbers
/// are exactly the identity's, with the rigid flag M is orthonormal, and a clear flag says nothing.
class CTransformation {
 public:
  /// M, row by row. Its columns are the images of the x, y and z axes.
  using LinearPart = std::array<double, 9>;

  /// The identity.
  constexpr CTransformation() = default;

  /// The frame with these axes, which are trusted to be orthonormal.
  CTransformation(const CVector3d& x_axis, const CVector3d& y_axis, const CVector3d& z_axis, const CPoint3d& origin);

  /// The frame around a z axis of length 1, completed by CUnitVector3d::GetArbitraryAxes.
  CTransformation(const CPoint3d& origin, const CVector3d& z_axis);

  /// See SetFromMatrix4d.
  explicit CTransformation(std::span<const double, 16> elements) { SetFromMatrix4d(elements); }

  static CTransformation Translation(const CVector3d& offset);

  /// Counter-clockwise as seen from the tip of `axis`, which must have length 1 and passes through `point`.
  static CTransformation Rotation(const CPoint3d& point, const CVector3d& axis, double angle);
  static CTransformation UniformScaling(double scale);
  static CTransformation Scaling(double x_scale, double y_scale, double z_scale);
  static CTransformation ScalingAboutPoint(const CPoint3d& point, double scale);
  static CTransformation ScalingAboutPoint(const CPoint3d& point, double x_scale, double y_scale, double z_scale);

  /// Blends the rotations along the shorter arc and the translations linearly; w is that of `to`. A fraction within
  /// the tolerance of 0 or 1 gives that end exactly.
  static CTransformation Interpolate(const CTransformation& from, const CTransformation& to, double fraction);

  // Each of these replaces the whole transformation.
  void SetIdentity() { *this = {}; }
  void SetTranslation(const CVector3d& offset) { *this = Translation(offset); }
  void SetToTranslation(const CVector3d& offset) { SetTranslation(offset); }
  void SetRotation(const CPoint3d& point, const CVector3d& axis, double angle) { *this = Rotation(point, axis, angle); }
  void SetUniformScale(double scale) { *this = UniformScaling(scale); }
  void SetScaling(double x_scale, double y_scale, double z_scale) { *this = Scaling(x_scale, y_scale, z_scale); }

  /// Stores the numbers and works out the flags. What is within the tolerance of the identity, or of an orthonormal
  /// linear part, is snapped to it.
  void Set(const LinearPart& linear, const CVector3d& translation, double scale);

  // Each of these resets one part and leaves the flags.
  void SetLinearPartIdentity() { linear_ = kIdentityPart; }
  void ClearTranslation() { translation_ = {}; }
  void ResetScale() { scale_ = 1; }

  /// The 16-number form, four at a time: the images of the x, y and z axes, each followed by 0, then t and 1/w.
  void ToMatrix4d(std::span<double, 16> elements) const;
  void ToMatrix4f(std::span<float, 16> elements) const;

  /// Reads the 16-number form, ignoring elements 3, 7 and 11, and clears both flags. Element 15 must not be 0.
  void SetFromMatrix4d(std::span<const double, 16> elements);
  void SetFromMatrix4f(std::span<const float, 16> elements);

  // M, t and w as they are stored.
  const LinearPart& GetLinearPart() const { return linear_; }
  const CVector3d& GetTranslation() const { return translation_; }
  double GetScale() const { return scale_; }

  /// Column 0, 1 or 2 of M, not normalised and not scaled by w.
  CVector3d GetColumn(int axis) const { return {linear_[axis], linear_[3 + axis], linear_[6 + axis]}; }
  CUnitVector3d GetXAxis() const { return CUnitVector3d(GetColumn(0)); }
  CUnitVector3d GetYAxis() const { return CUnitVector3d(GetColumn(1)); }
  CUnitVector3d GetZAxis() const { return CUnitVector3d(GetColumn(2)); }
  CPoint3d GetOrigin() const { return CPoint3d(translation_ * scale_); }

  // The lengths of the transformed unit axes.
  double GetXScale() const { return (GetColumn(0) * scale_).Length(); }
  double GetYScale() const { return (GetColumn(1) * scale_).Length(); }
  double GetZScale() const { return (GetColumn(2) * scale_).Length(); }
  CVector3d GetScales() const { return {GetXScale(), GetYScale(), GetZScale()}; }

  /// The angle in [0, 2π) about the z axis, from its arbitrary x axis to this transformation's.
  double GetZRotationAngle() const;

  // The flags.
  bool IsIdentity() const { return is_identity_; }
  bool IsRigid() const { return is_rigid_; }

  /// Compares the stored numbers within the tolerance, not the maps: a scale in w differs from the same scale in M.
  bool IsEqual(const CTransformation& other) const;
  bool operator==(const CTransformation& other) const { return IsEqual(other); }
  bool operator!=(const CTransformation& other) const { return !IsEqual(other); }

  bool IsIdentityWithinTolerance() const { return IsEqual({}); }
  bool IsFinite() const;
  bool IsInvertible() const;

  // These look at M alone, so a negative w does not count as a mirror.
  bool IsLinearPartIdentity() const;
  bool IsOrthonormal() const;
  bool IsMirrored() const;
  bool HasPerpendicularAxes() const;
  bool IsSingular() const;

  CPoint3d operator*(const CPoint3d& point) const {
    if (is_identity_) return point;
    return CPoint3d((ApplyLinearPart(point.AsVector()) + translation_) * scale_);
  }
  CVector3d operator*(const CVector3d& vector) const { return TransformedVector(vector); }
  [[nodiscard]] CVector3d TransformedVector(const CVector3d& vector) const {
    return is_identity_ ? vector : ApplyLinearPart(vector) * scale_;
  }
  void TransformPoint(CPoint3d& point) const { point = *this * point; }
  void TransformVector(CVector3d& vector) const { vector = TransformedVector(vector); }

  /// Maps a direction and renormalises it. A normal does not stay normal this way: use TransformPlane.
  void TransformUnitVector(CUnitVector3d& direction) const {
    if (!is_identity_) direction = TransformedVector(direction);
  }

  /// Keeps the direction normalised, and returns the factor by which lengths along the line change.
  double TransformLine(CLine3d& line) const;
  [[nodiscard]] CLine3d TransformedLine(const CLine3d& line) const;

  /// Gives the box around the transformed corners. An empty box stays as it is.
  void TransformBox(CBoundingBox3d& box) const;
  [[nodiscard]] CBoundingBox3d TransformedBox(const CBoundingBox3d& box) const;

  // The transformation must be invertible.
  void TransformPlane(CPlane3d& plane) const;
  void TransformPlaneUnnormalized(CPlane3d& plane) const;
  [[nodiscard]] CPlane3d TransformedPlane(const CPlane3d& plane) const;

  /// The transformation that applies `first`, then this one.
  CTransformation operator*(const CTransformation& first) const;

  /// Changes nothing unless IsInvertible.
  void Invert();
  [[nodiscard]] CTransformation Inverse() const;

  /// Inverts M alone. False, with no change, when it is singular.
  bool InvertLinearPart();

  /// Rebuilds M as an orthonormal frame with the same z direction and handedness.
  void Orthonormalize();
  void OrthonormalizeIfRigid();

  /// Sets the rigid flag from IsOrthonormal, removes the drift from a rigid M, and returns the flag.
  bool UpdateRigidFlag();

 private:
  friend class CQuaternion;

  static constexpr LinearPart kIdentityPart = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  CTransformation(const LinearPart& linear, const CVector3d& translation, double scale, bool is_rigid)
      : linear_(linear), translation_(translation), scale_(scale), is_identity_(false), is_rigid_(is_rigid) {}

  CVector3d GetRow(int row) const {
    const size_t first = 3 * static_cast<size_t>(row);
    return {linear_[first], linear_[first + 1], linear_[first + 2]};
  }
  CVector3d ApplyLinearPart(const CVector3d& v) const { return {GetRow(0).Dot(v), GetRow(1).Dot(v), GetRow(2).Dot(v)}; }

  LinearPart linear_ = kIdentityPart;
  CVector3d translation_;
  double scale_ = 1;
  bool is_identity_ = true;
  bool is_rigid_ = true;
};

}  // namespace quillo::geometry
