#pragma once

#include "model/base_types.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace Tesselator {

/// Receives the triangles of a tessellation: separate triangles only, three Vertex() calls each, with EdgeFlag()
/// calls in between wherever the flag changes.
class Callback {
 public:
  virtual ~Callback() = default;
  /// A new batch of triangles starts.
  virtual void Begin() = 0;
  /// The next corner of the current triangle.
  virtual void Vertex(const CPoint3d& point) = 0;
  /// The normal of the corner that follows; only a tessellation with normals gives it.
  virtual void Normal(const CVector3d& /*normal*/) {}
  /// True when the sides that leave the following corners lie on a contour, false for sides made inside the region.
  virtual void EdgeFlag(bool /*on_contour*/) {}
  virtual void End() {}
};

}  // namespace Tesselator
