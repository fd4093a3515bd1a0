#pragma once

#include <memory>

#include "model/components/component_instance.h"

/// A picture placed as a flat textured rectangle: an instance of a definition of the image kind, whose one face carries
/// the picture's material. Its record is the instance's, read by the instance's schema; an image keeps no material of
/// its own.
class CImage : public CComponentInstance {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CImage() = default;
  /// Copies the instance part; the image is not drawn in front.
  CImage(const CImage& other) : CComponentInstance(other) {}

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CImage>(*this); }
  EntityType GetType() const override { return EntityType::kImage; }
  bool CanHaveMaterial() const override { return false; }

  /// Drawn pulled towards the viewer, whatever its orientation; not saved.
  bool IsAlwaysInFront() const { return always_in_front_; }
  void SetAlwaysInFront(bool in_front) { always_in_front_ = in_front; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ReleaseOwnMaterial();

  bool always_in_front_ = false;
};
