#ifndef BRIXELON_DYNAMIC_COMPONENT_H
#define BRIXELON_DYNAMIC_COMPONENT_H

/* The dynamic attributes of a component and their formatted values. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
