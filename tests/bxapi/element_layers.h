#pragma once

// What the tests ask of the layers that elements are on.

#include <gtest/gtest.h>

#include "brixelon/drawing_element.h"
#include "brixelon/model.h"
#include "tests/support/outputs_of.h"

/// The layer that the element is on.
inline BXLayerHandle LayerOf(BXDrawingElementHandle element) {
  return ValueOf<BXLayerHandle>(element, BXDrawingElementGetLayer);
}

/// The model's default layer.
inline BXLayerHandle DefaultLayerOf(BXModelHandle model) {
  return ValueOf<BXLayerHandle>(model, BXModelGetDefaultLayer);
}
