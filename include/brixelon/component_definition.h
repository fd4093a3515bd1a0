#ifndef BRIXELON_COMPONENT_DEFINITION_H
#define BRIXELON_COMPONENT_DEFINITION_H

/* Component definitions. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
