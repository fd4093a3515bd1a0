#ifndef BRIXELON_CURVE_H
#define BRIXELON_CURVE_H

/* Curves and arc curves: runs of edges made together. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
