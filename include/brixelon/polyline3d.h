#ifndef BRIXELON_POLYLINE3D_H
#define BRIXELON_POLYLINE3D_H

/* Polylines: free lists of points drawn as connected segments. A polyline made here is the caller's, and no export
 * hands it to an entity list: release it with BXPolyline3dRelease. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or drawing element; null for null. */
BX_EXPORT BXEntityHandle BXPolyline3dToEntity(BXPolyline3dHandle polyline);
BX_EXPORT BXDrawingElementHandle BXPolyline3dToDrawingElement(BXPolyline3dHandle polyline);
/* The same handle when it is a polyline, else null. */
BX_EXPORT BXPolyline3dHandle BXPolyline3dFromEntity(BXEntityHandle entity);
BX_EXPORT BXPolyline3dHandle BXPolyline3dFromDrawingElement(BXDrawingElementHandle element);

/* Makes an empty polyline. The handle is written whatever it held: a handle already set is not released. Results:
 * 3 out null. */
BX_EXPORT BXResult BXPolyline3dCreate(BXPolyline3dHandle* polyline);
/* Destroys a polyline made by BXPolyline3dCreate and sets the handle to null; one that an entity list holds is first
 * erased from it. The material that paints it loses that use. Results: 1 address null, 2 handle null. */
BX_EXPORT BXResult BXPolyline3dRelease(BXPolyline3dHandle* polyline);

/* Appends count points in order; count 0 adds nothing. Results: 2 polyline null, 1 points null. */
BX_EXPORT BXResult BXPolyline3dAddPoints(BXPolyline3dHandle polyline, uint32_t count, const BXPoint3d points[]);
/* The number of points. Results: 2 polyline null, 3 count null. */
BX_EXPORT BXResult BXPolyline3dGetNumPoints(BXPolyline3dHandle polyline, uint32_t* count);
/* Copies the first min(capacity, points) points and their number; the rest of the array is left as it was.
 * Results: 2 polyline null, 3 points or count null. */
BX_EXPORT BXResult BXPolyline3dGetPoints(BXPolyline3dHandle polyline, uint32_t capacity, BXPoint3d points[],
                                         uint32_t* count);

BX_EXTERN_C_END

#endif
