#ifndef BRIXELON_STRING_HANDLE_H
#define BRIXELON_STRING_HANDLE_H

/* Text that leaves the library: a string that the caller creates, passes to exports and releases. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
