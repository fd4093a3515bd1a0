/*
 * Runs point, window and ray picks against guides, edges and nested instances, using a recording
 * picker that keeps its hits and a log of calls. The fixture places one definition inside another
 * and that one in root, so a hit depends on both translations being applied. Tests set up the
 * picker, call Pick or IntersectRay and then compare the returned value with the recorded hits.
 * The hits pile up from pick to pick, so tests clear them before reusing the picker.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/entity/instance_path.h"
#include "model/topology/section_plane.h"
#include "model/topology/section_plane_stack.h"
#include "tests/model/components/drawing_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using ::testing::ElementsAre;

class ComponentPicking : public DrawingTest {
 protected:
  // The guide at (1,0,0) moves by 10 in x through the inner instance and by 5 in y through the
  // outer one, so root sees it at (11,5,0). The definitions already exist here, since their member
  // initialisers run before this body.
  ComponentPicking() {
    inner->AddElement(guide);
    inner_instance = Place(*inner, *outer, CTransformation::Translation(CVector3d(10, 0, 0)));
    outer_instance = Place(*outer, root, CTransformation::Translation(CVector3d(0, 5, 0)));
  }

  std::vector<CDrawingElement*> HitElements() const {
    std::vector<CDrawingElement*> elements;
    for (const recording::PickHit& hit : picker.hits) elements.push_back(hit.element);
    return elements;
  }

  CComponentDefinition* inner = NewDefinition(u"Inner");
  CComponentDefinition* outer = NewDefinition(u"Outer");
  CConstructionPoint* guide = new CConstructionPoint(CPoint3d(1, 0, 0));
  CComponentInstance* inner_instance = nullptr;
  CComponentInstance* outer_instance = nullptr;
};

TEST_F(ComponentPicking, PointPicksFindGuidesInsideNestedInstances) {
  picker.picks_inside_instances = true;
  picker.SetPointPick(1, 0, 0.01);
  EXPECT_EQ(root.Pick(picker), 0) << "where the guide lies in its own definition";
  EXPECT_TRUE(picker.hits.empty());

  picker.SetPointPick(11, 5, 0.01);
  EXPECT_EQ(root.Pick(picker), 1);
  ASSERT_EQ(picker.hits.size(), 1u);
  EXPECT_EQ(picker.hits[0].element, guide);
  EXPECT_EQ(picker.hits[0].kind, 1) << "guides are hits of kind 1";
  // The log is never cleared between the picks, so it counts 2 instances x 2 picks. The first pick
  // enters them as well, although it finds nothing.
  EXPECT_EQ(picker.log.Count("EnterInstance"), 4u) << "both instances, in each of the two picks";

  // In root the edge runs from (10,6) to (12,6), and the pick at (11.5,6) falls on its middle. The
  // guide at (11,5) is far outside the 0.01 aperture, so the edge is the only hit.
  CEdge* edge = Sketch(*inner).EdgeBetween(CPoint3d(0, 1, 0), CPoint3d(2, 1, 0));
  picker.hits.clear();
  picker.SetPointPick(11.5, 6, 0.01);
  EXPECT_EQ(root.Pick(picker), 1);
  ASSERT_EQ(picker.hits.size(), 1u);
  EXPECT_EQ(picker.hits[0].element, edge);
  EXPECT_EQ(picker.hits[0].kind, 0);
  EXPECT_TRUE(picker.IsBalanced());
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentPicking, AWindowPickIsIncompleteWhileAMemberLiesPartlyOutside) {
  struct Case {
    PickMode mode;
    double max_x;
    int result;
    size_t hits;
  };
  root.AddElement(new CConstructionPoint(CPoint3d(1, 1, 0)));
  root.AddElement(new CConstructionLine(CPoint3d(2, 1, 0), CPoint3d(4, 1, 0)));
  // Removes the nested guide, leaving just the point at x = 1 and the line from x = 2 to x = 4.
  root.EraseElement(outer_instance);
  // A member partly inside the window answers as partial; one wholly outside makes the pick incomplete.
  for (const Case& c :
       {Case{PickMode::kWindow, 5, 1, 2}, Case{PickMode::kWindow, 3, 1, 1}, Case{PickMode::kWindow, 1.5, 0, 1},
        Case{PickMode::kCrossing, 3, 1, 2}, Case{PickMode::kCrossing, 1.5, 1, 1}}) {
    picker.hits.clear();
    picker.SetWindowPick(c.mode, 0, 0, c.max_x, 2);
    EXPECT_EQ(root.Pick(picker), c.result) << static_cast<int>(c.mode) << " " << c.max_x;
    EXPECT_EQ(picker.hits.size(), c.hits) << static_cast<int>(c.mode) << " " << c.max_x;
  }
}

TEST_F(ComponentPicking, SelectingWholeInstancesReportsOneMemberOfADefinitionOnlyWhenAllOfItIsInside) {
  struct Case {
    PickMode mode;
    double max_x;
    size_t hits;
  };
  inner->AddElement(new CConstructionLine(CPoint3d(3, 0, 0), CPoint3d(3.5, 0, 0)));
  picker.picks_inside_instances = true;
  picker.selects_whole_instances = true;
  // The guide point lies at x = 11, the guide line from 13 to 13.5, at y = 5.
  for (const Case& c : {Case{PickMode::kWindow, 14, 1}, Case{PickMode::kWindow, 12, 0}, Case{PickMode::kPoint, 0, 0},
                        Case{PickMode::kPointFirstInDefinition, 0, 1}}) {
    picker.hits.clear();
    if (c.mode == PickMode::kWindow) {
      picker.SetWindowPick(c.mode, 10, 4, c.max_x, 6);
    } else {
      picker.SetPointPick(11, 5, 0.01);
      // Set after SetPointPick, so that the mode of the case is the one in force for the pick.
      picker.mode = c.mode;
    }
    root.Pick(picker);
    EXPECT_EQ(picker.hits.size(), c.hits) << static_cast<int>(c.mode) << " " << c.max_x;
  }
  EXPECT_TRUE(picker.IsBalanced());
}

TEST_F(ComponentPicking, ABoxPickOfAnInstanceTestsTheCornersThatTheSectionPlanesLeave) {
  // The two points span a box from (1,0,0) to (2,1,1), which the instance below lifts to z = 5 to
  // 6.
  inner->AddElement(new CConstructionPoint(CPoint3d(2, 1, 1)));
  root.EraseElement(outer_instance);
  CComponentInstance* instance = Place(*inner, root, CTransformation::Translation(CVector3d(0, 0, 5)));

  picker.SetWindowPick(PickMode::kWindow, 0, -1, 3, 2);
  EXPECT_EQ(instance->Pick(picker), 1);
  EXPECT_THAT(HitElements(), ElementsAre(instance)) << "the instance reports itself";
  picker.hits.clear();
  // The window ends at x = 1.5 and the box reaches x = 2, so some corners fall outside. The result
  // is tested for its hit bit alone, since it may carry other flags.
  picker.SetWindowPick(PickMode::kWindow, 0, -1, 1.5, 2);
  EXPECT_EQ(instance->Pick(picker) & kPickHit, 0u);
  EXPECT_TRUE(picker.hits.empty());

  auto* plane = new CSectionPlane;
  plane->SetPlane(CPlane3d(CVector3d(0, 0, 1), -10));  // keeps z >= 10, above the whole box
  root.AddElement(plane);
  CSectionPlaneStack stack;
  stack.PushLevel(plane);
  picker.section_stack = &stack;
  // The box ends at z = 6 and the plane keeps z >= 10, so no corner is left to test and the answer
  // is 2, neither a hit nor 0.
  EXPECT_EQ(instance->Pick(picker), 2);
  EXPECT_TRUE(picker.IsBalanced());
  EXPECT_TRUE(IsBalanced());
}

TEST_F(ComponentPicking, TheRayFindsTheNearestHitThroughInstancesOfAnyScale) {
  root.EraseElement(outer_instance);
  guide->SetPosition(CPoint3d(0, 0, 1));
  // The guide has just moved inside the definition, so bounds computed for its old position must
  // not be used to rule the instance out.
  inner->InvalidateBounds();
  CComponentInstance* raised = Place(*inner, root, CTransformation::Translation(CVector3d(0, 0, 5)));
  Place(*inner, root, CTransformation::UniformScaling(3));  // puts the guide at z = 3, further away
  CPoint3d point;
  CInstancePath path;
  // The guides lie at z = 6 and z = 3, which is 94 and 97 along the ray. Measured in the scaled
  // instance's own units the second would be only about 32.3 away (100 / 3 - 1), so distances must
  // be compared in root's space for the raised one to win.
  ASSERT_TRUE(root.IntersectRay(CLine3d(CPoint3d(0, 0, 100), CVector3d(0, 0, -1)), 1, point, path, false));
  EXPECT_THAT(point, PointNear(0, 0, 6));
  ASSERT_EQ(path.GetCount(), 2);
  // The path runs from the outside in: first the instance standing in root, then the guide within
  // its definition.
  EXPECT_EQ(path.GetAt(0), raised);
  EXPECT_EQ(path.GetAt(1), guide);

  // The path is used again, and the check after the next call is that a miss adds nothing to it.
  path.Clear();
  EXPECT_FALSE(root.IntersectRay(CLine3d(CPoint3d(0, 0, 7), CVector3d(0, 0, 1)), 1, point, path, false))
      << "a ray that starts beyond both guides";
  EXPECT_TRUE(path.IsEmpty());
}

}  // namespace
