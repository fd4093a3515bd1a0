#pragma once

// What the tests of the topology families share: outputs that an export must leave alone when a check fails, and a
// table of calls that must fail their checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "brixelon/brixelon.h"

inline bool operator==(const BXPoint3d& a, const BXPoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const BXVector3d& a, const BXVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const BXPlane3d& a, const BXPlane3d& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}
inline bool operator==(const BXColor& a, const BXColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

/// One of everything that an export of these families writes, each set to a value that no export writes on failure.
struct Outputs {
  uint32_t count = 4242;
  bool flag = true;
  double number = -123.25;
  BXPoint3d point = {7, 8, 9};
  BXVector3d vector = {-7, -8, -9};
  BXPlane3d plane = {1, 2, 3, 4};
  BXColor color = {1, 2, 3, 4};
  BXLoopWinding winding = static_cast<BXLoopWinding>(77);
  BXCurveType curve_type = static_cast<BXCurveType>(77);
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

  bool operator==(const Outputs&) const = default;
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
