/*
 * Loads pixels into single-texture and tiled images through a recording helper, then checks the
 * textures made, the quads drawn and the order of the calls. The helper stands in for the graphics
 * library: it keeps the textures it creates, appends calls to one shared log and groups vertices
 * under the latest bound texture. Tests load first, then draw, and often compare quads with the
 * source pixels byte by byte. Because the log grows across steps, some checks index into it and
 * others clear it before the step they examine.
 */
#include "model/materials/gl_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/model/materials/recording_drawing_helper.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// Notes the quads and the blending state besides the texture calls.
class QuadRecordingHelper : public RecordingDrawingHelper {
 public:
  // One texture binding with the corners and texture coordinates sent after it, up to the next
  // binding.
  struct Quad {
    int32_t texture = 0;
    std::vector<std::array<double, 2>> corners;
    std::vector<std::array<double, 2>> coords;
  };

  // Binding opens a new quad, and the two methods below write to the last one. A vertex sent
  // before any binding would reach into an empty vector.
  void BindTexture(int32_t id) override {
    RecordingDrawingHelper::BindTexture(id);
    quads.push_back({id, {}, {}});
  }
  void TexCoord(double s, double t) override { quads.back().coords.push_back({s, t}); }
  void Vertex3(double x, double y, double z) override {
    // Corners are stored without their depth, so the depth has to be checked here.
    EXPECT_EQ(z, 0.0);
    quads.back().corners.push_back({x, y});
  }
  void AlphaFunc(int32_t function, double reference) override {
    // std::to_string prints a double with six decimals, which is why the expected entries read
    // like "alpha 514 1.000000".
    calls.push_back("alpha " + std::to_string(function) + " " + std::to_string(reference));
  }
  void SetBlend(bool on) override { calls.push_back(on ? "blend on" : "blend off"); }
  void BlendFunc(int32_t source, int32_t target) override {
    calls.push_back("blend " + std::to_string(source) + " " + std::to_string(target));
  }
  void SetDepthWrite(bool on) override { calls.push_back(on ? "depth write on" : "depth write off"); }

  std::vector<Quad> quads;
};

/// Blue-first pixels that tell every position apart.
std::vector<uint8_t> NumberedPixels(int32_t width, int32_t height, int32_t bytes_per_pixel, int32_t bytes_per_row) {
  // The 0xEE filler stays in the padding at the end of a row, so a loader that steps by the pixel
  // width instead of the row length picks up wrong bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(bytes_per_row) * static_cast<size_t>(height), 0xEE);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = &pixels[static_cast<size_t>(y) * bytes_per_row + static_cast<size_t>(x) * bytes_per_pixel];
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      // The first two bytes wrap at 256, so the third keeps the high bits of both positions. For x
      // = 1000 and y = 700 it is 3 | (2 << 4) = 35. Positions below 4096 stay distinct.
      pixel[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4));
      if (bytes_per_pixel == 4) pixel[3] = static_cast<uint8_t>(x + y);
    }
  }
  return pixels;
}

TEST(GLTiledImage, TilesCoverASizeWithLittleOverhangAndNeverMoreThanTwentyFour) {
  struct Case {
    int32_t size;
    std::vector<int32_t> tiles;
    int32_t last_used;
  };
  // For 1100, a tile of 1024 leaves 76, one of 64 leaves 12, and those go into a tile of 16, so
  // last_used is 12. A size of 16 on its own still takes a tile of 32. The first size with 1000
  // left over after 23 full tiles uses all 24 tiles, while 24 * 1024 yields none.
  const std::vector<Case> cases = {
      {1000, {1024}, 1000},
      {1100, {1024, 64, 16}, 12},
      {2048, {1024, 1024}, 1024},
      {1030, {1024, 16}, 6},
      {300, {256, 64}, 44},
      {16, {32}, 16},
      {23 * 1024 + 1000, std::vector<int32_t>(24, 1024), 1000},
      {24 * 1024, {}, 0},
      {24 * 1024 + 10, {}, 0},
      {30000, {}, 0},
      {0, {}, 0},
  };
  for (const Case& c : cases) {
    std::array<int32_t, CGLTiledImage::kMaxTiles> tiles{};
    int32_t last_used = 0;
    const int32_t count = CGLTiledImage::ComputeTiles(c.size, tiles, last_used);
    EXPECT_EQ(std::vector<int32_t>(tiles.begin(), tiles.begin() + count), c.tiles) << c.size;
    // Without tiles the last used length has no meaning, so the zeros in those table rows are not
    // compared.
    if (count > 0) {
      EXPECT_EQ(last_used, c.last_used) << c.size;
    }
  }
}

TEST(GLTiledImage, ColourTilesReassembleThePictureExactly) {
  constexpr int32_t kWidth = 1100;
  constexpr int32_t kHeight = 1000;
  // Four bytes of padding follow the 3300 bytes of pixels in a row.
  constexpr int32_t kRow = kWidth * 3 + 4;
  const std::vector<uint8_t> pixels = NumberedPixels(kWidth, kHeight, 3, kRow);
  QuadRecordingHelper helper;
  CGLTiledImage image;
  image.LoadColor(&helper, kWidth, kHeight, pixels.data(), 24, kRow, false, 7);

  EXPECT_EQ(image.kind, CGLImageBase::kColor);
  ASSERT_EQ(image.GetRowCount(), 1);
  ASSERT_EQ(image.GetColumnCount(), 3);
  EXPECT_EQ(image.GetRowHeight(0), 1024);
  EXPECT_EQ(image.GetLastRowUsedHeight(), 1000);
  EXPECT_EQ(image.GetLastColumnUsedWidth(), 12);
  ASSERT_EQ(helper.textures.size(), 3U);
  const std::array<int32_t, 3> widths = {1024, 64, 16};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(helper.textures[k]->GetWidth(), widths[k]);
    EXPECT_EQ(helper.textures[k]->GetHeight(), 1024);
    EXPECT_EQ(helper.textures[k]->GetPixelType(), quillo::imageutils::PixelType::kRGB);
  }
  // Beyond the picture every byte is the pad value.
  EXPECT_EQ(helper.textures[2]->GetRow(1023)[0], 7);
  // The third tile starts at picture column 1024 + 64 = 1088 and uses 12 columns, so its column 12
  // is the first one past the picture.
  EXPECT_EQ(helper.textures[2]->GetRow(0)[12 * 3 + 2], 7);

  image.Draw(&helper);
  ASSERT_EQ(helper.quads.size(), 3U);
  EXPECT_EQ(helper.calls.front(), "create 1");
  // Entries 0 to 2 are the three texture creations, so drawing starts at entry 3.
  EXPECT_EQ(helper.calls[3], "texturing on");
  EXPECT_EQ(helper.calls.back(), "texturing off");
  double area = 0;
  for (const auto& quad : helper.quads) {
    ASSERT_EQ(quad.corners.size(), 4U);
    // Texture ids start at 1 and the list of textures at 0.
    const auto& texture = *helper.textures[static_cast<size_t>(quad.texture - 1)];
    const double x0 = quad.corners[0][0], y0 = quad.corners[0][1];
    const double x1 = quad.corners[2][0], y1 = quad.corners[2][1];
    EXPECT_EQ(quad.corners[1], (std::array<double, 2>{x1, y0}));
    EXPECT_EQ(quad.corners[3], (std::array<double, 2>{x0, y1}));
    EXPECT_EQ(quad.coords[0], (std::array<double, 2>{0, 0}));
    area += (x1 - x0) * (y1 - y0);
    // Each picture pixel of the quad is the texel that its texture coordinates reach.
    const double texels_per_unit_x = quad.coords[2][0] * texture.GetWidth() / (x1 - x0);
    const double texels_per_unit_y = quad.coords[2][1] * texture.GetHeight() / (y1 - y0);
    // The third tile shows 12 pixels with a coordinate of 12 / 16, and 0.75 * 16 / 12 is 1. Exact
    // comparison holds because dividing by a power of two loses nothing here.
    EXPECT_EQ(texels_per_unit_x, 1.0);
    EXPECT_EQ(texels_per_unit_y, 1.0);
    for (auto y = static_cast<int32_t>(y0); y < static_cast<int32_t>(y1); ++y) {
      for (auto x = static_cast<int32_t>(x0); x < static_cast<int32_t>(x1); ++x) {
        const uint8_t* texel =
            texture.GetRow(y - static_cast<int32_t>(y0)) + static_cast<ptrdiff_t>(x - static_cast<int32_t>(x0)) * 3;
        const uint8_t* source = &pixels[static_cast<size_t>(y) * kRow + static_cast<size_t>(x) * 3];
        // An assertion stops at the first wrong pixel; an expectation could report over a million
        // of them.
        ASSERT_TRUE(std::equal(source, source + 3, texel)) << x << ", " << y;
      }
    }
  }
  // The loop above checks just the pixels inside the quads, so the summed area is what reveals a
  // strip that no quad covers.
  EXPECT_EQ(area, kWidth * kHeight);

  image.ReleaseTexture(&helper);
  EXPECT_FALSE(image.HasTextures());
  EXPECT_EQ(image.kind, CGLImageBase::kNothing);
  EXPECT_EQ(image.GetColumnCount(), 0);
  EXPECT_THAT(std::vector<std::string>(helper.calls.end() - 3, helper.calls.end()),
              ElementsAre("delete 1", "delete 2", "delete 3"));
}

TEST(GLTiledImage, AlphaComesFromAFourByteSourceOrThePadAndTheInsetTrimsHalfATexel) {
  constexpr int32_t kSide = 40;
  QuadRecordingHelper helper;
  CGLTiledImage image;
  // This flag is set once and outlasts both loads, unlike the scale.
  image.half_texel_inset = true;
  image.scale = 0.5;

  const std::vector<uint8_t> rgba = NumberedPixels(kSide, kSide, 4, kSide * 4);
  image.LoadColor(&helper, kSide, kSide, rgba.data(), 32, kSide * 4, true, 200);
  const std::vector<uint8_t> rgb = NumberedPixels(kSide, kSide, 3, kSide * 3);
  image.LoadColor(&helper, kSide, kSide, rgb.data(), 24, kSide * 3, true, 200);
  ASSERT_EQ(helper.textures.size(), 2U);
  EXPECT_EQ(image.kind, CGLImageBase::kColorWithAlpha);
  // The source alpha of pixel (5, 3) is 5 + 3 = 8. The second source has no alpha byte, so its
  // texture takes the pad value 200 instead.
  EXPECT_EQ(helper.textures[0]->GetRow(3)[5 * 4 + 3], 8);
  EXPECT_EQ(helper.textures[1]->GetRow(3)[5 * 4 + 3], 200);
  EXPECT_EQ(helper.textures[1]->GetRow(3)[5 * 4 + 0], 5);
  // Loading again deletes the former texture before it creates the next one.
  EXPECT_EQ(helper.calls[1], "delete 1");

  // The load released the scale; the holder sets it again.
  image.scale = 0.5;
  image.Draw(&helper);
  ASSERT_EQ(helper.quads.size(), 1U);
  const auto& quad = helper.quads[0];
  EXPECT_EQ(quad.corners[2], (std::array<double, 2>{20, 20}));
  // The 40 pixels sit in a tile of 64, so the coordinates run from 0.5 / 64 to 39.5 / 64 instead
  // of from 0 to 40 / 64.
  EXPECT_DOUBLE_EQ(quad.coords[0][0], 0.5 / 64);
  EXPECT_DOUBLE_EQ(quad.coords[2][1], 40.0 / 64 - 0.5 / 64);
}

TEST(GLTiledImage, AnImageOfTooManyTilesOrWithoutPixelsLoadsNoTextures) {
  QuadRecordingHelper helper;
  CGLTiledImage image;
  const std::vector<uint8_t> row(size_t{24} * 1024 * 3, 0);
  image.LoadColor(&helper, 24 * 1024, 1, row.data(), 24, 24 * 1024 * 3, false, 0);
  EXPECT_FALSE(image.HasTextures());
  image.LoadColor(&helper, 10, 10, nullptr, 24, 30, false, 0);
  EXPECT_FALSE(image.HasTextures());
  // Ten pixels of 24 bits need 30 bytes, but the row length given is 2. The const_cast relies on
  // the load writing nothing, as the row is a const object.
  image.LoadAlphaMask(&helper, 10, 1, const_cast<uint8_t*>(row.data()), 24, 2, false, 1.0);
  EXPECT_FALSE(image.HasTextures()) << "rows shorter than the pixels they claim";
  image.Draw(&helper);
  // Neither the refused loads nor the drawing without textures may reach the helper, not even to
  // switch texturing on.
  EXPECT_TRUE(helper.calls.empty());
}

/// Two rows of three pixels with padded rows: black, a colour and white above three whites.
std::vector<uint8_t> MaskSource() {
  // Rows are 12 bytes long: nine of pixels and three of padding. The colour is stored blue first,
  // so 10, 20, 30 means red 30, green 20 and blue 10.
  return {0,   0,   0,   10,  20,  30,  255, 255, 255, 9, 9, 9,  //
          255, 255, 255, 255, 255, 255, 255, 255, 255, 9, 9, 9};
}

TEST(GLImage, AMaskIsFlippedOnceAndMadeOpaqueWhereThePixelsAreDark) {
  std::vector<uint8_t> pixels = MaskSource();
  QuadRecordingHelper helper;
  CGLImage image;
  image.LoadAlphaMask(&helper, 3, 2, pixels.data(), 24, 12, true, 2.0);

  // The caller's rows are turned over in place.
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[12], 0);
  ASSERT_TRUE(image.HasTextures());
  EXPECT_EQ(image.kind, CGLImageBase::kAlphaMask);
  // A width of 3 is padded to 4, while the height of 2 already fits.
  EXPECT_EQ(image.texture_width, 4);
  EXPECT_EQ(image.texture_height, 2);
  ASSERT_EQ(helper.textures.size(), 1U);
  const auto& mask = *helper.textures[0];
  EXPECT_EQ(mask.GetPixelType(), quillo::imageutils::PixelType::kGrey);
  // The first mask row is the picture's bottom row; 255 − (30·30 + 59·20 + 11·10) / 100 = 234.
  EXPECT_THAT(std::vector<uint8_t>(mask.GetRow(0), mask.GetRow(0) + 4), ElementsAre(0, 0, 0, 0));
  // The weighted sum 2190 / 100 is cut to 21, giving 234. Black gives 255, white gives 0, and the
  // fourth value is padding.
  EXPECT_THAT(std::vector<uint8_t>(mask.GetRow(1), mask.GetRow(1) + 4), ElementsAre(255, 234, 0, 0));

  image.Draw(&helper);
  ASSERT_EQ(helper.quads.size(), 1U);
  // The 3 by 2 picture is drawn at scale 2, hence 6 by 4. Its texture coordinates end at 3 / 4 and
  // 2 / 2, which leaves the padding column out.
  EXPECT_THAT(helper.quads[0].corners,
              ElementsAreArray(std::vector<std::array<double, 2>>{{0, 0}, {6, 0}, {6, 4}, {0, 4}}));
  EXPECT_THAT(helper.quads[0].coords,
              ElementsAreArray(std::vector<std::array<double, 2>>{{0, 0}, {0.75, 0}, {0.75, 1}, {0, 1}}));

  image.ReleaseTexture(nullptr);
  EXPECT_FALSE(image.HasTextures());
  EXPECT_EQ(image.scale, 1.0);
  EXPECT_EQ(helper.calls.back(), "texturing off") << "without a helper the texture is only forgotten";
}

// Text arrives with its top row first; either kind of mask must draw it the same way up.
TEST(GLImage, BothKindsOfMaskPutTheBottomRowOfFlippedPixelsFirst) {
  QuadRecordingHelper helper;
  std::vector<uint8_t> pixels = MaskSource();
  CGLImage image;
  image.LoadAlphaMask(&helper, 3, 2, pixels.data(), 24, 12, true, 1.0);
  // Flipping rewrites the caller's pixels, so the second image needs its own copy; reusing the
  // first would turn the rows back.
  std::vector<uint8_t> tiled_pixels = MaskSource();
  CGLTiledImage tiled;
  tiled.LoadAlphaMask(&helper, 3, 2, tiled_pixels.data(), 24, 12, true, 1.0);
  ASSERT_EQ(helper.textures.size(), 2U);
  // The two textures are padded to different widths, so just the three picture columns are
  // compared.
  for (const auto& mask : helper.textures) {
    EXPECT_THAT(std::vector<uint8_t>(mask->GetRow(0), mask->GetRow(0) + 3), ElementsAre(0, 0, 0));
    EXPECT_THAT(std::vector<uint8_t>(mask->GetRow(1), mask->GetRow(1) + 3), ElementsAre(255, 234, 0));
  }
}

TEST(GLTiledImage, AMaskPadsWithTransparencyAndIsDrawnInTwoPasses) {
  std::vector<uint8_t> pixels = MaskSource();
  QuadRecordingHelper helper;
  CGLTiledImage image;
  // Flipping is asked for here, so an unchanged first byte shows that the load gave up before
  // touching the pixels.
  image.LoadAlphaMask(nullptr, 3, 2, pixels.data(), 24, 12, true, 1.0);
  EXPECT_EQ(pixels[0], 0) << "nothing happens without a helper";

  image.LoadAlphaMask(&helper, 3, 2, pixels.data(), 24, 12, false, 1.0);
  ASSERT_EQ(helper.textures.size(), 1U);
  const auto& mask = *helper.textures[0];
  EXPECT_EQ(mask.GetWidth(), 32);
  EXPECT_THAT(std::vector<uint8_t>(mask.GetRow(0), mask.GetRow(0) + 4), ElementsAre(255, 234, 0, 0));
  EXPECT_EQ(mask.GetRow(31)[31], 0);

  helper.calls.clear();
  image.DrawBlended(&helper);
  // Both passes bind the same texture under a different alpha function. Blending is on and depth
  // writing off for the second pass alone, and the last three entries put the state back for
  // whatever is drawn next.
  EXPECT_THAT(helper.calls,
              ElementsAre("alpha 514 1.000000", "texturing on", "bind 1", "texturing off", "alpha 513 1.000000",
                          "blend on", "blend 770 771", "depth write off", "texturing on", "bind 1", "texturing off",
                          "alpha 0 0.000000", "blend off", "depth write on"));

  const std::vector<uint8_t> colour = NumberedPixels(3, 2, 3, 9);
  image.LoadColor(&helper, 3, 2, colour.data(), 24, 9, false, 0);
  helper.calls.clear();
  image.DrawBlended(&helper);
  // A colour image without alpha needs one plain pass and leaves the blending state alone. It
  // binds texture 2 because the mask had taken 1.
  EXPECT_THAT(helper.calls, ElementsAre("texturing on", "bind 2", "texturing off"));
}

TEST(GLImage, TheScaleIsValidWhenFiniteAndNotZero) {
  CGLImage image;
  // Negative and very small scales count as valid, so the check must not become a test for
  // positive values or a tolerance around zero.
  for (const double scale : {1.0, -0.5, 1e-9}) {
    image.scale = scale;
    EXPECT_TRUE(image.HasValidScale()) << scale;
  }
  for (const double scale : {0.0, std::nan(""), HUGE_VAL}) {
    image.scale = scale;
    EXPECT_FALSE(image.HasValidScale()) << scale;
  }
}

}  // namespace
