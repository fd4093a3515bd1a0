#ifndef BRIXELON_MESH_HELPER_H
#define BRIXELON_MESH_HELPER_H

/* A face turned into triangles with normals and texture coordinates. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
