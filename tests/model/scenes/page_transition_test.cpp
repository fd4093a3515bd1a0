/*
 * Runs a CPageTransition from the present state of a view and its model to a scene, and checks the
 * camera, shadow time, rendering options and section planes on the way and at the end.
 * TransitionView plays the view and logs the cameras and waits it is asked for, while a manual
 * clock makes the elapsed time exact. AddScene copies the state of the model at the time of the
 * call, so a test sets what the scene should inherit first and changes either side afterwards.
 * Step follows the clock, Interpolate goes to a given fraction, Finish lands on the scene's
 * settings and Stop ends the run where it is.
 */
#include "model/scenes/page_transition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/components/tavik_view.h"
#include "model/scenes/page_list.h"
#include "model/scenes/page_options.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_definition.h"
#include "model/scenes/view_page.h"
#include "model/topology/section_plane.h"
#include "platform/clock.h"
#include "quillo/utils/notification_center.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using quillo::utils::CLocalTime;

/// A view of a model that takes the cameras it is given and tells fixed frame times.
class TransitionView : public ITavikView {
 public:
  explicit TransitionView(CBrixelonModel* model) : model_(model) {
    definition_.SetViewportAndFieldOfView(30, 400, 200);
  }

  CBrixelonModel* GetModel() override { return model_; }
  const CViewDefinition* GetCamera() override { return &definition_; }
  // A null model is allowed and means no options, which lets a test run a transition on the camera
  // alone.
  CRenderingOptions* GetRenderingOptions() override { return model_ ? model_->GetRenderingOptions() : nullptr; }
  double GetLastFrameTime() override { return frame_time; }
  double GetLastDrawTime() override { return draw_time; }
  // Logs the wait without sleeping or moving the clock, so time passes only where a test advances
  // it.
  void WaitBeforeNextFrame(double seconds) override { waits.push_back(seconds); }
  // The transition computes each frame itself, so each camera must come with no duration of its
  // own. Keeping the camera in definition_ lets GetCamera report where the view now stands.
  void SetViewCamera(const CCamera& camera, double seconds) override {
    EXPECT_EQ(seconds, 0.0);
    cameras.push_back(camera);
    definition_.SetCamera(camera);
  }

  // Places the view before a transition without adding to the logged cameras.
  void Look(const CCamera& camera) { definition_.SetCamera(camera); }

  double frame_time = 0.1;
  double draw_time = 0.01;
  std::vector<double> waits;
  std::vector<CCamera> cameras;

 private:
  CBrixelonModel* model_;
  CViewDefinition definition_;
};

/// The progress of every frame notification, in the order posted.
class FrameProgress : public quillo::IObserver {
 public:
  FrameProgress() { registration_.Observe(kPageFrameNotification); }
  void OnNotification(const char* /*name*/, void* argument) override {
    PageFrame frame;
    // Copies the frame out, as the argument need not outlive the call.
    std::memcpy(&frame, argument, sizeof frame);
    progress.push_back(frame.progress);
  }
  std::vector<double> progress;

 private:
  quillo::utils::ObserverRegistration registration_{this};
};

// The up vector is the z axis, so the eye must lie off that axis for the view to have a defined
// roll.
CCamera LookingAtOrigin(const CPoint3d& eye) { return CCamera(eye, {0, 0, 0}, {0, 0, 1}); }

class PageTransitionTest : public ModelTest {
 protected:
  /// A scene of the model that remembers what the flags say, with its own copies taken from the model.
  CViewPage* AddScene(int32_t flags, double seconds = 1.5) {
    auto* scene = new CViewPage(u"Scene", {}, 0);
    // From here on the model's list owns the scene, so the tests never delete it.
    model.GetPageList()->InsertPage(scene);
    scene->SetUseFlags(flags, true);
    scene->UpdateFromView(model, nullptr, nullptr, flags, false);
    scene->SetStyle(nullptr);
    scene->SetTransitionTime(seconds);
    return scene;
  }

  /// Steps until the transition finishes, the clock moving by the view's frame time after each step; gives the
  /// fraction after each step and the number of steps.
  std::vector<double> RunToEnd(CPageTransition& transition) {
    // The step that reaches the end is not in the result: a run of 15 steps gives 14 fractions.
    std::vector<double> fractions;
    while (transition.Step(&view) && !transition.IsFinished()) {
      fractions.push_back(transition.GetFraction());
      clock.Advance(view.frame_time);
    }
    return fractions;
  }

  platform::ScopedManualClock clock{1'700'000'000};
  TransitionView view{&model};
};

// With 1.5 s at 0.1 s a frame there are 15 steps. The first already shows 1/15, since each step
// aims one frame ahead of the elapsed time.
TEST_F(PageTransitionTest, MovesTheCameraAlongItsPathByEqualSharesAndEndsOnTheScenesCamera) {
  view.Look(LookingAtOrigin({10, 0, 0}));
  CViewPage* scene = AddScene(kSceneCamera);
  scene->GetCamera() = LookingAtOrigin({0, 10, 0});
  FrameProgress frames;
  CPageTransition transition(&view, nullptr, scene, 1.5);

  const std::vector<double> fractions = RunToEnd(transition);
  ASSERT_EQ(fractions.size(), 14u);
  for (size_t k = 0; k < fractions.size(); ++k) EXPECT_NEAR(fractions[k], (k + 1) / 15.0, 1e-12) << k;
  EXPECT_EQ(transition.GetStepCount(), 15);
  ASSERT_EQ(view.cameras.size(), 15u);
  // Every frame lies on the path, and the last is the scene's camera itself.
  ASSERT_NE(transition.GetCameraPath(), nullptr);
  CCamera on_path;
  transition.GetCameraPath()->Evaluate(7 / 15.0, on_path);
  EXPECT_THAT(view.cameras[6].GetEye(), PointNear(on_path.GetEye()));
  // The eye keeps its distance of 10 and so circles the target; on a straight line between the two
  // eyes it would be only about 7.1 away at this fraction.
  EXPECT_NEAR(view.cameras[6].GetEye().DistanceTo({0, 0, 0}), 10, 1e-9);
  EXPECT_TRUE(view.cameras.back().IsEqual(scene->GetCamera()));
  EXPECT_THAT(view.cameras.back().GetEye(), PointNear(0, 10, 0));

  // One notification of 0 for the start and one for each of the 15 steps.
  ASSERT_EQ(frames.progress.size(), 16u);
  EXPECT_EQ(frames.progress.front(), 0.0);
  EXPECT_EQ(frames.progress.back(), 1.0);
  // The first frame waits for nothing; later ones fill up the frame time the drawing left.
  ASSERT_EQ(view.waits.size(), 15u);
  EXPECT_EQ(view.waits[0], 0.0);
  // A frame lasts at least 0.04 s and the drawing took 0.01 s, which leaves 0.03 s to wait.
  EXPECT_NEAR(view.waits[1], 0.03, 1e-12);

  EXPECT_FALSE(transition.Step(&view));
  EXPECT_EQ(view.cameras.size(), 15u);
  EXPECT_EQ(frames.progress.size(), 16u);
}

// Interpolate already starts the transition and announces 0, so the Step after it must carry on
// without starting again.
TEST_F(PageTransitionTest, AStepAfterAnInterpolationStartsNothingAgain) {
  CViewPage* scene = AddScene(kSceneCamera);
  CPageTransition transition(&view, nullptr, scene, 1.5);
  FrameProgress frames;
  transition.Interpolate(0.5, &view);
  ASSERT_TRUE(transition.Step(&view));
  EXPECT_EQ(std::count(frames.progress.begin(), frames.progress.end(), 0.0), 1) << "the start is announced once";
  EXPECT_EQ(frames.progress.front(), 0.0);
}

// Frames of 0.01 s would give 100, but the minimum of 0.04 s limits the count to 25, and the first
// step shows 1/25. A null view gives the same count.
TEST_F(PageTransitionTest, CountsNoFrameAsShorterThanTheMinimum) {
  CViewPage* scene = AddScene(kSceneCamera);
  view.frame_time = 0.01;
  CPageTransition transition(&view, nullptr, scene, 1.0);
  EXPECT_EQ(transition.GetFrameCount(&view), 25);
  EXPECT_EQ(transition.GetFrameCount(nullptr), 25);
  ASSERT_TRUE(transition.Step(&view));
  EXPECT_NEAR(transition.GetFraction(), 0.04, 1e-12);

  // The count would be 2.5e13, far beyond 32 bits, and comes out as INT32_MIN. This transition is
  // only asked for its count, never stepped.
  CPageTransition endless(&view, nullptr, scene, 1e12);
  EXPECT_EQ(endless.GetFrameCount(&view), INT32_MIN);
}

// The step that finishes still returns true and shows the scene's camera; only the next one
// returns false.
TEST_F(PageTransitionTest, ATimeThatIsNotANumberEndsAtTheFirstStep) {
  CViewPage* scene = AddScene(kSceneCamera);
  CPageTransition transition(&view, nullptr, scene, std::nan(""));
  EXPECT_TRUE(transition.Step(&view));
  EXPECT_TRUE(transition.IsFinished());
  EXPECT_FALSE(transition.Step(&view));
  EXPECT_TRUE(view.cameras.back().IsEqual(scene->GetCamera()));
}

// At the pause 0.2 s have passed, so the next step shows 2/15 plus one frame, 3/15. If the pause
// counted, 2.2 s would be past the whole 1.5 s. Resuming a second time must not add to the paused
// time.
TEST_F(PageTransitionTest, PausedTimeDoesNotCount) {
  CViewPage* scene = AddScene(kSceneCamera);
  CPageTransition transition(&view, nullptr, scene, 1.5);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(transition.Step(&view));
    clock.Advance(0.1);
  }
  transition.Pause(true);
  EXPECT_TRUE(transition.IsPaused());
  clock.Advance(2);
  transition.Pause(false);
  transition.Pause(false);
  EXPECT_NEAR(transition.GetPausedTime(), 2, 1e-9);
  ASSERT_TRUE(transition.Step(&view));
  EXPECT_NEAR(transition.GetFraction(), 3 / 15.0, 1e-9);
}

TEST_F(PageTransitionTest, StoppingEndsItWhereItStandsOnce) {
  CViewPage* scene = AddScene(kSceneCamera);
  FrameProgress frames;
  CPageTransition transition(&view, nullptr, scene, 1.5);
  ASSERT_TRUE(transition.Step(&view));
  transition.Stop();
  transition.Stop();
  EXPECT_TRUE(transition.IsFinished());
  EXPECT_FALSE(transition.Step(&view));
  EXPECT_EQ(view.cameras.size(), 1u);
  // The start and the one step; stopping posts no frame of its own.
  EXPECT_EQ(frames.progress.size(), 2u);
}

// The shadow time moves by whole days and by the difference of the times of day, the shorter way across midnight.
struct ShadowShift {
  CLocalTime from;
  CLocalTime to;
  int32_t days;
  int32_t seconds;
};

class ShadowTransition : public PageTransitionTest, public testing::WithParamInterface<ShadowShift> {};

// The location is set on the model only after the scene was made, so the scene can have it only
// from the transition's constructor.
TEST_P(ShadowTransition, MovesByDaysAndSecondsAndEndsOnTheScenesSettings) {
  const ShadowShift& shift = GetParam();
  CViewPage* scene = AddScene(kSceneShadowInfo);
  scene->GetShadowInfo()->SetShadowTime(shift.to);
  model.GetShadowInfo()->SetShadowTime(shift.from);
  model.GetShadowInfo()->SetLocation(u"Country", u"City", 10, 50);
  CPageTransition transition(&view, nullptr, scene, 1.5);
  ASSERT_TRUE(transition.HasShadowTransition());
  // The scene takes the model's place for good.
  EXPECT_EQ(scene->GetShadowInfo()->GetLongitude(), 10);
  EXPECT_EQ(scene->GetShadowInfo()->GetCity(), quillo_ustring(u"City"));

  transition.Interpolate(0.5, &view);
  EXPECT_EQ(transition.GetDaysToAdd(), shift.days);
  EXPECT_EQ(transition.GetSecondsToAdd(), shift.seconds);
  // Both divisions drop the remainder, so half of 3 days is one whole day. The third case goes
  // from 13:30 on the 21st by one day and -6300 s to 11:45 on the 22nd.
  const CLocalTime halfway = shift.from.AddSeconds(shift.days / 2 * 86400 + shift.seconds / 2);
  EXPECT_EQ(model.GetShadowInfo()->GetShadowTime(), halfway);
  transition.Finish(&view);
  EXPECT_EQ(model.GetShadowInfo()->GetShadowTime(), shift.to);
}

// From 23:00 to 01:00 is 2 hours forwards and not a day less 22 hours, and the way back is the
// mirror of it. The third case is 3 days less 3.5 hours, which is -12600 s.
INSTANTIATE_TEST_SUITE_P(Shifts, ShadowTransition,
                         testing::Values(ShadowShift{CLocalTime::FromUTC(2024, 6, 21, 23, 0, 0),
                                                     CLocalTime::FromUTC(2024, 6, 22, 1, 0, 0), 0, 7200},
                                         ShadowShift{CLocalTime::FromUTC(2024, 6, 22, 1, 0, 0),
                                                     CLocalTime::FromUTC(2024, 6, 21, 23, 0, 0), 0, -7200},
                                         ShadowShift{CLocalTime::FromUTC(2024, 6, 21, 13, 30, 0),
                                                     CLocalTime::FromUTC(2024, 6, 24, 10, 0, 0), 3, -12600}));

// The options are the model's live ones, changed in place. The scene's copy is made after the
// start values are set, so the two sides differ only in what is set on the copy.
TEST_F(PageTransitionTest, BlendsTheViewsOptionsTowardsTheScenesAndEndsOnThem) {
  CRenderingOptions& options = *model.GetRenderingOptions();
  options.SetBackgroundColor(CColor(0, 0, 0, 255));
  options.SetFogStartDist(10);
  CViewPage* scene = AddScene(kSceneRenderingOptions);
  scene->GetRenderingOptions()->SetBackgroundColor(CColor(200, 100, 50, 255));
  scene->GetRenderingOptions()->SetFogStartDist(30);
  CPageTransition transition(&view, nullptr, scene, 1.5);

  transition.Interpolate(0.5, &view);
  EXPECT_EQ(options.GetBackgroundColor(), CColor(100, 50, 25, 255));
  // Fog distances move only while both sides show fog.
  EXPECT_EQ(options.GetFogStartDist(), 10);
  transition.Finish(&view);
  EXPECT_EQ(options.GetBackgroundColor(), CColor(200, 100, 50, 255));
}

// The planes lie at z = 1 facing up and z = 2 facing down. The scene records whichever plane is
// active when it is made, so after is active first and before only afterwards. Halfway through the
// half turn the normal is level, hence the zero dot product. The transition moves the real section
// plane, so even a stopped one must restore both.
TEST_F(PageTransitionTest, TurnsTheActiveSectionIntoTheScenesAndGivesThePlanesBackAtTheEnd) {
  CComponent& root = *model.GetRootComponent();
  Sketch(root).Face(Square(0, 0, 10));
  auto* before = new CSectionPlane;
  before->SetPlane(CPlane3d(0, 0, 1, -1));
  root.AddElement(before);
  auto* after = new CSectionPlane;
  after->SetPlane(CPlane3d(0, 0, -1, 2));
  root.AddElement(after);
  model.ApplyActiveSectionPlanes({after});
  CViewPage* scene = AddScene(kSceneSectionPlanes);
  ASSERT_THAT(scene->GetSectionPlanes(), testing::ElementsAre(after));
  model.ApplyActiveSectionPlanes({before});

  CPageTransition transition(&view, nullptr, scene, 1.5);
  ASSERT_EQ(transition.GetSectionTransitions().size(), 1u);
  transition.Interpolate(0.5, &view);
  EXPECT_NEAR(after->GetPlane().GetNormal().Dot({0, 0, 1}), 0, 1e-9);
  transition.Stop();
  EXPECT_TRUE(after->GetPlane().IsEqual(CPlane3d(0, 0, -1, 2), true));
  EXPECT_TRUE(before->GetPlane().IsEqual(CPlane3d(0, 0, 1, -1), true));
}

// The scene also remembers rendering options, but a view without a model has none to blend, so
// they are passed over. Interpolating posts only the start.
TEST_F(PageTransitionTest, AViewWithoutAModelMovesOnlyTheCamera) {
  TransitionView bare(nullptr);
  bare.Look(LookingAtOrigin({10, 0, 0}));
  CViewPage* scene = AddScene(kSceneCamera | kSceneRenderingOptions);
  FrameProgress frames;
  CPageTransition transition(&bare, nullptr, scene, 1.5);
  transition.Interpolate(0.5, &bare);
  EXPECT_EQ(bare.cameras.size(), 1u);
  EXPECT_THAT(frames.progress, testing::ElementsAre(0.0));
}

// A time of -1 takes the page options' time, while 0 means no transition. A scene that remembers
// only layers has nothing to animate, and a plain CBrixelonPage makes none.
TEST_F(PageTransitionTest, ASceneMakesATransitionOnlyWhenItCanMove) {
  CViewPage* timed = AddScene(kSceneCamera, -1);
  const AnimationPtr animation = timed->CreateTransition(&view, nullptr);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(static_cast<CPageTransition&>(*animation).GetTransitionTime(), CPageOptions::GetTransitionTime());
  EXPECT_EQ(AddScene(kSceneCamera, 0)->CreateTransition(&view, timed), nullptr);
  EXPECT_EQ(AddScene(kSceneLayers)->CreateTransition(&view, timed), nullptr);
  CBrixelonPage plain;
  EXPECT_EQ(plain.CreateTransition(&view, timed), nullptr);
}

}  // namespace
