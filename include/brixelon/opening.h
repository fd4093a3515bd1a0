#ifndef BRIXELON_OPENING_H
#define BRIXELON_OPENING_H

/* The openings that a cutting component makes in the face it is glued to. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
