/*
 * Draws watermarks of plain grey images into a recording view and checks the quads, texture calls
 * and texture pixels that come out. A test picks a placement mode and calls Draw, which makes the
 * texture through view.textures when there is none or it is stale, and then emits one quad. The
 * view is 4 units wide and 2 high around the origin. Its records of primitives, calls and images
 * pile up during a test, so later counts include earlier draws. The last test sends the same work
 * through a transition that fades one watermark out and another in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/materials/dib.h"
#include "model/materials/watermark.h"
#include "model/materials/watermark_transition.h"
#include "model/scenes/rendering_options.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/photo_view.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;
using recording::Primitive;
using recording::RecordingDrawingHelper;

/// A watermark of a grey image of the size, with alpha 255, held the way a list holds it.
EntityPtr<CWatermark> NewWatermark(int32_t width, int32_t height) {
  EntityPtr<CWatermark> watermark(new CWatermark(u"Mark"));
  auto* dib = new CDib;
  dib->SetImageRep(Plain(width, height, CColor(80, 80, 80, 255), PixelType::kRGBA));
  watermark->SetDib(dib);
  return watermark;
}

/// The one quad drawn; fails the test when there is not exactly one.
Primitive TheQuad(const PhotoView& view) {
  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  EXPECT_EQ(quads.size(), 1u);
  // EXPECT_EQ lets the test run on, so an empty list is answered with a default Primitive; front()
  // on an empty vector would be undefined.
  return quads.empty() ? Primitive() : quads.front();
}

class WatermarkDrawing : public ModelTest {
 protected:
  PhotoView view;
};

// One position and the rectangle expected for it, in view units. Position 8 gives (0, -1) to (2,
// 0), the lower right quarter of the view, and position 0 gives (-2, 0) to (0, 1), the upper left
// one.
struct Placement {
  int32_t position;
  CPoint3d lower_left;
  CPoint3d upper_right;
};

class WatermarkPlacement : public WatermarkDrawing, public testing::WithParamInterface<Placement> {};

TEST_P(WatermarkPlacement, CoversItsShareOfTheViewAtItsPosition) {
  const EntityPtr<CWatermark> watermark = NewWatermark(400, 200);
  // A new watermark is stretched, and the position does not count in that mode, so the mode has to
  // be switched. No scale is set: half the view's width is what a new watermark starts with, and
  // the 2 to 1 image then makes it 1 unit high.
  watermark->SetPositioned(true);
  watermark->SetPosition(GetParam().position);
  watermark->Draw(view, /*as_background=*/true);

  const Primitive quad = TheQuad(view);
  ASSERT_EQ(quad.vertices.size(), 4u);
  // Vertices 0 and 2 are opposite corners, so the two fix the whole rectangle. The second texture
  // coordinate runs against y: 1 at the bottom edge, 0 at the top.
  EXPECT_THAT(quad.vertices[0], PointNear(GetParam().lower_left));
  EXPECT_THAT(quad.vertices[2], PointNear(GetParam().upper_right));
  EXPECT_EQ(quad.texture_coords[0], (std::array<double, 2>{0, 1}));
  EXPECT_EQ(quad.texture_coords[2], (std::array<double, 2>{1, 0}));
  EXPECT_TRUE(view.IsBalanced());
  EXPECT_THAT(view.textures.log.Find("Ortho"), testing::SizeIs(1));
}

// The watermark covers half the view's width, 2 by 1, at each place of the grid; an unknown position puts it at the
// origin.
INSTANTIATE_TEST_SUITE_P(Positions, WatermarkPlacement,
                         testing::Values(Placement{8, {0, -1, 0}, {2, 0, 0}}, Placement{0, {-2, 0, 0}, {0, 1, 0}},
                                         Placement{4, {-1, -0.5, 0}, {1, 0.5, 0}}, Placement{9, {0, 0, 0}, {2, 1, 0}}));

TEST_F(WatermarkDrawing, OverlaysLieJustInsideTheNearEndAndBackgroundsOnTheFarPlaneOfTheBox) {
  const EntityPtr<CWatermark> watermark = NewWatermark(400, 200);
  watermark->Draw(view, /*as_background=*/false);
  watermark->Draw(view, /*as_background=*/true);
  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  ASSERT_EQ(quads.size(), 2u);
  // Quads are recorded in drawing order, so index 0 is the overlay. The depths are compared
  // exactly, because the overlay's lies only 0.0001 from -1.
  EXPECT_EQ(quads[0].vertices[0].z, -0.9999);
  EXPECT_EQ(quads[1].vertices[0].z, 0.0);
  // The texture is made once and kept.
  EXPECT_EQ(view.textures.log.Count("CreateTexture"), 1u);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(WatermarkDrawing, StretchingKeepsTheImagesAspectWhenAsked) {
  // A square image in a 4 by 2 view is limited by the height: 2 units high, so 2 wide, centred
  // from -1 to 1. Without the aspect ratio it fills the view from -2 to 2.
  const EntityPtr<CWatermark> watermark = NewWatermark(100, 100);
  watermark->SetStretched(true);
  watermark->SetMaintainAspectRatio(true);
  watermark->Draw(view, true);
  Primitive quad = TheQuad(view);
  EXPECT_THAT(quad.vertices[0], PointNear(-1, -1, 0));
  EXPECT_THAT(quad.vertices[2], PointNear(1, 1, 0));

  // TheQuad accepts exactly one quad, so the first drawing's has to go before the second.
  view.textures.primitives.clear();
  watermark->SetMaintainAspectRatio(false);
  watermark->Draw(view, true);
  quad = TheQuad(view);
  EXPECT_THAT(quad.vertices[0], PointNear(-2, -1, 0));
  EXPECT_THAT(quad.vertices[2], PointNear(2, 1, 0));
}

TEST_F(WatermarkDrawing, TilesRepeatAtTheirScaleInPixels) {
  const EntityPtr<CWatermark> watermark = NewWatermark(40, 20);
  watermark->SetTiled(true);
  watermark->SetScale(0.5);
  view.pixels_per_unit = 2;
  watermark->Draw(view, true);
  const Primitive quad = TheQuad(view);
  EXPECT_THAT(quad.vertices[0], PointNear(-2, -1, 0));
  EXPECT_THAT(quad.vertices[2], PointNear(2, 1, 0));
  // 400 pixels over tiles 2 × 0.5 × 40 wide, 200 over tiles 20 high.
  EXPECT_EQ(quad.texture_coords[0], (std::array<double, 2>{0, 10}));
  // Both coordinates are 0 at the upper left corner, so the tiling starts there. Values past 1
  // repeat the image, while the quad itself still just covers the view.
  EXPECT_EQ(quad.texture_coords[2], (std::array<double, 2>{10, 0}));
}

TEST_F(WatermarkDrawing, TheTextureCarriesTheAlphaScaleAndIsMadeAgainWhenItChanges) {
  const EntityPtr<CWatermark> watermark = NewWatermark(8, 4);
  watermark->Draw(view, true);
  ASSERT_EQ(view.textures.images.size(), 1u);
  EXPECT_EQ(view.textures.LastImage().GetPixelColor(0, 0).GetAlphaByte(), 255);

  // A changed scale makes the kept texture out of date, so the next Draw deletes it and makes
  // another. 255 × 0.5 = 127.5 is cut to 127, not rounded up.
  watermark->SetAlphaScale(0.5);
  watermark->Draw(view, true);
  ASSERT_EQ(view.textures.images.size(), 2u);
  EXPECT_EQ(view.textures.LastImage().GetPixelColor(0, 0).GetAlphaByte(), 127);
  EXPECT_THAT(view.textures.log.Find("DeleteTexture"), testing::SizeIs(1));
  EXPECT_EQ(view.textures.live_textures.size(), 1u);
  watermark->ReleaseGLTexture(&view.textures);
  EXPECT_TRUE(view.textures.live_textures.empty());
}

TEST_F(WatermarkDrawing, IntensityForAlphaMakesDarkPixelsOpaqueAgainstTheBackground) {
  model.GetRenderingOptions()->SetBackgroundColor(CColor(255, 255, 255, 255));
  const EntityPtr<CWatermark> watermark = NewWatermark(8, 4);
  watermark->SetIntensityForAlpha(true);
  // Only the pixels matter here, so the texture is made without drawing. The image's own alpha is
  // 255, so a lower value has to come from the grey: against white, 255 − 80 = 175, midway between
  // the bounds.
  ASSERT_TRUE(watermark->PrepareTexture(&view.textures, false, 0));
  const uint8_t alpha = view.textures.LastImage().GetPixelColor(0, 0).GetAlphaByte();
  // A grey of 80 is about two thirds dark.
  EXPECT_GT(alpha, 150);
  EXPECT_LT(alpha, 200);
}

TEST_F(WatermarkDrawing, AWeightedTextureReplacesTheOldOneOrOnlyMarksItWithoutAHelper) {
  const EntityPtr<CWatermark> watermark = NewWatermark(8, 4);
  watermark->SetAlphaScale(0.5);
  // The weight multiplies the watermark's own alpha scale: 255 × 0.5 × 0.5 = 63.75, cut to 63.
  // With weight 1 only the 0.5 is left, which gives 127.
  watermark->PrepareWeighted(view, 0.5);
  EXPECT_EQ(view.textures.LastImage().GetPixelColor(0, 0).GetAlphaByte(), 63);
  watermark->PrepareWeighted(view, 1.0);
  EXPECT_EQ(view.textures.LastImage().GetPixelColor(0, 0).GetAlphaByte(), 127);
  EXPECT_EQ(view.textures.live_textures.size(), 1u);

  recording::RecordingView without_helper;
  without_helper.drawing_helper = nullptr;
  // Without a helper there is nothing to make or delete a texture with. The old texture stays
  // alive but stale until a Draw with a helper replaces it.
  watermark->PrepareWeighted(without_helper, 0.2);
  EXPECT_TRUE(watermark->IsGLTextureStale());
  watermark->Draw(view, true);
  EXPECT_FALSE(watermark->IsGLTextureStale());
  EXPECT_EQ(view.textures.live_textures.size(), 1u);
}

TEST_F(WatermarkDrawing, NothingIsDrawnWithoutAnImageOrWithOneThatCannotBeRead) {
  CWatermark watermark;
  watermark.Draw(view, true);
  EXPECT_TRUE(view.textures.log.Calls().empty());
  // Bytes that decode to nothing have no size to place the watermark by.
  auto* unreadable = new CDib;
  const uint8_t bytes[] = {1, 2, 3, 4};
  unreadable->SetEncodedBytes(sizeof bytes, bytes, /*take_ownership=*/false);
  watermark.SetDib(unreadable);
  watermark.Draw(view, true);
  EXPECT_TRUE(view.textures.log.Calls().empty());
}

TEST_F(WatermarkDrawing, ATransitionFadesWhatLeavesAndWhatArrivesAndDrawsEachSectionInOrder) {
  const EntityPtr<CWatermark> kept = NewWatermark(8, 4);
  const EntityPtr<CWatermark> leaving = NewWatermark(8, 8);
  const EntityPtr<CWatermark> arriving = NewWatermark(4, 8);
  // EntityPtr holds a watermark without counting, so each count starts at 0. Without this extra
  // reference, the transition's last Release would erase a watermark that EntityPtr still holds.
  for (CWatermark* watermark : {kept.get(), leaving.get(), arriving.get()}) watermark->AddRef();
  // The null entry divides each list: what stands before it is drawn as a background, what stands
  // after it as an overlay.
  const std::unique_ptr<CWatermarkTransition> transition =
      CWatermarkTransition::Create({kept.get(), nullptr, leaving.get()}, {kept.get(), nullptr, arriving.get()});
  ASSERT_NE(transition, nullptr);

  // Only the two watermarks that change get a texture here, with 255 × 0.75 = 191.25 and 255 ×
  // 0.25 = 63.75 cut to 191 and 63. The shared one gets its texture when it is drawn.
  transition->SetBlend(0.25, &view);
  ASSERT_EQ(view.textures.images.size(), 2u);
  // The outgoing overlay first, at 1 − t, then the incoming one at t.
  EXPECT_EQ(view.textures.images[0]->GetWidth(), 8);
  EXPECT_EQ(view.textures.images[0]->GetPixelColor(0, 0).GetAlphaByte(), 191);
  EXPECT_EQ(view.textures.images[1]->GetWidth(), 4);
  EXPECT_EQ(view.textures.images[1]->GetPixelColor(0, 0).GetAlphaByte(), 63);

  transition->Draw(&view, /*backgrounds=*/false);
  transition->Draw(&view, /*backgrounds=*/true);
  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  ASSERT_EQ(quads.size(), 3u);
  // Overlays: the outgoing square, then the incoming tall one; then the background that both show.
  EXPECT_EQ(quads[0].vertices[0].z, -0.9999);
  EXPECT_EQ(quads[2].vertices[0].z, 0.0);
  EXPECT_TRUE(view.IsBalanced());

  // Clear is given no helper, so the one that deletes the textures has to be current beforehand.
  view.textures.SetCurrent();
  transition->Clear();
  EXPECT_TRUE(view.textures.live_textures.empty());
  EXPECT_EQ(kept->GetRefCount(), 1);
}

}  // namespace
