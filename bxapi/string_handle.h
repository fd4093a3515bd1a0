#pragma once

// Text that crosses the interface.

#include "quillo/utils/ustring.h"

namespace bxapi {

/// The text of a null-terminated UTF-8 input. Only well-formed UTF-8 converts: overlong forms, encoded surrogates,
/// values above U+10FFFF and cut sequences give the empty text.
quillo_ustring FromWellFormedUTF8(const char* text);

}  // namespace bxapi
