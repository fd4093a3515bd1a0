#ifndef BRIXELON_GUIDE_POINT_H
#define BRIXELON_GUIDE_POINT_H

/* Guide points. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
