#ifndef BRIXELON_OPENING_H
#define BRIXELON_OPENING_H

/* The openings that a cutting component makes in the face it is glued to.
 *
 * An opening is a plain copy of one outline, a list of points in model units, made by BXFaceGetOpenings or
 * BXComponentDefinitionGetOpenings. It refers to nothing in the model and stays valid after the model changes. It is
 * the caller's, who releases it with BXOpeningRelease. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The number of points of the outline. 2: opening null; 3: count null. */
BX_EXPORT BXResult BXOpeningGetNumPoints(BXOpeningHandle opening, uint32_t* count);

/* Copies the first min(capacity, number of points) points in order and reports how many; the rest of the array is
 * left as it was. 2: opening null; 3: points or count null. */
BX_EXPORT BXResult BXOpeningGetPoints(BXOpeningHandle opening, uint32_t capacity, BXPoint3d* points, uint32_t* count);

/* Frees the opening and sets the handle to null. 1: address null; 2: handle null. */
BX_EXPORT BXResult BXOpeningRelease(BXOpeningHandle* opening);

BX_EXTERN_C_END

#endif
