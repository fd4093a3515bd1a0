#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/point2d.h"

/// What one edge of a polygon given to CComponent::AddMeshFaces() takes on.
struct MeshEdgeAttributes {
  bool soft = false;
  bool smooth = false;
  bool hidden = false;
  /// Taken only when the component's layer manager holds it.
  CLayer* layer = nullptr;
};

/// A material for one side of a polygon's face, positioned by up to four of the mesh's points.
struct MeshTexture {
  static constexpr int32_t kMaxCorrespondences = 4;

  CMaterial* material = nullptr;
  /// 0 to 4; a record with more is passed over.
  int32_t count = 0;
  std::array<int32_t, kMaxCorrespondences> point_indices{};
  std::array<CPoint2d, kMaxCorrespondences> texture_positions{};
};

/// One face of a mesh: its corners as indices into the mesh's points, in order around it.
struct MeshPolygon {
  std::vector<int32_t> indices;
  /// For edge j, from corner j to the next; it may be shorter than the corner list, or empty.
  std::vector<MeshEdgeAttributes> edge_attributes;
  MeshTexture front;
  MeshTexture back;
  /// Taken only when the component's layer manager holds it.
  CLayer* layer = nullptr;
  bool reverse = false;
};
