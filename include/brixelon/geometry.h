#ifndef BRIXELON_GEOMETRY_H
#define BRIXELON_GEOMETRY_H

/* Functions of points and planes. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
