#pragma once

#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

class quillo_ustring;

namespace platform {
class ResourceModule;
}

// Toolbar icons and cursors from image files and resources; null when the image cannot be loaded.
namespace quillo::bmputils {

struct ImageResource {
  int32_t id;
  const quillo_ustring& type;
  const platform::ResourceModule& module;
};

/// These lie on the colour of a button's face, and are greyed unless `enabled`.
std::unique_ptr<platform::Icon> CreateIconFromFile(const quillo_ustring& path, bool enabled);
std::unique_ptr<platform::Icon> CreateIconFromResource(const ImageResource& resource, bool enabled);
std::unique_ptr<platform::Icon> CreateResizedIconFromResource(const ImageResource& resource, bool enabled,
                                                              int32_t width, int32_t height);
std::unique_ptr<platform::Icon> CreateIconOverBackground(const ImageResource& resource, platform::ColorRef background);

/// The hot spot is given in 32nds of the size.
std::unique_ptr<platform::Icon> CreateCursorFromFile(const quillo_ustring& path, int32_t hot_spot_x,
                                                     int32_t hot_spot_y);
std::unique_ptr<platform::Icon> CreateCursorFromResource(const ImageResource& resource, int32_t hot_spot_x,
                                                         int32_t hot_spot_y);

}  // namespace quillo::bmputils
