#ifndef BRIXELON_GEOMETRY_INPUT_H
#define BRIXELON_GEOMETRY_INPUT_H

/* A description of many vertices, edges and faces that BXEntitiesFill builds at once. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
