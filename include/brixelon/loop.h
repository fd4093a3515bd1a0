#ifndef BRIXELON_LOOP_H
#define BRIXELON_LOOP_H

/* The loops that bound a face. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
