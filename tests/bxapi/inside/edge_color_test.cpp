#include <gtest/gtest.h>

#include "brixelon/brixelon.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

// The colour of an edge of no model is a material that no manager lists: the edge holds it, and lets go of it when
// it takes another colour or another material or is released. No history keeps an object of no model, so what goes is
// freed at once, recording or not: the leak checker of the sanitizer build sees any that stays.
using ColouringALooseEdge = WithAndWithoutUndo;
INSTANTIATE_TEST_SUITE_P(Undo, ColouringALooseEdge, testing::Bool());

BXEdgeHandle NewEdge() {
  const BXPoint3d start{0, 0, 0}, end{5, 0, 0};
  BXEdgeHandle edge = nullptr;
  EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
  return edge;
}

CMaterial* Colour(BXEdgeHandle edge, BXColor color) {
  EXPECT_EQ(BXEdgeSetColor(edge, &color), BX_RESULT_SUCCESS);
  return Unwrap(edge)->GetMaterial();
}

TEST_P(ColouringALooseEdge, LetsGoOfEachColourThatNothingElseUses) {
  BXEdgeHandle edge = NewEdge();
  CMaterial* const red = Colour(edge, {255, 0, 0, 255});
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetParent(), Unwrap(edge));
  EXPECT_FALSE(model.GetMaterialManager()->Contains(red));
  Checkpoint();

  CMaterial* const blue = Colour(edge, {0, 0, 255, 255});
  ASSERT_NE(blue, red);
  EXPECT_EQ(blue->GetParent(), Unwrap(edge));
  Checkpoint();
  ASSERT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
}

TEST_P(ColouringALooseEdge, LeavesAColourThatAnotherElementUsesToIt) {
  BXEdgeHandle edge = NewEdge();
  BXEdgeHandle other = NewEdge();
  CMaterial* const green = Colour(edge, {0, 255, 0, 255});
  ASSERT_EQ(BXDrawingElementSetMaterial(BXEdgeToDrawingElement(other), Wrap<BXMaterialHandle>(green)),
            BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
  EXPECT_FALSE(green->IsErased());
  EXPECT_EQ(green->GetParent(), nullptr);
  EXPECT_EQ(Unwrap(other)->GetMaterial(), green);
  // It paints, so it is not released; it goes with the last element that it paints, as the leak checker sees.
  BXMaterialHandle material = Wrap<BXMaterialHandle>(green);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_FAILED);
  ASSERT_EQ(BXEdgeRelease(&other), BX_RESULT_SUCCESS);
}

// Another material given to the edge, or none, ends the colour as another colour would: nothing else could ever
// release it.
TEST_P(ColouringALooseEdge, LetsGoOfTheColourWhenTheEdgeTakesAnotherMaterial) {
  BXEdgeHandle edge = NewEdge();
  BXMaterialHandle other = nullptr;
  ASSERT_EQ(BXMaterialCreate(&other), BX_RESULT_SUCCESS);
  for (BXMaterialHandle replacement : {other, BXMaterialHandle{nullptr}}) {
    ASSERT_NE(Colour(edge, {255, 0, 0, 255}), nullptr);
    Checkpoint();
    ASSERT_EQ(BXDrawingElementSetMaterial(BXEdgeToDrawingElement(edge), replacement), BX_RESULT_SUCCESS);
    EXPECT_EQ(Unwrap(edge)->GetMaterial(), Unwrap(replacement));
  }
  ASSERT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialRelease(&other), BX_RESULT_SUCCESS);
}

TEST_P(ColouringALooseEdge, KeepsAColourThatAModelTookOver) {
  BXEdgeHandle edge = NewEdge();
  CMaterial* const grey = Colour(edge, {128, 128, 128, 255});
  BXEntitiesHandle entities = Wrap<BXEntitiesHandle>(model.GetRootComponent());
  ASSERT_EQ(BXEntitiesAddEdges(entities, 1, &edge), BX_RESULT_SUCCESS);
  EXPECT_TRUE(model.GetMaterialManager()->Contains(grey));
  ASSERT_EQ(BXEdgeRelease(&edge), BX_RESULT_SUCCESS);
  EXPECT_FALSE(grey->IsErased());
  EXPECT_TRUE(model.GetMaterialManager()->Contains(grey));
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
