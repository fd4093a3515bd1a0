#ifndef BRIXELON_GEOMETRY_H
#define BRIXELON_GEOMETRY_H

/* Functions of points and planes. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Replaces the point by its image under the transformation, dividing by values[15]. Note the result for a null point.
 * Results: 1 transformation null, 3 point null, 8 (the point unchanged) a number of the transformation that is read
 * is no number or infinite, or values[15] is 0. */
BX_EXPORT BXResult BXPoint3DTransform(const BXTransformation* transformation, BXPoint3d* point);
/* The point of the plane nearest the origin, -d (a, b, c) of the normalised plane; the origin when the normalised d
 * is below 0.001 in size. Results: 1 plane null, 3 position null. */
BX_EXPORT BXResult BXPlane3DGetPosition(const BXPlane3d* plane, BXPoint3d* position);

BX_EXTERN_C_END

#endif
