#ifndef BRIXELON_CLASSIFICATIONS_H
#define BRIXELON_CLASSIFICATIONS_H

/* The classification schemas of a model. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
