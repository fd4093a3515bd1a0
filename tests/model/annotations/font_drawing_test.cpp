/*
 * Checks how a font lays out, draws, bounds and picks text in a view, with recording doubles in
 * place of a graphics context. The fixture joins a camera, a view that points at it and a font; a
 * test sets the camera, calls the font, then reads what the view and its helper recorded. Sizes go
 * in as pixels and come out in model units, 0.01 per pixel at screen scale 1. Transformations
 * pushed on the view must be popped again, hence the balance checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "model/annotations/bx_font.h"
#include "model/annotations/gl_text_cache.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/utils/scoped_value.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/recording_annotation_drawer.h"
#include "tests/support/recording_placing_helper.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingDrawingHelper;

constexpr char16_t kFace[] = u"DejaVu Sans";

// The tolerance absorbs rounding, as 20 pixels at 0.01 each need not make exactly 0.2.
bool Near(const CPoint3d& a, const CPoint3d& b) { return (a - b).Length() < 1e-9; }
bool Near(const CVector3d& a, const CVector3d& b) { return (a - b).Length() < 1e-9; }

/// Projects as its camera sees, with window y running downwards.
struct ScreenView : recording::RecordingView {
  // A point goes through the view's current transformation first. At 0.01 per pixel, 1 unit right
  // of the eye gives x 100 and 1 unit above it y -100. Depth does not enter the division, even in
  // perspective.
  bool ProjectToScreen(const CPoint3d& point, CPoint3d& screen_point) override {
    const CVector3d from_eye = GetTransformation() * point - camera->GetCamera().GetEye();
    screen_point = {from_eye.Dot(camera->GetXAxis()) / pixel_size, -from_eye.Dot(camera->GetYAxis()) / pixel_size,
                    -from_eye.Dot(camera->GetZAxis())};
    return true;
  }
};

/// Keeps the quadrilateral it is given, in model coordinates.
struct QuadrilateralPick : recording::RecordingPickHelper {
  uint32_t TestQuadrilateral(const std::array<CPoint3d, 4>& given) override {
    corners = given;
    return RecordingPickHelper::TestQuadrilateral(given);
  }
  std::array<CPoint3d, 4> corners;
};

class TextDrawing : public testing::Test {
 protected:
  TextDrawing() {
    font.SetAll(GLFontSpec(kFace, false, false, 12), false, 1.0);
    // The view holds a pointer, so a new value that LookFrom assigns to the member reaches it at
    // once.
    view.camera = &camera;
  }

  void LookFrom(const CPoint3d& eye, const CVector3d& up, bool perspective = true) {
    camera = CViewDefinition(eye, {0, 0, 0}, up);
    camera.GetCamera().SetPerspective(perspective);
    camera.Update();
    camera.SetClipping(1, 1001);
  }

  /// Pushes the frame of a box of 100 by 20 pixels, and pops it again.
  CTransformation FrameOf(const CPoint3d& anchor, int32_t alignment, bool facing, bool readable,
                          const CPlane3d* plane = nullptr) {
    CVector3d width;
    CVector3d height;
    CTransformation frame;
    EXPECT_TRUE(
        font.PushTextFrame(view, anchor, u"text", alignment, facing, plane, readable, 100, 20, width, height, &frame));
    EXPECT_TRUE(Near(width, frame * CVector3d(100, 0, 0)));
    EXPECT_TRUE(Near(height, frame * CVector3d(0, 20, 0)));
    // A frame that succeeds leaves two transformations on the view; one left behind would shift
    // the next frame.
    view.PopTransformation(true);
    view.PopTransformation(true);
    return frame;
  }

  CViewDefinition camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}};
  ScreenView view;
  CBxFont font;
};

TEST_F(TextDrawing, TheFramePlacesTheBoxByItsAlignmentInPixelsOfTheView) {
  // Inside an instance moved by 10 along x.
  view.PushTransformation(CTransformation::Translation({10, 0, 0}), true);
  // The middle of the box lies at the anchor; the upper right corner for code 8.
  const CTransformation centred = FrameOf({1, 2, 3}, 4, true, false);
  // The instance adds 10 to the anchor's x. The box measures 1 by 0.2, so its lower left corner is
  // (10.5, 1.9, 3) and pixel (50, 10) falls on (11, 2, 3).
  EXPECT_TRUE(Near(centred * CPoint3d(50, 10, 0), {11, 2, 3}));
  EXPECT_TRUE(Near(centred * CVector3d(100, 0, 0), {1, 0, 0}));
  EXPECT_TRUE(Near(centred * CVector3d(0, 20, 0), {0, 0.2, 0}));
  EXPECT_TRUE(Near(FrameOf({1, 2, 3}, 8, true, false) * CPoint3d(100, 20, 0), {11, 2, 3}));

  view.screen_scale = 2;
  EXPECT_TRUE(Near(FrameOf({1, 2, 3}, 0, true, false) * CVector3d(100, 0, 0), {0.5, 0, 0}));
  view.PopTransformation(true);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(TextDrawing, EachAlignmentPutsTheAnchorAtItsPointOfTheDrawnBox) {
  recording::PlacingDrawingHelper placing(view);
  // Declared after placing and so destroyed before it: the view gets its old helper back while the
  // new one still exists.
  const utils::ScopedValue<IDrawingHelper*> drawn_through(view.drawing_helper, &placing);
  const CPoint3d anchor(1, 2, 3);
  // The chosen point as shares of the box's width and height from its lower left corner: column 0 left, 1 centre,
  // 2 right; row 0 lower edge, 1 middle, 2 upper edge. A leader text (9 on the left, 10 on the right) stands by the
  // middle of its first line.
  const struct {
    int32_t code;
    const char16_t* text;
    double across;
    double up;
  } cases[] = {
      {0, u"Brixelon", 0, 0},     {1, u"Brixelon", 0.5, 0}, {2, u"Brixelon", 1, 0},    {3, u"Brixelon", 0, 0.5},
      {4, u"Brixelon", 0.5, 0.5}, {5, u"Brixelon", 1, 0.5}, {6, u"Brixelon", 0, 1},    {7, u"Brixelon", 0.5, 1},
      {8, u"Brixelon", 1, 1},     {9, u"Brixelon", 0, 0.5}, {10, u"Brixelon", 1, 0.5}, {9, u"one\\ntwo", 0, 0.75},
      {10, u"one\ntwo", 1, 0.75},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << "code " << each.code << ", "
                                    << testing::PrintToString(quillo_ustring(each.text).ToUTF8()));
    // Boxes of earlier cases would otherwise add up and fail the count of 1.
    placing.placed.clear();
    font.DrawFacingText(view, anchor, each.text, each.code, 0, nullptr, true, false, nullptr, nullptr);
    const std::vector<std::vector<CPoint3d>> boxes = placing.OfKind(RecordingDrawingHelper::kLineLoop);
    ASSERT_EQ(boxes.size(), 1u);
    const std::vector<CPoint3d>& box = boxes[0];
    ASSERT_EQ(box.size(), 4u);
    const CVector3d width = box[1] - box[0];
    const CVector3d height = box[3] - box[0];
    // A box without size would lie on the anchor whatever the alignment and pass, so a least size
    // is asked for first.
    ASSERT_GT(width.Length(), 0.1);
    ASSERT_GT(height.Length(), 0.05);
    EXPECT_GT(height.y, 0) << "the box's height runs up the screen";
    EXPECT_TRUE(Near(box[0] + width * each.across + height * each.up, anchor));
  }
  EXPECT_EQ(placing.Faults(), "");
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(TextDrawing, TextInItsPlaneTurnsToReadFromTheFront) {
  // From z -100 with y up, the screen's right is the model's -x: a text left alone runs left but
  // still up. From the front with up -y both directions are reversed. Where readable is set, the
  // frame has to turn so that both come out right.
  struct Case {
    CPoint3d eye;
    CVector3d up;
    bool readable;
    bool runs_right;
    bool runs_up;
  };
  for (const Case& look :
       {Case{{0, 0, 100}, {0, 1, 0}, true, true, true}, Case{{0, 0, -100}, {0, 1, 0}, true, true, true},
        Case{{0, 0, 100}, {0, -1, 0}, true, true, true}, Case{{0, 0, -100}, {0, -1, 0}, true, true, true},
        Case{{0, 0, -100}, {0, 1, 0}, false, false, true}, Case{{0, 0, 100}, {0, -1, 0}, false, false, false}}) {
    LookFrom(look.eye, look.up);
    const CTransformation frame = FrameOf({0, 0, 0}, 0, false, look.readable);
    const std::string seen = "from z " + std::to_string(look.eye.z) + " with up y " + std::to_string(look.up.y);
    EXPECT_EQ((frame * CVector3d(1, 0, 0)).Dot(camera.GetXAxis()) > 0, look.runs_right) << seen;
    EXPECT_EQ((frame * CVector3d(0, 1, 0)).Dot(camera.GetYAxis()) > 0, look.runs_up) << seen;
  }
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(TextDrawing, FacingTextComesOutInFrontOfItsPlaneButNoNearerThanTheNearDistance) {
  const CPlane3d ground({0, 0, 0}, {0, 0, 1});
  const CVector3d width(1, 0, 0);
  const CVector3d height(0, 1, 0);
  LookFrom({0, 0, 100}, {0, 1, 0}, false);
  CPoint3d anchor(0, 0, -5);
  ASSERT_TRUE(CBxFont::KeepTextInFront(view, ground, width, height, anchor));
  EXPECT_TRUE(Near(anchor, {0, 0, 0}));
  anchor = {0, 0, 5};
  ASSERT_TRUE(CBxFont::KeepTextInFront(view, ground, width, height, anchor));
  EXPECT_TRUE(Near(anchor, {0, 0, 5}));

  // A line of sight along a plane never comes out in front of it: the text is not drawn.
  const CPlane3d wall({0, 0, 0}, {1, 0, 0});
  EXPECT_FALSE(CBxFont::KeepTextInFront(view, wall, width, height, anchor));
  CVector3d sides[2];
  // A refused frame leaves nothing on the view, so nothing is popped here.
  EXPECT_FALSE(font.PushTextFrame(view, {0, 0, 0}, u"text", 0, true, &wall, false, 100, 20, sides[0], sides[1]));
  font.DrawFacingText(view, {0, 0, 0}, u"text", 0, 0, nullptr, true, true, &wall, nullptr);
  EXPECT_TRUE(view.helper.primitives.empty());
  EXPECT_TRUE(view.IsBalanced());

  anchor = {0, 0, -500};
  // The move stops at z 89, 11 from the eye, although the plane at 95 is not reached. The result
  // is still true, so true does not promise a text in front of its plane.
  ASSERT_TRUE(CBxFont::KeepTextInFront(view, CPlane3d({0, 0, 95}, {0, 0, 1}), width, height, anchor));
  EXPECT_TRUE(Near(anchor, {0, 0, 89}));

  // Seen in perspective the far corner comes out, and the anchor just beyond the plane.
  LookFrom({0, 0, 100}, {0, 1, 0}, true);
  EXPECT_TRUE(Near(FrameOf({0, 0, -5}, 0, true, false).GetOrigin(), {0, 0, -5}));
  // At alignment 0 the frame's origin is the anchor, so its z shows the move: from -5 to between 0
  // and 0.01.
  const double moved = FrameOf({0, 0, -5}, 0, true, false, &ground).GetOrigin().z;
  EXPECT_GE(moved, 0.0);
  EXPECT_LT(moved, 0.01);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(TextDrawing, DrawingFramesTheBoxDrawsTheTextAndUndoesEverything) {
  const CColor red(255, 0, 0, 255);
  font.DrawTextWithCache(view, {0, 0, 0}, u"Brixelon", 0, 0, &red, true, true, true, nullptr, false, nullptr);
  EXPECT_TRUE(view.IsBalanced());
  // The frame's two pushes have their pops at the end, with the polygon offset undone inside them.
  // The colour is not put back: the view still holds red.
  EXPECT_TRUE(view.log.HasInOrder({"PushTransformation", "PushTransformation", "SetColor", "PushPolygonOffset",
                                   "PopPolygonOffset", "PopTransformation", "PopTransformation"}));
  EXPECT_EQ(view.color, red);
  const RecordingDrawingHelper& helper = view.helper;
  ASSERT_FALSE(helper.primitives.empty());
  const recording::Primitive& box = helper.primitives.front();
  EXPECT_EQ(box.kind, RecordingDrawingHelper::kLineLoop);
  ASSERT_EQ(box.vertices.size(), 4u);
  EXPECT_GT(box.vertices[2].x, 20);
  EXPECT_GT(box.vertices[2].y, 5);
  EXPECT_EQ(box.vertices[1], CPoint3d(box.vertices[2].x, 0, 0));
  EXPECT_GT(helper.log.Count("CreateTexture"), 0u);
  // A passing text leaves no textures behind.
  EXPECT_TRUE(helper.live_textures.empty());

  // A kept cache keeps its textures from one frame to the next, and waits for a helper to make them.
  CGLTiledTextImageCache cache;
  // A draw without a helper must leave the cache unfilled, or the next draw would take it for
  // ready and make no textures.
  view.drawing_helper = nullptr;
  font.DrawPlaneText(view, {0, 0, 0}, u"Brixelon", 0, 0, nullptr, false, true, true, &cache);
  EXPECT_EQ(cache.GetText(), u"");
  view.drawing_helper = &view.helper;
  font.DrawPlaneText(view, {0, 0, 0}, u"Brixelon", 0, 0, nullptr, false, true, true, &cache);
  // This count includes the textures of the passing text, so only its change tells: the third draw
  // must add none.
  const size_t made = helper.log.Count("CreateTexture");
  font.DrawPlaneText(view, {0, 0, 0}, u"Brixelon", 0, 0, nullptr, false, true, true, &cache);
  EXPECT_EQ(helper.log.Count("CreateTexture"), made);
  EXPECT_FALSE(view.helper.live_textures.empty());
  EXPECT_EQ(cache.GetFontSpec().GetPointSize(), 12);
  cache.Release(&view.helper);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(TextDrawing, BoundsAndPicksCoverTheTextsBox) {
  const CBoundingBox2d pixels = font.GetTextPixelBounds(view, u"Brixelon", {});
  ASSERT_GT(pixels.GetWidth(), 20);
  const CBoundingBox3d box = font.GetTextBounds(view, u"Brixelon", {1, 2, 3}, 4);
  EXPECT_TRUE(Near(box.GetCenter(), CPoint3d(1, 2, 3))) << "code 4 centres the box on the anchor";
  EXPECT_NEAR(box.x.GetLength(), pixels.GetWidth() * view.pixel_size, 1e-9);
  EXPECT_NEAR(box.y.GetLength(), pixels.GetHeight() * view.pixel_size, 1e-9);
  // At scale 0 the bounds are empty; the scale goes back to 1 before the picks, which need a real
  // size.
  view.screen_scale = 0;
  EXPECT_TRUE(font.GetTextPixelBounds(view, u"Brixelon", {}).x.IsEmpty());
  view.screen_scale = 1;

  QuadrilateralPick pick;
  pick.view = &view;
  pick.PushTransformation(CTransformation::Translation({0, 0, 5}), true);
  // The test never pops this itself. The balance check below holds because PickText, given true as
  // its last argument, takes it off.
  view.PushTransformation(CTransformation(), true);
  pick.SetPointPick(box.GetCenter().x, box.GetCenter().y, 0.001);
  EXPECT_EQ(font.PickText(pick, {1, 2, 3}, u"Brixelon", 4, true, false, true), kPickHit);
  // The pick's own shift of 5 along z shows in the corners. They run round the box, so the third
  // is opposite the first, the one the bounding box numbers 3.
  EXPECT_TRUE(Near(pick.corners[0], box.GetCorner(0) + CVector3d(0, 0, 5)));
  EXPECT_TRUE(Near(pick.corners[2], box.GetCorner(3) + CVector3d(0, 0, 5)));
  EXPECT_TRUE(view.IsBalanced());
  pick.SetPointPick(box.GetCenter().x + 5, box.GetCenter().y, 0.001);
  EXPECT_EQ(font.PickText(pick, {1, 2, 3}, u"Brixelon", 4, true, false, false), 0u);
  pick.PopTransformation(true);
  EXPECT_TRUE(pick.IsBalanced());
}

TEST_F(TextDrawing, TheDrawerPreparesACacheOfTheRightKindAndDrawsThroughTheFont) {
  RecordingAnnotationDrawer drawer;
  std::unique_ptr<IGLTextCache> cache;
  drawer.PrepareTextCache(cache, &font, false);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetKind(), IGLTextCache::kTextImage);
  const IGLTextCache* kept = cache.get();
  drawer.PrepareTextCache(cache, &font, false);
  EXPECT_EQ(cache.get(), kept);
  drawer.PrepareTextCache(cache, &font, true);
  EXPECT_EQ(cache->GetKind(), IGLTextCache::kFilledOutline);
  // The outline kind follows the font's render mode, so a change of mode calls for a new cache.
  font.SetRenderMode(IGLTextCache::kOutlineLines);
  drawer.PrepareTextCache(cache, &font, true);
  EXPECT_EQ(cache->GetKind(), IGLTextCache::kOutlineLines);
  // Without a font the cache stays as it is, though false would otherwise ask for a text image.
  drawer.PrepareTextCache(cache, nullptr, false);
  EXPECT_EQ(cache->GetKind(), IGLTextCache::kOutlineLines);

  // Dashed, not solid: the box alone.
  drawer.DrawText(&view, &font, {0, 0, 0}, u"A", 0, 0, nullptr, true, false, true, nullptr, false, cache.get());
  ASSERT_EQ(drawer.texts.size(), 1u);
  EXPECT_TRUE(drawer.texts[0].dashed);
  EXPECT_EQ(drawer.texts[0].cache, cache.get());
  ASSERT_EQ(view.helper.primitives.size(), 1u);
  EXPECT_EQ(view.helper.primitives[0].kind, RecordingDrawingHelper::kLineLoop);
  EXPECT_TRUE(view.IsBalanced());

  EXPECT_TRUE(drawer.IsRestored());
  drawer.LineStipple(IAnnotationDrawer::kDashedStipple);
  EXPECT_EQ(drawer.CheckRestored(), "the stipple is left at 13107");
  drawer.LineStipple(IAnnotationDrawer::kNoStipple);
  drawer.DepthFunc(IAnnotationDrawer::kDepthAlways);
  // Two things are now open and the check names one: the missing End() goes before the depth
  // function, though that was changed first.
  drawer.Begin(IAnnotationDrawer::kLines);
  EXPECT_EQ(drawer.CheckRestored(), "Begin() without End()");
  drawer.End();
  EXPECT_EQ(drawer.CheckRestored(), "the depth function is left at 519");
  drawer.DepthFunc(IAnnotationDrawer::kDepthLess);
  EXPECT_TRUE(drawer.IsRestored());
  EXPECT_THAT(drawer.Names(), testing::Contains("DrawText"));
}

}  // namespace
