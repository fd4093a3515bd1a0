#pragma once

#include <cstdint>
#include <memory>

#include "model/base_types.h"

class CBxFont;
class IGLTextCache;
class ITavikView;

/// What dimensions and texts draw through: lines, polygons and texts, supplied by the host through its view. The
/// primitives draw nothing until a host overrides them; the two text operations do the usual work through the font,
/// its text caches and the view's drawing helper, and a host may replace them.
class IAnnotationDrawer {
 public:
  /// The primitives of Begin().
  static constexpr int32_t kLines = 1;
  static constexpr int32_t kLineStrip = 3;
  static constexpr int32_t kPolygon = 9;
  /// The functions of DepthFunc().
  static constexpr int32_t kDepthLess = 513;
  static constexpr int32_t kDepthAlways = 519;
  /// The pattern of LineStipple() for hidden or dashed lines; 0 draws lines solid again.
  static constexpr int32_t kDashedStipple = 0x3333;
  static constexpr int32_t kNoStipple = 0;

  IAnnotationDrawer() = default;
  IAnnotationDrawer(const IAnnotationDrawer&) = delete;
  IAnnotationDrawer& operator=(const IAnnotationDrawer&) = delete;
  virtual ~IAnnotationDrawer() = default;

  virtual void Begin(int32_t /*primitive*/) {}
  virtual void End() {}
  virtual void Vertex3(double /*x*/, double /*y*/, double /*z*/) {}
  virtual void VertexPoint(const CPoint3d& point);
  virtual void DepthFunc(int32_t /*function*/) {}
  virtual void LineStipple(int32_t /*pattern*/) {}
  virtual bool GetDepthTest() { return true; }
  virtual void SetDepthTest(bool /*on*/) {}

  /// Makes the owner's text cache fit for the font, replacing a cache of another kind: the font's own kind, or, when
  /// `outline` asks for geometry (text that does not face the screen), the font's outline kind, filled unless the
  /// font draws outlines as lines. The text is given to the cache when it is drawn. Nothing happens without a font.
  virtual void PrepareTextCache(std::unique_ptr<IGLTextCache>& cache, CBxFont* font, bool outline);

  /// Draws a text at a point of the coordinates being drawn. `alignment` places the text box at the point (3 x row +
  /// column; 9 and 10 beside a leader), `line_alignment` aligns its lines (0 left, 1 centre, 2 right). The colour,
  /// unless null, replaces the view's. `dashed` draws the frame of the text box, `solid` the text itself. Facing text
  /// faces the screen and is kept in front of the plane when one is given; other text lies in the x-y plane of the
  /// coordinates being drawn, turned to read from the front when `readable` is set. Without a cache the text is
  /// drawn through a passing one. Nothing happens without a view or a font.
  virtual void DrawText(ITavikView* view, CBxFont* font, const CPoint3d& point, const quillo_ustring& text,
                        int32_t alignment, int32_t line_alignment, const CColor* color, bool dashed, bool solid,
                        bool facing, const CPlane3d* plane, bool readable, IGLTextCache* cache);
};
