#ifndef BRIXELON_OPTIONS_H
#define BRIXELON_OPTIONS_H

/* The options manager of a model and its named option providers. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
