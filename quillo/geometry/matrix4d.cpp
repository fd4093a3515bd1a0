#include "quillo/geometry/matrix4d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "quillo/geometry/matrix3d.h"

namespace quillo::geometry {
namespace {

constexpr int kOrder = 4;

/// A row of the matrix being reduced, followed by that row of what becomes its inverse.
using AugmentedRow = std::array<double, size_t{2} * kOrder>;
using AugmentedMatrix = std::array<AugmentedRow, kOrder>;

void SubtractMultiple(AugmentedRow& row, double factor, const AugmentedRow& pivot_row) {
  for (size_t i = 0; i < row.size(); ++i) row[i] -= factor * pivot_row[i];
}

void RaiseLargestPivot(AugmentedMatrix& rows, int pivot) {
  for (int row = kOrder - 1; row > pivot; --row) {
    if (std::abs(rows[row][pivot]) > std::abs(rows[row - 1][pivot])) std::swap(rows[row], rows[row - 1]);
  }
}

bool EliminateBelowDiagonal(AugmentedMatrix& rows) {
  for (int pivot = 0; pivot < kOrder; ++pivot) {
    RaiseLargestPivot(rows, pivot);
    if (rows[pivot][pivot] == 0) return false;
    for (int row = pivot + 1; row < kOrder; ++row) {
      SubtractMultiple(rows[row], rows[row][pivot] / rows[pivot][pivot], rows[pivot]);
    }
  }
  return true;
}

void SubstituteBack(AugmentedMatrix& rows) {
  for (int pivot = kOrder - 1; pivot >= 0; --pivot) {
    const double divisor = rows[pivot][pivot];
    // What rounding left below the diagonal must not spread to the rows above.
    std::fill_n(rows[pivot].begin(), pivot, 0.0);
    for (double& entry : rows[pivot]) entry /= divisor;
    for (int row = 0; row < pivot; ++row) SubtractMultiple(rows[row], rows[row][pivot], rows[pivot]);
  }
}

}  // namespace

CMatrix4d::CMatrix4d(const CMatrix3d& matrix) { matrix.ToMatrix4d(*this); }

void CMatrix4d::TransformVector4(std::span<double, 4> vector) const {
  std::array<double, kOrder> image = {};
  for (int column = 0; column < kOrder; ++column) {
    for (int row = 0; row < kOrder; ++row) image[column] += vector[row] * GetElement(row, column);
  }
  std::ranges::copy(image, vector.begin());
}

void CMatrix4d::Multiply(CMatrix4d& out, const CMatrix4d& first) const {
  Elements product = first.elements_;
  for (int row = 0; row < kOrder; ++row)
    TransformVector4(
        std::span<double, kOrder>(&product[static_cast<size_t>(kOrder) * static_cast<size_t>(row)], kOrder));
  out.elements_ = product;
}

bool CMatrix4d::Invert(CMatrix4d& out) const {
  AugmentedMatrix transposed = {};
  for (int row = 0; row < kOrder; ++row) {
    for (int column = 0; column < kOrder; ++column) transposed[row][column] = GetElement(column, row);
    transposed[row][kOrder + row] = 1;
  }
  if (!EliminateBelowDiagonal(transposed)) {
    out.SetIdentity();
    return false;
  }
  SubstituteBack(transposed);
  for (int row = 0; row < kOrder; ++row) {
    for (int column = 0; column < kOrder; ++column) out.SetElement(column, row, transposed[row][kOrder + column]);
  }
  return true;
}

}  // namespace quillo::geometry
