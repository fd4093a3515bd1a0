#include "model/topology/section_plane.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "model/components/component.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "model/scenes/rendering_options.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using testing::HasSubstr;

// Each test adds its planes to the root component of a fresh model. The reference is bound after
// the base class has built that model.
class SectionPlanes : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
};

TEST_F(SectionPlanes, ANewPlaneFacesUpAndIsValid) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  EXPECT_THAT(plane->GetPlane(), PlaneNear({0, 0, 1}, 0));
  // Until ComputeBounds runs the rectangle is either not finite or empty. That must still pass the
  // validity check below.
  EXPECT_FALSE(plane->GetBoundsRectangle().x.IsFinite() && !plane->GetBoundsRectangle().x.IsEmpty());
  EXPECT_FALSE(plane->IsActive());
  EXPECT_EQ(CheckEntity(plane).result, Validity::kValid);
}

/// Counts the notifications of one name, and keeps the last argument.
struct Counter : quillo::IObserver {
  // The argument is kept as a bare pointer and compared by address, never followed.
  void OnNotification(const char* /*name*/, void* argument) override {
    ++count;
    last = argument;
  }
  int count = 0;
  void* last = nullptr;
};

TEST_F(SectionPlanes, OnlyADifferentPlaneIsRecorded) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  Counter changes;
  // Declared after the counter, the registration is destroyed before the observer it points to.
  const utils::ObserverRegistration registration(&changes, kEntityChanged);
  // A normal this close to (0, 0, 1) counts as the same plane, so no change is posted and no
  // operation needs to be open.
  plane->SetPlane(CPlane3d({0, 0, 0}, {0, 0, 1.0000001}));
  EXPECT_EQ(changes.count, 0);

  StartOperation();
  // The reversed normal describes the same points but faces the other way, so it is a different
  // plane. The operation makes the change one undo step.
  plane->SetPlane(CPlane3d({0, 0, 0}, {0, 0, -1}));
  CommitOperation();
  EXPECT_EQ(changes.count, 1);
  EXPECT_THAT(plane->GetPlane(), PlaneNear({0, 0, -1}, 0));
  Undo();
  EXPECT_THAT(plane->GetPlane(), PlaneNear({0, 0, 1}, 0));
}

TEST_F(SectionPlanes, APlaneInAnEmptyComponentSpansTheOriginInItsOwnFrame) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  // The plane x = 0 passes through the origin, although the point given for it is (0, 0, 2).
  plane->SetPlane(CPlane3d({0, 0, 2}, {1, 0, 0}));
  plane->ComputeBounds();
  const CBoundingBox2d& bounds = plane->GetBoundsRectangle();
  EXPECT_DOUBLE_EQ(bounds.GetWidth(), 0);
  EXPECT_DOUBLE_EQ(bounds.GetHeight(), 0);
  // The rectangle is a single point in the plane's frame. Mapping it back to the component is what
  // shows that this point is the origin.
  EXPECT_THAT(plane->GetFrame() * CPoint3d(bounds.x.min, bounds.y.min, 0), PointNear(0, 0, 0));
  EXPECT_EQ(CheckEntity(plane).result, Validity::kValid);
}

TEST_F(SectionPlanes, ErasingTheActivePlaneClearsEveryComponentThatNamesIt) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  // Activation is recorded in the component that holds the plane, so the root then points to it.
  plane->Activate();
  ASSERT_TRUE(plane->IsActive());
  EXPECT_EQ(root.GetActiveSectionPlane(), plane);
  EXPECT_TRUE(plane->EraseFromComponent(&root));
  // The stored pointer is read directly, because a component that still named the erased plane
  // would hold a dangling reference.
  EXPECT_EQ(root.GetStoredActiveSectionPlane(), nullptr);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(SectionPlanes, TogglingSwitchesActivation) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  plane->ToggleActive();
  EXPECT_TRUE(plane->IsActive());
  plane->ToggleActive();
  EXPECT_FALSE(plane->IsActive());
  // Deactivating a plane that is already inactive changes nothing.
  plane->Deactivate();
  EXPECT_FALSE(plane->IsActive());
}

TEST_F(SectionPlanes, ATransitionIsPostedEvenForTheSamePlane) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  Counter transitions;
  const utils::ObserverRegistration registration(&transitions, kSectionTransition);
  // Here the plane is unchanged but posting is asked for, so a notification comes. The next call
  // changes the plane without posting, which leaves the count at 1.
  plane->SetPlaneNotify(plane->GetPlane(), nullptr, /*post=*/true);
  plane->SetPlaneNotify(CPlane3d({0, 0, 1}, {0, 0, 1}), nullptr, /*post=*/false);
  EXPECT_EQ(transitions.count, 1);
  EXPECT_EQ(transitions.last, plane);
  EXPECT_THAT(plane->GetPlane(), PlaneNear({0, 0, 1}, -1));
}

TEST_F(SectionPlanes, ThePlaneReloadsAndABadOneIsInvalid) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  // Moving z = 0 up by 3 gives z - 3 = 0, so the reloaded plane must have d = -3.
  plane->ApplyTransform(CTransformation::Translation({0, 0, 3}));
  const ModelPtr loaded = SaveAndReload(model, 3000);
  std::vector<CDrawingElement*> elements;
  loaded->GetRootComponent()->GetElements(elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_THAT(static_cast<CSectionPlane*>(elements[0])->GetPlane(), PlaneNear({0, 0, 1}, -3));

  // SetPlane accepts an infinite constant. It is the validity check that reports it.
  plane->SetPlane(CPlane3d({0, 0, 1}, std::numeric_limits<double>::infinity()));
  const CheckOutcome outcome = CheckEntity(plane);
  EXPECT_EQ(outcome.result, Validity::kInvalid);
  EXPECT_THAT(outcome.report, HasSubstr("The plane for CSectionPlane"));
}

/// A pick along one ray.
struct RayPick : IPickHelper {
  // The ray is fixed when the helper is built, and the same one is returned at every request.
  RayPick(const CPoint3d& eye, const CVector3d& direction) : eye(eye), direction(direction) {}
  void GetPickRay(CPoint3d& point, CVector3d& along) override {
    point = eye;
    along = direction;
  }
  CPoint3d eye;
  CVector3d direction;
};

TEST_F(SectionPlanes, APickRayMeetsThePlaneAtOneDistance) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  plane->SetPlane(CPlane3d({0, 0, 2}, {0, 0, 1}));
  // Both start at -1, which no expected distance equals, so a call that left them unwritten would
  // show.
  double nearest = -1;
  double farthest = -1;
  RayPick down({1, 1, 7}, {0, 0, -1});
  ASSERT_TRUE(plane->GetDistanceRange(down, nearest, farthest));
  // From z = 7 straight down to z = 2 the distance is 5. A plane has no thickness, so nearest and
  // farthest agree.
  EXPECT_DOUBLE_EQ(nearest, 5);
  EXPECT_DOUBLE_EQ(farthest, 5);
  // This ray runs parallel to the plane at z = 7 and never meets it.
  RayPick along({1, 1, 7}, {1, 0, 0});
  EXPECT_FALSE(plane->GetDistanceRange(along, nearest, farthest));
}

/// A view that shows the model's rendering options.
struct OptionsView : ITavikView {
  explicit OptionsView(CRenderingOptions* shown) : shown(shown) {}
  CRenderingOptions* GetRenderingOptions() override { return shown; }
  // The options belong to the model, and the pointer may be null for a view that has none.
  CRenderingOptions* shown;
};

TEST_F(SectionPlanes, AnActivePlaneShowsInAViewThatDisplaysCuts) {
  auto* plane = new CSectionPlane;
  root.AddElement(plane);
  CRenderingOptions& options = *model.GetRenderingOptions();
  OptionsView view(&options);
  plane->Activate();
  EXPECT_TRUE(plane->IsActiveIn(view));
  // Hiding cuts affects just the answer for this view; the plane itself remains active, so showing
  // cuts again needs no new activation.
  options.SetDisplaySectionCuts(false);
  EXPECT_FALSE(plane->IsActiveIn(view));
  EXPECT_TRUE(plane->IsActive());

  options.SetSectionDefaultCutColor(CColor(10, 20, 30, 255));
  plane->SetMaterialByColor(CColor(1, 2, 3, 255), false);
  // The cut colour comes from the view's options, so the material set on the plane does not change
  // it.
  EXPECT_EQ(plane->GetCutColor(view), CColor(10, 20, 30, 255));
  // Without options a view gets a default colour and shows no plane as active.
  OptionsView bare(nullptr);
  EXPECT_EQ(plane->GetCutColor(bare), CColor());
  EXPECT_FALSE(plane->IsActiveIn(bare));
}

}  // namespace
