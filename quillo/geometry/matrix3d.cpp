#include "quillo/geometry/matrix3d.h"

#include <algorithm>

#include "quillo/geometry/matrix4d.h"
#include "quillo/geometry/point2d.h"

namespace quillo::geometry {
namespace {

constexpr int kW = 8;

/// Where each element lies in the 4x4 form.
constexpr std::array<int, 9> kPlaceInMatrix4d = {0, 1, 3, 4, 5, 7, 12, 13, 15};

/// A quadrilateral whose opposite sides differ by less than this is a parallelogram.
constexpr double kParallelogramTolerance = 1e-13;

bool IsNearlyZero(double value) { return std::abs(value) < SquaredTolerance; }
bool IsNearlyOne(double value) { return DifferByAtMost(value, 1, SquaredTolerance); }

void NormalizeIfAffine(CMatrix3d& matrix) {
  if (matrix.IsAffine()) matrix.Normalize();
}

}  // namespace

CMatrix3d CMatrix3d::Rotation(double angle) {
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  return CMatrix3d({cosine, sine, 0, -sine, cosine, 0, 0, 0, 1});
}

CMatrix3d::MapKind CMatrix3d::SquareToQuad(std::span<const CPoint2d, 4> quad, CMatrix3d& out) {
  const CVector2d first_side = quad[1] - quad[0];
  const CVector2d skew(quad[0].x - quad[1].x + quad[2].x - quad[3].x, quad[0].y - quad[1].y + quad[2].y - quad[3].y);
  if (std::abs(skew.x) < kParallelogramTolerance && std::abs(skew.y) < kParallelogramTolerance) {
    const CVector2d second_side = quad[2] - quad[1];
    out.elements_ = {first_side.x, first_side.y, 0, second_side.x, second_side.y, 0, quad[0].x, quad[0].y, 1};
    return kAffineMap;
  }

  const CVector2d to_second = quad[1] - quad[2];
  const CVector2d to_fourth = quad[3] - quad[2];
  const double corner_area = to_second.Cross(to_fourth);
  if (corner_area == 0) return kDegenerateMap;

  const double q_per_u = skew.Cross(to_fourth) / corner_area;
  const double q_per_v = to_second.Cross(skew) / corner_area;
  const CVector2d u_row = first_side + CVector2d(quad[1].x, quad[1].y) * q_per_u;
  const CVector2d v_row = (quad[3] - quad[0]) + CVector2d(quad[3].x, quad[3].y) * q_per_v;
  out.elements_ = {u_row.x, u_row.y, q_per_u, v_row.x, v_row.y, q_per_v, quad[0].x, quad[0].y, 1};
  return kProjectiveMap;
}

CMatrix3d::MapKind CMatrix3d::QuadToRect(double x0, double y0, double x1, double y1, std::span<const CPoint2d, 4> quad,
                                         CMatrix3d& out) {
  const double width = x1 - x0;
  const double height = y1 - y0;
  if (width == 0 || height == 0) return kDegenerateMap;

  CMatrix3d to_quad;
  const MapKind kind = SquareToQuad(quad, to_quad);
  if (kind == kDegenerateMap) return kind;

  // Puts the map from the rectangle to the unit square in front.
  for (int column = 0; column < 3; ++column) {
    to_quad[column] /= width;
    to_quad[3 + column] /= height;
    to_quad[6 + column] = to_quad[6 + column] - x0 * to_quad[column] - y0 * to_quad[3 + column];
  }
  Determinant(to_quad, out);
  return kind;
}

void CMatrix3d::ToMatrix4d(CMatrix4d& out) const {
  out.SetIdentity();
  for (int i = 0; i < 9; ++i) out[kPlaceInMatrix4d[i]] = elements_[i];
}

void CMatrix3d::SetFromMatrix4d(const CMatrix4d& matrix) {
  for (int i = 0; i < 9; ++i) elements_[i] = matrix[kPlaceInMatrix4d[i]];
  NormalizeIfAffine(*this);
}

bool CMatrix3d::IsIdentity() const {
  for (int i = 0; i < 9; ++i) {
    const bool on_diagonal = i / 3 == i % 3;
    if (!(on_diagonal ? IsNearlyOne(elements_[i]) : IsNearlyZero(elements_[i]))) return false;
  }
  return true;
}

bool CMatrix3d::IsAffine() const {
  return IsNearlyZero(elements_[2]) && IsNearlyZero(elements_[5]) && std::abs(elements_[kW]) >= SquaredTolerance;
}

bool CMatrix3d::IsEqual(const CMatrix3d& other, double tolerance) const {
  return std::ranges::equal(elements_, other.elements_,
                            [tolerance](double a, double b) { return DifferByAtMost(a, b, tolerance); });
}

bool CMatrix3d::IsValid() const { return std::ranges::all_of(elements_, IsFiniteNumber); }

bool CMatrix3d::Normalize() {
  const double w = elements_[kW];
  if (IsNearlyZero(w)) return false;
  if (IsNearlyOne(w)) return true;
  const double factor = 1 / w;
  for (double& element : elements_) element *= factor;
  return true;
}

void CMatrix3d::TransformRaw(const CPoint3d& uvq, CPoint3d& out) const {
  const auto times_column = [&](int column) {
    return uvq.x * elements_[column] + uvq.y * elements_[3 + column] + uvq.z * elements_[6 + column];
  };
  out = {times_column(0), times_column(1), times_column(2)};
}

void CMatrix3d::Multiply(CMatrix3d& out, const CMatrix3d& second) const {
  MultiplyRaw(*this, second, out);
  NormalizeIfAffine(out);
}

void CMatrix3d::MultiplyRaw(const CMatrix3d& first, const CMatrix3d& second, CMatrix3d& out) {
  Elements product;
  for (int row = 0; row < 3; ++row) {
    CPoint3d image(first[3 * row], first[3 * row + 1], first[3 * row + 2]);
    second.TransformUVQ(image);
    for (int column = 0; column < 3; ++column) product[3 * row + column] = image[column];
  }
  out.elements_ = product;
}

double CMatrix3d::Determinant(const CMatrix3d& source, CMatrix3d& out) {
  const Elements m = source.elements_;
  out.elements_ = {
      m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
      m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
      m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
  };
  return m[0] * out[0] + m[1] * out[3] + m[2] * out[6];
}

double CMatrix3d::GetDeterminant() const {
  CMatrix3d adjugate;
  return Determinant(*this, adjugate);
}

void CMatrix3d::Inverse(CMatrix3d& out, const CMatrix3d& source) {
  const double determinant = Determinant(source, out);
  if (std::abs(determinant) >= SquaredTolerance) {
    for (double& element : out.elements_) element /= determinant;
  }
  NormalizeIfAffine(out);
}

}  // namespace quillo::geometry
