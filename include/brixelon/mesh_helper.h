#ifndef BRIXELON_MESH_HELPER_H
#define BRIXELON_MESH_HELPER_H

/* A face turned into triangles with normals and texture coordinates.
 *
 * The mesh is built in full when it is created and never changes; it does not refer to the face afterwards. Its
 * points lie in the coordinates of the face's entity list, at least 0.001 apart. Point i of BXMeshHelperGetVertices
 * has normal i and texture coordinates i, and is named i by BXMeshHelperGetVertexIndices. Triangles run
 * counter-clockwise seen from the side to which the face's normal points, and cover the face without its holes.
 * Texture coordinates are homogeneous: the image position is (s / q, t / q). The caller owns the mesh and releases it
 * with BXMeshHelperRelease. Creating reads the model and changes nothing. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The mesh of the face, with the texture coordinates of its own materials.
 * Results: 2 face null; 3 mesh null; 5 *mesh already set; 6 the face could not be triangulated (*mesh stays null). */
BX_EXPORT BXResult BXMeshHelperCreate(BXMeshHelperHandle* mesh, BXFaceHandle face);

/* The same, with texture coordinates that fit the textures as the writer writes them.
 * Results: 2 face or writer null; 3 mesh null; 5 *mesh already set; 6 as above. */
BX_EXPORT BXResult BXMeshHelperCreateWithTextureWriter(BXMeshHelperHandle* mesh, BXFaceHandle face,
                                                       BXTextureWriterHandle writer);

/* The same, with the front and back mappings of a UV helper, which is copied.
 * Results: 3 mesh null; 5 *mesh already set; 2 face or UV helper null; 6 as above. */
BX_EXPORT BXResult BXMeshHelperCreateWithUVHelper(BXMeshHelperHandle* mesh, BXFaceHandle face,
                                                  BXUVHelperHandle uv_helper);

/* Destroys the mesh and sets *mesh to null. Results: 1 mesh null; 2 *mesh null. */
BX_EXPORT BXResult BXMeshHelperRelease(BXMeshHelperHandle* mesh);

/* Results: 2 mesh null; 3 count null. */
BX_EXPORT BXResult BXMeshHelperGetNumTriangles(BXMeshHelperHandle mesh, uint32_t* count);
BX_EXPORT BXResult BXMeshHelperGetNumVertices(BXMeshHelperHandle mesh, uint32_t* count);

/* Copy the first min(capacity, number of points) entries and report how many.
 * Results: 2 mesh null; 3 array or count null. */
BX_EXPORT BXResult BXMeshHelperGetVertices(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d vertices[],
                                           uint32_t* count);
BX_EXPORT BXResult BXMeshHelperGetFrontSTQCoords(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d coords[],
                                                 uint32_t* count);
BX_EXPORT BXResult BXMeshHelperGetBackSTQCoords(BXMeshHelperHandle mesh, uint32_t capacity, BXPoint3d coords[],
                                                uint32_t* count);
BX_EXPORT BXResult BXMeshHelperGetNormals(BXMeshHelperHandle mesh, uint32_t capacity, BXVector3d normals[],
                                          uint32_t* count);

/* The three point indices (from 0) of each triangle in turn, at most capacity of them, possibly stopping inside a
 * triangle; the count is min(capacity, 3 x triangles). Results: 2 mesh null; 3 array or count null. */
BX_EXPORT BXResult BXMeshHelperGetVertexIndices(BXMeshHelperHandle mesh, uint32_t capacity, uint32_t indices[],
                                                uint32_t* count);

BX_EXTERN_C_END

#endif
