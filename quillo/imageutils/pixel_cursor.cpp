/*
 * Places a cursor on a run of pixels, either borrowed or allocated here and filled with zeros, and
 * moves it by pixel index.
 */
#include "quillo/imageutils/pixel_cursor.h"

#include <new>

namespace quillo::imageutils {

bool PixelRGB::Attach(uint8_t* pixels, int32_t count) {
  owned_.reset();
  current_ = start_ = count >= 1 ? pixels : nullptr;
  count_ = start_ ? count : 0;
  return start_ != nullptr;
}

bool PixelRGB::Allocate(int32_t count) {
  uint8_t* run = count >= 1 ? new (std::nothrow) uint8_t[static_cast<size_t>(count) * GetBytesPerPixel()]() : nullptr;
  const bool attached = Attach(run, count);
  // Comes after Attach, which frees whatever run was owned before.
  owned_.reset(run);
  return attached;
}

bool PixelRGB::SeekTo(int32_t index) {
  if (index < 0 || !start_) return false;
  current_ = start_ + static_cast<size_t>(index) * GetBytesPerPixel();
  return true;
}

}  // namespace quillo::imageutils
