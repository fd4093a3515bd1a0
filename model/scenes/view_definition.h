#pragma once

#include <cstdint>

#include "model/scenes/camera.h"
#include "quillo/geometry/vector3d.h"

/// What a drawing surface shows: its camera, its near distance, the directions of its two screen axes in the model, and
/// the viewport's size in pixels.
class CViewDefinition {
 public:
  CCamera& GetCamera() { return camera_; }
  const CCamera& GetCamera() const { return camera_; }
  double GetNearDistance() const { return near_distance_; }
  void SetNearDistance(double distance) { near_distance_ = distance; }
  const CVector3d& GetScreenXAxis() const { return screen_x_axis_; }
  const CVector3d& GetScreenYAxis() const { return screen_y_axis_; }
  void SetScreenAxes(const CVector3d& x_axis, const CVector3d& y_axis) {
    screen_x_axis_ = x_axis;
    screen_y_axis_ = y_axis;
  }
  int32_t GetViewportWidth() const { return viewport_width_; }
  int32_t GetViewportHeight() const { return viewport_height_; }
  void SetViewportSize(int32_t width, int32_t height) {
    viewport_width_ = width;
    viewport_height_ = height;
  }

 private:
  CCamera camera_;
  double near_distance_ = 1.0;
  CVector3d screen_x_axis_{1, 0, 0};
  CVector3d screen_y_axis_{0, 1, 0};
  int32_t viewport_width_ = 0;
  int32_t viewport_height_ = 0;
};
