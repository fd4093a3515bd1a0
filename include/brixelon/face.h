#ifndef BRIXELON_FACE_H
#define BRIXELON_FACE_H

/* Faces. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
