#pragma once

#include <cstdint>
#include <memory>

#include "model/components/component_instance.h"
#include "quillo/utils/ustring.h"

class CFace;
class CTexture;

/// A picture placed as a flat textured rectangle: an instance of a definition of the image kind, whose one face carries
/// the picture's material. Everything the image knows of its picture it asks of that face, its material and the
/// material's texture. Its record is the instance's, read by the instance's schema; an image keeps no material of its
/// own.
///
/// The transformation always has a z scale of 1 and a z axis square to its x and y axes; its x and y scales turn the
/// picture's pixels into model lengths.
class CImage : public CComponentInstance {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CImage() = default;
  /// Copies the instance part; the display flags start false.
  CImage(const CImage& other) : CComponentInstance(other) {}

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CImage>(*this); }
  EntityType GetType() const override { return EntityType::kImage; }
  /// The distance from the start of the pick ray to where it meets the plane of the face.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  bool CanHaveMaterial() const override { return false; }
  /// Draws as an instance with its texture, shaded and lit, and pulled towards the viewer or pushed away from it; the
  /// options it changes for this are put back.
  void Draw(ITavikView& view) override;
  /// Turns the image into a face of its parent whose texture keeps its look: the image's definition is made its own,
  /// its face takes a material with the image's bitmap and a placement that maps the picture onto it, and it explodes
  /// as an instance does.
  void Explode(ITavikView* view, CEntitySet* result) override;
  /// The first material of the face's material manager whose texture holds the image's bitmap; null when the face has
  /// no material, the material no texture or manager, or the texture no bitmap.
  CMaterial* FindMaterialForBitmap() const;
  /// A new material of the manager with the image's look and a texture over its bitmap, scaled by the image's size.
  CMaterial* CreateMaterialForExplode() const;
  /// Squares the z axis to the x and y axes, keeping any mirroring, and makes its scale 1.
  void OnTransformationChanged() override;
  /// The transformation that an image given this one keeps, as OnTransformationChanged() makes it.
  static CTransformation SquaredToItsPlane(const CTransformation& transformation);

  // The picture. Each gives 0, null or the empty string when the definition has no face, the face no material or the
  // material no texture.

  /// The first face of the definition.
  CFace* GetFace() const;
  /// The face's front material. The image itself has none.
  CMaterial* GetImageMaterial() const;
  CTexture* GetTexture() const;
  quillo_ustring GetFileName() const;
  /// The texture's scales, which are the picture's pixel counts, truncated.
  int32_t GetPixelWidth() const;
  int32_t GetPixelHeight() const;
  /// In model lengths.
  double GetWidth() const;
  double GetHeight() const;

  // The placement

  double GetXScale() const { return GetTransformation().GetXScale(); }
  double GetYScale() const { return GetTransformation().GetYScale(); }
  /// About the transformation's own z axis.
  double GetRotation() const { return GetTransformation().GetZRotationAngle(); }
  CPoint3d GetOrigin() const { return GetTransformation() * CPoint3d(); }
  CVector3d GetNormal() const { return GetTransformation().GetZAxis(); }
  /// The frame at the origin around the normal, turned by the rotation and scaled by the two scales. Records.
  void SetPlacement(const CPoint3d& origin, const CVector3d& normal, double rotation, double x_scale, double y_scale);
  void SetOrigin(const CPoint3d& origin);
  void SetNormal(const CVector3d& normal);
  /// Nothing when both lengths are within 0.001 of the current ones, nor for a picture without pixels.
  void SetSize(double width, double height);

  // Display

  /// Drawn pulled towards the viewer, whatever its orientation; not saved.
  bool IsAlwaysInFront() const { return always_in_front_; }
  void SetAlwaysInFront(bool in_front) { always_in_front_ = in_front; }
  /// Always in front, or glued and seen from the front, or free-standing and seen from the back, when last drawn.
  bool IsDrawnInFront() const { return always_in_front_ || glued_when_drawn_ == front_facing_when_drawn_; }
  /// What the drawing found: whether the image was glued and whether its face was seen from the front.
  void SetDrawnState(bool glued, bool front_facing) {
    glued_when_drawn_ = glued;
    front_facing_when_drawn_ = front_facing;
  }
  /// Whether the first edge of the face's outline is hidden.
  bool AreEdgesHidden() const;
  /// Hides or shows every edge of the face's outline, recording each change.
  void SetEdgesHidden(bool hidden);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ReleaseOwnMaterial();

  bool always_in_front_ = false;
  bool glued_when_drawn_ = false;
  bool front_facing_when_drawn_ = false;
};

/// A file's path, whether it exists and, when it does, when it was last changed; both are 0 for a missing file.
struct ImageFileStamp {
  explicit ImageFileStamp(const quillo_ustring& file_path);

  quillo_ustring path;
  bool exists = false;
  int64_t modification_time = 0;
};
