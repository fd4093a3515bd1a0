#ifndef BRIXELON_EDGE_USE_H
#define BRIXELON_EDGE_USE_H

/* Edge uses: one loop's traversal of one edge. The uses of a loop form a ring (previous, next); the uses of one edge
 * by different loops form another (partners). Edge uses belong to their loops; every export here only reads.
 * Each export gives 2 for a null edge use and 3 for a null out. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXEdgeUseToEntity(BXEdgeUseHandle edge_use);
/* The same handle when the entity is an edge use, else null. */
BX_EXPORT BXEdgeUseHandle BXEdgeUseFromEntity(BXEntityHandle entity);

BX_EXPORT BXResult BXEdgeUseGetEdge(BXEdgeUseHandle edge_use, BXEdgeHandle* edge);
BX_EXPORT BXResult BXEdgeUseGetLoop(BXEdgeUseHandle edge_use, BXLoopHandle* loop);
/* The face of the use's loop; null when the loop has none. */
BX_EXPORT BXResult BXEdgeUseGetFace(BXEdgeUseHandle edge_use, BXFaceHandle* face);

/* The other uses of the same edge, this one not counted: 0 on an edge of one face, 1 between two faces. */
BX_EXPORT BXResult BXEdgeUseGetNumPartners(BXEdgeUseHandle edge_use, uint32_t* count);
/* Those uses in ring order, starting after this one, at most capacity; the slots beyond *count are left as they
 * were. 3 also for a null array. */
BX_EXPORT BXResult BXEdgeUseGetPartners(BXEdgeUseHandle edge_use, uint32_t capacity, BXEdgeUseHandle partners[],
                                        uint32_t* count);

/* Whether the loop runs along the edge from its end to its start. */
BX_EXPORT BXResult BXEdgeUseIsReversed(BXEdgeUseHandle edge_use, bool* reversed);
BX_EXPORT BXResult BXEdgeUseGetPrevious(BXEdgeUseHandle edge_use, BXEdgeUseHandle* previous);
BX_EXPORT BXResult BXEdgeUseGetNext(BXEdgeUseHandle edge_use, BXEdgeUseHandle* next);
/* The vertex at which the loop enters the edge, and the one at which it leaves it. */
BX_EXPORT BXResult BXEdgeUseGetStartVertex(BXEdgeUseHandle edge_use, BXVertexHandle* vertex);
BX_EXPORT BXResult BXEdgeUseGetEndVertex(BXEdgeUseHandle edge_use, BXVertexHandle* vertex);

/* The normal of the face at the use's start vertex, and at its end vertex: averaged across smooth edges where the
 * entity list that holds the face has computed such normals, else the face's own normal; a face in no entity list
 * gives its own normal. The zero vector for a use that lies in no face. */
BX_EXPORT BXResult BXEdgeUseGetStartVertexNormal(BXEdgeUseHandle edge_use, BXVector3d* normal);
BX_EXPORT BXResult BXEdgeUseGetEndVertexNormal(BXEdgeUseHandle edge_use, BXVector3d* normal);

BX_EXTERN_C_END

#endif
