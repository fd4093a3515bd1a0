#include "quillo/bmputils/icons.h"

#include "quillo/bmputils/win_bmp.h"

namespace quillo::bmputils {
namespace {

using platform::Icon;

bool LoadBottomUp(CWinBmp& image, const ImageResource& resource) {
  return image.LoadFromResource(resource.id, resource.type, resource.module);
}

bool LoadTopDown(CWinBmp& image, const ImageResource& resource) {
  return LoadBottomUp(image, resource) && image.FlipVertical();
}

std::unique_ptr<Icon> MakeButtonIcon(CWinBmp& image, bool enabled) {
  if (!enabled) image.MakeDisabledLook(platform::kButtonFaceColor);
  return image.CreateIcon(false, platform::kButtonFaceColor, 0, 0);
}

}  // namespace

std::unique_ptr<Icon> CreateIconFromFile(const quillo_ustring& path, bool enabled) {
  CWinBmp image;
  return image.LoadFromFile(path) ? MakeButtonIcon(image, enabled) : nullptr;
}

std::unique_ptr<Icon> CreateIconFromResource(const ImageResource& resource, bool enabled) {
  CWinBmp image;
  return LoadTopDown(image, resource) ? MakeButtonIcon(image, enabled) : nullptr;
}

std::unique_ptr<Icon> CreateResizedIconFromResource(const ImageResource& resource, bool enabled, int32_t width,
                                                    int32_t height) {
  CWinBmp image;
  return LoadTopDown(image, resource) && image.Resample(width, height) ? MakeButtonIcon(image, enabled) : nullptr;
}

std::unique_ptr<Icon> CreateIconOverBackground(const ImageResource& resource, platform::ColorRef background) {
  CWinBmp image;
  return LoadTopDown(image, resource) ? image.CreateIcon(false, background, 0, 0) : nullptr;
}

std::unique_ptr<Icon> CreateCursorFromFile(const quillo_ustring& path, int32_t hot_spot_x, int32_t hot_spot_y) {
  CWinBmp image;
  return image.LoadFromFile(path) && image.FlipVertical() ? image.CreateCursor(hot_spot_x, hot_spot_y) : nullptr;
}

std::unique_ptr<Icon> CreateCursorFromResource(const ImageResource& resource, int32_t hot_spot_x, int32_t hot_spot_y) {
  CWinBmp image;
  return LoadBottomUp(image, resource) ? image.CreateCursor(hot_spot_x, hot_spot_y) : nullptr;
}

}  // namespace quillo::bmputils
