/*
 * Supplies the definition and instance tests with a model holding one closed box and a way to
 * place it. The constructor builds the geometry, so each test starts with fresh faces and no
 * instances.
 */
#pragma once

#include <vector>

#include "brixelon/types.h"
#include "bxapi/handles.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/brixelon_model.h"
#include "tests/model/topology/face_fixture.h"

namespace component_family {

/// A closed box of 10 inches in a definition of the current model, each face facing out.
class BoxTest : public ModelTest {
 protected:
  BoxTest() {
    Sketch sides(*box);
    const auto at = [](double x, double y, double z) { return CPoint3d(10 * x, 10 * y, 10 * z); };
    // The order is bottom, top, y = 0, y = 10, x = 0, x = 10, and the last argument is the outward
    // normal. Tests pick faces by index, so the order must not change.
    faces = {
        sides.Face({at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}, {}, {0, 0, -1}),
        sides.Face({at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)}, {}, {0, 0, 1}),
        sides.Face({at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}, {}, {0, -1, 0}),
        sides.Face({at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)}, {}, {0, 1, 0}),
        sides.Face({at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)}, {}, {-1, 0, 0}),
        sides.Face({at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}, {}, {1, 0, 0}),
    };
  }

  /// An instance of the box in the model's root.
  BXComponentInstanceHandle Place(const CTransformation& placement) {
    CComponentInstance* const instance = box->CreateInstance();
    instance->SetTransformation(placement);
    model.GetRootComponent()->AddElement(instance);
    return bxapi::Wrap<BXComponentInstanceHandle>(instance);
  }

  // Created by its initialiser, before the constructor body draws into it.
  CComponentDefinition* box = model.CreateComponentDefinition(u"Box");
  std::vector<CFace*> faces;
};

}  // namespace component_family
