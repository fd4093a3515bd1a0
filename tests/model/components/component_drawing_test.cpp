/*
 * Draws component trees into a recording view and helper, then checks what was drawn, in which
 * order and with which state calls. A test builds geometry under the root, sets options and view
 * flags, runs one of the drawing walks and reads the logs. What the recorders hold adds up over
 * several draws, so tests clear it between steps when a later expectation must not see earlier
 * calls. Nearly all of them end by asking IsBalanced(), because a walk has to pop what it pushed
 * even when it leaves early.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/annotations/text.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/materials/background_image.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/curve.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/geom_filter.h"
#include "tests/model/components/drawing_fixture.h"

namespace {

using quillo::geometry::CGeomFilterInsideVolume;
using quillo::geometry::CGeomFilterVolume;

// Gives the argument strings of the calls with that name in the order they were made, so front()
// is the first setting and back() the last. The result is empty when there was no such call.
std::vector<std::string> ArgumentsOf(const recording::CallLog& log, std::string_view name) {
  std::vector<std::string> arguments;
  for (const recording::Call& call : log.Find(name)) arguments.push_back(call.arguments);
  return arguments;
}

/// A filter that keeps what lies within x in [min_x, max_x].
CGeomFilterInsideVolume Slab(double min_x, double max_x) {
  // The normals point outwards and a point lies inside while normal * p + d is not positive. For x
  // in [10, 20], the point x = 4 gives -4 + 10 = 6 at the second plane and so lies outside. The y
  // and z planes stand a million units away and do not matter here.
  CGeomFilterVolume::Planes planes;
  planes[0] = CPlane3d(CVector3d(1, 0, 0), -max_x);
  planes[1] = CPlane3d(CVector3d(-1, 0, 0), min_x);
  planes[2] = CPlane3d(CVector3d(0, 1, 0), -1e6);
  planes[3] = CPlane3d(CVector3d(0, -1, 0), -1e6);
  planes[4] = CPlane3d(CVector3d(0, 0, 1), -1e6);
  planes[5] = CPlane3d(CVector3d(0, 0, -1), -1e6);
  return CGeomFilterInsideVolume(planes);
}

using ComponentDrawing = DrawingTest;

TEST_F(ComponentDrawing, EveryPassOverAModelOfEveryKindPopsWhatItPushes) {
  // Faces, edges, guides, a polyline, a text, an active section plane, and instances, groups and images, nested.
  Sketch(root).Face(Square(0, 0, 4));
  root.AddElement(new CConstructionLine(CPoint3d(0, 0, 1), CPoint3d(4, 0, 1)));
  root.AddElement(new CConstructionPoint(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2)));
  auto* polyline = new CPolyline3d;
  polyline->AddPoint(CPoint3d(0, 0, 2));
  polyline->AddPoint(CPoint3d(1, 0, 2));
  root.AddElement(polyline);
  root.AddElement(new CText(u"Note", 1, 1));
  auto* plane = new CSectionPlane;
  // The plane satisfies -z + 3 = 0, so it lies at z = 3, between the root's own geometry and the
  // image placed at z = 5.
  plane->SetPlane(CPlane3d(CVector3d(0, 0, -1), 3));
  root.AddElement(plane);
  root.SetActiveSectionPlane(plane);

  CComponentDefinition* part = NewDefinition(u"Part");
  Sketch(*part).Face(Square(0, 0, 1));
  part->AddElement(new CConstructionPoint(CPoint3d(0.5, 0.5, 0)));
  CComponentDefinition* assembly = NewDefinition(u"Assembly");
  // A mirrored placement within another definition, so the walks meet a reversing transformation
  // below the top level.
  Place(*part, *assembly, CTransformation::Scaling(-1, 1, 1));
  CComponentInstance* selected = Place(*assembly, root, CTransformation::Translation(CVector3d(6, 0, 0)));
  selected->SetSelected(true);
  CComponentDefinition* group_definition = CComponentDefinition::Create(u"Group", DefinitionKind::kGroup);
  root.GetDefinitionList()->AddDefinition(group_definition);
  Sketch(*group_definition).Face(Square(0, 0, 2));
  Place(*group_definition, root, CTransformation::Translation(CVector3d(0, 6, 0)));
  CComponentDefinition* picture = CComponentDefinition::Create(u"photo_image", DefinitionKind::kImage);
  root.GetDefinitionList()->AddDefinition(picture);
  Sketch(*picture).Face(Square(0, 0, 3));
  Place(*picture, root, CTransformation::Translation(CVector3d(0, 0, 5)));

  struct Pass {
    const char* name;
    std::function<void()> draw;
  };
  // These two settings hold for the whole table, as the loop at the end does not reset them.
  view.detail_pass = true;
  view.style_flags = kViewDrawsAnnotations | kViewSortsTransparency | kViewStylesEdges;
  // The lambdas hold references and run later, in the loop, so what they set on the view or the
  // options takes effect just before their own draw. Transparency sorting and back edges are not
  // reset after the entry that turns them on, so the order of the entries decides which later
  // passes run with them.
  const std::vector<Pass> passes = {
      {"opaque", [&] { root.Draw(view); }},
      {"sorted transparent",
       [&] {
         options.SetTransparencySort(1);
         // The pass value frames a single draw and goes back to 0 at once, so that the following
         // entries do not run as transparent passes.
         options.SetPassValue(CRenderingOptions::kTransparencyPass, 2);
         root.Draw(view);
         options.SetPassValue(CRenderingOptions::kTransparencyPass, 0);
       }},
      {"faces", [&] { root.DrawFacesRecursively(view); }},
      {"edges", [&] { root.DrawEdgesRecursively(view); }},
      {"back edges", [&] { root.DrawBackEdges(view); }},
      {"edge items",
       [&] {
         view.edge_item_pass = true;
         root.DrawEdgesItemBuffer(view);
       }},
      {"edge items stopping early",
       [&] {
         view.edge_item_pass = true;
         // Being outside the edited context with inactive parts hidden gives the walk a reason to
         // return early, after it has begun to push state.
         view.edit_context_kind = EditContextKind::kOutside;
         options.SetInactiveHidden(true);
         root.DrawEdgesItemBuffer(view);
       }},
      {"styled strokes", [&] { root.DrawEdgesNPR(view); }},
      {"annotations", [&] { root.DrawAnnotations(view); }},
      {"picked",
       [&] {
         view.draw_mode = ViewDrawMode::kPick;
         root.Draw(view);
       }},
      {"scene",
       [&] {
         options.SetDrawBackEdges(true);
         root.DrawScene(view);
       }},
      {"scene picked",
       [&] {
         view.draw_mode = ViewDrawMode::kPick;
         view.edge_item_pass = true;
         root.DrawScene(view);
       }},
      {"scene transparent",
       [&] {
         options.SetPassValue(CRenderingOptions::kTransparencyPass, 2);
         root.DrawScene(view);
         options.SetPassValue(CRenderingOptions::kTransparencyPass, 0);
       }},
  };
  for (const Pass& pass : passes) {
    // Clearing both logs ties the checks to one pass; otherwise a PushSectionPlane from an earlier
    // pass would satisfy the check for this one.
    view.log.Clear();
    helper.log.Clear();
    pass.draw();
    EXPECT_TRUE(IsBalanced()) << pass.name;
    EXPECT_TRUE(view.log.Has("PushSectionPlane")) << pass.name;
    // Puts back what individual passes change on the view and the options, so that a pick mode or
    // a hidden context does not leak into the next entry.
    view.edge_item_pass = false;
    view.draw_mode = ViewDrawMode::kNormal;
    view.edit_context_kind = EditContextKind::kEdited;
    options.SetInactiveHidden(false);
  }
}

TEST_F(ComponentDrawing, TheBackEdgesOfAComponentComeBeforeThoseOfItsInstances) {
  CComponentDefinition* part = NewDefinition(u"Part");
  Sketch(*part).EdgeBetween(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  // The instance goes in before the root's edge, so drawing in plain element order would give y =
  // 5 first and fail.
  Place(*part, root, CTransformation::Translation(CVector3d(0, 5, 0)));
  Sketch(root).EdgeBetween(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  root.DrawBackEdges(view);
  const std::vector<recording::DrawnItem> segments = view.ItemsOfKind("DrawSegment");
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_NEAR(segments[0].start.y, 0, 1e-9) << "the root's own edge, though the instance comes first";
  EXPECT_NEAR(segments[1].start.y, 5, 1e-9);
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, HiddenAndSoftEdgesAreDashedOnlyWhenTheOptionsShowThem) {
  struct Case {
    bool hidden;
    bool soft;
    bool draw_hidden;
    bool styled_edges;
    bool drawn;
    const char* stipple;  ///< as the walk sets it before the edge draws itself
  };
  CEdge* edge = Sketch(root).EdgeBetween(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  // A hidden edge needs the hidden option. A soft edge appears with that option or with styled
  // edges, solid in the second case. The stipples are logged in decimal: 13107 is 0x3333, two bits
  // on and two off, for hidden edges, and 3855 is 0x0F0F, four on and four off, for soft ones.
  for (const Case& c : {Case{false, false, false, false, true, "0"}, Case{true, false, false, false, false, ""},
                        Case{true, false, true, false, true, "13107"}, Case{false, true, false, false, false, ""},
                        Case{false, true, false, true, true, "0"}, Case{false, true, true, false, true, "3855"}}) {
    edge->SetHidden(c.hidden);
    edge->SetSoft(c.soft);
    options.SetDrawHidden(c.draw_hidden);
    view.style_flags = c.styled_edges ? uint32_t{kViewStylesEdges} : 0u;
    helper.log.Clear();
    view.items.clear();
    root.DrawEdgesRecursively(view);
    const std::vector<std::string> stipples = ArgumentsOf(helper.log, "SetLineStipple");
    // Guards the front() and back() calls below, and shows that the walk sets the stipple even
    // when it draws no edge.
    ASSERT_FALSE(stipples.empty());
    EXPECT_EQ(stipples.back(), "0") << "solid again after the walk";
    EXPECT_EQ(!view.ItemsOfKind("DrawSegment").empty(), c.drawn)
        << c.hidden << c.soft << c.draw_hidden << c.styled_edges;
    if (c.drawn) {
      // The first call is the one made for the edge, since this is the only edge in the model.
      // When nothing is drawn there is no such setting to compare.
      EXPECT_EQ(stipples.front(), c.stipple) << c.hidden << c.soft << c.draw_hidden << c.styled_edges;
    }
    EXPECT_TRUE(IsBalanced());
  }
}

TEST_F(ComponentDrawing, MembersOnHiddenLayersAreLeftOutAndTheDefaultLayerFollowsItsStandIn) {
  CEdge* on_default = sketch.EdgeBetween(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  CEdge* on_posts = sketch.EdgeBetween(CPoint3d(0, 1, 0), CPoint3d(1, 1, 0));
  CLayer* posts = root.GetLayerManager()->AddLayer(u"Posts");
  CLayer* stand_in = root.GetLayerManager()->AddLayer(u"Stand-in");
  on_posts->SetLayer(posts);
  const auto edges_drawn = [&] {
    view.items.clear();
    root.DrawEdgesRecursively(view);
    // Counts distinct start heights in place of strokes. The two edges lie at y = 0 and y = 1, so
    // each contributes one row however many segments it is drawn with.
    std::set<double> rows;  // an edge may be drawn in more than one stroke
    for (const recording::DrawnItem& item : view.ItemsOfKind("DrawSegment")) rows.insert(item.start.y);
    return rows.size();
  };
  EXPECT_EQ(edges_drawn(), 2u);
  posts->SetHidden(true);
  EXPECT_EQ(edges_drawn(), 1u);
  view.layer_override = stand_in;
  stand_in->SetHidden(true);
  EXPECT_EQ(edges_drawn(), 0u) << "the override stands for the default layer";
  view.layer_override = nullptr;
  root.GetLayerManager()->GetDefaultLayer()->SetHiddenFlag(true);
  EXPECT_EQ(edges_drawn(), 0u) << "else the model's default layer";
  (void)on_default;
}

TEST_F(ComponentDrawing, TheGeometryFilterCullsComponentsThatLieOutsideAndSuspendsForThoseInside) {
  Sketch(root).Face(Square(0, 0, 4));
  auto* plane = new CSectionPlane;
  plane->SetPlane(CPlane3d(CVector3d(0, 0, -1), 3));
  root.AddElement(plane);
  // The view keeps a pointer to the filter, so the filters are locals that live to the end of the
  // test.
  CGeomFilterInsideVolume outside = Slab(10, 20);
  view.geometry_filter = &outside;
  root.Draw(view);
  EXPECT_FALSE(view.log.Has("BeginOverlay")) << "no section planes either";
  EXPECT_EQ(helper.TriangleArea(), 0);

  // This slab contains the face's whole x range from 0 to 4. Nothing below the root can then be
  // culled, so testing is suspended for the walk and resumed after it.
  CGeomFilterInsideVolume around = Slab(-10, 20);
  view.geometry_filter = &around;
  root.Draw(view);
  EXPECT_TRUE(view.log.HasInOrder({"SuspendCulling", "BeginOverlay", "ResumeCulling"}));
  EXPECT_TRUE(IsBalanced());

  // The draw before this one logged SuspendCulling and BeginOverlay, either of which would spoil
  // the checks below.
  view.log.Clear();
  view.geometry_filter = &outside;
  CComponentDefinition* with_guide = NewDefinition(u"With a guide");
  Sketch(*with_guide).Face(Square(0, 0, 4));
  with_guide->AddElement(new CConstructionLine(CPoint3d(0, 0, 1), CPoint3d(1, 0, 1)));
  // The face alone would be culled by the slab from 10 to 20, but the guide line keeps the
  // component in the walk. As the component does not lie inside the slab either, culling is not
  // suspended.
  with_guide->Draw(view);
  EXPECT_TRUE(view.log.Has("BeginOverlay")) << "guide lines reach everywhere";
  EXPECT_FALSE(view.log.Has("SuspendCulling"));
}

TEST_F(ComponentDrawing, TheActivePlaneClipsTheWalkOnlyWhileTheOptionsShowCuts) {
  Sketch(root).Face(Square(0, 0, 4));
  auto* plane = new CSectionPlane;
  plane->SetPlane(CPlane3d(CVector3d(0, 0, -1), 3));
  root.AddElement(plane);
  root.SetActiveSectionPlane(plane);
  root.Draw(view);
  // The order matters: clipping ends before the overlay begins, so the overlay is drawn with the
  // component's own plane no longer cutting.
  EXPECT_TRUE(view.log.HasInOrder(
      {"PushSectionPlane", "PopSectionPlane", "BeginOverlay", "PushPolygonOffset", "PopPolygonOffset"}));
  EXPECT_THAT(view.log.Find("PushSectionPlane"), testing::SizeIs(1));
  // Without this the push from the first draw would still be in the log and the check for its
  // absence would fail.
  view.log.Clear();
  options.SetDisplaySectionCuts(false);
  root.Draw(view);
  EXPECT_FALSE(view.log.Has("PushSectionPlane"));
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, WireframeDrawsNoFaces) {
  Sketch(root).Face(Square(0, 0, 4));
  // Wireframe has to come first, because the triangle area adds up over both draws: 0 here, then 4
  // * 4 = 16 from the second.
  options.SetRenderMode(0);
  root.Draw(view);
  EXPECT_EQ(helper.TriangleArea(), 0);
  options.SetRenderMode(2);
  root.Draw(view);
  EXPECT_NEAR(helper.TriangleArea(), 16, 1e-9);
}

TEST_F(ComponentDrawing, AnEdgeOnACurveIsDrawnIntoTheItemBufferOncePerCurveInItsFirstEdgesColour) {
  auto* curve = new CCurve;
  std::vector<CEdge*> chain = {sketch.EdgeBetween(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0)),
                               sketch.EdgeBetween(CPoint3d(1, 0, 0), CPoint3d(2, 0, 0)),
                               sketch.EdgeBetween(CPoint3d(2, 0, 0), CPoint3d(3, 0, 0))};
  // The curve link and the first and last edges are set separately, and the walk needs the chain
  // complete to draw the curve from its first edge.
  for (CEdge* edge : chain) edge->SetCurve(curve);
  curve->SetFirstEdge(chain.front());
  curve->SetLastEdge(chain.back());
  CEdge* plain = sketch.EdgeBetween(CPoint3d(0, 5, 0), CPoint3d(1, 5, 0));
  const CColor curve_item(10, 0, 0, 255);
  const CColor plain_item(20, 0, 0, 255);
  // Just the first edge of the chain and the plain edge get a colour of their own. If the second
  // or third edge were drawn as an item by itself, it would show up in the default colour, which
  // the loop below rules out.
  view.item_colors = {{chain[0], curve_item}, {plain, plain_item}};
  view.default_item_color = CColor(30, 0, 0, 255);
  view.edge_item_pass = true;
  root.DrawEdgesItemBuffer(view);
  size_t in_curve_colour = 0;
  size_t in_plain_colour = 0;
  for (const recording::DrawnItem& item : view.items) {
    if (item.color == curve_item) ++in_curve_colour;
    if (item.color == plain_item) ++in_plain_colour;
    EXPECT_NE(item.color, view.default_item_color) << "the other edges of the curve draw nothing themselves";
  }
  // The curve gives one segment for each of its three edges, all in the first edge's colour.
  EXPECT_EQ(in_curve_colour, 3u);
  EXPECT_EQ(in_plain_colour, 1u);
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, TheSceneAddsDottedBackEdgesAndTheEdgesOfTheDetailPassAndKeepsTheOptions) {
  Sketch(root).Face(Square(0, 0, 4));
  options.SetDrawBackEdges(true);
  // Switched on beforehand, so that finding it on after the pick pass means the scene has put it
  // back and has not merely left it off.
  options.SetTexture(true);
  view.detail_pass = true;
  root.DrawScene(view);
  EXPECT_TRUE(helper.log.HasInOrder({"SetSceneFlag", "SetLineStipple", "SetSceneFlag"}));
  EXPECT_THAT(ArgumentsOf(helper.log, "SetLineStipple"), testing::Contains("3855")) << "0x0F0F for the back edges";
  // The flag is raised once and lowered once in a scene, and the stipple for the back edges is set
  // while it is up.
  EXPECT_THAT(ArgumentsOf(helper.log, "SetSceneFlag"), testing::ElementsAre("true", "false"));
  EXPECT_TRUE(IsBalanced());

  helper.log.Clear();
  view.draw_mode = ViewDrawMode::kPick;
  root.DrawScene(view);
  EXPECT_TRUE(options.GetTexture()) << "switched off for the pick pass only";
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, ThePhotoIsDrawnWhereTheVisibleFacesAreAndTheMasksComeBack) {
  Sketch(root).Face(Square(0, 0, 4));
  model.SetBackgroundImage(new CBackgroundImage);
  root.DrawScene(view);
  // The colour mask is set once before the stencil calls and again after them, so a scene that
  // left out the second setting fails here.
  EXPECT_TRUE(helper.log.HasInOrder(
      {"SetColorMask", "EnableStencilTest", "SetStencilFunc", "SetStencilOp", "SetColorMask", "SetStencilFunc"}));
  // The three values are the actions for a failed stencil test, a failed depth test and a pass of
  // both. The third alone differs, so a pixel hidden behind something else is not marked.
  EXPECT_THAT(ArgumentsOf(helper.log, "SetStencilOp"), testing::Contains("7680 7680 7681"))
      << "the pixels of the faces that pass the depth test are marked";
  // The square has an area of 16 and is drawn twice, 16 + 16 = 32.
  EXPECT_NEAR(helper.TriangleArea(), 32, 1e-9) << "the face, and again to mark its pixels";
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, TransparentFacesAndInstancesWaitForTheTransparentPass) {
  sketch.Face(Square(0, 0, 1));
  CFace* glass = sketch.Face(Square(5, 0, 2));
  auto* tint = new CMaterial;
  tint->SetUseTransparency(true);
  tint->SetTransparency(0.5);
  root.GetMaterialManager()->AddMaterial(tint);
  // Front and back both get the tint, so the face counts as transparent from whichever side it is
  // seen.
  glass->SetMaterial(tint);
  glass->SetBackMaterial(tint);
  CComponentDefinition* part = NewDefinition(u"Part");
  Sketch(*part).Face(Square(0, 0, 3));
  Place(*part, root, CTransformation::Translation(CVector3d(0, 10, 0)));
  options.SetMaterialTransparency(true);

  root.Draw(view);
  // The glass would add 2 * 2 = 4; its absence leaves 1 from the small square and 3 * 3 = 9 from
  // the instance.
  EXPECT_NEAR(helper.TriangleArea(), 1 + 9, 1e-9) << "the opaque face and the instance's";
  // The area is a running sum, so the opaque triangles have to go before the second pass is
  // measured.
  helper.primitives.clear();
  view.style_flags = kViewSortsTransparency;
  options.SetTransparencySort(1);
  // Set for this one draw and reset before the expectations, which read the recorded result and
  // not the options.
  options.SetPassValue(CRenderingOptions::kTransparencyPass, 2);
  root.Draw(view);
  options.SetPassValue(CRenderingOptions::kTransparencyPass, 0);
  EXPECT_NEAR(helper.TriangleArea(), 4, 1e-9)
      << "the glass, and the instance's transparent faces, of which it has none";
  EXPECT_EQ(root.GetDrawCounter(), 3u) << "its two faces and the instance were counted for sorting";
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentDrawing, AnnotationsAreDrawnOverTheModelOnlyWhenTheViewAndTheOptionsShowThem) {
  struct Case {
    bool text;
    bool dims;
    int32_t drawing_pass;
    uint32_t style_flags;
    bool drawn;
  };
  CComponentDefinition* labelled = NewDefinition(u"Labelled");
  labelled->AddElement(new CText(u"Note", 1, 1));
  Place(*labelled, root, CTransformation::Translation(CVector3d(3, 0, 0)));
  // Text or dimensions alone are enough to start the walk, even where the model has no dimension
  // to show. Both switched off, a drawing pass other than 0 or a view without the annotation flag
  // each prevent it.
  for (const Case& c :
       {Case{true, false, 0, kViewDrawsAnnotations, true}, Case{false, true, 0, kViewDrawsAnnotations, true},
        Case{false, false, 0, kViewDrawsAnnotations, false}, Case{true, true, 1, kViewDrawsAnnotations, false},
        Case{true, true, 0, 0, false}}) {
    options.SetDisplayText(c.text);
    options.SetDisplayDims(c.dims);
    options.SetPassValue(CRenderingOptions::kDrawingPass, c.drawing_pass);
    view.style_flags = c.style_flags;
    view.log.Clear();
    root.DrawAnnotations(view);
    EXPECT_EQ(view.log.Has("BeginOverlay"), c.drawn) << c.text << c.dims << c.drawing_pass << c.style_flags;
    // The text lies in a nested definition and none in the root, so the walk has to enter the
    // instance to reach it. The push is expected in the case for dimensions too, so it shows that
    // the walk went in and not that text was drawn.
    EXPECT_EQ(view.log.Has("PushInstance"), c.drawn) << "the text inside the instance";
    EXPECT_TRUE(IsBalanced());
  }
}

}  // namespace
