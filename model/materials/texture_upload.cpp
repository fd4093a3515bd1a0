/*
 * Turns a decoded image into an OpenGL texture whose sides suit the graphics library. Two
 * process-wide settings feed the size rounding, which works on plain numbers; the resize test and
 * the resampling both go through it and so agree on the target size. The upload runs that test
 * first, changes pixels only in a private copy, and leaves the new texture bound. The size query,
 * the upload and the deletion need a current GL context.
 */
#include "model/materials/texture_upload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "model/annotations/drawing_helper.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kDefaultMaxTextureSize = 1024;
constexpr int32_t kLargestQueriedSize = 4096;
/// A side below this is halved no further.
constexpr int32_t kSmallestHalvedSide = 4;

bool IsPowerOfTwo(int32_t side) { return side > 0 && std::has_single_bit(static_cast<uint32_t>(side)); }

// Sides of 1 or less are dealt with first, since the unsigned cast would make a negative one huge;
// 5 gives 8, and 8 stays 8.
int32_t NextPowerOfTwo(int32_t side) {
  if (side <= 1) return 1;
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(side)));
}

int32_t Halved(int32_t side) { return std::max(1, side / 2); }

}  // namespace

// 1 is a power of two yet is refused. The notification follows the store, so an observer that asks
// for the limit gets the new one.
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
  // Errors left by earlier calls are drained first, so that the check after the query tells of the
  // query alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint queried = -1;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &queried);
  // Without a context the query does nothing, and the size that is always there stands in for it.
  const bool answered = glGetError() == GL_NO_ERROR && queried > 0;
  const int32_t size = answered ? std::clamp(static_cast<int32_t>(queried), kDefaultMaxTextureSize, kLargestQueriedSize)
                                : kDefaultMaxTextureSize;
  // The setting can lower the size but not raise it: a reported 16384 is clamped to 4096, so a
  // setting of 2048 gives 2048 and one of 8192 still gives 4096.
  return setting != 0 && setting < size ? setting : size;
}

bool RoundTextureSizeToPowerOfTwo(int32_t& width, int32_t& height) {
  const int32_t old_width = width;
  const int32_t old_height = height;
  if (!IsPowerOfTwo(width)) width = NextPowerOfTwo(width);
  if (!IsPowerOfTwo(height)) height = NextPowerOfTwo(height);
  const int32_t max_size = GetMaxTextureSize();
  // Both sides are halved together to keep their proportion: with a maximum of 1024, 3000 x 500 is
  // raised to 4096 x 512 and comes down through 2048 x 256 to 1024 x 128.
  while (max_size < width || max_size < height) {
    const bool last = width < kSmallestHalvedSide || height < kSmallestHalvedSide;
    width = Halved(width);
    height = Halved(height);
    if (last) break;
  }
  // One further halving at most, not a loop: a limit of 512 takes 1024 x 256 to 512 x 128.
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
  // The id is kept, so that a later call with a helper can still delete the texture.
  if (!helper) {
    stale_ = true;
    return;
  }
  helper->DeleteTexture(id_);
  Set(0);
}

GLPixelFormat GetGLPixelFormat(quillo::imageutils::PixelType type) {
  using quillo::imageutils::PixelType;
  switch (type) {
    case PixelType::kRGB:
      return {GL_BGR_EXT, 3};
    case PixelType::kRGBA:
      return {GL_BGRA_EXT, 4};
    case PixelType::kGrey:
      // GL_ALPHA is the internal format too, because a component count of 1 would mean luminance.
      return {GL_ALPHA, GL_ALPHA};
  }
  return {GL_RGBA, 4};
}

uint32_t CreateGLTexture(const quillo::imageutils::ImageRep* image, bool mipmaps, bool linear, bool repeat) {
  using quillo::imageutils::ImageRep;
  if (!image || !image->IsValid()) return 0;
  std::unique_ptr<ImageRep> fitted;
  if (NeedsTextureResize(*image)) {
    fitted = std::make_unique<ImageRep>();
    if (!fitted->CopyFrom(*image) || !FitImageToTextureLimits(*fitted)) return 0;
  }
  // Rows padded otherwise than to four bytes cannot be described by the unpack alignment alone.
  const auto padded_oddly = [](const ImageRep& candidate) {
    // A row of 5 RGB pixels has 15 bytes: strides of 15 and 16 pass, while one of 20 counts as
    // odd.
    const int32_t row_bytes = candidate.GetWidth() * candidate.GetBytesPerPixel();
    const int32_t stride = candidate.GetBytesPerRow();
    return stride != row_bytes && stride != (row_bytes + 3) / 4 * 4;
  };
  if (padded_oddly(fitted ? *fitted : *image)) {
    if (!fitted) {
      fitted = std::make_unique<ImageRep>();
      if (!fitted->CopyFrom(*image)) return 0;
    }
    if (!fitted->RemoveRowPadding()) return 0;
  }
  const ImageRep& source = fitted ? *fitted : *image;
  const int32_t row_bytes = source.GetWidth() * source.GetBytesPerPixel();
  const bool tight = source.GetBytesPerRow() == row_bytes;

  const int32_t width = source.GetWidth();
  const int32_t height = source.GetHeight();
  const GLenum target = height == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  const GLint magnification = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : magnification);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);

  GLint old_alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &old_alignment);
  // Tight rows of 15 bytes need alignment 1; with 4 the library would skip a byte after each row
  // and shear the picture. Rows padded to four bytes need 4.
  const GLint alignment = tight && row_bytes % 4 != 0 ? 1 : 4;
  if (alignment != old_alignment) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  const GLPixelFormat format = GetGLPixelFormat(source.GetPixelType());
  const uint8_t* pixels = source.GetPixelsConst();
  if (height == 1) {
    glTexImage1D(GL_TEXTURE_1D, 0, format.components, width, 0, format.format, GL_UNSIGNED_BYTE, pixels);
  } else if (mipmaps) {
    gluBuild2DMipmaps(target, format.components, width, height, format.format, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, format.components, width, height, 0, format.format, GL_UNSIGNED_BYTE, pixels);
  }
  // The alignment is state of the whole context, so the value found is put back for other uploads.
  if (alignment != old_alignment) glPixelStorei(GL_UNPACK_ALIGNMENT, old_alignment);
  return name;
}

void DeleteGLTexture(uint32_t name) {
  const GLuint names[] = {name};
  glDeleteTextures(1, names);
}
