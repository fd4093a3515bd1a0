#pragma once

// The interface's kind numbers of entities.

#include "brixelon/types.h"

class CEntity;

namespace bxapi {

/// The kind of any entity; none for null and for classes that the interface does not name.
BXEntityType EntityKindOf(const CEntity* entity);

/// The kind of a drawing element, from the drawing-element rows alone: none for every other class, so that a drawing
/// element handle never reports the kind of a dictionary, a layer, a material and the like.
BXEntityType DrawingElementKindOf(const CEntity* entity);

}  // namespace bxapi
