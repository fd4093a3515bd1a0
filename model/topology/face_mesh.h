#pragma once

#include <absl/container/flat_hash_map.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/topology/face_tessellation.h"
#include "model/topology/mesh_texture_coords.h"

class CEdgeUse;
class CMaterial;
class CTextureWriter;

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

  /// Starts a new triangle and reserves room in the mesh for the face: E points and E + 2L - 4 triangles for E uses
  /// and L loops, neither below 0.
  void ResetAndReserve();

  void Begin() override;
  void Vertex(const CPoint3d& point) override;
  void EdgeFlag(bool on_contour) override;

  const CUVHelper& GetMapping() const { return mapping_; }

 private:
  /// The face's uses by where they start, so that each point of the mesh finds its use without a scan of the face.
  struct UseIndex {
    std::vector<const CEdgeUse*> uses;  // in the face's use order
    absl::flat_hash_map<std::array<int64_t, 3>, std::vector<uint32_t>> cells;
  };

  CVector3d PointNormal(const CPoint3d& point) const;
  /// The face's first use, in its use order, that starts at the point.
  const CEdgeUse* FindEdgeUseAtPoint(const CPoint3d& point) const;

  CPolygonMesh* mesh_;
  mutable std::unique_ptr<UseIndex> use_index_;
  int corner_ = 0;
  std::array<int32_t, 3> indices_{};
  bool boundary_edge_ = false;
  CUVHelper mapping_;
};
