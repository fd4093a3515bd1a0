/*
 * Drives the exported definition calls and compares their results with the core objects behind the
 * handles. The first group works on a flat window outline and follows openings from counting
 * through listing and reading points to release. The second uses the shared closed box to check
 * release, kinds, axes, face orientation and load time. Output variables often start with a value
 * the call should not produce, so that a missing or an unwanted write can be seen.
 */
#include "brixelon/component_definition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brixelon/opening.h"
#include "model/components/component_behavior.h"
#include "model/components/definition_list.h"
#include "model/components/tavik_cs.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "platform/clock.h"
#include "tests/bxapi/inside/component_fixture.h"

namespace {

using component_family::BoxTest;

using bxapi::Unwrap;
using bxapi::Wrap;

// Asks for the number of points first, sizes the buffer by it, then cuts the result to the count
// the second call reports. A short read therefore shows as a smaller vector instead of trailing
// zero points.
std::vector<BXPoint3d> PointsOf(BXOpeningHandle opening) {
  uint32_t count = 0;
  EXPECT_EQ(BXOpeningGetNumPoints(opening, &count), BX_RESULT_SUCCESS);
  std::vector<BXPoint3d> points(count);
  EXPECT_EQ(BXOpeningGetPoints(opening, count, points.data(), &count), BX_RESULT_SUCCESS);
  points.resize(count);
  return points;
}

class DefinitionOpenings : public ModelTest {
 protected:
  // Draws a rectangle of 2 by 3 in the plane z = 0. The members below are initialised before this
  // body runs, so the definition already exists.
  DefinitionOpenings() { Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}); }

  uint32_t Count() {
    uint32_t count = 99;
    EXPECT_EQ(BXComponentDefinitionGetNumOpenings(handle, &count), BX_RESULT_SUCCESS);
    return count;
  }

  // Must stay declared before the handle, because members are initialised in order of declaration
  // and the handle wraps this pointer.
  CComponentDefinition* window = model.CreateComponentDefinition(u"Window");
  BXComponentDefinitionHandle handle = Wrap<BXComponentDefinitionHandle>(window);
};

TEST_F(DefinitionOpenings, ACuttingRectangleReportsOneOutlineOfFourPointsAndFollowsEdits) {
  EXPECT_EQ(Count(), 0u) << "the behaviour does not cut yet";
  // The rectangle alone is not an opening: it counts only once the behaviour cuts.
  window->GetBehavior()->SetCutsOpening(true);
  EXPECT_EQ(Count(), 1u);
  BXOpeningHandle openings[2] = {nullptr, nullptr};
  uint32_t count = 0;
  ASSERT_EQ(BXComponentDefinitionGetOpenings(handle, 2, openings, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(openings[1], nullptr) << "spare slots are left";
  const std::vector<BXPoint3d> points = PointsOf(openings[0]);
  ASSERT_EQ(points.size(), 4u);
  for (const BXPoint3d& point : points) {
    EXPECT_EQ(point.z, 0);
    EXPECT_TRUE(point.x == 0 || point.x == 2);
    EXPECT_TRUE(point.y == 0 || point.y == 3);
  }
  // The same variable is released twice, and the second call is refused instead of releasing
  // again.
  EXPECT_EQ(BXOpeningRelease(&openings[0]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXOpeningRelease(&openings[0]), BX_RESULT_INVALID_OBJECT);

  // A second, separate outline is seen without any call that drops what was found before.
  Sketch(*window).Ring({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
  EXPECT_EQ(Count(), 2u);
  // Two outlines exist but the capacity is one, so a single release is enough afterwards.
  ASSERT_EQ(BXComponentDefinitionGetOpenings(handle, 1, openings, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u) << "no more than the capacity are made";
  EXPECT_EQ(BXOpeningRelease(&openings[0]), BX_RESULT_SUCCESS);
  window->EraseElements();
  EXPECT_EQ(Count(), 0u);
}

TEST_F(DefinitionOpenings, AnOutlineIsACopyThatOutlivesTheGeometryAndFillsOnlyWhatIsAsked) {
  window->GetBehavior()->SetCutsOpening(true);
  BXOpeningHandle opening = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXComponentDefinitionGetOpenings(handle, 1, &opening, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  const std::vector<BXPoint3d> all = PointsOf(opening);
  ASSERT_EQ(all.size(), 4u);

  // Erasing the source before reading shows whether the opening still depends on it.
  window->EraseElements();
  const BXPoint3d untouched{-1, -2, -3};
  BXPoint3d read[4] = {untouched, untouched, untouched, untouched};
  // Four points are available and two are asked for: indices 0 and 1 are filled, while 2 and 3
  // keep the marker (-1, -2, -3).
  ASSERT_EQ(BXOpeningGetPoints(opening, 2, read, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  for (int index = 0; index < 4; ++index) {
    const BXPoint3d& expected = index < 2 ? all[index] : untouched;
    EXPECT_EQ(read[index].x, expected.x) << index;
    EXPECT_EQ(read[index].y, expected.y) << index;
    EXPECT_EQ(read[index].z, expected.z) << index;
  }
  ASSERT_EQ(BXOpeningGetNumPoints(opening, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 4u) << "the copy does not follow the erased geometry";
  EXPECT_EQ(BXOpeningRelease(&opening), BX_RESULT_SUCCESS);
}

using DefinitionInAModel = BoxTest;

TEST_F(DefinitionInAModel, ReleaseLeavesTheInstancesWithoutTheErasedDefinition) {
  const BXComponentInstanceHandle placed = Place({});
  BXComponentDefinitionHandle handle = Wrap<BXComponentDefinitionHandle>(box);
  // Release takes the address of the handle and clears it. The placed instance stays usable but
  // has a null definition, which code walking instances has to expect.
  ASSERT_EQ(BXComponentDefinitionRelease(&handle), BX_RESULT_SUCCESS);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(Unwrap(placed)->GetDefinition(), nullptr);
  EXPECT_EQ(model.GetDefinitionList()->FindByName(u"Box"), nullptr);
}

TEST_F(DefinitionInAModel, ReleaseErasesTheMaterialsThatOnlyItsFacesUsedAndNoManagerHolds) {
  const ScopedUndoRecording recording(true);
  // Each material tests one condition. This one is used twice, on a front and on a back side, but
  // only within the box, so it goes with the definition.
  auto* const own = new CMaterial;
  faces[0]->SetMaterial(own);
  faces[1]->SetBackMaterial(own);
  auto* const listed = new CMaterial;
  // Used only by the box as well, but the manager holds it, and that alone keeps it.
  model.GetMaterialManager()->AddMaterial(listed);
  faces[2]->SetMaterial(listed);
  auto* const shared = new CMaterial;
  faces[3]->SetMaterial(shared);
  // A face outside the definition uses this material too, so it survives although no manager holds
  // it at the time of the release.
  Sketch(*model.GetRootComponent()).Face(Square(50, 0, 1))->SetMaterial(shared);
  BXComponentDefinitionHandle handle = Wrap<BXComponentDefinitionHandle>(box);
  ASSERT_EQ(BXComponentDefinitionRelease(&handle), BX_RESULT_SUCCESS);
  // Recording keeps what was erased alive, so that it can be asked.
  EXPECT_TRUE(own->IsErased());
  EXPECT_FALSE(listed->IsErased());
  EXPECT_FALSE(shared->IsErased());
  model.GetMaterialManager()->AddMaterial(shared);
}

TEST_F(DefinitionInAModel, KindsOfDefinition) {
  // Starts as a group so that the normal kind has to come from the call. The next query fails and
  // must leave that normal kind in place.
  BXComponentType type = BX_COMPONENT_TYPE_GROUP;
  ASSERT_EQ(BXComponentDefinitionGetType(Wrap<BXComponentDefinitionHandle>(box), &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_NORMAL);
  CComponentDefinition* const picture = model.CreateComponentDefinition(u"picture_image", DefinitionKind::kImage);
  EXPECT_EQ(BXComponentDefinitionGetType(Wrap<BXComponentDefinitionHandle>(picture), &type), BX_RESULT_NO_VALUE);
  EXPECT_EQ(type, BX_COMPONENT_TYPE_NORMAL) << "left as it was";
  BXComponentInstanceHandle image = nullptr;
  // An image definition has no reportable type but can still be instantiated, and gives an image
  // entity. A group definition is refused, and the output handle stays null.
  ASSERT_EQ(BXComponentDefinitionCreateInstance(Wrap<BXComponentDefinitionHandle>(picture), &image), BX_RESULT_SUCCESS);
  EXPECT_EQ(Unwrap(image)->GetType(), EntityType::kImage);
  CComponentDefinition* const group = model.CreateComponentDefinition(u"Group", DefinitionKind::kGroup);
  BXComponentInstanceHandle none = nullptr;
  EXPECT_EQ(BXComponentDefinitionCreateInstance(Wrap<BXComponentDefinitionHandle>(group), &none), BX_RESULT_FAILED);
  EXPECT_EQ(none, nullptr);
}

TEST_F(DefinitionInAModel, NewAxesMoveTheGeometryButNotWhatTheInstancesShow) {
  const BXComponentInstanceHandle placed = Place(CTransformation::Translation({100, 0, 0}));
  // Moved away from the origin first, so that its reset by the new axes can be observed.
  box->SetInsertionPoint({5, 5, 5}, false);
  // A quarter turn about z with its origin at the old corner (10, 0, 0). An old point (x, y, z)
  // becomes (y, 10 - x, z), so the box still spans 0 to 10 on each axis and its minimum stays at
  // the origin.
  CTavikCS axes(CPoint3d(10, 0, 0), CUnitVector3d(0, 1, 0), CUnitVector3d(-1, 0, 0), CUnitVector3d(0, 0, 1));
  ASSERT_EQ(BXComponentDefinitionSetAxes(Wrap<BXComponentDefinitionHandle>(box), Wrap<BXAxesHandle>(&axes)),
            BX_RESULT_SUCCESS);
  // The old corner (10, 0, 0) is the new origin, and still shows at (110, 0, 0).
  EXPECT_TRUE(box->GetBounds().GetMin().IsEqualWithin({0, 0, 0}, 1e-9));
  EXPECT_TRUE((Unwrap(placed)->GetTransformation() * CPoint3d(0, 0, 0)).IsEqualWithin({110, 0, 0}, 1e-9));
  EXPECT_EQ(box->GetInsertionPoint(), CPoint3d(0, 0, 0));
  EXPECT_TRUE(box->HaveAxesChanged());
}

TEST_F(DefinitionInAModel, FacesAreTurnedToAgreeWithTheirNeighbours) {
  // Turns the top face inward, so that it disagrees with its four neighbours while the first face
  // is untouched.
  faces[1]->Reverse();
  ASSERT_EQ(BXComponentDefinitionOrientFacesConsistently(Wrap<BXComponentDefinitionHandle>(box)), BX_RESULT_SUCCESS);
  // The first face keeps its facing, outward, and so do all the others now.
  for (CFace* face : faces) {
    // From the middle of the box to a face centre is an outward direction, so a positive product
    // means the face looks out. For the top it is (0, 0, 5) · (0, 0, 1) = 5, and -5 if it were
    // still reversed.
    const CPoint3d centre = face->GetBounds().GetCenter();
    EXPECT_GT(face->GetNormal().Dot(centre - CPoint3d(5, 5, 5)), 0) << testing::PrintToString(centre);
  }
}

TEST_F(DefinitionInAModel, TheLoadTimeIsLocalTimeAndAMomentBefore1970HasNone) {
  // 365 days after the start of 1970 is the first of January 1971 in UTC, but may still be the
  // last of December 1970 in local time. The expected fields are therefore converted as well, not
  // written as constants.
  box->SetTimeStamp(int64_t{86400} * 365);
  BXLoadTime time{};
  ASSERT_EQ(BXComponentDefinitionGetLoadTime(Wrap<BXComponentDefinitionHandle>(box), &time), BX_RESULT_SUCCESS);
  const std::tm expected = platform::ToLocalCalendar(int64_t{86400} * 365).value();
  EXPECT_EQ(time.years_since_1900, expected.tm_year);
  EXPECT_EQ(time.day_of_year, expected.tm_yday);
  EXPECT_EQ(time.hour, expected.tm_hour);
  static_assert(sizeof(BXLoadTime) == 36);
  box->SetTimeStamp(int64_t{-86400} * 365);
  // Distinct values in the fields make a write by the failing call visible.
  BXLoadTime untouched{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(BXComponentDefinitionGetLoadTime(Wrap<BXComponentDefinitionHandle>(box), &untouched), BX_RESULT_NO_VALUE);
  EXPECT_EQ(untouched.daylight_saving, 9);
}

}  // namespace
