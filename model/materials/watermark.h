#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"
#include "model/materials/texture_upload.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/ustring.h"

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

class CWatermark;
class ITavikView;

/// Posted with a WatermarkNotification.
inline constexpr char kWatermarkNotification[] = "Watermark Notification";

/// What a watermark notification tells. The watermark posts kRenamed, kImageReplaced and kBackgroundChanged itself;
/// the watermark manager posts the others.
enum class WatermarkEvent : int32_t {
  kErased = 1,
  kAddedOrRemoved = 2,
  kRenamed = 3,
  kImageReplaced = 4,
  kBackgroundChanged = 5,
  kChangedByUndo = 6,
  kAllRemoved = 7,
};

struct WatermarkNotification {
  int32_t kind;
  CWatermark* watermark;
};

/// Where the image of a watermark came from.
struct CWatermarkFileInfo {
  quillo_ustring file_name;
  bool found = false;
  CLocalTime time;
};

/// Nine places in the view, row by row from the top left.
inline constexpr int32_t kWatermarkTopLeft = 0;
inline constexpr int32_t kWatermarkCentre = 4;
inline constexpr int32_t kWatermarkBottomRight = 8;

/// An image drawn over the whole view, behind the model (a background watermark) or in front of it (an overlay):
/// stretched, tiled, or placed at one of nine positions at a fraction of the view's size. The lists that hold it count
/// their references, and the last Release() erases it.
class CWatermark : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Stretched with its aspect ratio kept; the time is now.
  CWatermark();
  /// Stretched without keeping the aspect ratio.
  explicit CWatermark(const quillo_ustring& name);
  /// Copies the settings and the name, but neither the image nor anything prepared from it.
  CWatermark(const CWatermark& other);
  CWatermark& operator=(const CWatermark&) = delete;
  /// Releases the image.
  ~CWatermark() override;

  /// Drops the prepared image first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CWatermark>(*this); }
  /// Exchanges the settings and the name; the images stay where they are.
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kWatermark; }

  // Drawing

  /// Draws the watermark over the whole view, behind the model or in front of it; nothing without an image. Every
  /// state that it changes is given back, and each matrix that it pushes is popped.
  virtual void Draw(ITavikView& view, bool as_background);
  /// Makes the texture anew with the alpha scaled by the alpha scale times the weight, for fading in and out. Without
  /// a drawing helper the texture is only marked stale.
  virtual void PrepareWeighted(ITavikView& view, double weight);
  /// Makes the texture when there is none, deleting a stale one first when a helper is given: from the prepared image
  /// itself, or from a copy whose alpha is scaled by the alpha factor or taken from the brightness against the current
  /// model's background colour. The alpha factor is the weight when weighted, else the alpha scale. True when a texture
  /// exists.
  bool PrepareTexture(IDrawingHelper* helper, bool weighted, double weight);

  // Holders

  virtual int32_t AddRef() { return ++reference_count_; }
  /// Erases the watermark when the count reaches 0; never goes below 0.
  virtual int32_t Release();
  virtual int32_t GetRefCount() const { return reference_count_; }

  /// Posts kWatermarkNotification, whoever the watermark belongs to.
  static void PostNotification(CWatermark* watermark, WatermarkEvent kind);

  // Settings. Each setter records the change only when the value differs, unless it says otherwise.

  const quillo_ustring& GetName() const { return name_; }
  /// A name that differs in letter case alone changes nothing. Posts kRenamed.
  void SetName(const quillo_ustring& name);
  /// Records the change even when the name is the same.
  void SetFileName(const quillo_ustring& name);
  /// A plain copy, recorded nowhere.
  void SetFileInfo(const quillo_ustring& file_name, bool found, CLocalTime time);
  const CWatermarkFileInfo& GetFileInfo() const { return file_info_; }
  int32_t GetPosition() const { return position_; }
  /// Neither recorded nor checked; the validity check repairs a position outside 0 to 8.
  void SetPosition(int32_t position) { position_ = position; }
  bool IsTiled() const { return tiled_; }
  /// Any change ends stretching.
  void SetTiled(bool tiled);
  /// Only a stored byte of 1 counts.
  bool IsStretched() const { return stretched_ == 1; }
  /// Any change ends tiling.
  void SetStretched(bool stretched);
  bool IsPositioned() const { return !IsTiled() && !IsStretched(); }
  /// Clears both tiling and stretching, whichever way it is asked, when the answer of IsPositioned() changes.
  void SetPositioned(bool positioned);
  bool GetMaintainAspectRatio() const { return maintain_aspect_ratio_; }
  void SetMaintainAspectRatio(bool maintain) { SetField(maintain_aspect_ratio_, maintain); }
  bool IsBackground() const { return background_; }
  /// Posts kBackgroundChanged.
  void SetBackground(bool background);
  double GetAlphaScale() const { return alpha_scale_; }
  void SetAlphaScale(double scale);
  /// The fraction of the view that a positioned watermark covers along the image's longer side.
  double GetScale() const { return scale_; }
  void SetScale(double scale) { SetField(scale_, scale); }
  /// Whether each pixel's alpha comes from its brightness against the background colour.
  bool GetIntensityForAlpha() const { return intensity_for_alpha_; }
  void SetIntensityForAlpha(bool on);

  // The image

  /// May be null.
  CDib* GetDib() const { return dib_; }
  /// Moves the reference and posts kImageReplaced.
  void SetDib(CDib* dib);
  /// Lets go of an image that holds no encoded bytes.
  void DropInvalidDib();
  /// Deletes the image prepared for drawing, and marks the texture stale.
  void DropPreparedImage();
  /// Without a helper the texture is only marked stale.
  void ReleaseGLTexture(IDrawingHelper* helper);
  int32_t GetGLTextureId() const { return gl_texture_.GetId(); }
  bool IsGLTextureStale() const { return gl_texture_.IsStale(); }
  const quillo::imageutils::ImageRep* GetPreparedImage() const { return prepared_image_.get(); }

  // Comparisons

  /// Equal images by content, file names and names ignoring case, and the same settings, the position mattering only
  /// while positioned; the background flag and the file's found flag and time do not count.
  bool IsEqual(const CWatermark& other) const;
  /// What a transition keeps: the same image object, and every setting and the background flag equal.
  bool SameSettings(const CWatermark& other) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void TakeDib(CDib* dib);

  std::unique_ptr<quillo::imageutils::ImageRep> prepared_image_;
  GLTextureSlot gl_texture_;
  int32_t reference_count_ = 0;
  CWatermarkFileInfo file_info_;
  quillo_ustring name_;
  int32_t position_ = kWatermarkCentre;
  CDib* dib_ = nullptr;
  bool tiled_ = false;
  uint8_t stretched_ = 1;
  bool maintain_aspect_ratio_ = true;
  bool background_ = false;
  double alpha_scale_ = 1.0;
  double scale_ = 0.5;
  bool intensity_for_alpha_ = false;
};
