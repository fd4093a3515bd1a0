#ifndef BRIXELON_SCENE_H
#define BRIXELON_SCENE_H

/* Scenes: named views with their camera and settings. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

BX_EXTERN_C_END

#endif
