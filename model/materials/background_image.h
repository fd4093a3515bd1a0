#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/materials/gl_image.h"
#include "model/materials/image_source.h"
#include "model/scenes/lazy_mutex.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

class CCamera;

/// A 4 × 4 matrix of the row-vector convention, p' = p · M.
using RowMatrix4 = std::array<std::array<double, 4>, 4>;

/// The photograph that scenes use for matching the model to a photo. The scenes that show it count as its users, and
/// the last of them to let go erases it. Its image is measured in image units: 1 high and width / height wide. The
/// centre offset says where the camera's principal point lies relative to the image centre.
///
/// The reference points, the depth value, the kind and the source's spare number belong to the application that edits
/// photo matches: they are kept, copied and stored, and mean nothing here.
class CBackgroundImage : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CBackgroundImage();
  /// Copies the settings, the path and the storage mode, but shares no image: a linked copy has no reduced copy yet.
  CBackgroundImage(const CBackgroundImage& other);
  CBackgroundImage& operator=(const CBackgroundImage&) = delete;
  /// Releases the images with the lock held.
  ~CBackgroundImage() override;

  /// Forgets the GL textures, since no helper is at hand to delete them, then erases the entity.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CBackgroundImage>(*this); }
  /// Exchanges the settings, the path and the storage mode; each side rebuilds its reduced copy from its own full
  /// image. The images, the foreground settings and the kind stay where they are.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kBackgroundImage; }

  // Users

  /// Both record the change and give the new count.
  virtual int32_t AddUse();
  /// Never below 0; erases the image at 0.
  virtual int32_t ReleaseUse();
  virtual int32_t GetUseCount() const { return use_count_; }

  // The image

  const quillo_ustring& GetFilePath() const { return source_.GetPath(); }
  void SetFilePath(const quillo_ustring& path);
  /// Takes the path, the bitmap as the full image and the storage mode. Records nothing.
  void SetImage(const quillo_ustring& path, CDib* dib, int32_t mode);
  /// Puts a reloaded full image in place, under the lock. Records nothing.
  void SetDib(CDib* dib);
  CDib* GetDib() const { return source_.GetOriginalDib(); }
  CDib* GetReducedDib() const { return source_.GetReducedDib(); }
  /// The full image, else the reduced copy.
  CDib* GetDisplayDib() const { return GetDib() ? GetDib() : GetReducedDib(); }
  /// The size of the last full image set.
  int32_t GetWidth() const { return source_.GetWidth(); }
  int32_t GetHeight() const { return source_.GetHeight(); }
  ImageStorageMode GetStorageMode() const { return source_.GetMode(); }
  bool KeepsFullImage() const { return GetStorageMode() != ImageStorageMode::kLinked; }
  void SetStorageMode(int32_t mode);
  void SetKeepFullImage(bool keep);
  const CImageSource& GetSource() const { return source_; }
  CImageSource& GetSource() { return source_; }

  bool Lock() { return lock_.Lock(); }
  bool Unlock() { return lock_.Unlock(); }

  // Display settings. Only the background ones are stored.

  bool GetDisplayInBackground() const { return display_in_background_; }
  void SetDisplayInBackground(bool on);
  double GetOpacity() const { return opacity_; }
  /// Ignores a value outside 0 to 1.
  void SetOpacity(double opacity);
  bool GetDisplayInForeground() const { return display_in_foreground_; }
  void SetDisplayInForeground(bool on) { display_in_foreground_ = on; }
  double GetForegroundOpacity() const { return foreground_opacity_; }
  void SetForegroundOpacity(double opacity) { foreground_opacity_ = opacity; }
  /// Whether the next drawing must build the GL image anew.
  bool IsGLImageStale() const { return gl_image_stale_; }
  /// The tiles that the image is drawn from; a copy starts without any.
  CGLTiledImage& GetGLImage() { return gl_image_; }
  /// Deletes the GL image's textures through the helper; without one they are only forgotten.
  void ReleaseGLTextures(IDrawingHelper* helper) { gl_image_.ReleaseTexture(helper); }

  // Drawing

  /// The notice drawn over a photo of which only the reduced copy is at hand.
  static constexpr char kImageNotFoundNotice[] = "Original Image Not Found\n";

  /// Draws the photo behind the model, or over it for the foreground pass, as the view's rendering options show it,
  /// fitted to the viewport and faded towards the background colour by the pass's opacity, with its red frame; with
  /// `draw_notice` a notice over a photo whose full image is missing. Without `draw_image` only the notice is drawn.
  /// Nothing is drawn while the options show fog. Every state that it changes is given back, and each matrix that it
  /// pushes is popped.
  void Draw(ITavikView& view, bool draw_image, bool draw_notice, bool foreground);
  /// Builds the tiles from the full image, else the reduced copy, once; a stale GL image is released first. True when
  /// new tiles were loaded.
  bool PrepareGLImage(IDrawingHelper* helper);

  // The application's data

  const std::vector<CPoint3d>& GetPoints() const { return points_; }
  void AddPoint(const CPoint3d& point);
  /// Ignores an index outside the list.
  void SetPoint(int32_t index, const CPoint3d& point);
  void ClearPoints();
  /// Never positive once read from a file.
  double GetDepthValue() const { return depth_value_; }
  void SetDepthValue(double value);
  int32_t GetKind() const { return kind_; }
  void SetKind(int32_t kind);

  // Placement, in image units

  /// Width / height; 1 without a height.
  double GetImageAspect() const;
  /// The aspect of the area that keeps the principal point at its centre.
  double GetAspectRatio() const;
  CPoint3d GetImageCentre() const { return CPoint3d(GetImageAspect() / 2, 0.5, 0); }
  CPoint3d GetPrincipalPoint() const;
  /// Takes a point that lies more than 0.001 away from the present one in some coordinate.
  void SetPrincipalPoint(const CPoint3d& point);
  void SetPrincipalPoint(double x, double y) { SetPrincipalPoint(CPoint3d(x, y, 0)); }
  const CVector3d& GetCentreOffset() const { return centre_offset_; }
  void SetCentreOffset(const CVector3d& offset);
  void SetCentreOffset(double x, double y) { SetCentreOffset(CVector3d(x, y, 0)); }
  /// From image coordinates into the frame centred on the principal point.
  RowMatrix4 GetPlacementTransform() const;
  /// Applies the placement matrix to a point of the image plane.
  CPoint3d Place(double x, double y) const;
  /// Gives the camera a 2-D view of the aspect ratio.
  void ApplyAspectToCamera(CCamera& camera) const;
  /// The 2-D view that shows the image in a viewport of the aspect.
  void ComputeCameraOffset(double view_aspect, double& scale, double& centre_x, double& centre_y) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void StoreOf6000(CArchive& archive) const;
  void LoadEmbeddedImage(CArchive& archive, int32_t version);

  int32_t use_count_ = 0;
  bool display_in_background_ = true;
  double opacity_ = 1.0;
  bool display_in_foreground_ = true;
  double foreground_opacity_ = 0.8;
  std::vector<CPoint3d> points_;
  CImageSource source_;
  CVector3d centre_offset_;
  double depth_value_ = 0;
  CGLTiledImage gl_image_;
  bool gl_image_stale_ = false;
  CLazyMutex lock_;
  int32_t kind_ = 0;
};

/// Projects model points onto a photo: a camera matrix, the camera's image aspect and the inverse placement of the
/// photo.
class PhotoProjection {
 public:
  /// Without an image the placement is the identity.
  PhotoProjection(const CCamera& camera, const CBackgroundImage* image);

  static RowMatrix4 BuildPhotoProjection(const CCamera& camera);
  const RowMatrix4& GetMatrix() const { return matrix_; }
  /// Onto the image plane of the camera, in the centred frame.
  CPoint3d ProjectToImagePlane(const CPoint3d& point) const;
  /// Into image coordinates.
  CPoint3d ProjectToImage(const CPoint3d& point) const;

 private:
  RowMatrix4 matrix_;
  double aspect_;
  RowMatrix4 inverse_placement_;
};
