/*
 * Checks how scenes record a model's camera, rendering options, shadows, axes, layers, hidden
 * geometry and section plane, and how activation gives them back. AddScene first puts the model
 * itself into a state derived from its arguments and then has the scene take that state, so a test
 * can activate the scene later and read the model to see what returned. Scenes are inserted into a
 * page list before anything is recorded in them. The same fixture also serves updates from a view,
 * copies between scenes, styles and undo. The last test needs no scene and checks that a scoped
 * override of display settings puts the old values back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/selection_set.h"
#include "model/materials/background_image.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/rendering_options_override.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_definition.h"
#include "model/scenes/view_page.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "quillo/utils/notification_center.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/current_elsewhere.h"
#include "tests/support/model/model_test.h"
#include "tests/support/recording_view.h"

namespace {

using quillo::utils::CLocalTime;

// The same seven aspects that AddScene switches on. An aspect in only one of the two places would
// not be recorded, so extend both together.
constexpr int32_t kRemembered = kSceneCamera | kSceneRenderingOptions | kSceneShadowInfo | kSceneAxes | kSceneLayers |
                                kSceneHiddenGeometry | kSceneSectionPlanes;

/// Keeps the names of the scene notifications in the order posted, with the stage of the activation ones.
class SceneEvents : public quillo::IObserver {
 public:
  // Recording begins with construction, so a test builds this object just before the activation it
  // wants to watch, and scenes added earlier leave no entries.
  SceneEvents() {
    registration_.Observe(kPageActivationNotification);
    registration_.Observe(kActivatePageNotification);
  }
  void OnNotification(const char* name, void* argument) override {
    // Held as a std::string so that the comparison below looks at characters and not at pointers.
    std::string event = name;
    // The argument is read as an int32_t only under this name; for the other notification it is
    // not touched. Stage 0 is kept as the name followed by " 0".
    if (event == kPageActivationNotification) event += " " + std::to_string(*static_cast<int32_t*>(argument));
    events.push_back(event);
  }
  std::vector<std::string> events;

 private:
  // Declared after the vector, so it is built last and destroyed first, while the vector still
  // exists for a late notification.
  quillo::utils::ObserverRegistration registration_{this};
};

// The hour given to AddScene switches the helpers between two states. Before 12 the layer and the
// line are hidden and the section plane cuts; from 12 on they show and nothing cuts. Shadows
// display only above 12, so hour 12 itself has visible layers but no shadows.
class SceneActivation : public ModelTest {
 protected:
  // AddScene uses both objects without a check. A fatal failure in SetUp keeps the test body from
  // running, so a null stops here.
  void SetUp() override {
    ASSERT_NE(model.GetRenderingOptions(), nullptr);
    ASSERT_NE(model.GetShadowInfo(), nullptr);
  }

  /// The model's scene list; scenes that need not reach the file can live in a list of their own.
  CPageList& Scenes() {
    if (model.GetPageList()) return *model.GetPageList();
    // Made on the first call and then reused, so the scenes of one test share a list.
    if (!own_list_) own_list_.reset(new CPageList(&model));
    return *own_list_;
  }

  /// A scene of the model's present state, with the camera at the eye.
  CViewPage* AddScene(const char* name, const CPoint3d& eye, int32_t render_mode, int32_t hour) {
    // The model gets the wanted state before the scene exists, because UpdateFromView below reads
    // it from the model. As a side effect the model is left in the state of the scene added last.
    model.GetCamera().SetOrientation(eye, {0, 0, 0}, {0, 0, 1});
    model.GetRenderingOptions()->SetRenderMode(render_mode);
    model.GetShadowInfo()->SetShadowTime(CLocalTime::FromUTC(2024, 6, 21, hour, 0, 0));
    model.GetShadowInfo()->SetDisplayShadows(hour > 12);
    if (model.GetAxes()) model.GetAxes()->SetOrigin(eye);
    // The first call adds the layer to the model, so layers are among the recorded aspects without
    // any preparation by the test.
    if (CLayer* trees = Trees()) trees->SetHidden(hour < 12);
    if (marker_) marker_->SetHidden(hour < 12);
    // Passing null clears the active plane, so an afternoon scene records that there is no cut,
    // which activation has to bring back as well.
    if (cut_) model.GetRootComponent()->SetActiveSectionPlane(hour < 12 ? cut_ : nullptr);
    // Starts with no aspect at all; the setters below switch them on once the scene is in its
    // list.
    auto* scene = new CViewPage(quillo_ustring(name), {}, 0);
    Scenes().InsertPage(scene);
    scene->SetUseCamera(true);
    scene->SetUseRenderingOptions(true);
    scene->SetUseShadowInfo(true);
    scene->SetUseAxes(true);
    scene->SetUseHiddenLayers(true);
    scene->SetUseHiddenGeometry(true);
    scene->SetUseSectionPlanes(true);
    scene->UpdateFromView(model, nullptr, nullptr, kRemembered, false);
    // A scene of the selected style would take the style's working copy on activation.
    scene->SetStyle(nullptr);
    return scene;
  }

  /// A layer that the morning hides, in the model or the one given.
  CLayer* Trees(CBrixelonModel* in = nullptr) {
    CComponent* root = (in ? in : &model)->GetRootComponent();
    CLayerManager* layers = root ? root->GetLayerManager() : nullptr;
    if (!layers) return nullptr;
    CLayer* trees = layers->FindLayerByName(u"Trees");
    // Groups as (trees || in) ? trees : AddLayer. A model passed in is only searched, so a layer
    // lost in a reload comes back as null instead of being quietly created; only the fixture's own
    // model gets a missing layer added.
    return trees || in ? trees : layers->AddLayer(u"Trees");
  }

  /// The first element of the kind in the root of the model.
  template <typename T>
  static T* FirstInRoot(CBrixelonModel& in) {
    CComponent* root = in.GetRootComponent();
    // Looks at the direct elements of the root and does not descend. A null root ends the loop at
    // once and gives null.
    for (int index = 0; root && index < root->GetCount(); ++index) {
      if (T* found = DynamicDownCast<T>(root->GetAt(index))) return found;
    }
    return nullptr;
  }

  EntityPtr<CPageList> own_list_;
  /// A line that the morning hides and a section plane that only the morning cuts with, for the tests that add them.
  CPolyline3d* marker_ = nullptr;
  // Both pointers belong to the fixture's model. A reloaded model has elements of its own, which
  // FirstInRoot looks up.
  CSectionPlane* cut_ = nullptr;
};

// Morning and Evening differ in each aspect checked, so a value that activation failed to bring
// back would show up as that of the other scene.
TEST_F(SceneActivation, ScenesGiveBackWhatTheyRememberAfterAReload) {
  ASSERT_NE(model.GetPageList(), nullptr);
  ASSERT_NE(model.GetRootComponent(), nullptr);
  marker_ = new CPolyline3d;
  marker_->AddPoint(CPoint3d(0, 0, 0));
  marker_->AddPoint(CPoint3d(1, 0, 0));
  model.GetRootComponent()->AddElement(marker_);
  cut_ = new CSectionPlane;
  cut_->SetPlane(CPlane3d(CVector3d(0, 0, -1), 3));
  model.GetRootComponent()->AddElement(cut_);
  AddScene("Morning", {0, -50, 10}, 1, 9);
  AddScene("Evening", {50, 0, 10}, 3, 18);
  // The model is saved in the evening state, the last one set. Activating Morning first therefore
  // has to change every aspect, and none can pass just because the file already held it.
  const ModelPtr reloaded = SaveAndReload(model);
  CPageList& scenes = *reloaded->GetPageList();
  ASSERT_EQ(scenes.GetCount(), 2);

  // Built after the reload, so that only what activation posts is recorded.
  SceneEvents events;
  scenes.GetPage(0)->Activate();
  EXPECT_THAT(reloaded->GetCamera().GetEye(), PointNear(0, -50, 10, 1e-9));
  EXPECT_EQ(reloaded->GetRenderingOptions()->GetRenderMode(), 1);
  EXPECT_EQ(reloaded->GetShadowInfo()->GetShadowTime().GetHour(), 9);
  EXPECT_FALSE(reloaded->GetShadowInfo()->GetDisplayShadows());
  ASSERT_NE(reloaded->GetAxes(), nullptr);
  EXPECT_THAT(reloaded->GetAxes()->GetOrigin(), PointNear(0, -50, 10));
  ASSERT_NE(Trees(reloaded.get()), nullptr);
  EXPECT_TRUE(Trees(reloaded.get())->IsHidden());
  // Looked up once and used again after the second activation, which changes the state of these
  // elements but does not replace them.
  CPolyline3d* marker = FirstInRoot<CPolyline3d>(*reloaded);
  CSectionPlane* cut = FirstInRoot<CSectionPlane>(*reloaded);
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(marker->IsHiddenFlagSet());
  EXPECT_EQ(reloaded->GetRootComponent()->GetActiveSectionPlane(), cut);
  // Both stages, 0 and then 1, come before the notification that carries no stage. This is checked
  // before the next activation adds more events to the list.
  EXPECT_THAT(events.events,
              testing::ElementsAre(std::string(kPageActivationNotification) + " 0",
                                   std::string(kPageActivationNotification) + " 1", kActivatePageNotification));

  // Evening was recorded at hour 18, so this must undo what Morning set: the layer and line show
  // again, shadows come on and the active section plane goes back to none.
  scenes.GetPage(1)->Activate();
  EXPECT_THAT(reloaded->GetCamera().GetEye(), PointNear(50, 0, 10, 1e-9));
  EXPECT_EQ(reloaded->GetRenderingOptions()->GetRenderMode(), 3);
  EXPECT_EQ(reloaded->GetShadowInfo()->GetShadowTime().GetHour(), 18);
  EXPECT_TRUE(reloaded->GetShadowInfo()->GetDisplayShadows());
  EXPECT_THAT(reloaded->GetAxes()->GetOrigin(), PointNear(50, 0, 10));
  EXPECT_FALSE(Trees(reloaded.get())->IsHidden());
  EXPECT_FALSE(marker->IsHiddenFlagSet());
  EXPECT_EQ(reloaded->GetRootComponent()->GetActiveSectionPlane(), nullptr);
}

TEST_F(SceneActivation, ASceneWithoutTheCameraLeavesTheModelsCamera) {
  CViewPage* scene = AddScene("Still", {0, -50, 10}, 2, 12);
  // The eye at (0, -50, 10) is already recorded, so only the cleared bit can keep activation from
  // moving the camera away from (9, 9, 9).
  scene->SetUseCamera(false);
  model.GetCamera().SetOrientation({9, 9, 9}, {0, 0, 0}, {0, 0, 1});
  scene->Activate();
  EXPECT_THAT(model.GetCamera().GetEye(), PointNear(9, 9, 9));
}

TEST_F(SceneActivation, TheCameraBringsTheScenesPhotoOrNone) {
  CViewPage* plain = AddScene("Plain", {0, -50, 10}, 2, 12);
  CViewPage* matched = AddScene("Matched", {50, 0, 10}, 2, 12);
  auto* photo = new CBackgroundImage;
  matched->SetBackgroundImage(photo);
  matched->Activate();
  EXPECT_EQ(model.GetBackgroundImage(), photo);
  // The scene holds the photo once and the activated model a second time. When the plain scene is
  // activated the model lets go and the count is 1 again.
  EXPECT_EQ(photo->GetUseCount(), 2);
  plain->Activate();
  EXPECT_EQ(model.GetBackgroundImage(), nullptr);
  EXPECT_EQ(photo->GetUseCount(), 1);
}

TEST_F(SceneActivation, AspectsWithoutTheirObjectsAreLeftAlone) {
  // The bits are given to the constructor and nothing is recorded afterwards, so the scene claims
  // these aspects without having objects for them. Activation has to skip them and leave the
  // values 3 and 44.
  auto* scene = new CViewPage(u"Bare", {}, kSceneRenderingOptions | kSceneShadowInfo | kSceneAxes);
  Scenes().InsertPage(scene);
  model.GetRenderingOptions()->SetRenderMode(3);
  model.GetShadowInfo()->SetLight(44);
  scene->Activate();
  EXPECT_EQ(model.GetRenderingOptions()->GetRenderMode(), 3);
  EXPECT_EQ(model.GetShadowInfo()->GetLight(), 44);
}

TEST_F(SceneActivation, SettingTheShadowBitAgainTakesTheModelsSettings) {
  CViewPage* scene = AddScene("Shadows", {0, -50, 10}, 2, 10);
  // Changed after the scene was recorded, so the scene does not have 33 until its bit is switched
  // on again.
  model.GetShadowInfo()->SetLight(33);
  scene->SetUseShadowInfo(false);
  scene->SetUseShadowInfo(true);
  EXPECT_EQ(scene->GetShadowInfo()->GetLight(), 33);
}

TEST_F(SceneActivation, LayersComeBackToTheStateOfTheScene) {
  ASSERT_NE(model.GetRootComponent(), nullptr);
  CLayerManager& layers = *model.GetRootComponent()->GetLayerManager();
  CLayer* trees = layers.AddLayer(u"Trees");
  CLayer* roads = layers.AddLayer(u"Roads");
  trees->SetHidden(true);
  auto* scene = new CViewPage(u"Without trees", {}, kSceneLayers);
  Scenes().InsertPage(scene);
  scene->UpdateFromView(model, nullptr, nullptr, kSceneLayers, false);
  // The scene lists the layers that are hidden, so roads, visible at this time, is absent.
  EXPECT_THAT(scene->GetLayers(), testing::ElementsAre(trees));

  // Both layers are turned to the opposite of the recorded state. Activation must hide the listed
  // one and also show the unlisted one.
  trees->SetHidden(false);
  roads->SetHidden(true);
  scene->Activate();
  EXPECT_TRUE(trees->IsHidden());
  EXPECT_FALSE(roads->IsHidden());

  // Hiding a layer appends it to the scene's list and showing it takes it out, so the list goes
  // from trees to trees, roads and then to roads.
  EXPECT_TRUE(scene->SetLayerState(roads, true));
  EXPECT_THAT(scene->GetLayers(), testing::ElementsAre(trees, roads));
  EXPECT_TRUE(scene->SetLayerState(trees, false));
  EXPECT_THAT(scene->GetLayers(), testing::ElementsAre(roads));
}

TEST_F(SceneActivation, AViewGivesItsOwnCameraAndOptions) {
  model.GetCamera().SetOrientation({0, -50, 10}, {0, 0, 0}, {0, 0, 1});
  model.GetRenderingOptions()->SetRenderMode(1);
  // The shadow bit is in the scene but not in the mask below, and the layer bit is in the mask but
  // not in the scene, so each half of the condition is tested alone.
  auto* scene = new CViewPage(u"From a view", {}, kSceneCamera | kSceneRenderingOptions | kSceneShadowInfo);
  Scenes().InsertPage(scene);
  const CViewDefinition definition({7, 7, 7}, {0, 0, 0}, {0, 0, 1});
  const EntityPtr<CRenderingOptions> options(new CRenderingOptions);
  options->SetRenderMode(4);
  recording::RecordingView view;
  view.model = &model;
  view.camera = &definition;
  // Mode 4 here against mode 1 in the model tells which of the two the scene took.
  view.rendering_options = options.get();

  // Only the aspects of both the mask and the scene are taken: the shadows are never asked for.
  scene->UpdateFromTavikView(view, kSceneCamera | kSceneRenderingOptions | kSceneLayers, false);
  EXPECT_THAT(scene->GetCamera().GetEye(), PointNear(7, 7, 7));
  ASSERT_NE(scene->GetRenderingOptions(), nullptr);
  EXPECT_EQ(scene->GetRenderingOptions()->GetRenderMode(), 4);
  EXPECT_EQ(scene->GetShadowInfo(), nullptr);
  EXPECT_TRUE(scene->GetLayers().empty());

  // A view without a camera or options of its own gives the model's.
  view.camera = nullptr;
  view.rendering_options = nullptr;
  scene->UpdateFromTavikView(view, kSceneCamera | kSceneRenderingOptions, false);
  EXPECT_THAT(scene->GetCamera().GetEye(), PointNear(0, -50, 10));
  EXPECT_EQ(scene->GetRenderingOptions()->GetRenderMode(), 1);

  // A view without a model gives nothing.
  view.model = nullptr;
  view.camera = &definition;
  // The view offers the eye (7, 7, 7) again, so an update that ignored the missing model would
  // replace the (0, -50, 10) from the step before.
  scene->UpdateFromTavikView(view, kSceneCamera, false);
  EXPECT_THAT(scene->GetCamera().GetEye(), PointNear(0, -50, 10));
}

TEST_F(SceneActivation, CopiedSettingsAreOnlyThoseBothScenesRemember) {
  ASSERT_NE(model.GetRootComponent(), nullptr);
  marker_ = new CPolyline3d;
  marker_->AddPoint(CPoint3d(0, 0, 0));
  marker_->AddPoint(CPoint3d(1, 0, 0));
  model.GetRootComponent()->AddElement(marker_);
  CViewPage* source = AddScene("Morning", {0, -50, 10}, 3, 9);
  auto* photo = new CBackgroundImage;
  source->SetBackgroundImage(photo);
  // These two checks make sure the source has something to give; otherwise the empty layer list of
  // the target would prove nothing.
  ASSERT_TRUE(source->GetHiddenGeometry().Contains(marker_));
  ASSERT_FALSE(source->GetLayers().empty());

  // The source remembers all seven aspects and the target three, so the options and layers must
  // stay behind.
  auto* target = new CViewPage(u"Copy", {}, kSceneCamera | kSceneShadowInfo | kSceneHiddenGeometry);
  Scenes().InsertPage(target);
  target->CopySettingsFrom(*source);
  EXPECT_THAT(target->GetCamera().GetEye(), PointNear(0, -50, 10));
  EXPECT_EQ(target->GetBackgroundImage(), photo);
  // Source and target share one photo object, each holding it once.
  EXPECT_EQ(photo->GetUseCount(), 2);
  ASSERT_NE(target->GetShadowInfo(), nullptr);
  EXPECT_EQ(target->GetShadowInfo()->GetShadowTime().GetHour(), 9);
  EXPECT_TRUE(target->GetHiddenGeometry().Contains(marker_));
  EXPECT_EQ(target->GetRenderingOptions(), nullptr);
  EXPECT_TRUE(target->GetLayers().empty());

  // Copying from itself keeps the hidden geometry.
  target->CopySettingsFrom(*target);
  // A copy that emptied its own set before reading the source would lose the line here, as both
  // are the same set.
  EXPECT_TRUE(target->GetHiddenGeometry().Contains(marker_));

  // The camera comes with the other scene's photo, also with none.
  auto* plain = new CViewPage(u"Plain", {}, kSceneCamera);
  Scenes().InsertPage(plain);
  plain->GetCamera().SetOrientation({5, 5, 5}, {0, 0, 0}, {0, 0, 1});
  target->CopySettingsFrom(*plain);
  EXPECT_THAT(target->GetCamera().GetEye(), PointNear(5, 5, 5));
  EXPECT_EQ(target->GetBackgroundImage(), nullptr);
  EXPECT_EQ(photo->GetUseCount(), 1);
}

/// The styles a scene goes by are those of its model, whatever model is current.
class SceneStyles : public SceneActivation, public testing::WithParamInterface<CurrentWhileUsed> {};

// Runs each SceneStyles test once for every value of kEveryCurrent.
INSTANTIATE_TEST_SUITE_P(Current, SceneStyles, testing::ValuesIn(kEveryCurrent), NameOf);

TEST_P(SceneStyles, ASceneTakesTheWorkingCopyOfItsOwnModelsSelectedStyle) {
  CBxmStyleManager& styles = *model.GetStyleManager();
  auto* scene = new CViewPage(u"Styled", {}, 0);
  Scenes().InsertPage(scene);
  scene->SetUseRenderingOptions(true);
  scene->SetStyle(styles.GetSelectedStyle());
  // The change goes into the working copy and not into the selected style itself, so mode 4 shows
  // that the scene read the working copy.
  styles.GetActiveStyle()->GetStyle().SetItem(style_item::kRenderMode, quillo::XmlVariant(int32_t{4}));
  // Set only after the preparation, so that the call below is the one that runs under the chosen
  // current model.
  const ScopedCurrentWhileUsed current(GetParam(), model);
  scene->ApplyStyleToRenderingOptions();
  EXPECT_EQ(scene->GetRenderingOptions()->GetRenderMode(), 4);
  EXPECT_TRUE(scene->HasStyleManagerSelection());
}

TEST_F(SceneActivation, ASceneTakesItsOwnStyleOrTheWorkingCopyOfTheSelectedOne) {
  CBxmStyleManager& styles = *model.GetStyleManager();
  auto* scene = new CViewPage(u"Styled", {}, 0);
  Scenes().InsertPage(scene);
  scene->SetUseRenderingOptions(true);
  // Used to the end of the test, also after the options' bit goes off, so the scene has to keep
  // the same object throughout.
  CRenderingOptions& options = *scene->GetRenderingOptions();
  auto* sketchy = new CBxmStyle;
  sketchy->GetStyle().SetItem(style_item::kRenderMode, quillo::XmlVariant(int32_t{1}));
  styles.AddStyle(sketchy);
  // This style is added but not selected, so its own items apply and give mode 1. With the
  // selected style below, the working copy gives 4.
  scene->SetStyle(sketchy);
  scene->ApplyStyleToRenderingOptions();
  EXPECT_EQ(options.GetRenderMode(), 1);

  scene->SetStyle(styles.GetSelectedStyle());
  styles.GetActiveStyle()->GetStyle().SetItem(style_item::kRenderMode, quillo::XmlVariant(int32_t{4}));
  scene->ApplyStyleToRenderingOptions();
  EXPECT_EQ(options.GetRenderMode(), 4);
  EXPECT_TRUE(scene->HasStyleManagerSelection());
  scene->MarkStyleModified();
  EXPECT_FALSE(scene->IsStyleUnmodified());
  scene->ClearStyleModified();
  EXPECT_TRUE(scene->IsStyleUnmodified());

  // Without the options' bit the scene neither takes a style nor keeps a mark.
  scene->SetUseRenderingOptions(false);
  // Differs from the 4 of the style still assigned, so a style applied by mistake would be
  // noticed.
  options.SetRenderMode(2);
  scene->ApplyStyleToRenderingOptions();
  EXPECT_EQ(options.GetRenderMode(), 2);
  EXPECT_FALSE(scene->HasStyleManagerSelection());
  scene->MarkStyleModified();
  EXPECT_TRUE(scene->IsStyleUnmodified());
}

// Needs the page list of the model itself, since undo and redo are judged by its count: 1 after
// Undo, 0 after Redo.
TEST_F(SceneActivation, AnErasedSceneThatUndoHoldsOutlivesNothing) {
  ASSERT_NE(model.GetPageList(), nullptr);
  CViewPage* scene = AddScene("Gone", {0, -50, 10}, 2, 12);
  StartOperation();
  // Removed from the list before being erased, and both within one operation, so a single Undo
  // brings the scene back.
  model.GetPageList()->RemovePage(scene);
  scene->Erase();
  CommitOperation();
  Undo();
  EXPECT_EQ(model.GetPageList()->GetCount(), 1);
  Redo();
  EXPECT_EQ(model.GetPageList()->GetCount(), 0);
}

using DisplayOverride = ModelTest;

TEST_F(DisplayOverride, RestoresTheModelsOptions) {
  ASSERT_NE(model.GetRenderingOptions(), nullptr);
  CRenderingOptions& options = *model.GetRenderingOptions();
  options.SetBackgroundColor(CColor(10, 20, 30, 255));
  options.SetDrawSilhouettes(true);
  model.GetShadowInfo()->SetDisplayShadows(true);
  model.GetShadowInfo()->SetDisplayNorth(true);
  {
    // Needs a name: an unnamed temporary would be destroyed at the end of the statement and
    // restore the settings before the checks. The end of the block restores them.
    const RenderingOptionsOverride plain(&model, kOverridePlainEdges | kOverrideNoShadows);
    EXPECT_EQ(options.GetBackgroundColor(), CColor(255, 255, 255, 255));
    EXPECT_FALSE(options.GetDrawSilhouettes());
    // Nothing in this test switches the axes on, so the check after the block relies on a fresh
    // model showing them.
    EXPECT_FALSE(options.GetDisplayTavikAxes());
    EXPECT_FALSE(model.GetShadowInfo()->GetDisplayShadows());
    EXPECT_FALSE(model.GetShadowInfo()->GetDisplayNorth());
  }
  EXPECT_EQ(options.GetBackgroundColor(), CColor(10, 20, 30, 255));
  EXPECT_TRUE(options.GetDrawSilhouettes());
  EXPECT_TRUE(options.GetDisplayTavikAxes());
  EXPECT_TRUE(model.GetShadowInfo()->GetDisplayShadows());
  EXPECT_TRUE(model.GetShadowInfo()->GetDisplayNorth());
}

}  // namespace
