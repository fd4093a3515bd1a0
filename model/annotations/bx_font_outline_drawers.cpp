/*
 * Two ways to draw an outline: as line strips sent straight to the helper, or as filled triangles.
 * For the second, contours go into the tessellator and the triangles come back through Begin,
 * Vertex and End. The caller runs the tessellation itself; here its contours are opened and
 * closed.
 */
#include "model/annotations/bx_font_outline_drawers.h"

#include "model/annotations/drawing_helper.h"
#include "model/operations/tessellator_wrapper.h"

namespace {

constexpr int32_t kLineStrip = 3;
constexpr int32_t kTriangles = 4;

}  // namespace

void CBxFontOutlineDrawerGLLines::BeginContour(const CBxFontOutline::Point& point) {
  helper_.Begin(kLineStrip);
  AddPoint(point);
}

void CBxFontOutlineDrawerGLLines::AddPoint(const CBxFontOutline::Point& point) {
  helper_.Vertex3(point.x, point.y, 0.0);
}

void CBxFontOutlineDrawerGLLines::EndContour(const CBxFontOutline::Point& point) {
  AddPoint(point);
  helper_.End();
}

void CBxFontOutlineDrawerTesselate::BeginContour(const CBxFontOutline::Point& point) {
  tessellator_.BeginContourIfNeeded();
  AddPoint(point);
}

void CBxFontOutlineDrawerTesselate::AddPoint(const CBxFontOutline::Point& point) {
  tessellator_.AddVertex(CPoint3d(point.x, point.y, 0.0));
}

void CBxFontOutlineDrawerTesselate::EndContour(const CBxFontOutline::Point& /*point*/) {
  tessellator_.EndContourIfOpen();
}

void CBxFontOutlineDrawerTesselate::Begin() {
  // Corners left from an earlier run would shift the grouping by threes.
  corner_count_ = 0;
  helper_.Begin(kTriangles);
}

void CBxFontOutlineDrawerTesselate::Vertex(const CPoint3d& point) {
  corners_[corner_count_++] = point;
  // Corners wait until three are there, then leave in the order 0, 2, 1, which reverses the
  // triangle's direction.
  if (corner_count_ < corners_.size()) return;
  corner_count_ = 0;
  helper_.VertexPoint(corners_[0]);
  helper_.VertexPoint(corners_[2]);
  helper_.VertexPoint(corners_[1]);
}

void CBxFontOutlineDrawerTesselate::End() { helper_.End(); }
