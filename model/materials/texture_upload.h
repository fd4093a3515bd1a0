#pragma once

#include <cstdint>

#include "quillo/utils/scoped_value.h"

namespace quillo::imageutils {
class ImageRep;
enum class PixelType : int32_t;
}  // namespace quillo::imageutils

class IDrawingHelper;

/// The texture that an object has made of its pixels in the graphics library. It goes stale when the pixels change,
/// and is deleted through a drawing helper, which is not always at hand.
class GLTextureSlot {
 public:
  /// 0 while there is none.
  int32_t GetId() const { return id_; }
  bool IsStale() const { return stale_; }
  /// A fresh texture; 0 for none.
  void Set(int32_t id) {
    id_ = id;
    stale_ = false;
  }
  /// Marks an existing texture stale, to be deleted at the next chance.
  void MarkStale() {
    if (id_ != 0) stale_ = true;
  }
  /// Deletes the texture through the helper; without one it is only marked stale.
  void Release(IDrawingHelper* helper);
  /// Forgets the texture without deleting it, as a copy of its owner must.
  void Forget() { Set(0); }

 private:
  int32_t id_ = 0;
  bool stale_ = false;
};

// The limits of the textures handed to the graphics library. The settings are process-wide.

/// Posted with no argument whenever the maximum texture size is set.
inline constexpr char kMaxTextureSizeChanged[] = "Max texture size changed";

namespace texture_upload_detail {
inline int32_t max_texture_size_setting = -1;
inline int32_t texture_halving_limit = -1;
}  // namespace texture_upload_detail

/// -1 uses 1,024 without asking the graphics library, 0 the size that it reports, and a power of two of at least 2
/// at most that. Other values are ignored.
void SetMaxTextureSize(int32_t setting);
inline int32_t GetMaxTextureSizeSetting() { return texture_upload_detail::max_texture_size_setting; }
/// -1 never halves, 0 always halves once more, and n halves once more when either side exceeds n. Below -1 is ignored.
void SetTextureHalvingLimit(int32_t limit);

/// Sets the maximum texture size setting to 1,024 until the end of the scope.
class [[nodiscard]] ScopedMaxTextureSize : quillo::utils::ScopedValue<int32_t> {
 public:
  ScopedMaxTextureSize() : ScopedValue(texture_upload_detail::max_texture_size_setting, 1024) {}
};

/// 1,024 by default. A query of the graphics library gives 1,024 to 4,096, or at most the setting; a failed one
/// gives 1,024.
int32_t GetMaxTextureSize();

/// Raises each side to a power of two, then halves both while either exceeds the maximum texture size or as the
/// halving limit asks. No side falls below 1. True when the size changed.
bool RoundTextureSizeToPowerOfTwo(int32_t& width, int32_t& height);
bool NeedsTextureResize(const quillo::imageutils::ImageRep& image);
/// Resamples the image in place to the size that the rounding gives, when that differs.
bool FitImageToTextureLimits(quillo::imageutils::ImageRep& image);

/// How pixels of a type are handed to the graphics library: the external format and the internal components.
struct GLPixelFormat {
  uint32_t format;
  int32_t components;
};
GLPixelFormat GetGLPixelFormat(quillo::imageutils::PixelType type);

/// Uploads the image as a texture of the current context, fitted to the texture limits first when they ask for it;
/// an image one pixel high becomes a one-dimensional texture. The texture name; 0 for a missing or invalid image.
uint32_t CreateGLTexture(const quillo::imageutils::ImageRep* image, bool mipmaps, bool linear, bool repeat);
void DeleteGLTexture(uint32_t name);
