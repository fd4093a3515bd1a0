#pragma once

// What the tests of materials, textures, the texture writer and the UV helper share: a model of the test's own, image
// files made through the interface, painted squares, and the text of a string output.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/test_folder.h"

/// The text that a getter writes into a string of the caller's, and its result.
inline std::pair<BXResult, std::string> TextOf(const std::function<BXResult(BXStringHandle*)>& getter) {
  BXStringHandle string = nullptr;
  EXPECT_EQ(BXStringCreateFromUTF8(&string, "untouched"), BX_RESULT_SUCCESS);
  const BXResult result = getter(&string);
  std::string text = UTF8Of(string);
  EXPECT_EQ(BXStringRelease(&string), BX_RESULT_SUCCESS);
  return {result, text};
}

/// width x height pixels of 32 bits, blue, green, red and alpha, whose colour varies with the seed.
inline std::vector<uint8_t> PixelsOf32Bits(uint32_t width, uint32_t height, uint8_t seed) {
  std::vector<uint8_t> pixels;
  for (uint32_t i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), {static_cast<uint8_t>(seed + 40 * i), static_cast<uint8_t>(seed * 3 + i),
                                 static_cast<uint8_t>(200 - seed), 255});
  }
  return pixels;
}

/// A texture of the caller's from pixels of 32 or 24 bits.
inline BXTextureHandle TextureFromPixels(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                                         uint32_t bits) {
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromImageData(&texture, width, height, bits, pixels.data()), BX_RESULT_SUCCESS);
  return texture;
}

/// An image file of 4 x 2 pixels: a JPEG for ".jpg", else the file's type encoded from 32-bit pixels.
inline std::filesystem::path ImageFile(const std::filesystem::path& path, uint8_t seed) {
  std::vector<uint8_t> pixels = PixelsOf32Bits(4, 2, seed);
  uint32_t bits = 32;
  if (path.extension() == ".jpg") {
    // Pixels of 24 bits are kept as JPEG, whose bytes are then written unchanged.
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < pixels.size(); i += 4) rgb.insert(rgb.end(), pixels.begin() + i, pixels.begin() + i + 3);
    pixels = rgb;
    bits = 24;
  }
  BXTextureHandle texture = TextureFromPixels(pixels, 4, 2, bits);
  std::filesystem::create_directories(path.parent_path());
  EXPECT_EQ(BXTextureWriteToFile(texture, path.string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
  return path;
}

/// A material of the caller's whose texture comes from the file, one repetition being width by height inches.
inline BXMaterialHandle MaterialFromFile(const std::filesystem::path& path, double width, double height) {
  BXTextureHandle texture = nullptr;
  EXPECT_EQ(BXTextureCreateFromFile(&texture, path.string().c_str(), width, height), BX_RESULT_SUCCESS);
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
  return material;
}

/// The square from (x, 0) to (x + size, size) at z = 0, facing +z, in the entity list, painted on its front.
inline BXFaceHandle PaintedSquare(BXEntitiesHandle entities, double x, double size, BXMaterialHandle material) {
  const std::vector<BXPoint3d> corners = {{x, 0, 0}, {x + size, 0, 0}, {x + size, size, 0}, {x, size, 0}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners.data(), 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  if (material) {
    EXPECT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), material), BX_RESULT_SUCCESS);
  }
  return face;
}

/// The faces of the entity list.
inline std::vector<BXFaceHandle> FacesOf(BXEntitiesHandle entities) {
  std::vector<BXFaceHandle> faces(64);
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetFaces(entities, static_cast<uint32_t>(faces.size()), faces.data(), &count), BX_RESULT_SUCCESS);
  faces.resize(count);
  return faces;
}

/// The square from (0, 0) to (2, 2) in the entity list. Its front takes the texture by four corners whose texture
/// positions no affine mapping reaches; (2, 2) is pulled in to (0.8, 0.8) of the picture.
inline BXFaceHandle ProjectiveSquare(BXEntitiesHandle entities, BXMaterialHandle material) {
  BXGeometryInputHandle input = nullptr;
  EXPECT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  const BXPoint3d corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  EXPECT_EQ(BXGeometryInputSetVertices(input, 4, corners), BX_RESULT_SUCCESS);
  BXLoopInputHandle loop = nullptr;
  EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (uint32_t index = 0; index < 4; ++index) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
  uint32_t face_index = 0;
  EXPECT_EQ(BXGeometryInputAddFace(input, &loop, &face_index), BX_RESULT_SUCCESS);
  const BXMaterialInput placed = {4, {{0, 0}, {1, 0}, {0.8, 0.8}, {0, 1}}, {0, 1, 2, 3}, material};
  EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face_index, &placed), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesFill(entities, input, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
  const std::vector<BXFaceHandle> faces = FacesOf(entities);
  return faces.empty() ? nullptr : faces.back();
}
