#ifndef BRIXELON_ENTITY_H
#define BRIXELON_ENTITY_H

/* What every entity has: its kind, its id and its attribute dictionaries. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
