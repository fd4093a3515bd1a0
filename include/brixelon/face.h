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

/* A new face over the points of a loop input, in no entity list: the caller's until it is added to one or released.
 * Each index of the loop names a new vertex at that point of the array, so a loop of n indices, each below n, uses
 * the points 0 to n - 1; its edges run in the loop's order, with the loop's flags and curves, and the normal follows
 * the right-hand rule. A successful call consumes the loop input and sets *loop_input to null; after a failed one it
 * stays the caller's. 1 for a null array or address, 2 for a null loop input, 3 for a null out, 5 when *face is set,
 * 2 for a loop of fewer than three indices, without one flag record per index or with an index of n or more, 6 when
 * no plane passes within 0.001 of every point or the loop has no area, or when two points that follow each other in
 * the loop, the last and the first among them, lie less than 0.001 apart (as BXEdgeCreate refuses them), with
 * nothing made: a loop is closed by its last edge, so a loop given with its first point repeated at its end is
 * refused, not shortened. */
BX_EXPORT BXResult BXFaceCreate(BXFaceHandle* face, const BXPoint3d points[], BXLoopInputHandle* loop_input);
/* As BXFaceCreate, over the first count points in their order, without flags or curves; the last point must not
 * repeat the first. 1 for a null array, 3 for a null out, 5 when *face is set, 2 for fewer than three points, 6 as
 * BXFaceCreate. */
BX_EXPORT BXResult BXFaceCreateSimple(BXFaceHandle* face, const BXPoint3d points[], uint32_t count);
/* Erases the face with its loops. A face of an entity list leaves the list first, and its edges stay in the list; a
 * face of no entity list also erases the edges and vertices that no other face uses. *face becomes null. 1 for a
 * null address, 2 for a null handle. */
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
BX_EXPORT BXResult BXFaceGetVertices(BXFaceHandle face, uint32_t capacity, BXVertexHandle vertices[], uint32_t* count);

/* The outer loop; null for a face without loops. 2 for a null face, 3 for a null out, 5 when *loop is set. */
BX_EXPORT BXResult BXFaceGetOuterLoop(BXFaceHandle face, BXLoopHandle* loop);
/* The number of holes. 3 for a null out, then 2 for a null face. */
BX_EXPORT BXResult BXFaceGetNumInnerLoops(BXFaceHandle face, uint32_t* count);
/* The holes, in their order. */
BX_EXPORT BXResult BXFaceGetInnerLoops(BXFaceHandle face, uint32_t capacity, BXLoopHandle loops[], uint32_t* count);

/* Adds a hole over the points of a loop input, read as BXFaceCreate reads them, and turned to run clockwise about
 * the face's normal. Nothing tests that the points lie in the face. The new edges join the face's entity list. A
 * successful call consumes the loop input. 2 for a null face, 1 for a null array or address, 2 for a null or unusable
 * loop input (as BXFaceCreate), 6, with nothing made, when the loop has no area or two points that follow each other
 * in it lie less than 0.001 apart (as BXFaceCreate). */
BX_EXPORT BXResult BXFaceAddInnerLoop(BXFaceHandle face, const BXPoint3d points[], BXLoopInputHandle* loop_input);

/* The number of openings that glued components cut into the face. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetNumOpenings(BXFaceHandle face, uint32_t* count);
/* New opening objects, the caller's to release with BXOpeningRelease, each with the outline of one opening in the
 * face's coordinates, at most capacity of them. Unlike the other lists of a face, the slots beyond *count are left as
 * they were. */
BX_EXPORT BXResult BXFaceGetOpenings(BXFaceHandle face, uint32_t capacity, BXOpeningHandle openings[], uint32_t* count);
/* Whether the face has holes, no loop at all, or openings cut into it. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceIsComplex(BXFaceHandle face, bool* is_complex);

/* The component instances, groups and images glued to the face. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetNumAttachedDrawingElements(BXFaceHandle face, uint32_t* count);
BX_EXPORT BXResult BXFaceGetAttachedDrawingElements(BXFaceHandle face, uint32_t capacity,
                                                    BXDrawingElementHandle elements[], uint32_t* count);

/* Turns the face over: the plane, and every loop. No undo step of its own is opened. 2 for a null face. */
BX_EXPORT BXResult BXFaceReverse(BXFaceHandle face);

/* The face's plane as stored, and its normal (a, b, c). 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetPlane(BXFaceHandle face, BXPlane3d* plane);
BX_EXPORT BXResult BXFaceGetNormal(BXFaceHandle face, BXVector3d* normal);
/* The area of the outer loop less the holes and the openings, in square inches. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetArea(BXFaceHandle face, double* area);
/* The area of the face carried by the transformation. 1 for a null transformation, then 2 for a null face, 3 for a
 * null out, 8 for a transformation that holds a number that is no number or infinite (see component_instance.h). */
BX_EXPORT BXResult BXFaceGetAreaWithTransform(BXFaceHandle face, const BXTransformation* transformation, double* area);

/* The material of the front side. 2 for a null face, 3 for a null out, 9 when the side has none. */
BX_EXPORT BXResult BXFaceGetFrontMaterial(BXFaceHandle face, BXMaterialHandle* material);
/* The material of the back side. 2 for a null face, 3 for a null out, 9 when the side has none. */
BX_EXPORT BXResult BXFaceGetBackMaterial(BXFaceHandle face, BXMaterialHandle* material);
/* Sets the side's material, or none. On a face of a model, the material joins the model's materials when they do not
 * list it, renamed when its name is empty or taken. No undo step of its own is opened. 2 for a null face; 6, with
 * nothing changed, for a material that the face's owner does not hold and that is not the caller's, or for an unsound
 * material of a damaged file, which the check of a load would drop the face for, as BXDrawingElementSetMaterial. */
BX_EXPORT BXResult BXFaceSetFrontMaterial(BXFaceHandle face, BXMaterialHandle material);
BX_EXPORT BXResult BXFaceSetBackMaterial(BXFaceHandle face, BXMaterialHandle material);
/* Whether the side's texture lies on the face by an affine mapping rather than a projective one. 2 for a null face,
 * 3 for a null out, 9 with *affine false when the side has no material. */
BX_EXPORT BXResult BXFaceIsFrontMaterialAffine(BXFaceHandle face, bool* affine);
BX_EXPORT BXResult BXFaceIsBackMaterialAffine(BXFaceHandle face, bool* affine);

/* A new helper, the caller's to release with BXUVHelperRelease, that gives the texture coordinates of points on the
 * face for the chosen sides. With a texture writer it gives the coordinates of the writer's files; texture_id names
 * the writer's texture for a side that the writer holds no entry for. The helper is written over whatever *helper
 * holds. 2 for a null face, 3 for a null out. */
BX_EXPORT BXResult BXFaceGetUVHelper(BXFaceHandle face, bool front, bool back, BXTextureWriterHandle writer,
                                     BXUVHelperHandle* helper);
BX_EXPORT BXResult BXFaceGetUVHelperWithTextureHandle(BXFaceHandle face, bool front, bool back,
                                                      BXTextureWriterHandle writer, int32_t texture_id,
                                                      BXUVHelperHandle* helper);

BX_EXTERN_C_END

#endif
