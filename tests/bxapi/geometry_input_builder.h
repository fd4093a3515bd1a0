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
