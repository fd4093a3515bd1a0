#pragma once

#include <array>
#include <span>

#include "quillo/geometry/point3d.h"

namespace quillo::geometry {

class CMatrix4d;
class CPoint2d;

/// A homogeneous map of the plane, applied to row vectors (u, v, q), which are held as the x, y and z of a point. The
/// translation is in the third row, and w is the last element.
class CMatrix3d {
 public:
  /// Row by row.
  using Elements = std::array<double, 9>;

  enum MapKind : int { kDegenerateMap = -1, kAffineMap = 0, kProjectiveMap = 1 };

  /// The identity.
  constexpr CMatrix3d() = default;
  constexpr explicit CMatrix3d(const Elements& elements) : elements_(elements) {}

  static constexpr CMatrix3d Scaling(double u, double v) { return CMatrix3d({u, 0, 0, 0, v, 0, 0, 0, 1}); }
  static constexpr CMatrix3d Translation(double u, double v) { return CMatrix3d({1, 0, 0, 0, 1, 0, u, v, 1}); }

  /// Counter-clockwise.
  static CMatrix3d Rotation(double angle);

  /// u' = u + u_per_v · v and v' = v + v_per_u · u.
  static constexpr CMatrix3d Shear(double u_per_v, double v_per_u) {
    return CMatrix3d({1, v_per_u, 0, u_per_v, 1, 0, 0, 0, 1});
  }

  /// The map that takes (0, 0), (1, 0), (1, 1) and (0, 1) to the corners of `quad`. A degenerate map is not written.
  static MapKind SquareToQuad(std::span<const CPoint2d, 4> quad, CMatrix3d& out);

  /// The map, not normalised, that takes the corners of `quad` to (x0, y0), (x1, y0), (x1, y1) and (x0, y1). A
  /// degenerate map is not written.
  static MapKind QuadToRect(double x0, double y0, double x1, double y1, std::span<const CPoint2d, 4> quad,
                            CMatrix3d& out);

  constexpr double& operator[](int index) { return elements_[index]; }
  constexpr double operator[](int index) const { return elements_[index]; }
  constexpr const Elements& GetElements() const { return elements_; }

  constexpr void SetIdentity() { *this = {}; }
  constexpr void Copy(const CMatrix3d& other) { *this = other; }

  /// In the 4x4 form u, v and q take the places of x, y and w, and z passes through.
  void ToMatrix4d(CMatrix4d& out) const;

  /// Normalises an affine result.
  void SetFromMatrix4d(const CMatrix4d& matrix);

  /// Within the squared tolerance.
  bool IsIdentity() const;

  /// Whether the third column is (0, 0, w) with w not 0, all within the squared tolerance.
  bool IsAffine() const;
  bool IsProjective() const { return !IsAffine(); }

  /// Whether every element differs by at most `tolerance`.
  bool IsEqual(const CMatrix3d& other, double tolerance) const;

  /// Whether every element is finite.
  bool IsValid() const;

  /// Divides by w. False, with no change, when w is within the squared tolerance of 0.
  bool Normalize();

  // Neither divides by q.
  void TransformUVQ(CPoint3d& uvq) const { TransformRaw(uvq, uvq); }
  void TransformRaw(const CPoint3d& uvq, CPoint3d& out) const;

  // In the operations below, `out` may be one of the operands.

  /// The map that applies this one, then `second`, normalised when affine. CMatrix4d::Multiply has the opposite order.
  void Multiply(CMatrix3d& out, const CMatrix3d& second) const;
  static void MultiplyRaw(const CMatrix3d& first, const CMatrix3d& second, CMatrix3d& out);

  /// Returns the determinant of `source` and writes its adjugate.
  static double Determinant(const CMatrix3d& source, CMatrix3d& out);
  double GetDeterminant() const;

  /// Normalised when affine. A nearly singular matrix gives its undivided adjugate, which is the same map.
  static void Inverse(CMatrix3d& out, const CMatrix3d& source);
  void Invert() { Inverse(*this, *this); }

 private:
  Elements elements_ = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace quillo::geometry
