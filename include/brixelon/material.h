#ifndef BRIXELON_MATERIAL_H
#define BRIXELON_MATERIAL_H

/* Materials. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
