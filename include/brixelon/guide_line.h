#ifndef BRIXELON_GUIDE_LINE_H
#define BRIXELON_GUIDE_LINE_H

/* Guide lines: finite or infinite construction lines. A guide line made here is the caller's until
 * BXEntitiesAddGuideLines hands it to an entity list. None of these opens an undo step. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or drawing element; null for null. */
BX_EXPORT BXEntityHandle BXGuideLineToEntity(BXGuideLineHandle guide_line);
BX_EXPORT BXDrawingElementHandle BXGuideLineToDrawingElement(BXGuideLineHandle guide_line);
/* The same handle when it is a guide line, else null. */
BX_EXPORT BXGuideLineHandle BXGuideLineFromEntity(BXEntityHandle entity);
BX_EXPORT BXGuideLineHandle BXGuideLineFromDrawingElement(BXDrawingElementHandle element);

/* Makes the guide line from start to end. Results: 3 out null, 5 out already set, 1 start or end null, 8 a point
 * holds a number that is infinite or no number, 6 the ends are equal or so close that the line has no direction, or so
 * far apart that its length overflows; nothing is made on failure. */
BX_EXPORT BXResult BXGuideLineCreateFinite(BXGuideLineHandle* guide_line, const BXPoint3d* start, const BXPoint3d* end);
/* Makes the guide line through the point along the direction, unbounded both ways. Results: 3 out null, 5 out
 * already set, 1 point or direction null, 8 the point or the direction holds a number that is infinite or no number,
 * 6 the direction cannot be made a unit vector (zero, or too short or too long for its length to be computed);
 * nothing is made on failure. */
BX_EXPORT BXResult BXGuideLineCreateInfinite(BXGuideLineHandle* guide_line, const BXPoint3d* point,
                                             const BXVector3d* direction);
/* Erases the guide line and sets the handle to null; one in an entity list is first taken out of it.
 * Results: 1 address null, 2 handle null. */
BX_EXPORT BXResult BXGuideLineRelease(BXGuideLineHandle* guide_line);

/* A finite guide line gives its start, end minus start as the direction, and false; an infinite one its point, its
 * unit direction, and true. Results: 2 guide line null, 3 any out null. */
BX_EXPORT BXResult BXGuideLineGetData(BXGuideLineHandle guide_line, BXPoint3d* start, BXVector3d* direction,
                                      bool* is_infinite);

BX_EXTERN_C_END

#endif
