#ifndef BRIXELON_POLYLINE3D_H
#define BRIXELON_POLYLINE3D_H

/* Polylines. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
