#ifndef BRIXELON_RENDERING_OPTIONS_H
#define BRIXELON_RENDERING_OPTIONS_H

/* Rendering options and shadow settings, keyed values of a model. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
