#ifndef BRIXELON_LIBRARY_H
#define BRIXELON_LIBRARY_H

/* Loading the library, the undo-recording switch and the interface's version.
 *
 * Undo history is recorded for every model while the library is loaded. A host that calls BXInitialize at its start
 * and BXTerminate at its end works without undo history in between: the exports' changes are then neither journaled
 * nor undoable. Neither call counts: a second BXInitialize does nothing, and one BXTerminate ends the initialised
 * state. Call them from the thread that calls every other export. */

#include "brixelon/types.h"

BX_EXTERN_C_BEGIN

/* The version of the interface that BXGetAPIVersion reports. */
enum { BX_API_VERSION_MAJOR = 4, BX_API_VERSION_MINOR = 0 };

/* Switches undo recording off, unless the library is initialised already. Models keep what they recorded before. */
BX_EXPORT void BXInitialize(void);

/* Switches undo recording on again, when the library is initialised; otherwise does nothing. */
BX_EXPORT void BXTerminate(void);

/* Writes BX_API_VERSION_MAJOR to major and BX_API_VERSION_MINOR to minor, each only when its pointer is not null. */
BX_EXPORT void BXGetAPIVersion(int32_t* major, int32_t* minor);

BX_EXTERN_C_END

#endif
