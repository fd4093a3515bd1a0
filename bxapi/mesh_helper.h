#pragma once

// The triangles of one face, built once and then read.

#include "brixelon/mesh_helper.h"
#include "bxapi/handles.h"
#include "quillo/geometry/polygon_mesh.h"

class CFace;
class CTextureWriter;
class CUVHelper;

namespace bxapi {

/// The face's triangles over points that are at least 0.001 apart, with front and back texture coordinates and a
/// normal for each point, in the coordinates of the face's entity list. A tessellation error throws
/// TessellationFailed.
class TriangleMesh : public quillo::geometry::CPolygonMesh {
 public:
  /// The texture coordinates of the face's own materials.
  explicit TriangleMesh(CFace& face);
  /// The texture coordinates of the textures as the writer writes them.
  TriangleMesh(CFace& face, const CTextureWriter& writer);
  /// The front and back mappings of a copy of the helper.
  TriangleMesh(CFace& face, const CUVHelper& mapping);
};

/// The tessellator gave up on the face: what it delivered is not the whole face.
struct TessellationFailed {};

}  // namespace bxapi

template <>
struct bxapi::HandleTarget<BXMeshHelperHandle> : bxapi::Target<bxapi::TriangleMesh> {};
