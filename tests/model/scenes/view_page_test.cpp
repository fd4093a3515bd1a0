/*
 * Checks how a scene keeps its camera, rendering options, shadows, axes, photo and style through
 * use flags, copies, swaps and saved records. The fixture owns one scene that uses only a camera;
 * Store writes it for a chosen save version, and Load reads it back under the class versions of
 * that save version. Tests of records that such a scene would not write build the bytes by hand
 * with WriteSceneListing and read them with LoadScene, which lets other objects be read first. The
 * remaining tests clone, swap or erase things and look at which pointers, counts and flags are
 * left.
 */
#include "model/scenes/view_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/components/component.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_recording.h"
#include "model/materials/background_image.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/view_definition.h"
#include "model/topology/polyline3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/stray_layer.h"
#include "tests/support/recording_view.h"

namespace {

using quillo::mfc::CArchive;
using quillo::mfc::ScopedSaveVersion;
using quillo::utils::CLocalTime;

// The flags expected of a loaded scene once rendering options and shadow info have joined the
// camera it starts with.
constexpr int32_t kCameraOptionsShadows = kSceneCamera | kSceneRenderingOptions | kSceneShadowInfo;

// Member order matters: the recording switch is built first and destroyed last, so it covers the
// scene's whole life, and the owner is initialised from the address of the scene made just above
// it.
class ViewPage : public testing::Test {
 protected:
  ViewPage() {
    scene.GetCamera().SetOrientation({0, -20, 5}, {0, 0, 0}, {0, 0, 1});
    scene.SetTransitionTime(2.5);
    scene.SetDelayTime(4);
  }

  Bytes Store(int32_t version) {
    // Has to stay in scope while the archive is written, since the save version holds only for the
    // life of this object.
    const ScopedSaveVersion save_version(version);
    return StoreToBytes([&](CArchive& archive) { archive.WriteObject(&scene); });
  }

  /// Reads a scene back as a file of that version's class versions would.
  static EntityPtr<CViewPage> Load(const Bytes& bytes, int32_t save_version) {
    auto map = std::make_unique<quillo::mfc::CVersionMap>();
    for (const CRuntimeClass* runtime_class :
         {&CEntity::kClass, &CDrawingElement::kClass, &CTavikCS::kClass, &CBrixelonPage::kClass, &CViewPage::kClass,
          &CCamera::kClass, &CRenderingOptions::kClass, &CShadowInfo::kClass}) {
      // Classes that the save version does not know are passed over, so the map lists just the
      // classes a file of that age could name.
      const auto& versions = quillo::mfc::GetVersionMap(save_version);
      if (versions.Contains(runtime_class)) map->Add(runtime_class, versions.GetVersion(runtime_class));
    }
    // Must outlive the read below, which takes its class versions from the active map.
    const quillo::mfc::ScopedVersionMap active(std::move(map));
    // Stays null if the read fails before it returns an object, which is why callers assert on the
    // pointer before using it.
    CViewPage* loaded = nullptr;
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded = archive.ReadObject<CViewPage>(); }), 0u);
    return EntityPtr<CViewPage>(loaded);
  }

  ScopedUndoRecording recording_{false};
  CViewPage& scene = *new CViewPage(u"Scene 1", u"", kSceneCamera);
  EntityPtr<CViewPage> owner_{&scene};
};

TEST_F(ViewPage, StartsWithOnlyWhatItsFlagsName) {
  EXPECT_EQ(scene.GetRenderingOptions(), nullptr);
  EXPECT_EQ(scene.GetShadowInfo(), nullptr);
  EXPECT_TRUE(scene.IsInSlideshow());
  EXPECT_TRUE(scene.ListensToModel());
  EXPECT_EQ(scene.GetTabName(), u"Scene 1");
  // Tab name and tooltip both come out as the scene's name.
  EXPECT_EQ(scene.GetTabTooltip(), u"Scene 1");
}

TEST_F(ViewPage, NewAspectObjectsOfASceneWithoutAModelKeepTheirDefaults) {
  scene.SetUseRenderingOptions(true);
  ASSERT_NE(scene.GetRenderingOptions(), nullptr);
  EXPECT_EQ(scene.GetRenderingOptions()->GetRenderMode(), 2);
  scene.GetRenderingOptions()->SetRenderMode(4);
  // Clearing the flag keeps the object. Were it dropped, turning the flag on again would make new
  // options with the default mode 2 instead of the 4 set here.
  scene.SetUseRenderingOptions(false);
  scene.SetUseRenderingOptions(true);
  EXPECT_EQ(scene.GetRenderingOptions()->GetRenderMode(), 4) << "the scene's own options stay";
  scene.SetUseShadowInfo(true);
  scene.GetShadowInfo()->SetLight(10);
  scene.SetUseShadowInfo(false);
  // The light is read while shadows are switched off, so the object has to survive without its
  // flag.
  EXPECT_EQ(scene.GetShadowInfo()->GetLight(), 10);
}

TEST_F(ViewPage, CopiesAndSwapsCarryTheTimingAndFlags) {
  scene.SetUseShadowInfo(true);
  scene.SetInSlideshow(false);
  scene.SetBackgroundImageFlag(false);
  // Everything the swap should bring back is set before this copy is taken, and then changed on
  // the scene to a different value, so a member that Swap leaves out shows up below.
  const std::unique_ptr<CEntity> snapshot = scene.Clone();
  auto& copy = static_cast<CViewPage&>(*snapshot);
  EXPECT_FALSE(copy.ListensToModel());
  // The copy needs shadow info of its own; a shared object would let later edits of the scene
  // alter the snapshot.
  EXPECT_NE(copy.GetShadowInfo(), scene.GetShadowInfo());
  EXPECT_EQ(copy.GetOwnTransitionTime(), 2.5);

  scene.SetName(u"Renamed");
  scene.SetTransitionTime(9);
  scene.SetInSlideshow(true);
  scene.SetBackgroundImageFlag(true);
  scene.Swap(copy);
  EXPECT_EQ(scene.GetName(), u"Scene 1");
  EXPECT_EQ(scene.GetOwnTransitionTime(), 2.5);
  EXPECT_FALSE(scene.IsInSlideshow());
  EXPECT_FALSE(scene.GetBackgroundImageFlag());
  // A swap goes both ways: the snapshot now holds the 9, so swapping once more would redo the
  // change.
  EXPECT_EQ(copy.GetOwnTransitionTime(), 9);
}

TEST_F(ViewPage, RecordRoundTripsEveryAspectItHolds) {
  scene.SetUseRenderingOptions(true);
  scene.SetUseShadowInfo(true);
  scene.GetRenderingOptions()->SetEdgeType(1);
  scene.GetShadowInfo()->SetShadowTime(CLocalTime::FromUTC(2022, 2, 2, 10, 0, 0));
  scene.GetShadowInfo()->SetDisplayShadows(true);
  scene.SetDescription(u"from the south");
  const EntityPtr<CViewPage> loaded = Load(Store(16000), 16000);
  ASSERT_NE(loaded, nullptr);
  // The flags are compared as a whole, so an aspect that is lost and one that is added both fail
  // here.
  EXPECT_EQ(loaded->GetUseFlags(), kCameraOptionsShadows);
  EXPECT_TRUE(loaded->GetCamera().IsEqual(scene.GetCamera()));
  EXPECT_EQ(loaded->GetRenderingOptions()->GetEdgeType(), 1);
  // Compared with the scene's own value rather than with the literal date, so the test does not
  // depend on how the time is kept.
  EXPECT_EQ(loaded->GetShadowInfo()->GetShadowTime(), scene.GetShadowInfo()->GetShadowTime());
  EXPECT_TRUE(loaded->GetShadowInfo()->GetDisplayShadows());
  EXPECT_EQ(loaded->GetOwnTransitionTime(), 2.5);
  EXPECT_EQ(loaded->GetOwnDelayTime(), 4);
  EXPECT_EQ(loaded->GetDescription(), u"from the south");
}

TEST_F(ViewPage, EveryVersionReadsWhatItWrote) {
  scene.SetUseRenderingOptions(true);
  scene.SetUseShadowInfo(true);
  scene.SetUseAxes(true);
  scene.SetInSlideshow(false);
  scene.GetShadowInfo()->SetLight(61);
  // One scene is written in every save version and read back with matching class versions, so
  // writer and reader have to agree on the layout for each; the trace names the version that
  // fails.
  for (const int32_t version : quillo::mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const EntityPtr<CViewPage> loaded = Load(Store(version), version);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetUseFlags(), kCameraOptionsShadows | kSceneAxes);
    EXPECT_THAT(loaded->GetCamera().GetEye(), PointNear(0, -20, 5, 1e-9));
    EXPECT_EQ(loaded->GetShadowInfo()->GetLight(), 61);
    EXPECT_FALSE(loaded->IsInSlideshow());
    // Records before version 4000 have no place for the times, and a scene read from one reports
    // -1 rather than the 2.5 set by the fixture.
    EXPECT_EQ(loaded->GetOwnTransitionTime(), version >= 4000 ? 2.5 : -1);
  }
}

TEST_F(ViewPage, AbsentObjectsClearTheirBitsOnSaving) {
  // Sets the bits without making the objects, unlike SetUseRenderingOptions and SetUseShadowInfo.
  // Saving drops a bit that has no object behind it, so of the three only the camera's comes back.
  scene.SetUseFlags(kSceneRenderingOptions | kSceneShadowInfo, true);
  const EntityPtr<CViewPage> loaded = Load(Store(16000), 16000);
  EXPECT_EQ(loaded->GetUseFlags(), kSceneCamera);
}

TEST_F(ViewPage, Version3000HoldsTheCameraInlineAndNoTimes) {
  const EntityPtr<CViewPage> loaded = Load(Store(3000), 3000);
  ASSERT_NE(loaded, nullptr);
  // The eye has to survive although this version writes the camera as part of the scene's own
  // record.
  EXPECT_THAT(loaded->GetCamera().GetEye(), PointNear(0, -20, 5));
  EXPECT_EQ(loaded->GetOwnTransitionTime(), -1);
  EXPECT_EQ(loaded->GetOwnDelayTime(), -1);
}

TEST_F(ViewPage, Version9RecordSetsTheWatermarkDisplayOfItsOptions) {
  scene.SetUseRenderingOptions(true);
  // The value is lost on purpose: the scene has false, the file gets 1, and the loaded options say
  // true.
  scene.GetRenderingOptions()->SetDisplayWatermarks(false);
  const EntityPtr<CViewPage> loaded = Load(Store(5000), 5000);
  EXPECT_TRUE(loaded->GetRenderingOptions()->GetDisplayWatermarks()) << "version 5000 files store the flag as 1";
}

/// The record of a scene whose aspect `aspect` lists the entity.
void WriteSceneListing(CArchive& archive, int32_t aspect, const CEntity* entity) {
  // Writes the fields one by one in the order in which Serialize reads them, so a change to the
  // current layout has to be repeated here. No object header comes first, which is why the reader
  // calls Serialize directly.
  archive.WriteObject(nullptr);
  archive << quillo_ustring(u"Listing") << quillo_ustring();
  // The second number counts the entities that follow. The explicit type fixes how many bytes are
  // written.
  archive << aspect << int32_t{1};
  archive.WriteObject(entity);
  archive << true << -1.0 << -1.0;
  archive.WriteObject(nullptr);
  archive << true << false;
}

/// Reads what `before` reads, then a scene's record.
EntityPtr<CViewPage> LoadScene(const Bytes& bytes, const std::function<void(CArchive&)>& before) {
  CViewPage* loaded = nullptr;
  EXPECT_EQ(LoadFromBytes(bytes,
                          [&](CArchive& archive) {
                            // Objects read here are already known to the archive when the scene's
                            // list refers to them.
                            before(archive);
                            // Assigned before Serialize runs, so the returned pointer owns the
                            // scene even if its read stops halfway.
                            loaded = new CViewPage;
                            loaded->Serialize(archive);
                          }),
            0u);
  return EntityPtr<CViewPage>(loaded);
}

/// The record of a scene that hides the line, written after the line itself when `line_first`.
Bytes SceneHiding(CPolyline3d* line, bool line_first) {
  return StoreToBytes([&](CArchive& archive) {
    // An archive writes an object in full once and then refers back to it, so with the line first
    // the list holds only a reference, and without it the list holds the line itself.
    if (line_first) archive.WriteObject(line);
    WriteSceneListing(archive, kSceneHiddenGeometry, line);
  });
}

TEST_F(ViewPage, ErasedHiddenElementsAreForgottenWithoutUndo) {
  auto* line = new CPolyline3d;
  const Bytes bytes = SceneHiding(line, /*line_first=*/true);
  // The bytes are complete by now; the line met from here on is a new one made by the read.
  delete line;
  const EntityPtr<CComponent> holder(new CComponent);
  CPolyline3d* hidden = nullptr;
  const EntityPtr<CViewPage> loaded = LoadScene(bytes, [&](CArchive& archive) {
    hidden = archive.ReadObject<CPolyline3d>();
    // The line gets an owner before the scene's record is read. Without one the scene would not
    // keep it, as the next test shows.
    holder->AddElement(hidden);
  });
  ASSERT_EQ(loaded->GetHiddenGeometry().GetCount(), 1);
  // Undo recording is off in this fixture, so the erased line cannot come back and the scene must
  // let go of its pointer at once.
  ASSERT_TRUE(holder->EraseElement(hidden));
  EXPECT_EQ(loaded->GetHiddenGeometry().GetCount(), 0);
}

// Scenes come after the components in a file, so an element that only a scene names belongs to nobody: it is not
// kept, and the archive frees it.
TEST_F(ViewPage, AnElementThatNoComponentHoldsIsNotHidden) {
  auto* line = new CPolyline3d;
  const Bytes bytes = SceneHiding(line, /*line_first=*/false);
  delete line;
  // Nothing is read ahead of the scene, so the line comes out of the list with no component to
  // hold it.
  const EntityPtr<CViewPage> loaded = LoadScene(bytes, [](CArchive&) {});
  EXPECT_EQ(loaded->GetHiddenGeometry().GetCount(), 0);
}

// The exchange of undo can leave a manager with a current layer that it does not list; read back, a listed layer of
// its name takes its place, in the scene's list of layers too.
TEST_F(ViewPage, AStrayCurrentLayerIsListedAsTheLayerThatReplacedIt) {
  const Bytes bytes = StoreManagerWithStrayCurrentLayer(
      [](CArchive& archive, CLayer* stray) { WriteSceneListing(archive, kSceneLayers, stray); });
  // The manager has to be read before the scene, as it decides which listed layer stands in for
  // the stray one.
  EntityPtr<CLayerManager> manager(new CLayerManager);
  const EntityPtr<CViewPage> loaded = LoadScene(bytes, [&](CArchive& archive) { manager->Serialize(archive); });
  ASSERT_EQ(manager->GetCount(), 2);
  // The scene must name the very object that the manager lists, not an equal layer of its own.
  EXPECT_THAT(loaded->GetLayers(), testing::ElementsAre(manager->GetAt(1)));
}

TEST_F(ViewPage, UndoingARenameKeepsTheScenePhoto) {
  auto photo = std::make_unique<quillo::imageutils::ImageRep>();
  photo->Create(4, 2, quillo::imageutils::PixelType::kRGBA);
  scene.SetSceneImage(std::move(photo));
  const std::unique_ptr<CEntity> snapshot = scene.Clone();
  scene.SetName(u"Renamed");
  // The swap puts the old name back but must not cost the scene its photo; the width of 4 shows
  // that it is the same picture.
  scene.Swap(*snapshot);
  ASSERT_NE(scene.GetSceneImage(), nullptr);
  EXPECT_EQ(scene.GetSceneImage()->GetWidth(), 4);
  EXPECT_EQ(scene.GetName(), u"Scene 1");
}

TEST_F(ViewPage, TheScenePhotoIsKeptAsAPngOfDefaultCompression) {
  auto photo = std::make_unique<quillo::imageutils::ImageRep>();
  photo->Create(48, 32, quillo::imageutils::PixelType::kRGBA);
  const auto color = [](int32_t x, int32_t y) {
    // Products above 255 wrap to a byte, so neighbouring pixels differ and each channel varies,
    // alpha included. At (47, 31) the colour is (235, 217, 177, 208), the third from 47 * 31 =
    // 1457 modulo 256.
    return CColor(static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7), static_cast<uint8_t>(x * y),
                  static_cast<uint8_t>(255 - x));
  };
  for (int32_t x = 0; x < 48; ++x) {
    for (int32_t y = 0; y < 32; ++y) photo->SetPixelColor(x, y, color(x, y));
  }
  // Encoded before the photo is moved into the scene, after which the local pointer is empty.
  quillo::imageutils::EncodedImage expected;
  ASSERT_TRUE(
      expected.SetFromImageRep(*photo, quillo::imageutils::ImageType::kPng, quillo::imageutils::kDefaultPngLevel));
  scene.SetSceneImage(std::move(photo));
  const Bytes record = Store(16000);
  // The photo ends the record: its encoded bytes after their count.
  const Bytes tail(record.end() - static_cast<std::ptrdiff_t>(expected.GetLength()), record.end());
  // Comparing bytes rather than pixels also pins the compression level; another level would decode
  // to the same picture.
  EXPECT_EQ(tail, Bytes(expected.GetBytes(), expected.GetBytes() + expected.GetLength()));
  const EntityPtr<CViewPage> loaded = Load(record, 16000);
  ASSERT_NE(loaded->GetSceneImage(), nullptr);
  EXPECT_EQ(loaded->GetSceneImage()->GetPixelColor(47, 31), color(47, 31));
}

TEST_F(ViewPage, ACutShortListOfSectionPlanesEndsTheRead) {
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    // The count promises a million planes and the record ends right there. The read has to stop
    // with an end-of-file error at the first one it cannot get.
    archive << quillo_ustring(u"Planes") << quillo_ustring() << int32_t{kSceneSectionPlanes} << int32_t{1000000};
  });
  // The temporary pointer owns the scene, so it is freed when the read throws.
  EXPECT_EQ(LoadFailure(bytes, [](CArchive& archive) { EntityPtr<CViewPage>(new CViewPage)->Serialize(archive); }),
            quillo::mfc::ArchiveCause::kEndOfFile);
}

TEST_F(ViewPage, APhotoKeepsTheCameraAndOneUse) {
  auto* photo = new CBackgroundImage;
  photo->AddUse();  // its manager's
  scene.SetBackgroundImage(photo);
  // One use is the manager's and one the scene's.
  EXPECT_EQ(photo->GetUseCount(), 2);
  // Both ways of switching the camera off are tried, and neither may work while a photo is set.
  scene.SetUseCamera(false);
  scene.SetUseFlags(kSceneCamera, false);
  EXPECT_TRUE(scene.Uses(kSceneCamera)) << "the photo needs the camera";
  const std::unique_ptr<CEntity> snapshot = scene.Clone();
  // The snapshot points at the same photo without counting as a user, so a stored undo state does
  // not make the photo look used.
  EXPECT_EQ(static_cast<CViewPage&>(*snapshot).GetBackgroundImage(), photo);
  EXPECT_EQ(photo->GetUseCount(), 2) << "a snapshot holds no use";
  scene.SetName(u"Renamed");
  scene.Swap(*snapshot);
  EXPECT_EQ(scene.GetBackgroundImage(), photo);
  scene.SetBackgroundImage(nullptr);
  // Taking the photo off gives back the scene's single use. A swap that counted would have left a
  // different number.
  EXPECT_EQ(photo->GetUseCount(), 1);
  photo->Erase();
  // Since the snapshot holds no use, the photo can be erased while the snapshot still names it;
  // its pointer has to be cleared rather than left dangling.
  EXPECT_EQ(static_cast<CViewPage&>(*snapshot).GetBackgroundImage(), nullptr);
}

TEST_F(ViewPage, WithoutAStyleThereAreNoStyleWatermarks) {
  // Filled beforehand, so that a call which returns early without emptying the list is caught.
  std::vector<CWatermark*> watermarks(3, nullptr);
  scene.GetStyleWatermarks(watermarks);
  EXPECT_TRUE(watermarks.empty());
}

TEST_F(ViewPage, AnErasedStyleIsForgotten) {
  auto* style = new CBxmStyle;
  scene.SetStyle(style);
  EXPECT_EQ(scene.GetStyle(), style);
  // The scene does not keep the style alive, so it has to hear of the erasure and drop its
  // pointer.
  style->Erase();
  EXPECT_EQ(scene.GetStyle(), nullptr);
}

TEST_F(ViewPage, AStyleHeldThroughAModelResetIsStillForgotten) {
  auto* style = new CBxmStyle;
  scene.SetStyle(style);
  // The reset must not end the scene's watch on its style; otherwise the erasure below would leave
  // a dangling pointer.
  scene.OnModelEvent(nullptr);
  style->Erase();
  EXPECT_EQ(scene.GetStyle(), nullptr);
}

TEST_F(ViewPage, CopiedOptionsBringTheirStyle) {
  auto* style = new CBxmStyle;
  const EntityPtr<CBxmStyle> style_owner(style);
  CViewPage& other = *new CViewPage(u"Other", u"", 0);
  const EntityPtr<CViewPage> other_owner(&other);
  other.SetUseRenderingOptions(true);
  other.GetRenderingOptions()->SetRenderMode(3);
  other.SetStyle(style);
  // The receiving scene uses rendering options too, so there is an object for the other scene's
  // settings to go into.
  scene.SetUseRenderingOptions(true);
  scene.CopySettingsFrom(other);
  EXPECT_EQ(scene.GetRenderingOptions()->GetRenderMode(), 3);
  EXPECT_EQ(scene.GetStyle(), style);
}

TEST_F(ViewPage, OnlyARememberedCameraMovesWithTheModel) {
  const CTransformation shift = CTransformation::Translation({1, 0, 0});
  scene.ApplyTransform(shift);
  EXPECT_THAT(scene.GetCamera().GetEye(), PointNear(1, -20, 5));
  EXPECT_THAT(scene.GetCamera().GetTarget(), PointNear(1, 0, 0));
  scene.SetUseCamera(false);
  scene.ApplyTransform(shift);
  // The second shift would have put the eye at x = 2; it stays at 1 because the scene no longer
  // uses its camera.
  EXPECT_THAT(scene.GetCamera().GetEye(), PointNear(1, -20, 5));
}

TEST_F(ViewPage, AnOffsetPhotoGivesTheViewsCameraA2DViewThatFitsIt) {
  auto* photo = new CBackgroundImage;
  photo->AddUse();  // its manager's
  photo->SetCentreOffset(0.5, -0.25);
  scene.SetBackgroundImage(photo);
  // As a loaded photo scene has it.
  scene.GetCamera().Set2DView(true, 1, 0, 0);
  CViewDefinition definition;
  definition.SetViewportAndFieldOfView(30, 200, 100);
  recording::RecordingView view;
  view.camera = &definition;
  double scale = 0;
  double x = 0;
  double y = 0;
  // Gives the expected numbers for an aspect of 2, that of the 200 x 100 viewport, so the test
  // checks that the view's aspect is passed on and not the formula itself.
  photo->ComputeCameraOffset(2, scale, x, y);

  CCamera out;
  scene.GetCameraForView(out, &view);
  EXPECT_TRUE(out.Is2DView());
  EXPECT_DOUBLE_EQ(out.Get2DScale(), scale);
  EXPECT_DOUBLE_EQ(out.Get2DCenterX(), x);
  EXPECT_DOUBLE_EQ(out.Get2DCenterY(), y);
  // Only the 2-D part is replaced; the eye is still the scene's.
  EXPECT_THAT(out.GetEye(), PointNear(0, -20, 5));

  // No view, a view without a camera, an offset too small to count, a 2-D view of the camera's own and none: the
  // scene's camera as it is.
  const auto unchanged = [&](ITavikView* given) {
    scene.GetCameraForView(out, given);
    return out.Is2DView() == scene.GetCamera().Is2DView() && out.Get2DScale() == scene.GetCamera().Get2DScale() &&
           out.Get2DCenterX() == scene.GetCamera().Get2DCenterX();
  };
  EXPECT_TRUE(unchanged(nullptr));
  view.camera = nullptr;
  EXPECT_TRUE(unchanged(&view));
  view.camera = &definition;
  // Small but not zero, so the comparison must use a tolerance rather than test for exactly 0.
  photo->SetCentreOffset(0.0005, 0);
  EXPECT_TRUE(unchanged(&view));
  photo->SetCentreOffset(0.5, -0.25);
  scene.GetCamera().Set2DView(true, 3, 0, 0);
  EXPECT_TRUE(unchanged(&view));
  scene.GetCamera().Set2DView(false, 1, 0, 0);
  EXPECT_TRUE(unchanged(&view));

  // The scene lets go of the photo before it is erased.
  scene.SetBackgroundImage(nullptr);
  photo->Erase();
}

TEST_F(ViewPage, AxesTravelInlineWithTheirDisplayFlag) {
  scene.SetUseRenderingOptions(true);
  scene.SetUseAxes(true);
  ASSERT_NE(scene.GetAxes(), nullptr);
  EXPECT_EQ(scene.GetAxes()->GetParent(), &scene);
  scene.GetAxes()->SetOrigin({1, 2, 3});
  scene.GetRenderingOptions()->SetDisplayTavikAxes(false);
  const std::unique_ptr<CEntity> copy = scene.Clone();
  // Axes point back at the scene that holds them. A copy that kept the old parent would refer to
  // the original scene, so cloning and loading both have to set it anew.
  EXPECT_EQ(static_cast<CViewPage&>(*copy).GetAxes()->GetParent(), copy.get());
  const EntityPtr<CViewPage> loaded = Load(Store(16000), 16000);
  ASSERT_NE(loaded->GetAxes(), nullptr);
  EXPECT_THAT(loaded->GetAxes()->GetOrigin(), PointNear(1, 2, 3));
  EXPECT_EQ(loaded->GetAxes()->GetParent(), loaded.get());
  // The flag lives in the rendering options, not in the axes, which is why the scene is given
  // both.
  EXPECT_FALSE(loaded->GetRenderingOptions()->GetDisplayTavikAxes());
}

}  // namespace
