#ifndef BRIXELON_ATTRIBUTE_DICTIONARY_H
#define BRIXELON_ATTRIBUTE_DICTIONARY_H

/* Named dictionaries of typed values attached to entities and models. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
