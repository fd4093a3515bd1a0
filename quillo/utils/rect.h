#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "quillo/utils/to_integer.h"

namespace quillo::utils {

struct FloatRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

/// Fills the rectangle and returns it.
inline platform::Rect& MakeRect(platform::Rect& rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return rect = {.left = left, .top = top, .right = right, .bottom = bottom};
}

/// All four edges count as inside.
inline bool PointInRect(const platform::Rect& rect, int32_t x, int32_t y) {
  return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

/// `y` becomes the bottom edge, so FloatRectToRect() is not the inverse of this.
inline FloatRect RectToFloatRect(const platform::Rect& rect) {
  return {static_cast<float>(rect.left), static_cast<float>(rect.bottom),
          static_cast<float>(int64_t{rect.right} - rect.left), static_cast<float>(int64_t{rect.bottom} - rect.top)};
}

/// `y` is taken as the top edge. Each of the four numbers is truncated by itself.
inline platform::Rect FloatRectToRect(const FloatRect& rect) {
  const int32_t left = ToInt32(rect.x);
  const int32_t top = ToInt32(rect.y);
  return {.left = left,
          .top = top,
          .right = static_cast<int32_t>(int64_t{left} + ToInt32(rect.width)),
          .bottom = static_cast<int32_t>(int64_t{top} + ToInt32(rect.height))};
}

}  // namespace quillo::utils
