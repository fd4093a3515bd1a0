#ifndef BRIXELON_GUIDE_LINE_H
#define BRIXELON_GUIDE_LINE_H

/* Guide lines. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
