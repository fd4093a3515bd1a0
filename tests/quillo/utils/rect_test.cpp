/*
 * Checks which points count as inside a rectangle and how it converts to the float form and back.
 */
#include "quillo/utils/rect.h"

#include <gtest/gtest.h>

namespace quillo::utils {
namespace {

TEST(Rect, EdgesAreInsideAndTheFloatFormStartsAtTheBottom) {
  platform::Rect rect;
  MakeRect(rect, 1, 2, 4, 7);
  EXPECT_TRUE(PointInRect(rect, 1, 2) && PointInRect(rect, 4, 7));
  EXPECT_FALSE(PointInRect(rect, 5, 7));
  // The float form starts at y 7 with height 5, so converting back gives 7 to 12, not 2 to 7.
  EXPECT_EQ(FloatRectToRect(RectToFloatRect(rect)), (platform::Rect{1, 7, 4, 12}));
}

}  // namespace
}  // namespace quillo::utils
