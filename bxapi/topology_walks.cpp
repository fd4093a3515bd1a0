/*
 * Erases an element through its parent component while that component contains it, and otherwise
 * by the element's own Erase.
 */
#include "bxapi/topology_walks.h"

#include "model/components/component.h"
#include "model/entity/drawing_element.h"

namespace bxapi {

void EraseReleasedElement(CDrawingElement* element) {
  CComponent* const component = element->GetParentComponent();
  if (component && component->Contains(element)) {
    component->EraseElement(element);
  } else {
    element->Erase();
  }
}

}  // namespace bxapi
