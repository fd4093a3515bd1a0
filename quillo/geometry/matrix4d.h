#pragma once

#include <array>
#include <span>

namespace quillo::geometry {

class CMatrix3d;

/// A homogeneous map of space, applied to row vectors (x, y, z, w). The translation is in the fourth row.
class CMatrix4d {
 public:
  /// Row by row.
  using Elements = std::array<double, 16>;

  /// The identity.
  constexpr CMatrix4d() = default;
  constexpr explicit CMatrix4d(const Elements& elements) : elements_(elements) {}

  /// See CMatrix3d::ToMatrix4d.
  explicit CMatrix4d(const CMatrix3d& matrix);

  constexpr void SetIdentity() { *this = {}; }
  constexpr CMatrix4d& Copy(const CMatrix4d& other) { return *this = other; }

  constexpr double& operator[](int index) { return elements_[index]; }
  constexpr double operator[](int index) const { return elements_[index]; }
  constexpr const Elements& GetElements() const { return elements_; }
  constexpr double GetElement(int row, int column) const { return elements_[4 * row + column]; }
  constexpr void SetElement(int row, int column, double value) { elements_[4 * row + column] = value; }

  /// Does not divide by w.
  void TransformVector4(std::span<double, 4> vector) const;

  // In the operations below, `out` may be one of the operands.

  /// The map that applies `first`, then this one. CMatrix3d::Multiply has the opposite order.
  void Multiply(CMatrix4d& out, const CMatrix4d& first) const;

  /// False, with the identity in `out`, when a pivot is exactly 0.
  bool Invert(CMatrix4d& out) const;

 private:
  Elements elements_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace quillo::geometry
