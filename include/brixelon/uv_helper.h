#ifndef BRIXELON_UV_HELPER_H
#define BRIXELON_UV_HELPER_H

/* The UV helper gives the texture coordinates (u, v, q) of points on one face, for its front and its back. It comes
 * from BXFaceGetUVHelper or BXFaceGetUVHelperWithTextureHandle, prepared for the sides asked for, and is the
 * caller's until BXUVHelperRelease. The image position of a point is (u / q, v / q); q is 1 unless the texture is
 * laid on with a projective placement. A side that the helper was not prepared for gives the point's own x and y,
 * with q = 1. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Destroys the helper and sets *helper to null. 1: helper null. 2: *helper null. */
BX_EXPORT BXResult BXUVHelperRelease(BXUVHelperHandle* helper);

/* The front's (u, v, q) of a point of the face, as x, y and z of the record.
 * 2: helper null. 1: point null. 3: uvq null. */
BX_EXPORT BXResult BXUVHelperGetFrontUVQ(BXUVHelperHandle helper, const BXPoint3d* point, BXPoint3d* uvq);

/* The back's (u, v, q) of a point of the face. 2: helper null. 1: point null. 3: uvq null. */
BX_EXPORT BXResult BXUVHelperGetBackUVQ(BXUVHelperHandle helper, const BXPoint3d* point, BXPoint3d* uvq);

BX_EXTERN_C_END

#endif
