/*
 * Checks images made from a picture file. The fixture writes a tiny bitmap, built byte by byte,
 * into the test folder and loads it, so the expected size and colours are known exactly. The tests
 * then follow that picture through the image's sizes, its definition with one painted face, its
 * transformation and its raw pixels. An image is taken apart like a component: the instance and
 * its definition are released separately.
 */
#include "brixelon/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/drawing_element.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/material.h"
#include "tests/bxapi/component_family_support.h"
#include "tests/support/test_folder.h"

namespace {

using component_family::ExpectRefused;

// Writes the lowest byte first, as the bitmap format requires, whatever the byte order of the
// machine. The file size 78 becomes 4e 00 00 00.
void Put32(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Also lowest byte first: 24 becomes 18 00.
void Put16(std::string& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>(value >> 8));
}

/// A 24-bit picture of 4 by 2 pixels in the plain bitmap file format, its rows four-byte aligned already.
std::string FourByTwoBitmap() {
  constexpr uint32_t kWidth = 4;
  constexpr uint32_t kHeight = 2;
  // 4 * 2 * 3 = 24 bytes. A row has 12 bytes, a multiple of four, so no padding is needed; another
  // width would need some.
  constexpr uint32_t kPixelBytes = kWidth * kHeight * 3;
  std::string bytes = "BM";
  // The file header takes 14 bytes and the info header 40, so the pixels start at 54 and the whole
  // file has 54 + 24 = 78 bytes.
  Put32(bytes, 54 + kPixelBytes);
  Put32(bytes, 0);
  Put32(bytes, 54);
  // The info header starts here with its own size.
  Put32(bytes, 40);
  Put32(bytes, kWidth);
  Put32(bytes, kHeight);
  // One colour plane, then 24 bits per pixel.
  Put16(bytes, 1);
  Put16(bytes, 24);
  // The rest of the info header: no compression, the size of the pixel data, the resolution across
  // and down in pixels per metre, and two colour counts that are 0 because there is no palette.
  for (uint32_t field : {0u, kPixelBytes, 2835u, 2835u, 0u, 0u}) Put32(bytes, field);
  // Bitmaps store blue, green, red. Blue runs from 0 to 70 over the eight pixels, while green
  // stays 20 and red 30.
  for (uint32_t pixel = 0; pixel < kWidth * kHeight; ++pixel) bytes.append({char(10 * pixel), char(20), char(30)});
  return bytes;
}

/// An image of the picture, released with its definition at the end. An image is an instance, at the same address.
class ImageFamily : public testing::Test {
 protected:
  ImageFamily() {
    path = (TestFolder() / "photos" / "view.bmp").string();
    // The file has to be there before the image is created from it.
    WriteTestFile(path, FourByTwoBitmap());
    EXPECT_EQ(BXImageCreateFromFile(&image, path.c_str()), BX_RESULT_SUCCESS);
  }
  ~ImageFamily() override {
    // Creation may have failed, and then there is nothing to release.
    if (!image) return;
    // The checked cast down to an instance gives null for an image, so the handle is reinterpreted
    // instead. This relies on the two sharing an address.
    auto instance = reinterpret_cast<BXComponentInstanceHandle>(image);
    BXComponentDefinitionHandle definition = nullptr;
    // Fetched before the instance is released, since the instance leads to it.
    EXPECT_EQ(BXComponentInstanceGetDefinition(instance, &definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
  }

  std::string path;
  BXImageHandle image = nullptr;
};

// CreateFromFile checks the path before the output, whereas the getters here check the image
// first. The number outputs are shared by several rows and compared after the table, so one
// refused call that writes is enough to fail.
TEST_F(ImageFamily, NullArgumentsAreRefusedInOrderAndOutputsAreLeft) {
  TextOutput text;
  BXStringHandle uncreated = nullptr;
  BXImageHandle out = nullptr;
  BXImageHandle set = image;
  BXTransformation transformation{};
  transformation.values[15] = 7;
  double width = -1;
  double height = -1;
  uint32_t pixels = 7;
  uint32_t bits = 7;
  // One byte is too little for eight pixels, and its value shows whether a refused call wrote part
  // of the data.
  uint8_t buffer[1] = {42};
  ExpectRefused({
      {"CreateFromFile, path first", BX_RESULT_NULL_INPUT, [&] { return BXImageCreateFromFile(nullptr, nullptr); }},
      {"CreateFromFile, out", BX_RESULT_NULL_OUTPUT, [&] { return BXImageCreateFromFile(nullptr, path.c_str()); }},
      {"CreateFromFile, set", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXImageCreateFromFile(&set, path.c_str()); }},
      {"CreateFromFile, missing file", BX_RESULT_FAILED, [&] { return BXImageCreateFromFile(&out, "missing.jpg"); }},
      {"GetName, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageGetName(nullptr, text.get()); }},
      {"GetName, out", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetName(image, nullptr); }},
      {"GetName, uncreated", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return BXImageGetName(image, &uncreated); }},
      {"SetName, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageSetName(nullptr, nullptr); }},
      {"SetName, name", BX_RESULT_NULL_INPUT, [&] { return BXImageSetName(image, nullptr); }},
      {"GetTransform, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageGetTransform(nullptr, &transformation); }},
      {"GetTransform, out", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetTransform(image, nullptr); }},
      {"SetTransform, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageSetTransform(nullptr, nullptr); }},
      {"SetTransform, record", BX_RESULT_NULL_INPUT, [&] { return BXImageSetTransform(image, nullptr); }},
      {"GetFileName, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageGetFileName(nullptr, text.get()); }},
      {"GetFileName, uncreated", BX_RESULT_OUTPUT_NOT_CREATED, [&] { return BXImageGetFileName(image, &uncreated); }},
      {"GetDimensions, image", BX_RESULT_INVALID_OBJECT,
       [&] { return BXImageGetDimensions(nullptr, &width, &height); }},
      {"GetDimensions, width", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetDimensions(image, nullptr, &height); }},
      {"GetDimensions, height", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetDimensions(image, &width, nullptr); }},
      {"GetPixelDimensions, image", BX_RESULT_INVALID_OBJECT,
       [&] { return BXImageGetPixelDimensions(nullptr, &pixels, &bits); }},
      {"GetPixelDimensions, width", BX_RESULT_NULL_OUTPUT,
       [&] { return BXImageGetPixelDimensions(image, nullptr, &bits); }},
      {"GetDataSize, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageGetDataSize(nullptr, &pixels, &bits); }},
      {"GetDataSize, bits", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetDataSize(image, &pixels, nullptr); }},
      {"GetData, image", BX_RESULT_INVALID_OBJECT, [&] { return BXImageGetData(nullptr, 1, buffer); }},
      {"GetData, buffer", BX_RESULT_NULL_OUTPUT, [&] { return BXImageGetData(image, 1, nullptr); }},
      {"GetData, too small", BX_RESULT_BUFFER_TOO_SMALL, [&] { return BXImageGetData(image, 1, buffer); }},
  });
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(set, image);
  EXPECT_EQ(text.Text(), "");
  EXPECT_EQ(transformation.values[15], 7);
  // Still -1 although one row passed a valid width with a null height: both pointers are checked
  // before either is written.
  EXPECT_EQ(width, -1);
  EXPECT_EQ(pixels, 7u);
  EXPECT_EQ(bits, 7u);
  EXPECT_EQ(buffer[0], 42);
}

TEST_F(ImageFamily, APictureBecomesAnImageOfOneInchPerPixelNamedAfterItsFile) {
  // Fatal, because the rest of the test works on the image.
  ASSERT_NE(image, nullptr);
  uint32_t width = 0;
  uint32_t height = 0;
  ASSERT_EQ(BXImageGetPixelDimensions(image, &width, &height), BX_RESULT_SUCCESS);
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 2u);
  double inches_wide = 0;
  double inches_high = 0;
  ASSERT_EQ(BXImageGetDimensions(image, &inches_wide, &inches_high), BX_RESULT_SUCCESS);
  // One inch per pixel before any transformation, so 4 by 2 pixels measure 4 by 2 inches.
  EXPECT_DOUBLE_EQ(inches_wide, 4);
  EXPECT_DOUBLE_EQ(inches_high, 2);
  TextOutput file_name;
  ASSERT_EQ(BXImageGetFileName(image, file_name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(file_name.Text(), path);

  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentInstanceGetDefinition(reinterpret_cast<BXComponentInstanceHandle>(image), &definition),
            BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  // The extension of view.bmp is dropped and a suffix added.
  EXPECT_EQ(name.Text(), "view_image");
  // An image's definition is neither normal nor a group. The call answers NO_VALUE and must leave
  // this starting value alone.
  BXComponentType type = BX_COMPONENT_TYPE_GROUP;
  EXPECT_EQ(BXComponentDefinitionGetType(definition, &type), BX_RESULT_NO_VALUE);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_GROUP);

  EXPECT_EQ(BXImageFromEntity(BXImageToEntity(image)), image);
  EXPECT_EQ(BXImageFromDrawingElement(BXImageToDrawingElement(image)), image);
  // An image is an instance by address, but the checked cast treats it as a kind of its own.
  EXPECT_EQ(BXComponentInstanceFromEntity(BXImageToEntity(image)), nullptr);
}

TEST_F(ImageFamily, ItsDefinitionHoldsOneUpwardRectangleOfThePicturesSizePaintedWithItOnBothSides) {
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentInstanceGetDefinition(reinterpret_cast<BXComponentInstanceHandle>(image), &definition),
            BX_RESULT_SUCCESS);
  BXEntitiesHandle contents = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(definition, &contents), BX_RESULT_SUCCESS);
  uint32_t edges = 0;
  ASSERT_EQ(BXEntitiesGetNumEdges(contents, false, &edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(edges, 4u);
  // Room for two faces, so that a second one would show in the count and not be cut off.
  BXFaceHandle faces[2] = {nullptr, nullptr};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(contents, 2, faces, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);

  double area = 0;
  ASSERT_EQ(BXFaceGetArea(faces[0], &area), BX_RESULT_SUCCESS);
  EXPECT_DOUBLE_EQ(area, 4 * 2);
  BXVector3d normal{};
  ASSERT_EQ(BXFaceGetNormal(faces[0], &normal), BX_RESULT_SUCCESS);
  // The normal has unit length, so a z of 1 means the face looks straight up.
  EXPECT_EQ(normal.z, 1);

  BXMaterialHandle front = nullptr, back = nullptr;
  ASSERT_EQ(BXDrawingElementGetMaterial(BXFaceToDrawingElement(faces[0]), &front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceGetBackMaterial(faces[0], &back), BX_RESULT_SUCCESS);
  // The same handle on both sides: the faces share one material, not two equal ones.
  EXPECT_EQ(front, back);
  int32_t type = -1;
  ASSERT_EQ(BXMaterialGetType(front, &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, BX_MATERIAL_TYPE_TEXTURED);
  BXTextureHandle texture = nullptr;
  ASSERT_EQ(BXMaterialGetTexture(front, &texture), BX_RESULT_SUCCESS);
  EXPECT_NE(texture, nullptr);
}

// The last value, 2, divides the coordinates, so 4 by 2 inches become 2 by 1. The pixel counts
// belong to the picture and do not change.
TEST_F(ImageFamily, AHalfScaleHalvesTheSizeInInchesButNotInPixels) {
  BXTransformation halved{};
  halved.values[0] = halved.values[5] = halved.values[10] = 1;
  halved.values[15] = 2;
  ASSERT_EQ(BXImageSetTransform(image, &halved), BX_RESULT_SUCCESS);
  double width = 0;
  double height = 0;
  ASSERT_EQ(BXImageGetDimensions(image, &width, &height), BX_RESULT_SUCCESS);
  EXPECT_DOUBLE_EQ(width, 2);
  EXPECT_DOUBLE_EQ(height, 1);
  uint32_t pixels_wide = 0;
  uint32_t pixels_high = 0;
  ASSERT_EQ(BXImageGetPixelDimensions(image, &pixels_wide, &pixels_high), BX_RESULT_SUCCESS);
  EXPECT_EQ(pixels_wide, 4u);
  // Read as ratios to the last value, which holds however the scale is stored. What was set had 1
  // / 2 = 0.5 on all three axes; x comes back as 0.5 but z as 1, so an image does not return its
  // transformation unchanged.
  BXTransformation read{};
  ASSERT_EQ(BXImageGetTransform(image, &read), BX_RESULT_SUCCESS);
  // The image folds the scale into its x and y axes, keeping its z axis of length 1.
  EXPECT_DOUBLE_EQ(read.values[0] / read.values[15], 0.5);
  EXPECT_DOUBLE_EQ(read.values[10] / read.values[15], 1);
}

TEST_F(ImageFamily, ThePixelsComeOutWhenTheBufferHoldsThem) {
  uint32_t size = 0;
  uint32_t bits = 0;
  ASSERT_EQ(BXImageGetDataSize(image, &size, &bits), BX_RESULT_SUCCESS);
  ASSERT_GE(bits, 24u);
  // At 24 bits this asks for at least 24 bytes, at 32 bits for at least 32. It is a lower bound,
  // so padded rows are allowed.
  EXPECT_GE(size, 4u * 2u * bits / 8);
  // One byte more than needed, filled with a marker, to catch a write past the end.
  std::vector<uint8_t> buffer(size + 1, 0xee);
  // One byte short is refused outright, without a partial copy.
  EXPECT_EQ(BXImageGetData(image, size - 1, buffer.data()), BX_RESULT_BUFFER_TOO_SMALL);
  EXPECT_EQ(buffer[0], 0xee);
  ASSERT_EQ(BXImageGetData(image, size, buffer.data()), BX_RESULT_SUCCESS);
  EXPECT_EQ(buffer[size], 0xee) << "nothing beyond the block is written";
  // Green is the middle byte in both blue-first and red-first order, and it is 20 in every pixel,
  // so the check depends neither on the channel order nor on which row comes first.
  EXPECT_EQ(buffer[1], 20) << "the green of the first pixel";
}

TEST_F(ImageFamily, ANameIsTrimmedAndAFileThatHoldsNoPictureMakesNothing) {
  ASSERT_EQ(BXImageSetName(image, " Backdrop "), BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXImageGetName(image, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Backdrop");

  // The extension promises a picture but the content is plain text, so loading must fail on the
  // content. The result is the same FAILED as for a missing file, and the output stays null.
  WriteTestFile(TestFolder() / "broken.png", "not a picture at all");
  BXImageHandle broken = nullptr;
  EXPECT_EQ(BXImageCreateFromFile(&broken, (TestFolder() / "broken.png").string().c_str()), BX_RESULT_FAILED);
  EXPECT_EQ(broken, nullptr);
}

}  // namespace
