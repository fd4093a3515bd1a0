#ifndef BRIXELON_CAMERA_H
#define BRIXELON_CAMERA_H

/* Cameras. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
