#pragma once

#include <array>
#include <cstdint>
#include <memory>

class IDrawingHelper;

/// An image kept on the graphics side as textures, drawn as quads in the plane z = 0. The holders read the fields and
/// set the scale and the half-texel inset directly; a change of the inset takes effect at the next load.
class CGLImageBase {
 public:
  enum Kind : int32_t { kNothing = 0, kAlphaMask = 1, kColor = 3, kColorWithAlpha = 4 };

  CGLImageBase() = default;
  CGLImageBase(const CGLImageBase&) = delete;
  CGLImageBase& operator=(const CGLImageBase&) = delete;
  /// Derived images forget their textures here, since no helper is at hand to delete them.
  virtual ~CGLImageBase() = default;

  virtual bool HasTextures() const = 0;
  /// Deletes the textures through the helper when one is given, and forgets the image either way.
  virtual void ReleaseTexture(IDrawingHelper* helper) = 0;
  /// Builds textures in which dark pixels are opaque. Nothing happens without a helper; the old textures go first,
  /// and without pixels nothing more happens. With flip set the caller's rows are swapped top to bottom in place.
  virtual void LoadAlphaMask(IDrawingHelper* helper, int32_t width, int32_t height, uint8_t* pixels,
                             int32_t bits_per_pixel, int32_t bytes_per_row, bool flip, double scale) = 0;
  /// The scale is finite and not zero.
  virtual bool HasValidScale() const;
  /// Nothing without a helper or textures.
  virtual void Draw(IDrawingHelper* helper) = 0;

  /// An alpha mask is drawn in two passes: the opaque texels with depth writes, then the translucent ones blended
  /// without. Other kinds are drawn once.
  void DrawBlended(IDrawingHelper* helper);

  int32_t kind = kNothing;
  int32_t width = 0;
  int32_t height = 0;
  /// Drawing units per pixel.
  double scale = 1.0;
  /// Asks texture creation for filtering, and insets the tiles' texture coordinates by half a texel.
  bool half_texel_inset = false;

 protected:
  /// Checks the description of caller pixels and gives their bytes per pixel; 0 when they cannot be read safely.
  static int32_t ReadableBytesPerPixel(int32_t width, int32_t height, int32_t bits_per_pixel, int32_t bytes_per_row);
  /// Swaps the rows top to bottom.
  static void FlipRows(uint8_t* pixels, int32_t height, int32_t bytes_per_row);
  /// 255 − the weighted lightness of a blue-first pixel; a one- or two-byte pixel counts as grey.
  static uint8_t MaskValue(const uint8_t* pixel, int32_t bytes_per_pixel);
  /// The first steps of loading a mask: releases the old textures, checks the pixels, turns the rows over once when
  /// asked, and takes the kind, size and scale. Gives the bytes per pixel; 0 when nothing is to be loaded.
  int32_t BeginAlphaMask(IDrawingHelper& helper, int32_t image_width, int32_t image_height, uint8_t* pixels,
                         int32_t bits_per_pixel, int32_t bytes_per_row, bool flip, double image_scale);
};

/// One power-of-two texture holding an alpha mask.
class CGLImage : public CGLImageBase {
 public:
  CGLImage() = default;
  ~CGLImage() override = default;

  bool HasTextures() const override { return texture_id != -1; }
  void ReleaseTexture(IDrawingHelper* helper) override;
  void LoadAlphaMask(IDrawingHelper* helper, int32_t width, int32_t height, uint8_t* pixels, int32_t bits_per_pixel,
                     int32_t bytes_per_row, bool flip, double scale) override;
  void Draw(IDrawingHelper* helper) override;

  int32_t texture_id = -1;
  int32_t texture_width = 0;
  int32_t texture_height = 0;
};

/// An image cut into tiles of at most 1,024 pixels a side, each its own texture, in colour or as an alpha mask. An
/// image that needs more than 24 tiles either way loads none.
class CGLTiledImage : public CGLImageBase {
 public:
  static constexpr int32_t kMaxTiles = 24;
  static constexpr int32_t kMaxTile = 1024;
  static constexpr int32_t kMinTile = 16;
  /// How far the last tile may reach beyond the image.
  static constexpr int32_t kOverhang = 32;

  CGLTiledImage() = default;
  ~CGLTiledImage() override = default;

  bool HasTextures() const override { return texture_ids_ != nullptr; }
  void ReleaseTexture(IDrawingHelper* helper) override;
  void LoadAlphaMask(IDrawingHelper* helper, int32_t width, int32_t height, uint8_t* pixels, int32_t bits_per_pixel,
                     int32_t bytes_per_row, bool flip, double scale) override;
  void Draw(IDrawingHelper* helper) override;

  /// Colour tiles, with alpha from a four-byte source or else the pad value, which also fills the texels beyond the
  /// image. Nothing happens without a helper; without pixels the old textures are only released.
  void LoadColor(IDrawingHelper* helper, int32_t width, int32_t height, const uint8_t* pixels, int32_t bits_per_pixel,
                 int32_t bytes_per_row, bool with_alpha, uint8_t pad_value);

  /// Cuts a size into tiles: the number of tiles (0 for none or for too many), their sizes, and how much of the last
  /// one is used.
  static int32_t ComputeTiles(int32_t size, std::array<int32_t, kMaxTiles>& tiles, int32_t& last_used);

  int32_t GetRowCount() const { return row_count_; }
  int32_t GetColumnCount() const { return column_count_; }
  int32_t GetRowHeight(int32_t row) const { return row_heights_[static_cast<size_t>(row)]; }
  int32_t GetColumnWidth(int32_t column) const { return column_widths_[static_cast<size_t>(column)]; }
  int32_t GetLastRowUsedHeight() const { return last_row_used_; }
  int32_t GetLastColumnUsedWidth() const { return last_column_used_; }
  /// Row by row; 0 when the tile has none.
  int32_t GetTextureId(int32_t row, int32_t column) const;

 private:
  /// Computes the tiles of both directions; false leaves no tiles.
  bool LayOutTiles();
  /// The used size of a tile, and the sum of the used sizes before it.
  int32_t UsedHeight(int32_t row) const;
  int32_t UsedWidth(int32_t column) const;
  /// Where a tile's texture id is kept, row by row.
  size_t TileIndex(int32_t row, int32_t column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(column_count_) + static_cast<size_t>(column);
  }
  size_t TileCount() const { return static_cast<size_t>(row_count_) * static_cast<size_t>(column_count_); }
  /// Makes a texture of each tile, of 1, 3 or 4 bytes a texel: `write_texel(target, x, y)` writes the texel of the
  /// image's pixel (x, y) at `target`, `write_pad(target)` a texel beyond the image.
  template <typename WriteTexel, typename WritePad>
  void UploadTiles(IDrawingHelper& helper, int32_t image_width, int32_t image_height, int32_t channels,
                   WriteTexel write_texel, WritePad write_pad);

  std::array<int32_t, kMaxTiles> row_heights_{};
  std::array<int32_t, kMaxTiles> column_widths_{};
  int32_t row_count_ = 0;
  int32_t column_count_ = 0;
  int32_t last_row_used_ = 0;
  int32_t last_column_used_ = 0;
  std::unique_ptr<int32_t[]> texture_ids_;
};
