#ifndef BRIXELON_CAMERA_H
#define BRIXELON_CAMERA_H

/* Cameras: eye, target and up, a perspective or orthographic projection, and clipping distances. A camera is a plain
 * value, not an entity: nothing here is recorded for undo. A camera made by BXCameraCreate is the caller's; one that
 * a scene or a model hands out belongs to it and is never released. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* Makes a camera: eye (0, 0, 1), target the origin, up (0, 1, 0), clipping distances 0.1 and 2, perspective with a
 * field of view of 30 degrees. Note the order of checks: a null out gives 1, not 3. Results: 1 out null, 5 out
 * already set. */
BX_EXPORT BXResult BXCameraCreate(BXCameraHandle* camera);
/* Deletes a camera made by BXCameraCreate and sets the handle to null. Results: 1 address null, 2 handle null, 6 a
 * camera that a model or a scene holds, or one released or handed over before, which is left as it is. */
BX_EXPORT BXResult BXCameraRelease(BXCameraHandle* camera);

/* Places the camera; up is made a unit vector, and perpendicular to the view when it is not (a zero up too), and a
 * target at the eye is moved away from it along the former view. A perspective camera also takes the orthographic
 * height that its field of view has at the target. Results: 2 camera null, 1 eye, target or up null, 8 eye, target or
 * up holds a number that is infinite or no number, or the view from eye to target overflows, with nothing changed. */
BX_EXPORT BXResult BXCameraSetOrientation(BXCameraHandle camera, const BXPoint3d* eye, const BXPoint3d* target,
                                          const BXVector3d* up);
/* Results: 2 camera null, 3 any out null. */
BX_EXPORT BXResult BXCameraGetOrientation(BXCameraHandle camera, BXPoint3d* eye, BXPoint3d* target, BXVector3d* up);
/* The transformation from model space to the camera's, with the eye at the origin. Results: 2 camera null, 3 out
 * null. */
BX_EXPORT BXResult BXCameraGetViewTransformation(BXCameraHandle camera, BXTransformation* transformation);

/* Switches to perspective with the field of view in degrees, stored unchecked, as the vertical angle. Results:
 * 2 camera null. */
BX_EXPORT BXResult BXCameraSetPerspectiveFrustumFOV(BXCameraHandle camera, double fov);
/* Results: 2 camera null, 3 out null, 9 the camera is orthographic. */
BX_EXPORT BXResult BXCameraGetPerspectiveFrustumFOV(BXCameraHandle camera, double* fov);
/* Switches to orthographic and sets the height of the view. Results: 2 camera null. */
BX_EXPORT BXResult BXCameraSetOrthographicFrustumHeight(BXCameraHandle camera, double height);
/* Results: 2 camera null, 3 out null, 9 the camera is in perspective. */
BX_EXPORT BXResult BXCameraGetOrthographicFrustumHeight(BXCameraHandle camera, double* height);
/* Width over height of the picture. Results: 2 camera null, 3 out null, 9 none is set (below 0.00001), with the out
 * set to 0. */
BX_EXPORT BXResult BXCameraGetAspectRatio(BXCameraHandle camera, double* aspect_ratio);

/* Leaving perspective gives the orthographic view the height that the field of view has at the target. Results:
 * 2 camera null. */
BX_EXPORT BXResult BXCameraSetPerspective(BXCameraHandle camera, bool perspective);
/* Results: 2 camera null, 3 out null. */
BX_EXPORT BXResult BXCameraGetPerspective(BXCameraHandle camera, bool* perspective);
/* Results: 2 camera null, 3 either out null. */
BX_EXPORT BXResult BXCameraGetClippingDistances(BXCameraHandle camera, double* znear, double* zfar);

BX_EXTERN_C_END

#endif
