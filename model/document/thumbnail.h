#pragma once

#include <memory>

#include "model/entity/entity.h"
#include "model/materials/dib.h"
#include "model/scenes/camera.h"
#include "quillo/utils/ref_ptr.h"

/// Reads an image object of a model file. The archive holds it until the load ends, so that later references to it stay
/// valid; the result is null unless it holds encoded data, and then takes its own reference. `dropped` tells whether an
/// image without data was read.
utils::RefPtr<CDib> ReadEncodedImage(CArchive& archive, bool* dropped = nullptr);

/// Posted with the thumbnail when it is left without a picture by SetDib() or an undo exchange.
inline constexpr char kThumbnailCleared[] = "Thumbnail Cleared";

/// The small picture of a component definition, with the view it was taken from. The library stores, copies and
/// checks it, and renders none.
class CThumbnail : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The default view, without a picture.
  CThumbnail();
  CThumbnail(const CCamera& camera, utils::RefPtr<CDib> image);
  /// Copies the view, not the picture.
  CThumbnail(const CThumbnail& other);
  CThumbnail& operator=(const CThumbnail&) = delete;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CThumbnail>(*this); }
  /// Exchanges the views; this thumbnail loses its picture, the other keeps its own.
  void Swap(CEntity& other) override;
  /// Reports only, in every mode; the lenient mode leaves the view alone.
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kThumbnail; }

  const CCamera& GetCamera() const { return camera_; }
  /// Recorded for undo.
  void SetCamera(const CCamera& camera);
  /// Looks from (0, 0, 1) along +z, in perspective with a field of view of 30 degrees. Not recorded.
  void ResetCamera();

  /// May be null.
  CDib* GetDib() const { return image_.get(); }
  /// Null clears the picture and posts kThumbnailCleared.
  void SetDib(utils::RefPtr<CDib> image);
  /// Hands the picture over and posts nothing.
  utils::RefPtr<CDib> TakeDib() { return std::exchange(image_, nullptr); }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  CCamera camera_;
  utils::RefPtr<CDib> image_;
};
