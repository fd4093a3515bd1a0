#ifndef BRIXELON_TEXTURE_H
#define BRIXELON_TEXTURE_H

/* Textures. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
