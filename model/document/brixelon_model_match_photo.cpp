// Making a scene from a photo to match the model to.

#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_page.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/local_time.h"

namespace {

/// The scene takes its camera and its hidden layers from the model.
constexpr int32_t kPhotoSceneFlags = 0x01 | 0x20;
/// What the application that edits photo matches records for a photo made here.
constexpr int32_t kPhotoSceneKind = 1;
/// The first number that a photo scene's name takes when the plain name is in use.
constexpr int32_t kFirstNameNumber = 2;

// The number is put after the base each time, not after the last try: if "Yard" and "Yard#2" are
// taken, the result is "Yard#3".
quillo_ustring FreeSceneName(const CPageList& scenes, const quillo_ustring& base) {
  quillo_ustring name = base;
  for (int32_t number = kFirstNameNumber; scenes.FindByName(name); ++number) {
    name = utils::Format(u"%s#%d", base, number);
  }
  return name;
}

CBackgroundImage* NewPhoto(const quillo_ustring& path, CDib* image, int32_t mode) {
  auto* photo = new CBackgroundImage;
  photo->SetImage(path, image, mode);
  photo->SetKind(kPhotoSceneKind);
  const CLocalTime file_time(utils::GetFileModificationTime(path));
  // Both times start out as the file's modification time, not the current time.
  photo->GetSource().SetFileTime(file_time);
  photo->GetSource().SetLastSeenTime(file_time);
  photo->SetDepthValue(0);
  photo->SetOpacity(1.0);
  return photo;
}

void ShowThePhotoAlone(CRenderingOptions& options) {
  options.SetDisplayTavikAxes(true);
  options.SetDrawGround(false);
  options.SetDrawHorizon(false);
  options.SetDisplayFog(false);
}

// Takes the eye, target, up vector and field of view from the given camera; the near and far
// distances, projection kind and orthographic height stay the scene's own.
void AimLike(CCamera& camera, const CCamera& given) {
  camera.Set(given.GetEye(), given.GetTarget(), given.GetUp(), camera.GetNearDistance(), camera.GetFarDistance(),
             camera.IsPerspective(), given.GetFieldOfView(), camera.GetOrthoHeight());
}

}  // namespace

CViewPage* CBrixelonModel::AddMatchPhotoScene(const quillo_ustring& image_path, const CCamera* camera,
                                              const quillo_ustring& name) {
  const CUndoRecordingGuard unrecorded;
  // The checks for the list, the file and the image come before the scene is built, so a null
  // result leaves the scene list as it was.
  if (!page_list_ || !utils::IsFile(image_path)) return nullptr;
  const utils::RefPtr<CDib> image = LoadDib(image_path, /*share=*/true);
  if (!image) return nullptr;
  CBackgroundImage* photo = NewPhoto(image_path, image.get(), match_photo_mode_);

  // With no name given, "yard.jpg" yields "yard".
  const quillo_ustring base = name.IsEmpty() ? utils::GetFileName(image_path, /*with_extension=*/false) : name;
  auto* scene = new CViewPage(FreeSceneName(*page_list_, base), {}, kPhotoSceneFlags);
  scene->UpdateFromView(*this, nullptr, nullptr, kPhotoSceneFlags, /*evaluate_overrides=*/false);
  scene->SetCameraFromPhoto(true);
  scene->SetBackgroundImage(photo);
  scene->SetBackgroundImageFlag(false);
  // This changes the model's own rendering options, not a copy kept for the scene.
  if (rendering_options_) ShowThePhotoAlone(*rendering_options_);

  CCamera& scene_camera = scene->GetCamera();
  // Without a given camera, the scene keeps the one that UpdateFromView set up.
  if (camera) AimLike(scene_camera, *camera);
  scene_camera.SetImageAspectRatio(photo->GetAspectRatio());
  // AimLike keeps the scene's projection kind, so perspective has to be set after it.
  scene_camera.SetPerspective(true);
  scene_camera.Set2DView(true, 1.0, 0, 0);

  // The scene goes in only once it is named and filled, so the search for a free name cannot meet
  // the scene itself.
  page_list_->InsertPage(scene);
  page_list_->SetSelectedPage(scene);
  return scene;
}
