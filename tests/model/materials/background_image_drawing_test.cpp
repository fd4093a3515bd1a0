/*
 * Checks how a background photo is drawn by reading back the calls, boxes and primitives that a
 * recording view collects. The PhotoDrawing fixture shows the photo behind the model at half
 * opacity over white, and each test draws it and compares the orthographic box, the quads and the
 * textures. The box is given in units of the photo's height, so a photo of aspect 2 spans -1 to 1
 * across and -0.5 to 0.5 up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/scenes/rendering_options.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/photo_view.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;
using recording::Primitive;
using recording::RecordingDrawingHelper;

// The picture has one plain colour, since the tests look at sizes, fades and recorded calls and
// not at its pixels.
EntityPtr<CBackgroundImage> WithPhoto(int32_t width, int32_t height,
                                      ImageStorageMode mode = ImageStorageMode::kKeepFull) {
  EntityPtr<CBackgroundImage> image(new CBackgroundImage);
  auto* dib = new CDib;
  dib->SetImageRep(Plain(width, height, CColor(200, 100, 50, 255)));
  image->SetImage("photo.jpg", dib, static_cast<int32_t>(mode));
  return image;
}

class PhotoDrawing : public ModelTest {
 protected:
  PhotoDrawing() {
    view.rendering_options = &options;
    options.SetPhotoBehind(true);
    options.SetPhotoBehindOpacity(0.5);
    options.SetPhotoOver(false);
    options.SetBackgroundColor(CColor(255, 255, 255, 255));
  }

  /// The first orthographic box set, which holds the photo.
  std::array<double, 4> PhotoBox() const {
    // Without a box this returns zeros, so a photo that was not drawn fails the comparison instead
    // of reading from an empty list.
    if (view.textures.boxes.empty()) return {};
    const std::array<double, 6>& box = view.textures.boxes.front();
    EXPECT_EQ(box[4], -1);
    EXPECT_EQ(box[5], 1);
    return {box[0], box[1], box[2], box[3]};
  }

  // The holder keeps the options alive for the reference and for the view, which stores their
  // address. It is declared first and so outlives both.
  EntityPtr<CRenderingOptions> options_holder{new CRenderingOptions};
  CRenderingOptions& options = *options_holder;
  PhotoView view;
};

TEST_F(PhotoDrawing, TheTilesFillTheViewportFadedByTheOpacityAndFramedInRed) {
  const EntityPtr<CBackgroundImage> photo = WithPhoto(40, 20);
  photo->Draw(view, /*draw_image=*/true, /*draw_notice=*/true, /*foreground=*/false);

  // The photo of aspect 2 fills the viewport of aspect 2.
  EXPECT_THAT(PhotoBox(), testing::ElementsAre(-1, 1, -0.5, 0.5));
  EXPECT_EQ(view.photo_textures_built, 1);
  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  ASSERT_EQ(quads.size(), 2u);
  // The tile, then the fade over the whole image in pixels, white at half its strength.
  EXPECT_THAT(quads[0].vertices[2], PointNear(40, 20, 0));
  EXPECT_THAT(quads[1].vertices[0], PointNear(0, 0, 0));
  EXPECT_THAT(quads[1].vertices[2], PointNear(40, 20, 0));
  EXPECT_EQ(quads[1].color.GetRGB(), CColor(255, 255, 255, 255).GetRGB());
  // Half of 255 is 127.5, cut to 127.
  EXPECT_EQ(quads[1].color.GetAlphaByte(), 127);
  const std::vector<Primitive> frames = view.PrimitivesOfKind(RecordingDrawingHelper::kLineLoop);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_THAT(frames[0].vertices, testing::ElementsAre(PointNear(-1, -0.5, 0), PointNear(1, -0.5, 0),
                                                       PointNear(1, 0.5, 0), PointNear(-1, 0.5, 0)));
  EXPECT_EQ(frames[0].color, CColor(255, 0, 0, 127));
  EXPECT_THAT(view.log.Find("SetLineWidth"), testing::SizeIs(2));
  // With the full image at hand there is no notice.
  EXPECT_FALSE(view.textures.log.Has("Translate"));
  EXPECT_TRUE(view.IsBalanced());

  // The tiles are kept, until the image goes stale.
  photo->Draw(view, true, false, false);
  EXPECT_EQ(view.photo_textures_built, 1);
  // Changing this setting makes the kept tiles stale. The next draw builds a second texture, and
  // the single live one afterwards shows that the first was released.
  photo->SetDisplayInBackground(false);
  photo->Draw(view, true, false, false);
  EXPECT_EQ(view.photo_textures_built, 2);
  EXPECT_EQ(view.textures.live_textures.size(), 1u);
}

TEST_F(PhotoDrawing, AWiderPhotoFillsTheWidthAndAZoomedViewZoomsIt) {
  const EntityPtr<CBackgroundImage> photo = WithPhoto(300, 100);
  photo->Draw(view, true, false, false);
  // The photo is 3 wide and 1 high in a viewport of aspect 2. Fitting the width makes the box 3 /
  // 2 = 1.5 high, or 0.75 to either side, which leaves a strip of 0.25 above and below the photo.
  EXPECT_THAT(PhotoBox(), testing::ElementsAre(-1.5, 1.5, -0.75, 0.75));

  // PhotoBox reads the first box, so the one from the earlier draw has to go.
  view.textures.boxes.clear();
  // The factor 0.5 halves the box, from 1.5 to 0.75 across and from 0.75 to 0.375 up, and so the
  // photo appears twice as large.
  view.definition.GetCamera().Set2DView(true, 0.5, 0, 0);
  view.definition.Update();
  photo->Draw(view, true, false, false);
  const std::array<double, 4> zoomed = PhotoBox();
  EXPECT_NEAR(zoomed[0], -0.75, 1e-12);
  EXPECT_NEAR(zoomed[1], 0.75, 1e-12);
  EXPECT_NEAR(zoomed[3], 0.375, 1e-12);
}

TEST_F(PhotoDrawing, EachPassShowsThePhotoOnlyWhenItsFlagIsOnAndNeverThroughFog) {
  const EntityPtr<CBackgroundImage> photo = WithPhoto(40, 20);
  // The fixture turns on the photo behind only, so the foreground pass must not make a single
  // call.
  photo->Draw(view, true, false, /*foreground=*/true);
  EXPECT_TRUE(view.textures.log.Calls().empty());

  options.SetPhotoOver(true);
  options.SetPhotoOverOpacity(0);
  photo->Draw(view, true, false, true);
  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  ASSERT_EQ(quads.size(), 2u);
  // No opacity fades the photo out altogether.
  EXPECT_GT(quads[1].color.GetAlphaByte(), 240);
  EXPECT_LT(quads[1].color.GetAlphaByte(), 255);

  view.textures.log.Clear();
  // The flag for the photo behind is still on, so it is the fog alone that keeps both photo and
  // notice from being drawn.
  options.SetDisplayFog(true);
  photo->Draw(view, true, true, false);
  EXPECT_TRUE(view.textures.log.Calls().empty());
}

TEST_F(PhotoDrawing, AReducedCopyAloneIsDrawnAtItsOwnSizeUnderANotice) {
  const EntityPtr<CBackgroundImage> photo = WithPhoto(2000, 1000, ImageStorageMode::kLinked);
  // Taking away the full image leaves the reduced copy as the only source, which is what brings up
  // the notice.
  photo->SetDib(nullptr);
  ASSERT_NE(photo->GetReducedDib(), nullptr);
  photo->Draw(view, true, /*draw_notice=*/true, false);

  const std::vector<Primitive> quads = view.PrimitivesOfKind(RecordingDrawingHelper::kQuads);
  ASSERT_GE(quads.size(), 2u);
  // The fade covers the copy's own 128 by 64 pixels and not the 2000 by 1000 of the full image,
  // with the aspect of 2 unchanged.
  EXPECT_THAT(quads[1].vertices[2], PointNear(128, 64, 0));
  // The notice: across half the viewport, centred, in red; its textures go at once.
  ASSERT_THAT(view.textures.log.Find("Translate"), testing::SizeIs(1));
  EXPECT_THAT(view.textures.boxes.back(), testing::ElementsAre(-200, 200, -100, 100, -1, 1));
  EXPECT_THAT(view.textures.log.Find("SetColor").back().arguments, testing::StrEq("#ff0000ff"));
  // The texture still alive belongs to the photo, whose tiles are kept for the next draw.
  EXPECT_EQ(view.textures.live_textures.size(), 1u);
  EXPECT_TRUE(view.IsBalanced());
}

}  // namespace
