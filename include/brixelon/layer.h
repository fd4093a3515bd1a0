#ifndef BRIXELON_LAYER_H
#define BRIXELON_LAYER_H

/* Layers. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
