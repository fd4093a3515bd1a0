#include "quillo/geometry/point_grid.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "absl/hash/hash.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/utils/reserve_more.h"

namespace quillo::geometry {
namespace {

constexpr size_t kMaxScannedCount = 64;
constexpr double kCellsPerUnit = 128.0;
/// A little more than the tolerance, so that rounding cannot hide a match in the next cell.
constexpr double kReach = 1.01 * Tolerance;
static_assert(4.0 * kReach * kCellsPerUnit < 1.0, "A search must span at most two cells on each axis");

/// Cells are centred on round coordinates, which are the common ones, so most searches read a single cell. The cell's
/// number stays a double because no integer type holds it for every coordinate.
double CellOf(double coordinate) { return std::floor(coordinate * kCellsPerUnit + 0.5); }

size_t BucketOf(double cell_x, double cell_y, double cell_z, size_t bucket_count) {
  return absl::HashOf(cell_x, cell_y, cell_z) & (bucket_count - 1);
}

/// The one or two cells of an axis that can hold a match.
class CellsInReach {
 public:
  explicit CellsInReach(double coordinate) : cells_{CellOf(coordinate - kReach), CellOf(coordinate + kReach)} {}

  const double* begin() const { return cells_.data(); }
  const double* end() const { return begin() + (cells_[0] == cells_[1] ? 1 : 2); }

 private:
  std::array<double, 2> cells_;
};

}  // namespace

size_t PointGrid::Add(const CPoint3d& point) {
  const size_t index = points_.size();
  points_.push_back(point);
  if (index < buckets_.size()) {
    Link(static_cast<uint32_t>(index));
  } else if (points_.size() > kMaxScannedCount) {
    Rehash();
  }
  return index;
}

size_t PointGrid::FindOrAdd(const CPoint3d& point) {
  const std::optional<size_t> found = Find(point);
  return found ? *found : Add(point);
}

void PointGrid::Assign(std::vector<CPoint3d> points) {
  points_ = std::move(points);
  buckets_.clear();
  if (points_.size() > kMaxScannedCount) Rehash();
}

void PointGrid::ReserveMore(size_t count) { utils::ReserveMore(points_, count); }

std::optional<size_t> PointGrid::Find(const CPoint3d& point) const {
  return FindIf(point, [&](size_t index) { return points_[index].IsNear(point); });
}

std::optional<size_t> PointGrid::FindIf(const CPoint3d& point, absl::FunctionRef<bool(size_t index)> accepts) const {
  const auto matches = [&](size_t index) { return points_[index] == point && accepts(index); };
  if (buckets_.empty()) {
    for (size_t index = 0; index < points_.size(); ++index) {
      if (matches(index)) return index;
    }
    return std::nullopt;
  }

  uint32_t lowest = kEndOfChain;
  const auto search = [&](const Bucket& bucket) {
    for (uint32_t index = bucket.first; index < lowest; index = next_[index]) {
      if (matches(index)) lowest = index;
    }
  };
  for (const double cell_x : CellsInReach(point.x)) {
    for (const double cell_y : CellsInReach(point.y)) {
      for (const double cell_z : CellsInReach(point.z)) {
        search(buckets_[BucketOf(cell_x, cell_y, cell_z, buckets_.size())]);
      }
    }
  }
  if (lowest == kEndOfChain) return std::nullopt;
  return lowest;
}

void PointGrid::Rehash() {
  const size_t capacity = std::bit_ceil(2 * points_.size());
  buckets_.clear();  // Should an allocation fail, searches fall back to the scan.
  next_.assign(capacity, kEndOfChain);
  buckets_.resize(capacity);
  for (uint32_t index = 0; index < points_.size(); ++index) Link(index);
}

void PointGrid::Link(uint32_t index) {
  const CPoint3d& point = points_[index];
  if (!point.IsFinite()) return;  // Such points match nothing and would only pile up in one chain.

  Bucket& bucket = buckets_[BucketOf(CellOf(point.x), CellOf(point.y), CellOf(point.z), buckets_.size())];
  if (bucket.first == kEndOfChain) {
    bucket.first = index;
  } else {
    next_[bucket.last] = index;
  }
  bucket.last = index;
}

}  // namespace quillo::geometry
