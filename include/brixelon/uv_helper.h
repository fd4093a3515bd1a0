#ifndef BRIXELON_UV_HELPER_H
#define BRIXELON_UV_HELPER_H

/* The texture coordinates of a face's corners. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
