#pragma once

// The end of a drawing element that a release export is given.

#include "model/components/component.h"
#include "model/entity/drawing_element.h"

namespace bxapi {

/// Erases the element. One that an entity list holds is first taken out of it, with its relationships, so that the
/// list never holds an erased element. Not for axes, which no entity list erases.
inline void EraseElement(CDrawingElement& element) {
  if (CComponent* component = quillo::mfc::DynamicDownCast<CComponent>(element.GetParent())) {
    // This erases the element whether or not the list held it.
    element.EraseFromComponent(component);
    return;
  }
  element.Erase();
}

}  // namespace bxapi
