/*
 * Checks the C texture interface from pixels and files through to materials and saved models: what
 * is refused and with which code, which bytes come back unchanged, and which name and alpha use a
 * texture reports. The helpers at the top create a texture from pixels and read it back, either as
 * raw bytes or as colours alone. Files go to the test folder, and several tests write one and read
 * it again to compare. A texture that stands alone is released by its test, while one given to a
 * material is left to that material.
 */
#include "brixelon/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/material.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/test_folder.h"

namespace {

/// 3 x 2 pixels of 32 bits, blue, green, red and alpha, each of its own colour; one is partly transparent.
const std::vector<uint8_t> kPixels = {
    0,  0,  255, 255, 0,  255, 0,  255, 255, 0,  0,  255,  // red, green, blue
    10, 20, 30,  0,   40, 50,  60, 128, 70,  80, 90, 255,  // transparent, translucent, opaque
};

// The interface takes a bare pointer, so the vector must hold all the bytes that width, height and
// bits call for: 3 x 2 pixels of 32 bits need 24. The caller releases the result or hands it to a
// material. A failure is recorded without ending the test, and the handle is returned as it then
// stands.
BXTextureHandle FromPixels(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t bits) {
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromImageData(&texture, width, height, bits, pixels.data()), BX_RESULT_SUCCESS);
  return texture;
}

// Asks for the size first, because a buffer that is too small is refused as a whole. The bytes
// come as the interface lays them out, with any padding of the rows, so compare them only between
// textures of the same depth; ColoursOf serves for the rest.
std::vector<uint8_t> PixelsOf(BXTextureHandle texture) {
  uint32_t size = 0;
  uint32_t bits = 0;
  EXPECT_EQ(BXTextureGetImageDataSize(texture, &size, &bits), BX_RESULT_SUCCESS);
  std::vector<uint8_t> pixels(size);
  EXPECT_EQ(BXTextureGetImageData(texture, size, pixels.data()), BX_RESULT_SUCCESS);
  return pixels;
}

// A failed call is recorded and gives false, unless the call changed the variable.
bool UsesAlpha(BXTextureHandle texture) {
  bool use = false;
  EXPECT_EQ(BXTextureGetUseAlphaChannel(texture, &use), BX_RESULT_SUCCESS);
  return use;
}

std::string PathOf(const char* name) { return (TestFolder() / name).string(); }

/// Blue, green and red of each pixel in order, whatever the texture's depth and the padding of its rows.
std::vector<uint8_t> ColoursOf(BXTextureHandle texture) {
  // The two scales are read only because the call refuses a null output.
  uint32_t width = 0, height = 0, size = 0, bits = 0;
  double s = 0, t = 0;
  EXPECT_EQ(BXTextureGetDimensions(texture, &width, &height, &s, &t), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureGetImageDataSize(texture, &size, &bits), BX_RESULT_SUCCESS);
  std::vector<uint8_t> pixels(size);
  EXPECT_EQ(BXTextureGetImageData(texture, size, pixels.data()), BX_RESULT_SUCCESS);
  std::vector<uint8_t> colours;
  // Guards the division by the height below, and leaves out depths whose pixels lack three colour
  // bytes, for which the copy of three bytes would run into the next pixel.
  if (height == 0 || bits < 24) return colours;
  // The row size comes from the total, so that padding is counted in. For 37 pixels of 24 bits the
  // colours take 111 bytes; if rows are padded to 112, 21 of them make 2352 bytes, and 2352 / 21
  // gives 112 again.
  const size_t row_size = size / height;
  for (size_t row = 0; row < height; ++row) {
    for (size_t column = 0; column < width; ++column) {
      const uint8_t* pixel = &pixels[row * row_size + column * (bits / 8)];
      // Takes three bytes and skips a fourth, so that a texture of 32 bits can be compared with
      // one of 24.
      colours.insert(colours.end(), pixel, pixel + 3);
    }
  }
  return colours;
}

// One call with a bad argument and the code it must give. The name lacks the prefix "BXTexture",
// which the loop adds to its message.
struct NullCase {
  const char* export_name;
  std::function<BXResult()> call;
  BXResult expected;
};

TEST(TextureTest, EachNullArgumentGivesItsCodeAndLeavesTheOutputs) {
  BXTextureHandle texture = FromPixels(kPixels, 3, 2, 32);
  // Stands for an output that already holds a handle. Being a copy, it leaves the handle that is
  // released at the end alone if a call overwrites it.
  BXTextureHandle set = texture;
  BXTextureHandle no_texture = nullptr;
  BXStringHandle no_string = nullptr;
  // Each output starts from 7, or true for the flag, and must still hold that once all the calls
  // have failed.
  uint32_t width = 7, height = 7, size = 7, bits = 7;
  double s = 7, t = 7;
  bool use = true;
  uint8_t buffer[4] = {7, 7, 7, 7};
  // Where two arguments are bad, the input is checked before the output: null pixels or a null
  // path win over a null texture output. The texture needs 24 bytes, so a buffer of 4 is too
  // small. GetFileName differs from the create calls in that it wants a string that exists
  // already, and so refuses a null handle behind its output.
  const std::vector<NullCase> cases = {
      {"CreateFromImageData", [&] { return BXTextureCreateFromImageData(nullptr, 1, 1, 32, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"CreateFromImageData", [&] { return BXTextureCreateFromImageData(nullptr, 1, 1, 32, buffer); },
       BX_RESULT_NULL_OUTPUT},
      {"CreateFromImageData", [&] { return BXTextureCreateFromImageData(&set, 1, 1, 32, buffer); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"CreateFromFile", [&] { return BXTextureCreateFromFile(nullptr, nullptr, 1, 1); }, BX_RESULT_NULL_INPUT},
      {"CreateFromFile", [&] { return BXTextureCreateFromFile(nullptr, "a.png", 1, 1); }, BX_RESULT_NULL_OUTPUT},
      {"CreateFromFile", [&] { return BXTextureCreateFromFile(&set, "a.png", 1, 1); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"Release", [&] { return BXTextureRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release", [&] { return BXTextureRelease(&no_texture); }, BX_RESULT_INVALID_OBJECT},
      {"GetDimensions", [&] { return BXTextureGetDimensions(nullptr, &width, &height, &s, &t); },
       BX_RESULT_INVALID_OBJECT},
      {"GetDimensions", [&] { return BXTextureGetDimensions(texture, nullptr, &height, &s, &t); },
       BX_RESULT_NULL_OUTPUT},
      {"GetDimensions", [&] { return BXTextureGetDimensions(texture, &width, nullptr, &s, &t); },
       BX_RESULT_NULL_OUTPUT},
      {"GetDimensions", [&] { return BXTextureGetDimensions(texture, &width, &height, nullptr, &t); },
       BX_RESULT_NULL_OUTPUT},
      {"GetDimensions", [&] { return BXTextureGetDimensions(texture, &width, &height, &s, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetImageDataSize", [&] { return BXTextureGetImageDataSize(nullptr, &size, &bits); }, BX_RESULT_INVALID_OBJECT},
      {"GetImageDataSize", [&] { return BXTextureGetImageDataSize(texture, nullptr, &bits); }, BX_RESULT_NULL_OUTPUT},
      {"GetImageDataSize", [&] { return BXTextureGetImageDataSize(texture, &size, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetImageData", [&] { return BXTextureGetImageData(nullptr, 4, buffer); }, BX_RESULT_INVALID_OBJECT},
      {"GetImageData", [&] { return BXTextureGetImageData(texture, 4, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetImageData", [&] { return BXTextureGetImageData(texture, 4, buffer); }, BX_RESULT_BUFFER_TOO_SMALL},
      {"WriteToFile", [&] { return BXTextureWriteToFile(nullptr, "a.png"); }, BX_RESULT_INVALID_OBJECT},
      {"WriteToFile", [&] { return BXTextureWriteToFile(texture, nullptr); }, BX_RESULT_NULL_INPUT},
      {"GetFileName", [&] { return BXTextureGetFileName(nullptr, &no_string); }, BX_RESULT_INVALID_OBJECT},
      {"GetFileName", [&] { return BXTextureGetFileName(texture, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetFileName", [&] { return BXTextureGetFileName(texture, &no_string); }, BX_RESULT_OUTPUT_NOT_CREATED},
      {"GetUseAlphaChannel", [&] { return BXTextureGetUseAlphaChannel(nullptr, &use); }, BX_RESULT_INVALID_OBJECT},
      {"GetUseAlphaChannel", [&] { return BXTextureGetUseAlphaChannel(texture, nullptr); }, BX_RESULT_NULL_OUTPUT},
  };
  for (const NullCase& each : cases) EXPECT_EQ(each.call(), each.expected) << "BXTexture" << each.export_name;

  // Checked once after all the calls, so a failure here does not tell which of them wrote.
  EXPECT_EQ(set, texture);
  EXPECT_EQ(std::vector<uint32_t>({width, height, size, bits}), std::vector<uint32_t>({7, 7, 7, 7}));
  EXPECT_EQ(s, 7);
  EXPECT_EQ(t, 7);
  EXPECT_TRUE(use);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>({7, 7, 7, 7}));
  EXPECT_FALSE(std::filesystem::exists(PathOf("a.png")));
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  EXPECT_EQ(texture, nullptr);
}

TEST(TextureTest, PixelsOfDepthsOtherThan32_24And8OrOfNoSizeAreRefused) {
  // The first two rows have a bad depth, the next two an empty side. In the last, 0x80000000
  // pixels of four bytes come to 2^33 bytes, more than 32 bits can count. It has to be refused
  // before the pixels are read, since the array holds only 24 bytes.
  for (const auto& [width, height, bits] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
           {3, 2, 16}, {3, 2, 0}, {0, 2, 32}, {3, 0, 32}, {0x80000000u, 1, 32}}) {
    BXTextureHandle texture = nullptr;
    EXPECT_EQ(BXTextureCreateFromImageData(&texture, width, height, bits, kPixels.data()), BX_RESULT_FAILED)
        << width << " x " << height << " x " << bits;
    EXPECT_EQ(texture, nullptr);
  }
}

TEST(TextureTest, PixelsOf32BitsComeBackByteForByte) {
  BXTextureHandle texture = FromPixels(kPixels, 3, 2, 32);
  uint32_t size = 0, bits = 0;
  ASSERT_EQ(BXTextureGetImageDataSize(texture, &size, &bits), BX_RESULT_SUCCESS);
  // 3 x 2 x 4 gives 24 bytes, so rows of 32-bit pixels carry no padding.
  EXPECT_EQ(size, kPixels.size());
  EXPECT_EQ(bits, 32u);
  std::vector<uint8_t> buffer(size, 0);
  // One byte short is enough to be refused, and the buffer must stay all zero: no part of the
  // picture is copied.
  EXPECT_EQ(BXTextureGetImageData(texture, size - 1, buffer.data()), BX_RESULT_BUFFER_TOO_SMALL);
  EXPECT_EQ(buffer, std::vector<uint8_t>(size, 0));
  ASSERT_EQ(BXTextureGetImageData(texture, size, buffer.data()), BX_RESULT_SUCCESS);
  EXPECT_EQ(buffer, kPixels);

  uint32_t width = 0, height = 0;
  double s = 0, t = 0;
  ASSERT_EQ(BXTextureGetDimensions(texture, &width, &height, &s, &t), BX_RESULT_SUCCESS);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  // Pixels come without a size in inches, so both scales are 1.
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

TEST(TextureTest, OnlyAnAlphaOtherThan0And255UsesTheAlphaChannel) {
  BXTextureHandle translucent = FromPixels(kPixels, 3, 2, 32);
  EXPECT_TRUE(UsesAlpha(translucent));
  std::vector<uint8_t> pixels = kPixels;
  // Byte 19 is the alpha of the fifth pixel, 4 x 4 + 3, and the only one between the extremes, at
  // 128. Once it is 255 the alphas left are 0 and 255, which do not count as use of the channel
  // even though one pixel is fully transparent.
  pixels[19] = 255;
  BXTextureHandle cut_out = FromPixels(pixels, 3, 2, 32);
  EXPECT_FALSE(UsesAlpha(cut_out));
  EXPECT_EQ(BXTextureRelease(&translucent), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&cut_out), BX_RESULT_SUCCESS);
}

TEST(TextureTest, AFileGivesTheRepetitionsPerInchOfTheCallersSizes) {
  BXTextureHandle source = FromPixels(kPixels, 3, 2, 32);
  ASSERT_EQ(BXTextureWriteToFile(source, PathOf("brick.png").c_str()), BX_RESULT_SUCCESS);
  BXTextureHandle texture = nullptr;
  // One repetition measures 24 by 12 inches, so the scales must be 1/24 and 1/12. The two sizes
  // differ so that a swap of them would show.
  ASSERT_EQ(BXTextureCreateFromFile(&texture, PathOf("brick.png").c_str(), 24, 12), BX_RESULT_SUCCESS);
  uint32_t width = 0, height = 0;
  double s = 0, t = 0;
  ASSERT_EQ(BXTextureGetDimensions(texture, &width, &height, &s, &t), BX_RESULT_SUCCESS);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  EXPECT_DOUBLE_EQ(s, 1.0 / 24);
  EXPECT_DOUBLE_EQ(t, 1.0 / 12);
  EXPECT_EQ(PixelsOf(texture), kPixels);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&source), BX_RESULT_SUCCESS);
}

TEST(TextureTest, AModelsTextureWrittenWholeInAnotherTypeKeepsEveryPixel) {
  // A side that is no power of two, into a type other than that of the bytes kept, and back from a file of that type.
  const std::vector<uint8_t> pixels = PixelsOf32Bits(37, 21, 7);
  ScopedModel model;
  // Gives the texture to a new material and that to the model, then returns the same handle so
  // that the call can be nested. What goes through here must not be released by the test, as a
  // texture held by a material refuses it; this is why only the last texture is released below.
  const auto in_model = [&](BXTextureHandle texture) {
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddMaterials(model.get(), 1, &material), BX_RESULT_SUCCESS);
    return texture;
  };
  BXTextureHandle source = in_model(FromPixels(pixels, 37, 21, 32));
  ASSERT_EQ(BXTextureWriteToFile(source, PathOf("odd.bmp").c_str()), BX_RESULT_SUCCESS);
  BXTextureHandle read = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&read, PathOf("odd.bmp").c_str(), 1, 1), BX_RESULT_SUCCESS);
  // Compares colours and not raw bytes, because the depth and the row padding may change on the
  // way through the other file type.
  EXPECT_EQ(ColoursOf(read), ColoursOf(source));
  ASSERT_EQ(BXTextureWriteToFile(in_model(read), PathOf("again.png").c_str()), BX_RESULT_SUCCESS);
  BXTextureHandle again = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&again, PathOf("again.png").c_str(), 1, 1), BX_RESULT_SUCCESS);
  // Compared with the first texture, not with the one read in between, so that the check spans
  // both conversions.
  EXPECT_EQ(ColoursOf(again), ColoursOf(source));
  EXPECT_EQ(BXTextureRelease(&again), BX_RESULT_SUCCESS);
}

TEST(TextureTest, TheContentTellsTheImagesTypeWhateverTheExtension) {
  BXTextureHandle source = FromPixels(kPixels, 3, 2, 32);
  ASSERT_EQ(BXTextureWriteToFile(source, PathOf("brick.png").c_str()), BX_RESULT_SUCCESS);
  const std::string png = ReadTestFile(TestFolder() / "brick.png");
  // Puts the bytes of the PNG under a name that claims a JPEG. If the extension were believed,
  // decoding would fail or the pixels would differ.
  WriteTestFile(TestFolder() / "photo.jpg", png);

  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&texture, PathOf("photo.jpg").c_str(), 1, 1), BX_RESULT_SUCCESS);
  // Decoded as the PNG it is, losslessly, and written back as the same bytes to a file of its type.
  EXPECT_EQ(PixelsOf(texture), kPixels);
  ASSERT_EQ(BXTextureWriteToFile(texture, PathOf("again.png").c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(ReadTestFile(TestFolder() / "again.png"), png);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&source), BX_RESULT_SUCCESS);
}

TEST(TextureTest, AFileThatCannotBeReadOrDecodedMakesNoTexture) {
  BXTextureHandle texture = nullptr;
  // A file that is not there gives a file error, while one that is there but holds no image, even
  // an empty one, gives BX_RESULT_FAILED.
  EXPECT_EQ(BXTextureCreateFromFile(&texture, PathOf("missing.png").c_str(), 1, 1), BX_RESULT_FILE_ERROR);
  // The same variable serves the next calls, which would answer BX_RESULT_OUTPUT_ALREADY_SET if it
  // were no longer null.
  EXPECT_EQ(texture, nullptr);
  WriteTestFile(TestFolder() / "noise.png", "these bytes are no image");
  EXPECT_EQ(BXTextureCreateFromFile(&texture, PathOf("noise.png").c_str(), 1, 1), BX_RESULT_FAILED);
  EXPECT_EQ(texture, nullptr);
  WriteTestFile(TestFolder() / "empty.png", "");
  EXPECT_EQ(BXTextureCreateFromFile(&texture, PathOf("empty.png").c_str(), 1, 1), BX_RESULT_FAILED);
  EXPECT_EQ(texture, nullptr);
}

TEST(TextureTest, AWriteThatFailsLeavesTheFileAsItWas) {
  BXTextureHandle texture = FromPixels(kPixels, 3, 2, 32);
  // No folder of that name: nothing can be written.
  EXPECT_EQ(BXTextureWriteToFile(texture, PathOf("nowhere/brick.png").c_str()), BX_RESULT_FILE_ERROR);
  // A type that this image cannot be encoded as leaves the file that was there.
  const std::filesystem::path kept = TestFolder() / "kept.gif";
  WriteTestFile(kept, "old");
  // A failure to encode gives the same code as a folder that does not exist, so the code alone
  // does not tell the two apart.
  EXPECT_EQ(BXTextureWriteToFile(texture, kept.string().c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(kept), "old");
  // A good write replaces what was there.
  const std::filesystem::path replaced = TestFolder() / "replaced.png";
  WriteTestFile(replaced, "old");
  ASSERT_EQ(BXTextureWriteToFile(texture, replaced.string().c_str()), BX_RESULT_SUCCESS);
  // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
  EXPECT_EQ(ReadTestFile(replaced).substr(1, 3), "PNG");
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

TEST(TextureTest, TwentyFourBitPixelsAreKeptAsJpeg) {
  // 8 x 8 pixels of 24 bits, kept as JPEG, whose bytes the file then holds unchanged.
  std::vector<uint8_t> pixels(size_t{8} * 8 * 3);
  // Each pixel is 100, 101, 102. JPEG changes such a flat picture little, which lets the tolerance
  // of 8 below be small.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(100 + i % 3);
  BXTextureHandle texture = FromPixels(pixels, 8, 8, 24);
  ASSERT_EQ(BXTextureWriteToFile(texture, PathOf("kept.jpg").c_str()), BX_RESULT_SUCCESS);
  // A JPEG file starts with these two bytes.
  EXPECT_EQ(ReadTestFile(TestFolder() / "kept.jpg").substr(0, 2), "\xFF\xD8");

  // Read back, the pixels are only close to those given.
  BXTextureHandle read = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&read, PathOf("kept.jpg").c_str(), 1, 1), BX_RESULT_SUCCESS);
  uint32_t size = 0, bits = 0;
  ASSERT_EQ(BXTextureGetImageDataSize(read, &size, &bits), BX_RESULT_SUCCESS);
  EXPECT_EQ(bits, 24u);
  const std::vector<uint8_t> back = PixelsOf(read);
  // Must stop the test on a mismatch, because the loop indexes both vectors by the size of the
  // first. Rows of 8 x 3 = 24 bytes are a multiple of four, so padding to four bytes adds nothing.
  ASSERT_EQ(back.size(), pixels.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], pixels[i], 8) << i;
  EXPECT_EQ(BXTextureRelease(&read), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

TEST(TextureTest, AMaterialsTextureIsNotReleasedByItself) {
  BXTextureHandle texture = FromPixels(kPixels, 3, 2, 32);
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
  // The release is tried on a copy, so that the handle remains for the comparison. A refused
  // release must leave the variable set, unlike one that succeeds and clears it.
  BXTextureHandle held = texture;
  EXPECT_EQ(BXTextureRelease(&held), BX_RESULT_FAILED);
  EXPECT_EQ(held, texture);
  EXPECT_EQ(PixelsOf(texture), kPixels);
  // The material alone is released; the texture belongs to it by now and gets no release of its
  // own.
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

TEST(TextureTest, PixelsOf32BitsSurviveMaterialSaveAndLoadByteForByte) {
  const std::filesystem::path file = TestFolder() / "glass.bxm";
  {
    // The block ends this model's scope before the file is loaded, so that what is checked below
    // comes from the file.
    ScopedModel model;
    BXMaterialHandle material = nullptr;
    ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXMaterialSetName(material, "Glass"), BX_RESULT_SUCCESS);
    // No variable keeps the new texture, since the material takes it over and the test has nothing
    // to release.
    ASSERT_EQ(BXMaterialSetTexture(material, FromPixels(kPixels, 3, 2, 32)), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelAddMaterials(model.get(), 1, &material), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelSaveToFile(model.get(), file.string().c_str()), BX_RESULT_SUCCESS);
  }
  ScopedModel loaded(file);
  BXMaterialHandle material = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetMaterials(loaded.get(), 1, &material, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(TextOf([&](BXStringHandle* name) { return BXMaterialGetName(material, name); }),
            std::make_pair(BX_RESULT_SUCCESS, std::string("Glass")));
  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXMaterialGetTexture(material, &texture), BX_RESULT_SUCCESS);
  // Includes the pixel of alpha 0, whose colour 10, 20, 30 cannot be seen but must survive all the
  // same.
  EXPECT_EQ(PixelsOf(texture), kPixels);
  EXPECT_TRUE(UsesAlpha(texture));
  // Made from pixels, the texture has no file name to save, so what comes back is the extension of
  // its image type alone.
  EXPECT_EQ(TextOf([&](BXStringHandle* name) { return BXTextureGetFileName(texture, name); }),
            std::make_pair(BX_RESULT_SUCCESS, std::string(".png")));
}

TEST(TextureTest, AFileNameWithoutExtensionTakesTheImagesType) {
  const auto file_name = [](BXTextureHandle texture) {
    return TextOf([&](BXStringHandle* name) { return BXTextureGetFileName(texture, name); });
  };
  // Twelve bytes for 2 x 2 pixels of 24 bits. Pixels of that depth are kept as JPEG, so the name
  // is ".jpg" with nothing before it.
  BXTextureHandle lossy = FromPixels(std::vector<uint8_t>(size_t{2} * 2 * 3, 90), 2, 2, 24);
  EXPECT_EQ(file_name(lossy), std::make_pair(BX_RESULT_SUCCESS, std::string(".jpg")));

  const std::filesystem::path bmp = ImageFile(TestFolder() / "maps" / "brick.bmp", 5);
  BXTextureHandle from_bmp = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&from_bmp, bmp.string().c_str(), 1, 1), BX_RESULT_SUCCESS);
  // The folder "maps" is left out, and a name that has an extension stays as it is.
  EXPECT_EQ(file_name(from_bmp), std::make_pair(BX_RESULT_SUCCESS, std::string("brick.bmp")));

  // A PNG in a file without extension.
  const std::filesystem::path png = ImageFile(TestFolder() / "maps" / "brick.png", 5);
  // Renaming takes the extension away but leaves the bytes, so the type can only come from the
  // content: "brick" becomes "brick.png".
  std::filesystem::rename(png, TestFolder() / "maps" / "brick");
  BXTextureHandle bare = nullptr;
  ASSERT_EQ(BXTextureCreateFromFile(&bare, (TestFolder() / "maps" / "brick").string().c_str(), 1, 1),
            BX_RESULT_SUCCESS);
  EXPECT_EQ(file_name(bare), std::make_pair(BX_RESULT_SUCCESS, std::string("brick.png")));

  // The loop variable is a copy, so the release clears that and not the three handles, which must
  // not be used after this.
  for (BXTextureHandle texture : {lossy, from_bmp, bare}) EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

TEST(TextureTest, CastsKeepTheAddress) {
  BXTextureHandle texture = FromPixels(kPixels, 3, 2, 32);
  EXPECT_EQ(BXTextureFromEntity(BXTextureToEntity(texture)), texture);
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  // An entity of another kind gives null, so the result of the cast also tells whether the entity
  // is a texture.
  EXPECT_EQ(BXTextureFromEntity(BXMaterialToEntity(material)), nullptr);
  // Null is passed through as null, so the cast can be made before the check.
  EXPECT_EQ(BXTextureFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

}  // namespace
