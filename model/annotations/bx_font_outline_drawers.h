#pragma once

#include <array>

#include "model/annotations/bx_font_outline.h"
#include "model/topology/tesselator.h"

class IDrawingHelper;
class TessellatorWrapper;

/// Draws each contour as a closed line strip through the helper, in the plane z = 0.
class CBxFontOutlineDrawerGLLines : public CBxFontOutline::IDrawer {
 public:
  explicit CBxFontOutlineDrawerGLLines(IDrawingHelper& helper) : helper_(helper) {}

  void BeginContour(const CBxFontOutline::Point& point) override;
  void AddPoint(const CBxFontOutline::Point& point) override;
  /// Closes the strip at the contour's first point.
  void EndContour(const CBxFontOutline::Point& point) override;

 private:
  IDrawingHelper& helper_;
};

/// Hands the contours to a running tessellation, whose triangles it passes to the helper. The glyphs' outer contours
/// run clockwise, so the tessellation must run about -z; each triangle is then turned round to face +z.
class CBxFontOutlineDrawerTesselate : public CBxFontOutline::IDrawer, public Tesselator::Callback {
 public:
  CBxFontOutlineDrawerTesselate(TessellatorWrapper& tessellator, IDrawingHelper& helper)
      : tessellator_(tessellator), helper_(helper) {}

  void BeginContour(const CBxFontOutline::Point& point) override;
  void AddPoint(const CBxFontOutline::Point& point) override;
  /// The closing point is not given again.
  void EndContour(const CBxFontOutline::Point& point) override;

  void Begin() override;
  void Vertex(const CPoint3d& point) override;
  void End() override;

 private:
  TessellatorWrapper& tessellator_;
  IDrawingHelper& helper_;
  std::array<CPoint3d, 3> corners_;
  size_t corner_count_ = 0;
};
