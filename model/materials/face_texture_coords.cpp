/*
 * Places a texture on the front and back of a face. Each side has a projective 3 by 3 matrix from
 * texture to plane coordinates, its inverse, an optional direction that replaces the face normal,
 * and flags that tell which of these count. Matrices are solved from up to four point pairs,
 * stored in an attribute on the face, carried along when the face is transformed, and saved by
 * schema. Points are row vectors throughout, so a product applies its left factor first. The
 * inverse is derived data: it is recomputed with each new matrix and after loading.
 */
#include "model/materials/face_texture_coords.h"

#include <array>
#include <cmath>

#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/face.h"
#include "quillo/geometry/matrix4d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

using geometry::CMatrix3d;
using geometry::CMatrix4d;

namespace {

constexpr double kMatrixTolerance = 0.001;
constexpr double kDirectionTolerance = 0.001;
constexpr double kShortestSegment = 0.001;
constexpr double kUnitLengthTolerance = 1e-6;
constexpr double kSmallestHomogeneousScale = 1e-6;
constexpr double kSolverTolerance = 1e-10;

// Each schema appends its fields after those of the one before, which is why Load() can test them
// in rising order with >=.
constexpr int32_t kSchemaWithFrontDirection = 1;
constexpr int32_t kSchemaWithBackSide = 2;
constexpr int32_t kSchemaWithCorrespondences = 3;
constexpr int32_t kSchemaWithFlags = 4;

bool IsFiniteMatrix(const CMatrix3d& matrix) { return matrix.IsValid(); }

CMatrix3d Inverted(const CMatrix3d& matrix) {
  CMatrix3d inverse;
  CMatrix3d::Inverse(inverse, matrix);
  return inverse;
}

/// The map that applies `first`, then `second`.
CMatrix3d Then(const CMatrix3d& first, const CMatrix3d& second) {
  CMatrix3d product;
  first.Multiply(product, second);
  return product;
}

// As a map of row vectors this takes (1, 0, 0) to a, (0, 1, 0) to b and (0, 0, 1) to c. Inverting
// the frame of three source points and applying that of three targets therefore takes each source
// to its target.
CMatrix3d RowsOf(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c) {
  return CMatrix3d({a.x, a.y, 1, b.x, b.y, 1, c.x, c.y, 1});
}

/// The rows (a, 1), (b, 1) and (a + perp(b - a), 1): a frame of the segment whose second axis is turned left.
CMatrix3d SegmentFrame(const CPoint2d& a, const CPoint2d& b) {
  const CVector2d along = b - a;
  // For a = (0, 0) and b = (2, 1) the third point is (-1, 2).
  return RowsOf(a, b, a + CVector2d(-along.y, along.x));
}

// The tolerance applies to each axis by itself, not to the distance between the points.
bool AreDistinct(const CPoint2d& a, const CPoint2d& b, double tolerance) {
  return std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance;
}

/// Three pairwise distinct points, none of them on the line through the other two.
bool SpanATriangle(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c, double tolerance) {
  // Coinciding points are ruled out first, because two equal points give no line to measure the
  // third against.
  if (!AreDistinct(a, b, tolerance) || !AreDistinct(b, c, tolerance) || !AreDistinct(a, c, tolerance)) return false;
  const CPoint3d pa(a.x, a.y, 0), pb(b.x, b.y, 0), pc(c.x, c.y, 0);
  return !geometry::IsPointNearLineThrough(pb, pc, pa, tolerance) &&
         !geometry::IsPointNearLineThrough(pa, pc, pb, tolerance) &&
         !geometry::IsPointNearLineThrough(pa, pb, pc, tolerance);
}

/// The unit square mapped onto the quadrilateral, whose corners come round it in order. False when it has no area.
bool SquareOnto(const std::array<CPoint2d, 4>& quad, double tolerance, CMatrix3d& map) {
  if (CMatrix3d::SquareToQuad(quad, map) == CMatrix3d::kDegenerateMap) return false;
  // A quadrilateral shrunk to a point passes as a parallelogram of no size.
  return std::abs(map.GetDeterminant()) > tolerance;
}

// The number of pairs sets the freedom of the map: one pair gives a shift, two add rotation and
// even scaling, three give any affine map and four a projective one. With no pairs the matrix is
// left as it came in, so the caller must have set it to identity.
bool SolvePairs(std::span<const TextureCorrespondence> pairs, int32_t count, double tolerance, CMatrix3d& matrix) {
  switch (count) {
    case 0:
      return true;
    case 1: {
      // Texture point (1, 1) pinned to plane point (4, 3) gives a shift by (3, 2).
      const CVector2d offset = pairs[0].plane - pairs[0].texture;
      matrix = CMatrix3d::Translation(offset.x, offset.y);
      return true;
    }
    case 2: {
      const auto& [t0, x0] = pairs[0];
      const auto& [t1, x1] = pairs[1];
      // Two points closer than this give no usable direction or scale. This case has its own limit
      // and does not look at `tolerance`.
      if (std::sqrt((t1 - t0).GetSquaredLength()) < kShortestSegment ||
          std::sqrt((x1 - x0).GetSquaredLength()) < kShortestSegment) {
        return false;
      }
      // Both frames turn their second axis left, so the map rotates and scales evenly but never
      // mirrors. Taking (0, 0), (1, 0) to (0, 0), (0, 2) is a quarter turn to the left with scale
      // 2, and (0, 1) lands on (-2, 0).
      matrix = Then(Inverted(SegmentFrame(t0, t1)), SegmentFrame(x0, x1));
      return true;
    }
    case 3: {
      const CPoint2d t[] = {pairs[0].texture, pairs[1].texture, pairs[2].texture};
      const CPoint2d x[] = {pairs[0].plane, pairs[1].plane, pairs[2].plane};
      if (!SpanATriangle(t[0], t[1], t[2], tolerance) || !SpanATriangle(x[0], x[1], x[2], tolerance)) return false;
      matrix = Then(Inverted(RowsOf(t[0], t[1], t[2])), RowsOf(x[0], x[1], x[2]));
      return true;
    }
    case 4: {
      // The square's corners go round it, so the pairs are taken in the order 0, 1, 3, 2.
      const std::array<CPoint2d, 4> texture = {pairs[0].texture, pairs[1].texture, pairs[3].texture, pairs[2].texture};
      const std::array<CPoint2d, 4> plane = {pairs[0].plane, pairs[1].plane, pairs[3].plane, pairs[2].plane};
      CMatrix3d from_texture, to_plane;
      if (!SquareOnto(texture, tolerance, from_texture) || !SquareOnto(plane, tolerance, to_plane)) return false;
      // The unit square is the common middle step: from the texture quadrilateral back to the
      // square, then out to the plane. The determinant tests above make sure that the first map
      // can be inverted.
      matrix = Then(Inverted(from_texture), to_plane);
      return true;
    }
    default:
      return false;
  }
}

/// Takes a world point to (p · X, p · Y, signed distance) of the plane, with X and Y by the arbitrary-axis rule.
CMatrix4d PlaneCoordinates(const CPlane3d& plane) {
  const CUnitVector3d normal(plane.GetNormal());
  CUnitVector3d x_axis, y_axis;
  normal.GetArbitraryAxes(x_axis, y_axis);
  CMatrix4d map;
  const CVector3d columns[] = {x_axis, y_axis, normal};
  for (int column = 0; column < 3; ++column) {
    // The axes go into columns because a row vector times a column is the dot product with that
    // axis.
    map.SetElement(0, column, columns[column].x);
    map.SetElement(1, column, columns[column].y);
    map.SetElement(2, column, columns[column].z);
  }
  // Adds the plane's constant to the third coordinate only. For the plane z = 5, with normal (0,
  // 0, 1) and d = -5, a point at z = 7 gets 2.
  map.SetElement(3, 2, plane.d);
  return map;
}

CMatrix4d ToMatrix4d(const CTransformation& transformation) {
  CMatrix4d::Elements elements;
  transformation.ToMatrix4d(elements);
  return CMatrix4d(elements);
}

/// The product that applies the matrices from left to right.
CMatrix4d Chain(std::initializer_list<CMatrix4d> maps) {
  CMatrix4d product;
  for (const CMatrix4d& map : maps) map.Multiply(product, product);
  return product;
}

void ReadMatrix(CArchive& archive, CMatrix3d& matrix) {
  for (int i = 0; i < 9; ++i) archive >> matrix[i];
}

void WriteMatrix(CArchive& archive, const CMatrix3d& matrix) {
  for (int i = 0; i < 9; ++i) archive << matrix[i];
}

void ReadDirection(CArchive& archive, CVector3d& direction) {
  CVector3d read;
  archive >> read;
  // The vector is brought to unit length on reading, so a stored (0, 0, 2) becomes (0, 0, 1), as
  // IsValid() requires of a direction in use.
  direction = CUnitVector3d(read);
}

void ReadCorrespondences(CArchive& archive, std::vector<TextureCorrespondence>& list) {
  list.clear();
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  // The list grows as its pairs arrive, so a false count cannot reserve memory.
  for (int32_t i = 0; i < count; ++i) {
    TextureCorrespondence pair;
    archive >> pair.texture.x >> pair.texture.y >> pair.plane.x >> pair.plane.y;
    list.push_back(pair);
  }
}

void WriteCorrespondences(CArchive& archive, const std::vector<TextureCorrespondence>& list) {
  archive.WriteCount(list.size());
  for (const TextureCorrespondence& pair : list) {
    archive << pair.texture.x << pair.texture.y << pair.plane.x << pair.plane.y;
  }
}

/// Files that kept no flags are given those that their matrix and direction imply.
void DeriveFlags(CTexturePlacement& placement) {
  placement.flags = placement.matrix.IsIdentity() ? 0 : CTexturePlacement::kHasMatrix;
  if (placement.direction.IsNonZero()) placement.flags &= CTexturePlacement::kHasDirection;
}

}  // namespace

// On every false return the matrix is the identity. `pairs` may be longer than `count`, and only
// the first `count` entries are used.
bool SolveTexturePlacement(std::span<const TextureCorrespondence> pairs, int32_t count, double tolerance,
                           CMatrix3d& matrix) {
  matrix.SetIdentity();
  if (count < 0 || static_cast<size_t>(count) > pairs.size()) return false;
  if (SolvePairs(pairs, count, tolerance, matrix)) return true;
  matrix.SetIdentity();
  return false;
}

// The placement

bool CTexturePlacement::IsEqual(const CTexturePlacement& other) const {
  // The inverse and the correspondences are not compared. The matrix has a tolerance, while flags
  // and direction must match exactly.
  return flags == other.flags && direction == other.direction && matrix.IsEqual(other.matrix, kMatrixTolerance);
}

bool CTexturePlacement::IsValid() const {
  if (HasMatrix() && (!IsFiniteMatrix(matrix) || !IsFiniteMatrix(inverse))) return false;
  if (HasDirection() && (!direction.IsFinite() || std::abs(direction.SquaredLength() - 1.0) > kUnitLengthTolerance)) {
    return false;
  }
  // This element divides the coordinates of the mapped origin, so it must not be near zero. It is
  // tested even without kHasMatrix; the identity passes with 1.
  if (std::abs(matrix[8]) < kSmallestHomogeneousScale) return false;
  for (const TextureCorrespondence& pair : correspondences) {
    for (const double value : {pair.texture.x, pair.texture.y, pair.plane.x, pair.plane.y}) {
      if (!std::isfinite(value)) return false;
    }
  }
  return true;
}

// Matrix and inverse must change together, so a new matrix should come in through here. With
// `has_matrix` false the values are still stored, but the flag says that they do not count.
void CTexturePlacement::SetTransform(const CMatrix3d& new_matrix, bool has_matrix) {
  matrix = new_matrix;
  inverse = Inverted(new_matrix);
  flags = has_matrix ? flags | kHasMatrix : flags & ~kHasMatrix;
}

void CTexturePlacement::ResetTransform() {
  matrix.SetIdentity();
  inverse.SetIdentity();
  flags &= ~kHasMatrix;
}

// The vector is stored as given and not normalised, so a caller that sets the flag must pass unit
// length or IsValid() will refuse the placement.
void CTexturePlacement::SetDirection(const CVector3d& vector, bool has_direction) {
  direction = vector;
  flags = has_direction ? flags | kHasDirection : flags & ~kHasDirection;
}

void CTexturePlacement::ResetDirection() {
  direction = {};
  flags &= ~kHasDirection;
}

// Rewrites the placement so that the texture moves with the geometry. `plane` is the face's plane
// before the transformation; the moved one is computed here.
void CTexturePlacement::Transform(const CTransformation& transformation, const CPlane3d& plane) {
  if (flags == 0) return;
  CPlane3d reference = plane;
  // With a direction, the matrix refers to a plane with that normal instead of the face's own,
  // through the face plane's point nearest the origin.
  if (HasDirection() && direction.IsNonZero()) reference = CPlane3d(plane.PointNearestOrigin(), direction);
  CPlane3d moved = reference;
  transformation.TransformPlane(moved);
  CMatrix4d to_reference;
  PlaneCoordinates(reference).Invert(to_reference);
  // Takes coordinates in the reference plane to those in the moved one.
  const CMatrix4d change = Chain({to_reference, ToMatrix4d(transformation), PlaneCoordinates(moved)});
  if (HasMatrix()) {
    CMatrix4d embedded;
    matrix.ToMatrix4d(embedded);
    matrix.SetFromMatrix4d(Chain({embedded, change}));
    inverse = Inverted(matrix);
    for (TextureCorrespondence& pair : correspondences) {
      std::array<double, 4> point = {pair.plane.x, pair.plane.y, 0.0, 1.0};
      change.TransformVector4(point);
      // The change may scale the fourth coordinate, so the point is divided by it: (6, 4, 0, 2)
      // stands for (3, 2). Only the plane half of a pair moves, since the texture stays what it
      // was.
      pair.plane = CPoint2d(point[0] / point[3], point[1] / point[3]);
    }
  }
  // Normalised again because a transformation that scales would change the length.
  if (HasDirection()) direction = CUnitVector3d(transformation.TransformedVector(direction));
}

// The attribute

constinit const CRuntimeClass CFaceTextureCoords::kClass = CRuntimeClass::Persistent<CFaceTextureCoords, CAttribute>(
    "CFaceTextureCoords", {4, 4, 4, 4, 4, 4, 4, 4, 4, kAbsent});

// `other` must be of this class too, since the cast is not checked.
void CFaceTextureCoords::Swap(CEntity& other) {
  CAttribute::Swap(other);
  auto& coords = static_cast<CFaceTextureCoords&>(other);
  std::swap(front_, coords.front_);
  std::swap(back_, coords.back_);
}

// The clone keeps matrices, directions and flags but not the point pairs from either side.
std::unique_ptr<CAttribute> CFaceTextureCoords::CloneAttribute() const {
  auto copy = std::make_unique<CFaceTextureCoords>(*this);
  copy->ClearCorrespondences(true);
  copy->ClearCorrespondences(false);
  return copy;
}

bool CFaceTextureCoords::ShouldSave() const { return mfc::IsSaveVersionAtLeast4000(); }

CFaceTextureCoords* CFaceTextureCoords::FindOnEntity(const CEntity* entity) {
  return DynamicDownCast<CFaceTextureCoords>(FindAttributeByType(entity, EntityType::kFaceTextureCoords));
}

void CFaceTextureCoords::SetPlacement(bool front, const CTexturePlacement& placement) {
  // The notice comes before the write, while the old values are still in place. The setters below
  // keep the same order.
  NotifyChanged();
  (front ? front_ : back_) = placement;
}

void CFaceTextureCoords::SetTransform(bool front, const CMatrix3d& matrix) {
  NotifyChanged();
  (front ? front_ : back_).SetTransform(matrix, true);
}

void CFaceTextureCoords::PostMultiplyTransform(bool front, const CMatrix3d& matrix) {
  CTexturePlacement& side = front ? front_ : back_;
  // An empty side stays empty instead of taking `matrix` as its first placement, and an identity
  // changes nothing, so neither case reports a change.
  if (side.IsEmpty() || matrix.IsIdentity()) return;
  NotifyChanged();
  side.SetTransform(Then(side.matrix, matrix), true);
}

void CFaceTextureCoords::SetPoint(bool front, const CVector3d& direction, bool has_direction) {
  CTexturePlacement& side = front ? front_ : back_;
  const CVector3d difference = direction - side.direction;
  // A direction within the tolerance on every axis, with the same flag, counts as unchanged:
  // (0.0005, 0, 1) after (0, 0, 1) is dropped and no change is reported.
  if (std::abs(difference.x) <= kDirectionTolerance && std::abs(difference.y) <= kDirectionTolerance &&
      std::abs(difference.z) <= kDirectionTolerance && side.HasDirection() == has_direction) {
    return;
  }
  NotifyChanged();
  side.SetDirection(direction, has_direction);
}

void CFaceTextureCoords::ResetSide(bool front) {
  NotifyChanged();
  (front ? front_ : back_).Reset();
}

void CFaceTextureCoords::SetCorrespondences(bool front, std::vector<TextureCorrespondence> list) {
  NotifyChanged();
  (front ? front_ : back_).correspondences = std::move(list);
}

void CFaceTextureCoords::ClearCorrespondences(bool front) {
  NotifyChanged();
  (front ? front_ : back_).correspondences.clear();
}

void CFaceTextureCoords::SwapSides() {
  NotifyChanged();
  std::swap(front_, back_);
}

void CFaceTextureCoords::TransformPlacements(const CTransformation& transformation, const CPlane3d& plane) {
  // With no flags set on either side there is nothing to move, and the entity is not reported as
  // changed.
  if (front_.flags == 0 && back_.flags == 0) return;
  NotifyChanged();
  front_.Transform(transformation, plane);
  back_.Transform(transformation, plane);
}

// The attribute's parent is a container, and that container's parent is the face. The result is
// null when there is no container or its parent is not a face.
CFace* CFaceTextureCoords::GetFace() const {
  const CEntity* container = GetParent();
  return container ? DynamicDownCast<CFace>(container->GetParent()) : nullptr;
}

void CFaceTextureCoords::SetSidePlacement(CFace& face, bool front, const CTexturePlacement& placement) {
  // An attribute that the face already has is reused, so setting one side leaves the other as it
  // was.
  CFaceTextureCoords* coords = FindOnEntity(&face);
  if (!coords) {
    coords = new CFaceTextureCoords;
    if (face.AddAttribute(coords) == 0) {
      // The face's container is full.
      coords->Erase();
      return;
    }
  }
  coords->SetPlacement(front, placement);
}

void CFaceTextureCoords::ClearSide(CFace& face, bool front) {
  CFaceTextureCoords* coords = FindOnEntity(&face);
  if (!coords) return;
  coords->ResetSide(front);
  // Once both sides are empty the attribute goes too. `coords` must not be used after this call.
  if (coords->IsEmpty()) face.RemoveAttribute(coords);
}

bool CFaceTextureCoords::PositionMaterial(CFace* face, CMaterial* material, bool front, int32_t count,
                                          const CPoint3d* points, const CPoint2d* texture_positions) {
  if (!face || !material || !material->GetTexture() || count < 1 || count > 4) return false;
  const CTexture& texture = *material->GetTexture();
  const CPlane3d& plane = face->GetPlane();
  // Moves world points into a frame that lies in the plane, with its origin at the point nearest
  // the world origin. The local z is then the height above the plane and is dropped below, which
  // projects points off the plane straight onto it.
  const CTransformation to_plane = CTransformation(plane.PointNearestOrigin(), plane.GetNormal()).Inverse();
  std::array<TextureCorrespondence, 4> pairs;
  for (int32_t i = 0; i < count; ++i) {
    const CPoint3d local = to_plane * points[i];
    // Texture positions count in repeats of the texture and are scaled to its size: with scales 10
    // and 4, the position (0.5, 1) becomes (5, 4).
    pairs[i] = {CPoint2d(texture_positions[i].x * texture.GetXScale(), texture_positions[i].y * texture.GetYScale()),
                CPoint2d(local.x, local.y)};
  }
  CMatrix3d matrix;
  // Solving comes before any change to the face, so points that give no map leave its material and
  // placement alone.
  if (!SolveTexturePlacement(pairs, count, kSolverTolerance, matrix)) return false;
  if (front) {
    face->SetMaterial(material);
  } else {
    face->SetBackMaterial(material);
  }
  // Starting from a fresh placement means that an earlier direction and earlier point pairs of
  // this side are replaced as well.
  CTexturePlacement placement;
  placement.SetTransform(matrix, true);
  SetSidePlacement(*face, front, placement);
  return true;
}

bool CFaceTextureCoords::PlacementFromCorners(std::span<const CPoint2d, 4> corners, const CMaterial& material,
                                              CTexturePlacement& placement) {
  const CTexture* texture = material.GetTexture();
  if (!texture) return false;
  const double width = texture->GetXScale();
  const double height = texture->GetYScale();
  // The corners are expected in the order of the texture's own: origin, end of its width, far
  // corner, end of its height. `placement` is changed only on success.
  const TextureCorrespondence pairs[] = {{CPoint2d(0, 0), corners[0]},
                                         {CPoint2d(width, 0), corners[1]},
                                         {CPoint2d(width, height), corners[2]},
                                         {CPoint2d(0, height), corners[3]}};
  CMatrix3d matrix;
  if (!SolveTexturePlacement(pairs, 4, kSolverTolerance, matrix)) return false;
  placement.SetTransform(matrix, true);
  placement.SetDirection(CVector3d(0, 0, 1), true);
  return true;
}

bool CFaceTextureCoords::ApplyCornerPlacementToFaces(const std::vector<CFace*>& faces, CMaterial* material,
                                                     std::span<const CPoint2d, 4> corners) {
  CTexturePlacement placement;
  // The placement is solved once, before any face is touched, and every face gets the same one on
  // its front side. Null entries are passed over, and an empty list still succeeds.
  if (!material || !PlacementFromCorners(corners, *material, placement)) return false;
  for (CFace* face : faces) {
    if (!face) continue;
    face->SetMaterial(material);
    SetSidePlacement(*face, true, placement);
  }
  return true;
}

bool CFaceTextureCoords::ApplyCornerPlacementToEntities(const IEntityContainer& entities, CMaterial* material,
                                                        std::span<const CPoint2d, 4> corners) {
  std::vector<CFace*> faces;
  const std::unique_ptr<IEntityIterator> iterator = entities.NewIterator();
  for (CEntity* entity = nullptr; iterator->Next(entity);) {
    // The type test is what makes the static cast valid. Entities of other types are skipped
    // without affecting the result.
    if (entity && entity->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(entity));
  }
  return ApplyCornerPlacementToFaces(faces, material, corners);
}

// The record

void CFaceTextureCoords::Store(CArchive& archive) const {
  CAttribute::Store(archive);
  if (!mfc::IsSaveVersionAtLeast4000()) return;
  // The order here has to match Load(). The inverses are not written because Load() computes them
  // from the matrices.
  WriteMatrix(archive, front_.matrix);
  archive << front_.direction;
  WriteMatrix(archive, back_.matrix);
  archive << back_.direction;
  WriteCorrespondences(archive, front_.correspondences);
  WriteCorrespondences(archive, back_.correspondences);
  archive << front_.flags << back_.flags;
}

void CFaceTextureCoords::Load(CArchive& archive) {
  CAttribute::Load(archive);
  const int32_t schema = GetClassSchema<CFaceTextureCoords>();
  ReadMatrix(archive, front_.matrix);
  if (schema >= kSchemaWithFrontDirection) ReadDirection(archive, front_.direction);
  if (schema >= kSchemaWithBackSide) {
    ReadMatrix(archive, back_.matrix);
    ReadDirection(archive, back_.direction);
  }
  if (schema >= kSchemaWithCorrespondences) {
    ReadCorrespondences(archive, front_.correspondences);
    ReadCorrespondences(archive, back_.correspondences);
  }
  // Done for both sides whatever the schema, so that each inverse fits the matrix it now stands
  // beside.
  front_.inverse = Inverted(front_.matrix);
  back_.inverse = Inverted(back_.matrix);
  if (schema >= kSchemaWithFlags) {
    archive >> front_.flags >> back_.flags;
  } else {
    DeriveFlags(front_);
    DeriveFlags(back_);
  }
}

// The check

void CFaceTextureCoords::CheckValidity(ValidityCheck& check) {
  CAttribute::CheckValidity(check);
  // Nothing more is checked when the base class has already found a problem or the check is
  // lenient.
  if (!check.IsClean() || check.IsLenient()) return;
  const bool front_valid = front_.IsValid();
  const bool back_valid = back_.IsValid();
  if (front_valid && back_valid) return;
  if (!check.Repairs("The front or back texture coordinates for %s is not valid", this)) return;
  NotifyChanged();
  // Only the side that failed is emptied, and a valid side keeps its placement. This point is
  // reached only when the check asks for repairs.
  if (!front_valid) front_.Reset();
  if (!back_valid) back_.Reset();
}
