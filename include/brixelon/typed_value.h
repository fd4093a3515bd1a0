#ifndef BRIXELON_TYPED_VALUE_H
#define BRIXELON_TYPED_VALUE_H

/* Typed values: the values of attribute dictionaries and options. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
