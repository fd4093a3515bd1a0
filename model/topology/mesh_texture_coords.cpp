/*
 * Works out where points of a face fall in its texture image and writes those images to disk. A
 * point goes through the side's frame into flat local coordinates, then through a matrix to
 * homogeneous (u, v, q), and division by q gives the image position. The texture writer keeps one
 * entry for the affine uses of a texture and one for each distinct projective placement, and hands
 * out ids that are entry positions plus 1, with 0 for none. Load the faces before asking for the
 * UV matrix of a projective entry or writing it, because each loaded face can enlarge its bounds.
 */
#include "model/topology/mesh_texture_coords.h"

#include <cmath>
#include <string>

#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// Two projective placements are one within this per element.
constexpr double kSamePlacementTolerance = 1e-6;
/// A texture plane whose spanning product is smaller than this is degenerate.
constexpr double kDegeneratePlane = 1e-20;
// The longest name and extension, in characters, that a short file name keeps.
constexpr int kShortNameLength = 8;
constexpr int kShortExtensionLength = 4;

CMaterial* SideMaterial(const CFace* face, bool front) {
  if (!face) return nullptr;
  return front ? face->GetMaterial() : face->GetBackMaterial();
}

CTexture* TextureOf(const CMaterial* material) { return material ? material->GetTexture() : nullptr; }

/// The side's placement, when the face has one.
const CTexturePlacement* SidePlacement(const CFace* face, bool front) {
  const CFaceTextureCoords* const coords = CFaceTextureCoords::FindOnEntity(face);
  return coords ? &coords->GetPlacement(front) : nullptr;
}

geometry::CMatrix3d InverseTransformOf(const CTexturePlacement* placement) {
  // A side without a placement matrix gets the default matrix, the same value that stands for "no
  // texture" further down.
  return placement && placement->HasMatrix() ? placement->inverse : geometry::CMatrix3d();
}

/// Applies `first`, then `second`, to row vectors.
geometry::CMatrix3d Then(const geometry::CMatrix3d& first, const geometry::CMatrix3d& second) {
  geometry::CMatrix3d product;
  first.Multiply(product, second);
  return product;
}

CPoint2d Divided(const CPoint3d& uvq) {
  // With q = 0 there is nothing to divide by, so u and v are returned as they are. Otherwise (4,
  // 2, 2) becomes (2, 1).
  if (uvq.z == 0) return {uvq.x, uvq.y};
  return {uvq.x / uvq.z, uvq.y / uvq.z};
}

quillo_ustring NumberText(int number) { return quillo_ustring(std::to_string(number)); }

}  // namespace

CTransformation GetFaceTextureFrame(const CFace* face, bool front) {
  if (!face) return {};
  // The frame has its origin on the plane and its third axis along the normal, so after the
  // inversion below points of the face have local z near 0.
  CTransformation frame(face->GetPlane().PointNearestOrigin(), CVector3d(face->GetNormal()));
  const CTexturePlacement* const placement = SidePlacement(face, front);
  // The direction counts only when this side shows a texture. The third axis then follows it, so
  // dropping local z later projects points along that direction.
  if (TextureOf(SideMaterial(face, front)) && placement && placement->HasDirection() &&
      placement->direction.IsNonZero()) {
    // A projection along the reference vector.
    frame = CTransformation(CPoint3d(), placement->direction);
  }
  frame.Invert();
  return frame;
}

geometry::CMatrix3d GetTextureScaleMatrix(const CTexture* texture) {
  if (!texture) return {};
  return geometry::CMatrix3d::Scaling(1 / texture->GetXScale(), 1 / texture->GetYScale());
}

geometry::CMatrix3d GetFaceTextureMatrix(const CFace* face, const CMaterial* material, bool front) {
  if (!face) return {};
  // The side's own material wins, even when it has no texture: the result is then the default
  // matrix and the passed material is not consulted.
  if (const CMaterial* const own = SideMaterial(face, front)) {
    const CTexture* const texture = TextureOf(own);
    if (!texture) return {};
    // The placement is undone first and the texture scale applied to the result. The order
    // matters, as swapping the factors would scale the placement's offsets differently.
    return Then(InverseTransformOf(SidePlacement(face, front)), GetTextureScaleMatrix(texture));
  }
  return GetTextureScaleMatrix(TextureOf(material));
}

CBoundingBox3d GetFaceTextureBounds(const CFace* face, bool front) {
  CBoundingBox3d box;
  if (!face) return box;
  const CTransformation frame = GetFaceTextureFrame(face, front);
  // The outer loop is enough, since holes lie within it. Heights are flattened to 0 because the
  // bounds describe an area of the local plane.
  for (const CEdgeUse* use : RingOf(face->GetOuterLoop())) {
    CPoint3d point = frame * VertexPosition(use->GetStartVertex());
    point.z = 0;
    box.Add(point);
  }
  return box;
}

// For example "photograph.jpeg" becomes "photogra.jpg": the extension is replaced first and the
// name is cut to eight characters.
quillo_ustring MakeShortFileName(const quillo_ustring& name) {
  quillo_ustring part = utils::GetFileName(name, false);
  quillo_ustring extension = utils::GetFileExtension(name);
  if (extension.CompareNoCase(u"jpeg") == 0) extension = u"jpg";
  if (extension.GetLength() > kShortExtensionLength) extension = extension.Left(kShortExtensionLength);
  if (part.GetLength() > kShortNameLength) part = part.Left(kShortNameLength);
  return utils::AddExtension(part, extension);
}

quillo_ustring MakeNumberedFileName(const quillo_ustring& name, bool short_name, int number) {
  const quillo_ustring digits = NumberText(number);
  quillo_ustring part = utils::GetFileName(name, false);
  if (short_name) {
    // The name gives way to the digits so that both fit in eight characters: "photogra" with 12
    // becomes "photog12". Should the digits alone fill the space, no part of the name remains.
    const int room = std::max(0, kShortNameLength - static_cast<int>(digits.GetLength()));
    if (part.GetLength() > static_cast<size_t>(room)) part = part.Left(room);
  }
  part = quillo_ustring(part.str() + digits.str());
  return utils::AddExtension(part, utils::GetFileExtension(name));
}

// CUVHelper

void CUVHelper::Setup(const CFace* face, bool front, bool back, const CTextureWriter* writer, int fallback_texture_id) {
  if (!face) return;
  for (const bool side : {true, false}) {
    // A side that was not asked for keeps its earlier setup.
    if (!(side ? front : back)) continue;
    int id = 0;
    bool affine = true;
    if (writer) {
      // Id 0 means that the side has no texture or that its entry was never loaded. Such a side
      // keeps affine = true, so a false value below implies that there is a writer.
      id = writer->FindTextureIdForFace(face, side);
      if (id > 0) affine = writer->IsTextureAffine(id);
    }
    geometry::CMatrix3d matrix;
    if (!affine) {
      // The image of a projective entry is written already straightened over the entry's bounds,
      // so its coordinates come from those bounds and not from the placement.
      matrix = writer->GetEntryUVMatrix(id);
    } else if (id == 0 && fallback_texture_id != 0) {
      // The fallback texture contributes its scale alone; without a writer it cannot be looked up
      // and the default matrix results.
      matrix = GetTextureScaleMatrix(writer ? writer->GetTexture(fallback_texture_id) : nullptr);
    } else {
      // In every case the cached texture plane is then zeroed, because it belongs to the matrix
      // being replaced.
      matrix = GetFaceTextureMatrix(face, nullptr, side);
    }
    (side ? front_transformation_ : back_transformation_) = GetFaceTextureFrame(face, side);
    (side ? front_matrix_ : back_matrix_) = matrix;
    (side ? front_plane_ : back_plane_) = CPlane3d(CVector3d(0, 0, 0), 0);
  }
}

// Leaves the texture writer out, so a projective placement stays in the matrix and q can vary over
// the face. The material serves sides that have none of their own.
void CUVHelper::SetupFromMaterial(const CFace* face, bool front, bool back, const CMaterial* material) {
  for (const bool side : {true, false}) {
    if (!(side ? front : back)) continue;
    (side ? front_transformation_ : back_transformation_) = GetFaceTextureFrame(face, side);
    (side ? front_matrix_ : back_matrix_) = GetFaceTextureMatrix(face, material, side);
    (side ? front_plane_ : back_plane_) = CPlane3d(CVector3d(0, 0, 0), 0);
  }
}

CPoint3d CUVHelper::GetUVQ(bool front, const CPoint3d& point) const {
  const CPoint3d local = (front ? front_transformation_ : back_transformation_) * point;
  // Local z is dropped here, which is what projects a point onto the plane of the frame.
  return GetUVQFromLocal(front, local.x, local.y);
}

CPoint2d CUVHelper::GetUV(bool front, const CPoint3d& point) const { return Divided(GetUVQ(front, point)); }

// The result is left undivided. For an affine matrix q stays 1; for a projective one it changes
// with x and y.
CPoint3d CUVHelper::GetUVQFromLocal(bool front, double x, double y) const {
  CPoint3d uvq;
  (front ? front_matrix_ : back_matrix_).TransformRaw(CPoint3d(x, y, 1), uvq);
  return uvq;
}

CPoint2d CUVHelper::GetUVFromLocal(bool front, double x, double y) const {
  return Divided(GetUVQFromLocal(front, x, y));
}

CPlane3d CUVHelper::GetTexturePlane(bool front) {
  CPlane3d& plane = front ? front_plane_ : back_plane_;
  // A zero normal marks the plane as not yet computed. Both setup methods restore that mark, so
  // the plane is worked out once for each matrix.
  if (plane.GetNormal().IsNonZero()) return plane;
  // Three local points that are not in line, (0, 0), (1, 0) and (1, 1), span the plane in (u, v,
  // q) space. With a scale of 0.5 both ways they map to (0, 0, 1), (0.5, 0, 1) and (0.5, 0.5, 1),
  // giving the plane q = 1.
  const CPoint3d first = GetUVQFromLocal(front, 0, 0);
  const CVector3d a = GetUVQFromLocal(front, 1, 0) - first;
  const CVector3d b = GetUVQFromLocal(front, 1, 1) - first;
  const CVector3d cross = a.Cross(b);
  const double length = cross.Length();
  if (length < kDegeneratePlane) {
    // The images of the three points are nearly in line, so no normal can be derived. This plane
    // has a non-zero normal and therefore also counts as computed.
    plane = CPlane3d(CVector3d(0, 0, 1), 0);
  } else {
    plane = CPlane3d(first, cross / length);
  }
  return plane;
}

CPoint3d CUVHelper::GetLocalPointFromUV(bool front, double u, double v) {
  // The point of the side's plane whose image position is (u, v): on the planes U - uQ = 0 and V - vQ = 0.
  const CPlane3d plane = GetTexturePlane(front);
  // With a scale of 0.5 both ways, u = 1 and v = 2, the equations are q = 1, U - q = 0 and V - 2q
  // = 0. They give (1, 2, 1), and the inverse matrix takes that to (2, 4, 1), hence the local
  // point (2, 4, 0).
  const CVector3d rows[3] = {plane.GetNormal(), CVector3d(1, 0, -u), CVector3d(0, 1, -v)};
  const double right[3] = {-plane.d, 0, 0};
  const double determinant = rows[0].Dot(rows[1].Cross(rows[2]));
  // The three planes have no single common point. The default point is returned, which a caller
  // cannot tell from a real result at that place.
  if (std::abs(determinant) < geometry::SquaredTolerance) return {};
  // Cramer's rule with the columns of the system.
  const CVector3d column_x(rows[0].x, rows[1].x, rows[2].x);
  const CVector3d column_y(rows[0].y, rows[1].y, rows[2].y);
  const CVector3d column_z(rows[0].z, rows[1].z, rows[2].z);
  const CVector3d constants(right[0], right[1], right[2]);
  const CPoint3d uvq(constants.Dot(column_y.Cross(column_z)) / determinant,
                     column_x.Dot(constants.Cross(column_z)) / determinant,
                     column_x.Dot(column_y.Cross(constants)) / determinant);
  geometry::CMatrix3d inverse;
  geometry::CMatrix3d::Inverse(inverse, front ? front_matrix_ : back_matrix_);
  CPoint3d local;
  inverse.TransformRaw(uvq, local);
  // The point lies at infinity in the local plane, so the division below would have no meaning.
  if (std::abs(local.z) < geometry::SquaredTolerance) return {};
  return {local.x / local.z, local.y / local.z, 0};
}

// CTextureWriter

bool CTextureWriter::GetFaceTextureInfo(const CFace* face, bool front, CTexture*& texture, geometry::CMatrix3d& matrix,
                                        bool& affine) {
  texture = TextureOf(SideMaterial(face, front));
  if (!texture) return false;
  // The texture scale is left out of this matrix, so entries are compared by placement alone;
  // WriteTexture adds the scale.
  matrix = InverseTransformOf(SidePlacement(face, front));
  affine = matrix.IsAffine();
  return true;
}

// Returns a position in the entry list or -1, which callers turn into an id by adding 1.
int CTextureWriter::FindEntry(const CTexture* texture, const geometry::CMatrix3d& matrix, bool affine) const {
  const auto found = entries_of_texture_.find(texture);
  if (found == entries_of_texture_.end()) return -1;
  for (const int index : found->second) {
    const Entry& entry = entries_[static_cast<size_t>(index)];
    // All affine placements of a texture share one entry, because the plain image serves them all.
    // A projective one needs an image of its own, so its matrix must match.
    if (affine ? entry.affine : !entry.affine && entry.matrix.IsEqual(matrix, kSamePlacementTolerance)) return index;
  }
  return -1;
}

CTextureWriter::Entry& CTextureWriter::AddEntry(CTexture* texture, bool affine, const geometry::CMatrix3d& matrix) {
  // The count is read before the entry is appended, so it equals the new entry's position.
  entries_of_texture_[texture].push_back(GetEntryCount());
  watcher_.Watch(texture);
  Entry& entry = entries_.emplace_back();
  entry.texture = texture;
  entry.affine = affine;
  if (!affine) entry.matrix = matrix;
  return entry;
}

void CTextureWriter::ForgetTexture(const CEntity* texture) {
  // Only the address is read: the texture may be half destroyed. Another texture made later at the same address finds
  // no entry of this one.
  const auto found = entries_of_texture_.find(static_cast<const CTexture*>(texture));
  if (found == entries_of_texture_.end()) return;
  // The entries stay in the list without a texture, since removing them would shift the ids of
  // those behind them.
  for (const int index : found->second) entries_[static_cast<size_t>(index)].texture = nullptr;
  entries_of_texture_.erase(found);
}

int CTextureWriter::LoadFace(const CFace* face, bool front) {
  CTexture* texture = nullptr;
  geometry::CMatrix3d matrix;
  bool affine = true;
  if (!GetFaceTextureInfo(face, front, texture, matrix, affine)) return 0;
  int index = FindEntry(texture, matrix, affine);
  if (index < 0) {
    AddEntry(texture, affine, matrix);
    index = GetEntryCount() - 1;
  }
  Entry& entry = entries_[static_cast<size_t>(index)];
  // Faces that share a projective entry share its image, so the bounds must cover all of them. An
  // affine entry needs none.
  if (!entry.affine) entry.bounds.Add(GetFaceTextureBounds(face, front));
  return index + 1;
}

// Looks up without adding: a textured side that was never loaded gives 0, just like an untextured
// one.
int CTextureWriter::FindTextureIdForFace(const CFace* face, bool front) const {
  CTexture* texture = nullptr;
  geometry::CMatrix3d matrix;
  bool affine = true;
  if (!GetFaceTextureInfo(face, front, texture, matrix, affine)) return 0;
  return FindEntry(texture, matrix, affine) + 1;
}

int CTextureWriter::LoadAffine(CTexture* texture) {
  if (!texture) return 0;
  const int found = FindAffine(texture);
  if (found > 0) return found;
  AddEntry(texture, true, geometry::CMatrix3d());
  // The new entry is the last, so the count is its id.
  return GetEntryCount();
}

int CTextureWriter::FindAffine(const CTexture* texture) const {
  return texture ? FindEntry(texture, geometry::CMatrix3d(), true) + 1 : 0;
}

int CTextureWriter::LoadEntity(const CDrawingElement* element) {
  // Elements, images and layers carry no placement here, so they share the affine entry with faces
  // that use the same texture.
  return LoadAffine(element ? TextureOf(element->GetMaterial()) : nullptr);
}

int CTextureWriter::LoadImage(const CImage* image) { return LoadAffine(image ? image->GetTexture() : nullptr); }

int CTextureWriter::FindTextureIdForImage(const CImage* image) const {
  return FindAffine(image ? image->GetTexture() : nullptr);
}

int CTextureWriter::LoadLayer(const CLayer* layer) {
  return LoadAffine(layer ? TextureOf(layer->GetMaterial()) : nullptr);
}

int CTextureWriter::FindTextureIdForEntity(const CDrawingElement* element) const {
  return FindAffine(element ? TextureOf(element->GetMaterial()) : nullptr);
}

int CTextureWriter::FindTextureIdForLayer(const CLayer* layer) const {
  return FindAffine(layer ? TextureOf(layer->GetMaterial()) : nullptr);
}

const CTextureWriter::Entry* CTextureWriter::GetEntry(int id) const {
  return IsBadId(id) ? nullptr : &entries_[static_cast<size_t>(id - 1)];
}

CTexture* CTextureWriter::GetTexture(int id) const {
  const Entry* const entry = GetEntry(id);
  // Null for a bad id and also for an entry whose texture has been forgotten.
  return entry ? entry->texture : nullptr;
}

bool CTextureWriter::IsTextureAffine(int id) const {
  const Entry* const entry = GetEntry(id);
  // A bad id answers false as well, so check the id before reading false as projective.
  return entry && entry->affine;
}

quillo_ustring CTextureWriter::GetTextureFilePath(int id) const {
  const Entry* const entry = GetEntry(id);
  // WriteAllTextures stores the bare file name here, without the folder.
  return entry ? entry->file_path : quillo_ustring();
}

geometry::CMatrix3d CTextureWriter::GetEntryUVMatrix(int id) const {
  const Entry* const entry = GetEntry(id);
  // Affine entries gather no bounds, so they get the default matrix.
  if (!entry || entry->bounds.IsEmpty()) return {};
  const CBoundingBox3d& box = entry->bounds;
  // A box without width along an axis leaves that axis unscaled rather than divide by 0.
  const double width = box.x.max - box.x.min;
  const double height = box.y.max - box.y.min;
  // Maps the bounds to the unit square. For x from 2 to 6 the scale is 0.25 and the offset -0.5,
  // so x = 2 gives 0 and x = 6 gives 1.
  const double u_scale = width > 0 ? 1 / width : 1;
  const double v_scale = height > 0 ? 1 / height : 1;
  return geometry::CMatrix3d({u_scale, 0, 0, 0, v_scale, 0, -box.x.min * u_scale, -box.y.min * v_scale, 1});
}

int CTextureWriter::WriteTexture(int id, const quillo_ustring& path, bool overwrite, int option) {
  // Shares the number range of the save results returned at the end; WriteAllTextures takes 0 as
  // success.
  constexpr int kRefused = 2;
  const Entry* const entry = GetEntry(id);
  if (!entry || path.IsEmpty() || !entry->texture) return kRefused;
  // Refused before anything on disk changes.
  if (!entry->affine && entry->bounds.IsEmpty()) return kRefused;
  // Image files are written whole or not at all, so a file at the path stays until a complete image replaces it;
  // that serves `overwrite`, which would make the file writable and delete it first. Without it, a file that may not
  // be written stays, as a write into it would fail.
  if (!overwrite && utils::FileExists(path) && !utils::IsWritable(path)) return kRefused;
  CTexture::SaveResult result;
  if (entry->affine) {
    result = entry->texture->SaveImageFile(path, nullptr, nullptr, option != 0);
  } else {
    // The image is resampled with the placement and scale over the entry's bounds, the same bounds
    // from which GetEntryUVMatrix derives its coordinates.
    const geometry::CMatrix3d matrix = Then(entry->matrix, GetTextureScaleMatrix(entry->texture));
    result = entry->texture->SaveImageFile(path, &matrix, &entry->bounds, option != 0);
  }
  return static_cast<int>(result);
}

bool CTextureWriter::WriteAllTextures(const quillo_ustring& folder, bool short_names, bool overwrite) {
  bool all_written = true;
  // The names of the entries before the current one, as a scan of them would find them.
  utils::FlatHashSet<std::u16string> earlier_names;
  for (size_t index = 0; index < entries_.size(); ++index) {
    Entry& entry = entries_[index];
    if (!entry.texture) {
      // A forgotten texture cannot be written, but the name it received in an earlier run stays
      // reserved for this one.
      all_written = false;
      earlier_names.insert(entry.file_path.str());
      continue;
    }
    quillo_ustring base =
        utils::GetFileName(utils::CanonicalizePath(CTexture::MakeWritableFileName(entry.texture->GetFileName())), true);
    if (short_names) base = MakeShortFileName(base);
    // An affine entry tries the plain name first, then 1, 2 and so on: "brick.png", "brick1.png".
    // A projective one starts at "brick1.png" and continues with 2.
    quillo_ustring candidate = entry.affine ? base : MakeNumberedFileName(base, short_names, 1);
    int next = entry.affine ? 1 : 2;
    const auto collides = [&](const quillo_ustring& name) {
      // Names given out in this run are avoided even when overwriting, or one entry's image would
      // replace another's. Files already on disk matter only when overwriting is off.
      return earlier_names.contains(name.str()) || (!overwrite && utils::FileExists(utils::AppendPath(folder, name)));
    };
    while (collides(candidate)) candidate = MakeNumberedFileName(base, short_names, next++);
    entry.file_path = candidate;
    earlier_names.insert(candidate.str());
    // A failed image does not stop the others; it shows in the return value.
    if (WriteTexture(static_cast<int>(index) + 1, utils::AppendPath(folder, candidate), overwrite, 0) != 0) {
      all_written = false;
    }
  }
  return all_written;
}
