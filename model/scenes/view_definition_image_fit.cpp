/*
 * Compares width over height with the image aspect and recomputes only the side in excess, so the
 * result fits inside the old viewport.
 */
#include <algorithm>
#include <cmath>

#include "model/scenes/view_definition.h"
#include "quillo/utils/to_integer.h"

double CViewDefinition::FitViewportToImageAspect() {
  const double image_aspect = camera_.GetImageAspectRatio();
  int32_t width = viewport_.width;
  int32_t height = viewport_.height;
  if (image_aspect > 0 && width > 0 && height > 0) {
    const double viewport_aspect = static_cast<double>(width) / height;
    if (image_aspect > viewport_aspect) {
      // With an image aspect of 2, an 800 by 600 viewport becomes 800 by 400.
      height = std::max(1, utils::ToInt32(std::round(width / image_aspect)));
    } else if (image_aspect < viewport_aspect) {
      width = std::max(1, utils::ToInt32(std::round(height * image_aspect)));
    }
  }
  return ResizeViewport(width, height);
}
