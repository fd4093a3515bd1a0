#ifndef BRIXELON_MODEL_H
#define BRIXELON_MODEL_H

/* The model: creating, loading, saving and releasing it, and what it holds. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
