#ifndef BRIXELON_TEXTURE_WRITER_H
#define BRIXELON_TEXTURE_WRITER_H

/* Writing the textures of a model to files, and the texture coordinates of faces. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
