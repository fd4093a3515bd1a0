#ifndef BRIXELON_AXES_H
#define BRIXELON_AXES_H

/* Drawing axes: an origin and three unit axes. Axes made here are the caller's; those that a model or a scene hands
 * out belong to it. None of these opens an undo step. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The same handle as an entity or drawing element; null for null. */
BX_EXPORT BXEntityHandle BXAxesToEntity(BXAxesHandle axes);
BX_EXPORT BXDrawingElementHandle BXAxesToDrawingElement(BXAxesHandle axes);
/* The same handle when it is an axes entity, else null. */
BX_EXPORT BXAxesHandle BXAxesFromEntity(BXEntityHandle entity);
BX_EXPORT BXAxesHandle BXAxesFromDrawingElement(BXDrawingElementHandle element);

/* Makes the axes at the origin along x, y and z. Results: 3 out null, 5 out already set. */
BX_EXPORT BXResult BXAxesCreate(BXAxesHandle* axes);
/* Makes axes from the origin and three axes, each made a unit vector. The axes must be non-zero and each the cross
 * product of the other two, within 0.001, either way round: left-handed axes are accepted. Results: 3 out null, 5 out
 * already set, 1 an input null, 8 the origin or an axis holds a number that is infinite or no number, 6 the axes are
 * zero or not perpendicular. */
BX_EXPORT BXResult BXAxesCreateCustom(BXAxesHandle* axes, const BXPoint3d* origin, const BXVector3d* x_axis,
                                      const BXVector3d* y_axis, const BXVector3d* z_axis);
/* Erases axes made by BXAxesCreate or BXAxesCreateCustom and sets the handle to null. Results: 1 address null,
 * 2 handle null, 6 the axes belong to a model or a scene, which keeps them. */
BX_EXPORT BXResult BXAxesRelease(BXAxesHandle* axes);

/* Note the order of checks of the getters: 3 out null, then 2 axes null. */
BX_EXPORT BXResult BXAxesGetOrigin(BXAxesHandle axes, BXPoint3d* origin);
/* Results: 2 axes null, 1 origin null, 8 the origin holds a number that is infinite or no number, with nothing
 * changed. */
BX_EXPORT BXResult BXAxesSetOrigin(BXAxesHandle axes, const BXPoint3d* origin);
BX_EXPORT BXResult BXAxesGetXAxis(BXAxesHandle axes, BXVector3d* x_axis);
BX_EXPORT BXResult BXAxesGetYAxis(BXAxesHandle axes, BXVector3d* y_axis);
BX_EXPORT BXResult BXAxesGetZAxis(BXAxesHandle axes, BXVector3d* z_axis);
/* Sets the three axes, each made a unit vector and tested as in BXAxesCreateCustom; the origin stays. Results: 2 axes
 * null, 1 an axis null, 8 an axis holds a number that is infinite or no number, 6 the axes are zero or not
 * perpendicular, with nothing changed. */
BX_EXPORT BXResult BXAxesSetAxesVecs(BXAxesHandle axes, const BXVector3d* x_axis, const BXVector3d* y_axis,
                                     const BXVector3d* z_axis);
/* The transformation from axes coordinates to model coordinates. Results: 3 out null, 2 axes null. */
BX_EXPORT BXResult BXAxesGetTransform(BXAxesHandle axes, BXTransformation* transformation);
/* The plane through the origin with the z axis as its normal. Results: 3 out null, 2 axes null. */
BX_EXPORT BXResult BXAxesGetPlane(BXAxesHandle axes, BXPlane3d* plane);

BX_EXTERN_C_END

#endif
