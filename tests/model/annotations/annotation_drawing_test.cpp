#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_drawing.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/dimension_radial.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/gl_text_cache.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"
#include "tests/support/recording_annotation_drawer.h"
#include "tests/support/recording_placing_helper.h"
#include "tests/support/recording_view.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

using Segment = std::pair<CPoint3d, CPoint3d>;

/// A view that hands out its annotation drawer and answers the annotation queries from its fields.
class AnnotationView : public recording::RecordingView {
 public:
  IAnnotationDrawer* GetAnnotationDrawer() override { return drawer; }
  int32_t GetAnnotationMode() override { return annotation_mode; }
  void PrepareAnnotation() override { log.Add("PrepareAnnotation"); }
  void PrepareAnnotationDepth(int32_t mode, const CPlane3d* plane) override {
    log.Add("PrepareAnnotationDepth", std::to_string(mode) + (plane ? " plane" : ""));
  }
  /// The recording view's projection, with window y running downwards as on a screen when `window_y_down` is set.
  bool ProjectToScreen(const CPoint3d& point, CPoint3d& screen) override {
    // The flip comes after the base projection and only on success, so a refused point is handed
    // on as the base class left it.
    if (!RecordingView::ProjectToScreen(point, screen)) return false;
    if (window_y_down) screen.y = -screen.y;
    return true;
  }
  /// The reverse of the projection.
  bool UnprojectFromScreen(const CPoint3d& screen, CPoint3d& point) override {
    // Undoes the steps of the projection in reverse order: first the flip of y, then the scaling
    // from pixels to units, then the view's transformation. With pixels of 0.01, window (200, 450)
    // becomes (2, 4.5).
    const double y = window_y_down ? -screen.y : screen.y;
    point = GetInverseTransformation() * CPoint3d(screen.x * pixel_size, y * pixel_size, screen.z);
    return true;
  }
  // Gives the same depth for each pixel. The return value says whether the view can read depths at
  // all, so a test switches covering on with `reads_depth` and picks the depth with
  // `stored_depth`.
  bool ReadDepth(int32_t /*x*/, int32_t /*y*/, double& depth) override {
    depth = stored_depth;
    return reads_depth;
  }

  IAnnotationDrawer* drawer = nullptr;
  int32_t annotation_mode = 0;
  bool window_y_down = false;
  bool reads_depth = false;
  double stored_depth = 0.0;
};

/// Also keeps the primitives and the texts where the view's transformations put them.
class PlacingDrawer : public RecordingAnnotationDrawer {
 public:
  explicit PlacingDrawer(ITavikView& view) : view_(view) {}

  void Begin(int32_t primitive) override {
    RecordingAnnotationDrawer::Begin(primitive);
    placed.push_back({primitive, {}});
  }
  // The transformation is applied now, not when the test looks at the points, because the
  // annotation pushes and pops frames while it draws. It needs a `Begin` before it, which opens
  // the entry that the point goes into.
  void VertexPoint(const CPoint3d& point) override {
    RecordingAnnotationDrawer::VertexPoint(point);
    placed.back().second.push_back(view_.GetTransformation() * point);
  }
  void DrawText(ITavikView* view, CBxFont* font, const CPoint3d& point, const quillo_ustring& text, int32_t alignment,
                int32_t line_alignment, const CColor* color, bool dashed, bool solid, bool facing,
                const CPlane3d* plane, bool readable, IGLTextCache* cache) override {
    RecordingAnnotationDrawer::DrawText(view, font, point, text, alignment, line_alignment, color, dashed, solid,
                                        facing, plane, readable, cache);
    text_points.push_back(view_.GetTransformation() * point);
  }

  /// The segments of every primitive of lines, in the model.
  std::vector<Segment> Lines() const {
    // A primitive of lines takes its points in pairs. The bound is `index + 1 < size`, so an empty
    // primitive gives nothing and an odd last point is left out.
    std::vector<Segment> lines;
    for (const auto& [kind, points] : placed) {
      if (kind != kLines) continue;
      for (size_t index = 0; index + 1 < points.size(); index += 2)
        lines.emplace_back(points[index], points[index + 1]);
    }
    return lines;
  }
  std::vector<std::vector<CPoint3d>> OfKind(int32_t kind) const {
    std::vector<std::vector<CPoint3d>> found;
    for (const auto& [each, points] : placed) {
      if (each == kind) found.push_back(points);
    }
    return found;
  }

  /// Forgets all that was drawn.
  void Reset() {
    Clear();
    texts.clear();
    placed.clear();
    text_points.clear();
  }

  std::vector<std::pair<int32_t, std::vector<CPoint3d>>> placed;
  std::vector<CPoint3d> text_points;

 private:
  // A reference, so the view must outlive the drawer and is asked for its transformation afresh at
  // each vertex and text.
  ITavikView& view_;
};

/// Tests a text's box as a window or point pick would test its corners.
class QuadPickHelper : public recording::RecordingPickHelper {
 public:
  uint32_t TestQuadrilateral(const std::array<CPoint3d, 4>& corners) override {
    quadrilaterals.push_back(corners);
    if (mode == PickMode::kWindow) {
      // A window has to hold the whole box, so the corners' answers are combined with a bitwise
      // and: one corner outside clears the hit.
      uint32_t all = kPickHit;
      for (const CPoint3d& corner : corners) all &= TestPoint(corner);
      return all;
    }
    // A point pick: whether the ray's point lies within the box seen along -z.
    bool inside = true;
    // The point is inside when it lies to the left of all four sides, or on them. That holds only
    // for corners given counterclockwise as seen along -z; clockwise corners would make inner
    // points fail.
    for (size_t index = 0; index < corners.size(); ++index) {
      const CPoint3d& a = corners[index];
      const CPoint3d& b = corners[(index + 1) % corners.size()];
      const double cross = (b.x - a.x) * (ray_point.y - a.y) - (b.y - a.y) * (ray_point.x - a.x);
      inside = inside && cross >= 0.0;
    }
    return inside ? kPickHit : 0u;
  }
  std::vector<std::array<CPoint3d, 4>> quadrilaterals;
};

bool IsOnSegment(const Segment& segment, const CPoint3d& point) {
  const CVector3d along = segment.second - segment.first;
  // `t` is the share of the segment at which the point's foot lies, 0 at the first end and 1 at
  // the second. A segment of no length makes it 0 / 0, and the comparisons with that are false, so
  // the answer is false too.
  const double t = (point - segment.first).Dot(along) / along.Dot(along);
  return t >= -1e-9 && t <= 1 + 1e-9 && (segment.first + along * t).DistanceTo(point) < 1e-9;
}

class AnnotationDrawing : public ModelTest {
 protected:
  AnnotationDrawing() {
    camera.ResizeViewport(800, 600);
    view.model = &model;
    view.camera = &camera;
    view.rendering_options = model.GetRenderingOptions();
    view.style_flags = kViewDrawsAnnotations;
    view.drawer = &drawer;
    // Texts are only recorded, not drawn by their font, so the drawer sees just the primitives of
    // the annotation itself. Tests that need the font's box switch this on.
    drawer.forward_texts = false;
    // These options lengthen or shift drawn edges and with them the gap that the extension lines
    // leave, so they start switched off; the first test of linear dimensions turns some on to
    // measure that.
    options.SetJitterEdges(false);
    options.SetDrawSilhouettes(false);
    options.SetExtendLines(false);
  }

  CDimensionLinear* AddLinear(const CPoint3d& first, const CPoint3d& second, double y_position) {
    auto* dimension = new CDimensionLinear(AnnotationAnchor::FromPoint(first), AnnotationAnchor::FromPoint(second));
    root.AddElement(dimension);
    dimension->ApplyStyle(&style);
    dimension->SetYPosition(y_position);
    return dimension;
  }

  // The dimension starts as a circle of radius 1 about the origin and is scaled up to the radius.
  // The ratio counts in radii: 12 with a ratio of 1.5 puts the end of the leader at x = 18.
  CDimensionRadial* AddRadial(double radius, double ratio, bool diameter) {
    auto* dimension = new CDimensionRadial();
    dimension->SetRatio(ratio);
    dimension->SetDiameter(diameter);
    root.AddElement(dimension);
    dimension->ApplyStyle(&style);
    dimension->TransformGeometry(CTransformation::UniformScaling(radius), 0, 0);
    return dimension;
  }

  CText* AddLeaderText(const CPoint3d& anchor, const CVector3d& leader, int32_t type = CText::kModelLeader) {
    auto* text = new CText(u"Note", type, AnnotationAnchor::FromPoint(anchor), leader, true);
    root.AddElement(text);
    text->ApplyStyle(model.GetTextStyle(), nullptr);
    text->SetArrowType(3);
    return text;
  }

  /// The text's height at the origin of the view.
  double TextHeight(const CDimension& dimension) { return dimension.GetTextHeightAt(&view, CPoint3d()); }

  // The view is asked first, and its own result is returned on failure, so the message says what
  // was left unbalanced; after that the drawer reports what was not restored.
  testing::AssertionResult LeftAsFound() {
    if (!view.IsBalanced()) return view.IsBalanced();
    const std::string drawer_faults = drawer.CheckRestored();
    if (!drawer_faults.empty()) return testing::AssertionFailure() << drawer_faults;
    return testing::AssertionSuccess();
  }

  CComponent& root = *model.GetRootComponent();
  CDimensionStyle& style = *model.GetDimensionStyle();
  CRenderingOptions& options = *model.GetRenderingOptions();
  CViewDefinition camera{CPoint3d(0, 0, 100), CPoint3d(0, 0, 0), CVector3d(0, 1, 0)};
  AnnotationView view;
  // Declared after `view`, to which it keeps a reference, and so destroyed before it.
  PlacingDrawer drawer{view};
};

// Linear dimensions

TEST_F(AnnotationDrawing, ALinearDimensionDrawsItsLinesArrowheadsAndTextAndLeavesTheViewAsItFoundIt) {
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  dimension->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  // The expected lengths are parts of this height: an eighth for the gap at a measured point, a
  // quarter for the reach beyond the dimension line, three quarters for an arrowhead's length.
  const double h = TextHeight(*dimension);
  ASSERT_GT(h, 0);
  const std::vector<Segment> lines = drawer.Lines();
  // The extension lines leave a gap at their points and reach a little beyond the dimension line.
  EXPECT_THAT(lines, testing::Contains(Segment(CPoint3d(0, h / 8, 0), CPoint3d(0, 2 + h / 4, 0))));
  EXPECT_THAT(lines, testing::Contains(Segment(CPoint3d(10, h / 8, 0), CPoint3d(10, 2 + h / 4, 0))));
  // The dimension line is broken around the text in its middle.
  std::vector<Segment> pieces;
  // Picks out the parts of the dimension line by their height: both ends at y = 2. The extension
  // lines only have one end near there.
  for (const Segment& line : lines) {
    if (std::abs(line.first.y - 2) < 1e-9 && std::abs(line.second.y - 2) < 1e-9) pieces.push_back(line);
  }
  ASSERT_THAT(pieces, SizeIs(2));
  EXPECT_THAT(pieces[0].first, PointNear(0, 2, 0));
  EXPECT_THAT(pieces[1].second, PointNear(10, 2, 0));
  // The two inner ends lie equally far from the middle, x = 5. The next check asks for more than 6
  // pixels between them, since 3 pixels are left free at each side of the text.
  EXPECT_NEAR(pieces[0].second.x, 10 - pieces[1].first.x, 1e-9);
  EXPECT_GT(pieces[1].first.x - pieces[0].second.x, 6 * view.pixel_size);
  // Two closed arrowheads with their tips at the ends of the dimension line, in front of the lines.
  const double s = 0.75 * h;
  EXPECT_THAT(
      drawer.OfKind(IAnnotationDrawer::kPolygon),
      ElementsAre(ElementsAre(PointNear(0, 2, 0), PointNear(s, 2 - s / 3, 0), PointNear(s, 2 + s / 3, 0)),
                  ElementsAre(PointNear(10, 2, 0), PointNear(10 - s, 2 + s / 3, 0), PointNear(10 - s, 2 - s / 3, 0))));
  // An empty stack with two recorded pushes shows that each arrowhead pushed an offset and took it
  // off again.
  EXPECT_THAT(view.polygon_offsets, IsEmpty());
  EXPECT_EQ(view.log.Count("PushPolygonOffset"), 2u);
  // The text faces the screen in the middle of the line, centred on it.
  ASSERT_THAT(drawer.texts, SizeIs(1));
  const RecordingAnnotationDrawer::DrawnText& text = drawer.texts[0];
  EXPECT_THAT(drawer.text_points[0], PointNear(5, 2, 0));
  EXPECT_EQ(text.alignment, 4);
  EXPECT_EQ(text.line_alignment, 1);
  EXPECT_EQ(text.text, dimension->GetDisplayText(&view).text);
  EXPECT_TRUE(text.facing && text.solid && !text.dashed);
  EXPECT_FALSE(text.color.has_value());
  EXPECT_EQ(text.font, dimension->GetFont());
  EXPECT_EQ(text.cache, dimension->GetTextCache());
  EXPECT_TRUE(view.log.HasInOrder({"PrepareAnnotation", "SetColor", "PrepareAnnotationDepth"}));
  // The gap grows by the longest reach of edges that the options give.
  options.SetJitterEdges(true);
  options.SetExtendLines(true);
  // 12 pixels of 0.01 units are 0.12. Jitter alone, left on for the last drawing, gives 0.1, and
  // with both on the gap grows by the larger of the two, not by their sum of 0.22.
  options.SetLineExtension(12);
  drawer.Reset();
  dimension->Draw(view);
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(0, 0.12 + h / 8, 0), CPoint3d(0, 2 + h / 4, 0))));
  options.SetExtendLines(false);
  drawer.Reset();
  dimension->Draw(view);
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(0, 0.1 + h / 8, 0), CPoint3d(0, 2 + h / 4, 0))));
}

// The arrowheads at the two ends point opposite ways, so a shape built along the arrow's direction
// is turned at the second end. That suits triangles, but the slash must look the same at both ends
// of the line.
TEST_F(AnnotationDrawing, EachArrowTypeHasItsShapeAndTheSlashLeansOneWayOnTheScreen) {
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  const double s = 0.75 * TextHeight(*dimension);
  const CPoint3d tips[] = {{0, 2, 0}, {10, 2, 0}};
  for (int32_t type = 0; type <= 4; ++type) {
    SCOPED_TRACE(testing::Message() << "arrow type " << type);
    dimension->SetArrowType(type);
    drawer.Reset();
    view.log.Clear();
    dimension->Draw(view);
    EXPECT_TRUE(LeftAsFound());
    const auto strips = drawer.OfKind(IAnnotationDrawer::kLineStrip);
    const auto polygons = drawer.OfKind(IAnnotationDrawer::kPolygon);
    // The first width is the one set for the dimension's lines. The open shapes then double it for
    // their strokes and set it back, which is why the cases look at entries 1 and 2.
    const std::vector<recording::Call> widths = view.log.Find("SetLineWidth");
    switch (type) {
      case 0:
        EXPECT_THAT(strips, IsEmpty());
        EXPECT_THAT(polygons, IsEmpty());
        break;
      case 1:
        // Both slashes run from lower left to upper right, at twice the width, with a tail along the line.
        ASSERT_THAT(strips, SizeIs(2));
        EXPECT_THAT(strips[0],
                    ElementsAre(PointNear(-s / 2, 2 - s / 2, 0), PointNear(0, 2, 0), PointNear(s / 2, 2 + s / 2, 0)));
        // The same slant as at the first end, listed from the upper right down to the lower left.
        EXPECT_THAT(strips[1], ElementsAre(PointNear(10 + s / 2, 2 + s / 2, 0), PointNear(10, 2, 0),
                                           PointNear(10 - s / 2, 2 - s / 2, 0)));
        EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(0, 2, 0), CPoint3d(-s / 2, 2, 0))));
        EXPECT_EQ(widths[1].arguments, "2");
        EXPECT_EQ(widths[2].arguments, "1");
        break;
      case 2:
        ASSERT_THAT(polygons, SizeIs(2));
        for (size_t end = 0; end < 2; ++end) {
          // The dot is a polygon of ten corners, each a third of the arrowhead's length from the
          // line's end, with its centre on the tip instead of behind it.
          ASSERT_THAT(polygons[end], SizeIs(10));
          for (const CPoint3d& corner : polygons[end]) EXPECT_NEAR(corner.DistanceTo(tips[end]), s / 3, 1e-9);
        }
        break;
      case 3:
        EXPECT_THAT(polygons, SizeIs(2));
        EXPECT_THAT(strips, IsEmpty());
        break;
      case 4:
        ASSERT_THAT(strips, SizeIs(2));
        // The open arrowhead runs back as far as it spreads, 0.75 of the length each way, so its
        // strokes lie at 45 degrees to the line.
        EXPECT_THAT(strips[0], ElementsAre(PointNear(0.75 * s, 2 - 0.75 * s, 0), PointNear(0, 2, 0),
                                           PointNear(0.75 * s, 2 + 0.75 * s, 0)));
        EXPECT_EQ(widths[1].arguments, "2");
        EXPECT_EQ(widths[2].arguments, "1");
        break;
    }
  }
}

TEST_F(AnnotationDrawing, ADimensionInAMirroredInstanceIsDrawnWhereTheInstancePutsIt) {
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  // Mirrored in x, then moved up by 1.
  const CTransformation placement(CVector3d(-1, 0, 0), CVector3d(0, 1, 0), CVector3d(0, 0, 1), CPoint3d(0, 1, 0));
  // The placement sends (x, y) to (-x, y + 1): the tips (0, 2) and (10, 2) land at (0, 3) and
  // (-10, 3), the text at (5, 2) lands at (-5, 3). It has to be popped again before the balance is
  // checked.
  view.PushTransformation(placement, true);
  dimension->Draw(view);
  view.PopTransformation(true);
  EXPECT_TRUE(LeftAsFound());
  const auto polygons = drawer.OfKind(IAnnotationDrawer::kPolygon);
  ASSERT_THAT(polygons, SizeIs(2));
  EXPECT_THAT(polygons[0][0], PointNear(0, 3, 0));
  EXPECT_THAT(polygons[1][0], PointNear(-10, 3, 0));
  // The arrowheads still point into the line.
  EXPECT_LT(polygons[0][1].x, 0);
  EXPECT_GT(polygons[1][1].x, -10);
  EXPECT_THAT(drawer.text_points, ElementsAre(PointNear(-5, 3, 0)));
}

// Separates two reasons for dashes. A dimension hidden by a rule of the style is left out, or
// drawn with dashed lines and a dashed text when hidden things are shown; an element that is
// itself hidden gets stippled lines but keeps a solid text.
TEST_F(AnnotationDrawing, TheStylesRulesHideOrDashADimensionAndTheStippleIsResetWheneverItWasSet) {
  struct Case {
    const char* name;
    // Switches the style's rule for small dimensions in each case. The rule for slanted planes
    // stays on throughout, so the slanted cases need no flag of their own.
    bool hide_small;
    double pixel_size;  ///< 10 units long: 9 pixels at 1.1
    double tilt;        ///< |cos| of the plane's normal with the view direction
    bool hidden_element;
    bool draw_hidden;
    bool drawn;
    bool dashed;
  };
  const Case cases[] = {
      {"plain", false, 0.01, 1.0, false, false, true, false},
      {"nine pixels long", true, 1.1, 1.0, false, false, false, false},
      {"nine pixels long, hidden shown", true, 1.1, 1.0, false, true, true, true},
      {"slanted to 0.39", false, 0.01, 0.39, false, false, false, false},
      {"slanted to 0.39, hidden shown", false, 0.01, 0.39, false, true, true, true},
      {"slanted to 0.41", false, 0.01, 0.41, false, false, true, false},
      {"hidden element shown", false, 0.01, 1.0, true, true, true, false},
  };
  style.SetHideSmall(true);
  // Its limit lies between the cases 0.39 and 0.41 of the cosine; a plane that faces the viewer
  // has 1.0.
  style.SetHideOutOfPlane(true);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    style.SetHideSmall(each.hide_small);
    options.SetDrawHidden(each.draw_hidden);
    view.pixel_size = each.pixel_size;
    CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
    // Turning the plane about the x axis leaves the measured line where it is.
    dimension->SetNormal(CUnitVector3d(0, std::sqrt(1 - each.tilt * each.tilt), each.tilt));
    dimension->SetHidden(each.hidden_element);
    drawer.Reset();
    view.line_width = 1.0;
    view.log.Clear();
    dimension->Draw(view);
    EXPECT_TRUE(LeftAsFound());
    EXPECT_EQ(drawer.texts.size(), each.drawn ? 1u : 0u);
    if (!each.drawn) continue;
    const bool stippled = each.dashed || each.hidden_element;
    // Two calls, one that sets the pattern and one that resets it. A reset without a set, or a set
    // without a reset, would break the count.
    EXPECT_EQ(drawer.Count("LineStipple"), stippled ? 2 : 0);
    for (const auto& primitive : drawer.GetPrimitives()) {
      EXPECT_EQ(primitive.stipple, stippled ? IAnnotationDrawer::kDashedStipple : 0);
    }
    EXPECT_EQ(drawer.texts[0].dashed, each.dashed);
    EXPECT_EQ(drawer.texts[0].solid, !each.dashed);
    // The first width recorded is that of the dimension's lines: stippled lines are drawn at width
    // 1, plain ones at the width of the style.
    EXPECT_EQ(view.log.Find("SetLineWidth").front().arguments, stippled ? "1" : std::to_string(style.GetLineWidth()));
    root.EraseElement(dimension);
  }
}

// In the middle of the line the text position picks the side, and the text stands 3 pixels off the
// line. Beyond an end the position no longer matters: the text goes level with the line, one text
// height past the end.
TEST_F(AnnotationDrawing, ALinearDimensionsTextGoesAboveBelowOrBeyondAnEnd) {
  struct Case {
    int32_t text_position;
    double y_position;
    double x_position;
    double y_offset;  ///< along the local y, in units of the gap
    double x;         ///< 0 middle, -1 a text height before the first end, 1 after the second
    int32_t alignment;
  };
  const Case cases[] = {
      {0, 2, 0, 1, 0, 1},
      {1, 2, 0, 0, 0, 4},
      {2, 2, 0, -1, 0, 7},
      // 3 and 4 choose by the side the line lies on.
      {3, 2, 0, 1, 0, 1},
      {3, -2, 0, -1, 0, 7},
      {4, 2, 0, -1, 0, 7},
      {4, -2, 0, 1, 0, 1},
      // Beyond an end the text leans away from the line; 0.3 counts as the second end.
      {1, 2, -1, 0, -1, 5},
      {0, 2, 0.3, 0, 1, 3},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << "text position " << each.text_position << ", x position " << each.x_position);
    CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, each.y_position);
    dimension->SetTextPosition(each.text_position);
    dimension->SetXPosition(each.x_position);
    const double h = TextHeight(*dimension);
    const double gap = 3 * view.pixel_size;
    const DimensionTextPlacement placement = dimension->GetTextPlacement(view);
    // Only the sign of the case's `x` counts: -1 gives -h, 1 gives 10 + h, and 0 the middle of the
    // 10 units, 5.
    const double x = each.x < 0 ? -h : (each.x > 0 ? 10 + h : 5);
    EXPECT_THAT(placement.point, PointNear(x, each.y_position + each.y_offset * gap, 0));
    EXPECT_EQ(placement.alignment, each.alignment);
    // The line has to be broken only when the text stands on it in the middle; above, below or
    // beyond an end it can run on whole.
    EXPECT_EQ(placement.on_line, each.text_position == 1 && each.x_position == 0);
    if (each.x_position != 0) {
      // The dimension line reaches on to the text.
      dimension->Draw(view);
      const CPoint3d end = each.x < 0 ? CPoint3d(0, each.y_position, 0) : CPoint3d(10, each.y_position, 0);
      EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(end, placement.point)));
      drawer.Reset();
    }
    root.EraseElement(dimension);
  }
}

TEST_F(AnnotationDrawing, ADimensionsTextStandsWhereItIsPlacedAndInTheGapOfItsLine) {
  // Drawn dashed, a text draws its box.
  style.SetHideSmall(true);
  // No dimension is a billion pixels long, so each counts as small, and since hidden things are
  // shown it is drawn dashed instead of left out. That is what makes the font draw the box that
  // this test measures.
  style.SetMinScreenLength(1e9);
  options.SetDrawHidden(true);
  drawer.forward_texts = true;
  recording::PlacingDrawingHelper placing(view);
  // Puts the recording helper in the place of the view's own until the test ends, so that the box
  // drawn by the font is caught along with its place.
  const utils::ScopedValue<IDrawingHelper*> drawn_through(view.drawing_helper, &placing);
  const auto drawn_box = [&](CDimension& dimension) {
    placing.placed.clear();
    drawer.Reset();
    dimension.Draw(view);
    const std::vector<std::vector<CPoint3d>> boxes = placing.OfKind(recording::RecordingDrawingHelper::kLineLoop);
    EXPECT_THAT(boxes, SizeIs(1));
    EXPECT_THAT(boxes.empty() ? std::vector<CPoint3d>() : boxes[0], SizeIs(4));
    // Falls back to four corners at the origin when no proper box was drawn. The expectations
    // above have then already failed, and the callers can still index the result.
    return boxes.empty() || boxes[0].size() != 4 ? std::vector<CPoint3d>(4) : boxes[0];
  };

  // Above the line, on it and below it: the anchor is the middle of the box's lower edge, of the box, of its upper
  // edge.
  const struct {
    int32_t text_position;
    double up;  ///< the anchor's height in the box, as a share of the box's height
  } sides[] = {{0, 0.0}, {1, 0.5}, {2, 1.0}};
  for (const auto& side : sides) {
    SCOPED_TRACE(testing::Message() << "text position " << side.text_position);
    CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
    dimension->SetTextPosition(side.text_position);
    const CPoint3d anchor = dimension->GetTextPlacement(view).point;
    const std::vector<CPoint3d> box = drawn_box(*dimension);
    // The corners run round the box from its lower left, so corner 1 ends the lower edge and
    // corner 3 is above corner 0. The anchor must lie half-way across and at the share `up` of the
    // height.
    const CVector3d width = box[1] - box[0];
    const CVector3d height = box[3] - box[0];
    ASSERT_GT(height.y, 0);
    EXPECT_THAT(box[0] + width * 0.5 + height * side.up, PointNear(anchor.x, anchor.y, anchor.z));
    EXPECT_EQ(box[0].y > 2, side.text_position == 0) << "wholly above the line";
    EXPECT_EQ(box[3].y < 2, side.text_position == 2) << "wholly below the line";
    root.EraseElement(dimension);
  }

  // Across a line that runs up the screen, the gap is the box's height, and 3 pixels more at either end.
  CDimensionLinear* upright = AddLinear({0, 0, 0}, {0, 10, 0}, 2);
  const std::vector<CPoint3d> box = drawn_box(*upright);
  std::vector<Segment> pieces;
  for (const Segment& line : drawer.Lines()) {
    const bool upwards = std::abs(line.first.x - line.second.x) < 1e-9 && std::abs(line.first.y - line.second.y) > 1;
    // The dimension line may lie on either side of the measured points, at x = 2 or x = -2, so
    // only its distance from them is compared.
    if (upwards && std::abs(std::abs(line.first.x) - 2) < 1e-9) pieces.push_back(line);
  }
  ASSERT_THAT(pieces, SizeIs(2));
  std::vector<double> gap;
  for (const Segment& piece : pieces) {
    for (const CPoint3d& end : {piece.first, piece.second}) {
      // The line's outer ends are at y = 0 and y = 10; the two ends left over are where it was
      // cut.
      if (std::abs(end.y) > 1e-9 && std::abs(end.y - 10) > 1e-9) gap.push_back(end.y);
    }
  }
  ASSERT_THAT(gap, SizeIs(2));
  std::sort(gap.begin(), gap.end());
  const double margin = 3 * view.pixel_size;
  EXPECT_NEAR(gap[0], box[0].y - margin, 1e-9);
  EXPECT_NEAR(gap[1], box[3].y + margin, 1e-9);

  EXPECT_EQ(placing.Faults(), "");
  EXPECT_TRUE(LeftAsFound());
}

// For every alignment, of a text facing the screen (whose window y runs downwards) or lying in the plane, the gap cut
// in the lines through the text's box, less 3 pixels at either end, spans the height of the box that the font draws
// there, and holds the anchor where that box holds it. (The gap measures the text's width, which the image of the
// drawn box exceeds by a few pixels.)
TEST_F(AnnotationDrawing, TheGapCutForATextLiesWhereTheFontDrawsItsBoxForEveryAlignment) {
  view.window_y_down = true;
  CBxFont font;
  font.SetAll(GLFontSpec(u"DejaVu Sans", false, false, 12), false, 1.0);
  recording::PlacingDrawingHelper placing(view);
  const utils::ScopedValue<IDrawingHelper*> drawn_through(view.drawing_helper, &placing);
  const CPoint3d anchor(1, 2, 0);
  // The identity, so a text in the plane lies in z = 0 with its lines along x, in the same
  // coordinates as the facing one.
  const CTransformation plane_frame;
  const double margin = 3 * view.pixel_size;
  const struct {
    int32_t code;
    const char16_t* text;
  } cases[] = {{0, u"Brixelon"},  {1, u"Brixelon"}, {2, u"Brixelon"}, {3, u"Brixelon"}, {4, u"Brixelon"},
               {5, u"Brixelon"},  {6, u"Brixelon"}, {7, u"Brixelon"}, {8, u"Brixelon"}, {9, u"Brixelon"},
               {10, u"Brixelon"}, {9, u"one\ntwo"}, {10, u"one\ntwo"}};
  // Where the line from `start` to `end` is cut, as parameters along it less the margins; nothing when it is not.
  const auto gap_along = [&](const CPoint3d& start, const CPoint3d& end, const quillo_ustring& text, int32_t code,
                             bool in_plane) -> std::optional<std::pair<double, double>> {
    drawer.Reset();
    annotation_drawing::DrawLineAroundText(drawer, view, start, end, anchor, &font, text, code,
                                           in_plane ? &plane_frame : nullptr);
    const std::vector<Segment> pieces = drawer.Lines();
    // An uncut line gives one piece and a line covered at an end at most one, so two pieces are
    // the sign of a gap inside the line.
    if (pieces.size() != 2) return std::nullopt;
    const CVector3d along = CUnitVector3d(end - start);
    // The cut is wider than the text by the margin at either side. Adding it to the end of the
    // first piece and taking it from the start of the second gives the text's own edges.
    return std::pair((pieces[0].second - start).Dot(along) + margin, (pieces[1].first - start).Dot(along) - margin);
  };
  for (const bool in_plane : {false, true}) {
    for (const auto& each : cases) {
      SCOPED_TRACE(testing::Message() << (in_plane ? "in the plane" : "facing the screen") << ", code " << each.code
                                      << ", " << testing::PrintToString(quillo_ustring(each.text).ToUTF8()));
      placing.placed.clear();
      if (in_plane) {
        font.DrawPlaneText(view, anchor, each.text, each.code, 0, nullptr, true, false, false, nullptr);
      } else {
        font.DrawFacingText(view, anchor, each.text, each.code, 0, nullptr, true, false, nullptr, nullptr);
      }
      const std::vector<std::vector<CPoint3d>> boxes = placing.OfKind(recording::RecordingDrawingHelper::kLineLoop);
      ASSERT_THAT(boxes, SizeIs(1));
      CBoundingBox3d box;
      for (const CPoint3d& corner : boxes[0]) box.Add(corner);
      // The box must have a real size in both directions, since its width is a divisor further
      // down.
      ASSERT_GT(box.x.GetLength(), 0.1);
      ASSERT_GT(box.y.GetLength(), 0.05);
      const CPoint3d centre = box.GetCenter();

      const auto upwards =
          gap_along(centre - CVector3d(0, 50, 0), centre + CVector3d(0, 50, 0), each.text, each.code, in_plane);
      ASSERT_TRUE(upwards.has_value()) << "the upright line is cut";
      // The line starts 50 below the centre, so a parameter of 50 means the centre itself;
      // subtracting 50 turns the parameters back into heights of the model.
      EXPECT_NEAR(centre.y - 50 + upwards->first, box.y.min, 1e-6);
      EXPECT_NEAR(centre.y - 50 + upwards->second, box.y.max, 1e-6);

      const auto across =
          gap_along(centre - CVector3d(50, 0, 0), centre + CVector3d(50, 0, 0), each.text, each.code, in_plane);
      ASSERT_TRUE(across.has_value()) << "the level line is cut";
      const double gap_low = centre.x - 50 + across->first;
      const double gap_width = across->second - across->first;
      ASSERT_GT(gap_width, 0);
      // Shares are compared instead of lengths, because the gap and the box differ a little in
      // width. An anchor in the middle gives 0.5 for both, one at the left edge gives 0 for both.
      EXPECT_NEAR((anchor.x - gap_low) / gap_width, (anchor.x - box.x.min) / box.x.GetLength(), 1e-6);
    }
  }
  EXPECT_EQ(placing.Faults(), "");
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(AnnotationDrawing, ADimensionLineThatTheTextCoversAtAnEndIsNotDrawnAndModeThreeNeverBreaksIt) {
  // Shorter than its text is wide: the text covers both ends.
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {0.05, 0, 0}, 2);
  dimension->Draw(view);
  const auto on_dimension_line = [](const Segment& line) {
    return std::abs(line.first.y - 2) < 1e-9 && std::abs(line.second.y - 2) < 1e-9;
  };
  const std::vector<Segment> lines = drawer.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), on_dimension_line), 0);
  drawer.Reset();
  // In this mode the line is drawn in one piece right through the text, so even the short one
  // appears from end to end.
  view.annotation_mode = kAnnotationModeWholeLines;
  dimension->Draw(view);
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(0, 2, 0), CPoint3d(0.05, 2, 0))));
}

TEST_F(AnnotationDrawing, APointOffThePlaneIsJoinedToItsPlaceInIt) {
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 5}, 2);
  dimension->Draw(view);
  const double h = TextHeight(*dimension);
  // The second point is 5 above the dimension's plane, with its foot at (10, 0, 0). The connector
  // rises from the foot and stops an eighth of the text height short of the point, the same gap
  // that the extension lines leave.
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(10, 0, 0), CPoint3d(10, 0, 5 - h / 8))));
  // A parallel camera looking straight at the plane sees no connector.
  CViewDefinition flat(CPoint3d(0, 0, 100), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
  // Looking along the plane's normal without perspective, the connector would shrink to a dot, so
  // it is left out; no line may then rise out of z = 0.
  flat.SetPerspective(false);
  view.camera = &flat;
  drawer.Reset();
  dimension->Draw(view);
  for (const Segment& line : drawer.Lines()) EXPECT_LT(std::max(line.first.z, line.second.z), 1e-9);
}

// Radial dimensions

TEST_F(AnnotationDrawing, ARadiusDrawsItsLeaderWithAnArrowOnTheCircleAndItsTextBesideTheLeader) {
  CDimensionRadial* radius = AddRadial(12, 1.5, false);
  radius->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  const double h = TextHeight(*radius);
  // From 12 * 1.5 = 18 inwards to the circle at 12. The arrowhead has its tip on the circle and
  // its body outside, along the leader.
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(18, 0, 0), CPoint3d(12, 0, 0))));
  const double s = 0.75 * h;
  EXPECT_THAT(drawer.OfKind(IAnnotationDrawer::kPolygon),
              ElementsAre(ElementsAre(PointNear(12, 0, 0), PointNear(12 + s, -s / 3, 0), PointNear(12 + s, s / 3, 0))));
  ASSERT_THAT(drawer.texts, SizeIs(1));
  EXPECT_EQ(drawer.texts[0].alignment, 3);
  EXPECT_EQ(drawer.texts[0].line_alignment, 0);
  // One text height beyond the end of the leader, with a short line from 18 to 18 + h that leads
  // to it.
  EXPECT_THAT(drawer.text_points[0], PointNear(18 + h, 0, 0));
  EXPECT_THAT(drawer.Lines(), testing::Contains(Segment(CPoint3d(18, 0, 0), CPoint3d(18 + h, 0, 0))));
  // A leader to the left puts the text on its left.
  radius->SetAngle(geometry::kPi);
  const DimensionTextPlacement left = radius->GetTextPlacement(view);
  EXPECT_EQ(left.alignment, 5);
  EXPECT_THAT(left.point, PointNear(-18 - h, 0, 0));
}

TEST_F(AnnotationDrawing, ADiameterDrawsTheLineAcrossWithAnArrowAtEitherEnd) {
  CDimensionRadial* diameter = AddRadial(12, 0.5, true);
  const DimensionTextPlacement placement = diameter->GetTextPlacement(view);
  // The ratio places the text along the radius: 12 * 0.5 = 6. The line runs from one side of the
  // circle to the other, so the gap lies off its middle.
  EXPECT_THAT(placement.point, PointNear(6, 0, 0));
  EXPECT_EQ(placement.alignment, 4);
  EXPECT_FALSE(placement.on_line);
  diameter->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  ASSERT_THAT(drawer.OfKind(IAnnotationDrawer::kPolygon), SizeIs(2));
  EXPECT_THAT(drawer.OfKind(IAnnotationDrawer::kPolygon)[0][0], PointNear(12, 0, 0));
  EXPECT_THAT(drawer.OfKind(IAnnotationDrawer::kPolygon)[1][0], PointNear(-12, 0, 0));
  // The line across is broken around the text.
  const std::vector<Segment> lines = drawer.Lines();
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[0].first, PointNear(12, 0, 0));
  EXPECT_THAT(lines[1].second, PointNear(-12, 0, 0));
  // The line is cut evenly about the text at x = 6, not about the centre of the circle.
  EXPECT_NEAR(lines[0].second.x - 6, 6 - lines[1].first.x, 1e-9);
}

// Texts

TEST_F(AnnotationDrawing, ALeaderTextGoesBesideItsExtensionOnTheSideTheLeaderPoints) {
  struct Case {
    CVector3d leader;
    int32_t extension;
    int32_t alignment;
    double side;
  };
  const Case cases[] = {{{3, 4, 0}, 0, 9, 1}, {{-3, 4, 0}, 0, 10, -1}, {{-3, 4, 0}, 1, 9, 1}, {{3, 4, 0}, 2, 10, -1}};
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << "extension " << each.extension << ", leader x " << each.leader.x);
    CText* text = AddLeaderText({1, 1, 0}, each.leader);
    if (each.extension != 0) {
      // Hiding the leader freezes the side it points to; the side is set as the case asks.
      text->SetShowLeader(false, &view);
      EXPECT_EQ(text->GetLeaderExtension(), each.leader.x >= 0 ? 1 : 2);
      text->SetShowLeader(true, &view);
      // Showing the leader again goes back to 0, the setting in which the side follows the leader:
      // to the right for a leader x of 3, to the left for -3.
      EXPECT_EQ(text->GetLeaderExtension(), 0);
    }
    const CText::Arrangement arrangement = text->ArrangeText(view);
    const CPoint3d end = CPoint3d(1, 1, 0) + each.leader;
    EXPECT_THAT(arrangement.attached, PointNear(1, 1, 0));
    EXPECT_THAT(arrangement.leader_end, PointNear(end.x, end.y, 0));
    if (each.extension == 0) {
      EXPECT_EQ(arrangement.alignment, each.alignment);
      EXPECT_EQ(arrangement.line_alignment, each.alignment == 9 ? 0 : 2);
      // One text height on the screen, along its horizontal.
      const double e = text->GetFont()->GetPixelHeight(view, end) * 96.0 / 72.0 * view.pixel_size;
      EXPECT_THAT(arrangement.extension_end, PointNear(end.x + each.side * e, end.y, 0));
      EXPECT_THAT(arrangement.text_point, PointNear(end.x + each.side * 1.5 * e, end.y, 0));
    }
    root.EraseElement(text);
  }
}

TEST_F(AnnotationDrawing, ALeaderTextDrawsItsLeaderExtensionAndArrowheadThenItsText) {
  CText* text = AddLeaderText({1, 1, 0}, {3, 4, 0});
  text->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  const CText::Arrangement arrangement = text->ArrangeText(view);
  // The order matters to `ElementsAre`: first the leader from the anchor to its end, then the
  // extension from there towards the text.
  EXPECT_THAT(drawer.Lines(), ElementsAre(Segment(arrangement.attached, arrangement.leader_end),
                                          Segment(arrangement.leader_end, arrangement.extension_end)));
  const auto arrows = drawer.OfKind(IAnnotationDrawer::kPolygon);
  ASSERT_THAT(arrows, SizeIs(1));
  EXPECT_THAT(arrows[0][0], PointNear(1, 1, 0));
  // The arrowhead's body runs along the leader.
  EXPECT_TRUE(IsOnSegment(Segment(arrangement.attached, arrangement.leader_end),
                          CPoint3d((arrows[0][1].AsVector() + arrows[0][2].AsVector()) * 0.5)));
  ASSERT_THAT(drawer.texts, SizeIs(1));
  EXPECT_THAT(drawer.text_points[0], PointNear(arrangement.text_point.x, arrangement.text_point.y, 0));
  EXPECT_EQ(drawer.texts[0].alignment, 9);
  EXPECT_TRUE(drawer.texts[0].facing);
  // A model leader is depth tested like the rest of the model.
  EXPECT_EQ(drawer.Count("DepthFunc"), 0);
}

TEST_F(AnnotationDrawing, AScreenLeaderOrAHiddenLeaderIsAlwaysInFrontAndAScreenTextIgnoresDepth) {
  CText* fixed = AddLeaderText({1, 1, 0}, {3, 4, 0}, CText::kScreenLeader);
  fixed->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  // One call puts the leader in front of the model and the other sets the depth test back; a
  // missing second call would let later drawing ignore the model.
  EXPECT_EQ(drawer.Count("DepthFunc"), 2);
  EXPECT_EQ(drawer.calls.back(), (RecordingAnnotationDrawer::Call{"DepthFunc", {513}}));
  drawer.Reset();
  auto* screen = new CText(u"On the screen", 0.25, 0.75);
  root.AddElement(screen);
  screen->SetFont(model.GetTextStyle()->GetScreenFont(), false);
  screen->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  EXPECT_EQ(drawer.Count("SetDepthTest"), 2);
  ASSERT_EQ(drawer.text_points.size(), 1u);
  // A quarter across and three quarters up the 800 by 600 viewport, brought back into the model.
  EXPECT_THAT(drawer.text_points[0], PointNear(200 * view.pixel_size, 450 * view.pixel_size, 0.1));
  EXPECT_THAT(drawer.Lines(), IsEmpty());
}

TEST_F(AnnotationDrawing, AHiddenTextResetsItsStippleAndATextHidingFromOtherViewsIsDashedOrLeftOut) {
  CText* text = AddLeaderText({1, 1, 0}, {3, 4, 0});
  text->SetHidden(true);
  options.SetDrawHidden(true);
  text->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  EXPECT_EQ(drawer.Count("LineStipple"), 2);
  // The text's own hidden flag stipples the leader but leaves the letters solid, as it does for
  // dimensions.
  EXPECT_FALSE(drawer.texts.at(0).dashed);
  text->SetHidden(false);
  // Placed while looking along x, seen now along -z.
  text->SetHideFromOtherViews(true);
  // The view looks along -z, square to the direction kept here, so the text counts as seen from
  // another view: dashed while hidden things are shown, absent when they are not.
  text->SetOriginalViewDirection(CUnitVector3d(1, 0, 0));
  drawer.Reset();
  text->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  ASSERT_THAT(drawer.texts, SizeIs(1));
  EXPECT_TRUE(drawer.texts[0].dashed);
  EXPECT_FALSE(drawer.texts[0].solid);
  options.SetDrawHidden(false);
  drawer.texts.clear();
  text->Draw(view);
  EXPECT_THAT(drawer.texts, IsEmpty());
}

TEST_F(AnnotationDrawing, ALeaderTextShowsOnlyWhileItsAnchorIsInTheViewportAndNotCovered) {
  CText* text = AddLeaderText({1, 1, 0}, {3, 4, 0}, CText::kScreenLeader);
  EXPECT_TRUE(text->IsDisplayed(&view));
  // 800 pixels of 0.01 to the right edge.
  CText* outside = AddLeaderText({9, 1, 0}, {3, 4, 0});
  EXPECT_FALSE(outside->IsDisplayed(&view));
  view.annotation_mode = kAnnotationModeAllTexts;
  EXPECT_TRUE(outside->IsDisplayed(&view));
  view.annotation_mode = 0;
  options.SetDisplayText(false);
  EXPECT_FALSE(text->IsDisplayed(&view));
  options.SetDisplayText(true);
  // Covered: a free anchor has nothing to be covered by, one on a vertex has.
  view.reads_depth = true;
  // A stored depth of -1 lies in front of the anchor and one of 0 does not. Only an anchor on an
  // entity is compared with it, so the text shows while its anchor is a free point and vanishes
  // once it names the vertex.
  view.stored_depth = -1.0;
  EXPECT_TRUE(text->IsDisplayed(&view));
  auto* vertex = new CVertex({1, 1, 0});
  root.AddElement(new CEdge(vertex, new CVertex({2, 1, 0}), false));
  text->SetAnchor(AnnotationAnchor::FromVertex(vertex), CText::kScreenLeader);
  EXPECT_FALSE(text->IsDisplayed(&view));
  view.stored_depth = 0.0;
  EXPECT_TRUE(text->IsDisplayed(&view));
}

TEST_F(AnnotationDrawing, AScreenLeaderOnAFaceShowsFromTheSideItWasPlacedOn) {
  CFace* face = Sketch(root).Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  auto* text = new CText(u"Face", CText::kScreenLeader, AnnotationAnchor::FromFacePoint(face, {1, 1, 0}),
                         CVector3d(0.5, 0.5, 0), true);
  root.AddElement(text);
  text->SetFont(model.GetTextStyle()->GetLeaderFont(), false);
  EXPECT_TRUE(text->IsDisplayed(&view));
  CViewDefinition below(CPoint3d(1, 1, -100), CPoint3d(1, 1, 0), CVector3d(0, 1, 0));
  // The camera is new and starts without the fixture's viewport size, on which the check of the
  // anchor's place in the viewport depends.
  below.ResizeViewport(800, 600);
  view.camera = &below;
  EXPECT_FALSE(text->IsDisplayed(&view));
  // Reversing the face turns the text's side with it: it still shows from above only.
  face->FlipPlane();
  // Flipping the plane alone does not tell the text. The event turns the side that it stores, and
  // the two reversals cancel out: a normal along +z with the side true becomes one along -z with
  // the side false, which is still the upper side.
  face->NotifyReferrers(ReferenceEvent::kReversed);
  EXPECT_FALSE(text->GetFaceSide());
  EXPECT_FALSE(text->IsDisplayed(&view));
  view.camera = &camera;
  EXPECT_TRUE(text->IsDisplayed(&view));
}

// Picking

TEST_F(AnnotationDrawing, PicksFindTheLinesAndTextsOfDimensionsAndTexts) {
  QuadPickHelper pick;
  pick.view = &view;
  CDimensionLinear* linear = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  CDimensionRadial* radius = AddRadial(12, 1.5, false);
  CText* text = AddLeaderText({1, 1, 0}, {3, 4, 0});
  struct Case {
    const char* name;
    CDrawingElement* element;
    double x;
    double y;
    bool hit;
  };
  // The leader runs from (1, 1) by (3, 4), so (2.5, 3) is its middle. The radius draws nothing
  // inside its circle: its lines begin at x = 12, so (6, 0) misses.
  const Case cases[] = {
      {"the dimension line", linear, 2, 2, true},   {"an extension line", linear, 10, 1, true},
      {"the text on the line", linear, 5, 2, true}, {"beside the dimension", linear, 5, 5, false},
      {"the radius's leader", radius, 15, 0, true}, {"within the circle", radius, 6, 0, false},
      {"the text's leader", text, 2.5, 3, true},    {"beside the leader", text, 3, 1, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    pick.SetPointPick(each.x, each.y, 0.05);
    EXPECT_EQ((each.element->Pick(pick) & kPickHit) != 0, each.hit);
    EXPECT_TRUE(pick.IsBalanced());
    EXPECT_TRUE(view.IsBalanced());
  }
  // A window must hold every point and the text.
  pick.SetWindowPick(PickMode::kWindow, -1, -1, 11, 3);
  EXPECT_NE(linear->Pick(pick) & kPickHit, 0u);
  pick.SetWindowPick(PickMode::kWindow, -1, -1, 9, 3);
  EXPECT_EQ(linear->Pick(pick) & kPickHit, 0u);
  pick.SetWindowPick(PickMode::kCrossing, 4, 1, 6, 3);
  EXPECT_NE(linear->Pick(pick) & kPickHit, 0u);
  // Screen texts stay out of picks in mode 4.
  auto* screen = new CText(u"On the screen", 0.25, 0.75);
  root.AddElement(screen);
  screen->SetFont(model.GetTextStyle()->GetScreenFont(), false);
  pick.SetPointPick(2, 4.5, 0.05);
  view.annotation_mode = kAnnotationModeAllTexts;
  EXPECT_EQ(screen->Pick(pick), 0);
  EXPECT_TRUE(pick.quadrilaterals.empty() || view.IsBalanced());
}

TEST_F(AnnotationDrawing, ASectionPlaneThatCutsAwayAMeasuredPointHidesTheDimensionAndItsPicksGiveTwo) {
  auto* section = new CSectionPlane();
  // The plane keeps the side where -x + 5 is not negative, so x up to 5. The first dimension's
  // points at 0 and 4 are kept; the second's point at 10 gives -5 and is cut away.
  section->SetPlane(CPlane3d(CVector3d(-1, 0, 0), 5));
  root.AddElement(section);
  CSectionPlaneStack stack;
  stack.PushLevel(section);
  view.section_plane_stack = &stack;
  CDimensionLinear* kept = AddLinear({0, 0, 0}, {4, 0, 0}, 2);
  CDimensionLinear* cut = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  kept->Draw(view);
  EXPECT_THAT(drawer.texts, SizeIs(1));
  cut->Draw(view);
  // Still the one text of the first drawing: a single measured point on the cut side hides the
  // whole dimension, although half of it lies on the kept side.
  EXPECT_THAT(drawer.texts, SizeIs(1));
  EXPECT_TRUE(LeftAsFound());
  QuadPickHelper pick;
  pick.view = &view;
  // The pick helper has a section stack of its own and does not take the view's, so both have to
  // be set.
  pick.section_stack = &stack;
  // (2, 2) lies on both dimension lines and on the kept side. The cut dimension is therefore
  // refused for its far point, not for the place that was picked.
  pick.SetPointPick(2, 2, 0.05);
  EXPECT_EQ(cut->Pick(pick), 2);
  EXPECT_NE(kept->Pick(pick) & kPickHit, 0);
  // A leader text whose anchor is cut away is not drawn.
  CText* text = AddLeaderText({6, 1, 0}, {-3, 1, 0});
  text->Draw(view);
  EXPECT_THAT(drawer.texts, SizeIs(1));
}

TEST_F(AnnotationDrawing, ADimensionPlaneSeenEdgeOnIsNotDisplayedAndDistanceRangesMeetThePlaneOrTheLeader) {
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  EXPECT_TRUE(dimension->IsDisplayed(&view));
  dimension->SetNormal(CUnitVector3d(0, 1, 0));
  // The eye lies in the plane y = 0 through the dimension's points.
  EXPECT_FALSE(dimension->IsDisplayed(&view));
  dimension->SetNormal(CUnitVector3d(0, 0, 1));
  options.SetDisplayDims(false);
  EXPECT_FALSE(dimension->IsDisplayed(&view));
  QuadPickHelper pick;
  pick.SetPointPick(3, 3, 0.05);
  double nearest = 0;
  double farthest = 0;
  // The range does not depend on whether dimensions are displayed, which was just switched off.
  // The ray meets the dimension's plane at (3, 3, 0), and that single place is both nearest and
  // farthest.
  ASSERT_TRUE(dimension->GetDistanceRange(pick, nearest, farthest));
  EXPECT_DOUBLE_EQ(nearest, pick.ray_point.DistanceTo({3, 3, 0}));
  EXPECT_DOUBLE_EQ(farthest, nearest);
  // A leader text's range is at the leader's nearest point; a screen text has none.
  pick.view = &view;
  CText* text = AddLeaderText({1, 1, 0}, {3, 0, 0});
  ASSERT_TRUE(text->GetDistanceRange(pick, nearest, farthest));
  // The leader runs from (1, 1) to (4, 1), and its point nearest to the ray at (3, 3) is (3, 1).
  EXPECT_DOUBLE_EQ(nearest, pick.ray_point.DistanceTo({3, 1, 0}));
  auto* screen = new CText(u"On the screen", 0.5, 0.5);
  root.AddElement(screen);
  // The call succeeds for a screen text as well, so a caller has to read -1 as having no distance
  // in the model.
  ASSERT_TRUE(screen->GetDistanceRange(pick, nearest, farthest));
  EXPECT_EQ(nearest, -1);
  EXPECT_EQ(farthest, -1);
}

// Text caches

/// A cache that draws nothing, answers that it is broken, and counts its releases where it is told, since an erased
/// owner may delete it.
class BrokenCache : public CGLFontOutlineCache {
 public:
  explicit BrokenCache(std::shared_ptr<int> released) : released_(std::move(released)) {}
  bool IsValid() const override { return false; }
  void Release(IDrawingHelper* helper) override {
    // Counts first and then lets the base class do its own release.
    ++*released_;
    CGLFontOutlineCache::Release(helper);
  }

 private:
  // Shared with the drawer, so the count can still be read after the owner of the cache, and the
  // cache with it, is gone.
  std::shared_ptr<int> released_;
};

/// Gives each owner a broken cache.
class BreakingDrawer : public PlacingDrawer {
 public:
  using PlacingDrawer::PlacingDrawer;
  void PrepareTextCache(std::unique_ptr<IGLTextCache>& cache, CBxFont* /*font*/, bool /*outline*/) override {
    // Makes a cache only where there is none: an owner drawn a second time keeps the one it has,
    // and the count of releases stays tied to it.
    if (!cache) cache = std::make_unique<BrokenCache>(released);
  }
  std::shared_ptr<int> released = std::make_shared<int>(0);
};

TEST_F(AnnotationDrawing, TheTextCacheIsMadeAtTheFirstDrawReleasedWithTheCachesAndNotCopied) {
  BreakingDrawer breaking(view);
  view.drawer = &breaking;
  CDimensionLinear* dimension = AddLinear({0, 0, 0}, {10, 0, 0}, 2);
  CText* text = AddLeaderText({1, 1, 0}, {3, 4, 0});
  EXPECT_EQ(dimension->GetTextCache(), nullptr);
  // Without a cache there is nothing to find fault with. The same check fails after the first
  // draw, because the cache then answers that it is not valid.
  EXPECT_EQ(CheckEntity(dimension).result, Validity::kValid);
  dimension->Draw(view);
  text->Draw(view);
  ASSERT_NE(dimension->GetTextCache(), nullptr);
  ASSERT_NE(text->GetTextCache(), nullptr);
  const CheckOutcome dimension_check = CheckEntity(dimension);
  EXPECT_EQ(dimension_check.result, Validity::kInvalid);
  EXPECT_THAT(dimension_check.report, testing::HasSubstr("The image cache for"));
  EXPECT_EQ(CheckEntity(text).result, Validity::kInvalid);
  // The count so far is taken as the starting point, since drawing itself may already have
  // released a cache.
  const int released = *breaking.released;
  dimension->InvalidateCaches(&view.helper);
  EXPECT_EQ(*breaking.released, released + 1);
  EXPECT_EQ(dimension->Clone()->IsKindOf(&CDimensionLinear::kClass), true);
  // A clone starts without a cache. The pointer is owned by a single element, so two elements must
  // not end up with the same one.
  EXPECT_EQ(static_cast<CDimension&>(*dimension->Clone()).GetTextCache(), nullptr);
  EXPECT_EQ(static_cast<CText&>(*text->Clone()).GetTextCache(), nullptr);
  root.EraseElement(dimension);
  // Erasing releases at least once more after the release by `InvalidateCaches`; the exact number
  // is left open.
  EXPECT_GE(*breaking.released, released + 2);
}

TEST_F(AnnotationDrawing, ThroughTheFontsOwnDrawingEveryTextLeavesTheViewAndItsHelperAsItFoundThem) {
  // The texts now go on to the font, which draws them through the view's helper, so its state has
  // to be restored as well.
  drawer.forward_texts = true;
  AddLinear({0, 0, 0}, {10, 0, 0}, 2)->Draw(view);
  AddRadial(12, 1.5, false)->Draw(view);
  AddLeaderText({1, 1, 0}, {3, 4, 0})->Draw(view);
  EXPECT_TRUE(LeftAsFound());
  // Makes sure that the font drew something; otherwise the balance above would hold just because
  // nothing had happened.
  EXPECT_GT(view.helper.log.Count("Begin"), 0u);
}

}  // namespace
