#ifndef BRIXELON_DRAWING_ELEMENT_H
#define BRIXELON_DRAWING_ELEMENT_H

/* What every visible entity has: material, layer, visibility, shadows and bounds. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
