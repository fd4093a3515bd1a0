/*
 * Checks how textures and materials drive a drawing helper, mostly by comparing the helper's log
 * with the exact calls expected. Textures are built on plain bitmaps, bound directly or through a
 * material, and the images that reach the helper are inspected for size and alpha. The later tests
 * cover the limits on texture sizes, which are settings shared by the whole process, and the one
 * current drawing helper. Tests that change such shared state have to put it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/tavik_view.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/materials/texture_upload.h"
#include "quillo/utils/notification_center.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/recording_drawing_helper.h"

namespace {

using namespace fixtures;
using testing::ElementsAre;

class TextureDrawing : public testing::Test {
 protected:
  EntityPtr<CTexture> Texture(int32_t width, int32_t height, PixelType type = PixelType::kRGBA) {
    // The texture takes over the reference from new, so nothing here releases the bitmap.
    auto* dib = new CDib;
    dib->SetImageRep(Plain(width, height, CColor(40, 80, 120, 255), type));
    // The scales 4 and 8 return as their reciprocals in the texture matrix test.
    return EntityPtr<CTexture>(new CTexture("t.png", dib, 4, 8));
  }

  // Textures local to a test body are destroyed before these members, so both outlast them.
  ScopedUndoRecording recording_{false};
  RecordingDrawingHelper helper;
};

TEST_F(TextureDrawing, TheGLTextureIsMadeOnceAndRemadeWhenStale) {
  const EntityPtr<CTexture> texture = Texture(4, 4);
  texture->BindGLTexture(helper, true, true, false, 1.0);
  texture->BindGLTexture(helper, true, true, false, 1.0);
  // Without a helper nothing can be deleted here; the texture only becomes stale. The next bind
  // deletes texture 1 before it creates texture 2.
  texture->ReleaseGLTexture(nullptr);
  EXPECT_TRUE(texture->IsGLTextureStale());
  texture->BindGLTexture(helper, true, true, false, 1.0);
  EXPECT_THAT(helper.calls, ElementsAre("create 1", "texturing on", "bind 1", "texturing on", "bind 1", "delete 1",
                                        "create 2", "texturing on", "bind 2"));
  EXPECT_FALSE(texture->IsGLTextureStale());
}

TEST_F(TextureDrawing, MakingTheGLTextureAgainDeletesTheFormerOne) {
  const EntityPtr<CTexture> texture = Texture(4, 4);
  ASSERT_TRUE(texture->LoadGLTexture(helper, true, true, false, 1.0));
  // Unlike binding, loading makes a new texture even when the present one is not stale, and it
  // neither binds nor turns texturing on.
  ASSERT_TRUE(texture->LoadGLTexture(helper, true, true, false, 1.0));
  EXPECT_THAT(helper.calls, ElementsAre("create 1", "delete 1", "create 2"));
  EXPECT_EQ(texture->GetGLTextureId(), 2);
  // Without a bitmap there is nothing to upload, so loading reports false.
  EXPECT_FALSE(EntityPtr<CTexture>(new CTexture)->LoadGLTexture(helper, true, true, false, 1.0));
}

TEST_F(TextureDrawing, ATransparentMaterialHandsOnAFadedImage) {
  EntityPtr<CMaterial> material(new CMaterial);
  // release() gives the pointer's reference to the material.
  material->SetTexture(Texture(4, 4, PixelType::kRGB).release());
  material->SetMaterialType(MaterialType::kTexture);
  material->SetUseTransparency(true);
  material->SetTransparency(0.25);
  material->GetTexture()->BindGLTexture(helper, false, /*use_opacity=*/true, false, 1.0);
  ASSERT_EQ(helper.textures.size(), 1U);
  // A transparency of 0.25 leaves 0.75 × 255 = 191.25, cut to 191. The RGB bitmap has no alpha of
  // its own, so the image handed on must have gained one.
  EXPECT_EQ(helper.textures[0]->GetPixelColor(0, 0).GetAlphaByte(), 191);
  material->GetTexture()->ReleaseGLTexture(&helper);
  material->GetTexture()->BindGLTexture(helper, false, false, /*fade=*/true, 0.5);
  // The fade multiplies the opacity: half of 191 is 95.5, cut to 95. The fade alone would give
  // 127.
  EXPECT_EQ(helper.textures[1]->GetPixelColor(0, 0).GetAlphaByte(), 95);
}

TEST_F(TextureDrawing, ImagesAreRoundedToPowersOfTwoForTheGraphicsLibrary) {
  const EntityPtr<CTexture> texture = Texture(300, 200);
  std::unique_ptr<ImageRep> owned;
  const ImageRep* image = texture->PrepareImageForGL(-1, /*resize=*/true, owned);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 512);
  EXPECT_EQ(image->GetHeight(), 256);
  const EntityPtr<CTexture> square = Texture(64, 64);
  // A size that already fits costs no copy: the bitmap's own image comes back, and owned is null
  // whatever the call above left in it.
  EXPECT_EQ(square->PrepareImageForGL(-1, true, owned), square->GetDib()->GetImageRep());
  EXPECT_EQ(owned, nullptr);
}

TEST_F(TextureDrawing, TheTextureMatrixSpansOneRepetition) {
  const EntityPtr<CTexture> texture = Texture(4, 4);
  texture->SetupTextureMatrix(helper, 1, 2);
  texture->EndTexturing(helper);
  EXPECT_THAT(helper.calls,
              ElementsAre("env 1 2", "push 5890", "scale 5890", "texturing off", "reset env", "pop 5890"));
  // The factors are 1 / 4 and −1 / 8, the second negated to turn the vertical direction round.
  EXPECT_DOUBLE_EQ(helper.scales[0][0], 0.25);
  EXPECT_DOUBLE_EQ(helper.scales[0][1], -0.125);
}

/// A view without a model that notes the colours it is given.
class ColourView : public ITavikView {
 public:
  // The view keeps only a reference, so the helper must outlive it.
  explicit ColourView(IDrawingHelper& helper, bool declines_textures)
      : helper_(helper), declines_textures_(declines_textures) {}

  IDrawingHelper* GetDrawingHelper() override { return &helper_; }
  bool DeclinesTextures() override { return declines_textures_; }
  void SetColor(CColor color) override { colors.push_back(color); }

  std::vector<CColor> colors;

 private:
  IDrawingHelper& helper_;
  bool declines_textures_;
};

TEST_F(TextureDrawing, AMaterialBindsItsTextureOrGivesItsColourWithTheTransparencyAsAlpha) {
  EntityPtr<CMaterial> material(new CMaterial);
  material->SetColor(CColor(10, 20, 30, 255));
  material->SetUseTransparency(true);
  material->SetTransparency(0.25);
  ColourView plain(helper, /*declines_textures=*/true);
  material->ApplyToView(plain);
  ASSERT_EQ(plain.colors.size(), 1U);
  // Here the transparency itself becomes the alpha, 0.25 × 255 = 63.75 cut to 63, not its
  // complement as in a faded texture image.
  EXPECT_EQ(plain.colors[0], CColor(10, 20, 30, 63));

  material->SetTexture(Texture(2, 2).release());
  material->SetMaterialType(MaterialType::kTexture);
  ColourView textured(helper, false);
  material->ApplyToView(textured);
  EXPECT_TRUE(textured.colors.empty());
  // The log also spans the plain pass above, which left no entry in it.
  EXPECT_THAT(helper.calls, ElementsAre("create 1", "texturing on", "bind 1"));
  EXPECT_EQ(material->BeginTexturing(helper, 3, 4), 1);
  material->EndTexturing(helper);
  EXPECT_EQ(helper.calls.back(), "pop 5890");
}

TEST(TextureLimits, SidesBecomePowersOfTwoWithinTheLimits) {
  struct Case {
    int32_t width, height, halving_limit, max_size;
    int32_t rounded_width, rounded_height;
  };
  // A side below 4 stops the halving, and no side falls to 0.
  for (const Case& c :
       {Case{300, 200, -1, -1, 512, 256}, Case{256, 256, 0, -1, 128, 128}, Case{5000, 1, -1, -1, 4096, 1},
        Case{2048, 512, -1, 512, 512, 128}, Case{600, 600, 300, -1, 512, 512}}) {
    // Both settings outlast a case, so each case sets both. Sides round up, 300 to 512; 600 with a
    // halving limit of 300 gives 512 instead of 1024, and a maximum of 512 divides both sides of
    // 2048 × 512 by 4.
    SetTextureHalvingLimit(c.halving_limit);
    SetMaxTextureSize(c.max_size);
    int32_t width = c.width, height = c.height;
    EXPECT_TRUE(RoundTextureSizeToPowerOfTwo(width, height)) << c.width;
    EXPECT_EQ(width, c.rounded_width) << c.width;
    EXPECT_EQ(height, c.rounded_height) << c.width;
  }
  SetTextureHalvingLimit(-1);
  // 3 is refused, so the −1 of the last case stays.
  SetMaxTextureSize(3);
  EXPECT_EQ(GetMaxTextureSizeSetting(), -1);
  SetMaxTextureSize(-1);
  EXPECT_EQ(GetMaxTextureSize(), 1024);
  int32_t width = 64, height = 32;
  // False means that the size was left as it was.
  EXPECT_FALSE(RoundTextureSizeToPowerOfTwo(width, height));
}

TEST(TextureLimits, EveryTakenSettingIsAnnouncedAndOthersAreIgnored) {
  struct Counter : quillo::IObserver {
    void OnNotification(const char* /*name*/, void* argument) override {
      ++count;
      EXPECT_EQ(argument, nullptr);
    }
    int count = 0;
    quillo::utils::ObserverRegistration registration{this, kMaxTextureSizeChanged};
  };
  // Declared before the counter and so destroyed after it: nothing done at its end is counted.
  const ScopedMaxTextureSize scoped;
  Counter counter;
  // Refused are numbers that are no power of two, 1, and values below −1.
  for (const int32_t ignored : {3, -2, 1, 1000}) SetMaxTextureSize(ignored);
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(GetMaxTextureSizeSetting(), 1024);
  SetMaxTextureSize(512);
  SetMaxTextureSize(512);
  SetMaxTextureSize(0);
  SetMaxTextureSize(2);
  // The second 512 counts too: a taken value is announced even if it changes nothing.
  EXPECT_EQ(counter.count, 4);
  EXPECT_EQ(GetMaxTextureSizeSetting(), 2);
}

TEST(CurrentDrawingHelper, DeletesTexturesOnlyWhileOneIsSetAndAGoneHelperIsNoLongerCurrent) {
  ASSERT_EQ(IDrawingHelper::GetCurrent(), nullptr);
  EXPECT_FALSE(IDrawingHelper::DeleteTextureIfCurrent(5));
  {
    RecordingDrawingHelper helper;
    helper.SetCurrent();
    EXPECT_EQ(IDrawingHelper::GetCurrent(), &helper);
    EXPECT_TRUE(IDrawingHelper::DeleteTextureIfCurrent(5));
    EXPECT_THAT(helper.calls, ElementsAre("delete 5"));
    // Another helper going away leaves the current one in place.
    { RecordingDrawingHelper other; }
    EXPECT_EQ(IDrawingHelper::GetCurrent(), &helper);
  }
  // Nothing unset the helper, so its destruction did.
  EXPECT_EQ(IDrawingHelper::GetCurrent(), nullptr);
  EXPECT_FALSE(IDrawingHelper::DeleteTextureIfCurrent(5));
}

}  // namespace
