#include "model/materials/texture_upload.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>

#include "model/annotations/drawing_helper.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kDefaultMaxTextureSize = 1024;
constexpr int32_t kLargestQueriedSize = 4096;
/// A side below this is halved no further.
constexpr int32_t kSmallestHalvedSide = 4;

bool IsPowerOfTwo(int32_t side) { return side > 0 && std::has_single_bit(static_cast<uint32_t>(side)); }

int32_t NextPowerOfTwo(int32_t side) {
  if (side <= 1) return 1;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(side)));
}

int32_t Halved(int32_t side) { return std::max(1, side / 2); }

}  // namespace

void SetMaxTextureSize(int32_t setting) {
  if (setting != -1 && setting != 0 && !(setting >= 2 && IsPowerOfTwo(setting))) return;
  texture_upload_detail::max_texture_size_setting = setting;
  quillo::utils::PostNotification(kMaxTextureSizeChanged);
}

void SetTextureHalvingLimit(int32_t limit) {
  if (limit >= -1) texture_upload_detail::texture_halving_limit = limit;
}

int32_t GetMaxTextureSize() {
  const int32_t setting = GetMaxTextureSizeSetting();
  if (setting == -1) return kDefaultMaxTextureSize;
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint queried = -1;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &queried);
  // Without a context the query does nothing, and the size that is always there stands in for it.
  const bool answered = glGetError() == GL_NO_ERROR && queried > 0;
  const int32_t size = answered ? std::clamp(static_cast<int32_t>(queried), kDefaultMaxTextureSize, kLargestQueriedSize)
                                : kDefaultMaxTextureSize;
  return setting != 0 && setting < size ? setting : size;
}

bool RoundTextureSizeToPowerOfTwo(int32_t& width, int32_t& height) {
  const int32_t old_width = width;
  const int32_t old_height = height;
  if (!IsPowerOfTwo(width)) width = NextPowerOfTwo(width);
  if (!IsPowerOfTwo(height)) height = NextPowerOfTwo(height);
  const int32_t max_size = GetMaxTextureSize();
  while (max_size < width || max_size < height) {
    const bool last = width < kSmallestHalvedSide || height < kSmallestHalvedSide;
    width = Halved(width);
    height = Halved(height);
    if (last) break;
  }
  const int32_t limit = texture_upload_detail::texture_halving_limit;
  if (limit == 0 || (limit > 0 && (limit < width || limit < height))) {
    width = Halved(width);
    height = Halved(height);
  }
  return width != old_width || height != old_height;
}

bool NeedsTextureResize(const quillo::imageutils::ImageRep& image) {
  int32_t width = image.GetWidth();
  int32_t height = image.GetHeight();
  return RoundTextureSizeToPowerOfTwo(width, height);
}

bool FitImageToTextureLimits(quillo::imageutils::ImageRep& image) {
  int32_t width = image.GetWidth();
  int32_t height = image.GetHeight();
  if (!RoundTextureSizeToPowerOfTwo(width, height)) return true;
  return image.Resample(width, height);
}

void GLTextureSlot::Release(IDrawingHelper* helper) {
  if (id_ == 0) return;
  if (!helper) {
    stale_ = true;
    return;
  }
  helper->DeleteTexture(id_);
  Set(0);
}
