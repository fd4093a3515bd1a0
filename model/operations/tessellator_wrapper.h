#pragma once

#include <memory>
#include <string>

#include "model/base_types.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace Tesselator {
class Callback;
}  // namespace Tesselator

/// One polygon at a time through the polygon tessellator: begin, give the contours (each closed, its vertices once
/// and in order), finish. The triangles reach the receiver while Finish() runs. A region is kept when the contours
/// wind round it a positive number of times about the normal, so outer loops run counter-clockwise and holes
/// clockwise.
class TessellatorWrapper {
 public:
  TessellatorWrapper();
  TessellatorWrapper(const TessellatorWrapper&) = delete;
  TessellatorWrapper& operator=(const TessellatorWrapper&) = delete;
  /// A polygon still running is dropped without output.
  ~TessellatorWrapper();

  /// False, with nothing changed, while a polygon runs or when no tessellator can be made.
  bool Begin(Tesselator::Callback& receiver);
  /// As Begin(), with a normal for every vertex, which the receiver gets before each corner.
  bool BeginWithNormals(Tesselator::Callback& receiver);
  /// The polygon's normal; without one the tessellator works it out. Ignored while no polygon runs.
  void SetNormal(double x, double y, double z);

  void BeginContourIfNeeded();
  /// Always 0.
  int EndContourIfOpen();
  /// Only between Begin() and Finish(); opens a contour when none is open.
  void AddVertex(const CPoint3d& point);
  /// Only between BeginWithNormals() and Finish().
  void AddVertexWithNormal(const CPoint3d& point, const CVector3d& normal);

  /// Triangulates and delivers. False when no polygon ran or the tessellator reported an error; the triangles given
  /// before the error stay given. A polygon with a vertex whose coordinates are not all finite numbers is not
  /// triangulated at all: nothing is delivered, and the error is "Coordinate too large", which the tessellator
  /// itself gives for an infinite coordinate. An exception of the receiver comes out here, once the polygon is ended.
  bool Finish();

  /// The last error code of the run, 0 when none.
  int GetError() const;
  std::u16string GetErrorText() const;
  /// The text of a tessellator error code.
  static std::u16string ErrorText(int code);

  struct State;

 private:
  bool Start(Tesselator::Callback& receiver, bool with_normals);

  std::unique_ptr<State> state_;
};
