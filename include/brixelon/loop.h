#ifndef BRIXELON_LOOP_H
#define BRIXELON_LOOP_H

/* Loops: the closed boundaries of a face, the outer one first, then the holes. Loops belong to their faces and are
 * only read here. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* How a loop turns about a direction. */
typedef enum BXLoopWinding {
  /* The loop's signed area about the direction is positive. */
  BX_LOOP_WINDING_COUNTER_CLOCKWISE = 0,
  /* The signed area is zero or negative. */
  BX_LOOP_WINDING_CLOCKWISE = 1
} BXLoopWinding;

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXLoopToEntity(BXLoopHandle loop);
/* The same handle when the entity is a loop, else null. */
BX_EXPORT BXLoopHandle BXLoopFromEntity(BXEntityHandle entity);

/* The number of vertices, one for each edge use. 2 for a null loop, 3 for a null out. */
BX_EXPORT BXResult BXLoopGetNumVertices(BXLoopHandle loop, uint32_t* count);
/* The start vertices, edges and edge uses of the loop, in loop order, at most capacity of them. The slots beyond
 * *count are left as they were; a capacity of 0 writes nothing and gives *count 0. 2 for a null loop, 3 for a null
 * array or count. */
BX_EXPORT BXResult BXLoopGetVertices(BXLoopHandle loop, uint32_t capacity, BXVertexHandle vertices[], uint32_t* count);
BX_EXPORT BXResult BXLoopGetEdges(BXLoopHandle loop, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count);
BX_EXPORT BXResult BXLoopGetEdgeUses(BXLoopHandle loop, uint32_t capacity, BXEdgeUseHandle edge_uses[],
                                     uint32_t* count);

/* How the loop turns about the direction. 2 for a null loop, 1 for a null direction, 3 for a null out. */
BX_EXPORT BXResult BXLoopGetWinding(BXLoopHandle loop, const BXVector3d* direction, BXLoopWinding* winding);
/* Whether the loop runs along the edge from the edge's end to its start. 2 for a null loop or edge, 3 for a null
 * out, 6 when the loop does not run along the edge. */
BX_EXPORT BXResult BXLoopIsEdgeReversed(BXLoopHandle loop, BXEdgeHandle edge, bool* reversed);
/* The face that the loop bounds; null when none. 2 for a null loop, 3 for a null out, 5 when *face is set. */
BX_EXPORT BXResult BXLoopGetFace(BXLoopHandle loop, BXFaceHandle* face);
/* The loop's convex and outer marks, as kept by the loop. 2 for a null loop, 3 for a null out. */
BX_EXPORT BXResult BXLoopIsConvex(BXLoopHandle loop, bool* convex);
BX_EXPORT BXResult BXLoopIsOuterLoop(BXLoopHandle loop, bool* outer);

BX_EXTERN_C_END

#endif
