#ifndef BRIXELON_SECTION_PLANE_H
#define BRIXELON_SECTION_PLANE_H

/* Section planes. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
