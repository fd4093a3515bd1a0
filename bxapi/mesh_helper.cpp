/*
 * Turns a face into triangles and hands them out as flat arrays. The work happens in the
 * TriangleMesh constructors: each sets up a converter that fills the mesh under construction, and
 * Triangulate runs it. A refusal travels as the exception TessellationFailed up to Create, which
 * makes it a result code. The getters then only read the finished mesh. Inside the mesh, points
 * and polygons are numbered from 1, while the arrays and indices that callers receive start at 0.
 */
#include "bxapi/mesh_helper.h"

#include <algorithm>
#include <memory>

#include "bxapi/catch_all.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/topology/face.h"
#include "model/topology/face_mesh.h"
#include "model/topology/mesh_texture_coords.h"

namespace bxapi {

namespace {

// The getters for texture coordinates and normals read these lists back, so the flags have to stay
// in step with them.
constexpr uint32_t kAllLists = CPolygonMesh::kFrontUVQ | CPolygonMesh::kBackUVQ | CPolygonMesh::kNormals;

// The contours are the face's loops about its plane's normal; openings that glued components cut are the
// tessellator's to add. The tessellator refuses a face with a position that is no number.
void Triangulate(CFaceToMesh& converter) {
  // Throwing from here ends the constructor that called, so a partly filled mesh never becomes an
  // object that a handle could name.
  if (!converter.Tesselate(nullptr, /*with_openings=*/true, /*with_normals=*/true)) throw TessellationFailed{};
}

}  // namespace

TriangleMesh::TriangleMesh(CFace& face) : CPolygonMesh(kAllLists) {
  // The cast gives the null pointer a type, which settles the converter's overload. The base class
  // is complete by now, so the converter can write into this object.
  CFaceToMesh converter(&face, this, static_cast<const CMaterial*>(nullptr));
  Triangulate(converter);
}

TriangleMesh::TriangleMesh(CFace& face, const CTextureWriter& writer) : CPolygonMesh(kAllLists) {
  CFaceToMesh converter(&face, this, &writer, 0);
  Triangulate(converter);
}

TriangleMesh::TriangleMesh(CFace& face, const CUVHelper& mapping) : CPolygonMesh(kAllLists) {
  CFaceToMesh converter(&face, this, mapping);
  Triangulate(converter);
}

}  // namespace bxapi

using namespace bxapi;

namespace {

// Builds the mesh into the caller's handle, which stays null when the tessellation fails.
template <typename... Sources>
BXResult Create(BXMeshHelperHandle* out, CFace& face, const Sources&... sources) {
  // The sources choose the constructor: none means the face's own materials, otherwise a texture
  // writer or a UV helper.
  return CatchAll([&] {
    // This inner handler gives a refused face its own result before CatchAll sees the exception.
    // When the constructor throws, new frees the memory and the assignment to the handle does not
    // take place.
    try {
      *out = Wrap<BXMeshHelperHandle>(new TriangleMesh(face, sources...));
    } catch (const TessellationFailed&) {
      return BX_RESULT_FAILED;
    }
    return BX_RESULT_SUCCESS;
  });
}

// The shared shape of the per-point getters: the first min(capacity, points) entries of one list.
template <typename Record, typename Convert>
BXResult CopyPerPoint(BXMeshHelperHandle mesh, uint32_t capacity, Record* array, uint32_t* count, Convert convert) {
  if (!mesh) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const TriangleMesh& triangles = *Unwrap(mesh);
    // With a capacity of 100 and 8 points, n is 8: array[0] to array[7] receive points 1 to 8, and
    // the remaining slots are not touched.
    const auto n = std::min<uint32_t>(capacity, static_cast<uint32_t>(triangles.GetPointCount()));
    // Point indices of the mesh start at 1.
    for (uint32_t i = 0; i < n; ++i) array[i] = convert(triangles, static_cast<int32_t>(i + 1));
    *count = n;
  });
}

}  // namespace

BXResult BXMeshHelperCreate(BXMeshHelperHandle* mesh, BXFaceHandle face) {
  if (!face) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckCreateOutput(mesh)) return checked;
  return Create(mesh, *Unwrap(face));
}

BXResult BXMeshHelperCreateWithTextureWriter(BXMeshHelperHandle* mesh, BXFaceHandle face,
                                             BXTextureWriterHandle writer) {
  if (!face || !writer) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckCreateOutput(mesh)) return checked;
  return Create(mesh, *Unwrap(face), *Unwrap(writer));
}

BXResult BXMeshHelperCreateWithUVHelper(BXMeshHelperHandle* mesh, BXFaceHandle face, BXUVHelperHandle uv_helper) {
  // The output is checked before the inputs here, so when both are wrong the caller gets the
  // output's error.
  if (const BXResult checked = CheckCreateOutput(mesh)) return checked;
  if (!face || !uv_helper) return BX_RESULT_INVALID_OBJECT;
  return Create(mesh, *Unwrap(face), *Unwrap(uv_helper));
}

BXResult BXMeshHelperRelease(BXMeshHelperHandle* mesh) { return bxapi::DeleteReleased(mesh); }

BXResult BXMeshHelperGetNumTriangles(BXMeshHelperHandle mesh, uint32_t* count) {
  if (!mesh) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  // Every triangle has three corners, so 12 triangles need a capacity of 36 in
  // BXMeshHelperGetVertexIndices.
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(mesh)->GetPolygonCount()); });
}

BXResult BXMeshHelperGetNumVertices(BXMeshHelperHandle mesh, uint32_t* count) {
  if (!mesh) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  // This is also the capacity that takes the complete list in each per-point getter.
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(mesh)->GetPointCount()); });
}

BXResult BXMeshHelperGetVertices(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d vertices[], uint32_t* count) {
  return CopyPerPoint(mesh, capacity, vertices, count,
                      [](const TriangleMesh& m, int32_t index) { return ToRecord(m.GetPoint(index)); });
}

BXResult BXMeshHelperGetVertexIndices(BXMeshHelperHandle mesh, uint32_t capacity, uint32_t indices[], uint32_t* count) {
  if (!mesh) return BX_RESULT_INVALID_OBJECT;
  if (!indices || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const TriangleMesh& triangles = *Unwrap(mesh);
    uint32_t written = 0;
    // Corners are written triangle after triangle, without separators. Both loops test the
    // capacity: this one stops once the array is full, the inner one can stop within a triangle. A
    // capacity of 4 yields the first triangle and one corner of the second.
    for (int32_t polygon = 1; polygon <= triangles.GetPolygonCount() && written < capacity; ++polygon) {
      for (const int32_t corner : triangles.GetPolygon(polygon)) {
        if (written == capacity) break;
        // The sign marks a diagonal, which the interface does not pass on.
        const int64_t wide = corner;
        // A corner of -5 becomes 5 and then 4, the slot of that point in the per-point arrays. The
        // negation needs 64 bits because the lowest 32-bit integer has no positive counterpart in
        // 32 bits.
        indices[written++] = static_cast<uint32_t>((wide < 0 ? -wide : wide) - 1);
      }
    }
    *count = written;
  });
}

BXResult BXMeshHelperGetFrontSTQCoords(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d coords[],
                                       uint32_t* count) {
  // All three components are passed on; no division by the third takes place here.
  return CopyPerPoint(mesh, capacity, coords, count,
                      [](const TriangleMesh& m, int32_t index) { return ToRecord(m.GetFrontUVQ(index)); });
}

BXResult BXMeshHelperGetBackSTQCoords(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d coords[], uint32_t* count) {
  return CopyPerPoint(mesh, capacity, coords, count,
                      [](const TriangleMesh& m, int32_t index) { return ToRecord(m.GetBackUVQ(index)); });
}

BXResult BXMeshHelperGetNormals(BXMeshHelperHandle mesh, uint32_t capacity, BXVector3d normals[], uint32_t* count) {
  return CopyPerPoint(mesh, capacity, normals, count, [](const TriangleMesh& m, int32_t index) {
    // Viewing the normal as a CVector3d selects the conversion whose record fits the BXVector3d
    // array.
    return ToRecord(static_cast<const CVector3d&>(m.GetNormal(index)));
  });
}
