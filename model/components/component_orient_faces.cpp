/*
 * Brings neighbouring faces to a consistent orientation by flooding from face to face. With nested
 * set, it then does the same in each definition, taken from the whole definition list or from
 * those that the component reaches.
 */
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/entity/entity_set.h"
#include "model/topology/face.h"

namespace {

/// The visit mark that CFace::OrientAdjacentFaces leaves on a face it has reached.
constexpr int kOriented = 1;

}  // namespace

void CComponent::OrientFaces(bool whole_list, bool nested) {
  std::vector<CFace*> faces;
  for (CDrawingElement* element : GetElementSet()) {
    if (element->GetType() == EntityType::kFace) faces.push_back(static_cast<CFace*>(element));
  }
  // All marks are cleared before any flood starts, since a mark left by an earlier run would make
  // the loop below skip that face.
  for (CFace* face : faces) face->SetVisitMark(0);
  for (CFace* face : faces) {
    if (face->GetVisitMark() == kOriented) continue;
    // Each unmarked face seeds a group; OrientAdjacentFaces adds to the stack the neighbours still
    // to be handled.
    std::vector<CFace*> stack{face};
    while (!stack.empty()) {
      CFace* const reached = stack.back();
      stack.pop_back();
      reached->OrientAdjacentFaces(stack);
    }
  }
  if (!nested) return;
  std::vector<CComponentDefinition*> definitions;
  if (whole_list) {
    if (const CDefinitionList* list = GetDefinitionList()) definitions = list->GetDefinitions();
  } else {
    CEntitySet collected;
    CollectDefinitions(collected, /*recursive=*/true);
    for (CEntity* entity : collected) definitions.push_back(static_cast<CComponentDefinition*>(entity));
  }
  // Both flags are false because the list already holds the nested definitions.
  for (CComponentDefinition* definition : definitions) definition->OrientFaces(false, false);
}
