#ifndef BRIXELON_VERTEX_H
#define BRIXELON_VERTEX_H

/* Vertices. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
