/*
 * Checks how glyph curves become a list of outline commands, how that outline is flattened into
 * points, and how lines of text are stacked and aligned. The outlines come from a glyph made by
 * hand, from direct path commands or from built text. RecordingDrawer gathers what Draw sends, one
 * list per contour.
 */
#include <gmock/gmock.h>

#include "model/annotations/bx_font_outline_pc.h"
#include "model/annotations/gl_font_request.h"

namespace {

using platform::TextAlignment;
using Point = CBxFontOutline::Point;

struct RecordingDrawer : CBxFontOutline::IDrawer {
  void BeginContour(const Point& point) override { contours.push_back({point}); }
  void AddPoint(const Point& point) override { contours.back().push_back(point); }
  void EndContour(const Point& point) override { AddPoint(point); }

  std::vector<std::vector<Point>> contours;
};

CBxFontOutlinePC OutlineOf(const char16_t* text, TextAlignment alignment = TextAlignment::kLeft) {
  CBxFontOutlinePC outline;
  EXPECT_TRUE(outline.Build(text, alignment, GLFontSpec(u"Arial", false, false, 72)));
  return outline;
}

TEST(FontOutline, ASplineBecomesCubicsThatMeetBetweenItsControlPoints) {
  constexpr int32_t kSix = 6 * platform::FixedPoint::kOne;
  const platform::GlyphCurve spline{platform::GlyphCurve::Kind::kQuadraticSpline, {{0, kSix}, {kSix, kSix}, {kSix, 0}}};
  CBxFontOutlinePC outline;
  ASSERT_TRUE(outline.AddGlyph({{{{0, 0}, {spline}}}}, {10, 0}));
  ASSERT_EQ(outline.GetCommandCount(), 4);
  Point points[3];
  EXPECT_EQ(outline.GetCommand(1, points), CBxFontOutline::Command::kCubicTo);
  // The first piece is a quadratic from (0, 0) by (0, 6) to (3, 6), halfway to the next control
  // point. As a cubic its handles lie two thirds of the way to (0, 6), at (0, 4) and (1, 6); the
  // glyph's offset adds 10 to x.
  EXPECT_THAT(points, testing::ElementsAre(Point(10, 4), Point(11, 6), Point(13, 6)));
  EXPECT_EQ(outline.GetCommand(4, nullptr), CBxFontOutline::Command::kClose);
}

TEST(FontOutline, FlatCurvesGiveOnePointAndTheFirstPointComesOnlyAtTheEnd) {
  CBxFontOutlinePC outline;
  outline.MoveTo({0, 0});
  outline.CubicTo({1, 0}, {2, 0}, {8, 0});
  // This curve starts at (8, 0), and its middle is (3 * 4 + 3 * 4) / 8 = 3 high at x 4, the one
  // point needed between its ends.
  outline.CubicTo({8, 4}, {0, 4}, {0, 0});
  outline.CloseContour();
  RecordingDrawer drawer;
  outline.Draw(&drawer, 2.0);
  EXPECT_THAT(drawer.contours.at(0), testing::ElementsAre(Point(0, 0), Point(8, 0), Point(4, 3), Point(0, 0)));
}

TEST(FontOutline, LinesStackFromZeroAndAlignByTheirWidths) {
  const double spare = OutlineOf(u"HHHH").GetBounds().GetWidth() - OutlineOf(u"HH").GetBounds().GetWidth();
  const auto first_point = [](TextAlignment alignment) {
    Point point;
    OutlineOf(u"HH\nHHHH", alignment).GetCommand(0, &point);
    return point;
  };
  const Point left = first_point(TextAlignment::kLeft);
  EXPECT_GT(left.y, 90);
  // The first line is shorter by spare, so right alignment moves it by all of that and centring by
  // half.
  EXPECT_EQ(first_point(TextAlignment::kRight), Point(left.x + spare, left.y));
  EXPECT_EQ(first_point(TextAlignment::kCenter), Point(left.x + spare / 2, left.y));
  EXPECT_EQ(OutlineOf(u"H\ng").GetBounds().y.min, 0);
  EXPECT_TRUE(OutlineOf(u"H\r\ng").IsEqual(OutlineOf(u"H\ng"), 0));
  EXPECT_EQ(OutlineOf(u"H H").GetCommandCount(), OutlineOf(u"HH").GetCommandCount());

  CBxFontOutlinePC scaled;
  ASSERT_TRUE(scaled.BuildAtHeight(u"H", TextAlignment::kLeft, GLFontSpec(), 10));
  // An H fills only part of the height of 10.
  EXPECT_NEAR(scaled.GetBounds().GetHeight(), 8.5, 2);
}

}  // namespace
