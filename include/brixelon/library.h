#ifndef BRIXELON_LIBRARY_H
#define BRIXELON_LIBRARY_H

/* Loading the library, the undo-recording switch and the interface's version. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
