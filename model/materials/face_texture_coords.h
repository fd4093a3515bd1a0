#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/entity/attribute.h"
#include "model/entity/entity_container.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/vector3d.h"

/// A texture position, in scaled texture units, and the point of the reference plane that it lies on.
struct TextureCorrespondence {
  CPoint2d texture;
  CPoint2d plane;

  bool operator==(const TextureCorrespondence&) const = default;
};

/// Where a material's image lies on one side of a face. The matrix takes a scaled texture position, the row
/// (u × x scale, v × y scale, 1), to homogeneous coordinates (x, y, w) of the side's reference plane: the face's plane,
/// or with a projection direction the plane through the same point nearest the origin, perpendicular to it. Plane
/// coordinates are those along the axes that the arbitrary-axis rule gives for the plane's normal.
struct CTexturePlacement {
  enum Flags : int32_t {
    kHasMatrix = 1 << 0,
    kHasDirection = 1 << 1,
  };

  /// Flags 0, the identity, no direction, no correspondences.
  void Reset() { *this = {}; }
  bool IsEmpty() const { return flags == 0 && !direction.IsNonZero(); }
  /// The same flags and direction, and matrices within 0.001 element by element.
  bool IsEqual(const CTexturePlacement& other) const;
  /// Finite numbers, a unit direction where one applies, and a matrix whose last element is not near 0.
  bool IsValid() const;
  /// Stores the matrix with its inverse; bit 0 becomes `has_matrix`.
  void SetTransform(const geometry::CMatrix3d& matrix, bool has_matrix);
  void ResetTransform();
  void SetDirection(const CVector3d& vector, bool has_direction);
  void ResetDirection();
  /// Follows the face through the transformation; `plane` is the face's plane before it.
  void Transform(const CTransformation& transformation, const CPlane3d& plane);

  bool HasMatrix() const { return (flags & kHasMatrix) != 0; }
  bool HasDirection() const { return (flags & kHasDirection) != 0; }

  int32_t flags = 0;
  geometry::CMatrix3d matrix;
  geometry::CMatrix3d inverse;
  CVector3d direction;
  std::vector<TextureCorrespondence> correspondences;
};

/// The attribute by which a face knows where its materials' images lie: one placement for each side.
class CFaceTextureCoords : public CAttribute {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CFaceTextureCoords() = default;
  CFaceTextureCoords(const CFaceTextureCoords& other) = default;

  std::unique_ptr<CEntity> Clone() const override { return SnapshotOf(*this); }
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kFaceTextureCoords; }
  /// Both placements, without their correspondences.
  std::unique_ptr<CAttribute> CloneAttribute() const override;
  /// Files before 4000 hold no placements.
  bool ShouldSave() const override;

  /// The entity's, or null.
  static CFaceTextureCoords* FindOnEntity(const CEntity* entity);

  const CTexturePlacement& GetPlacement(bool front) const { return front ? front_ : back_; }
  const CTexturePlacement& GetFrontPlacement() const { return front_; }
  const CTexturePlacement& GetBackPlacement() const { return back_; }

  // Each of these announces its change first.

  void SetFrontPlacement(const CTexturePlacement& placement) { SetPlacement(true, placement); }
  void SetBackPlacement(const CTexturePlacement& placement) { SetPlacement(false, placement); }
  void SetPlacement(bool front, const CTexturePlacement& placement);
  void SetFrontTransform(const geometry::CMatrix3d& matrix) { SetTransform(true, matrix); }
  void SetBackTransform(const geometry::CMatrix3d& matrix) { SetTransform(false, matrix); }
  void SetTransform(bool front, const geometry::CMatrix3d& matrix);
  /// Applies the matrix after the side's own; nothing for an empty side or the identity.
  void PostMultiplyFrontTransform(const geometry::CMatrix3d& matrix) { PostMultiplyTransform(true, matrix); }
  void PostMultiplyBackTransform(const geometry::CMatrix3d& matrix) { PostMultiplyTransform(false, matrix); }
  void PostMultiplyTransform(bool front, const geometry::CMatrix3d& matrix);
  /// Nothing when the direction is within 0.001 of the stored one and the flag is bit 1 already.
  void SetFrontPoint(const CVector3d& direction, bool has_direction) { SetPoint(true, direction, has_direction); }
  void SetBackPoint(const CVector3d& direction, bool has_direction) { SetPoint(false, direction, has_direction); }
  void SetPoint(bool front, const CVector3d& direction, bool has_direction);
  void ResetFront() { ResetSide(true); }
  void ResetBack() { ResetSide(false); }
  void ResetSide(bool front);
  void SetFrontCorrespondences(std::vector<TextureCorrespondence> list) { SetCorrespondences(true, std::move(list)); }
  void SetBackCorrespondences(std::vector<TextureCorrespondence> list) { SetCorrespondences(false, std::move(list)); }
  void SetCorrespondences(bool front, std::vector<TextureCorrespondence> list);
  void ClearFrontCorrespondences() { ClearCorrespondences(true); }
  void ClearBackCorrespondences() { ClearCorrespondences(false); }
  void ClearCorrespondences(bool front);
  void SwapSides();

  bool IsEmpty() const { return front_.IsEmpty() && back_.IsEmpty(); }
  bool IsSideEmpty(bool front) const { return GetPlacement(front).IsEmpty(); }
  /// The face that carries the attribute, or null.
  CFace* GetFace() const;
  /// Follows the face through the transformation; `plane` is its plane before it.
  void TransformPlacements(const CTransformation& transformation, const CPlane3d& plane);

  /// Attaches the attribute to the face when it has none.
  static void SetSidePlacement(CFace& face, bool front, const CTexturePlacement& placement);
  /// Removes the attribute when both sides are empty then.
  static void ClearSide(CFace& face, bool front);
  /// Gives the side the material, pinned so that texture position i, in repetitions of the image, lies on model point
  /// i. False, with the face untouched, without a texture or for a count outside 1 to 4 or points that do not solve.
  static bool PositionMaterial(CFace* face, CMaterial* material, bool front, int32_t count, const CPoint3d* points,
                               const CPoint2d* texture_positions);
  /// A placement that puts the image's corners, counter-clockwise from its lower left, on the four plane points.
  static bool PlacementFromCorners(std::span<const CPoint2d, 4> corners, const CMaterial& material,
                                   CTexturePlacement& placement);
  /// Paints the front of each face with the material placed by its corners. False, with nothing changed, when the
  /// corners do not solve.
  static bool ApplyCornerPlacementToFaces(const std::vector<CFace*>& faces, CMaterial* material,
                                          std::span<const CPoint2d, 4> corners);
  /// The same for the faces among the entities.
  static bool ApplyCornerPlacementToEntities(const IEntityContainer& entities, CMaterial* material,
                                             std::span<const CPoint2d, 4> corners);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  CTexturePlacement front_;
  CTexturePlacement back_;
};

/// The matrix that takes each texture position of the pairs to its plane point: a translation for one pair, a
/// similarity for two, an affine map for three and a projective one for four. False, with the identity, when the
/// points coincide or are collinear, or for another count.
bool SolveTexturePlacement(std::span<const TextureCorrespondence> pairs, int32_t count, double tolerance,
                           geometry::CMatrix3d& matrix);
