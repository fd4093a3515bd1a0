#ifndef BRIXELON_EDGE_USE_H
#define BRIXELON_EDGE_USE_H

/* The traversal of an edge by a loop. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
