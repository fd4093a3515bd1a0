#pragma once

// What the tests of the topology families share: outputs that an export must leave alone when a check fails, and a
// table of calls that must fail their checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/support/outputs_of.h"

inline bool operator==(const BXPoint3d& a, const BXPoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const BXVector3d& a, const BXVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const BXPlane3d& a, const BXPlane3d& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}
inline bool operator==(const BXColor& a, const BXColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

/// A test that runs as a host runs the library: initialised, so that nothing is kept for undo and what is released is
/// gone at once.
class LibraryTest : public testing::Test {
 protected:
  LibraryTest() { BXInitialize(); }
  ~LibraryTest() override { BXTerminate(); }
};

/// One of everything that an export of these families writes, but the kinds, each set to a value that no export
/// writes on failure.
struct OutputValues {
  uint32_t count = 4242;
  bool flag = true;
  double number = -123.25;
  BXPoint3d point = {7, 8, 9};
  BXVector3d vector = {-7, -8, -9};
  BXPlane3d plane = {1, 2, 3, 4};
  BXColor color = {1, 2, 3, 4};
  BXEdgeHandle edge = nullptr;
  BXVertexHandle vertex = nullptr;
  BXEdgeUseHandle edge_use = nullptr;
  BXLoopHandle loop = nullptr;
  BXFaceHandle face = nullptr;
  BXCurveHandle curve = nullptr;
  BXArcCurveHandle arc = nullptr;
  BXMaterialHandle material = nullptr;
  BXEdgeHandle edges[3] = {nullptr, nullptr, nullptr};
  BXVertexHandle vertices[3] = {nullptr, nullptr, nullptr};
  BXEdgeUseHandle edge_uses[3] = {nullptr, nullptr, nullptr};
  BXLoopHandle loops[3] = {nullptr, nullptr, nullptr};
  BXFaceHandle faces[3] = {nullptr, nullptr, nullptr};
  BXDrawingElementHandle elements[3] = {nullptr, nullptr, nullptr};

  bool operator==(const OutputValues&) const = default;
};

/// The values, and the kinds, whose sentinel bytes name no enumerator: they are only ever copied, never read as kinds.
struct Outputs : OutputValues {
  Outputs() {
    std::memset(&winding, kSentinelByte, sizeof winding);
    std::memset(&curve_type, kSentinelByte, sizeof curve_type);
  }

  bool operator==(const Outputs& other) const {
    return static_cast<const OutputValues&>(*this) == other &&
           std::memcmp(&winding, &other.winding, sizeof winding) == 0 &&
           std::memcmp(&curve_type, &other.curve_type, sizeof curve_type) == 0;
  }

  static constexpr int kSentinelByte = 0x4d;
  BXLoopWinding winding;
  BXCurveType curve_type;
};

/// A call whose arguments fail a check, the code it must give, and what it is, for the failure message.
struct RefusedCall {
  const char* call;
  std::function<BXResult(Outputs&)> run;
  BXResult expected;
};

/// Every call gives its code and leaves every output as it was.
inline void ExpectRefused(const std::vector<RefusedCall>& calls) {
  for (const RefusedCall& refused : calls) {
    SCOPED_TRACE(refused.call);
    Outputs outputs;
    EXPECT_EQ(refused.run(outputs), refused.expected);
    EXPECT_TRUE(outputs == Outputs()) << "an output was written";
  }
}

/// A new loop input over the indices; null when one is refused.
inline BXLoopInputHandle NewLoopInput(const std::vector<uint32_t>& indices) {
  BXLoopInputHandle loop = nullptr;
  EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (const uint32_t index : indices) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
  return loop;
}

/// A face through the points in their order.
inline BXFaceHandle NewFace(const std::vector<BXPoint3d>& points) {
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, points.data(), static_cast<uint32_t>(points.size())), BX_RESULT_SUCCESS);
  return face;
}

/// The corners of the square from (x, y) to (x + size, y + size) at z = 0, counter-clockwise about +z.
inline std::vector<BXPoint3d> Square(double x, double y, double size) {
  return {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
}

/// Adds a hole through the points in their order.
inline void AddHole(BXFaceHandle face, const std::vector<BXPoint3d>& points) {
  std::vector<uint32_t> indices;
  for (uint32_t index = 0; index < points.size(); ++index) indices.push_back(index);
  BXLoopInputHandle loop = NewLoopInput(indices);
  EXPECT_EQ(BXFaceAddInnerLoop(face, points.data(), &loop), BX_RESULT_SUCCESS);
  EXPECT_EQ(loop, nullptr);
}
