/*
 * Keeps a text's contours as steps, each a command with the index of its first point in one shared
 * list, and replays them to a drawer with the curves flattened into lines. A contour is built by
 * MoveTo, then lines and curves, then CloseContour. Since steps hold indices and not coordinates,
 * points can be scaled or shifted later without touching the steps.
 */
#include "model/annotations/bx_font_outline.h"

#include <algorithm>
#include <cmath>

#include "quillo/geometry/bezier3d.h"
#include "quillo/utils/to_integer.h"

namespace {

using quillo::geometry::CPoint3d;
using Point = CBxFontOutline::Point;

CPoint3d InSpace(const Point& point) { return {point.x, point.y, 0.0}; }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t ToPixel(double coordinate) { return quillo::utils::ToInt32(std::round(coordinate)); }

/// Passes a curve's points to a drawer, but none twice in a row, and not the contour's first, which its end brings.
class CBezier3dDraw : public quillo::geometry::IBezier3dDraw {
 public:
  CBezier3dDraw(CBxFontOutline::IDrawer& drawer, const Point& first, const Point& last)
      : drawer_(drawer), first_(first), last_(last) {}

  bool AddPoint(const CPoint3d& point) override {
    const Point flat(point.x, point.y);
    if (flat == first_ || flat == last_) return true;
    last_ = flat;
    drawer_.AddPoint(flat);
    return true;
  }

 private:
  CBxFontOutline::IDrawer& drawer_;
  Point first_;
  Point last_;
};

}  // namespace

void CBxFontOutline::Clear() {
  points_.clear();
  steps_.clear();
  // Without this, a later CloseContour would refer to a point that is gone.
  contour_start_ = kNoContour;
}

void CBxFontOutline::Append(Command command, std::initializer_list<Point> points) {
  // Read before the points go in: with 4 points stored, a curve's step gets 4 and the step after
  // it 7.
  const auto first_point = static_cast<int32_t>(points_.size());
  points_.insert(points_.end(), points);
  steps_.push_back({command, first_point});
}

void CBxFontOutline::MoveTo(const Point& point) {
  Append(Command::kMoveTo, {point});
  contour_start_ = steps_.back().first_point;
}

void CBxFontOutline::LineTo(const Point& point) { Append(Command::kLineTo, {point}); }

void CBxFontOutline::CubicTo(const Point& first_control, const Point& second_control, const Point& end) {
  Append(Command::kCubicTo, {first_control, second_control, end});
}

void CBxFontOutline::CloseContour() {
  // Adds no point; the step refers back to the contour's first one.
  if (contour_start_ != kNoContour) steps_.push_back({Command::kClose, contour_start_});
}

void CBxFontOutline::Scale(double factor) {
  for (Point& point : points_) point.Set(point.x * factor, point.y * factor);
}

quillo::geometry::CBoundingBox2d CBxFontOutline::GetBoundsOf(std::span<const Point> points) {
  quillo::geometry::CBoundingBox2d bounds;
  for (const Point& point : points) bounds.Add(point);
  return bounds;
}

CBxFontOutline::Command CBxFontOutline::GetCommand(int32_t index, Point* points) const {
  if (index < 0 || index >= GetCommandCount()) {
    if (points) *points = Point();
    return Command::kClose;
  }
  const Step& step = steps_[index];
  // The receiver needs room for three points unless it knows that the step is no curve. For kClose
  // it gets the contour's first point.
  if (points) std::copy_n(&points_[step.first_point], step.command == Command::kCubicTo ? 3 : 1, points);
  return step.command;
}

bool CBxFontOutline::IsEqual(const CBxFontOutline& other, double tolerance) const {
  const auto is_near = [tolerance](const Point& a, const Point& b) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
  };
  // The tolerance covers coordinates alone. The same shape built from other commands counts as
  // different.
  return steps_ == other.steps_ &&
         std::equal(points_.begin(), points_.end(), other.points_.begin(), other.points_.end(), is_near);
}

void CBxFontOutline::Draw(IDrawer* drawer, double tolerance) const {
  if (!drawer) return;
  Point first;
  Point last;
  for (const Step& step : steps_) {
    const Point* points = &points_[step.first_point];
    switch (step.command) {
      case Command::kMoveTo:
        first = last = points[0];
        drawer->BeginContour(first);
        break;
      case Command::kLineTo:
        last = points[0];
        drawer->AddPoint(last);
        break;
      case Command::kCubicTo: {
        // A curve's step holds two controls and the end, so its start is the point where the step
        // before it ended.
        CBezier3dDraw receiver(*drawer, first, last);
        quillo::geometry::CBezier3d(InSpace(last), InSpace(points[0]), InSpace(points[1]), InSpace(points[2]))
            .Flatten(receiver, tolerance);
        // Taken from the stored end, as the receiver drops a point equal to the contour's first.
        last = points[2];
        break;
      }
      case Command::kClose:
        drawer->EndContour(first);
        break;
    }
  }
}

// Negating y turns the outline's upward axis into the device's downward one: a y of 12.4 becomes
// -12.
void CBxFontOutlineDrawerDC::BeginContour(const Point& point) { context_.MoveTo(ToPixel(point.x), ToPixel(-point.y)); }

void CBxFontOutlineDrawerDC::AddPoint(const Point& point) { context_.LineTo(ToPixel(point.x), ToPixel(-point.y)); }
