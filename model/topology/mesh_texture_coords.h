#pragma once

#include <absl/container/inlined_vector.h>

#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "model/entity/erasure_signal.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

class CDrawingElement;
class CFace;
class CImage;
class CLayer;
class CMaterial;
class CTexture;

/// Model space to one side's texture frame: x and y lie in the plane that the side's texture is laid in.
CTransformation GetFaceTextureFrame(const CFace* face, bool front);
/// Model units to repetitions of the texture; the identity without one.
geometry::CMatrix3d GetTextureScaleMatrix(const CTexture* texture);
/// A side's texture frame (x, y, 1) to (u, v, q). A side without a material takes the scale of the given material's
/// texture.
geometry::CMatrix3d GetFaceTextureMatrix(const CFace* face, const CMaterial* material, bool front);
/// The box of the outer loop's corners in the side's texture frame, with z 0.
CBoundingBox3d GetFaceTextureBounds(const CFace* face, bool front);
/// At most eight characters of name and four of extension, "jpeg" becoming "jpg".
quillo_ustring MakeShortFileName(const quillo_ustring& name);
/// The number appended to the name part, which a short name first cuts so that both fit in eight characters.
quillo_ustring MakeNumberedFileName(const quillo_ustring& name, bool short_name, int number);

class CTextureWriter;

/// The texture coordinates (u, v, q) of points of one face, for its front and its back: the image position is
/// (u / q, v / q). A value type.
class CUVHelper {
 public:
  CUVHelper() = default;

  /// Prepares the sides asked for, with the writer's entries when there is a writer; nothing for a null face.
  void Setup(const CFace* face, bool front, bool back, const CTextureWriter* writer, int fallback_texture_id);
  /// Prepares the sides asked for, a side without a material taking the scale of the given material's texture.
  void SetupFromMaterial(const CFace* face, bool front, bool back, const CMaterial* material);

  CPoint3d GetFrontUVQ(const CPoint3d& point) const { return GetUVQ(true, point); }
  CPoint3d GetBackUVQ(const CPoint3d& point) const { return GetUVQ(false, point); }
  CPoint3d GetUVQ(bool front, const CPoint3d& point) const;
  CPoint2d GetUV(bool front, const CPoint3d& point) const;
  /// From texture-frame coordinates.
  CPoint3d GetUVQFromLocal(bool front, double x, double y) const;
  CPoint2d GetUVFromLocal(bool front, double x, double y) const;

  CTransformation GetTransformation(bool front) const { return front ? front_transformation_ : back_transformation_; }
  geometry::CMatrix3d GetMatrix(bool front) const { return front ? front_matrix_ : back_matrix_; }
  /// The plane of the side's (u, v, q) images of the texture frame, computed on first use.
  CPlane3d GetTexturePlane(bool front);
  /// The texture-frame point (x, y, 0) whose image is (u, v); zero when it cannot be found.
  CPoint3d GetLocalPointFromUV(bool front, double u, double v);

 private:
  CTransformation front_transformation_;
  CTransformation back_transformation_;
  geometry::CMatrix3d front_matrix_;
  geometry::CMatrix3d back_matrix_;
  CPlane3d front_plane_{CVector3d(0, 0, 0), 0};
  CPlane3d back_plane_{CVector3d(0, 0, 0), 0};
};

/// The distinct textures that faces and other elements use, each with a texture id from 1 (0 is none), and the
/// writing of their images. A texture laid on projectively gets an entry for each distinct placement, whose image is
/// written over the region that its faces cover; affine uses of a texture share one entry. The writer refers to the
/// textures without owning them: one that is erased or freed after its load, as with its model, leaves its entries
/// without a texture, which then write nothing.
class CTextureWriter {
 public:
  struct Entry {
    CTexture* texture = nullptr;
    bool affine = true;
    /// The inverse texture transform of the placement, for a projective entry.
    geometry::CMatrix3d matrix;
    /// The texture-frame region of the faces loaded into a projective entry.
    CBoundingBox3d bounds;
    quillo_ustring file_path;
  };

  /// The id of the side's texture, an entry added when needed; 0 without a texture.
  int LoadFace(const CFace* face, bool front);
  int LoadEntity(const CDrawingElement* element);
  int LoadImage(const CImage* image);
  int LoadLayer(const CLayer* layer);

  /// The same ids without adding; 0 when no entry matches.
  int FindTextureIdForFace(const CFace* face, bool front) const;
  int FindTextureIdForEntity(const CDrawingElement* element) const;
  int FindTextureIdForImage(const CImage* image) const;
  int FindTextureIdForLayer(const CLayer* layer) const;

  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  /// Null, false and empty for a bad id.
  CTexture* GetTexture(int id) const;
  bool IsTextureAffine(int id) const;
  quillo_ustring GetTextureFilePath(int id) const;
  const Entry* GetEntry(int id) const;
  /// Maps a projective entry's bounds onto the unit square; the identity for a bad id.
  geometry::CMatrix3d GetEntryUVMatrix(int id) const;

  /// 2 for a bad id, an empty path or a projective entry whose bounds are empty, else what saving the image gives (0
  /// on success). A file at the path is replaced only by a complete image; without `overwrite` a read-only one is kept.
  /// `option` rounds the image's sides down to powers of two.
  int WriteTexture(int id, const quillo_ustring& path, bool overwrite, int option);
  /// Names every entry's file in the folder, each name once, and writes it. True when every write succeeded.
  bool WriteAllTextures(const quillo_ustring& folder, bool short_names, bool overwrite);

  /// The side's texture and the inverse transform of its placement; false without a texture.
  static bool GetFaceTextureInfo(const CFace* face, bool front, CTexture*& texture, geometry::CMatrix3d& matrix,
                                 bool& affine);
  /// The index of the first entry that fits, or -1.
  int FindEntry(const CTexture* texture, const geometry::CMatrix3d& matrix, bool affine) const;

 private:
  int LoadAffine(CTexture* texture);
  int FindAffine(const CTexture* texture) const;
  bool IsBadId(int id) const { return id < 1 || id > GetEntryCount(); }
  /// Appends an entry and indexes it.
  Entry& AddEntry(CTexture* texture, bool affine, const geometry::CMatrix3d& matrix);

  /// A loaded texture has gone: its entries keep their ids and lose it.
  void ForgetTexture(const CEntity* texture);

  std::vector<Entry> entries_;
  /// The indices of each texture's entries, in ascending order, so that a search finds the first that fits without
  /// looking at the entries of other textures. Only looked up, never walked in its own order.
  utils::FlatHashMap<const CTexture*, absl::InlinedVector<int, 2>> entries_of_texture_;
  /// Watches each texture of entries_of_texture_.
  ErasureWatcher watcher_{[this](CEntity* erased) { ForgetTexture(erased); }};
};
