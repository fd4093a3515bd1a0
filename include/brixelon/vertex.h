#ifndef BRIXELON_VERTEX_H
#define BRIXELON_VERTEX_H

/* Vertices: the points where edges end. A vertex lives as long as an edge ends at it and belongs to its edges' model;
 * the caller never releases one. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXVertexToEntity(BXVertexHandle vertex);
/* The same handle when the entity is a vertex, else null. */
BX_EXPORT BXVertexHandle BXVertexFromEntity(BXEntityHandle entity);

/* 2 for a null vertex, 3 for a null out. */
BX_EXPORT BXResult BXVertexGetPosition(BXVertexHandle vertex, BXPoint3d* position);
/* Moves the vertex; no undo step of its own is opened. Each face around it whose vertices still lie in one plane
 * takes that plane. Nothing keeps them flat: a face whose vertices the move leaves in no one plane keeps its plane,
 * and the next load splits it into triangles, so a host that moves the vertices of a face one by one ends with them
 * in one plane before it saves. 2 for a null vertex, 1 for a null point, 8 for a point that holds a number that is no
 * number or infinite; 6, with the vertex left where it was, when the point lies less than 0.001 from the other end of
 * one of its edges (a load would erase the edge). */
BX_EXPORT BXResult BXVertexSetPosition(BXVertexHandle vertex, const BXPoint3d* position);

/* The edges that end at the vertex, in the order in which they arrived. The list getters write at most capacity
 * handles and leave the slots beyond *count as they were; a capacity of 0 writes nothing and gives *count 0.
 * 2 for a null vertex, 3 for a null out, array or count. */
BX_EXPORT BXResult BXVertexGetNumEdges(BXVertexHandle vertex, uint32_t* count);
BX_EXPORT BXResult BXVertexGetEdges(BXVertexHandle vertex, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count);
/* The distinct faces around the vertex. */
BX_EXPORT BXResult BXVertexGetNumFaces(BXVertexHandle vertex, uint32_t* count);
BX_EXPORT BXResult BXVertexGetFaces(BXVertexHandle vertex, uint32_t capacity, BXFaceHandle faces[], uint32_t* count);
/* The distinct loops that pass through the vertex. */
BX_EXPORT BXResult BXVertexGetNumLoops(BXVertexHandle vertex, uint32_t* count);
BX_EXPORT BXResult BXVertexGetLoops(BXVertexHandle vertex, uint32_t capacity, BXLoopHandle loops[], uint32_t* count);

BX_EXTERN_C_END

#endif
