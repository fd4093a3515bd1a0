#pragma once

#include <vector>

#include "model/components/tavik_view.h"
#include "quillo/geometry/point3d.h"
#include "tests/support/recording_view.h"

namespace recording {

/// A recording drawing helper that also keeps the vertices of each primitive where the view's transformations put
/// them when they arrive, in model coordinates; a text's box, drawn in its own frame, thus shows where it stands.
class PlacingDrawingHelper : public RecordingDrawingHelper {
 public:
  explicit PlacingDrawingHelper(ITavikView& view) : view_(view) {}

  void Begin(int32_t primitive) override {
    RecordingDrawingHelper::Begin(primitive);
    placed.push_back({primitive, {}});
  }
  void VertexPoint(const CPoint3d& point) override {
    RecordingDrawingHelper::VertexPoint(point);
    if (!placed.empty()) placed.back().vertices.push_back(view_.GetTransformation() * point);
  }

  /// The placed primitives of that kind, in order.
  std::vector<std::vector<CPoint3d>> OfKind(int32_t kind) const {
    std::vector<std::vector<CPoint3d>> found;
    for (const Placed& each : placed) {
      if (each.kind == kind) found.push_back(each.vertices);
    }
    return found;
  }

  struct Placed {
    int32_t kind;
    std::vector<CPoint3d> vertices;
  };
  std::vector<Placed> placed;

 private:
  ITavikView& view_;
};

}  // namespace recording
