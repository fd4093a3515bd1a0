#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/font.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/point2d.h"

class GLFontSpec;
class quillo_ustring;

/// A text as closed contours of lines and cubic curves, with y up.
class CBxFontOutline {
 public:
  using Point = quillo::geometry::CPoint2d;

  enum class Command : int32_t { kMoveTo, kLineTo, kCubicTo, kClose };

  /// Receives the contours with their curves flattened.
  class IDrawer {
   public:
    virtual ~IDrawer() = default;
    virtual void BeginContour(const Point& point) = 0;
    virtual void AddPoint(const Point& point) = 0;
    /// The point is the contour's first.
    virtual void EndContour(const Point& point) = 0;
  };

  /// These two add to the outline. The first makes the font's ascent `height`; the second counts in pixels.
  virtual bool BuildAtHeight(const quillo_ustring& text, platform::TextAlignment alignment, const GLFontSpec& spec,
                             double height) = 0;
  virtual bool Build(const quillo_ustring& text, platform::TextAlignment alignment, const GLFontSpec& spec) = 0;
  virtual ~CBxFontOutline() = default;

  void Clear();
  void MoveTo(const Point& point);
  void LineTo(const Point& point);
  void CubicTo(const Point& first_control, const Point& second_control, const Point& end);
  /// Nothing happens before the first contour has begun.
  void CloseContour();
  void Scale(double factor);

  /// Includes the curves' control points.
  quillo::geometry::CBoundingBox2d GetBounds() const { return GetBoundsOf(points_); }
  int32_t GetCommandCount() const { return static_cast<int32_t>(steps_.size()); }
  /// `points`, unless null, receives three points for a curve, else one. A bad index gives kClose and a zero point.
  Command GetCommand(int32_t index, Point* points) const;
  bool IsEqual(const CBxFontOutline& other, double tolerance) const;

  /// Curves are flattened to within the tolerance.
  void Draw(IDrawer* drawer, double tolerance) const;

 protected:
  static quillo::geometry::CBoundingBox2d GetBoundsOf(std::span<const Point> points);
  std::span<Point> GetPoints() { return points_; }

 private:
  static constexpr int32_t kNoContour = -1;

  struct Step {
    Command command;
    int32_t first_point;

    bool operator==(const Step&) const = default;
  };

  void Append(Command command, std::initializer_list<Point> points);

  std::vector<Point> points_;
  std::vector<Step> steps_;
  int32_t contour_start_ = kNoContour;
};

/// Draws contours as lines into a device context, whose y runs down.
class CBxFontOutlineDrawerDC : public CBxFontOutline::IDrawer {
 public:
  explicit CBxFontOutlineDrawerDC(platform::DeviceContext& context) : context_(context) {}

  void BeginContour(const CBxFontOutline::Point& point) override;
  void AddPoint(const CBxFontOutline::Point& point) override;
  void EndContour(const CBxFontOutline::Point& point) override { AddPoint(point); }

 private:
  platform::DeviceContext& context_;
};
