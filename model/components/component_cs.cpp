/*
 * Sets up the drawing settings of component axes and returns them to their defaults.
 */
#include "model/components/component_cs.h"

CComponentCS::CComponentCS(int32_t size, bool glued_marker, bool depth_tested, bool thick_lines,
                           double thickness_factor)
    : size_(size),
      glued_marker_(glued_marker),
      depth_tested_(depth_tested),
      thick_lines_(thick_lines),
      thickness_factor_(thickness_factor) {}

// Size 0 makes Draw() return at once until SetSize() gives at least 1. The opening box is kept.
void CComponentCS::ResetSettings() {
  size_ = 0;
  glued_marker_ = false;
  depth_tested_ = true;
  thick_lines_ = false;
  thickness_factor_ = kDefaultThicknessFactor;
  draw_opening_ = false;
}
