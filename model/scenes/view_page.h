#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/components/tavik_cs.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/ordered_set.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/camera.h"
#include "model/scenes/lazy_mutex.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

class CBackgroundImage;
class CWatermark;
class CBxmStyle;
class CShadowInfo;

/// Posted with a pointer to the integer 0 before an activated scene replaces the model's rendering options, and to
/// 1 after.
inline constexpr char kPageActivationNotification[] = "Page Activation Notification";
/// Posted with a PageFrame while a transition runs.
inline constexpr char kPageFrameNotification[] = "PageFrameNotification";

struct PageFrame {
  CBrixelonPage* left;
  CBrixelonPage* entered;
  double progress;
};

/// The aspects of a model that a scene can remember.
enum SceneAspect : int32_t {
  kSceneCamera = 0x01,
  kSceneRenderingOptions = 0x02,  ///< with the style they came from
  kSceneShadowInfo = 0x04,
  kSceneAxes = 0x08,
  kSceneHiddenGeometry = 0x10,
  kSceneLayers = 0x20,
  kSceneSectionPlanes = 0x40,
};

/// A scene: the aspects of the model that its use flags name, each kept as it was when the scene was updated, and
/// given back to the model on activation; with the timing of the slideshow. Objects for the aspects are made when an
/// aspect is first used and kept when it is switched off. The scene forgets the elements, layers and section planes
/// that it lists as soon as they are erased.
class CViewPage : public CBrixelonPage {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CViewPage(int32_t use_flags = 0);
  CViewPage(const quillo_ustring& name, const quillo_ustring& description, int32_t use_flags);
  /// A copy for undo, with a copy of the scene image and the same photo, of which it holds no use; it listens to no
  /// model.
  CViewPage(const CViewPage& other);
  /// Releases the owned objects under the scene's lock; a use of the photo ends only with Erase().
  ~CViewPage() override;

  /// Releases the owned objects and the use of the photo.
  void Erase() override;
  /// Transforms the camera that the scene remembers.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CViewPage>(*this); }
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kViewPage; }

  /// Gives the remembered aspects to the model: camera with the photo, rendering options, shadows, section planes,
  /// hidden geometry and layers, in that order; then announces the activation. An aspect without its object is left
  /// alone. The camera is fitted to the view's picture when a view is given.
  using CBrixelonPage::Activate;
  void Activate(ITavikView* view) override;
  /// A scene transition from the given scene, over the effective transition time; none unless CanTransition().
  AnimationPtr CreateTransition(ITavikView* view, CBrixelonPage* from) override;
  bool IsInSlideshow() const override { return in_slideshow_; }
  bool ListensToModel() const override { return listens_; }
  void OnModelEvent(CBrixelonModel* model) override;
  /// "(name)" for a scene outside the slideshow.
  quillo_ustring GetTabName() override;

  // The aspects

  int32_t GetUseFlags() const { return use_flags_; }
  bool Uses(int32_t aspect) const { return (use_flags_ & aspect) != 0; }
  void SetUseCamera(bool use);
  /// Setting makes the options when there are none; existing ones stay as they are.
  void SetUseRenderingOptions(bool use);
  /// Setting makes the shadow settings when there are none, and takes the model's into them.
  void SetUseShadowInfo(bool use);
  /// Setting makes the axes when there are none, and takes the model's into them.
  void SetUseAxes(bool use);
  /// Clearing these empties what they list.
  void SetUseHiddenGeometry(bool use);
  void SetUseHiddenLayers(bool use);
  void SetUseSectionPlanes(bool use);
  /// Sets or clears every bit of the mask, recording the change even when nothing changes.
  void SetUseFlags(int32_t mask, bool use);

  CCamera& GetCamera() { return camera_; }
  const CCamera& GetCamera() const { return camera_; }
  /// Null while the aspect was never used.
  CRenderingOptions* GetRenderingOptions() const { return rendering_options_.get(); }
  CShadowInfo* GetShadowInfo() const { return shadow_info_.get(); }
  /// Parented to the scene.
  CTavikCS* GetAxes() const { return axes_.get(); }
  /// The style that the rendering options came from; null for none, and once it is erased.
  CBxmStyle* GetStyle() const { return style_; }
  void SetStyle(CBxmStyle* style);
  const OrderedSet<CDrawingElement*>& GetHiddenGeometry() const { return hidden_geometry_; }
  /// The layers whose visibility in this scene differs from their own.
  const std::vector<CLayer*>& GetLayers() const { return layers_; }
  void AddLayer(CLayer* layer);
  void RemoveLayer(CLayer* layer);
  void ClearLayers();
  const std::vector<CSectionPlane*>& GetSectionPlanes() const { return section_planes_; }
  /// The state the layer is to have in this scene. False unless the scene remembers layers and the layer is given: a
  /// layer is listed while that state differs from its default.
  bool SetLayerState(CLayer* layer, bool hidden);

  // Timing and the slideshow

  void SetInSlideshow(bool in_slideshow) { in_slideshow_ = in_slideshow; }
  /// Negative times stand for those of the page and slideshow options.
  double GetOwnTransitionTime() const { return transition_time_; }
  double GetOwnDelayTime() const { return delay_time_; }
  void SetTransitionTime(double seconds) { transition_time_ = seconds; }
  void SetDelayTime(double seconds) { delay_time_ = seconds; }
  double GetTransitionTime() const;
  /// Also for a null scene.
  static double GetDelayTime(const CViewPage* scene);
  double GetDelayTime() const { return GetDelayTime(this); }
  /// Whether moving into this scene is animated.
  virtual bool CanTransition() const;

  // Pictures

  /// The photo that the camera is matched to; held through its use count. May be null.
  CBackgroundImage* GetBackgroundImage() const { return background_image_; }
  void SetBackgroundImage(CBackgroundImage* image);
  bool GetBackgroundImageFlag() const { return background_flag_; }
  void SetBackgroundImageFlag(bool flag) { background_flag_ = flag; }
  /// Whether the camera was matched to the photo when the scene was made from it. Kept while the scene lives; the
  /// file holds no place for it.
  bool IsCameraFromPhoto() const { return camera_from_photo_; }
  void SetCameraFromPhoto(bool from_photo) { camera_from_photo_ = from_photo; }
  /// May be null.
  const quillo::imageutils::ImageRep* GetSceneImage() const { return scene_image_.get(); }
  void SetSceneImage(std::unique_ptr<quillo::imageutils::ImageRep> image);

  // From the model or a view

  /// Takes the aspects in both the mask and the use flags from the model, or from the camera and options given.
  void UpdateFromView(CBrixelonModel& model, const CCamera* camera, const CRenderingOptions* options, int32_t mask,
                      bool evaluate_overrides);
  /// The same with the model, camera and rendering options of the view.
  void UpdateFromTavikView(ITavikView& view, int32_t mask, bool evaluate_overrides);
  /// Each aspect that both scenes remember.
  void CopySettingsFrom(const CViewPage& other);
  /// The scene's camera, panned and zoomed for the view to match the offset of the scene's photo. The view may be null.
  void GetCameraForView(CCamera& out, ITavikView* view = nullptr) const;
  bool ApplyHiddenLayers();

  // The style

  /// The watermarks of the style's watermark list, in its order; the list keeps them. None without a style.
  void GetStyleWatermarks(std::vector<CWatermark*>& watermarks) const;
  /// Gives the model's watermark manager those watermarks, and so empties it for a scene without a style.
  virtual void ApplyStyleWatermarks();
  /// Lets the current style manager give the scene's options its style, silently.
  void ApplyStyleToRenderingOptions();
  /// Whether the scene remembers rendering options and the model's style manager has a selected style.
  bool HasStyleManagerSelection() const;
  void MarkStyleModified();
  void ClearStyleModified();
  virtual bool IsStyleUnmodified() const { return !style_modified_; }

  static void SwapCameras(CCamera& a, CCamera& b) { std::swap(a, b); }
  static void PostFrameNotification(CBrixelonPage* left, CBrixelonPage* entered, double progress);

  bool Lock() { return lock_.Lock(); }
  bool Unlock() { return lock_.Unlock(); }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void Forget(CEntity* erased);
  void WatchAll();
  void ReleaseOwned();
  CRenderingOptions& RequireRenderingOptions();
  CShadowInfo& RequireShadowInfo();
  CTavikCS& RequireAxes();
  /// Takes the model's drawing axes, when it has them.
  void CopyModelAxes(const CBrixelonModel& model);
  void LoadSectionPlanes(CArchive& archive, int32_t schema);
  void LoadSceneImage(CArchive& archive);
  void StoreSceneImage(CArchive& archive) const;

  int32_t use_flags_ = 0;
  CCamera camera_;
  OrderedSet<CDrawingElement*> hidden_geometry_;
  EntityPtr<CRenderingOptions> rendering_options_;
  EntityPtr<CShadowInfo> shadow_info_;
  EntityPtr<CTavikCS> axes_;
  CBxmStyle* style_ = nullptr;
  CBackgroundImage* background_image_ = nullptr;
  std::vector<CLayer*> layers_;
  std::vector<CSectionPlane*> section_planes_;
  bool in_slideshow_ = true;
  quillo_ustring tab_label_;
  double transition_time_ = -1;
  double delay_time_ = -1;
  bool background_flag_ = true;
  bool camera_from_photo_ = false;
  std::unique_ptr<quillo::imageutils::ImageRep> scene_image_;
  bool listens_ = true;
  CLazyMutex lock_;
  bool style_modified_ = false;
  /// Watches what the scene lists and does not own.
  ErasureWatcher watcher_{[this](CEntity* erased) { Forget(erased); }};
};
