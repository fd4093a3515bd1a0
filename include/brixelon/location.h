#ifndef BRIXELON_LOCATION_H
#define BRIXELON_LOCATION_H

/* A model's geographic location. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
