#pragma once

#include <cstdint>

class quillo_ustring;

// Decodes JPEG data at 1, 1/2, 1/4 or 1/8 of its size, which is much cheaper than decoding it all and resampling.
namespace quillo::imageutils {

class EncodedImage;
class ImageRep;

struct JpegRequest {
  /// The picture is halved until it fits these bounds, three times at most; not at all when one is below 1.
  int32_t max_width = 0;
  int32_t max_height = 0;
  /// A picture that fits comes in the top-left corner of a zeroed image of exactly the bounds.
  bool pad = false;
  /// Otherwise the image is RGB or grey, as the data is.
  bool want_rgba = false;
};

/// `width` and `height` receive the size of the decoded picture. Failure, as for CMYK data, empties the image.
bool DecodeJpegFileScaled(const quillo_ustring& path, const JpegRequest& request, ImageRep& image, int32_t& width,
                          int32_t& height);
bool DecodeJpegMemoryScaled(const EncodedImage& encoded, const JpegRequest& request, ImageRep& image, int32_t& width,
                            int32_t& height);

}  // namespace quillo::imageutils
