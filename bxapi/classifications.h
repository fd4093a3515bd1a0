#pragma once

// The handles of the classifications family that the frame does not know.

#include "bxapi/handles.h"

class CSchemaType;

namespace bxapi {

template <>
struct HandleTarget<BXSchemaTypeHandle> : Target<CSchemaType> {};

}  // namespace bxapi
