/*
 * Checks what drawing an instance sends to a recording view and drawing helper: the state set
 * around its contents and put back, the boxes and axes drawn for it, and the transformation that
 * turns it towards a camera. A test places definitions in the model, sets options and view fields,
 * draws, and reads the call log, the recorded items and the primitives. Records pile up from one
 * draw to the next, so tests that draw repeatedly clear what they are about to count. The last
 * test does the same for images, with a view that keeps the polygon offsets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/components/component_behavior.h"
#include "model/components/component_cs.h"
#include "model/components/construction_point.h"
#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/view_definition.h"
#include "tests/model/components/drawing_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using ::testing::ElementsAre;

// Arguments come back as the text that was logged, so numbers are compared as decimal strings,
// such as "13107" for 0x3333.
std::vector<std::string> ArgumentsOf(const recording::CallLog& log, std::string_view name) {
  std::vector<std::string> arguments;
  for (const recording::Call& call : log.Find(name)) arguments.push_back(call.arguments);
  return arguments;
}

class InstanceDrawing : public DrawingTest {
 protected:
  InstanceDrawing() {
    // Outside the detail pass neither the cross of the guide point nor the instance axes are
    // drawn, and the primitive counts below would be 0.
    view.detail_pass = true;
    leaf->AddElement(new CConstructionPoint(CPoint3d(1, 2, 3)));
  }

  // Made before the constructor body runs, which puts the guide point into it.
  CComponentDefinition* leaf = NewDefinition(u"Leaf");
};

TEST_F(InstanceDrawing, MirroredInstancesTurnTheWindingForTheirContentsAndPutItBack) {
  CComponentDefinition* holder = NewDefinition(u"Holder");
  const CTransformation mirror = CTransformation::Scaling(-1, 1, 1);
  // The two mirrorings cancel, as -1 times -1 is 1. Entering the outer instance sets 2304 and
  // entering the inner one 2305; leaving the inner one puts back 2304 and leaving the outer one
  // 2305.
  Place(*leaf, *holder, mirror);
  Place(*holder, root, mirror);
  root.Draw(view);
  // Inside one mirror clockwise, inside two counter-clockwise again, each put back on the way out.
  EXPECT_THAT(ArgumentsOf(helper.log, "SetFrontFace"), ElementsAre("2304", "2305", "2304", "2305"));
  EXPECT_EQ(helper.primitives.size(), 1u) << "the guide point's cross";
  EXPECT_TRUE(IsBalanced());
}

TEST_F(InstanceDrawing, MaterialsAndLayersOfInstancesReachTheViewAroundTheirContents) {
  CComponentDefinition* holder = NewDefinition(u"Holder");
  // The inner instance gets a layer and the outer one a material. A count of one push of either
  // kind then shows that the other instance added none.
  CComponentInstance* inner = Place(*leaf, *holder);
  CComponentInstance* outer = Place(*holder, root, CTransformation::Translation(CVector3d(0, 0, 10)));
  CLayer* layer = root.GetLayerManager()->AddLayer(u"Posts");
  inner->SetLayer(layer);
  auto* paint = new CMaterial;
  root.GetMaterialManager()->AddMaterial(paint);
  outer->SetMaterial(paint);
  root.Draw(view);
  // Pops come in the reverse order of the pushes. The material of the outer instance stays in
  // force while the inner one is drawn, so nested contents can take it up.
  EXPECT_TRUE(view.log.HasInOrder({"PushInstance", "PushMaterial", "PushTransformation", "PushInstance", "PushLayer",
                                   "PushTransformation", "PopTransformation", "PopLayer", "PopInstance",
                                   "PopTransformation", "PopMaterial", "PopInstance"}));
  EXPECT_EQ(view.log.Count("PushMaterial"), 1u) << "an instance without a material pushes none";
  EXPECT_EQ(view.log.Count("PushLayer"), 1u) << "nor one on the default layer a layer";
  ASSERT_EQ(helper.primitives.size(), 1u);
  EXPECT_TRUE(IsBalanced());

  layer->SetHidden(true);
  // Without this the cross from the first draw would still be counted.
  helper.primitives.clear();
  root.Draw(view);
  EXPECT_TRUE(helper.primitives.empty()) << "an instance on a hidden layer is not displayed";
  EXPECT_TRUE(IsBalanced());
}

TEST_F(InstanceDrawing, AHiddenInstanceShownIsStippledAndTheStipplesComeBack) {
  // A hidden instance is drawn at all because this option is on; the stipples mark it as hidden.
  options.SetDrawHidden(true);
  CComponentInstance* instance = Place(*leaf, root);
  instance->SetHidden(true);
  // One round starts with no stipple set and one with patterns already in force, since putting
  // back has to restore what was there and not just switch stippling off.
  for (const bool stippled_before : {false, true}) {
    helper.log.Clear();
    const std::vector<uint8_t> before(stippled_before ? 128 : 0, 0x55);
    helper.polygon_stipple.Reset(before);
    const uint16_t line_before = stippled_before ? 0x00FF : 0;
    helper.line_stipple = line_before;
    root.Draw(view);
    // The second SetPolygonStipple is the one that puts the pattern back. For lines the sequence
    // shows no such call, so the final value is compared below.
    EXPECT_TRUE(helper.log.HasInOrder({"SetPolygonStipple", "SetLineStipple", "SetPolygonStipple"}));
    EXPECT_THAT(ArgumentsOf(helper.log, "SetLineStipple"), testing::Contains("13107")) << "0x3333";
    EXPECT_EQ(helper.line_stipple, line_before);
    EXPECT_TRUE(IsBalanced()) << stippled_before;
  }
}

TEST_F(InstanceDrawing, TheSelectionBoxTakesTheLockColourUnlessTheEditContextHidesIt) {
  struct Case {
    bool locked;
    EditContextKind context;
    bool instance_hidden;
    bool box;
  };
  options.SetHighlightColor(CColor(0, 0, 255, 255));
  options.SetLockedColor(CColor(255, 0, 0, 255));
  CComponentInstance* instance = Place(*leaf, root);
  instance->SetSelected(true);
  // Hiding instances takes the box away in the kOtherInstances context but not in kEdited: the
  // first row has the option on and still gets its box, the last row gets none. The second row is
  // the locked one, where the box is red in place of blue.
  for (const Case& c :
       {Case{false, EditContextKind::kEdited, true, true}, Case{true, EditContextKind::kEdited, false, true},
        Case{false, EditContextKind::kOtherInstances, false, true},
        Case{false, EditContextKind::kOtherInstances, true, false}}) {
    instance->SetLocked(c.locked);
    options.SetInstanceHidden(c.instance_hidden);
    view.edit_context_kind = c.context;
    // Boxes of earlier rows would otherwise be counted again.
    view.items.clear();
    instance->Draw(view);
    const std::vector<recording::DrawnItem> boxes = view.ItemsOfKind("DrawBox");
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.locked << static_cast<int>(c.context) << c.instance_hidden;
    if (!c.box) continue;
    EXPECT_EQ(boxes[0].color, c.locked ? options.GetLockedColor() : options.GetHighlightColor());
    EXPECT_EQ(boxes[0].width, 2.0);
    // The box stands 2 pixels clear of the contents. At 0.01 a pixel the corner for the guide
    // point (1, 2, 3) is (0.98, 1.98, 2.98).
    EXPECT_THAT(boxes[0].start, PointNear(1 - 2 * view.pixel_size, 2 - 2 * view.pixel_size, 3 - 2 * view.pixel_size));
  }
}

TEST_F(InstanceDrawing, WithABoxFactorSmallInstancesAreBoxesButNotTheOneBeingEdited) {
  // With a second point the contents measure 0.1 by 0.1, which is 10 pixels a side and about 14
  // across the diagonal, well below the limit of 50.
  leaf->AddElement(new CConstructionPoint(CPoint3d(1.1, 2.1, 3)));
  CComponentInstance* instance = Place(*leaf, root);
  CViewDefinition camera;
  camera.SetViewportAndFieldOfView(30, 1000, 800);
  // The view holds a plain pointer, so the camera has to live until the last draw of the test.
  view.camera = &camera;
  view.box_draw_factor = 1;  // boxes below 50 pixels, and a pixel is 0.01
  instance->Draw(view);
  EXPECT_FALSE(view.log.Has("PushInstance")) << "a box in place of the instance";
  ASSERT_EQ(view.ItemsOfKind("DrawBox").size(), 1u);
  EXPECT_TRUE(helper.primitives.empty());

  view.items.clear();
  // On the active path the instance is opened however small it is, and the box test applies to
  // what lies inside it.
  model.PushActivePath(instance);
  instance->Draw(view);
  model.PopActivePath();
  // The log still holds the first draw, but that one is known to have pushed no instance, so this
  // push is from the second.
  EXPECT_TRUE(view.log.Has("PushInstance"));
  EXPECT_EQ(view.ItemsOfKind("DrawBox").size(), 1u) << "the edited instance draws its contents as boxes";
  EXPECT_TRUE(helper.primitives.empty());

  // A factor of 0 turns the boxes off, and both guide points are drawn as crosses again.
  view.box_draw_factor = 0;
  view.items.clear();
  instance->Draw(view);
  EXPECT_TRUE(view.ItemsOfKind("DrawBox").empty());
  EXPECT_EQ(helper.primitives.size(), 2u);
  EXPECT_TRUE(IsBalanced());
}

TEST_F(InstanceDrawing, TheComponentBeingEditedShowsTheAxesOfItsInstances) {
  CComponentInstance* instance = Place(*leaf, root, CTransformation::Translation(CVector3d(5, 0, 0)));
  // The cross is recorded before the axes, so the axes are the primitives at index 1 to 3.
  const size_t guide_primitives = 1;
  options.SetDisplayInstanceAxes(true);
  instance->Draw(view);
  ASSERT_EQ(helper.primitives.size(), guide_primitives + 3) << "the cross and three thick axes";
  for (size_t index = guide_primitives; index < helper.primitives.size(); ++index) {
    EXPECT_EQ(helper.primitives[index].kind, recording::RecordingDrawingHelper::kQuads);
  }
  // The instance stands at x = 5, yet the vertex is near 0. The vertices are given in the
  // instance's own frame and the pushed transformation moves them; coordinates of the model would
  // be near 5.
  EXPECT_THAT(helper.primitives[guide_primitives].vertices[0], PointNear(0, 0, 0, 0.1)) << "in the axes' frame";
  EXPECT_TRUE(IsBalanced());

  helper.primitives.clear();
  view.detail_pass = false;
  instance->Draw(view);
  EXPECT_TRUE(helper.primitives.empty());
}

TEST_F(InstanceDrawing, AlwaysFacingTheCameraStopsWhenTheViewLooksAlongTheAxisOrTheDefinitionIsEdited) {
  CComponentBehavior* behavior = leaf->GetBehavior();
  ASSERT_NE(behavior, nullptr);
  behavior->SetAlwaysFaceCamera(true);
  CComponentInstance* instance = Place(*leaf, root);
  // The instance turns about its z axis. A camera on the x axis leaves a horizontal direction to
  // face, while one straight above looks along the axis of turning and leaves none, so the
  // transformation stays the identity.
  CViewDefinition from_side(CPoint3d(100, 0, 0), CPoint3d(), CVector3d(0, 0, 1));
  // The up vector is y here, because z would be parallel to the line of sight.
  CViewDefinition from_above(CPoint3d(0, 0, 100), CPoint3d(), CVector3d(0, 1, 0));
  view.camera = &from_side;
  EXPECT_FALSE(instance->GetDrawTransformation(view).IsIdentityWithinTolerance());
  view.camera = &from_above;
  EXPECT_TRUE(instance->GetDrawTransformation(view).IsIdentityWithinTolerance());
  view.camera = &from_side;
  // The same camera gave a turn a few lines above, so the identity now comes from the active path
  // alone.
  model.PushActivePath(instance);
  EXPECT_TRUE(instance->GetDrawTransformation(view).IsIdentityWithinTolerance());
  model.PopActivePath();
}

TEST_F(InstanceDrawing, TurningTowardsADirectionBringsTheYAxisOntoIt) {
  CComponentBehavior* behavior = leaf->GetBehavior();
  behavior->SetAlwaysFaceCamera(true);
  CComponentInstance* instance = Place(*leaf, root);
  const CVector3d direction(1, 0, 0);
  // Facing the camera is switched on already, but turning towards a given direction needs the
  // second flag too.
  EXPECT_TRUE(instance->GetDrawTransformationFacingDirection(view, direction).IsIdentityWithinTolerance())
      << "only with the second flag";
  behavior->SetSecondFlag(true);
  const CTransformation turned = instance->GetDrawTransformationFacingDirection(view, direction);
  // The y axis goes from (0, 1, 0) to (1, 0, 0), a quarter turn about z, which itself stays
  // upright.
  EXPECT_THAT(CVector3d(turned.GetYAxis()), VectorNear(1, 0, 0, 1e-9));
  EXPECT_THAT(CVector3d(turned.GetZAxis()), VectorNear(0, 0, 1, 1e-9));
}

TEST_F(InstanceDrawing, ComponentAxesOfSizeZeroDrawNothingAndTheGluedMarkerReplacesTheZAxis) {
  CComponentCS none(0, false, true, false, CComponentCS::kDefaultThicknessFactor);
  none.Draw(view);
  EXPECT_TRUE(view.items.empty());
  CComponentCS glued(10, true, false, false, CComponentCS::kDefaultThicknessFactor);
  glued.Draw(view);
  const std::vector<recording::DrawnItem> lines = view.ItemsOfKind("DrawLine");
  // Two axes and the two strokes of the marker. A size of 10 pixels at 0.01 gives an axis end at
  // 0.1, and the marker reaches a quarter of that, 0.025, in the plane z = 0.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0].end, PointNear(0.1, 0, 0));
  EXPECT_THAT(lines[2].start, PointNear(-0.025, -0.025, 0));
  EXPECT_THAT(lines[3].end, PointNear(0.025, -0.025, 0));
  // The depth settings are put back in the reverse order of the changes.
  EXPECT_TRUE(helper.log.HasInOrder({"SetDepthFunc", "SetDepthTest", "SetDepthTest", "SetDepthFunc"}));
  EXPECT_TRUE(IsBalanced());
}

TEST_F(InstanceDrawing, TheOpeningOfGluedAxesIsShadedAroundTheOriginAndTheBoxWithBlendingPutBack) {
  CComponentCS axes(10, true, true, false, CComponentCS::kDefaultThicknessFactor);
  // This box does not contain the origin, so the shaded area has to be stretched to reach it: it
  // runs from (0, 0) to (2, 2).
  axes.SetOpeningBox(CBoundingBox3d(CInterval(1, 2), CInterval(1, 2), CInterval(0, 0)));
  axes.SetDrawOpening(true);
  axes.Draw(view);
  ASSERT_EQ(helper.primitives.size(), 1u);
  const recording::Primitive& shade = helper.primitives[0];
  EXPECT_EQ(shade.kind, recording::RecordingDrawingHelper::kQuads);
  ASSERT_EQ(shade.vertices.size(), 4u);
  const double margin = 0.1 * std::sqrt(8.0);  // a tenth of the diagonal of the box from the origin to (2, 2)
  // The diagonal is about 2.83 and the margin about 0.283, so the shade runs from -0.283 to 2.283
  // on both axes. Vertices 0 and 2 are opposite corners of the quad.
  EXPECT_THAT(shade.vertices[0], PointNear(-margin, -margin, 0));
  EXPECT_THAT(shade.vertices[2], PointNear(2 + margin, 2 + margin, 0));
  // Depth writing is turned off for the shade and on again before blending is switched back.
  EXPECT_TRUE(helper.log.HasInOrder({"SetBlend", "BlendFunc", "SetDepthWrite", "SetDepthWrite", "SetBlend"}));
  EXPECT_TRUE(IsBalanced());

  // With blending on already, the shade still blends by its alpha and leaves blending on.
  helper.blend.Reset(true);
  // The sequence looked for next must come from the second draw and not from the first.
  helper.log.Clear();
  axes.Draw(view);
  EXPECT_TRUE(helper.log.HasInOrder({"BlendFunc", "SetDepthWrite", "SetDepthWrite"}));
  EXPECT_EQ(helper.blend_func.Get(), (std::array<int32_t, 4>{770, 771, 770, 771}));
  EXPECT_TRUE(helper.blend.Get());
}

/// Keeps the first polygon offset pushed, which the view forgets when it is popped.
class OffsetView : public recording::RecordingView {
 public:
  // Passes the call on after noting it, because the base class has to see the push that a later
  // pop takes back.
  void PushPolygonOffset(double factor, double units) override {
    pushed_offsets.emplace_back(factor, units);
    RecordingView::PushPolygonOffset(factor, units);
  }
  std::vector<std::pair<double, double>> pushed_offsets;
};

TEST_F(InstanceDrawing, TheEditBoxHoldsTheAxesBoundsAndTheOriginAndIsPickedByTheViewsRay) {
  CComponentInstance* instance = Place(*leaf, root, CTransformation::Translation(CVector3d(0, 0, 10)));
  CBoundingBox3d box;
  instance->GetEditBox(box, view);
  const double margin = 30 * view.pixel_size;
  // The box spans the origin and the guide point and is widened by 30 pixels, 0.3 at 0.01 a pixel:
  // from -0.3 to (1.3, 2.3, 3.3). The shift of the instance by 10 along z does not show, so the
  // box is in the instance's own frame.
  EXPECT_THAT(box.GetMin(), PointNear(-margin, -margin, -margin));
  EXPECT_THAT(box.GetMax(), PointNear(1 + margin, 2 + margin, 3 + margin));

  // This ray goes down at (0.5, 1), inside the box; the next one at x = 5 passes beside it. The
  // screen point is the same in both calls, so the ray decides the pick.
  view.pick_ray = CLine3d(CPoint3d(0.5, 1, 100), CVector3d(0, 0, -1));
  EXPECT_TRUE(instance->PickEditBox(view, CPoint2d()));
  view.pick_ray = CLine3d(CPoint3d(5, 1, 100), CVector3d(0, 0, -1));
  EXPECT_FALSE(instance->PickEditBox(view, CPoint2d()));

  instance->DrawEditBox(view);
  ASSERT_EQ(view.ItemsOfKind("DrawBoxWithHiddenEdges").size(), 1u);
  // The hidden edges may be drawn with a line stipple, but none may be left behind.
  EXPECT_EQ(helper.line_stipple, 0);
  instance->DrawEditAxes(view);
  EXPECT_EQ(view.ItemsOfKind("DrawLine").size(), 3u);
  EXPECT_TRUE(IsBalanced());
  view.draw_mode = ViewDrawMode::kPick;
  view.items.clear();
  instance->DrawEditBox(view);
  instance->DrawEditAxes(view);
  EXPECT_TRUE(view.items.empty()) << "nothing in the pick pass";
}

class ImageDrawing : public DrawingTest {
 protected:
  ImageDrawing() {
    // This view is used in place of the fixture's own, so it has to be tied to the same model and
    // options.
    offset_view.model = &model;
    offset_view.rendering_options = &options;
    CComponentDefinition* picture = CComponentDefinition::Create(u"photo_image", DefinitionKind::kImage);
    root.GetDefinitionList()->AddDefinition(picture);
    Sketch(*picture).Face(Square(0, 0, 4));
    image = static_cast<CImage*>(Place(*picture, root));
  }

  CImage* image = nullptr;
  OffsetView offset_view;
};

TEST_F(ImageDrawing, AFreeImageIsPulledForwardOnlyWhenSeenFromBehindAndTheOptionsComeBack) {
  struct Case {
    double eye_z;
    double offset;
  };
  // These four values have to be found unchanged after the draw, whatever the image pass sets for
  // itself.
  options.SetRenderMode(1);
  options.SetDisplayColorByLayer(true);
  options.SetDrawSilhouettes(true);
  options.SetTexture(false);
  // Seen from above, at z = 100, the image is pushed back by 2; seen from below, it is pulled
  // forward by 1.5. A positive polygon offset moves a surface away from the viewer.
  for (const Case& c : {Case{100, 2.0}, Case{-100, -1.5}}) {
    CViewDefinition camera(CPoint3d(2, 2, c.eye_z), CPoint3d(2, 2, 0), CVector3d(0, 1, 0));
    offset_view.camera = &camera;
    offset_view.eye = camera.GetCamera().GetEye();
    // The view direction has to agree with the eye: down from above the picture, up from below it.
    offset_view.view_direction = CVector3d(0, 0, c.eye_z > 0 ? -1 : 1);
    // The first offset of this round is read below; without clearing, the second round would find
    // the 2.0 of the first.
    offset_view.pushed_offsets.clear();
    image->Draw(offset_view);
    ASSERT_FALSE(offset_view.pushed_offsets.empty());
    EXPECT_EQ(offset_view.pushed_offsets.front().first, c.offset) << c.eye_z;
    EXPECT_TRUE(offset_view.log.HasInOrder({"BeginImagePass", "PushInstance", "PopInstance", "EndImagePass"}));
    EXPECT_TRUE(offset_view.IsBalanced());
    EXPECT_EQ(options.GetRenderMode(), 1);
    EXPECT_TRUE(options.GetDisplayColorByLayer());
    EXPECT_TRUE(options.GetDrawSilhouettes());
    EXPECT_FALSE(options.GetTexture());
  }
}

}  // namespace
