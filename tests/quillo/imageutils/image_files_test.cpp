/*
 * Saves, loads, scales and identifies pictures through real files and in memory, covering both the
 * pixels and the rules for choosing a format. Most tests paint a small image in one colour, send
 * it through an encoder and compare what comes back. Failures matter as much as successes: a
 * failed save must leave the old file, and a failed load must leave an invalid image. File names
 * are relative, and the test folder helpers read and write the same files as the image classes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/free_image_bridge.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/jpeg_decoder.h"
#include "quillo/utils/ustring.h"
#include "tests/support/test_folder.h"

namespace quillo::imageutils {
namespace {

using utils::CColor;

void Paint(ImageRep& image, int width, int height, PixelType type, CColor color) {
  image.Create(width, height, type);
  image.ApplyFilter(ApplyColor(color));
}

TEST(ImageFiles, LosslessFormatsKeepAnOddWidthUnderANonAsciiName) {
  // Three RGB pixels fill 9 bytes, which is no multiple of 4, so formats that pad their rows must
  // remove the padding again. The capitals in PNG check that the case of the extension does not
  // matter.
  for (const auto& [path, type] : {std::pair(u"bild-ä.PNG", PixelType::kRGBA),
                                   {u"ä.tif", PixelType::kRGBA},
                                   {u"ä.tga", PixelType::kRGB},
                                   {u"ä.bmp", PixelType::kRGB}}) {
    ImageRep image;
    Paint(image, 3, 2, type, CColor(10, 20, 30, 40));
    // One differing corner pixel makes a swapped row or column order visible; a single colour
    // would hide it.
    image.SetPixelColor(2, 0, utils::kRed);
    ImageRep loaded;
    ASSERT_TRUE(image.SaveToFile(path) && loaded.LoadFromFile(path)) << quillo_ustring(path);
    EXPECT_TRUE(loaded.PixelsEqual(&image)) << quillo_ustring(path);
  }
}

TEST(ImageFiles, APngStartsWithTheTopRowRedFirst) {
  ImageRep image;
  Paint(image, 1, 2, PixelType::kRGBA, utils::kWhite);
  image.SetPixelColor(0, 0, CColor(10, 20, 30, 40));
  ASSERT_TRUE(image.SaveToFile(u"ä.png"));

  // No row filter changes the first pixel of an image.
  const std::string file = ReadTestFile("ä.png");
  // The compressed data follows the four letters of the chunk's name. The string runs on past the
  // chunk, but zlib stops at the end of its own stream.
  const std::string data = file.substr(file.find("IDAT") + 4);
  // Two rows, each with one filter byte and four bytes for its only pixel.
  uint8_t rows[10];
  uLongf size = sizeof rows;
  ASSERT_EQ(uncompress(rows, &size, reinterpret_cast<const Bytef*>(data.data()), data.size()), Z_OK);
  EXPECT_EQ(CColor(rows[1], rows[2], rows[3], rows[4]), CColor(10, 20, 30, 40));
}

TEST(ImageFiles, AFailedSaveKeepsTheOldFile) {
  ImageRep image;
  Paint(image, 1, 1, PixelType::kRGB, utils::kRed);
  for (const char* path : {"old.gif", "old.unknown"}) {
    WriteTestFile(path, "old");
    EXPECT_FALSE(image.SaveToFile(path));
    EXPECT_EQ(ReadTestFile(path), "old");
  }
  // The image held a red pixel before; a failed load does not keep it.
  EXPECT_FALSE(image.LoadFromFile("old.gif"));
  EXPECT_FALSE(image.IsValid());
}

TEST(ImageFiles, ABmpWithoutAnyAlphaLoadsAsRgb) {
  // An alpha of 1 is nearly invisible, yet it is enough to keep the channel.
  for (const int alpha : {0, 1}) {
    ImageRep image;
    Paint(image, 2, 2, PixelType::kRGBA, CColor(1, 2, 3, alpha));
    EncodedImage encoded;
    ASSERT_TRUE(encoded.SetFromImageRep(image, ImageType::kBmp, 0) && image.LoadFromEncoded(encoded));
    EXPECT_EQ(image.GetPixelType(), alpha == 0 ? PixelType::kRGB : PixelType::kRGBA);
  }
}

// The header of a damaged picture may claim more pixels than any model holds; they are not asked for.
TEST(ImageFiles, APictureWhoseHeaderClaimsOverHalfAGigabyteOrASideOver65535PixelsIsNotDecoded) {
  ImageRep image;
  Paint(image, 2, 2, PixelType::kRGBA, CColor(1, 2, 3, 4));
  EncodedImage encoded;
  ASSERT_TRUE(encoded.SetFromImageRep(image, ImageType::kBmp, 0));
  std::string bytes(reinterpret_cast<const char*>(encoded.GetBytes()), encoded.GetLength());
  // Overwrites the width and height in the header and leaves the pixel data as it is. The offsets
  // are not multiples of 4, so memcpy is used instead of a cast pointer.
  const auto claim = [&](int32_t width, int32_t height) {
    std::memcpy(bytes.data() + 18, &width, sizeof width);
    std::memcpy(bytes.data() + 22, &height, sizeof height);
    return image.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  };
  EXPECT_TRUE(claim(2, 2));
  // 12,000 * 12,000 * 4 bytes is more than the 536,870,912 of half a gigabyte, though neither side
  // is too long.
  EXPECT_FALSE(claim(12'000, 12'000)) << "576 million bytes";
  EXPECT_FALSE(image.IsValid());
  // The claimed rows go far beyond the data, but the size is within the limits, so the picture is
  // accepted.
  EXPECT_TRUE(claim(2, 65'535));
  EXPECT_FALSE(claim(2, 65'536)) << "a side longer than any texture";
  EXPECT_FALSE(claim(65'536, 2));
}

TEST(ImageFiles, AJpegIsReducedIntoTheCornerOfItsBounds) {
  ImageRep image;
  Paint(image, 400, 304, PixelType::kRGB, utils::kRed);
  EncodedImage jpeg;
  ASSERT_TRUE(jpeg.SetFromImageRep(image, ImageType::kJpeg, 90));
  // An eighth still exceeds the second bound.
  for (const auto& [bound, expected] : {std::pair(128, std::pair(100, 76)), {25, {25, 19}}}) {
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(image.LoadJpegScaled(jpeg, bound, bound, true, width, height));
    EXPECT_EQ(std::pair(width, height), expected);
    EXPECT_EQ(image.GetHeight(), bound);
    // The last pixel of the reduced picture is red, with some room for JPEG losses, and the first
    // one below it is black. This shows where the picture ends inside the larger square image.
    EXPECT_GT(image.GetPixelColor(width - 1, height - 1).GetRedByte(), 250);
    EXPECT_EQ(image.GetPixelColor(0, height).GetRGB(), 0u);
  }

  EncodedImage cut;
  // 40 bytes hold only the beginning of the file and no picture data.
  cut.SetFromMemory(40, jpeg.GetBytes(), false, 0);
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_FALSE(image.LoadJpegScaled(cut, 64, 64, true, width, height));
  EXPECT_FALSE(image.IsValid());
  ASSERT_TRUE(jpeg.SaveToFile("red.jpg"));
  EXPECT_TRUE(DecodeJpegFileScaled("red.jpg", {200, 200}, image, width, height));
  EXPECT_EQ(image.GetWidth(), 200);
}

TEST(ImageFiles, FreeImageRescalesAndTellsAFilesFormatByItsContentFirst) {
  ImageRep image;
  Paint(image, 4, 2, PixelType::kRGB, CColor(10, 20, 30, 255));
  ASSERT_TRUE(image.RescaleBox(2, 1));
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetPixelColor(1, 0), CColor(10, 20, 30, 255));
  ASSERT_TRUE(image.RescaleBilinear(6, 3));
  EXPECT_EQ(image.GetHeight(), 3);
  EXPECT_EQ(image.GetPixelColor(5, 2), CColor(10, 20, 30, 255));
  EXPECT_FALSE(ImageRep().RescaleBox(2, 2));

  ASSERT_TRUE(image.SaveToFile("a.png"));
  // A PNG under a JPEG name is recognised by its content. The text file has no known content, so
  // there the extension decides.
  WriteTestFile("a.jpg", ReadTestFile("a.png"));
  WriteTestFile("b.bmp", "no picture");
  constexpr int32_t kFreeImageBmp = 0;
  constexpr int32_t kFreeImagePng = 13;
  EXPECT_EQ(GetFileFormat("a.jpg"), kFreeImagePng);
  EXPECT_EQ(GetFileFormat("b.bmp"), kFreeImageBmp);
  CColor background;
  // A picture without a background colour and a missing file give the same answer.
  EXPECT_FALSE(GetFileBackgroundColor("a.png", background));
  EXPECT_FALSE(GetFileBackgroundColor("missing.png", background));
}

TEST(ImageTypes, ExtensionsAndSaveFlagsFollowTheirTables) {
  for (const auto& [extension, type] : {std::pair(u"JPEG", ImageType::kJpeg),
                                        {u"Tiff", ImageType::kTiff},
                                        {u"PsD", ImageType::kPhotoshop},
                                        {u"pct", ImageType::kPict},
                                        {u"tga", ImageType::kTarga},
                                        {u"jpe", ImageType::kUnknown}}) {
    EXPECT_EQ(ImageTypeFromExtension(extension), type) << quillo_ustring(extension);
  }
  // The dot in the folder's name must not be taken for the start of the extension.
  EXPECT_EQ(ImageTypeFromFileName(u"a.b/photo.JPG"), ImageType::kJpeg);
  EXPECT_EQ(ImageTypeToExtension(ImageType::kTiff), u"tif");
  // Reading and writing extensions are not symmetrical: pct is recognised, but its type has no
  // extension to write. A value outside the enumeration also gives an empty text.
  EXPECT_EQ(ImageTypeToExtension(ImageType::kPict), u"");
  EXPECT_EQ(ImageTypeToExtension(static_cast<ImageType>(9)), u"");

  // FreeImage's flags: bad 0x800, average 0x400, normal 0x200, good 0x100, superb 0x80; PNG levels 1, 6 and 9.
  for (const auto& [quality, flags] :
       {std::pair(0, 0x800), {-5, 0x400}, {25, 0x400}, {26, 0x200}, {70, 0x100}, {76, 0x80}}) {
    EXPECT_EQ(JpegQualityToSaveFlags(quality), flags) << quality;
  }
  // Unlike JpegQualityToSaveFlags, this turns 0 into average.
  EXPECT_EQ(SaveFlagsFor(ImageType::kJpeg, 0), 0x400);
  EXPECT_EQ(SaveFlagsFor(ImageType::kJpeg, 150), 0x80);
  EXPECT_EQ(SaveFlagsFor(ImageType::kBmp, 70), 0);
  for (const auto& [level, flags] : {std::pair(3, 1), {4, 6}, {8, 6}, {9, 9}}) {
    EXPECT_EQ(SaveFlagsFor(ImageType::kPng, level), flags) << level;
  }
}

TEST(EncodedImage, TheContentDecidesTheTypeAndTheQualityCountsInEquality) {
  ImageRep image;
  Paint(image, 3, 2, PixelType::kRGB, utils::kRed);
  ASSERT_TRUE(image.SaveToFile("a.png"));
  WriteTestFile("a.jpg", ReadTestFile("a.png"));

  EncodedImage encoded;
  ASSERT_TRUE(encoded.LoadFromFile("a.jpg"));
  EXPECT_EQ(encoded.GetType(), ImageType::kPng);
  EXPECT_EQ(encoded.GetWidth(), 3);
  // The encoded bytes are written unchanged, so an extension that names another format is refused,
  // while an unknown one is accepted.
  EXPECT_FALSE(encoded.SaveToFile("b.jpg"));
  EXPECT_TRUE(encoded.SaveToFile("b.dat"));
  EXPECT_EQ(ReadTestFile("b.dat"), ReadTestFile("a.png"));

  EncodedImage other;
  other.Assign(encoded);
  EXPECT_TRUE(other.IsEqual(&encoded));
  // The bytes are the same, and only the quality differs.
  other.SetFromMemory(encoded.GetLength(), encoded.GetBytes(), false, -1);
  EXPECT_FALSE(other.IsEqual(&encoded));
}

}  // namespace
}  // namespace quillo::imageutils
