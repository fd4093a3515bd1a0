/*
 * Turns pixel rows in memory into textures and draws them as flat quads in the plane z = 0, either
 * as one padded texture or as a grid of tiles. Loading releases the old textures first, checks the
 * pixel layout, sets kind and size, then uploads. Grey masks are made from the image's brightness,
 * so dark pixels become opaque and white ones vanish. Drawing uses the sizes, used extents and
 * scale that loading stored, so that padding stays out of the picture. Release needs the same
 * helper while the ids and tile counts are still in place.
 */
#include "model/materials/gl_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/annotations/drawing_helper.h"
#include "quillo/imageutils/image_bitmap_rep.h"

using quillo::imageutils::ImageBitmapRep;
using quillo::imageutils::PixelType;

namespace {

constexpr int32_t kQuads = 7;
constexpr int32_t kAlphaEqual = 514;
constexpr int32_t kAlphaLess = 513;
constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;

/// One textured quad over (x0, y0)–(x1, y1) in the plane z = 0.
void DrawQuad(IDrawingHelper& helper, int32_t texture, double x0, double y0, double x1, double y1, double s0, double t0,
              double s1, double t1) {
  helper.BindTexture(texture);
  helper.Normal(0, 0, 1);
  helper.Begin(kQuads);
  // Each texture coordinate is set before the vertex it belongs to. With x1 > x0 and y1 > y0 the
  // corners run counter-clockwise seen from +z, in agreement with the normal.
  helper.TexCoord(s0, t0);
  helper.Vertex3(x0, y0, 0);
  helper.TexCoord(s1, t0);
  helper.Vertex3(x1, y0, 0);
  helper.TexCoord(s1, t1);
  helper.Vertex3(x1, y1, 0);
  helper.TexCoord(s0, t1);
  helper.Vertex3(x0, y1, 0);
  helper.End();
}

// The smallest power of two that holds the side, but at least 2: 1 gives 2, 128 stays 128 and 640
// gives 1024.
int32_t TextureSide(int32_t side) {
  int32_t texture = 2;
  while (texture < side) texture *= 2;
  return texture;
}

/// The texture coordinates, from 0 to 1 across a tile, that the used part of a tile spans along one side; an inset
/// keeps half a texel off each end.
std::pair<double, double> UsedTextureRange(int32_t used, int32_t tile, bool inset) {
  // For 100 used texels in a tile of 128, the range is 0 to 0.78125 without the inset and
  // 0.00390625 to 0.77734375 with it.
  const double inset_by = inset ? 0.5 / tile : 0.0;
  return {inset_by, static_cast<double>(used) / tile - inset_by};
}

}  // namespace

// Zero, infinities and NaN are refused; a negative scale passes.
bool CGLImageBase::HasValidScale() const { return std::isfinite(scale) && scale != 0.0; }

void CGLImageBase::DrawBlended(IDrawingHelper* helper) {
  if (!helper) return;
  if (kind != kAlphaMask) {
    Draw(helper);
    return;
  }
  // A mask is drawn twice. The first pass keeps just the fully opaque texels and writes their
  // depth; the second blends the partly transparent ones over what is there.
  helper->AlphaFunc(kAlphaEqual, 1.0);
  Draw(helper);
  helper->AlphaFunc(kAlphaLess, 1.0);
  helper->SetBlend(true);
  helper->BlendFunc(kSourceAlpha, kOneMinusSourceAlpha);
  // Translucent texels must not write depth, or they would hide things drawn later behind them.
  helper->SetDepthWrite(false);
  Draw(helper);
  // The state is set to fixed values here, not to those found on entry, so a caller with its own
  // blending or depth setting must set it again.
  helper->AlphaFunc(0, 0.0);
  helper->SetBlend(false);
  helper->SetDepthWrite(true);
}

// Gives 1 to 4 bytes per pixel, or 0 for a layout that the loaders cannot read. Rows may be longer
// than their pixels but not shorter: 100 pixels at 24 bits need at least 300 bytes.
int32_t CGLImageBase::ReadableBytesPerPixel(int32_t width, int32_t height, int32_t bits_per_pixel,
                                            int32_t bytes_per_row) {
  if (width <= 0 || height <= 0 || bits_per_pixel < 8 || bits_per_pixel % 8 != 0 || bits_per_pixel > 32) return 0;
  const int32_t bytes_per_pixel = bits_per_pixel / 8;
  // The product is taken in 64 bits, since a large width times 4 can exceed 32 bits.
  if (static_cast<int64_t>(bytes_per_row) < static_cast<int64_t>(width) * bytes_per_pixel) return 0;
  return bytes_per_pixel;
}

int32_t CGLImageBase::BeginAlphaMask(IDrawingHelper& helper, int32_t image_width, int32_t image_height, uint8_t* pixels,
                                     int32_t bits_per_pixel, int32_t bytes_per_row, bool flip, double image_scale) {
  // Releasing comes before the checks, so refused input still leaves the image empty. It must also
  // come before the fields are set below, because it resets kind, size and scale.
  ReleaseTexture(&helper);
  const int32_t bytes_per_pixel = ReadableBytesPerPixel(image_width, image_height, bits_per_pixel, bytes_per_row);
  if (!pixels || bytes_per_pixel == 0) return 0;
  // The rows are turned over once, here; the mask then reads them in order.
  if (flip) FlipRows(pixels, image_height, bytes_per_row);
  scale = image_scale;
  kind = kAlphaMask;
  width = image_width;
  height = image_height;
  return bytes_per_pixel;
}

// Swaps whole rows in the caller's buffer, padding bytes included, working inwards from both ends.
// Of 5 rows, 0 and 4 change places, then 1 and 3, and row 2 stays.
void CGLImageBase::FlipRows(uint8_t* pixels, int32_t height, int32_t bytes_per_row) {
  const auto row_bytes = static_cast<size_t>(bytes_per_row);
  std::vector<uint8_t> spare(row_bytes);
  for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* upper = pixels + static_cast<size_t>(top) * row_bytes;
    uint8_t* lower = pixels + static_cast<size_t>(bottom) * row_bytes;
    std::memcpy(spare.data(), upper, row_bytes);
    std::memcpy(upper, lower, row_bytes);
    std::memcpy(lower, spare.data(), row_bytes);
  }
}

// Inverted brightness: white gives 0 and black 255. The weights add up to 100, so the result stays
// within 0 to 255. Pure red gives 255 - 7650 / 100 = 179. With fewer than 3 bytes per pixel, the
// first byte serves as all three colours.
uint8_t CGLImageBase::MaskValue(const uint8_t* pixel, int32_t bytes_per_pixel) {
  const int32_t blue = pixel[0];
  const int32_t green = bytes_per_pixel >= 3 ? pixel[1] : blue;
  const int32_t red = bytes_per_pixel >= 3 ? pixel[2] : blue;
  return static_cast<uint8_t>(255 - (30 * red + 59 * green + 11 * blue) / 100);
}

// One texture

void CGLImage::ReleaseTexture(IDrawingHelper* helper) {
  // An id of -1 means no texture. Without a helper the id is merely forgotten.
  if (texture_id != -1 && helper) helper->DeleteTexture(texture_id);
  texture_id = -1;
  kind = kNothing;
  width = 0;
  height = 0;
  texture_width = 0;
  texture_height = 0;
  scale = 1.0;
}

void CGLImage::LoadAlphaMask(IDrawingHelper* helper, int32_t image_width, int32_t image_height, uint8_t* pixels,
                             int32_t bits_per_pixel, int32_t bytes_per_row, bool flip, double image_scale) {
  if (!helper) return;
  const int32_t bytes_per_pixel =
      BeginAlphaMask(*helper, image_width, image_height, pixels, bits_per_pixel, bytes_per_row, flip, image_scale);
  if (bytes_per_pixel == 0) return;
  texture_width = TextureSide(image_width);
  texture_height = TextureSide(image_height);

  const auto mask_width = static_cast<size_t>(texture_width);
  // The zero fill makes the padding right of and beyond the image transparent, the same value that
  // white pixels get.
  std::vector<uint8_t> mask(mask_width * static_cast<size_t>(texture_height), 0);
  for (int32_t y = 0; y < image_height; ++y) {
    const uint8_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(bytes_per_row);
    uint8_t* target = mask.data() + static_cast<size_t>(y) * mask_width;
    for (int32_t x = 0; x < image_width; ++x)
      target[x] = MaskValue(source + static_cast<ptrdiff_t>(x) * bytes_per_pixel, bytes_per_pixel);
  }
  ImageBitmapRep image;
  image.SetView(texture_width, texture_height, PixelType::kGrey, 0, mask.data());
  // An id of 0 counts as failure and leaves texture_id at -1.
  const int32_t id = helper->CreateTexture(image, false, half_texel_inset, false);
  if (id != 0) texture_id = id;
}

void CGLImage::Draw(IDrawingHelper* helper) {
  if (!helper || !HasTextures()) return;
  helper->SetTexturing(true);
  // The coordinates stop where the image ends in the padded texture: a width of 100 in a texture
  // of 128 ends at 0.78125.
  DrawQuad(*helper, texture_id, 0, 0, width * scale, height * scale, 0, 0, static_cast<double>(width) / texture_width,
           static_cast<double>(height) / texture_height);
  helper->SetTexturing(false);
}

// Tiles

int32_t CGLTiledImage::ComputeTiles(int32_t size, std::array<int32_t, kMaxTiles>& tiles, int32_t& last_used) {
  int32_t count = 0;
  int32_t remaining = size;
  int32_t tile = kMaxTile;
  while (remaining > 0) {
    if (remaining - tile < -kOverhang) {
      tile /= 2;
      continue;
    }
    tiles[static_cast<size_t>(count++)] = tile;
    last_used = remaining;
    // An overhanging tile covers all that remains, so it ends the list.
    if (remaining - tile < 0) break;
    // Checked before the write below, which could otherwise pass the end of the array.
    if (count == kMaxTiles) return 0;
    // A small remainder gets a single kMinTile tile, mostly padding, in place of ever smaller
    // halves.
    if (remaining - tile > 0 && remaining - tile < kMinTile) {
      tiles[static_cast<size_t>(count++)] = kMinTile;
      last_used = remaining - tile;
      break;
    }
    remaining -= tile;
    tile = kMaxTile;
  }
  return count;
}

// Both directions must succeed. If either fails, all counts and sizes are cleared, so that no
// half-made grid remains.
bool CGLTiledImage::LayOutTiles() {
  row_count_ = ComputeTiles(height, row_heights_, last_row_used_);
  column_count_ = ComputeTiles(width, column_widths_, last_column_used_);
  if (row_count_ > 0 && column_count_ > 0) return true;
  row_heights_.fill(0);
  column_widths_.fill(0);
  row_count_ = column_count_ = last_row_used_ = last_column_used_ = 0;
  return false;
}

int32_t CGLTiledImage::UsedHeight(int32_t row) const {
  // Only the last row can hold padding; the ones before it are filled completely.
  return row == row_count_ - 1 ? last_row_used_ : row_heights_[static_cast<size_t>(row)];
}

int32_t CGLTiledImage::UsedWidth(int32_t column) const {
  return column == column_count_ - 1 ? last_column_used_ : column_widths_[static_cast<size_t>(column)];
}

int32_t CGLTiledImage::GetTextureId(int32_t row, int32_t column) const {
  if (!texture_ids_ || row < 0 || row >= row_count_ || column < 0 || column >= column_count_) return 0;
  return texture_ids_[TileIndex(row, column)];
}

void CGLTiledImage::ReleaseTexture(IDrawingHelper* helper) {
  // The deletion loop depends on the old row and column counts, so these are cleared after it.
  if (texture_ids_ && helper) {
    for (int32_t i = 0; i < row_count_ * column_count_; ++i)
      helper->DeleteTexture(texture_ids_[static_cast<size_t>(i)]);
  }
  texture_ids_.reset();
  kind = kNothing;
  width = 0;
  height = 0;
  scale = 1.0;
  row_heights_.fill(0);
  column_widths_.fill(0);
  row_count_ = column_count_ = last_row_used_ = last_column_used_ = 0;
}

template <typename WriteTexel, typename WritePad>
void CGLTiledImage::UploadTiles(IDrawingHelper& helper, int32_t image_width, int32_t image_height, int32_t channels,
                                WriteTexel write_texel, WritePad write_pad) {
  const PixelType type = channels == 1 ? PixelType::kGrey : channels == 3 ? PixelType::kRGB : PixelType::kRGBA;
  // One buffer serves all tiles and takes its size from the first row and column, so no later tile
  // may be larger than those.
  std::vector<uint8_t> buffer(static_cast<size_t>(row_heights_[0]) * static_cast<size_t>(column_widths_[0]) *
                              static_cast<size_t>(channels));
  texture_ids_ = std::make_unique<int32_t[]>(TileCount());
  int32_t y0 = 0;
  for (int32_t row = 0; row < row_count_; ++row) {
    const int32_t tile_height = row_heights_[static_cast<size_t>(row)];
    int32_t x0 = 0;
    for (int32_t column = 0; column < column_count_; ++column) {
      const int32_t tile_width = column_widths_[static_cast<size_t>(column)];
      for (int32_t y = 0; y < tile_height; ++y) {
        // Rows are packed to the current tile's width, so a smaller tile uses just the start of
        // the buffer.
        uint8_t* target = buffer.data() + static_cast<size_t>(y) * static_cast<size_t>(tile_width * channels);
        const int32_t source_y = y0 + y;
        for (int32_t x = 0; x < tile_width; ++x, target += channels) {
          const int32_t source_x = x0 + x;
          if (source_x >= image_width || source_y >= image_height) {
            write_pad(target);
          } else {
            write_texel(target, source_x, source_y);
          }
        }
      }
      ImageBitmapRep image;
      image.SetView(tile_width, tile_height, type, 0, buffer.data());
      // The next tile overwrites the buffer, so CreateTexture must be finished with the pixels
      // when it returns.
      texture_ids_[TileIndex(row, column)] = helper.CreateTexture(image, false, half_texel_inset, false);
      x0 += tile_width;
    }
    y0 += tile_height;
  }
}

void CGLTiledImage::LoadColor(IDrawingHelper* helper, int32_t image_width, int32_t image_height, const uint8_t* pixels,
                              int32_t bits_per_pixel, int32_t bytes_per_row, bool with_alpha, uint8_t pad_value) {
  if (!helper) return;
  ReleaseTexture(helper);
  const int32_t bytes_per_pixel = ReadableBytesPerPixel(image_width, image_height, bits_per_pixel, bytes_per_row);
  // Colour needs 3 or 4 bytes per pixel; grey and 16-bit input leaves the image released.
  if (!pixels || bytes_per_pixel < 3) return;
  kind = with_alpha ? kColorWithAlpha : kColor;
  width = image_width;
  height = image_height;
  if (!LayOutTiles()) return;

  const int32_t channels = with_alpha ? 4 : 3;
  UploadTiles(
      *helper, image_width, image_height, channels,
      [&](uint8_t* target, int32_t x, int32_t y) {
        const uint8_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(bytes_per_row) +
                                static_cast<size_t>(x) * static_cast<size_t>(bytes_per_pixel);
        // The three colour bytes keep their stored order. Alpha comes from the fourth byte, or
        // from `pad_value` when the source has none.
        std::memcpy(target, source, 3);
        if (with_alpha) target[3] = bytes_per_pixel == 4 ? source[3] : pad_value;
      },
      [&](uint8_t* target) { std::memset(target, pad_value, static_cast<size_t>(channels)); });
}

void CGLTiledImage::LoadAlphaMask(IDrawingHelper* helper, int32_t image_width, int32_t image_height, uint8_t* pixels,
                                  int32_t bits_per_pixel, int32_t bytes_per_row, bool flip, double image_scale) {
  if (!helper) return;
  const int32_t bytes_per_pixel =
      BeginAlphaMask(*helper, image_width, image_height, pixels, bits_per_pixel, bytes_per_row, flip, image_scale);
  if (bytes_per_pixel == 0) return;
  if (!LayOutTiles()) return;

  constexpr uint8_t kPad = 255;
  // Padding is treated as a white pixel, whose mask value is 0, so it is transparent.
  const uint8_t pad_mask = MaskValue(&kPad, 1);
  UploadTiles(
      *helper, image_width, image_height, 1,
      [&](uint8_t* target, int32_t x, int32_t y) {
        *target = MaskValue(pixels + static_cast<size_t>(y) * static_cast<size_t>(bytes_per_row) +
                                static_cast<size_t>(x) * static_cast<size_t>(bytes_per_pixel),
                            bytes_per_pixel);
      },
      [&](uint8_t* target) { *target = pad_mask; });
}

void CGLTiledImage::Draw(IDrawingHelper* helper) {
  if (!helper || !HasTextures()) return;
  helper->SetTexturing(true);
  double y = 0;
  for (int32_t row = 0; row < row_count_; ++row) {
    const int32_t tile_height = row_heights_[static_cast<size_t>(row)];
    const int32_t used_height = UsedHeight(row);
    const auto [t0, t1] = UsedTextureRange(used_height, tile_height, half_texel_inset);
    double x = 0;
    for (int32_t column = 0; column < column_count_; ++column) {
      const int32_t tile_width = column_widths_[static_cast<size_t>(column)];
      const int32_t used_width = UsedWidth(column);
      const auto [s0, s1] = UsedTextureRange(used_width, tile_width, half_texel_inset);
      DrawQuad(*helper, texture_ids_[TileIndex(row, column)], x * scale, y * scale, (x + used_width) * scale,
               (y + used_height) * scale, s0, t0, s1, t1);
      // Advancing by the used width, in unscaled pixels, makes neighbouring quads share an edge;
      // scale is applied only when the corners are passed on.
      x += used_width;
    }
    y += used_height;
  }
  helper->SetTexturing(false);
}
