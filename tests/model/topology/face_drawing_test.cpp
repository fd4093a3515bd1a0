#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/topology/drawing_fixture.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingPickHelper;
using recording::RecordingView;

class FaceDrawing : public TopologyDrawingTest {
 protected:
  // A 10 x 10 face with a 2 x 2 hole from (4, 4) to (6, 6).
  CFace* HoledFace() { return sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)}); }
};

TEST_F(FaceDrawing, TheTrianglesOfAHoledFaceCoverItsAreaAsTheSectionPlanesLeaveIt) {
  CFace* face = HoledFace();
  struct Case {
    const char* name;
    std::optional<CPlane3d> plane;
    double area;
  };
  // Planes are given as a, b, c, d, and the side where ax + by + cz + d is positive stays visible.
  // The whole face measures 100 - 4 = 96. Cut at x = 5 it keeps half the square and half the hole,
  // 50 - 2 = 48; below x = 3 the hole plays no part and 3 * 10 = 30 remains.
  const Case cases[] = {
      {"no section plane", std::nullopt, 96},
      {"visible beyond x = 5, through the hole", CPlane3d(1, 0, 0, -5), 48},
      {"visible below x = 3, beside the hole", CPlane3d(-1, 0, 0, 3), 30},
      {"the whole face behind", CPlane3d(1, 0, 0, -20), 0},
      {"the whole face in front", CPlane3d(1, 0, 0, 20), 96},
      {"the face's own plane seen from below", CPlane3d(0, 0, -1, -1), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case gets a fresh view, since the recorded triangle area adds up over all that is drawn
    // into it.
    RecordingView drawn;
    drawn.rendering_options = &options;
    CSectionPlaneStack stack;
    if (test.plane) {
      // The view holds just the address of the stack, and without a plane it gets no stack at all,
      // which covers the path without clipping.
      stack.PushLevel(AddSectionPlane(*test.plane));
      drawn.section_plane_stack = &stack;
    }
    face->Draw(drawn);
    EXPECT_NEAR(drawn.helper.TriangleArea(), test.area, 1e-9);
    EXPECT_TRUE(drawn.IsBalanced());
  }
}

TEST_F(FaceDrawing, AConvexFaceGoesAsOnePrimitiveWithItsNormal) {
  // A square without a hole needs no triangulation: one quad with four vertices and area 2 * 2 =
  // 4.
  sketch.Face(Square(0, 0, 2))->Draw(view);
  ASSERT_EQ(view.helper.primitives.size(), 1u);
  const recording::Primitive& quad = view.helper.primitives[0];
  EXPECT_EQ(quad.kind, recording::RecordingDrawingHelper::kQuads);
  EXPECT_EQ(quad.vertices.size(), 4u);
  EXPECT_NEAR(quad.normals[0].z, 1, 1e-12);
  EXPECT_NEAR(view.helper.TriangleArea(), 4, 1e-12);
}

TEST_F(FaceDrawing, EveryStateThatTheSetUpChangesIsPutBack) {
  CFace* face = HoledFace();
  face->SetHidden(true);
  face->SetSelected(true);
  // A hidden face is skipped unless this option is on, and then nothing would be recorded to
  // check.
  options.SetDrawHidden(true);
  options.SetPassValue(0, 2);  // the depth-sorted transparency pass
  face->Draw(view);
  EXPECT_TRUE(view.IsBalanced());
  // The states nest: depth writing changes inside the stipple, and both are set again after the
  // primitives, in the opposite order.
  EXPECT_TRUE(view.helper.log.HasInOrder(
      {"SetPolygonStipple", "SetDepthWrite", "Begin", "SetDepthWrite", "SetPolygonStipple"}));
  // The selection is drawn over the face once more, with its own pattern and an offset.
  EXPECT_TRUE(view.log.HasInOrder({"PushPolygonOffset", "PopPolygonOffset"}));
  // One pass over the face gives 96, so an area above 144 proves that the selection was drawn as a
  // second pass.
  EXPECT_GT(view.helper.TriangleArea(), 96 * 1.5);
  EXPECT_TRUE(std::any_of(view.helper.primitives.begin(), view.helper.primitives.end(),
                          [](const recording::Primitive& primitive) { return primitive.stippled; }));
}

TEST_F(FaceDrawing, ATexturedMaterialThatIsNotBoundLeavesThePickColour) {
  CFace* face = sketch.Face(Square(0, 0, 1));
  auto* textured = new CMaterial;
  model.GetMaterialManager()->AddMaterial(textured);
  textured->SetColor(CColor(255, 0, 0, 255));
  auto* dib = new CDib;
  dib->SetImageRep(fixtures::Plain(2, 2, CColor(40, 80, 120, 255)));
  textured->SetTexture(new CTexture("t.png", dib, 4, 8));
  face->SetMaterial(textured);
  options.SetTexture(true);
  // The options and the style flags both allow textures here, so the view's refusal further down
  // is the one thing that keeps the texture from being bound.
  view.style_flags = kViewAllowsTextures;
  view.draw_mode = ViewDrawMode::kPick;
  const CColor pick_colour(1, 2, 3, 255);
  view.face_item_colors[face] = pick_colour;
  // A view that declines textures binds none, and the material's own colour does not replace the pick colour.
  view.declines_textures = true;
  face->Draw(view);
  // The material is red, so a changed colour here would make a pick read the wrong item from the
  // drawn pixels.
  EXPECT_EQ(view.color, pick_colour);
  EXPECT_FALSE(view.helper.log.HasInOrder({"SetTexturing"}));
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(FaceDrawing, ATextureBoundForAViewThatLightsNothingIsLetGoAgain) {
  CFace* face = sketch.Face(Square(0, 0, 1));
  auto* textured = new CMaterial;
  model.GetMaterialManager()->AddMaterial(textured);
  auto* dib = new CDib;
  dib->SetImageRep(fixtures::Plain(2, 2, CColor(40, 80, 120, 255)));
  textured->SetTexture(new CTexture("t.png", dib, 4, 8));
  textured->SetMaterialType(MaterialType::kTexture);
  face->SetMaterial(textured);
  options.SetTexture(true);
  view.style_flags = kViewAllowsTextures;
  // Without lighting the texture is still bound, and so it still has to be released at the end of
  // the draw.
  view.lights = false;
  face->Draw(view);
  // Two calls are required, one that switches texturing on and one that switches it off; the
  // recorded state below confirms that off came last.
  EXPECT_TRUE(view.helper.log.HasInOrder({"SetTexturing", "SetTexturing"}));
  EXPECT_FALSE(view.helper.texturing.Get());
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(FaceDrawing, SideColoursFollowTheRenderModeAndTheTransparency) {
  CFace* face = sketch.Face(Square(0, 0, 1));
  auto* red = new CMaterial;
  model.GetMaterialManager()->AddMaterial(red);
  red->SetColor(CColor(255, 0, 0, 255));
  face->SetMaterial(red);
  options.SetModelTransparency(true);
  options.SetTextureFade(0.5);

  CFace::SideMaterialKind kind = CFace::SideMaterialKind::kNone;
  CColor color;
  EXPECT_EQ(face->GetSideMaterialAndColor(view, true, kind, color), red);
  EXPECT_EQ(kind, CFace::SideMaterialKind::kOwn);
  // A fade of 0.5 gives 0.5 * 255 = 127.5, cut down to 127. The colour's other channels stay
  // untouched.
  EXPECT_EQ(color.GetAlphaByte(), 127);
  EXPECT_EQ(color.GetRGB(), CColor(255, 0, 0, 255).GetRGB());
  EXPECT_EQ(face->GetSideColor(view, true).GetAlphaByte(), 127);

  red->SetTransparency(0.5);
  red->SetUseTransparency(true);
  face->GetSideMaterialAndColor(view, true, kind, color);
  // The material's own 0.5 multiplies with the fade: 0.5 * 0.5 * 255 = 63.75, cut down to 63. Both
  // colour getters must agree on it.
  EXPECT_EQ(color.GetAlphaByte(), 63);
  EXPECT_EQ(face->GetSideColor(view, true).GetAlphaByte(), 63);

  options.SetModelTransparency(false);
  // In this mode the side ignores its red material and takes the background's RGB, or a fixed dark
  // grey once the face is hidden.
  options.SetRenderMode(1);
  EXPECT_EQ(face->GetSideColor(view, true).GetRGB(), options.GetBackgroundColor().GetRGB());
  face->SetHidden(true);
  EXPECT_EQ(face->GetSideColor(view, true).GetRGB(), CColor(64, 64, 64, 255).GetRGB());
  options.SetRenderMode(5);
  // In this mode no material comes back although the face has one, so callers must accept null and
  // use the colour, here the front colour from the options.
  EXPECT_EQ(face->GetSideMaterialAndColor(view, true, kind, color), nullptr);
  EXPECT_EQ(color.GetRGB(), options.GetFaceFrontColor().GetRGB());
}

TEST_F(FaceDrawing, HiddenFacesAndLayersReachTheViewOnlyAsTheOptionsSay) {
  CFace* face = sketch.Face(Square(0, 0, 1));
  CLayer* layer = model.GetLayerManager()->AddLayer(u"walls");
  layer->SetColor(CColor(0, 0, 255, 255));
  face->SetLayer(layer);
  // A hidden layer suppresses the face even though the face's own hidden flag is still off.
  layer->SetHiddenFlag(true);
  face->Draw(view);
  EXPECT_TRUE(view.helper.primitives.empty());

  // The layer is shown again first, so that the next empty result can come from the face's own
  // flag alone.
  layer->SetHiddenFlag(false);
  face->SetHidden(true);
  face->Draw(view);
  EXPECT_TRUE(view.helper.primitives.empty());
  options.SetDrawHidden(true);
  face->Draw(view);
  // The view is shared by all three draws. A count of exactly one therefore also confirms that the
  // two earlier draws left nothing behind.
  EXPECT_EQ(view.helper.primitives.size(), 1u);

  // Coloured by layer, the side takes the layer's material.
  options.SetDisplayColorByLayer(true);
  CFace::SideMaterialKind kind = CFace::SideMaterialKind::kNone;
  // Colouring by layer gives the side the layer's material and reports the kind to match, so a
  // caller can tell it from a material of the face's own.
  EXPECT_EQ(face->GetSideMaterial(view, true, &kind), layer->GetMaterial());
  EXPECT_EQ(kind, CFace::SideMaterialKind::kLayer);
  EXPECT_TRUE(view.IsBalanced());
}

TEST_F(FaceDrawing, APointPickFindsTheInsideThenAVertexThenAnEdge) {
  CFace* face = HoledFace();
  struct Case {
    const char* name;
    double x, y;
    int result;
    const CEntity* hit;
  };
  const CVertex* corner = sketch.VertexAt({0, 0, 0});
  const CEdge* hole_side = sketch.EdgeBetween({4, 4, 0}, {4, 6, 0});
  // The pick reaches 0.01. The point at x = 4.005 lies in the hole but 0.005 from its side at x =
  // 4, so the edge is hit. The point beyond the corner is about 0.007 from it and equally near the
  // two edges that meet there, yet the vertex wins.
  const Case cases[] = {
      {"inside", 2, 2, 1, face},
      {"in the middle of the hole", 5, 5, 0, nullptr},
      {"beside the hole's side, in the hole", 4.005, 5, 1, hole_side},
      {"beyond the corner", -0.005, -0.005, 1, corner},
      {"far outside", 20, 20, 0, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingPickHelper pick;
    pick.SetPointPick(test.x, test.y, 0.01);
    EXPECT_EQ(face->Pick(pick), test.result);
    if (test.hit) {
      // One element per pick: a vertex or an edge replaces the face as the hit instead of being
      // added to it.
      ASSERT_EQ(pick.hit_elements.size(), 1u);
      EXPECT_EQ(pick.hit_elements[0], test.hit);
    } else {
      EXPECT_TRUE(pick.hit_elements.empty());
    }
  }
}

TEST_F(FaceDrawing, AWindowPickNeedsTheWholeOutlineThatTheSectionPlanesLeave) {
  CFace* face = HoledFace();
  RecordingPickHelper pick;
  pick.SetWindowPick(PickMode::kWindow, -1, -1, 11, 11);
  EXPECT_EQ(face->Pick(pick), 1);
  // The face reaches x = 10, so a window ending at x = 5 holds part of the outline and must not
  // count as a full hit.
  pick.SetWindowPick(PickMode::kWindow, -1, -1, 5, 11);
  EXPECT_NE(face->Pick(pick), 1);

  // Cut at x = 5, the part left lies in the window.
  CSectionPlaneStack stack;
  stack.PushLevel(AddSectionPlane(CPlane3d(1, 0, 0, -5)));
  pick.section_stack = &stack;
  // The window starts at 4.5 and misses the face's low side, but the plane has removed everything
  // below x = 5, so what is left fits inside.
  pick.SetWindowPick(PickMode::kWindow, 4.5, -1, 11, 11);
  EXPECT_EQ(face->Pick(pick), 1);
  // Cut away altogether.
  CSectionPlaneStack behind;
  behind.PushLevel(AddSectionPlane(CPlane3d(1, 0, 0, -20)));
  pick.section_stack = &behind;
  // A face with nothing left to pick returns 2, which keeps it apart from a hit, 1, and from the 0
  // of a point pick that misses.
  EXPECT_EQ(face->Pick(pick), 2);
}

TEST_F(FaceDrawing, TheDistanceRangeCoversThePartOfTheFaceInsideTheView) {
  // Rising as z = x, seen from far above.
  CFace* ramp = sketch.Face({{0, 0, 0}, {10, 0, 10}, {10, 10, 10}, {0, 10, 0}}, {}, CVector3d(-1, 0, 1));
  struct Case {
    const char* name;
    double min, max;
    double nearest, farthest;  // below the eye, which is at z = 1e4
  };
  // Height equals x on this ramp, so the window's x range clipped to 0..10 gives the heights. A
  // window from 5 to 15 leaves 5 to 10: the nearest point is at height 10 and the farthest at 5,
  // hence distances of 1e4 - 10 and 1e4 - 5.
  const Case cases[] = {
      {"a window inside the face", 2, 8, 8, 2},
      {"a window around the face", -5, 15, 10, 0},
      {"a window across the face's high side", 5, 15, 10, 5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RecordingPickHelper pick;
    pick.SetWindowPick(PickMode::kWindow, test.min, test.min, test.max, test.max);
    double nearest = 0;
    double farthest = 0;
    ASSERT_TRUE(ramp->GetDistanceRange(pick, nearest, farthest));
    EXPECT_NEAR(nearest, 1e4 - test.nearest, 1e-6);
    EXPECT_NEAR(farthest, 1e4 - test.farthest, 1e-6);
  }
}

}  // namespace
