#ifndef BRIXELON_GUIDE_POINT_H
#define BRIXELON_GUIDE_POINT_H

/* Guide points: construction points, which may be shown as a line from another point. A guide point made here is the
 * caller's until BXEntitiesAddGuidePoints hands it to an entity list. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or drawing element; null for null. */
BX_EXPORT BXEntityHandle BXGuidePointToEntity(BXGuidePointHandle guide_point);
BX_EXPORT BXDrawingElementHandle BXGuidePointToDrawingElement(BXGuidePointHandle guide_point);
/* The same handle when it is a guide point, else null. */
BX_EXPORT BXGuidePointHandle BXGuidePointFromEntity(BXEntityHandle entity);
BX_EXPORT BXGuidePointHandle BXGuidePointFromDrawingElement(BXDrawingElementHandle element);

/* Makes a guide point at the position, from the origin, not shown as a line. Results: 3 out null, 5 out already set,
 * 1 position null, 8 the position holds a number that is infinite or no number, with nothing made. */
BX_EXPORT BXResult BXGuidePointCreate(BXGuidePointHandle* guide_point, const BXPoint3d* position);
/* Erases the guide point and sets the handle to null; one in an entity list is first taken out of it.
 * Results: 1 address null, 2 handle null. */
BX_EXPORT BXResult BXGuidePointRelease(BXGuidePointHandle* guide_point);

/* Note the order of checks of these three. Results: 3 out null, 2 guide point null. */
BX_EXPORT BXResult BXGuidePointGetPosition(BXGuidePointHandle guide_point, BXPoint3d* position);
/* The point from which the line is drawn when the guide point is shown as one. */
BX_EXPORT BXResult BXGuidePointGetFromPosition(BXGuidePointHandle guide_point, BXPoint3d* from_position);
BX_EXPORT BXResult BXGuidePointGetDisplayAsLine(BXGuidePointHandle guide_point, bool* display_as_line);

BX_EXTERN_C_END

#endif
