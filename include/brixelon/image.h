#ifndef BRIXELON_IMAGE_H
#define BRIXELON_IMAGE_H

/* Images placed in a model. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
