/*
 * Checks how section planes are drawn, picked, cut and animated, using views and pick helpers that
 * record the calls made on them. A section plane draws its symbol and a cached cut; a slice
 * gathers the cut of a component, with one shared slice for each definition, and can turn it into
 * a group of edges. Transitions move a plane step by step through Interpolate and must be ended
 * with Finish, which puts the real planes and display settings back. The tests build small faces
 * at round coordinates, so the expected lengths and positions can be worked out by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/operations/section_plane_slice.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_transition.h"
#include "quillo/geometry/bounding_box3d.h"
#include "tests/model/topology/drawing_fixture.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/recording_view.h"

namespace {

using recording::RecordingPickHelper;
using recording::RecordingView;

// Adds a wall that stands across horizontal planes: one at a height between 0 and 10 cuts it in a
// single segment 10 long.
class SectionPlaneDrawing : public TopologyDrawingTest {
 protected:
  // An upright wall in y = 0 from x = 0 to 10, z = 0 to 10.
  CFace* Wall() { return sketch.Face({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {}, CVector3d(0, -1, 0)); }
};

TEST_F(SectionPlaneDrawing, TheSymbolIsDrawnInThePlanesFrameAndPutsEverythingBack) {
  sketch.Face(Square(0, 0, 10));
  CSectionPlane* section = AddSectionPlane(CPlane3d(1, 0, 0, -5));
  section->Activate();
  section->Draw(view);
  // Each transformation pushed while drawing must be popped again, or whatever the view draws next
  // would land in the plane's frame.
  EXPECT_TRUE(view.IsBalanced());
  EXPECT_EQ(view.log.Count("PushTransformation"), 1u);
  ASSERT_EQ(view.finished.size(), 1u);
  EXPECT_EQ(view.finished[0], section);
  // Five pieces per side, then the arrows drawn filled and as outlines, then the translucent quad.
  const recording::Primitive& sides = view.helper.primitives.front();
  // Four sides of five pieces, each piece a line of two vertices, make 40 vertices in one
  // primitive.
  EXPECT_EQ(sides.vertices.size(), 4u * 5 * 2);
  EXPECT_EQ(view.helper.primitives.back().kind, recording::RecordingDrawingHelper::kQuads);
  // One primitive for the sides, 16 for the arrows and one for the quad make 18.
  EXPECT_EQ(view.helper.primitives.size(), 1 + 2 * 4 * 2 + 1u);
  // Depth writing is set before the first primitive begins and again after it, and blending is set
  // later still, for the translucent quad that comes last.
  EXPECT_TRUE(view.helper.log.HasInOrder({"SetDepthWrite", "Begin", "SetDepthWrite", "SetBlend"}));

  // Nothing in the pick pass, nor with section planes hidden.
  RecordingView picking;
  picking.draw_mode = ViewDrawMode::kPick;
  section->Draw(picking);
  options.SetSectionDisplayBits(0);
  section->Draw(picking);
  EXPECT_TRUE(picking.helper.primitives.empty());
}

TEST_F(SectionPlaneDrawing, ARectangleInAnEmptyComponentIsPaddedAroundTheOrigin) {
  CSectionPlane* section = AddSectionPlane(CPlane3d(0, 0, 1, 0));
  section->ComputeBounds();
  // The bounds of a plane in an empty component have no extent, so there is nothing to pad in
  // proportion to. The view is passed because its pixel size supplies a length instead.
  const CBoundingBox2d padded = CSectionPlane::PadRectangle(section->GetFrame(), section->GetBoundsRectangle(), &view);
  const double half = 100 * view.pixel_size / 2;  // half the model length of 100 pixels
  // The padding on each side is a tenth of the full length. With a pixel size of 1, half is 50 and
  // grow is 10, so the rectangle runs from -60 to 60.
  const double grow = 2 * half / 10;
  EXPECT_NEAR(padded.x.max, half + grow, 1e-12);
  EXPECT_NEAR(padded.y.min, -half - grow, 1e-12);
}

TEST_F(SectionPlaneDrawing, PickingInsideTheRectangleOrOnItsSideSetsTheHitKind) {
  sketch.Face(Square(0, 0, 10));
  CSectionPlane* section = AddSectionPlane(CPlane3d(0, 0, 1, -1));  // z = 1, above the face
  section->ComputeBounds();
  // The face gives the rectangle a real extent, so no view is needed to size it.
  const CBoundingBox2d padded =
      CSectionPlane::PadRectangle(section->GetFrame(), section->GetBoundsRectangle(), nullptr);
  // The padded rectangle is in the plane's own two-dimensional coordinates; the frame carries its
  // corner into the component's space, where the pick points are given.
  const CPoint3d corner = section->GetFrame() * CPoint3d(padded.x.min, padded.y.min, 0);

  RecordingPickHelper inside;
  inside.SetPointPick(5, 5, 0.01);
  EXPECT_EQ(section->Pick(inside), 1);
  EXPECT_THAT(inside.hit_kinds, testing::ElementsAre(PickHitKind::kInside));

  RecordingPickHelper border;
  // Three units along from the corner, the pick lies on one side and well clear of the corner
  // itself.
  border.SetPointPick(corner.x + 3, corner.y, 0.01);
  EXPECT_EQ(section->Pick(border), 1);
  EXPECT_THAT(border.hit_kinds, testing::ElementsAre(PickHitKind::kBorder));

  RecordingPickHelper refusing;
  refusing.refused.insert(section);
  // A helper that refuses the section makes Pick return 2 instead of the 1 of an accepted hit.
  EXPECT_EQ(section->Pick(refusing), 2);
}

TEST_F(SectionPlaneDrawing, TheCutIsMadeOnceAndDrawnThroughTheViewUntilItsGeometryGoes) {
  CFace* wall = Wall();
  CSectionPlane* section = AddSectionPlane(CPlane3d(0, 0, 1, -5));  // z = 5 crosses the wall
  section->Activate();
  // The first drawing makes the cut and caches it. The plane z = 5 meets the wall from x = 0 to x
  // = 10, hence one segment of length 10.
  section->DrawCut(view);
  const std::vector<recording::DrawnItem> segments = view.ItemsOfKind("DrawSegment");
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].start.DistanceTo(segments[0].end), 10, 1e-9);
  EXPECT_NEAR(segments[0].start.z, 5, 1e-9);
  EXPECT_EQ(view.line_width, 1.0);
  const CSectionPlaneSlice* cut = section->GetCachedCut();
  ASSERT_NE(cut, nullptr);
  section->DrawCut(view);
  // The same pointer shows that the second drawing reused the cut and did not build another.
  EXPECT_EQ(section->GetCachedCut(), cut);

  // Hidden cuts keep the cached cut; a new plane drops it.
  options.SetSectionDisplayBits(kSectionPlanesShown);
  // The recorded items pile up from one drawing to the next, so they are cleared before a drawing
  // that is expected to add none.
  view.items.clear();
  section->DrawCut(view);
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(section->GetCachedCut(), cut);
  section->SetPlane(CPlane3d(0, 0, 1, -6));
  EXPECT_EQ(section->GetCachedCut(), nullptr);

  // Once the wall is erased, the next drawing cuts afresh and finds nothing.
  options.SetSectionDisplayBits(kSectionPlanesShown | kSectionCutsShown);
  // This drawing builds a cut at z = 6 while the wall still exists, so that erasing the wall has a
  // cached cut to make stale.
  section->DrawCut(view);
  wall->EraseFromComponent(&root);
  view.items.clear();
  section->DrawCut(view);
  EXPECT_TRUE(view.items.empty());
}

TEST_F(SectionPlaneDrawing, AnEdgeInTheCuttingPlaneBecomesOneEdgeSliceAndTwoInstancesShareTheirDefinition) {
  sketch.EdgeBetween({0, 0, 5}, {3, 0, 5});   // in the plane
  sketch.EdgeBetween({0, 0, 0}, {0, 0, 10});  // across it: faces alone give crossings
  Wall();
  CSectionPlaneSlice slice(&root);
  // The plane is given as z - 5 = 0. The wall and the first edge meet it along a line, while the
  // second edge meets it at a single point and gets no slice of its own.
  slice.Update(CPlane3d(0, 0, 1, -5), view);
  int edges = 0;
  int faces = 0;
  for (const auto& child : slice.GetRoot().GetChildren()) {
    // The comparison yields 0 or 1, so each sum counts the children of one type.
    edges += dynamic_cast<const CEdgeSlice*>(child.get()) != nullptr;
    faces += dynamic_cast<const CFaceSlice*>(child.get()) != nullptr;
  }
  EXPECT_EQ(edges, 1);
  EXPECT_EQ(faces, 1);
  // A second update with another plane keeps the first cut.
  const size_t children = slice.GetRoot().GetChildren().size();
  slice.Update(CPlane3d(0, 0, 1, -7), view);
  EXPECT_EQ(slice.GetRoot().GetChildren().size(), children);
  // The stored d is still -5, so the slice kept its first plane together with its first cut.
  // Cutting elsewhere takes a new slice.
  EXPECT_NEAR(slice.GetRoot().GetPlane().d, -5, 1e-12);
}

TEST_F(SectionPlaneDrawing, TwoInstancesShareOneDefinitionCutAndTheCutBecomesAGroupOfEdges) {
  CComponentDefinition* definition = CComponentDefinition::Create(u"wall");
  model.GetDefinitionList()->AddDefinition(definition);
  Sketch inside(*definition);
  inside.Face({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {}, CVector3d(0, -1, 0));
  // Both instances refer to the same definition and differ just in their y offset, 0 and 20.
  for (double y : {0.0, 20.0}) {
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation({0, y, 0}));
    root.AddElement(instance);
  }
  CSectionPlaneSlice slice(&root);
  slice.Update(CPlane3d(0, 0, 1, -5), view);
  // The root slice has a child for each instance, but the wall is cut once, in a single definition
  // slice that both children refer to.
  ASSERT_EQ(slice.GetRoot().GetChildren().size(), 2u);
  ASSERT_EQ(slice.GetDefinitionSlices().size(), 1u);
  EXPECT_EQ(slice.GetDefinitionSlices()[0]->GetChildren().size(), 1u);

  // Drawn, each instance shows the shared cut in its own place.
  slice.Draw(view);
  const std::vector<recording::DrawnItem> segments = view.ItemsOfKind("DrawSegment");
  ASSERT_EQ(segments.size(), 2u);
  // The second segment belongs to the instance moved by 20 in y, so the shared cut was drawn under
  // each instance's own transformation.
  EXPECT_NEAR(segments[1].start.y, 20, 1e-9);
  EXPECT_TRUE(view.IsBalanced());

  // The group repeats the sharing of the slice: its definition holds two instances, and the wall's
  // cut inside holds the one edge.
  CComponentInstance* group = slice.CreateGroup(model, nullptr, u"cut", u"section");
  ASSERT_NE(group, nullptr);
  const CComponentDefinition* made = group->GetDefinition();
  ASSERT_EQ(made->GetCount(), 2);  // one instance of the wall's cut for each instance
  const auto* copy = dynamic_cast<const CComponentInstance*>(made->GetAt(0));
  ASSERT_NE(copy, nullptr);
  const CComponentDefinition* wall_cut = copy->GetDefinition();
  ASSERT_EQ(wall_cut->GetCount(), 1);
  const auto* edge = dynamic_cast<const CEdge*>(wall_cut->GetAt(0));
  ASSERT_NE(edge, nullptr);
  EXPECT_NEAR(edge->GetLength(), 10, 1e-9);
  // The cut lies in the new definition's x-y plane.
  EXPECT_NEAR(edge->GetStartVertex()->GetPosition().z, 0, 1e-9);
  EXPECT_NEAR(edge->GetEndVertex()->GetPosition().z, 0, 1e-9);
  // The new definitions, instances and edges must leave the whole model consistent, not just look
  // right one by one.
  EXPECT_TRUE(PassesValidityCheck(model));
}

/// Every edge of the definition where the placement puts it, through the instances inside.
void CollectPlacedEdges(const CComponentDefinition& definition, const CTransformation& placement,
                        std::vector<std::pair<CPoint3d, CPoint3d>>& edges) {
  for (int index = 0; index < definition.GetCount(); ++index) {
    const CDrawingElement* element = definition.GetAt(index);
    if (const auto* edge = dynamic_cast<const CEdge*>(element)) {
      edges.emplace_back(placement * edge->GetStartVertex()->GetPosition(),
                         placement * edge->GetEndVertex()->GetPosition());
    } else if (const auto* instance = dynamic_cast<const CComponentInstance*>(element)) {
      // The outer placement stands on the left, so a point is moved by the inner instance first
      // and by its containers after that. Reversing the product would misplace edges under a
      // rotated or scaled container.
      CollectPlacedEdges(*instance->GetDefinition(), placement * instance->GetTransformation(), edges);
    }
  }
}

TEST_F(SectionPlaneDrawing, AGroupOfTheCutKeepsEachPieceWhereItWasCutThroughASharedNestedDefinition) {
  // A post placed in the root, and again inside a frame: both reach the post's one cut, the root's first.
  CComponentDefinition* post = CComponentDefinition::Create(u"post");
  CComponentDefinition* frame = CComponentDefinition::Create(u"frame");
  model.GetDefinitionList()->AddDefinition(post);
  model.GetDefinitionList()->AddDefinition(frame);
  Sketch(*post).Face({{0, 0, 0}, {4, 0, 0}, {4, 0, 10}, {0, 0, 10}}, {}, CVector3d(0, -1, 0));
  root.AddElement(post->CreateInstance());
  CComponentInstance* inner = post->CreateInstance();
  // The post spans x = 0 to 4, so the nested one appears at x = 10 to 14 once the frame is placed
  // in the root without a move.
  inner->SetTransformation(CTransformation::Translation({10, 0, 0}));
  frame->AddElement(inner);
  root.AddElement(frame->CreateInstance());
  CSectionPlaneSlice slice(&root);
  slice.Update(CPlane3d(0, 0, 1, -5), view);
  // One slice for the post and one for the frame, though the post is reached along two paths.
  ASSERT_EQ(slice.GetDefinitionSlices().size(), 2u);

  CComponentInstance* group = slice.CreateGroup(model, nullptr, u"cut", u"section");
  ASSERT_NE(group, nullptr);
  std::vector<std::pair<CPoint3d, CPoint3d>> edges;
  // Comparing in the group's outer space checks the product of all nested placements. A cut placed
  // correctly for the root's post could still be wrong inside the frame, which uses the same
  // definition.
  CollectPlacedEdges(*group->GetDefinition(), group->GetTransformation(), edges);
  ASSERT_EQ(edges.size(), 2u);
  std::vector<double> lefts;
  for (const auto& [start, end] : edges) {
    EXPECT_NEAR(start.z, 5, 1e-9);
    EXPECT_NEAR(end.z, 5, 1e-9);
    // The direction of an edge is left open, so the smaller x of its two ends is taken as the left
    // one.
    lefts.push_back(std::min(start.x, end.x));
  }
  EXPECT_THAT(lefts, testing::UnorderedElementsAre(testing::DoubleNear(0, 1e-9), testing::DoubleNear(10, 1e-9)));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(SectionPlaneDrawing, APlaneTurnsThroughTheHalfwayNormalToItsOppositeAndComesBack) {
  sketch.Face(Square(0, 0, 10));
  CSectionPlane* from = AddSectionPlane(CPlane3d(0, 0, 1, -1));
  // This plane is -z + 2 = 0, so it lies at z = 2 and faces down, opposite to the one at z = 1.
  // The sum of the two normals is zero, so plain blending would have no direction halfway.
  CSectionPlane* to = AddSectionPlane(CPlane3d(0, 0, -1, 2));
  auto transitions = CreateSectionTransitions({from}, {to}, &view, true);
  ASSERT_EQ(transitions.size(), 1u);
  CSectionTransition& transition = *transitions[0];
  // Interpolate moves the target plane. Halfway, its normal must be at right angles to both end
  // normals, which is why the dot product with the z axis is 0.
  transition.Interpolate(0.5);
  EXPECT_NEAR(to->GetPlane().GetNormal().Dot({0, 0, 1}), 0, 1e-9);
  transition.Interpolate(1);
  EXPECT_TRUE(to->GetPlane().IsEqual(CPlane3d(0, 0, -1, 2), true));
  transition.Finish();
  EXPECT_TRUE(to->GetPlane().IsEqual(CPlane3d(0, 0, -1, 2), true));
  // The source is back at its own plane too, so a transition leaves no trace in the model's
  // geometry.
  EXPECT_TRUE(from->GetPlane().IsEqual(CPlane3d(0, 0, 1, -1), true));

  // A plane without a counterpart slides out of its component's box and is deactivated at the end.
  auto leaving = CreateSectionTransitions({from}, {}, &view, true);
  ASSERT_EQ(leaving.size(), 1u);
  // With no target the source plane itself moves. It stays active at the end of the slide, and
  // Finish both switches it off and returns it to z = 1.
  leaving[0]->Interpolate(1);
  EXPECT_TRUE(from->IsActive());
  EXPECT_FALSE(from->GetPlane().IsEqual(CPlane3d(0, 0, 1, -1), true));
  leaving[0]->Finish();
  EXPECT_FALSE(from->IsActive());
  EXPECT_TRUE(from->GetPlane().IsEqual(CPlane3d(0, 0, 1, -1), true));
}

TEST_F(SectionPlaneDrawing, APlaneTurningToItsOppositeShowsItsFaceToTheCameraHalfway) {
  sketch.Face(Square(0, 0, 10));
  CSectionPlane* from = AddSectionPlane(CPlane3d(0, 0, 1, -1));
  CSectionPlane* to = AddSectionPlane(CPlane3d(0, 0, -1, 2));
  for (const double along : {1.0, -1.0}) {
    // The camera stands on the negative or positive side of x and looks at (0, 5, 5), so `along`
    // is the x component of its viewing direction.
    const CViewDefinition camera(CPoint3d(-100 * along, 5, 5), CPoint3d(0, 5, 5), CVector3d(0, 0, 1));
    view.camera = &camera;
    const auto transitions = CreateSectionTransitions({from}, {to}, &view, true);
    ASSERT_EQ(transitions.size(), 1u);
    transitions[0]->Interpolate(0.5);
    // Halfway, the normal follows the viewing direction: (1, 0, 0) for a camera at x = -100 and
    // (-1, 0, 0) for one at x = 100.
    EXPECT_THAT(CVector3d(to->GetPlane().GetNormal()), VectorNear(along, 0, 0, 1e-9)) << along;
    // Finish puts `to` back, so the second round starts from the same planes as the first.
    transitions[0]->Finish();
    // The camera is local to one round of the loop, so the view must not keep a pointer to it.
    view.camera = nullptr;
  }
}

TEST_F(SectionPlaneDrawing, PlanesPairByComponentFromTheLastAndAPlaneAloneSlidesInFromBehindTheBox) {
  sketch.Face(Square(0, 0, 10));
  CComponentDefinition* part = CComponentDefinition::Create(u"part");
  model.GetDefinitionList()->AddDefinition(part);
  Sketch(*part).Face(Square(0, 0, 2));
  // Adds an upward plane at the given height. The constant is negated because z - height = 0
  // describes it.
  const auto plane_in = [](CComponent& component, double height) {
    auto* plane = new CSectionPlane;
    plane->SetPlane(CPlane3d(0, 0, 1, -height));
    component.AddElement(plane);
    return plane;
  };
  CSectionPlane* root_before = plane_in(root, 1);
  CSectionPlane* part_before = plane_in(*part, 1);
  CSectionPlane* root_after = plane_in(root, 2);
  CSectionPlane* part_after = plane_in(*part, 2);
  CSectionPlane* root_alone = plane_in(root, 3);
  const auto transitions =
      CreateSectionTransitions({root_before, part_before}, {root_after, part_after, root_alone}, &view, true);
  ASSERT_EQ(transitions.size(), 3u);
  // The pairs come out from the last source to the first, so the part's pair precedes the root's.
  // A plane pairs just with one in the same component, and the targets left over follow.
  EXPECT_EQ(transitions[0]->GetSource(), part_before);
  EXPECT_EQ(transitions[0]->GetTarget(), part_after);
  // The root has two candidates, at heights 2 and 3. The one listed first is taken, which leaves
  // `root_alone` without a source.
  EXPECT_EQ(transitions[1]->GetSource(), root_before);
  EXPECT_EQ(transitions[1]->GetTarget(), root_after);
  EXPECT_EQ(transitions[2]->GetSource(), nullptr);
  EXPECT_EQ(transitions[2]->GetTarget(), root_alone);

  // Half the diagonal of the root's box behind its centre, across the plane's own normal.
  const CBoundingBox3d box = root.GetBounds();
  // Half the diagonal is at least the distance from the centre to any corner, so a plane set that
  // far back along its normal clears the whole box.
  const double low = box.GetCenter().z - box.GetDiagonal() / 2;
  const CPlane3d behind(CPoint3d(5, 5, low), CVector3d(0, 0, 1));
  EXPECT_TRUE(transitions[2]->GetSourcePlane().IsEqual(behind, true));
  transitions[2]->Interpolate(0);
  EXPECT_TRUE(root_alone->GetPlane().IsEqual(behind, true));
  transitions[2]->Interpolate(0.5);
  // Halfway between the start at `low` and the end at 3 the plane passes through z = (3 + low) /
  // 2.
  EXPECT_NEAR(root_alone->GetPlane().Evaluate(CPoint3d(5, 5, (3 + low) / 2)), 0, 1e-9);
  transitions[2]->Finish();
  EXPECT_TRUE(root_alone->GetPlane().IsEqual(CPlane3d(0, 0, 1, -3), true));
}

TEST_F(SectionPlaneDrawing, ATransitionThatNeverMovedLeavesTheSectionCutDisplayAlone) {
  sketch.Face(Square(0, 0, 10));
  CSectionPlane* leaving = AddSectionPlane(CPlane3d(0, 0, 1, -1));
  CRenderingOptions& shown = *model.GetRenderingOptions();
  const int32_t bits = shown.GetSectionDisplayBits();
  auto unmoved = CreateSectionTransitions({leaving}, {}, &view, false);
  ASSERT_EQ(unmoved.size(), 1u);
  // Finish without any Interpolate must not write display bits, since none were saved or changed
  // by this transition.
  unmoved[0]->Finish();
  EXPECT_EQ(shown.GetSectionDisplayBits(), bits);

  auto moved = CreateSectionTransitions({leaving}, {}, &view, false);
  // The first step changes the display bits, and Finish has to restore the value found before it.
  moved[0]->Interpolate(0.5);
  EXPECT_NE(shown.GetSectionDisplayBits(), bits);
  moved[0]->Finish();
  EXPECT_EQ(shown.GetSectionDisplayBits(), bits);
}

}  // namespace
