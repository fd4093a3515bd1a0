#ifndef BRIXELON_AXES_H
#define BRIXELON_AXES_H

/* Drawing axes. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
