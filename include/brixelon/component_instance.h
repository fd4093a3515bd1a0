#ifndef BRIXELON_COMPONENT_INSTANCE_H
#define BRIXELON_COMPONENT_INSTANCE_H

/* Placed instances of component definitions. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
