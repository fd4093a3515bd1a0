#pragma once

// What dimensions and texts share when they draw and pick themselves: the camera of the view, the clipping by section
// planes, the arrowheads, and the dimension line broken around its text.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

class CBxFont;
class IAnnotationDrawer;
class IPickHelper;
class ITavikView;

namespace annotation_drawing {

/// The arrowhead types of dimensions and texts.
enum ArrowType : int32_t { kNoArrow = 0, kSlash = 1, kDot = 2, kClosedArrow = 3, kOpenArrow = 4 };

/// The camera of the view, in model coordinates.
struct ViewCamera {
  CPoint3d eye;
  CUnitVector3d direction;
  /// The screen's right and up directions.
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  bool perspective = true;
  double near_distance = 0.0;
  double far_distance = 0.0;
};

/// False when the view has no camera.
bool GetViewCamera(ITavikView& view, ViewCamera& camera);

/// Whether the section planes in force cut the point away; the point is in the coordinates being drawn.
bool IsClipped(ITavikView& view, const CPoint3d& point);
bool IsClipped(IPickHelper& pick, const CPoint3d& point);

/// The window coordinates and depth of a point in the coordinates being drawn; false when it cannot be projected.
bool ToScreen(ITavikView& view, const CPoint3d& point, CPoint3d& screen);

/// One line from `start` to `end`.
void DrawSegment(IAnnotationDrawer& drawer, const CPoint3d& start, const CPoint3d& end);

/// An arrowhead with its tip at the point and its body along the direction, in the plane; `size` in model units,
/// `line_width` in pixels. Nothing for type 0 or a zero direction.
void DrawArrowhead(IAnnotationDrawer& drawer, ITavikView& view, const CPlane3d& plane, const CPoint3d& point,
                   const CVector3d& direction, int32_t type, double size, double line_width);

/// Draws the line from `start` to `end` broken around the box of the text at the anchor, which the alignment code
/// places as the font places the text (CBxFont::GetAlignmentOffset). With `plane_frame` the box is measured in that
/// plane, whose x-y plane the frame maps into the coordinates being drawn, and rises along its y; without it, on the
/// screen, and rises up the screen. Nothing is drawn when an end lies in the box.
void DrawLineAroundText(IAnnotationDrawer& drawer, ITavikView& view, const CPoint3d& start, const CPoint3d& end,
                        const CPoint3d& anchor, const CBxFont* font, const quillo_ustring& text, int32_t alignment,
                        const CTransformation* plane_frame);

using Segment = std::pair<CPoint3d, CPoint3d>;

/// The bits of IPickHelper's tests for an annotation's lines and text. A point or crossing pick answers for the first
/// segment hit, else for the text; a window pick needs every point inside, and then the text.
uint32_t PickParts(IPickHelper& pick, const std::vector<Segment>& segments, const std::vector<CPoint3d>& points,
                   const std::function<uint32_t()>& pick_text);

}  // namespace annotation_drawing
