#ifndef BRIXELON_GROUP_H
#define BRIXELON_GROUP_H

/* Groups. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
