#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "brixelon/geometry_input.h"

/// Builds a geometry input through the exports and releases it at the end.
class Input {
 public:
  Input() { EXPECT_EQ(BXGeometryInputCreate(&handle_), BX_RESULT_SUCCESS); }
  ~Input() { BXGeometryInputRelease(&handle_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  uint32_t Vertex(double x, double y, double z) {
    const BXPoint3d point{x, y, z};
    EXPECT_EQ(BXGeometryInputAddVertex(handle_, &point), BX_RESULT_SUCCESS);
    return vertex_count_++;
  }

  static BXLoopInputHandle Loop(const std::vector<uint32_t>& indices) {
    BXLoopInputHandle loop = nullptr;
    EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
    for (uint32_t index : indices) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
    return loop;
  }

  uint32_t Face(const std::vector<uint32_t>& indices) { return Face(Loop(indices)); }

  uint32_t Face(BXLoopInputHandle loop) {
    uint32_t index = 0;
    EXPECT_EQ(BXGeometryInputAddFace(handle_, &loop, &index), BX_RESULT_SUCCESS);
    return index;
  }

  BXGeometryInputHandle handle() const { return handle_; }

 private:
  BXGeometryInputHandle handle_ = nullptr;
  uint32_t vertex_count_ = 0;
};

/// The triangle (0, 0, 0), (4, 0, 0), (4, 3, 0) of the input, on the layer and with its front painted with the
/// material, each where one is given.
inline uint32_t AddPaintedTriangle(Input& input, BXLayerHandle layer, BXMaterialHandle material) {
  const uint32_t face = input.Face({input.Vertex(0, 0, 0), input.Vertex(4, 0, 0), input.Vertex(4, 3, 0)});
  if (layer) {
    EXPECT_EQ(BXGeometryInputFaceSetLayer(input.handle(), face, layer), BX_RESULT_SUCCESS);
  }
  if (material) {
    BXMaterialInput side{};
    side.material = material;
    EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(input.handle(), face, &side), BX_RESULT_SUCCESS);
  }
  return face;
}

/// A cube of the size at the origin whose faces have four positions each, 24 in all.
inline void AddCube(Input& input, double s) {
  const double corners[6][4][3] = {
      {{0, 0, 0}, {0, s, 0}, {s, s, 0}, {s, 0, 0}}, {{0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}},
      {{0, 0, 0}, {s, 0, 0}, {s, 0, s}, {0, 0, s}}, {{0, s, 0}, {0, s, s}, {s, s, s}, {s, s, 0}},
      {{0, 0, 0}, {0, 0, s}, {0, s, s}, {0, s, 0}}, {{s, 0, 0}, {s, s, 0}, {s, s, s}, {s, 0, s}},
  };
  for (const auto& face : corners) {
    std::vector<uint32_t> loop;
    for (const auto& c : face) loop.push_back(input.Vertex(c[0], c[1], c[2]));
    input.Face(loop);
  }
}

/// The grid of n by n unit squares over shared positions, to give n^2 faces and 2n(n + 1) edges. It sets the input's
/// positions, so it comes first.
inline void AddGrid(Input& input, int n) {
  std::vector<BXPoint3d> points;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) points.push_back({double(x), double(y), 0});
  }
  EXPECT_EQ(BXGeometryInputSetVertices(input.handle(), static_cast<uint32_t>(points.size()), points.data()),
            BX_RESULT_SUCCESS);
  const auto at = [n](int x, int y) { return static_cast<uint32_t>(y * (n + 1) + x); };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) input.Face({at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
  }
}
