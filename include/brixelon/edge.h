#ifndef BRIXELON_EDGE_H
#define BRIXELON_EDGE_H

/* Edges: straight segments between two vertices. An edge bounds the faces whose loops run along it, and may belong to
 * one curve. Edges reached through getters belong to their model. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or a drawing element; null for null. */
BX_EXPORT BXEntityHandle BXEdgeToEntity(BXEdgeHandle edge);
BX_EXPORT BXDrawingElementHandle BXEdgeToDrawingElement(BXEdgeHandle edge);
/* The same handle when the entity is an edge, else null. */
BX_EXPORT BXEdgeHandle BXEdgeFromEntity(BXEntityHandle entity);
BX_EXPORT BXEdgeHandle BXEdgeFromDrawingElement(BXDrawingElementHandle element);

/* A new edge between two new vertices, in no entity list: the caller's until it is added to one or released.
 * 1 for a null point, 3 for a null out, 5 when *edge is set, 6 when the two points lie less than 0.001 apart, which
 * a saved edge could not keep, 8 when a point holds a number that is no number or infinite. */
BX_EXPORT BXResult BXEdgeCreate(BXEdgeHandle* edge, const BXPoint3d* start, const BXPoint3d* end);
/* Erases the edge, with the faces of entity lists that it bounds (no faces merge), the uses of the loops that run
 * along it and the vertices left without edges; an edge of an entity list leaves the list first, and its curve falls
 * apart into free edges. *edge becomes null. 1 for a null address, 2 for a null handle, 6, with nothing changed, for
 * an edge of no entity list that belongs to a curve: that curve is the caller's, released whole by BXCurveRelease. */
BX_EXPORT BXResult BXEdgeRelease(BXEdgeHandle* edge);

/* 2 for a null edge, 3 for a null out. */
BX_EXPORT BXResult BXEdgeGetStartVertex(BXEdgeHandle edge, BXVertexHandle* vertex);
BX_EXPORT BXResult BXEdgeGetEndVertex(BXEdgeHandle edge, BXVertexHandle* vertex);

/* The soft and smooth flags. The setters open no undo step of their own. 2 for a null edge, 3 for a null out. */
BX_EXPORT BXResult BXEdgeSetSoft(BXEdgeHandle edge, bool soft);
BX_EXPORT BXResult BXEdgeGetSoft(BXEdgeHandle edge, bool* soft);
BX_EXPORT BXResult BXEdgeSetSmooth(BXEdgeHandle edge, bool smooth);
BX_EXPORT BXResult BXEdgeGetSmooth(BXEdgeHandle edge, bool* smooth);

/* The number of loop sides that run along the edge: 0 for a free edge, 2 between two faces. 2 for a null edge, 3 for
 * a null out. */
BX_EXPORT BXResult BXEdgeGetNumFaces(BXEdgeHandle edge, uint32_t* count);
/* The faces of those loops, in the order of the ring of uses around the edge, at most capacity of them; *count is the
 * number written, and the slots beyond it are left as they were. 2 for a null edge, 3 for a null array or count. */
BX_EXPORT BXResult BXEdgeGetFaces(BXEdgeHandle edge, uint32_t capacity, BXFaceHandle faces[], uint32_t* count);

/* The curve that the edge belongs to. 2 for a null edge, 3 for a null out, 9 when it belongs to none. */
BX_EXPORT BXResult BXEdgeGetCurve(BXEdgeHandle edge, BXCurveHandle* curve);

/* The colour of the edge's own material, not its layer's. 2 for a null edge, 3 for a null out, 9 without material. */
BX_EXPORT BXResult BXEdgeGetColor(BXEdgeHandle edge, BXColor* color);
/* Gives an edge of a model the model's material of that colour, which the model makes when it has none; there the
 * colour (0, 0, 0, 0) changes nothing. An edge of no model gets a new material of that colour, which belongs to the
 * edge: no model lists it until the edge is added to an entity list, and no model takes it before (6). Other loose
 * elements may be painted with it too; it goes with the last of the edge and them. 2 for a null edge, 1 for a null
 * colour. */
BX_EXPORT BXResult BXEdgeSetColor(BXEdgeHandle edge, const BXColor* color);

BX_EXTERN_C_END

#endif
