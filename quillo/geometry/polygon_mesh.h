#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/point_grid.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {

class CTransformation;

/// Polygons over a list of distinct points, with optional texture coordinates and a normal for each point.
///
/// Points, polygons and a polygon's vertices are all numbered from 1. Wherever a point index is taken it may be
/// negative and names the same point; in a polygon, the sign marks the edge leaving that vertex as one that
/// tessellation added. Texture coordinates (u, v, q) are held as the x, y and z of a point.
class CPolygonMesh {
 public:
  /// The optional lists that the mesh keeps.
  enum Flags : uint32_t { kPointsOnly = 0, kFrontUVQ = 1, kBackUVQ = 2, kNormals = 4 };

  explicit CPolygonMesh(uint32_t flags = kPointsOnly) : flags_(flags) {}
  CPolygonMesh(const CPolygonMesh&) = default;
  CPolygonMesh(CPolygonMesh&&) = default;
  CPolygonMesh& operator=(const CPolygonMesh&) = default;
  CPolygonMesh& operator=(CPolygonMesh&&) = default;
  virtual ~CPolygonMesh() = default;

  uint32_t GetFlags() const { return flags_; }

  /// Makes room for that many more points and triangles, and appends `point_count` zero entries to each optional list
  /// that the mesh keeps. Those lists can therefore be longer than the list of points.
  void Reserve(size_t point_count, size_t polygon_count);

  /// The index of the first point closer than the tolerance, or 0.
  int32_t FindPoint(const CPoint3d& point) const;
  /// The index that FindPoint() gives, else that of the newly appended point.
  int32_t AddPoint(const CPoint3d& point);
  /// Returns the polygon's number; 0, and no change, for fewer than three indices or one that names no point.
  int32_t AddPolygon(std::span<const int32_t> indices);
  /// Adds the points and the polygon through them. Fewer than three give 0, but stay in the list of points.
  int32_t AddPolygonFromPoints(std::span<const CPoint3d> points);

  /// Replace the entry of a point, or append the value when the list has no such entry. The flags are not consulted.
  void SetFrontUVQ(int32_t index, const CPoint3d& uvq);
  void SetBackUVQ(int32_t index, const CPoint3d& uvq);
  void SetNormal(int32_t index, const CUnitVector3d& normal);

  int32_t GetPointCount() const { return static_cast<int32_t>(points_.GetCount()); }
  int32_t GetPolygonCount() const { return static_cast<int32_t>(polygon_starts_.size()); }
  bool HasPoint(int32_t index) const { return PositionOf(index) < points_.GetCount(); }

  /// The point, polygon and vertex named must exist.
  const CPoint3d& GetPoint(int32_t index) const { return GetPoints()[PositionOf(index)]; }
  std::span<const int32_t> GetPolygon(int32_t polygon) const;
  int32_t GetPolygonVertexCount(int32_t polygon) const { return static_cast<int32_t>(GetPolygon(polygon).size()); }
  int32_t GetPolygonVertexIndex(int32_t polygon, int32_t vertex) const { return GetPolygon(polygon)[vertex - 1]; }
  const CPoint3d& GetPolygonPoint(int32_t polygon, int32_t vertex) const {
    return GetPoint(GetPolygonVertexIndex(polygon, vertex));
  }

  /// Zero when the list has no such entry.
  CPoint3d GetFrontUVQ(int32_t index) const;
  CPoint3d GetBackUVQ(int32_t index) const;
  /// Also zero when the mesh was not made with kNormals.
  CUnitVector3d GetNormal(int32_t index) const;

  /// The whole lists, in index order.
  const std::vector<CPoint3d>& GetPoints() const { return points_.GetPoints(); }
  const std::vector<CPoint3d>& GetFrontUVQs() const { return front_uvqs_; }
  const std::vector<CPoint3d>& GetBackUVQs() const { return back_uvqs_; }
  const std::vector<CUnitVector3d>& GetNormals() const { return normals_; }

  /// Maps the points, and the normals as those of planes. Points that come to coincide are not merged.
  void Transform(const CTransformation& transformation);

 private:
  /// Where a signed index lies in a list. Index 0 gives a position beyond every list.
  static size_t PositionOf(int32_t index) {
    const int64_t wide = index;
    return static_cast<size_t>(wide < 0 ? -wide : wide) - 1;
  }

  PointGrid points_;
  uint32_t flags_;
  std::vector<CPoint3d> front_uvqs_;
  std::vector<CPoint3d> back_uvqs_;
  std::vector<CUnitVector3d> normals_;
  std::vector<uint32_t> polygon_starts_;  // Positions in polygon_indices_.
  std::vector<int32_t> polygon_indices_;
};

}  // namespace quillo::geometry
