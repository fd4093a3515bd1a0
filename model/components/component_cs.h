#pragma once

#include <cstdint>

#include "model/components/tavik_cs.h"
#include "quillo/geometry/bounding_box3d.h"

/// Axes drawn for a component: the model's component axes, and the short-lived axes of selected or edited instances
/// and of definitions. They are never saved: they answer as drawing axes and clone to plain ones.
class CComponentCS : public CTavikCS {
 public:
  static constexpr double kDefaultThicknessFactor = 1.0 / 15;

  /// No opening is drawn, and the opening box is empty.
  CComponentCS(int32_t size, bool glued_marker, bool depth_tested, bool thick_lines, double thickness_factor);

  /// Short axes of `size` pixels in red, green and blue, or with the glued marker a blue cross in place of the Z axis;
  /// nothing below 1 pixel nor in the pick pass.
  void Draw(ITavikView& view) override;
  /// Shades the opening box, with the origin, in the X-Y plane of the axes; the axes' frame must be on the view.
  void DrawOpening(ITavikView& view) const;

  /// The settings of the model's component axes; origin and axes stay.
  void ResetSettings();

  /// In pixels; below 1 nothing is drawn.
  int32_t GetSize() const { return size_; }
  void SetSize(int32_t size) { size_ = size; }
  /// A cross in the X-Y plane in place of the Z axis, and the opening may be shaded.
  bool HasGluedMarker() const { return glued_marker_; }
  void SetGluedMarker(bool on) { glued_marker_ = on; }
  /// Without the depth test the axes lie on top of everything.
  bool IsDepthTested() const { return depth_tested_; }
  void SetDepthTested(bool on) { depth_tested_ = on; }
  bool HasThickLines() const { return thick_lines_; }
  void SetThickLines(bool on) { thick_lines_ = on; }
  /// Half the width of a thick axis, as a fraction of its length.
  double GetThicknessFactor() const { return thickness_factor_; }
  void SetThicknessFactor(double factor) { thickness_factor_ = factor; }
  bool DrawsOpening() const { return draw_opening_; }
  void SetDrawOpening(bool on) { draw_opening_ = on; }
  /// In axes coordinates.
  const CBoundingBox3d& GetOpeningBox() const { return opening_box_; }
  void SetOpeningBox(const CBoundingBox3d& box) { opening_box_ = box; }

 private:
  /// A line, or with thick lines a quad of the line's width that faces `toward`, in the axes' coordinates.
  void DrawAxisSegment(ITavikView& view, const CPoint3d& start, const CPoint3d& end, CColor color,
                       const CVector3d& toward) const;

  int32_t size_;
  bool glued_marker_;
  bool depth_tested_;
  bool thick_lines_;
  double thickness_factor_;
  bool draw_opening_ = false;
  CBoundingBox3d opening_box_;
};
