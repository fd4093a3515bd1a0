/*
 * Does the text work of the drawing interface: an owner's cache is made ready first, then the font
 * draws the text through it. A vertex given as a point goes to the same primitive as one given by
 * coordinates.
 */
#include "model/annotations/annotation_drawer.h"

#include "model/annotations/bx_font.h"
#include "model/annotations/drawing_helper.h"
#include "model/annotations/gl_text_cache.h"
#include "quillo/geometry/point3d.h"

void IAnnotationDrawer::VertexPoint(const CPoint3d& point) { Vertex3(point.x, point.y, point.z); }

void IAnnotationDrawer::PrepareTextCache(std::unique_ptr<IGLTextCache>& cache, CBxFont* font, bool outline) {
  if (!font) return;
  // Only a font in text image mode needs another cache for outline text, since its other modes
  // already draw outlines.
  if (!outline || font->GetRenderMode() != IGLTextCache::kTextImage) {
    cache = font->GetTextCache(std::move(cache));
    return;
  }
  if (cache && cache->GetKind() == IGLTextCache::kFilledOutline) return;
  // The old cache must still exist here; the assignment below destroys it.
  if (cache) cache->Release(IDrawingHelper::GetCurrent());
  cache = CreateTextCache(IGLTextCache::kFilledOutline);
}

void IAnnotationDrawer::DrawText(ITavikView* view, CBxFont* font, const CPoint3d& point, const quillo_ustring& text,
                                 int32_t alignment, int32_t line_alignment, const CColor* color, bool dashed,
                                 bool solid, bool facing, const CPlane3d* plane, bool readable, IGLTextCache* cache) {
  if (!view || !font) return;
  if (facing) {
    font->DrawFacingText(*view, point, text, alignment, line_alignment, color, dashed, solid, plane, cache);
  } else {
    font->DrawPlaneText(*view, point, text, alignment, line_alignment, color, dashed, solid, readable, cache);
  }
}
