/*
 * Decodes JPEG data from a file or from memory, reduced by libjpeg itself, into an ImageRep. Both
 * entry points supply a function that connects the source, and DecodeFrom() runs it and the
 * decoding inside a Decompressor, which turns libjpeg's errors into a false result. The size is
 * chosen after the header is read, and rows are then stored one by one.
 */
#include "quillo/imageutils/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// libjpeg's header needs FILE declared before it.
#include <jpeglib.h>

#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/pixel_cursor.h"
#include "quillo/os/file_system.h"

namespace quillo::imageutils {
namespace {

/// Exceptions cannot pass through libjpeg, so its errors leave by longjmp(). No function between Run() and libjpeg
/// may therefore hold an object with a destructor.
class Decompressor {
 public:
  Decompressor() {
    // The error manager has to be in place before jpeg_create_decompress(), which can already
    // fail. That call keeps err and client_data when it clears the structure.
    info_.err = jpeg_std_error(&errors_);
    info_.client_data = this;
    // libjpeg does not expect this handler to return, so it jumps back into Run().
    errors_.error_exit = [](j_common_ptr info) {
      std::longjmp(static_cast<Decompressor*>(info->client_data)->exit_, 1);
    };
  }
  // A copy would hold pointers to the other object's error manager and jump buffer.
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  // Also works when creation was not reached, because libjpeg skips a structure whose memory
  // manager is null, as it is from the start here.
  ~Decompressor() { jpeg_destroy_decompress(&info_); }

  /// The action's result, or false when libjpeg fails.
  template <typename Action>
  bool Run(const Action& action) {
    // The jump target is valid only while Run() is active, so libjpeg calls that can fail belong
    // inside the action.
    if (setjmp(exit_) != 0) return false;
    jpeg_create_decompress(&info_);
    return action(info_);
  }

 private:
  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
  std::jmp_buf exit_{};
};

unsigned ReductionFor(const jpeg_decompress_struct& info, const JpegRequest& request) {
  constexpr unsigned kMaxReduction = 8;
  if (request.max_width < 1 || request.max_height < 1) return 1;
  unsigned reduction = 1;
  // A 1000 x 600 picture within 300 x 300 needs a reduction of 4 and becomes 250 x 150. At 8 the
  // loop stops even if the picture is still too large. The 64-bit products cannot overflow.
  while (reduction < kMaxReduction && (int64_t{request.max_width} * reduction < info.image_width ||
                                       int64_t{request.max_height} * reduction < info.image_height)) {
    reduction *= 2;
  }
  return reduction;
}

/// Samples are grey, or red, green and blue.
void StoreRow(const JSAMPLE* samples, int components, int32_t width, uint8_t* pixel, PixelType type) {
  if (type == PixelType::kGrey) {
    std::copy_n(samples, width, pixel);
    return;
  }
  const bool grey = components == 1;
  for (int32_t x = 0; x < width; ++x, samples += components, pixel += BytesPerPixel(type)) {
    pixel[kRedOffset] = samples[0];
    pixel[kGreenOffset] = samples[grey ? 0 : 1];
    pixel[kBlueOffset] = samples[grey ? 0 : 2];
    if (type == PixelType::kRGBA) pixel[kAlphaOffset] = 255;
  }
}

bool DecodeJpegScaled(jpeg_decompress_struct& info, const JpegRequest& request, ImageRep& image, int32_t& width,
                      int32_t& height) {
  jpeg_read_header(&info, TRUE);
  // The scale needs the size from the header and must be set before jpeg_start_decompress(), which
  // fixes the output size.
  info.scale_num = 1;
  info.scale_denom = ReductionFor(info, request);
  jpeg_start_decompress(&info);
  width = static_cast<int32_t>(info.output_width);
  height = static_cast<int32_t>(info.output_height);

  const int components = info.output_components;
  if (components != 1 && components != 3) return false;
  const PixelType natural_type = components == 1 ? PixelType::kGrey : PixelType::kRGB;
  const PixelType type = request.want_rgba ? PixelType::kRGBA : natural_type;
  // A picture that is still too large gets an image of its own size, since its rows would not fit
  // the bounds.
  const bool pad = request.pad && width <= request.max_width && height <= request.max_height;
  image.Create(pad ? request.max_width : width, pad ? request.max_height : height, type);
  if (!image.IsValid()) return false;

  // The row buffer comes from libjpeg's own pool, so it is freed with the decompressor even after
  // a jump.
  JSAMPARRAY samples =
      info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * components, 1);
  for (int32_t y = 0; y < height; ++y) {
    if (jpeg_read_scanlines(&info, samples, 1) != 1) return false;
    StoreRow(samples[0], components, width, image.GetRow(y), type);
  }
  jpeg_finish_decompress(&info);
  return true;
}

/// `connect` gives the decompressor its source, or false when there is none.
template <typename Connect>
bool DecodeFrom(Connect connect, const JpegRequest& request, ImageRep& image, int32_t& width, int32_t& height) {
  // Failure before the header is read then reports no size left over from an earlier call.
  width = height = 0;
  Decompressor decompressor;
  const bool decoded = decompressor.Run([&](jpeg_decompress_struct& info) {
    return connect(info) && DecodeJpegScaled(info, request, image, width, height);
  });
  // An error can strike midway, when some rows are already stored.
  if (!decoded) image.Clear();
  return decoded;
}

}  // namespace

bool DecodeJpegFileScaled(const quillo_ustring& path, const JpegRequest& request, ImageRep& image, int32_t& width,
                          int32_t& height) {
  const platform::Stream file = utils::OpenFile(path, u"rb");
  const auto connect = [&](jpeg_decompress_struct& info) {
    // libjpeg neither owns nor closes the file; the stream outlives the decompressor, which is
    // gone once DecodeFrom() returns.
    if (file) jpeg_stdio_src(&info, file.get());
    return file != nullptr;
  };
  return DecodeFrom(connect, request, image, width, height);
}

bool DecodeJpegMemoryScaled(const EncodedImage& encoded, const JpegRequest& request, ImageRep& image, int32_t& width,
                            int32_t& height) {
  const auto connect = [&](jpeg_decompress_struct& info) {
    // libjpeg reads these bytes in place, so they must stay unchanged until decoding ends.
    if (encoded.HasData()) jpeg_mem_src(&info, encoded.GetBytes(), encoded.GetLength());
    return encoded.HasData();
  };
  return DecodeFrom(connect, request, image, width, height);
}

}  // namespace quillo::imageutils
