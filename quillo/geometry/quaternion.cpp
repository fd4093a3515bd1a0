/*
 * Converts rotations between quaternions, axis and angle, and matrices, and blends two of them.
 * The setters end with Normalize(), so rounding in their input does not stay in the length.
 * Slerp() leaves its result as computed, and the conversions out of a quaternion take it as having
 * length 1 without checking.
 */
#include "quillo/geometry/quaternion.h"

#include <algorithm>

#include "quillo/geometry/transformation.h"

namespace quillo::geometry {
namespace {

/// When 1 + trace is not above this the rotation is a half turn, and w is too small to divide by.
constexpr double kHalfTurnLimit = 1e-9;

/// Rotations whose dot product is this close to 1 are blended linearly.
constexpr double kLinearBlendLimit = 1e-6;

/// Finds one large component from the diagonal, and the others by dividing by it.
CQuaternion QuaternionOf(const CTransformation::LinearPart& m) {
  // For a rotation 1 + trace is 4w², so the root below gives 4|w|. A half turn about z has the
  // diagonal (-1, -1, 1) and trace -1; it falls through to the last case, where four_z = 2 *
  // sqrt(4) = 4 and z = 1.
  const double trace = m[0] + m[4] + m[8];
  if (1 + trace > kHalfTurnLimit) {
    const double four_w = 2 * std::sqrt(1 + trace);
    return {(m[7] - m[5]) / four_w, (m[2] - m[6]) / four_w, (m[3] - m[1]) / four_w, four_w / 4};
  }
  // With w near 0, the largest diagonal entry belongs to the largest of x, y and z, which keeps
  // the divisor well away from zero.
  if (m[0] > m[4] && m[0] > m[8]) {
    const double four_x = 2 * std::sqrt(1 + m[0] - m[4] - m[8]);
    return {four_x / 4, (m[3] + m[1]) / four_x, (m[6] + m[2]) / four_x, (m[7] - m[5]) / four_x};
  }
  if (m[4] > m[8]) {
    const double four_y = 2 * std::sqrt(1 + m[4] - m[0] - m[8]);
    return {(m[3] + m[1]) / four_y, four_y / 4, (m[7] + m[5]) / four_y, (m[2] - m[6]) / four_y};
  }
  const double four_z = 2 * std::sqrt(1 + m[8] - m[0] - m[4]);
  return {(m[6] + m[2]) / four_z, (m[7] + m[5]) / four_z, four_z / 4, (m[3] - m[1]) / four_z};
}

}  // namespace

CQuaternion CQuaternion::Slerp(const CQuaternion& from, const CQuaternion& to, double fraction) {
  CQuaternion start = from;
  // Both signs stand for the same rotation; a negative dot product means the other sign lies
  // nearer.
  if (start.Dot(to) < 0) start.Negate();
  const double cosine = start.Dot(to);

  double start_weight = 1 - fraction;
  double end_weight = fraction;
  // Below the limit sin(angle) nears 0, and a cosine rounded above 1 would make acos() give NaN;
  // the plain weights serve there. At a right angle and fraction 0.5 both weights become about
  // 0.707.
  if (1 - cosine > kLinearBlendLimit) {
    const double angle = std::acos(cosine);
    start_weight = std::sin(start_weight * angle) / std::sin(angle);
    end_weight = std::sin(end_weight * angle) / std::sin(angle);
  }
  const auto blend = [&](double a, double b) { return start_weight * a + end_weight * b; };
  return {blend(start.x, to.x), blend(start.y, to.y), blend(start.z, to.z), blend(start.w, to.w)};
}

void CQuaternion::SetFromAxisAngle(double angle, const CVector3d& axis) {
  // A quaternion holds half the angle: a half turn about z becomes (0, 0, 1, 0).
  const CVector3d vector_part = std::sin(angle / 2) * axis;
  *this = {vector_part.x, vector_part.y, vector_part.z, std::cos(angle / 2)};
  Normalize();
}

void CQuaternion::ToAxisAngle(CVector3d& axis, double& angle) const {
  angle = 2 * std::acos(std::clamp(w, -1.0, 1.0));
  // At w = 1 or -1 the sine below would be zero or nearly so, and the vector part gives no
  // direction to divide out.
  if (std::abs(w) >= 1) {
    axis = kZAxis;
  } else {
    axis = CVector3d(x, y, z) / std::sin(angle / 2);
  }
}

void CQuaternion::SetFromMatrix(const CTransformation& transformation) {
  *this = QuaternionOf(transformation.GetLinearPart());
  Normalize();
}

void CQuaternion::ToMatrix(CTransformation& transformation) const {
  // clang-format off
  transformation.linear_ = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
  // clang-format on
  transformation.is_identity_ = false;
}

}  // namespace quillo::geometry
