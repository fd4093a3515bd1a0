#ifndef BRIXELON_EDGE_H
#define BRIXELON_EDGE_H

/* Edges. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
