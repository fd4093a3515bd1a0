#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "absl/functional/function_ref.h"
#include "quillo/geometry/point3d.h"

namespace quillo::geometry {

/// A list of points in which the first one near a given point is found in constant time.
///
/// Every answer is that of a scan from the start of the list. A short list is in fact scanned, and costs no more than
/// its vector; the spatial hash is built once the list outgrows that.
class PointGrid {
 public:
  size_t GetCount() const { return points_.size(); }
  const std::vector<CPoint3d>& GetPoints() const { return points_; }

  /// Appends the point, even if it is there already, and returns its index.
  size_t Add(const CPoint3d& point);
  /// The index that Find() gives, else that of the newly appended point.
  size_t FindOrAdd(const CPoint3d& point);
  /// Replaces the whole list.
  void Assign(std::vector<CPoint3d> points);
  /// Makes room for `count` further points.
  void ReserveMore(size_t count);

  /// The lowest index whose point is closer than the tolerance (CPoint3d::IsNear).
  std::optional<size_t> Find(const CPoint3d& point) const;
  /// The lowest index whose point is within the tolerance on each axis (CPoint3d::operator==) and which `accepts`
  /// takes. Candidates are offered in no particular order.
  std::optional<size_t> FindIf(const CPoint3d& point, absl::FunctionRef<bool(size_t index)> accepts) const;

 private:
  static constexpr uint32_t kEndOfChain = UINT32_MAX;

  /// The points of all cells with one hash value, chained through next_ by ascending index.
  struct Bucket {
    uint32_t first = kEndOfChain;
    uint32_t last = kEndOfChain;
  };

  void Rehash();
  void Link(uint32_t index);

  std::vector<CPoint3d> points_;
  std::vector<Bucket> buckets_;  // A power of two of them, or none while the list is short.
  std::vector<uint32_t> next_;
};

}  // namespace quillo::geometry
