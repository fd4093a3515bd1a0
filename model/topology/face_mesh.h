#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/topology/face_tessellation.h"
#include "model/topology/mesh_texture_coords.h"

class CEdgeUse;
class CMaterial;
class CTextureWriter;
class FaceUsesByPoint;

/// Writes a face's triangles into a polygon mesh: points shared within 0.001, the edges that the tessellation made
/// inside the face hidden, and, as the mesh's flags ask, front and back texture coordinates and vertex normals. Each
/// point takes those from the first triangle that uses it.
class CFaceToMesh : public CFaceTesselator {
 public:
  /// The texture coordinates come from the writer's entries, or the fallback texture's scale.
  CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CTextureWriter* writer, int fallback_texture_id);
  CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CUVHelper& mapping);
  /// A side without a material takes the scale of the given material's texture.
  CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CMaterial* material);
  ~CFaceToMesh() override;

  /// Starts a new triangle and reserves room in the mesh for the face: E points and E + 2L - 4 triangles for E uses
  /// and L loops, neither below 0.
  void ResetAndReserve();

  void Begin() override;
  void Vertex(const CPoint3d& point) override;
  void EdgeFlag(bool on_contour) override;

  const CUVHelper& GetMapping() const { return mapping_; }

 private:
  CVector3d PointNormal(const CPoint3d& point);
  const CEdgeUse* FindEdgeUseAtPoint(const CPoint3d& point);

  CPolygonMesh* mesh_;
  int corner_ = 0;
  std::array<int32_t, 3> indices_{};
  bool boundary_edge_ = false;
  CUVHelper mapping_;
  /// Whether the face has so many uses that finding one at a point should not scan them.
  bool large_face_ = false;
  /// Made on the first question of a large face.
  std::unique_ptr<FaceUsesByPoint> uses_by_point_;
};
