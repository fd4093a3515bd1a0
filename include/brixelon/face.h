#ifndef BRIXELON_FACE_H
#define BRIXELON_FACE_H

/* Faces: bounded pieces of a plane with one outer loop and any number of holes, and a material on each side. The
 * plane's normal points to the front, about which the outer loop runs counter-clockwise. Faces reached through
 * getters belong to their model.
 *
 * The list getters of this family write at most capacity handles, set the slots from *count up to the capacity to
 * null, and give 2 for a null face and 3 for a null array or count. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or a drawing element; null for null. */
BX_EXPORT BXEntityHandle BXFaceToEntity(BXFaceHandle face);
BX_EXPORT BXDrawingElementHandle BXFaceToDrawingElement(BXFaceHandle face);
/* The same handle when the entity is a face, else null. */
BX_EXPORT BXFaceHandle BXFaceFromEntity(BXEntityHandle entity);
BX_EXPORT BXFaceHandle BXFaceFromDrawingElement(BXDrawingElementHandle element);

/* Erases the face with its loops; its edges stay. A face of an entity list leaves the list first. *face becomes
 * null. 1 for a null address, 2 for a null handle. */
BX_EXPORT BXResult BXFaceRelease(BXFaceHandle* face);

/* The number of edge uses of all loops, which is also the number of edges and of vertices that the list getters
 * give. These check the out first: 3 for a null out, then 2 for a null face. */
BX_EXPORT BXResult BXFaceGetNumEdges(BXFaceHandle face, uint32_t* count);
BX_EXPORT BXResult BXFaceGetNumEdgeUses(BXFaceHandle face, uint32_t* count);
BX_EXPORT BXResult BXFaceGetNumVertices(BXFaceHandle face, uint32_t* count);
/* The edges, edge uses and vertices of all loops, the outer loop first, each loop in its order. An edge or vertex
 * met by two loops comes twice. */
BX_EXPORT BXResult BXFaceGetEdges(BXFaceHandle face, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count);
BX_EXPORT BXResult BXFaceGetEdgeUses(BXFaceHandle face, uint32_t capacity, BXEdgeUseHandle edge_uses[],
                                     uint32_t* count);
BX_EXPORT BXResult BXFaceGetVertices(BXFaceHandle face, uint32_t capacity, BXVertexHandle vertices[],
                                     uint32_t* count);

/* The outer loop; null for a face without loops. 2 for a null face, 3 for a null out, 5 when *loop is set. */
BX_EXPORT BXResult BXFaceGetOuterLoop(BXFaceHandle face, BXLoopHandle* loop);
/* The number of holes. 3 for a null out, then 2 for a null face. */
BX_EXPORT BXResult BXFaceGetNumInnerLoops(BXFaceHandle face, uint32_t* count);
/* The holes, in their order. */
BX_EXPORT BXResult BXFaceGetInnerLoops(BXFaceHandle face, uint32_t capacity, BXLoopHandle loops[], uint32_t* count);

/* The component instances, groups and images glued to the face. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetNumAttachedDrawingElements(BXFaceHandle face, uint32_t* count);
BX_EXPORT BXResult BXFaceGetAttachedDrawingElements(BXFaceHandle face, uint32_t capacity,
                                                    BXDrawingElementHandle elements[], uint32_t* count);

/* Turns the face over: the plane, and every loop. No undo step of its own is opened. 2 for a null face. */
BX_EXPORT BXResult BXFaceReverse(BXFaceHandle face);

/* The face's plane as stored, and its normal (a, b, c). 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetPlane(BXFaceHandle face, BXPlane3d* plane);
BX_EXPORT BXResult BXFaceGetNormal(BXFaceHandle face, BXVector3d* normal);
/* The area of the outer loop less the holes, in square inches. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetArea(BXFaceHandle face, double* area);
/* The area of the face carried by the transformation. 1 for a null transformation, then 2 for a null face, 3 for a
 * null out. */
BX_EXPORT BXResult BXFaceGetAreaWithTransform(BXFaceHandle face, const BXTransformation* transformation,
                                              double* area);

/* The material of the front side. 2 for a null face, 3 for a null out, 9 when the side has none. */
BX_EXPORT BXResult BXFaceGetFrontMaterial(BXFaceHandle face, BXMaterialHandle* material);
/* The material of the back side. 2 for a null face, 3 for a null out, 9 when the side has none. */
BX_EXPORT BXResult BXFaceGetBackMaterial(BXFaceHandle face, BXMaterialHandle* material);
/* Whether the side's texture lies on the face by an affine mapping rather than a projective one. 2 for a null face,
 * 3 for a null out, 9 with *affine false when the side has no material. */
BX_EXPORT BXResult BXFaceIsFrontMaterialAffine(BXFaceHandle face, bool* affine);
BX_EXPORT BXResult BXFaceIsBackMaterialAffine(BXFaceHandle face, bool* affine);

BX_EXTERN_C_END

#endif
