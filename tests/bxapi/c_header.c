/* The public headers compile as C99 on their own. */
#include "brixelon/brixelon.h"

int brixelon_c_header_compiles(void) { return BX_RESULT_SUCCESS; }
