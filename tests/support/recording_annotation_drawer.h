#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/annotations/annotation_drawer.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/color.h"
#include "quillo/utils/ustring.h"

/// An annotation drawer that logs each call in order and keeps the state that the calls change, so that a test can
/// check what was drawn and that every change was undone. The text operations also do their usual work unless
/// `forward_texts` is cleared.
class RecordingAnnotationDrawer : public IAnnotationDrawer {
 public:
  struct Call {
    std::string name;
    std::vector<double> numbers;

    bool operator==(const Call&) const = default;
  };

  /// One DrawText() call with its arguments.
  struct DrawnText {
    CBxFont* font = nullptr;
    CPoint3d point;
    quillo_ustring text;
    int32_t alignment = 0;
    int32_t line_alignment = 0;
    std::optional<CColor> color;
    bool dashed = false;
    bool solid = false;
    bool facing = false;
    std::optional<CPlane3d> plane;
    bool readable = false;
    IGLTextCache* cache = nullptr;
  };

  void Begin(int32_t primitive) override;
  void End() override;
  void Vertex3(double x, double y, double z) override;
  void VertexPoint(const CPoint3d& point) override;
  void DepthFunc(int32_t function) override;
  void LineStipple(int32_t pattern) override;
  bool GetDepthTest() override;
  void SetDepthTest(bool on) override;
  void PrepareTextCache(std::unique_ptr<IGLTextCache>& cache, CBxFont* font, bool outline) override;
  void DrawText(ITavikView* view, CBxFont* font, const CPoint3d& point, const quillo_ustring& text, int32_t alignment,
                int32_t line_alignment, const CColor* color, bool dashed, bool solid, bool facing,
                const CPlane3d* plane, bool readable, IGLTextCache* cache) override;

  /// "" when every Begin() has its End(), the stipple is off, the depth function is "less" and the depth test is as
  /// it was at first; else what is wrong.
  std::string CheckRestored() const;
  /// For EXPECT_TRUE: succeeds when CheckRestored() is empty.
  testing::AssertionResult IsRestored() const;

  /// The names of the calls in order.
  std::vector<std::string> Names() const;
  /// How many calls had that name.
  int Count(const std::string& name) const;
  /// The vertices given, in order, inside or outside Begin() and End().
  const std::vector<CPoint3d>& GetVertices() const { return vertices_; }
  /// The vertices of each Begin() to End(), with the primitive.
  struct Primitive {
    int32_t kind = 0;
    std::vector<CPoint3d> vertices;
    /// The stipple in force when it began.
    int32_t stipple = 0;
  };
  const std::vector<Primitive>& GetPrimitives() const { return primitives_; }

  void Clear();

  std::vector<Call> calls;
  std::vector<DrawnText> texts;
  bool forward_texts = true;
  /// The depth test at first, which GetDepthTest() reports until it is set.
  bool initial_depth_test = true;

 private:
  std::vector<CPoint3d> vertices_;
  std::vector<Primitive> primitives_;
  bool inside_begin_ = false;
  std::string fault_;
  int32_t stipple_ = kNoStipple;
  int32_t depth_function_ = kDepthLess;
  std::optional<bool> depth_test_;
};
