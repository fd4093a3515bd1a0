#ifndef BRIXELON_ENTITIES_H
#define BRIXELON_ENTITIES_H

/* The list of entities of a model or a component definition, and adding to it. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
