#ifndef BRIXELON_CURVE_H
#define BRIXELON_CURVE_H

/* Curves and arc curves: chains of edges that belong together. An arc curve also carries the circle or arc that its
 * edges approximate. A curve belongs where its edges are: a curve over free edges of an entity list is that list's,
 * and ends with its model or definition as its edges do; a curve over edges of no list, as BXArcCurveCreate makes,
 * is the caller's, who adds its edges to one list, or releases it. None of these exports opens an undo step. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

typedef enum BXCurveType { BX_CURVE_TYPE_SIMPLE = 0, BX_CURVE_TYPE_ARC = 1 } BXCurveType;

/* The same handle as an entity; null for null. */
BX_EXPORT BXEntityHandle BXCurveToEntity(BXCurveHandle curve);
/* The same handle when the entity is a curve or an arc curve, else null. */
BX_EXPORT BXCurveHandle BXCurveFromEntity(BXEntityHandle entity);

/* A new curve over count free edges, each starting where the one before ends (within 0.001); those ends are joined
 * into one vertex, and so are the chain's two ends when they meet. Nothing changes unless every edge is accepted.
 * For edges of a model the call is one undo step of that model. The edges must all have one owner: all of one entity
 * list, or all of none. 3 for a null out, 5 when *curve is set, 1 for a null array, 2 for a null edge, 8 for a count of
 * 0, 6 for an edge that bounds a face, already belongs to a curve, comes twice, does not start where the one before
 * ends, or has another owner than the first. */
BX_EXPORT BXResult BXCurveCreateWithEdges(BXCurveHandle* curve, const BXEdgeHandle edges[], uint32_t count);
/* Erases every edge of the curve as BXEdgeRelease does, and so the curve; edges of an entity list leave the list
 * first. *curve becomes null. 1 for a null address, 2 for a null handle. */
BX_EXPORT BXResult BXCurveRelease(BXCurveHandle* curve);

/* 2 for a null curve, 3 for a null out. */
BX_EXPORT BXResult BXCurveGetType(BXCurveHandle curve, BXCurveType* type);
BX_EXPORT BXResult BXCurveGetNumEdges(BXCurveHandle curve, uint32_t* count);
/* The edges in chain order, from the curve's first edge, at most capacity of them; the slots from *count up to the
 * capacity are set to null. 2 for a null curve, 3 for a null array or count. */
BX_EXPORT BXResult BXCurveGetEdges(BXCurveHandle curve, uint32_t capacity, BXEdgeHandle edges[], uint32_t* count);

/* The same handle as an entity or a curve; null for null. */
BX_EXPORT BXEntityHandle BXArcCurveToEntity(BXArcCurveHandle arc);
BX_EXPORT BXCurveHandle BXArcCurveToCurve(BXArcCurveHandle arc);
/* The same handle when the entity or curve is an arc curve, else null. */
BX_EXPORT BXArcCurveHandle BXArcCurveFromEntity(BXEntityHandle entity);
BX_EXPORT BXArcCurveHandle BXArcCurveFromCurve(BXCurveHandle curve);

/* A new arc curve of segments edges between segments + 1 new vertices. The arc starts at angle 0 at start, whose
 * distance from center is the radius, and runs counter-clockwise about normal to the direction of end; end gives
 * only that direction. 3 for a null out, 5 when *arc is set, 1 for a null point or normal, 8 for fewer than one
 * segment, 6 when the arc would sweep no angle (end in the direction of start, start at center or along normal, no
 * normal), whose edges would all lie at one point; nothing is made then. */
BX_EXPORT BXResult BXArcCurveCreate(BXArcCurveHandle* arc, const BXPoint3d* center, const BXPoint3d* start,
                                    const BXPoint3d* end, const BXVector3d* normal, uint32_t segments);
/* As BXCurveRelease. */
BX_EXPORT BXResult BXArcCurveRelease(BXArcCurveHandle* arc);

/* The arc's geometry. A point at angle t is center + cos t x_axis + sin t y_axis; both axes have the length of the
 * radius, and y_axis is normal x x_axis. Angles are in radians. These give 3 for a null out, then 2 for a null arc. */
BX_EXPORT BXResult BXArcCurveGetRadius(BXArcCurveHandle arc, double* radius);
BX_EXPORT BXResult BXArcCurveGetStartPoint(BXArcCurveHandle arc, BXPoint3d* point);
BX_EXPORT BXResult BXArcCurveGetEndPoint(BXArcCurveHandle arc, BXPoint3d* point);
BX_EXPORT BXResult BXArcCurveGetXAxis(BXArcCurveHandle arc, BXVector3d* axis);
BX_EXPORT BXResult BXArcCurveGetYAxis(BXArcCurveHandle arc, BXVector3d* axis);
BX_EXPORT BXResult BXArcCurveGetCenter(BXArcCurveHandle arc, BXPoint3d* center);
BX_EXPORT BXResult BXArcCurveGetNormal(BXArcCurveHandle arc, BXVector3d* normal);
BX_EXPORT BXResult BXArcCurveGetStartAngle(BXArcCurveHandle arc, double* angle);
BX_EXPORT BXResult BXArcCurveGetEndAngle(BXArcCurveHandle arc, double* angle);
/* True when both angles are 0, or when they lie a whole turn apart. */
BX_EXPORT BXResult BXArcCurveGetIsFullCircle(BXArcCurveHandle arc, bool* full_circle);

BX_EXTERN_C_END

#endif
