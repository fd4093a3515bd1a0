/*
 * Uploads small images to a real GL context that draws into memory, then asks GL what arrived:
 * sizes, filters, wrapping and the bytes themselves. The queries act on whichever texture is
 * bound, so they rely on CreateGLTexture leaving its new texture bound. Each test has its own
 * context, so GL state set in one does not reach the next; the maximum texture size is not part of
 * that context and needs its own guard.
 */
#include "model/materials/texture_upload.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quillo/imageutils/image_rep.h"

namespace {

using quillo::imageutils::ImageRep;
using quillo::imageutils::PixelType;

/// A current GL context without a display.
class TextureUpload : public testing::Test {
 protected:
  void SetUp() override {
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    ASSERT_NE(context_, nullptr);
    // The buffer is the drawing surface, 4 × 4 pixels of 4 bytes, and must stay in place while the
    // context is current.
    ASSERT_TRUE(OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, 4, 4));
  }
  void TearDown() override {
    // TearDown also runs when SetUp has failed, so the context may be null.
    if (context_) OSMesaDestroyContext(context_);
  }

  static std::unique_ptr<ImageRep> Numbered(int32_t width, int32_t height, PixelType type) {
    auto image = std::make_unique<ImageRep>();
    image->Create(width, height, type);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = image->GetRow(y);
      // Byte i of row y is 16 × y + i, so row 1 starts at 16. Rows of up to 16 bytes share no
      // value, which makes a shifted or swapped row show up.
      for (int32_t i = 0; i < width * image->GetBytesPerPixel(); ++i) row[i] = static_cast<uint8_t>(16 * y + i);
    }
    return image;
  }

  static GLint Parameter(GLenum target, GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    return value;
  }
  static GLint LevelParameter(GLenum target, GLint level, GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
  }

  OSMesaContext context_ = nullptr;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t{4} * 4 * 4);
};

TEST_F(TextureUpload, RowsOfAnOddByteCountArriveWholeAndTheAlignmentIsRestored) {
  // Two RGB pixels make six bytes a row.
  const auto image = Numbered(2, 4, PixelType::kRGB);
  const uint32_t name = CreateGLTexture(image.get(), false, false, false);
  ASSERT_NE(name, 0U);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // GL's default of 4 would take each 6-byte row as 8 bytes. The upload needs another alignment
  // and has to put 4 back for other code.
  EXPECT_EQ(alignment, 4);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 2);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 4);

  std::vector<uint8_t> read(size_t{2} * 4 * 3);
  // Without this GL would pad each row to 8 bytes and write past the 24 bytes of the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Read as BGR because the image's rows keep blue first; only then can the bytes be compared
  // directly.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE, read.data());
  for (int32_t y = 0; y < 4; ++y) {
    const uint8_t* row = image->GetRow(y);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6),
              std::vector<uint8_t>(read.begin() + ptrdiff_t{6} * y, read.begin() + ptrdiff_t{6} * y + 6));
  }
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  DeleteGLTexture(name);
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureUpload, AnOddSizeIsFittedAndMipmapsAreBuiltForLinearRepeatingTextures) {
  const auto image = Numbered(6, 3, PixelType::kRGBA);
  const uint32_t name = CreateGLTexture(image.get(), true, true, true);
  ASSERT_NE(name, 0U);
  // 6 × 3 grows to the next powers of two, 8 × 4, and the first mipmap level halves the width to
  // 4.
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 8);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 4);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 4);
  EXPECT_GT(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE), 0);
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(Parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
  EXPECT_EQ(image->GetWidth(), 6) << "the caller's image is not fitted";
  DeleteGLTexture(name);
}

TEST_F(TextureUpload, ARowBecomesAOneDimensionalTextureAndGreyAnAlphaTexture) {
  const auto row = Numbered(4, 1, PixelType::kRGB);
  const uint32_t line = CreateGLTexture(row.get(), false, true, false);
  ASSERT_NE(line, 0U);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
  // A height of 1 selects the one-dimensional target, so drawing code must enable and bind that
  // one.
  EXPECT_EQ(static_cast<uint32_t>(bound), line);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH), 4);

  const auto grey = Numbered(4, 4, PixelType::kGrey);
  const uint32_t mask = CreateGLTexture(grey.get(), false, false, false);
  ASSERT_NE(mask, 0U);
  EXPECT_GT(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE), 0);
  // Grey values are stored as alpha alone, with no red bits, so the texture works as a mask.
  EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  DeleteGLTexture(line);
  DeleteGLTexture(mask);
}

TEST_F(TextureUpload, AMissingOrEmptyImageMakesNoTexture) {
  const ImageRep empty;
  // GL never gives out 0 as a texture name, so callers can take it as failure.
  EXPECT_EQ(CreateGLTexture(nullptr, false, false, false), 0U);
  EXPECT_EQ(CreateGLTexture(&empty, true, true, true), 0U);
}

TEST_F(TextureUpload, TheReportedMaximumIsClampedAndASmallerSettingWins) {
  const ScopedMaxTextureSize scoped;
  // With 0 the limit comes from the graphics library, held between 1024 and 4096.
  SetMaxTextureSize(0);
  const int32_t reported = GetMaxTextureSize();
  EXPECT_GE(reported, 1024);
  EXPECT_LE(reported, 4096);
  SetMaxTextureSize(512);
  EXPECT_EQ(GetMaxTextureSize(), 512);
  // A setting of 1048576 is accepted but cannot raise the limit above the reported one.
  SetMaxTextureSize(1 << 20);
  EXPECT_EQ(GetMaxTextureSize(), reported);
}

}  // namespace
