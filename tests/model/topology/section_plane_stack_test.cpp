/*
 * Checks the stack of section planes used to decide what is visible and to clip segments and
 * polylines. Levels are pushed one by one, each from a section plane in the model, and entering an
 * instance re-expresses the planes in its coordinates until it is left. Queries return either a
 * yes or no or a bit mask with one bit per level. The last test covers the free function that
 * clips a list of points by one plane.
 */
#include "model/topology/section_plane_stack.h"

#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/line_range3d.h"
#include "tests/support/model/model_test.h"

namespace {

class SectionPlaneStacks : public ModelTest {
 protected:
  // Puts a new section plane with this geometry into the model's root, so the stack is given a
  // plane that belongs to a component.
  const CSectionPlane* Plane(const CPlane3d& plane) {
    auto* section = new CSectionPlane;
    section->SetPlane(plane);
    model.GetRootComponent()->AddElement(section);
    return section;
  }
};

TEST_F(SectionPlaneStacks, APointIsVisibleOnThePlaneAndWithinTheToleranceBehindIt) {
  CSectionPlaneStack stack;
  stack.PushLevel(Plane(CPlane3d(0, 0, 1, 0)));
  EXPECT_TRUE(stack.IsPointVisible({0, 0, 0}));
  EXPECT_TRUE(stack.IsPointVisible({0, 0, -0.0009}));
  // The tolerance is open at its end: 0.0009 behind the plane still counts as visible, 0.001 does
  // not.
  EXPECT_FALSE(stack.IsPointVisible({0, 0, -0.001}));
  // Bit 0 stands for the first level. The point is within tolerance of it, while the segment below
  // ends 0.01 away and so is not contained.
  EXPECT_EQ(stack.LevelsContainingPoint({3, 4, 0.0005}), 1u);
  EXPECT_EQ(stack.LevelsContainingSegment({0, 0, 0}, {1, 0, 0.01}), 0u);
}

TEST_F(SectionPlaneStacks, WithoutLevelsOrWithClippingOffEverythingPasses) {
  CSectionPlaneStack empty;
  // The argument turns clipping off, so this stack must act like the empty one although it has a
  // level.
  CSectionPlaneStack off(true);
  off.PushLevel(Plane(CPlane3d(0, 0, 1, 0)));
  for (const CSectionPlaneStack* stack : {&empty, &off}) {
    EXPECT_TRUE(stack->IsPointVisible({0, 0, -5}));
    CPoint3d start(0, 0, -5);
    CPoint3d end(0, 0, -1);
    EXPECT_TRUE(stack->ClipSegment(start, end));
    EXPECT_EQ(start.z, -5);
    std::vector<CPoint3d> points = {{0, 0, -1}, {1, 0, -1}};
    EXPECT_TRUE(stack->ClipPolyline(points));
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(stack->LevelsContainingPoint({0, 0, 0}), 0u);
    // The mask is 0 even in the stack that holds exactly this plane.
    EXPECT_EQ(stack->LevelsWithPlane(CPlane3d(0, 0, 1, 0)), 0u);
  }
}

TEST_F(SectionPlaneStacks, EnteringAnInstanceCarriesThePlanesIntoIt) {
  CSectionPlaneStack stack;
  stack.PushLevel(Plane(CPlane3d(1, 0, 0, -5)));  // x = 5
  // A point x inside the instance lies at x + 10 outside, so x = 5 becomes x = -5, or x + 5 = 0.
  // Inside, -4 stands for 6 and is visible; -6 stands for 4 and is hidden.
  stack.EnterInstance(CTransformation::Translation({10, 0, 0}));
  EXPECT_NEAR(stack.GetInnermostPlane(0).d, 5, 1e-12);  // x = -5 inside the instance
  EXPECT_TRUE(stack.IsPointVisible({-4, 0, 0}));
  EXPECT_FALSE(stack.IsPointVisible({-6, 0, 0}));
  stack.LeaveInstance();
  EXPECT_NEAR(stack.GetInnermostPlane(0).d, -5, 1e-12);
}

TEST_F(SectionPlaneStacks, ASegmentBehindAnyLevelIsRejectedAndOneAcrossIsCut) {
  CSectionPlaneStack stack;
  stack.PushLevel(Plane(CPlane3d(1, 0, 0, 0)));   // x >= 0
  stack.PushLevel(Plane(CPlane3d(0, 1, 0, -1)));  // y >= 1
  CPoint3d start(1, 0, 0);
  CPoint3d end(1, 0.5, 0);
  // The segment is in front of the first level, but its y runs from 0 to 0.5 and stays behind the
  // second. One such level is enough to reject it.
  EXPECT_FALSE(stack.ClipSegment(start, end));
  start = {-1, 2, 0};
  end = {1, 2, 0};
  // The end points are changed in place: the part behind x = 0 is cut off the start, and the end
  // stays as it was.
  ASSERT_TRUE(stack.ClipSegment(start, end));
  EXPECT_NEAR(start.x, 0, 1e-12);
  EXPECT_NEAR(end.x, 1, 1e-12);
}

TEST_F(SectionPlaneStacks, OnlyTheFirstSixLevelsAppearInTheMasks) {
  CSectionPlaneStack stack;
  for (int level = 0; level < 7; ++level) stack.PushLevel(Plane(CPlane3d(0, 0, 1, -level)));
  uint32_t mask = 0;
  // The point at each height lies on the plane of that level alone. Seven levels are asked about,
  // but the seventh adds no bit, so 0x3F has six bits set.
  for (int level = 0; level < 7; ++level) mask |= stack.LevelsContainingPoint({0, 0, double(level)});
  EXPECT_EQ(mask, 0x3Fu);
  // These planes face the other way, at z = 6 and z = 5, so the direction of the normal does not
  // matter for the match. The first belongs to the seventh level and has no bit.
  EXPECT_EQ(stack.LevelsWithPlane(CPlane3d(0, 0, -1, 6)), 0u);
  EXPECT_EQ(stack.LevelsWithPlane(CPlane3d(0, 0, -1, 5)), 1u << 5);
}

TEST(ClipPointsByPlane, ClipsAsAClosedPolygonSoThatAnOpenPolylineIsClosed) {
  // An open polyline from below the plane up and down again.
  std::vector<CPoint3d> points = {{0, 0, -1}, {1, 0, 1}, {2, 0, -1}};
  // The two crossings lie halfway along their edges, at x = 0.5 and 1.5, with the kept point
  // between them. The edge that closes the polygon runs behind the plane and adds nothing.
  ASSERT_TRUE(ClipPointsByPlane(points, CPlane3d(0, 0, 1, 0)));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0].x, 0.5, 1e-12);
  EXPECT_NEAR(points[1].z, 1, 1e-12);
  EXPECT_NEAR(points[2].x, 1.5, 1e-12);
  std::vector<CPoint3d> behind = {{0, 0, -1}, {1, 0, -1}};
  EXPECT_FALSE(ClipPointsByPlane(behind, CPlane3d(0, 0, 1, 0)));
  // When nothing is left the function returns false and the list keeps its points.
  EXPECT_EQ(behind.size(), 2u);
}

}  // namespace
