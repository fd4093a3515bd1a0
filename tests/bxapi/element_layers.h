#pragma once

// What the tests ask of the layers that elements are on.

#include <gtest/gtest.h>

#include "brixelon/drawing_element.h"
#include "brixelon/model.h"

/// The layer that the element is on.
inline BXLayerHandle LayerOf(BXDrawingElementHandle element) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXDrawingElementGetLayer(element, &layer), BX_RESULT_SUCCESS);
  return layer;
}

/// The model's default layer.
inline BXLayerHandle DefaultLayerOf(BXModelHandle model) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXModelGetDefaultLayer(model, &layer), BX_RESULT_SUCCESS);
  return layer;
}
